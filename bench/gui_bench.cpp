// The GUI: a frame of the toolkit's demo window through td_imgui (Lua frame_begin,
// show_demo_window, frame_end on an engine window of the recording renderer) beside the same three
// ImGui calls made directly on a context of its own; a window of 200 widgets made through td_imgui
// from Lua beside the same widgets made by ImGui directly; and the demo frame's draw data drawn through the
// OpenGL renderer's overlay draw beside the package's own OpenGL 3 backend drawing the same
// ImDrawData in the same EGL context; and the same draw data through the Vulkan renderer's overlay
// draw (lavapipe) beside the same geometry recorded directly into the frame's command buffer: one
// vertex and index upload and one vkCmdDrawIndexed per command with a fixed pipeline.
// scripts/bench.sh turns each pair into a ratio.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <lua.hpp>

#include <backends/imgui_impl_opengl3.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "gl_functions.h"
#include "gl_renderer.h"
#include "gl_window.h"
#include "imgui_direct.h"
#include "scripting/lua_libs.h"
#include "tdc/imgui.h"
#include "tdc/texture.h"
#include "vk_overlay.h"
#include "vk_renderer.h"

namespace bench {

// Runs `frame` (a Lua chunk, compiled once) in each iteration after `setup`, on a new engine window
// of the recording renderer with the td_ libraries.
void lua_frames(benchmark::State& state, const std::string& setup, const std::string& frame) {
    tdn::AppEngine& e = bench::engine();
    // The engine is restarted so that windows and scripts of an earlier benchmark do not take part
    // in this one.
    e.core3d_stop();
    e.core3d_start();
    if (!bench::new_null_window()) {
        state.SkipWithError("no window on the recording renderer");
        return;
    }
    // The chunks run in a Lua state of their own, which this function opens and has to close on
    // each path from here on.
    lua_State* L = luaL_newstate();
    // The libraries come before the setup chunk, because that chunk already calls td_imgui.
    lua_host_register_libraries(nullptr, L, false);
    lua_host_register_td_libraries(L, "td_");
    // The setup is run at once, while the frame chunk is only compiled. Its function stays on the
    // stack for the next step, so compiling is not part of the measured time.
    if (luaL_dostring(L, setup.c_str()) != LUA_OK || luaL_loadstring(L, frame.c_str()) != LUA_OK) {
        state.SkipWithError("the GUI did not start");
        lua_close(L);
        return;
    }
    // Storing the function in a global pops it, and each iteration can then push it again by name.
    lua_setglobal(L, "frame");
    for (auto _ : state) {
        lua_getglobal(L, "frame");
        lua_pcall(L, 0, 0, 0);
    }
    // The toolkit is shut down through Lua, so this has to come before the state is closed.
    luaL_dostring(L, "td_imgui.terminate()");
    lua_close(L);
}

// An ImGui context of its own with the default font built, as the layer makes one; display 1280 x 720.
ImGuiContext* direct_context() { return direct_imgui_context(1280, 720); }

}  // namespace bench

