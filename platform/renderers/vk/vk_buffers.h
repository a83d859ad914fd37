#pragma once
// Buffer objects of the Vulkan renderer: each a VkBuffer in host-visible, coherent memory on the
// device of the window current when it was made, mapped for its whole life, so that uploads and
// mappings are the bytes themselves. A GPU has one device, which is the buffer's context group:
// every window of that GPU may use it. Host writes (upload, map) first wait for the device to be
// idle, so that no submitted command reads bytes being changed; bytes written while a command
// buffer that reads them is still recording are what it reads when it runs. A buffer let go, from
// whatever thread (tdc/buffer_object.h), is retired until the command buffers that bound it have
// finished (vk_retire.h).

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tdc/buffer_object.h"
#include "vk_images.h"
#include "vk_retire.h"

namespace tdc {

class VkBuffers {
public:
    VkBuffers(Renderer* renderer, VkRetireList& retire)
        : ledger_(renderer, "Vulkan renderer", false), retire_(retire) {}

    // `device` and `group` are those of the window current on this thread (null and 0: none).
    BufferObjectPtr create(const std::shared_ptr<VkSharedDevice>& device, u32 group, u32 target, u32 usage,
                           u64 size, const void* data);
    bool upload(u32 group, BufferObject* buffer, u64 offset, u64 size, const void* data);
    void* map(u32 group, BufferObject* buffer, u64 offset, u64 length, u32 access);
    bool unmap(u32 group, BufferObject* buffer);
    void free(BufferObject* buffer);
    // Frees every buffer of the group (live ones are marked freed).
    void release(u32 group);
    // Cuts the buffers' link to the renderer and frees them all.
    void shut_down();

    // The VkBuffer of a buffer object the ledger let through; null when it has none.
    VkBuffer handle(const BufferObject* buffer) const;
    // How many buffers hold device memory.
    size_t held() const;

    BufferObjectLedger& ledger() { return ledger_; }
    const BufferObjectLedger& ledger() const { return ledger_; }

private:
    // The buffer's memory under its name, waited idle for a host write; null when it has none.
    VkHostBuffer* memory(u32 name);
    void destroy(const std::vector<u32>& names);

    BufferObjectLedger ledger_;
    VkRetireList& retire_;
    mutable std::mutex mutex_;
    std::map<u32, std::unique_ptr<VkHostBuffer>> memory_;  // by buffer name
    // The name and VkBuffer of each buffer by its ledger slot, so that a draw finds its handles by
    // index; a name that differs from the buffer's own (a slot freed or given again) counts as none.
    std::vector<std::pair<u32, VkBuffer>> by_slot_;
    std::unordered_map<u32, u32> slot_of_name_;
    u32 next_name_ = 1;
};

}  // namespace tdc
