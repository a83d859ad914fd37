#pragma once
// The GPU rigid-body render sets that the PhysX families draw (api/physics/grb_actor_sets.cpp): each
// a fixed number of entries naming a PhysX actor and whether it is drawn. The kernel lists them;
// the list holds each set through a shared pointer, so that a set being drawn is not freed under
// the drawing when another thread frees it: the last holder frees it.

#include <memory>

#include "engine/owned_list.h"
#include "tdc/types.h"

namespace tdn {

// The most entries a set holds: larger counts (a script's -1 among them) are refused before
// anything is allocated.
inline constexpr tdc::u64 kGrbMaxActors = tdc::u64{1} << 20;

// One entry, 8 bytes, zeroed when the set is made. Its fields are read and written atomically
// (std::atomic_ref), since a script thread may fill a set that another draws.
struct GrbActorEntry {
    tdc::u32 actor_id = 0;
    tdc::u32 render_state = 0;  // 0: skipped when the set is drawn
};
static_assert(sizeof(GrbActorEntry) == 8);

struct GrbActorSet {
    tdc::i32 id = 0;
    std::unique_ptr<GrbActorEntry[]> actors;
    tdc::u64 count = 0;
};

struct GrbActorSetSlot {
    std::shared_ptr<GrbActorSet> set;
};

using GrbActorSetList = OwnedList<GrbActorSetSlot>;

}  // namespace tdn
