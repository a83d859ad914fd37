#pragma once
// Objects of one kind (linked programs, textures) by id, each usable only by the windows of the
// context group it was made in. An object of another group cannot be deleted from a context of
// this one: it goes with the contexts of its own group.

#include <map>

#include "gl_window.h"

namespace tdc {

// An object of a context group, by its OpenGL name.
struct GroupObject {
    u32 name = 0;
    u32 share_group = 0;
};

// The caller holds its own lock around every call.
class GroupObjects {
public:
    using Deleter = void (*)(const GlFunctions& gl, u32 name);

    // Stores the object made for `id` in the window's context group, deleting the one it replaces
    // when that is of the same group.
    void store(u32 id, const GlRenderWindow& w, u32 name, Deleter del);
    // The object of `id`; null when there is none.
    const GroupObject* find(u32 id) const;
    // The name of the object of `id` that the window can use; 0 when there is none.
    u32 name_for(u32 id, const GlRenderWindow* w) const;
    // Forgets the object of `id`, deleting it when it is of the group of `w`; false for none.
    bool erase(u32 id, const GlRenderWindow& w, Deleter del);
    // Forgets every object, deleting those of the group of `w` (the current window; none when null).
    void release(const GlRenderWindow* w, Deleter del);

private:
    std::map<u32, GroupObject> objects_;
};

}  // namespace tdc
