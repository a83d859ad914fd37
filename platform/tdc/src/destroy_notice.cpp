// The destroy listeners of the core's data objects.

#include "tdc/destroy_notice.h"

#include <mutex>
#include <utility>
#include <vector>

namespace tdc {

namespace {

struct Listeners {
    std::mutex mutex;
    int next = 1;
    std::vector<std::pair<int, DestroyListener>> list;
};

// Never destroyed: objects may go during static destruction.
Listeners& listeners() {
    static auto* l = new Listeners;
    return *l;
}

}  // namespace

// Handles count up from 1 and are not reused after removal.
int resource_add_destroy_listener(DestroyListener listener) {
    Listeners& l = listeners();
    std::lock_guard lock(l.mutex);
    const int handle = l.next++;
    l.list.emplace_back(handle, std::move(listener));
    return handle;
}

// An unknown handle removes nothing. The lock makes this wait for notices in progress.
void resource_remove_destroy_listener(int handle) {
    Listeners& l = listeners();
    std::lock_guard lock(l.mutex);
    std::erase_if(l.list, [handle](const auto& e) { return e.first == handle; });
}

// Listeners run in order of registration with the mutex held, so one must not add or remove
// listeners or destroy another object that carries a notice.
DestroyNotice::~DestroyNotice() {
    Listeners& l = listeners();
    std::lock_guard lock(l.mutex);
    for (auto& [handle, listener] : l.list) listener(kind_, object_);
}

}  // namespace tdc
