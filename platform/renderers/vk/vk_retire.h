#pragma once
// The one lifetime rule for device objects that recorded commands name (buffers, pipelines): an
// object let go while a command buffer that used it is recording or may still run is retired, and
// destroyed when the last such command buffer is known to have finished: its fence waited for, or
// it was reset, recorded anew or freed. An object no command buffer uses goes at once. A bundle's
// uses become those of each primary that plays it, so a bundle recorded anew leaves the primaries
// holding what they played.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <type_traits>
#include <vector>

#include "tdc/types.h"
#include "vk_functions.h"

namespace tdc {

class VkRetireList {
public:
    VkRetireList() = default;
    ~VkRetireList() { clear(); }
    VkRetireList(const VkRetireList&) = delete;
    VkRetireList& operator=(const VkRetireList&) = delete;

    // The recording command buffer names the object (a non-dispatchable handle).
    void use(VkCommandBuffer commands, u64 object);
    // The recording primary plays the bundle: it takes on the bundle's uses, and uses the bundle.
    void play(VkCommandBuffer primary, VkCommandBuffer bundle);
    // The command buffers that use the object (a bundle by vk_object_key of its command buffer).
    std::vector<VkCommandBuffer> users(u64 object) const;
    // The command buffer finished (or will never run what it recorded): its uses end, and what
    // was retired for it alone is destroyed. A command buffer recorded again keeps the memory of
    // its uses; one `freed` lets it go.
    void finished(VkCommandBuffer commands, bool freed = false);
    // Destroys the object now when no command buffer uses it, else once the last one finishes.
    void retire(u64 object, std::function<void()> destroy);
    // Destroys everything retired and forgets every use; the GPU must be done with them.
    void clear();

    // How many objects wait for command buffers to finish.
    size_t retired() const;

private:
    struct Retired {
        u64 object = 0;
        std::function<void()> destroy;
    };
    // What one command buffer names, in the order recorded (each draw adds its buffers), sorted
    // and without repeats only when asked: a command buffer recorded every frame keeps its memory.
    struct Uses {
        std::vector<u64> objects;
        bool sorted = true;
        bool contains(u64 object);
    };
    bool used(u64 object) const;

    mutable std::mutex mutex_;
    mutable std::map<VkCommandBuffer, Uses> uses_;  // sorted on demand, also by const queries
    std::vector<Retired> retired_;
};

// The key of a non-dispatchable handle, a pointer or a 64-bit number by platform.
template <class Handle>
u64 vk_object_key(Handle handle) {
    if constexpr (std::is_pointer_v<Handle>)
        return static_cast<u64>(reinterpret_cast<std::uintptr_t>(handle));
    else
        return static_cast<u64>(handle);
}

}  // namespace tdc
