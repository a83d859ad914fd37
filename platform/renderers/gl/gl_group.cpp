/*
 * Maps the engine's ids to OpenGL object names, each stored with the share group it was made in. A
 * name has meaning only within its group: the same number in another group may be a different
 * object. So lookups give a name out, and deleters run on it, only when the window's group matches
 * the stored one. Deleting goes through the window's function table, which needs its context
 * current on the calling thread.
 */
#include "gl_group.h"

namespace tdc {

void GroupObjects::store(u32 id, const GlRenderWindow& w, u32 name, Deleter del) {
    GroupObject& slot = objects_[id];
    // The old object must go before the slot is overwritten, as the slot holds the only name kept
    // here for it. Storing a name again under its own id would delete the very object being
    // stored.
    if (slot.name && slot.share_group == w.share_group_) del(w.gl_, slot.name);
    slot.name = name;
    slot.share_group = w.share_group_;
}

// The pointer leads into the map, so it is good only until that id is erased or the objects are
// released.
const GroupObject* GroupObjects::find(u32 id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : &it->second;
}

u32 GroupObjects::name_for(u32 id, const GlRenderWindow* w) const {
    const GroupObject* o = find(id);
    // An unknown id, a null window and a window of another group all give 0, which OpenGL never
    // hands out as an object name.
    return o && w && o->share_group == w->share_group_ ? o->name : 0;
}

bool GroupObjects::erase(u32 id, const GlRenderWindow& w, Deleter del) {
    auto it = objects_.find(id);
    if (it == objects_.end()) return false;
    if (it->second.name && it->second.share_group == w.share_group_) del(w.gl_, it->second.name);
    objects_.erase(it);
    return true;
}

void GroupObjects::release(const GlRenderWindow* w, Deleter del) {
    // A null `w` deletes nothing, yet the records are still dropped, so every id is unknown
    // afterwards.
    for (auto& [id, o] : objects_)
        if (w && w->share_group_ == o.share_group && o.name) del(w->gl_, o.name);
    objects_.clear();
}

}  // namespace tdc
