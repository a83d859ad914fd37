// Shared memory between processes: named objects, the objects this engine created and its
// mappings. A name's mapping is made once and answered again to later maps. Objects the engine
// created and did not kill are removed at its stop (and when the library goes), so none outlives
// every process that used it.

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "api/utils/system/os_services_state.h"
#include "engine/failure_trace.h"
#include "engine/library_teardown.h"
#include "os/shared_memory.h"
#include "tdn/os_services.h"

namespace {

constexpr size_t kMaxNameLength = 255;

struct Mapping {
    void* address = nullptr;
    unsigned int size = 0;
};

std::mutex shm_mutex;
std::set<std::string> created;
std::map<std::string, Mapping> mappings;

bool valid_name(const char* name, const tdn::CallSite& site) {
    if (!name || !*name) return tdn::fail_at(site, "no shared-memory name");
    const size_t length = strnlen(name, kMaxNameLength + 1);
    if (length > kMaxNameLength)
        return tdn::fail_at(site, "a shared-memory name of more than %zu characters", kMaxNameLength);
    if (std::strchr(name, '/'))
        return tdn::fail_at(site, "the shared-memory name \"%s\" holds a \"/\"", name);
    return true;
}

void unmap_locked(const std::string& name) {
    auto it = mappings.find(name);
    if (it == mappings.end()) return;
    os::shared_memory_unmap(it->second.address, it->second.size);
    mappings.erase(it);
}

}  // namespace

namespace tdn {

void shared_memory_teardown() {
    std::lock_guard lock(shm_mutex);
    for (auto& [name, mapping] : mappings) os::shared_memory_unmap(mapping.address, mapping.size);
    mappings.clear();
    for (const std::string& name : created) os::shared_memory_unlink(name);
    created.clear();
}

}  // namespace tdn

bool tdn_utils_shmem_linux_set_key_gen_mode(const char* mode) {
    if (!mode || std::strcmp(mode, "posix") != 0)
        return TDN_FAIL("unknown shared-memory key mode \"%s\" (only \"posix\")", mode ? mode : "(null)");
    return true;
}

bool tdn_utils_shmem_create(const char* name, unsigned int size) {
    if (!valid_name(name, tdn::CallSite::current())) return false;
    if (size == 0) return TDN_FAIL("a shared-memory size of 0");
    std::lock_guard lock(shm_mutex);
    std::string why;
    if (!os::shared_memory_create(name, size, &why)) return TDN_FAIL("%s: %s", name, why.c_str());
    // Also when the library goes without an engine stop (a host that never started one).
    static std::once_flag registered;
    std::call_once(registered, [] { tdn::library_teardown_add(tdn::shared_memory_teardown); });
    created.insert(name);
    return true;
}

bool tdn_utils_shmem_kill(const char* name) {
    if (!valid_name(name, tdn::CallSite::current())) return false;
    std::lock_guard lock(shm_mutex);
    unmap_locked(name);
    created.erase(name);
    if (!os::shared_memory_unlink(name)) return TDN_FAIL("no shared-memory object %s", name);
    return true;
}

bool tdn_utils_shmem_is_available(const char* name, unsigned int size) {
    if (!valid_name(name, tdn::CallSite::current())) return false;
    std::uint64_t found = 0;
    return os::shared_memory_size(name, &found) && found >= size;
}

void* tdn_utils_shmem_map(const char* name, unsigned int size) {
    if (!valid_name(name, tdn::CallSite::current())) return nullptr;
    if (size == 0) return TDN_FAIL("a shared-memory size of 0"), nullptr;
    std::lock_guard lock(shm_mutex);
    if (auto it = mappings.find(name); it != mappings.end()) {
        if (size > it->second.size)
            return TDN_FAIL("%s is mapped with %u bytes, not %u", name, it->second.size, size), nullptr;
        return it->second.address;
    }
    // Pages past the object's end would kill the process at their first touch.
    std::uint64_t found = 0;
    if (!os::shared_memory_size(name, &found)) return TDN_FAIL("no shared-memory object %s", name), nullptr;
    if (found < size)
        return TDN_FAIL("the shared-memory object %s holds %llu bytes, fewer than %u", name,
                        static_cast<unsigned long long>(found), size),
               nullptr;
    std::string why;
    void* address = os::shared_memory_map(name, size, &why);
    if (!address) return TDN_FAIL("%s: %s", name, why.c_str()), nullptr;
    mappings[name] = {address, size};
    return address;
}

bool tdn_utils_shmem_unmap(const char* name) {
    if (!valid_name(name, tdn::CallSite::current())) return false;
    std::lock_guard lock(shm_mutex);
    if (mappings.find(name) == mappings.end()) return TDN_FAIL("%s is not mapped", name);
    unmap_locked(name);
    return true;
}
