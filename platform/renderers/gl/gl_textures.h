#pragma once
// Textures of the OpenGL renderer: one upload per texture id, in the context group of the window
// that was current when it was made.

#include <mutex>

#include "gl_binding.h"
#include "gl_group.h"

namespace tdc {

class Texture;

class GlTextures {
public:
    // Rows go up as decoded: the image's first row at texture coordinate t = 0.
    bool upload(Texture* texture);
    // The OpenGL name of the texture's upload in the current window's context group; 0 when it has
    // none there.
    u32 name(const Texture* texture) const;
    // The current window's combined texture image units; 0 without a current window.
    u32 max_units() const;
    // Binds the texture's upload in the current window's group to the unit, uploading it first
    // when the group has none; null unbinds. Fixed-function texturing of the unit follows.
    bool bind(u32 unit, Texture* texture);
    // Forgets every upload; those of the context group of `w` (the current window) are deleted.
    void release(const GlRenderWindow* w);

private:
    mutable std::mutex mutex_;
    GroupObjects textures_;  // by texture id
};

}  // namespace tdc
