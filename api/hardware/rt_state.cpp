/*
 * Keeps the one monitor state of the process and the object names to map. The state is made on
 * first use, together with its teardown, which later releases the mapping and the records under
 * the state's lock. The names have a separate lock, so looking one up while the state is locked
 * does not deadlock.
 */
#include "api/hardware/rt_state.h"

#include "engine/library_teardown.h"
#include "os/shared_memory.h"

namespace tdn::rt {

namespace {

std::mutex names_lock;
std::string ma_name, zk_name;

void rt_teardown() {
    RtMonitorState& s = rt_state();
    std::lock_guard guard(s.lock);
    os::shared_memory_unmap(s.view, s.view_size);
    s.view = nullptr;
    s.view_size = 0;
    // Assigning an empty vector, rather than clearing it, also lets go of the storage.
    s.records = {};
}

}  // namespace

RtMonitorState& rt_state() {
    static RtMonitorState* state = [] {
        library_teardown_add(&rt_teardown);
        return new RtMonitorState;  // host threads may call in while the library goes
    }();
    return *state;
}

std::string rt_object_name(Tool tool) {
    std::lock_guard guard(names_lock);
    if (tool == Tool::zk) return zk_name.empty() ? "ZKHMSharedMemory" : zk_name;
    return ma_name.empty() ? "MAHMSharedMemory" : ma_name;
}

void rt_set_object_names(const std::string& ma, const std::string& zk) {
    std::lock_guard guard(names_lock);
    ma_name = ma;
    zk_name = zk;
}

}  // namespace tdn::rt
