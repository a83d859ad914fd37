#pragma once
// A render window of the Vulkan renderer: offscreen, with no surface and no VkSwapchainKHR. Its
// "swapchain" is a ring of three RGBA8 colour images beside one depth-stencil image; its frames in
// flight are primary command buffers with a fence each; presenting copies the current ring image
// into the window's presented image through a host-visible buffer.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "tdc/renderer.h"
#include "vk_images.h"
#include "vk_overlay.h"

namespace tdc {

class VkRenderWindow : public RenderWindow {
public:
    static constexpr u32 kRingSize = 3;

    VkRenderWindow() = default;
    ~VkRenderWindow() override { release(); }
    VkRenderWindow(const VkRenderWindow&) = delete;
    VkRenderWindow& operator=(const VkRenderWindow&) = delete;

    bool is_created() const { return device_ != nullptr; }
    u32 framebuffer_width() const { return fb_width_; }
    u32 framebuffer_height() const { return fb_height_; }

private:
    friend class VkRenderer;
    friend class VkBinding;
    friend class VkTargets;

    struct Frame {
        VkCommandBuffer commands = VK_NULL_HANDLE;
        VkFence fence = VK_NULL_HANDLE;
        bool submitted = false;
    };
    // First the device, as the renderer interface promises of a native context.
    struct NativeContext {
        VkDevice device = VK_NULL_HANDLE;
        VkPhysicalDevice physical_device = VK_NULL_HANDLE;
        VkInstance instance = VK_NULL_HANDLE;
        VkQueue queue = VK_NULL_HANDLE;
    };

    // Waits for the window's work and frees everything it made; it is not created afterwards.
    void release();
    // Waits for every submitted frame.
    void wait_frames();
    const VkImageResource& ring_image() const { return ring_[ring_index_]; }

    std::shared_ptr<VkSharedDevice> device_;
    VkCommandPool pool_ = VK_NULL_HANDLE;
    std::vector<Frame> frames_;
    u32 frame_index_ = 0;
    bool recording_ = false;
    u64 recordings_ = 0;  // frame recordings begun: tells one frame's use of a slot from the next
    std::array<VkImageResource, kRingSize> ring_;
    u32 ring_index_ = 0;
    VkImageResource depth_;
    VkHostBuffer readback_;
    VkCommandBuffer present_commands_ = VK_NULL_HANDLE;
    VkFence present_fence_ = VK_NULL_HANDLE;
    i32 reset_counter_ = 0;
    bool changed_ = false;  // from a rebuild to the end of the next present
    u32 fb_width_ = 0;
    u32 fb_height_ = 0;
    VkRect2D viewport_{};
    VkRect2D scissor_{};  // the scissor box, which limits clears while scissor_on_
    bool scissor_on_ = false;
    VertexLayout vertex_layout_{};  // what draws read their vertices with (set_vertex_layout)
    bool has_vertex_layout_ = false;
    VertexLayout read_layout_{};  // the part of it that the scene draw's program reads, made at each draw
    u32 target_id_ = 0;  // the render target that clears draw into (by id, it may be gone); 0: the ring image
    // Render state that scene draws build their pipelines with, OpenGL's defaults at first (codes
    // of tdc/render_codes.h); culling and winding take effect at rasterizer_apply_states.
    struct SceneState {
        bool depth_test = false;
        bool depth_write = true;
        i32 depth_function = 1;  // less
        bool blending = false;
        i32 blend_source = 1;       // one
        i32 blend_destination = 0;  // zero
        bool cull = false;
        i32 cull_face = 1;  // back
        bool ccw = true;
        f32 line_width = 1.0f;  // set at each draw
    };
    SceneState scene_state_;
    SceneState pending_raster_;  // its culling and winding
    NativeContext native_;
    std::atomic<u32> bound_thread_{0};
    mutable std::mutex presented_mutex_;
    PresentedImage presented_;
    bool has_presented_ = false;
    u64 serial_ = 0;     // tells a live window from a later one at the same address
    VkOverlay overlay_;  // vk_overlay.cpp
};

// Which render window is current on each thread, and which thread holds each window: a window is
// current on one thread at a time.
class VkBinding {
public:
    // The window current on this thread; null when none is or it was disposed of.
    static VkRenderWindow* current();
    static void add_live(VkRenderWindow* w);
    static void remove_live(VkRenderWindow* w);
    // Makes the window current on this thread (the thread's previous one is let go); false with a
    // trace when another thread holds it.
    static bool bind(VkRenderWindow* w);
    // Lets the window go when this thread holds it; false with a trace when another thread does.
    static bool unbind(VkRenderWindow* w);
    // Whether another thread than this one holds the window.
    static bool held_elsewhere(const VkRenderWindow* w);
};

}  // namespace tdc
