#pragma once
// A render window of the OpenGL renderer: its context, the entry points loaded for it, the
// framebuffer objects it draws into and its presented image.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gl_context.h"
#include "gl_functions.h"
#include "tdc/buffer_object.h"
#include "tdc/renderer.h"

namespace tdc {

// The vertex array object of a window's own draws and what they left in it (gl_draws.cpp).
struct GlOwnArrays {
    struct Format {
        u32 components = 0;
        u32 type = 0;
        bool normalized = false;
        u32 relative = 0;  // bytes from the binding point's offset
        u32 binding = 0;
        bool operator==(const Format&) const = default;
    };
    u32 vao = 0;      // made at the first draw that uses it
    u32 enabled = 0;  // generic locations, by bit
    Format formats[kMaxVertexAttributes];
    u32 divisors[kMaxVertexAttributes] = {};  // by binding point
    u32 built_ins = 0;                        // the built-in arrays enabled, by bit
};

// It keeps its context backend alive, so it may outlive the renderer that made it and may be named
// as shared by windows of other renderers.
class GlRenderWindow : public RenderWindow {
public:
    GlRenderWindow();
    ~GlRenderWindow() override;

    bool is_created() const { return context_ != nullptr; }
    u32 framebuffer_width() const { return fb_width_; }
    u32 framebuffer_height() const { return fb_height_; }
    // Equal for windows whose contexts share objects.
    u32 share_group() const { return share_group_; }

private:
    // The renderer and its per-kind parts reach the window's state directly.
    friend class GlRenderer;
    friend class GlBinding;
    friend class GlPrograms;
    friend class GlTextures;
    friend class GlTargets;
    friend class GlSamplers;
    friend class GroupObjects;
    friend class GlBuffers;
    friend class GlDraws;
    friend const GlFunctions* gl_current_functions();
    struct NativeContext {
        void* context = nullptr;  // first, as the renderer interface promises
        void* display = nullptr;
    };

    std::shared_ptr<GlContextBackend> backend_;
    std::unique_ptr<GlContext> context_;
    GlFunctions gl_;
    NativeContext native_;
    std::atomic<bool> native_handed_out_{false};
    bool open_list_traced_ = false;  // a display list left open is traced once per window
    u64 serial_ = 0;                 // tells a live window from a later one at the same address
    u32 share_group_ = 0;            // equal for windows whose contexts share objects
    std::atomic<u32> bound_thread_{0};
    i32 version_major_ = 0;
    i32 version_minor_ = 0;
    i32 max_size_ = 0;
    bool mesh_shaders_ = false;
    u64 extension_count_ = 0;
    // The driver's identity texts of the context, fixed once it exists.
    struct Identity {
        std::string model;
        std::string version;
        std::string shading_language;
        std::string vendor;
    } identity_;
    u32 framebuffer_ = 0;
    u32 colour_ = 0;
    u32 depth_ = 0;
    u32 target_framebuffer_ = 0;  // draws into a bound render target
    u32 blit_framebuffer_ = 0;    // reads a render target for a blit
    u32 spare_framebuffer_ = 0;   // clears or receives a render target off the bound one
    u32 bound_target_ = 0;        // the id of the render target bound for drawing, 0 for none
    u32 fb_width_ = 0;
    u32 fb_height_ = 0;
    // What the context draws with (gl_draws.cpp): the vertex layout set last with what the check
    // of its buffers found, the colour of the fixed-function path, which a draw with a colour array
    // leaves undefined, and the window's own vertex array object with the arrays it holds.
    struct DrawState {
        VertexLayout layout;
        bool has_layout = false;
        BufferObjectLedger::CheckedLayout checked;
        f32 colour[4] = {1, 1, 1, 1};
        GlOwnArrays own;
    } draw_;
    // The rasterizer state the setters change and rasterizer_apply_states makes effective
    // (gl_render_state.cpp), in the codes of tdc/render_codes.h.
    struct RasterizerState {
        bool cull = false;
        i32 cull_face = 1;
        bool ccw = true;
        bool msaa = true;
        i32 polygon_face = 3;
        i32 polygon_mode = 2;
    } pending_rasterizer_;
    // What the context draws overlays with (gl_overlay.cpp): made at the first overlay draw.
    struct OverlayObjects {
        u32 program = 0;
        u32 vertex_array = 0;
        u32 vertex_buffer = 0;
        u32 index_buffer = 0;
        u32 sampler = 0;
        i32 projection = -1;
        i32 textured = -1;
        i32 texture = -1;
        bool failed = false;  // the program did not build: traced once, nothing drawn
    } overlay_;
    std::vector<u8> readback_;
    mutable std::mutex presented_mutex_;
    // Rows as OpenGL reads them, from the bottom up: turned over only when the image is read.
    PresentedImage presented_;
    bool has_presented_ = false;
};

}  // namespace tdc
