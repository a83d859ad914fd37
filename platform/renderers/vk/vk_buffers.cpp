/*
 * Backs the ledger's buffer objects with Vulkan memory. Creation, uploads and mappings are checked
 * by the ledger first and then work on the VkHostBuffer kept in memory_ under the buffer's name.
 * by_slot_ and slot_of_name_ are a quicker index over that same map, guarded by the same mutex.
 * Freeing one buffer, a group or the whole set ends in destroy(), which clears the maps under the
 * lock and hands the memory to the retire list after it.
 */
#include "vk_buffers.h"

#include <cstring>

#include "tdc/log.h"

namespace tdc {

namespace {

VkBufferUsageFlags vk_usage(u32 target) {
    const VkBufferUsageFlags transfer = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    switch (target) {
        case BUFFER_OBJECT_TARGET_INDEX:
            // Descriptor sets read a mesh's indices as a storage buffer too.
            return transfer | VK_BUFFER_USAGE_INDEX_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
        case BUFFER_OBJECT_TARGET_UNIFORM:
            return transfer | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
        // An unknown target falls in here as well and is treated as vertex data.
        default:
            return transfer | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    }
}

}  // namespace

// Makes the memory before the ledger entry, so a failed allocation leaves no entry to undo; a
// refused entry takes its memory back through destroy().
BufferObjectPtr VkBuffers::create(const std::shared_ptr<VkSharedDevice>& device, u32 group, u32 target,
                                  u32 usage, u64 size, const void* data) {
    u32 effective = 0;
    if (!ledger_.check_create(target, usage, size, group, "buffer_create", &effective)) return nullptr;
    auto memory = std::make_unique<VkHostBuffer>();
    if (!memory->create(device, size, vk_usage(target), "buffer_create")) return nullptr;
    // Without initial data the buffer reads as zeros rather than as whatever the allocation held.
    if (data)
        std::memcpy(memory->mapped(), data, size);
    else
        std::memset(memory->mapped(), 0, size);
    const VkBuffer handle = memory->buffer();
    u32 name = 0;
    {
        std::lock_guard lock(mutex_);
        name = next_name_++;
        memory_.emplace(name, std::move(memory));
    }
    // Called with the mutex open, because destroy() below locks it and a std::mutex cannot be
    // locked twice by one thread.
    BufferObjectPtr buffer = ledger_.add(name, target, effective, size, group, data);
    if (!buffer) {
        destroy({name});
        return nullptr;
    }
    // The lock was open since the memory was stored, so its presence is tested again; otherwise a
    // slot could keep the handle of a buffer already destroyed.
    std::lock_guard lock(mutex_);
    if (!memory_.count(name)) return buffer;  // its group was released meanwhile
    const u32 slot = buffer->ledger_slot();
    // Slot 5 in a table of 3 grows it to 6. The new entries hold name 0, which marks them empty
    // since names start at 1.
    if (slot >= by_slot_.size()) by_slot_.resize(size_t{slot} + 1);
    by_slot_[slot] = {name, handle};
    slot_of_name_[name] = slot;
    return buffer;
}

VkHostBuffer* VkBuffers::memory(u32 name) {
    VkHostBuffer* memory = nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto it = memory_.find(name);
        if (it != memory_.end()) memory = it->second.get();
    }
    // Waits after the lock is dropped, so that other threads can still look up handles meanwhile.
    if (memory) memory->device()->wait_idle();
    return memory;
}

// Null data is accepted with size 0; such an upload still has its range checked and then succeeds
// without waiting for the device.
bool VkBuffers::upload(u32 group, BufferObject* buffer, u64 offset, u64 size, const void* data) {
    if (!data && size) {
        LogMgr::get().tracef_error("Vulkan renderer: buffer_upload: no data");
        return false;
    }
    return ledger_.use(buffer, group, "buffer_upload", [&](BufferObjectLedger::Entry& e) {
        if (!ledger_.check_range(e, offset, size, "buffer_upload")) return false;
        if (size == 0) return true;
        VkHostBuffer* memory = this->memory(buffer->get_name());
        if (!memory) return false;
        std::memcpy(static_cast<u8*>(memory->mapped()) + offset, data, size);
        ledger_.note_written(e, offset, data, size);
        return true;
    });
}

