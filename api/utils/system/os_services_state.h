#pragma once
// The state of the operating-system services, one family per file, each behind its own lock.

#include <string>

namespace tdn {

// Where the registry store lives; empty puts back the user's configuration directory
// (<config>/tordane/registry.sqlite3). The open store is closed first.
void registry_store_set_path(const std::string& path);
// The engine's stop: each family lets go of what must not outlive it (the registry's connection,
// the clipboard's handed-out texts, the shared-memory objects the engine created, processes that
// ended).
void registry_teardown();
void clipboard_teardown();
void shared_memory_teardown();
void processes_teardown();

inline void os_services_teardown() {
    processes_teardown();
    shared_memory_teardown();
    clipboard_teardown();
    registry_teardown();
}

}  // namespace tdn
