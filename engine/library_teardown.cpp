/*
 * Collects callbacks in a function-local static, built by the first non-null registration, whose
 * destructor runs them. Registration holds the mutex for the append; the destructor calls them
 * without taking it.
 */
#include "engine/library_teardown.h"

#include <mutex>
#include <vector>

namespace tdn {
namespace {

struct Teardowns {
    std::mutex mutex;
    std::vector<void (*)()> list;
    ~Teardowns() {
        for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
    }
};

Teardowns& teardowns() {
    static Teardowns t;  // destroyed with the library's other static objects
    return t;
}

}  // namespace

void library_teardown_add(void (*teardown)()) {
    if (!teardown) return;
    Teardowns& t = teardowns();
    std::lock_guard lock(t.mutex);
    t.list.push_back(teardown);
}

}  // namespace tdn