namespace {

// The Lua chunks below and direct_context() write 1280 and 720 out themselves, so a change of size
// has to be made there as well.
constexpr int kWidth = 1280, kHeight = 720;

using bench::direct_context;

void demo_frame_direct(benchmark::State& state) {
    ImGuiContext* c = direct_context();
    // ImGui's calls work on the current context, so the new one is made current before the first
    // frame.
    ImGui::SetCurrentContext(c);
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::ShowDemoWindow(nullptr);
        ImGui::Render();
        // Reading the vertex count through DoNotOptimize gives the frame a result that is used.
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    ImGui::DestroyContext(c);
}

using bench::lua_frames;

void demo_frame_td_imgui(benchmark::State& state) {
    // The setup only starts the toolkit. The frame chunk passes the display size and a time step
    // of 1 / 60 second, which Lua divides as floating point and not down to zero.
    lua_frames(state, "td_imgui.init()",
               "td_imgui.frame_begin(1280, 720, 0, 0, false, false, 1 / 60) td_imgui.show_demo_window() "
               "td_imgui.frame_end()");
}

// A window of 200 widgets: 40 each of texts, buttons, check boxes, float sliders and text inputs,
// with the same labels and values on both sides. From Lua, the labels sit in tables made before the
// frames, so that the frame times the calls and not the making of texts.
constexpr int kWidgetRows = 40;

// ImGui tells widgets apart by their labels, so the number keeps them distinct within the window:
// ("button", 3) gives "button 3". The Lua side joins its labels in the same way, also from 0.
std::string widget_label(const char* kind, int i) { return std::string(kind) + " " + std::to_string(i); }

void widgets_direct(benchmark::State& state) {
    ImGuiContext* c = direct_context();
    ImGui::SetCurrentContext(c);
    std::vector<std::string> labels;
    // The order of the kinds here is the numbering that label() uses below: text 0, button 1,
    // check 2, slider 3, input 4.
    for (const char* kind : {"text", "button", "check", "slider", "input"})
        for (int i = 0; i < kWidgetRows; ++i) labels.push_back(widget_label(kind, i));
    // ImGui keeps no copy of these values between frames but reads and writes them through
    // pointers, so they live outside the loop.
    bool checks[kWidgetRows] = {};
    float values[kWidgetRows] = {};
    // Each text has room for 64 characters and the closing zero; the Lua side passes 64 to
    // input_text.
    char texts[kWidgetRows][65] = {};
    for (int i = 0; i < kWidgetRows; ++i) {
        values[i] = 0.5f;
        std::strcpy(texts[i], "edit me");
    }
    const auto label = [&](int kind, int i) {
        // The labels lie kind after kind, 40 of each: label(3, 2) is entry 3 * 40 + 2 = 122,
        // "slider 2". The pointers stay valid because the vector no longer changes.
        return labels[static_cast<size_t>(kind * kWidgetRows + i)].c_str();
    };
    for (auto _ : state) {
        ImGui::NewFrame();
        // Position and size are set in every frame, so the window fills the display as the one
        // made from Lua does.
        ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight), ImGuiCond_Always);
        ImGui::Begin("widgets", nullptr, 0);
        for (int i = 0; i < kWidgetRows; ++i) {
            // The label goes in as an argument and not as the format, so a percent sign in it
            // would be plain text.
            ImGui::Text("%s", label(0, i));
            ImGui::Button(label(1, i));
            ImGui::Checkbox(label(2, i), &checks[i]);
            ImGui::SliderFloat(label(3, i), &values[i], 0.0f, 1.0f, "%.3f");
            ImGui::InputText(label(4, i), texts[i], sizeof(texts[i]));
        }
        ImGui::End();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    ImGui::DestroyContext(c);
}

void widgets_td_imgui(benchmark::State& state) {
    // Builds one table of labels per kind and the starting values. Lua tables count from 1 while
    // the labels count from 0, so labels.text[1] is 'text 0' and labels.text[40] is 'text 39'.
    const std::string setup =
        "td_imgui.init() labels = {} for _, kind in ipairs({'text', 'button', 'check', 'slider', 'input'}) "
        "do "
        "local t = {} for i = 0, " +
        std::to_string(kWidgetRows - 1) +
        " do t[i + 1] = kind .. ' ' .. i end labels[kind] = t end checks, values, texts = {}, {}, {} "
        "for i = 1, " +
        std::to_string(kWidgetRows) + " do checks[i], values[i], texts[i] = 0, 0.5, 'edit me' end";
    // The tables are fetched into locals once a frame, which spares a global lookup for each
    // widget. Each new value comes back as a result and is stored for the next frame, where the
    // direct side lets ImGui write through a pointer.
    const std::string frame =
        "local im = td_imgui local text, button, check, slider, input = labels.text, labels.button, "
        "labels.check, labels.slider, labels.input "
        "im.frame_begin(1280, 720, 0, 0, false, false, 1 / 60) im.window_begin('widgets', 0, 0, 1280, 720, "
        "0, 1, 0) "
        "for i = 1, " +
        std::to_string(kWidgetRows) +
        " do im.text(text[i]) im.button(button[i], 0, 0) checks[i] = im.checkbox(check[i], checks[i]) "
        "values[i] = im.slider_1f(slider[i], values[i], 0, 1, 1) texts[i] = im.input_text(input[i], 64, "
        "texts[i], 0) "
        "end im.window_end() im.frame_end()";
    lua_frames(state, setup, frame);
}

// The demo window's draw data of a frame of its own, for both draws.
struct DemoDrawData {
    ImGuiContext* context = nullptr;
    // Belongs to the ImGui context and holds until its next frame or its destruction. The OpenGL 3
    // backend draws from this one.
    ImDrawData* data = nullptr;
    std::unique_ptr<tdc::Texture> atlas;
    // A copy of the same geometry in the renderer's own form, which no longer depends on ImGui's
    // buffers. The direct Vulkan recording reads it as well.
    tdc::OverlayBatch batch;
    std::vector<tdc::OverlayList> lists;
    tdc::OverlayDrawData view;

