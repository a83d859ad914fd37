/*
 * Tracks which objects each command buffer names and holds back the destruction of those still in
 * use. Recording fills the uses through use and play; retire either destroys an object at once or
 * queues it, and finished ends a command buffer's uses and releases what nobody else needs. One
 * mutex guards both tables, and destroy callbacks run after it is released.
 */
#include "vk_retire.h"

#include <algorithm>

namespace tdc {

// Sorts and drops repeats on the first query after out-of-order recording, so later queries are
// plain binary searches. The caller must hold the list's mutex, as this changes the entry.
bool VkRetireList::Uses::contains(u64 object) {
    if (!sorted) {
        std::sort(objects.begin(), objects.end());
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
        sorted = true;
    }
    return std::binary_search(objects.begin(), objects.end(), object);
}

// Expects mutex_ to be held already; locking it again here would deadlock.
bool VkRetireList::used(u64 object) const {
    return std::any_of(uses_.begin(), uses_.end(), [&](auto& u) { return u.second.contains(object); });
}

void VkRetireList::use(VkCommandBuffer commands, u64 object) {
    if (!commands || !object) return;
    std::lock_guard lock(mutex_);
    Uses& u = uses_[commands];
    if (!u.objects.empty() && u.objects.back() == object) return;
    // Stays sorted only while handles arrive in rising order: 5 then 9 keeps it, a following 7
    // clears it.
    u.sorted = u.sorted && (u.objects.empty() || u.objects.back() < object);
    u.objects.push_back(object);
}

void VkRetireList::play(VkCommandBuffer primary, VkCommandBuffer bundle) {
    std::lock_guard lock(mutex_);
    if (!primary || !bundle) return;
    // The bundle's uses are copied out first, so nothing is inserted into a vector from its own
    // range.
    std::vector<u64> played{vk_object_key(bundle)};
    if (const auto it = uses_.find(bundle); it != uses_.end())
        played.insert(played.end(), it->second.objects.begin(), it->second.objects.end());
    Uses& u = uses_[primary];
    u.objects.insert(u.objects.end(), played.begin(), played.end());
    u.sorted = false;
}

std::vector<VkCommandBuffer> VkRetireList::users(u64 object) const {
    std::lock_guard lock(mutex_);
    std::vector<VkCommandBuffer> out;
    for (auto& [commands, uses] : uses_)
        if (uses.contains(object)) out.push_back(commands);
    return out;
}

void VkRetireList::finished(VkCommandBuffer commands, bool freed) {
    std::vector<Retired> gone;
    {
        std::lock_guard lock(mutex_);
        const auto it = uses_.find(commands);
        if (it == uses_.end()) return;
        // A command buffer that named nothing since is forgotten; one that did keeps its memory
        // for its next recording, unless it is freed.
        const bool named = !it->second.objects.empty();
        if (!named || freed) {
            uses_.erase(it);
        } else {
            it->second.objects.clear();
            it->second.sorted = true;
        }
        if (!named) return;
        // The ended uses are gone by now, so used sees only other command buffers. Objects still
        // needed stay in front, in order.
        const auto free = std::stable_partition(retired_.begin(), retired_.end(),
                                                [&](const Retired& r) { return used(r.object); });
        std::move(free, retired_.end(), std::back_inserter(gone));
        retired_.erase(free, retired_.end());
    }
    // Run outside the lock, so a callback may call back into this list.
    for (Retired& r : gone) r.destroy();
}

void VkRetireList::retire(u64 object, std::function<void()> destroy) {
    if (!destroy) return;
    {
        std::lock_guard lock(mutex_);
        if (used(object)) {
            retired_.push_back({object, std::move(destroy)});
            return;
        }
    }
    destroy();
}

void VkRetireList::clear() {
    std::vector<Retired> gone;
    {
        std::lock_guard lock(mutex_);
        uses_.clear();
        gone.swap(retired_);
    }
    for (Retired& r : gone) r.destroy();
}

size_t VkRetireList::retired() const {
    std::lock_guard lock(mutex_);
    return retired_.size();
}

}  // namespace tdc