// Returns null when any check fails, since the pointer is filled in by the last steps of the
// lambda.
void* VkBuffers::map(u32 group, BufferObject* buffer, u64 offset, u64 length, u32 access) {
    void* mapped = nullptr;
    ledger_.use(buffer, group, "buffer_map", [&](BufferObjectLedger::Entry& e) {
        if (!ledger_.check_map(e, offset, length, access, "buffer_map")) return false;
        VkHostBuffer* memory = this->memory(buffer->get_name());
        if (!memory) return false;
        mapped = static_cast<u8*>(memory->mapped()) + offset;
        ledger_.note_mapped(e, mapped, offset, length, access);
        return true;
    });
    return mapped;
}

bool VkBuffers::unmap(u32 group, BufferObject* buffer) {
    return ledger_.use(buffer, group, "buffer_unmap", [&](BufferObjectLedger::Entry& e) {
        if (!ledger_.check_unmap(e, "buffer_unmap")) return false;
        ledger_.note_unmapped(e);  // the memory stays mapped: coherent, nothing to flush
        return true;
    });
}

void VkBuffers::free(BufferObject* buffer) {
    u32 name = 0, group = 0;
    if (ledger_.forget(buffer, &name, &group)) destroy({name});
}

// Group 0 stands for no window, so there is nothing to release.
void VkBuffers::release(u32 group) {
    if (group) destroy(ledger_.take_group(group));
}

void VkBuffers::shut_down() {
    for (const auto& [group, names] : ledger_.shut_down()) destroy(names);
    // Sweeps up memory the ledger did not list, such as that of a create() still under way.
    std::vector<u32> rest;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [name, memory] : memory_) rest.push_back(name);
    }
    destroy(rest);
}

VkBuffer VkBuffers::handle(const BufferObject* buffer) const {
    if (!buffer) return VK_NULL_HANDLE;
    std::lock_guard lock(mutex_);
    const u32 slot = buffer->ledger_slot();
    if (slot < by_slot_.size() && by_slot_[slot].first == buffer->get_name()) return by_slot_[slot].second;
    // The slot may be unset or belong to another buffer by now; the map by name then decides.
    const auto it = memory_.find(buffer->get_name());
    return it == memory_.end() ? VK_NULL_HANDLE : it->second->buffer();
}

size_t VkBuffers::held() const {
    std::lock_guard lock(mutex_);
    return memory_.size();
}

// Names without memory are skipped, so asking twice for the same name does no harm.
void VkBuffers::destroy(const std::vector<u32>& names) {
    std::vector<std::shared_ptr<VkHostBuffer>> gone;
    {
        std::lock_guard lock(mutex_);
        for (u32 name : names) {
            const auto it = memory_.find(name);
            if (it == memory_.end()) continue;
            gone.push_back(std::move(it->second));
            memory_.erase(it);
        }
        for (u32 name : names)
            if (const auto it = slot_of_name_.find(name); it != slot_of_name_.end()) {
                // A newer buffer may have taken the slot already; its entry must stay.
                if (by_slot_[it->second].first == name) by_slot_[it->second] = {0, VK_NULL_HANDLE};
                slot_of_name_.erase(it);
            }
    }
    for (std::shared_ptr<VkHostBuffer>& memory : gone) {
        // The key is read before the lambda takes the pointer over.
        const u64 key = vk_object_key(memory->buffer());
        retire_.retire(key, [memory = std::move(memory)]() mutable { memory.reset(); });
    }
}

}  // namespace tdc