    DemoDrawData() {
        context = direct_context();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The pixels belong to ImGui's font atlas, so they are copied into the texture below, four
        // bytes for each of the w * h texels.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        atlas = std::make_unique<tdc::Texture>();
        atlas->set_rgba8_image(static_cast<tdc::u32>(w), static_cast<tdc::u32>(h),
                               std::vector<tdc::u8>(pixels, pixels + static_cast<size_t>(w) * h * 4));
        // A frame to open the window, then the one drawn.
        for (int i = 0; i < 2; ++i) {
            ImGui::NewFrame();
            ImGui::ShowDemoWindow(nullptr);
            ImGui::Render();
        }
        // The draw data is complete only after Render(), so it is fetched when both frames are
        // done.
        data = ImGui::GetDrawData();
        batch.display_size[0] = data->DisplaySize.x;
        batch.display_size[1] = data->DisplaySize.y;
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList& from = *data->CmdLists[l];
            tdc::OverlayBatch::List to;
            for (const ImDrawVert& v : from.VtxBuffer)
                to.vertices.push_back({v.pos.x, v.pos.y, v.uv.x, v.uv.y, v.col});
            // Indices are copied unchanged. They count within their own list, and the lists are
            // kept apart, so none needs shifting.
            to.indices.assign(from.IdxBuffer.begin(), from.IdxBuffer.end());
            for (const ImDrawCmd& cmd : from.CmdBuffer) {
                tdc::OverlayCommand c;
                // The clip rectangle is two corners, left and top, then right and bottom, and not
                // a corner with a size.
                c.clip[0] = cmd.ClipRect.x;
                c.clip[1] = cmd.ClipRect.y;
                c.clip[2] = cmd.ClipRect.z;
                c.clip[3] = cmd.ClipRect.w;
                // Every command is given the font atlas, the one texture that this struct makes.
                c.texture = atlas->get_data_ptr();
                c.texture_key = 1;
                c.index_offset = cmd.IdxOffset;
                c.index_count = cmd.ElemCount;
                c.vertex_offset = cmd.VtxOffset;
                to.commands.push_back(c);
            }
            batch.lists.push_back(std::move(to));
        }
        // Taken after the last list is added, since a growing vector moves its elements and would
        // leave earlier pointers to them stale.
        view = batch.view(lists);
    }
    ~DemoDrawData() { ImGui::DestroyContext(context); }
};

// A 1280 x 720 window of the renderer, current on this thread, its frame opened when asked.
template <class Renderer>
struct BenchWindow {
    Renderer renderer;
    tdc::RenderWindow* window = nullptr;
    bool ok = false;
    explicit BenchWindow(bool open_frame) {
        // If the renderer does not start, window stays null and the destructor has nothing to
        // undo.
        if (!renderer.init()) return;
        window = renderer.render_window_obtain();
        tdc::RenderWindowData data;
        data.width = kWidth;
        data.height = kHeight;
        // The window is made current only if it was created, and ok needs both steps.
        ok = renderer.render_window_create(window, data, nullptr) && renderer.make_current(window, true);
        if (ok && open_frame) renderer.frame_begin(renderer.get_default_gpu(), window);
    }
    ~BenchWindow() {
        // This tests window and not ok, so a window that was obtained but could not be created or
        // made current is disposed of as well.
        if (!window) return;
        renderer.make_current(window, false);
        renderer.render_window_dispose_final(window);
        renderer.render_window_dispose(window);
    }
};
// Leaves the frame closed, because the Vulkan benchmarks begin and end a frame of their own in
// each iteration.
struct VkWindow : BenchWindow<tdc::VkRenderer> {
    VkWindow() : BenchWindow(false) {}
};

void draw_overlay(benchmark::State& state) {
    BenchGlWindow gl(kWidth, kHeight);
    if (!gl.ok) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    // The geometry is made once before the loop, so the times hold the drawing and not ImGui's
    // building of the window. As the later local, it is also destroyed before the renderer.
    DemoDrawData demo;
    tdc::RendererGpu* gpu = gl.renderer.get_default_gpu();
    for (auto _ : state) {
        if (!gl.renderer.overlay_draw(gpu, gl.window, demo.view)) {
            state.SkipWithError("the overlay draw failed");
            break;
        }
        gl.renderer.gpu_sync(gpu);
    }
}

