#pragma once
// Render targets of the OpenGL renderer: colour textures of the current window's context group,
// found by id. Creation and binding need a current render window; binding null draws into the
// window again.

#include <map>
#include <memory>
#include <mutex>

#include "gl_binding.h"

namespace tdc {

class GlTargets {
public:
    RenderTarget* create(u32 width, u32 height);
    RenderTarget* get(u32 id);
    bool bind(RenderTarget* target);
    // Copies the target's colour over the whole window framebuffer, scaled.
    bool blit(RenderTarget* target);
    bool destroy(RenderTarget* target);
    // Forgets every target; the textures of the context group of `w` (the current window) are
    // deleted, the others go with the last context of their group.
    void release(const GlRenderWindow* w);

private:
    struct Target : RenderTarget {
        u32 share_group = 0;
    };
    Target* find(RenderTarget* target, const char* operation);
    // A target of this renderer that the window's context group can use.
    Target* find_in_group(RenderTarget* target, const GlRenderWindow& w, const char* operation);

    mutable std::mutex mutex_;
    std::map<u32, std::unique_ptr<Target>> targets_;
};

}  // namespace tdc
