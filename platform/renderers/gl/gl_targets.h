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
    // The target bound in the current window's context; null for none.
    RenderTarget* current();
    // Clears colour buffer `index` (0: the only one) without touching the binding.
    bool clear_color(RenderTarget* target, i32 index, const f32* rgba);
    // A new colour texture of that size; its pixels are undefined until cleared or drawn.
    bool resize(RenderTarget* target, u32 width, u32 height);
    // The colour buffer as RGBA8 rows from top to bottom.
    bool read(RenderTarget* target, PresentedImage* out);
    // Forgets every target; the textures of the context group of `w` (the current window) are
    // deleted, the others go with the last context of their group.
    void release(const GlRenderWindow* w);

private:
    struct Target : RenderTarget {
        u32 share_group = 0;
    };
    Target* find(RenderTarget* target, const char* operation);
    static u32 new_colour_texture(const GlRenderWindow& w, u32 width, u32 height, const char* operation);
    // Binds the window's blit framebuffer (read or draw) to a colour texture while it lives, and
    // puts the binding back afterwards.
    class TargetFramebuffer {
    public:
        TargetFramebuffer(const GlRenderWindow& w, u32 binding, u32 texture);
        ~TargetFramebuffer();
        TargetFramebuffer(const TargetFramebuffer&) = delete;
        TargetFramebuffer& operator=(const TargetFramebuffer&) = delete;

    private:
        const GlFunctions& gl_;
        u32 binding_;
        int before_ = 0;
    };
    // A target of this renderer that the window's context group can use.
    Target* find_in_group(RenderTarget* target, const GlRenderWindow& w, const char* operation);

    mutable std::mutex mutex_;
    std::map<u32, std::unique_ptr<Target>> targets_;
};

}  // namespace tdc