void draw_imgui_opengl3(benchmark::State& state) {
    BenchGlWindow gl(kWidth, kHeight);
    if (!gl.ok) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    DemoDrawData demo;
    // The backend keeps its data in the current context, so this context has to be set before the
    // backend is started.
    ImGui::SetCurrentContext(demo.context);
    if (!ImGui_ImplOpenGL3_Init("#version 130")) {
        state.SkipWithError("the OpenGL 3 backend's loader did not start under EGL");
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();  // makes the backend's font texture
    const tdc::GlFunctions* f = tdc::gl_current_functions();
    for (auto _ : state) {
        ImGui_ImplOpenGL3_RenderDrawData(demo.data);
        // Waits until the GPU has finished, as gpu_sync does in the benchmark beside this one.
        f->glFinish();
    }
    // The backend is shut down here, while the context that holds its data still exists; demo
    // destroys that context on leaving the function.
    ImGui_ImplOpenGL3_Shutdown();
}

void draw_overlay_vk(benchmark::State& state) {
    VkWindow vk;
    if (!vk.ok) {
        state.SkipWithError("no Vulkan window");
        return;
    }
    DemoDrawData demo;
    tdc::RendererGpu* gpu = vk.renderer.get_default_gpu();
    for (auto _ : state) {
        // Opening, ending and waiting for the frame are all timed. The direct recording has the
        // same three calls around it, so the pair differs in what happens between them.
        vk.renderer.frame_begin(gpu, vk.window);
        if (!vk.renderer.overlay_draw(gpu, vk.window, demo.view)) {
            state.SkipWithError("the overlay draw failed");
            break;
        }
        vk.renderer.frame_end(gpu, vk.window);
        vk.renderer.gpu_sync(gpu);
    }
}

// What the direct recording draws with, made once: the overlay's layout and pipeline, the atlas as
// an image with a linear sampler in one descriptor set, a host-visible buffer of the batch's
// vertices and indices, and an image of the window's size and format to draw into.
struct DirectVk {
    // Declared first and so destroyed last: the images and buffers below are gone before this
    // reference to the device is dropped.
    std::shared_ptr<tdc::VkSharedDevice> device;
    tdc::VkOverlay overlay;
    VkPipeline pipeline = VK_NULL_HANDLE;
    tdc::VkImageResource atlas, target;
    tdc::VkHostBuffer geometry;
    // For each list, the byte offsets in geometry at which its vertices and its indices start.
    std::vector<VkDeviceSize> vertex_at, index_at;
    VkSampler sampler = VK_NULL_HANDLE;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    // Empty means that everything was made. The constructor stops at the first failure and puts
    // the reason here.
    std::string why;

    DirectVk(std::shared_ptr<tdc::VkSharedDevice> d, const DemoDrawData& demo) : device(std::move(d)) {
        overlay.device = device;
        if (!tdc::vk_overlay_make_layout(overlay, &why)) return;
        // Format and sample count have to agree with the image that record() draws into, which is
        // created below with the same format.
        pipeline = tdc::vk_overlay_pipeline(overlay, VK_FORMAT_R8G8B8A8_UNORM, VK_SAMPLE_COUNT_1_BIT);
        const tdc::VkDeviceFunctions& fn = device->fn();
        const VkDevice h = device->handle();
        const tdc::Texture& t = *demo.atlas;
        const VkDeviceSize bytes = VkDeviceSize{t.get_width()} * t.get_height() * 4;
        tdc::VkHostBuffer staging;
        // The tests stop at the first failure, so nothing further is created once one step has
        // failed.
        if (!pipeline ||
            !atlas.create(device, t.get_width(), t.get_height(), VK_FORMAT_R8G8B8A8_UNORM,
                          VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                          VK_IMAGE_ASPECT_COLOR_BIT, "bench atlas") ||
            !target.create(device, kWidth, kHeight, VK_FORMAT_R8G8B8A8_UNORM,
                           VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, VK_IMAGE_ASPECT_COLOR_BIT, "bench target") ||
            !staging.create(device, bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, "bench atlas")) {
            why = "no pipeline or images";
            return;
        }
        std::memcpy(staging.mapped(), t.get_pixels(), bytes);
        // The order matters: the atlas has to be in the transfer layout for the copy and in the
        // shader-read layout when it is sampled. Its old content is undefined and may be dropped
        // by the first transition.
        device->run_once("bench atlas", [&](VkCommandBuffer cb) {
            atlas.transition(cb, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
            VkBufferImageCopy region{};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {t.get_width(), t.get_height(), 1};
            fn.vkCmdCopyBufferToImage(cb, staging.buffer(), atlas.image(),
                                      VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
            atlas.transition(cb, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                             VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
            // The target is brought into the attachment layout once and stays there, which is the
            // layout that record() names in every frame.
            target.transition(cb, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        });
        VkSamplerCreateInfo sampler_info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
        sampler_info.magFilter = sampler_info.minFilter = VK_FILTER_LINEAR;
        sampler_info.addressModeU = sampler_info.addressModeV = sampler_info.addressModeW =
            VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1};
        VkDescriptorPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        // One set is enough, because all commands draw with the same atlas.
        pool_info.maxSets = 1;
        pool_info.poolSizeCount = 1;
        pool_info.pPoolSizes = &size;
        VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        alloc.descriptorSetCount = 1;
        alloc.pSetLayouts = &overlay.set_layout;
        // The pool's handle exists only after the second call, so the comma expression puts it
        // into alloc just before the set is allocated.
        if (fn.vkCreateSampler(h, &sampler_info, nullptr, &sampler) != VK_SUCCESS ||
            fn.vkCreateDescriptorPool(h, &pool_info, nullptr, &pool) != VK_SUCCESS ||
            (alloc.descriptorPool = pool, fn.vkAllocateDescriptorSets(h, &alloc, &set)) != VK_SUCCESS) {
            why = "no sampler or descriptor set";
            return;
        }
        const VkDescriptorImageInfo image{sampler, atlas.view(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = set;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        write.pImageInfo = &image;
        // The set is written once, before any command buffer uses it, and only bound from then on.
        fn.vkUpdateDescriptorSets(h, 1, &write, 0, nullptr);
        VkDeviceSize total = 0;
        for (const tdc::OverlayBatch::List& l : demo.batch.lists) {
            vertex_at.push_back(total);
            // Each part is rounded up to a multiple of 16 bytes, which keeps the next offset
            // aligned for its type. Nine indices take 18 bytes: (18 + 15) / 16 * 16 = 32. An empty
            // part adds nothing.
            total += (l.vertices.size() * sizeof(tdc::OverlayVertex) + 15) / 16 * 16;
            index_at.push_back(total);
            total += (l.indices.size() * sizeof(tdc::u16) + 15) / 16 * 16;
        }
        if (!geometry.create(device, total,
                             VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT,
                             "bench geometry"))
            why = "no geometry buffer";
    }
    ~DirectVk() {
        // The GPU may still be using the set and the sampler, so the device has to be idle before
        // they are destroyed.
        device->wait_idle();
        // The handles are tested because the constructor may have stopped before making them.
        // Destroying the pool frees its descriptor set too.
        if (pool) device->fn().vkDestroyDescriptorPool(device->handle(), pool, nullptr);
        if (sampler) device->fn().vkDestroySampler(device->handle(), sampler, nullptr);
    }
    bool ok() const { return why.empty(); }

    void record(VkCommandBuffer cb, const DemoDrawData& demo) {
        const tdc::VkDeviceFunctions& fn = device->fn();
        auto* base = static_cast<tdc::u8*>(geometry.mapped());
        // The geometry is copied again in each frame although it does not change, so that the
        // upload is part of the measured cost. Overwriting it in place relies on the caller
        // waiting for the GPU after each frame.
        for (size_t l = 0; l < demo.batch.lists.size(); ++l) {
            const tdc::OverlayBatch::List& list = demo.batch.lists[l];
            std::memcpy(base + vertex_at[l], list.vertices.data(),
                        list.vertices.size() * sizeof(tdc::OverlayVertex));
            std::memcpy(base + index_at[l], list.indices.data(), list.indices.size() * sizeof(tdc::u16));
        }
        VkRenderingAttachmentInfo colour{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
        // Drawing goes into the bench's own image and not into the window's.
        colour.imageView = target.view();
        colour.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        // Loading keeps what earlier frames drew, so no clear is added to the measured work.
        colour.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        colour.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
        rendering.renderArea = {{0, 0}, {kWidth, kHeight}};
        rendering.layerCount = 1;
        rendering.colorAttachmentCount = 1;
        rendering.pColorAttachments = &colour;
        fn.vkCmdBeginRendering(cb, &rendering);
        fn.vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        const VkViewport viewport{0, 0, kWidth, kHeight, 0, 1};
        fn.vkCmdSetViewport(cb, 0, 1, &viewport);
        const tdc::VkOverlayDisplay push = tdc::vk_overlay_display(demo.view, kWidth, kHeight);
        // The display data is pushed once, as it is the same for all lists.
        fn.vkCmdPushConstants(cb, overlay.layout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(push), &push);
        fn.vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, overlay.layout, 0, 1, &set, 0,
                                   nullptr);
        const VkBuffer buffer = geometry.buffer();
        for (size_t l = 0; l < demo.batch.lists.size(); ++l) {
            // Buffers are bound at the offsets of this list, so the index and vertex offsets of
            // its commands can stay relative to the list.
            fn.vkCmdBindVertexBuffers(cb, 0, 1, &buffer, &vertex_at[l]);
            fn.vkCmdBindIndexBuffer(cb, buffer, index_at[l], VK_INDEX_TYPE_UINT16);
            for (const tdc::OverlayCommand& c : demo.batch.lists[l].commands) {
                // Vulkan allows no negative scissor offset, so the corners are held inside the
                // target and their fractions cut off. A clip of (-5, 10, 1300.5, 30.7) becomes x 0
                // to 1280 and y 10 to 30, a scissor of 1280 x 20.
                const auto x0 = static_cast<tdc::i32>(std::max(c.clip[0], 0.0f));
                const auto y0 = static_cast<tdc::i32>(std::max(c.clip[1], 0.0f));
                const auto x1 = static_cast<tdc::i32>(std::min(c.clip[2], static_cast<float>(kWidth)));
                const auto y1 = static_cast<tdc::i32>(std::min(c.clip[3], static_cast<float>(kHeight)));
                // A clip with no area draws nothing and is skipped. This also keeps the unsigned
                // width and height below from wrapping round.
                if (x1 <= x0 || y1 <= y0) continue;
                const VkRect2D scissor{{x0, y0},
                                       {static_cast<tdc::u32>(x1 - x0), static_cast<tdc::u32>(y1 - y0)}};
                fn.vkCmdSetScissor(cb, 0, 1, &scissor);
                // The GPU adds vertex_offset to each index, so 16-bit indices can reach vertices
                // further on in a large list.
                fn.vkCmdDrawIndexed(cb, c.index_count, 1, c.index_offset,
                                    static_cast<tdc::i32>(c.vertex_offset), 0);
            }
        }
        fn.vkCmdEndRendering(cb);
    }
};

void draw_direct_vk(benchmark::State& state) {
    VkWindow vk;
    if (!vk.ok) {
        state.SkipWithError("no Vulkan window");
        return;
    }
    DemoDrawData demo;
    // Declared after the window and the demo data and so destroyed first, while the renderer still
    // exists.
    DirectVk direct(vk.renderer.device(), demo);
    if (!direct.ok()) {
        state.SkipWithError(direct.why.c_str());
        return;
    }
    tdc::RendererGpu* gpu = vk.renderer.get_default_gpu();
    for (auto _ : state) {
        vk.renderer.frame_begin(gpu, vk.window);
        tdc::VkRenderer::Frames frames;
        // Asked for after frame_begin in each iteration, because the commands have to go into the
        // frame that was just opened.
        if (!vk.renderer.frames_state(vk.window, &frames) || !frames.commands) {
            state.SkipWithError("no frame command buffer");
            break;
        }
        direct.record(frames.commands, demo);
        vk.renderer.frame_end(gpu, vk.window);
        vk.renderer.gpu_sync(gpu);
    }
}

// The part of a name before the slash groups the benchmarks that belong together. Under GuiDraw
// there are two pairs, one for OpenGL and one for Vulkan.
BENCHMARK(demo_frame_direct)->Name("GuiFrame/direct")->Unit(benchmark::kMicrosecond);
BENCHMARK(demo_frame_td_imgui)->Name("GuiFrame/td_imgui")->Unit(benchmark::kMicrosecond);
BENCHMARK(widgets_direct)->Name("GuiWidgets/direct")->Unit(benchmark::kMicrosecond);
BENCHMARK(widgets_td_imgui)->Name("GuiWidgets/td_imgui")->Unit(benchmark::kMicrosecond);
BENCHMARK(draw_overlay)->Name("GuiDraw/overlay_draw")->Unit(benchmark::kMicrosecond);
BENCHMARK(draw_imgui_opengl3)->Name("GuiDraw/imgui_opengl3")->Unit(benchmark::kMicrosecond);
BENCHMARK(draw_overlay_vk)->Name("GuiDraw/vk_overlay_draw")->Unit(benchmark::kMicrosecond);
BENCHMARK(draw_direct_vk)->Name("GuiDraw/vk_direct")->Unit(benchmark::kMicrosecond);

}  // namespace
