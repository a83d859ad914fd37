#pragma once
// Render targets of the OpenGL renderer: colour and depth buffers (textures or renderbuffers) of
// the current window's context group, found by id. Framebuffer objects are not shared between
// contexts, so a target owns none: each window attaches the target's buffers to its own
// framebuffers when it binds, clears, reads or resolves it. The target's framebuffer member holds
// its id, by which the resolves find it again. Creation and binding need a current render window;
// binding null draws into the window again.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "gl_binding.h"
#include "tdc/pixel_format.h"

namespace tdc {

class GlTargets {
public:
    // What a creator asks for. `kind` is GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE, GL_TEXTURE_CUBE_MAP,
    // GL_TEXTURE_2D_ARRAY or GL_RENDERBUFFER; samples above 1 make 2D textures multisampled.
    struct Shape {
        u32 kind = 0;
        PIXEL_FORMAT format = PF_R8G8B8A8;
        u64 width = 0;
        u64 height = 0;
        u64 colours = 1;
        i64 samples = 0;
        u64 layers = 1;
        bool depth = false;
        bool linear = true;
        bool mipmaps = false;
        bool compare = false;  // depth sampled with comparison (shadow lookups)
    };

    RenderTarget* create(const Shape& shape, const char* operation) { return create(&shape, operation); }
    // An empty target that init gives its shape later.
    RenderTarget* alloc() { return create(nullptr, "render_target_alloc"); }
    bool init(RenderTarget* target, const Shape& shape, const char* operation);
    RenderTarget* get(u32 id);
    bool bind(RenderTarget* target);
    // Mipmapped colour textures get their mipmaps again.
    bool unbind();
    // The cube face (0..5) or array layer later draws, clears and reads use.
    bool set_layer(RenderTarget* target, u64 layer, const char* operation);
    // Copies the target's colour over the whole window framebuffer, scaled.
    bool blit(RenderTarget* target);
    bool destroy(RenderTarget* target);
    // The target bound in the current window's context; null for none.
    RenderTarget* current();
    // Clears colour buffer `index` of the draw layer without touching the binding.
    bool clear_color(RenderTarget* target, i32 index, const f32* rgba);
    bool clear_depth(RenderTarget* target, f32 depth);
    // New buffers of that size and the same shape; their pixels are undefined until cleared or
    // drawn.
    bool resize(RenderTarget* target, u32 width, u32 height);
    // Copies colour buffer `source_index` of one target into `destination_index` of another
    // (multisampled sources are resolved), or every colour buffer both have when the indices are
    // null; with `depth` the depth buffers too. Targets are named by their framebuffer member.
    bool resolve(u32 source, u32 destination, const u64* source_index, const u64* destination_index,
                 bool depth, bool linear);
    // Colour buffer `index` of `layer` (a cube face or array layer; the draw layer when negative)
    // as RGBA8 rows from top to bottom. Multisampled targets are resolved first.
    bool read(RenderTarget* target, u32 index, i64 layer, PresentedImage* out);
    // The OpenGL texture name of colour buffer `index`; 0 when it has none or is a renderbuffer.
    u32 colour_texture(u32 id, u32 index);
    // Forgets every target; the buffers of the context group of `w` (the current window) are
    // deleted, the others go with the last context of their group.
    void release(const GlRenderWindow* w);
    // The texture kind and name that sample colour buffer `index` of this renderer's target, or
    // its depth buffer (gl_texture_units.cpp); false when it has none or keeps it in a renderbuffer.
    bool sampled_buffer(const RenderTarget* target, bool depth, u32 index, u32* kind, u32* name) const;
    // True when `name` is a colour buffer of one of this renderer's rectangle-texture targets.
    bool rectangle_colour(u32 name) const;

private:
    struct Target : RenderTarget {
        u32 share_group = 0;
        Shape shape;  // kind 0: allocated, not given a shape yet
        std::vector<u32> colours;
        u32 depth = 0;
        u32 layer = 0;
    };
    // Attaches a target's buffers to the framebuffer bound at `binding` while it lives, and puts the
    // binding back afterwards.
    class Attached {
    public:
        // `layer` below 0: the target's draw layer.
        Attached(const GlRenderWindow& w, u32 binding, u32 framebuffer, const Target& t, i64 layer = -1);
        ~Attached();
        Attached(const Attached&) = delete;
        Attached& operator=(const Attached&) = delete;

    private:
        const GlFunctions& gl_;
        u32 binding_;
        int before_ = 0;
    };

    // Without a shape: an empty target.
    RenderTarget* create(const Shape* shape, const char* operation);
    Target* find(RenderTarget* target, const char* operation);
    // A target of this renderer that the window's context group can use; `shaped`: one with buffers.
    Target* find_in_group(RenderTarget* target, const GlRenderWindow& w, const char* operation,
                          bool shaped = true);
    Target* find_framebuffer(u32 framebuffer, const GlRenderWindow& w, const char* operation);
    // Checks the shape against the context's limits, traced.
    static bool fits(const GlRenderWindow& w, const Shape& s, const char* operation);
    // Makes the buffers of `t` for `s`; on failure nothing is kept, traced.
    static bool make_buffers(const GlRenderWindow& w, Target& t, const Shape& s, const char* operation);
    static void delete_buffers(const GlRenderWindow& w, Target& t);
    // Attaches every buffer of `t` (at `layer`) to the framebuffer bound at `binding`, and detaches
    // what an earlier target left there.
    static void attach(const GlFunctions& gl, u32 binding, const Target& t, u32 layer);
    static bool multisampled(const Target& t) { return t.shape.samples > 1; }

    static constexpr u32 kMaxColours = 8;

    mutable std::mutex mutex_;
    std::map<u32, std::unique_ptr<Target>> targets_;
};

}  // namespace tdc
