#include "vk_retire.h"

#include <algorithm>

namespace tdc {

bool VkRetireList::used(u64 object) const {
    return std::any_of(uses_.begin(), uses_.end(),
                       [&](const auto& u) { return u.second.count(object) != 0; });
}

void VkRetireList::use(VkCommandBuffer commands, u64 object) {
    if (!commands || !object) return;
    std::lock_guard lock(mutex_);
    uses_[commands].insert(object);
}

void VkRetireList::play(VkCommandBuffer primary, VkCommandBuffer bundle) {
    std::lock_guard lock(mutex_);
    if (!primary || !bundle) return;
    std::set<u64> played{vk_object_key(bundle)};
    if (const auto it = uses_.find(bundle); it != uses_.end())
        played.insert(it->second.begin(), it->second.end());
    uses_[primary].insert(played.begin(), played.end());
}

std::vector<VkCommandBuffer> VkRetireList::users(u64 object) const {
    std::lock_guard lock(mutex_);
    std::vector<VkCommandBuffer> out;
    for (const auto& [commands, objects] : uses_)
        if (objects.count(object)) out.push_back(commands);
    return out;
}

void VkRetireList::finished(VkCommandBuffer commands) {
    std::vector<Retired> gone;
    {
        std::lock_guard lock(mutex_);
        if (uses_.erase(commands) == 0) return;
        const auto free = std::stable_partition(retired_.begin(), retired_.end(),
                                                [&](const Retired& r) { return used(r.object); });
        std::move(free, retired_.end(), std::back_inserter(gone));
        retired_.erase(free, retired_.end());
    }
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
