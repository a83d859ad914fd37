// The Vulkan renderer on lavapipe: pixels read back from presented images, programs compiled by
// glslang, device information against what the device itself answers, bad input. Every test also fails when
// the validation layer reported anything, checked after its renderers and devices are gone so that
// objects left undestroyed count too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gpu-programs/gpu_test_support.h"
#include "null_renderer.h"
#include "tdc/aux_vk.h"
#include "tdc/texture.h"
#include "vk_renderer.h"
#include "vk_test_support.h"

namespace {

using namespace vk_test;

// Runs VkRenderer directly, without the engine, and compares pixels, logs and device answers with
// known values. A test usually takes a renderer from renderer(), gives it a window with
// open_window(), which also makes it current on the calling thread, draws with clears or blits,
// and reads the result through present(). The fixture owns the renderers and keeps a list of
// windows to dispose. Windows have to go before their renderers, and both before the validation
// watch is checked, which is the order TearDown follows.
class VkRendererTest : public ::testing::Test {
protected:
    void TearDown() override {
        close_all();
        watch_.check();
        // Comes after the watch's check, so the traces are also printed when a validation message
        // is the only thing that failed.
        if (HasFailure()) std::fprintf(stderr, "traces:\n%s", traces_.all().c_str());
    }

    // Disposes every window, then shuts every renderer down.
    void close_all() {
        // Last opened goes first. Each entry holds a plain pointer to its renderer, so this loop
        // has to finish before renderers_ is cleared.
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            it->first->render_window_dispose_final(it->second);
            it->first->render_window_dispose(it->second);
        }
        // Emptying both lists lets a test call close_all() itself: the call from TearDown then
        // finds nothing left to dispose.
        windows_.clear();
        renderers_.clear();
    }

    // The options and the number of frames in flight are set before init(). The renderer lives on
    // the heap behind a unique_ptr, so the returned pointer stays good when renderers_ grows, and
    // until close_all().
    tdc::VkRenderer* renderer(tdc::u32 frames = 1) {
        auto r = std::make_unique<tdc::VkRenderer>();
        r->set_options("validation");
        r->set_max_frames_in_flight(frames);
        EXPECT_TRUE(r->init());
        renderers_.push_back(std::move(r));
        return renderers_.back().get();
    }

    // A created render window current on this thread.
    tdc::RenderWindow* open_window(tdc::VkRenderer* r, tdc::u32 width, tdc::u32 height) {
        tdc::RenderWindow* w = r->render_window_obtain();
        tdc::RenderWindowData data;
        data.width = width;
        data.height = height;
        EXPECT_TRUE(r->render_window_create(w, data, nullptr));
        // Listed even when creation failed, because an obtained window has to be disposed either
        // way.
        windows_.emplace_back(r, w);
        // Clears, blits and presents work on the window current on the calling thread, so without
        // this step the tests' drawing calls would have no window.
        EXPECT_TRUE(r->make_current(w, true));
        return w;
    }

    // Presents on the default GPU and reads back the image just shown. Failures are recorded and
    // do not stop the test, so a bad read shows up again in the caller's pixel checks.
    static tdc::PresentedImage present(tdc::VkRenderer* r, tdc::RenderWindow* w) {
        tdc::PresentedImage img;
        EXPECT_TRUE(r->present(r->get_default_gpu(), w));
        EXPECT_TRUE(r->read_presented_image(w, &img));
        return img;
    }

    // Declared first, so it is made before any renderer exists and destroyed after the last one is
    // gone.
    ValidationWatch watch_;
    gpu_test::Traces traces_;
    std::vector<std::unique_ptr<tdc::VkRenderer>> renderers_;
    // These pointers own nothing. The renderer is kept with its window because a window is
    // disposed through the renderer it was obtained from.
    std::vector<std::pair<tdc::VkRenderer*, tdc::RenderWindow*>> windows_;
};

// ---- The renderer on the seam ----

TEST_F(VkRendererTest, ClearReadsBackFromThePresentedImage) {
    struct Case {
        const char* form;
        float rgba[4];
        Rgba expected;
    };
    // The floats are multiples of 0.2, which land on whole bytes: 0.2 * 255 = 51, 0.6 * 255 = 153
    // and 0.4 * 255 = 102. No rounding is involved, and a colour space conversion on the way would
    // show.
    const Case cases[] = {
        {"pointer", {1, 0, 0, 1}, kRed},
        {"four floats", {0.2f, 0.6f, 1, 0.4f}, {51, 153, 255, 102}},
    };
    tdc::VkRenderer* r = renderer();
    // Width and height differ, so mixing them up would be noticed.
    tdc::RenderWindow* w = open_window(r, 7, 5);
    EXPECT_TRUE(all(present(r, w), kBlack));  // the ring starts black
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        if (std::strcmp(c.form, "pointer") == 0)
            r->clear_color_buffer(c.rgba);
        else
            r->clear_color_buffer_4f(c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
        const tdc::PresentedImage img = present(r, w);
        EXPECT_EQ(img.width, 7u);
        EXPECT_EQ(img.height, 5u);
        EXPECT_TRUE(all(img, c.expected));
    }
}

TEST_F(VkRendererTest, ResizeRebuildsTheRingAndCountsTheReset) {
    tdc::VkRenderer* r = renderer();
    tdc::RenderWindow* w = open_window(r, 16, 8);
    tdc::RendererGpu* gpu = r->get_default_gpu();
    tdc::VkRenderer::Swapchain before;
    ASSERT_TRUE(r->swapchain_state(w, &before));
    EXPECT_EQ(before.image_count, 3u);
    EXPECT_FALSE(before.changed);

    // update_size() alone does not rebuild the ring: frame_begin() notices the new size and does
    // it, which is why the state is read after that call.
    w->update_size(32, 20);
    r->frame_begin(gpu, w);
    tdc::VkRenderer::Swapchain after;
    ASSERT_TRUE(r->swapchain_state(w, &after));
    EXPECT_EQ(after.reset_counter, before.reset_counter + 1);
    EXPECT_TRUE(after.changed);
    // The rebuilt ring starts again at its first image.
    EXPECT_EQ(after.current_image, 0u);
    r->clear_color_buffer_4f(0, 0, 1, 1);
    ASSERT_TRUE(r->frame_end(gpu, w));
    const tdc::PresentedImage img = present(r, w);
    EXPECT_EQ(img.width, 32u);
    EXPECT_EQ(img.height, 20u);
    EXPECT_TRUE(all(img, kBlue));
    ASSERT_TRUE(r->swapchain_state(w, &after));
    EXPECT_FALSE(after.changed);  // until the end of the next presented frame

    // The same size again rebuilds nothing; resize_framebuffers follows a change at once.
    r->resize_framebuffers(gpu, w);
    w->update_size(5, 3);
    r->resize_framebuffers(gpu, w);
    ASSERT_TRUE(r->swapchain_state(w, &after));
    // Two resets in all, one for 32 by 20 and one for 5 by 3. The call with an unchanged size in
    // between adds none.
    EXPECT_EQ(after.reset_counter, before.reset_counter + 2);
    EXPECT_EQ(present(r, w).width, 5u);
}

// The viewport's origin is the image's top-left corner, as in Vulkan.
TEST_F(VkRendererTest, ViewportLimitedClearChangesOnlyTheViewport) {
    tdc::VkRenderer* r = renderer();
    tdc::RenderWindow* w = open_window(r, 8, 6);
    tdc::RendererGpu* gpu = r->get_default_gpu();
    r->clear_color_buffer_4f(0, 0, 0, 1);
    // Covers columns 2 to 5 and rows 1 to 3. The black clear comes before it, while the whole
    // image is still open to clears, and gives the background for the checks.
    r->set_viewport(gpu, 2, 1, 4, 3);
    r->clear_color_buffer_4f(1, 0, 0, 1);
    // Starting at (6,4), only columns 6 and 7 and rows 4 and 5 are within the 8 by 6 image, so 2
    // by 2 pixels of the requested 10 by 10 turn blue.
    r->set_viewport(gpu, 6, 4, 10, 10);  // cut at the image's edge
    r->clear_color_buffer_4f(0, 0, 1, 1);
    const tdc::PresentedImage img = present(r, w);
    for (tdc::u32 row = 0; row < 6; ++row)
        for (tdc::u32 x = 0; x < 8; ++x) {
            const bool red = x >= 2 && x < 6 && row >= 1 && row < 4;
            const bool blue = x >= 6 && row >= 4;
            EXPECT_EQ(pixel(img, x, row), red ? kRed : blue ? kBlue : kBlack) << x << "," << row;
        }
    // A viewport of the whole image lets the next clear reach every pixel again.
    r->set_viewport(gpu, 0, 0, 8, 6);
    r->clear_color_buffer_4f(0, 1, 0, 1);
    EXPECT_TRUE(all(present(r, w), kGreen));
}

TEST_F(VkRendererTest, SixFramesWithTwoInFlightCycleTheRingAndTheFrameCommandBuffers) {
    tdc::VkRenderer* r = renderer(2);
    tdc::RenderWindow* w = open_window(r, 4, 4);
    tdc::RendererGpu* gpu = r->get_default_gpu();
    std::vector<VkCommandBuffer> commands;
    std::vector<tdc::u32> images, actives;
    // Six is the smallest number of frames in which both cycles end together: two frames in flight
    // go round three times, three ring images twice. The two indices advance independently, so
    // frame 2 uses command buffer 0 with image 2.
    for (int frame = 0; frame < 6; ++frame) {
        r->frame_begin(gpu, w);
        tdc::VkRenderer::Frames frames;
        tdc::VkRenderer::Swapchain swapchain;
        // Read while the frame is open, because outside a frame there is no current command buffer
        // to compare.
        ASSERT_TRUE(r->frames_state(w, &frames));
        ASSERT_TRUE(r->swapchain_state(w, &swapchain));
        EXPECT_EQ(frames.count, 2u);
        commands.push_back(frames.commands);
        actives.push_back(frames.active);
        images.push_back(swapchain.current_image);
        // Red and black alternate, so an image left over from the frame before would have the
        // wrong colour.
        r->clear_color_buffer_4f(frame % 2 ? 1.0f : 0.0f, 0, 0, 1);
        ASSERT_TRUE(r->frame_end(gpu, w));
        EXPECT_TRUE(all(present(r, w), frame % 2 ? kRed : kBlack));
    }
    EXPECT_EQ(actives, (std::vector<tdc::u32>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(images, (std::vector<tdc::u32>{0, 1, 2, 0, 1, 2}));
    ASSERT_NE(commands[0], VK_NULL_HANDLE);
    EXPECT_NE(commands[0], commands[1]);
    // With two frames in flight, each frame takes the command buffer of the frame two before it: 2
    // and 4 reuse that of 0, 3 and 5 that of 1.
    for (size_t i = 2; i < commands.size(); ++i) EXPECT_EQ(commands[i], commands[i - 2]);
    tdc::VkRenderer::Frames closed;
    ASSERT_TRUE(r->frames_state(w, &closed));
    EXPECT_EQ(closed.commands, VK_NULL_HANDLE);  // no frame open: no current command list
}

TEST_F(VkRendererTest, RenderTargetTakesTheClearsAndBlitsIntoTheRingImage) {
    tdc::VkRenderer* r = renderer();
    tdc::RenderWindow* w = open_window(r, 8, 4);
    tdc::RenderTarget* target = r->render_target_create(2, 2);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(r->get_render_target(target->id), target);
    EXPECT_EQ(r->get_render_target(target->id + 1000), nullptr);

    // While the target is bound, clears go to it; binding null returns them to the window. The
    // window is then cleared red, so all green proves that the blit scaled 2 by 2 up to the whole
    // 8 by 4 image.
    ASSERT_TRUE(r->render_target_bind(target));
    r->clear_color_buffer_4f(0, 1, 0, 1);
    ASSERT_TRUE(r->render_target_bind(nullptr));
    r->clear_color_buffer_4f(1, 0, 0, 1);
    EXPECT_TRUE(r->render_target_blit(target));
    EXPECT_TRUE(all(present(r, w), kGreen));

    EXPECT_FALSE(r->render_target_blit(nullptr));
    EXPECT_TRUE(traces_.count("render_target_blit: no render target"));
    // Copied now, because the target must not be read once it has been destroyed.
    const tdc::u32 id = target->id;
    // Bound again on purpose: this is the case of destroying the target that clears are going to.
    ASSERT_TRUE(r->render_target_bind(target));
    EXPECT_TRUE(r->render_target_destroy(target));
    EXPECT_EQ(r->get_render_target(id), nullptr);
    r->clear_color_buffer_4f(0, 0, 1, 1);  // a destroyed target leaves the window as what clears draw into
    EXPECT_TRUE(all(present(r, w), kBlue));
}

TEST_F(VkRendererTest, RenderTargetsSubmitWithTheFrameAndKeepASwapchainBufferPerCommandBuffer) {
    tdc::VkRenderer* r = renderer();
    tdc::RenderWindow* w = open_window(r, 4, 4);
    tdc::RenderTarget* target = r->render_target_create(2, 2);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(r->render_target_submit(target));
    EXPECT_TRUE(r->render_target_submit_v2(target, 2));
    // A slot answers kUnset until an index has been set for it.
    EXPECT_EQ(r->render_target_swapchain_buffer(target, 1), tdc::VkTargets::kUnset);
    r->render_target_set_command_buffer_swapchain_buffer_index(target, 1, 2);
    EXPECT_EQ(r->render_target_swapchain_buffer(target, 1), 2u);
    struct Case {
        const char* what;
        tdc::u64 command_buffer;
        tdc::u32 swapchain_buffer;
    };
    // Valid indices are 0 to 2 on both sides, so 3 is the first one refused. The last case is -1
    // seen as an unsigned 64-bit number, which a check made after narrowing or adding could let
    // through.
    for (const Case& c : {Case{"command buffer 3", 3, 0}, Case{"swapchain buffer 3", 0, 3},
                          Case{"a count read from -1", ~0ull, 0}}) {
        SCOPED_TRACE(c.what);
        r->render_target_set_command_buffer_swapchain_buffer_index(target, c.command_buffer,
                                                                   c.swapchain_buffer);
        EXPECT_TRUE(traces_.contains("no command buffer"));
        // Slot 0 was never set, so a refused call that still wrote something would show here.
        EXPECT_EQ(r->render_target_swapchain_buffer(target, 0), tdc::VkTargets::kUnset);
    }
    // Submitting with 2 was accepted above; 3 is the first value past the end.
    EXPECT_FALSE(r->render_target_submit_v2(target, 3));
    EXPECT_FALSE(r->render_target_submit(nullptr));
    EXPECT_TRUE(traces_.contains("render_target_submit: no render target"));
    // The target's clear goes with the frame that draws it.
    r->frame_begin(r->get_default_gpu(), w);
    ASSERT_TRUE(r->render_target_bind(target));
    r->clear_color_buffer_4f(0, 1, 0, 1);
    EXPECT_TRUE(r->render_target_submit(target));
    ASSERT_TRUE(r->render_target_bind(nullptr));
    EXPECT_TRUE(r->render_target_blit(target));
    // No frame_end() was called: presenting with the frame still open has to bring the target's
    // clear and the blit along, in the order they were recorded.
    EXPECT_TRUE(all(present(r, w), kGreen));
}

TEST_F(VkRendererTest, IdentityDevicesAndTheThreadRule) {
    tdc::VkRenderer* r = renderer();
    EXPECT_EQ(r->get_api_type(), tdc::RENDERER_API_VULKAN);
    EXPECT_STREQ(r->get_api_name(), "Vulkan");
    tdc::RendererGpu* gpu = r->get_gpu(0);
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(r->get_default_gpu(), gpu);
    EXPECT_EQ(r->get_gpu(1), nullptr);  // one physical device, none past it
    // Only the start is compared, since the rest of llvmpipe's device name depends on the build it
    // runs on.
    EXPECT_EQ(std::string(gpu->name).rfind("llvmpipe", 0), 0u) << gpu->name;
    EXPECT_STREQ(r->get_renderer_model(), gpu->name);
    EXPECT_EQ(std::string(r->get_api_version()).rfind("1.3.", 0), 0u) << r->get_api_version();
    EXPECT_STREQ(r->get_shading_language_version(), "SPIR-V 1.6");
    tdc::i32 major = 0, minor = 0;
    r->get_context_version(&major, &minor);
    EXPECT_EQ(major * 10 + minor, 13);

    tdc::RenderWindow* w = open_window(r, 4, 4);
    EXPECT_TRUE(r->gpu_create_context(gpu, w));
    r->gpu_post_context_init(gpu);
    void* native = r->get_native_context(w);
    ASSERT_NE(native, nullptr);
    // The native context is a pointer to the VkDevice handle, not the handle itself, hence the
    // dereference.
    EXPECT_EQ(*static_cast<VkDevice*>(native), r->device()->handle());
    r->set_forced_buffer_object_usage(3, 4);
    tdc::u32 a = 0, b = 0;
    r->forced_buffer_object_usage(&a, &b);
    // Packs both values into one number: 3 and 4 give 34, so swapped values would fail as 43.
    EXPECT_EQ(a * 10 + b, 34u);
    r->enable_gpu_bugfixes("late_clears", true);
    EXPECT_EQ(r->gpu_bugfixes(), std::vector<std::string>{"late_clears"});
    const float m[16] = {};
    r->load_fixed_function_matrices(m, m, 0, 0);  // no fixed function: ignored
    r->set_two_sided_light_model(true);
    EXPECT_FALSE(r->set_lighting(true));
    EXPECT_EQ(r->get_context_group(), 1u);
    EXPECT_FALSE(r->draw_arrays(4, 0, 3, 1));
    r->gpu_sync(gpu);

    // A window current here is refused to another thread, as the OpenGL renderer refuses it.
    bool taken = true;
    std::thread([&] { taken = r->make_current(w, true); }).join();
    EXPECT_FALSE(taken);
    EXPECT_TRUE(traces_.count("is current on thread"));
    // This thread has to release the window first; until it does, the other thread is refused as
    // above.
    ASSERT_TRUE(r->make_current(w, false));
    bool took = false, released = false;
    std::thread([&] {
        took = r->make_current(w, true);
        r->clear_color_buffer_4f(0, 1, 0, 1);
        // The thread gives the window up before it ends, otherwise the window would stay current
        // on a thread that no longer exists.
        released = r->present(gpu, w) && r->make_current(w, false);
    }).join();
    EXPECT_TRUE(took);
    EXPECT_TRUE(released);
    tdc::PresentedImage img;
    // The window is current on no thread now, and reading back the presented image still works.
    ASSERT_TRUE(r->read_presented_image(w, &img));
    EXPECT_TRUE(all(img, kGreen));
}

// ---- Programs and textures ----

TEST_F(VkRendererTest, CompileShaderStageAnswersGlslang) {
    struct Case {
        const char* name;
        tdc::u32 type;
        const char* source;
        bool ok;
    };
    // Types 0, 1 and 5 are the vertex, pixel and compute stages. Type 6 is refused for its stage
    // although the source is plain GLSL, 12 is no known stage, and a null source has to be refused
    // without being read.
    const Case cases[] = {
        {"vertex", 0, kVertex, true},
        {"pixel", 1, kPixel, true},
        {"compute", 5, "#version 450\nlayout(local_size_x = 1) in;\nvoid main() {}\n", true},
        {"syntax error", 1, kBrokenPixel, false},
        {"OpenGL GLSL 1.20", 1, "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n", false},
        {"mesh stage", 6, "#version 450\nvoid main() {}\n", false},
        {"unknown stage", 12, "void main() {}", false},
        {"no source", 0, nullptr, false},
    };
    tdc::VkRenderer* r = renderer();  // no window: compiling needs no device
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char error[512];
        // Filled with a non-zero byte, so a terminator found afterwards can only have been written
        // by the call.
        std::memset(error, 'x', sizeof(error));
        EXPECT_EQ(r->compile_shader_stage(c.type, c.source, error, sizeof(error)), c.ok);
        ASSERT_NE(std::memchr(error, '\0', sizeof(error)), nullptr);
        // The buffer holds an empty string on success and some message on failure, so callers may
        // test its first character.
        EXPECT_EQ(error[0] == '\0', c.ok) << error;
    }
}

TEST_F(VkRendererTest, CompileErrorIsGlslangsMessageCutAtTheBufferSize) {
    tdc::VkRenderer* r = renderer();
    char full[4096];
    // The whole message is fetched first and serves as the reference for the shortened ones.
    ASSERT_FALSE(r->compile_shader_stage(1, kBrokenPixel, full, sizeof(full)));
    const std::string message = full;
    EXPECT_NE(message.find("not_a_colour"), std::string::npos) << message;
    // The size includes the terminator: 1 leaves an empty string, 2 one character and 8 seven.
    for (tdc::u32 size : {1u, 2u, 8u}) {
        SCOPED_TRACE(size);
        char buffer[16];
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_FALSE(r->compile_shader_stage(1, kBrokenPixel, buffer, size));
        EXPECT_EQ(std::string(buffer), message.substr(0, size - 1));
        EXPECT_EQ(buffer[size], 'x');  // nothing past the buffer
    }
    // With no buffer at all the stage is still compiled and refused, and nothing is written.
    EXPECT_FALSE(r->compile_shader_stage(1, kBrokenPixel, nullptr, 0));
}

TEST_F(VkRendererTest, ProgramStagesBecomeValidatedModulesAndUpdatesKeepTheOldOnError) {
    tdc::VkRenderer* r = renderer();
    tdc::GpuProgramData data;
    data.set_shader_source(0, kVertex, std::strlen(kVertex));
    data.set_shader_source(1, kPixel, std::strlen(kPixel));
    EXPECT_FALSE(r->gpu_program_create(&data));  // no window yet, so no device
    // Creating a window makes the device, so the same data that was refused a moment ago can now
    // be built.
    open_window(r, 2, 2);

    ASSERT_TRUE(r->gpu_program_create(&data));
    const std::vector<tdc::u32> pixel = r->gpu_program_spirv(&data, 1);
    // A SPIR-V header takes five words, so more than five means that instructions follow it.
    ASSERT_GT(pixel.size(), 5u);
    EXPECT_EQ(pixel[0], 0x07230203u);  // the SPIR-V magic number
    // Noted before the edits: a failed update must leave it alone and a successful one must raise
    // it.
    const tdc::u32 revision = r->gpu_program_revision(&data);
    ASSERT_TRUE(r->gpu_program_bind(&data));
    EXPECT_EQ(r->get_current_gpu_program_data(), &data);

    // After this refusal only the info log has changed. Source, SPIR-V and revision are still
    // those of the running program, which therefore stays usable.
    EXPECT_FALSE(r->update_gpu_program_shader(&data, 1, kBrokenPixel, std::strlen(kBrokenPixel)));
    EXPECT_NE(std::string(data.get_shader_info_log(1)).find("not_a_colour"), std::string::npos);
    EXPECT_STREQ(data.get_shader_source(1), kPixel);
    EXPECT_EQ(r->gpu_program_spirv(&data, 1), pixel);
    EXPECT_EQ(r->gpu_program_revision(&data), revision);

    const char* green =
        "#version 450\nlayout(location = 0) out vec4 c;\nvoid main() { c = vec4(0, 1, 0, 1); }\n";
    ASSERT_TRUE(r->update_gpu_program_shader(&data, 1, green, std::strlen(green)));
    EXPECT_STREQ(data.get_shader_source(1), green);
    EXPECT_NE(r->gpu_program_spirv(&data, 1), pixel);
    EXPECT_GT(r->gpu_program_revision(&data),
              revision);  // what was built from it is rebuilt at its next bind

    tdc::GpuProgramData mesh;
    // The source is valid vertex GLSL, so the refusal concerns the stage alone, and the reason is
    // put in the log of that stage.
    mesh.set_shader_source(6, kVertex, std::strlen(kVertex));
    EXPECT_FALSE(r->gpu_program_create(&mesh));
    EXPECT_NE(std::string(mesh.get_shader_info_log(6)).find("mesh and task"), std::string::npos);
}

TEST_F(VkRendererTest, SpirvModuleThatFailsTheValidatorNeverReachesTheDriver) {
    tdc::VkRenderer* r = renderer();
    open_window(r, 2, 2);
    tdc::GpuProgramData data;
    data.set_shader_source(0, kVertex, std::strlen(kVertex));
    ASSERT_TRUE(r->gpu_program_create(&data));
    std::vector<tdc::u32> good = r->gpu_program_spirv(&data, 0);
    ASSERT_FALSE(good.empty());
    // Taken after the good build, so it is the baseline for the two comparisons further down.
    const tdc::u64 made = r->shader_modules_made();

    // Half the words keep the header intact but cut the body short. The other copy is complete
    // with a wrong first word, so both the start and the contents are put to the test.
    std::vector<tdc::u32> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<tdc::u32> bad_magic = good;
    bad_magic[0] = 0xDEADBEEF;
    for (const auto* module : {&truncated, &bad_magic}) {
        EXPECT_FALSE(r->gpu_program_add_spirv_module(&data, 0, module->data(), module->size()));
        EXPECT_NE(std::string(data.get_shader_info_log(0)).find("SPIR-V module is not valid"),
                  std::string::npos);
    }
    // The words are good here and only the stage is not accepted; this refusal is traced.
    EXPECT_FALSE(r->gpu_program_add_spirv_module(&data, 8, good.data(), good.size()));  // a ray-tracing stage
    EXPECT_TRUE(traces_.count("gpu_program_add_spirv_module"));
    // An unchanged count shows that the refused modules were stopped before a shader module was
    // made. The check after it shows that the program kept its earlier words.
    EXPECT_EQ(r->shader_modules_made(), made);
    EXPECT_EQ(r->gpu_program_spirv(&data, 0), good);

    EXPECT_TRUE(r->gpu_program_add_spirv_module(&data, 0, good.data(), good.size()));
    // Adding the very words the program already has still makes a new module; equal modules are
    // not shared.
    EXPECT_EQ(r->shader_modules_made(), made + 1);
}

TEST_F(VkRendererTest, TextureUploadReadsBackAsTheDecodedPixels) {
    tdc::VkRenderer* r = renderer();
    open_window(r, 2, 2);
    tdc::Texture texture;
    ASSERT_TRUE(texture.load_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png")) << texture.last_error();
    ASSERT_TRUE(r->texture_upload(&texture));
    std::vector<tdc::u8> rgba;
    tdc::u32 width = 0, height = 0;
    ASSERT_TRUE(r->texture_read_back(&texture, &rgba, &width, &height));
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    // Compared byte for byte with the pixels the loader decoded, so a changed channel order, row
    // order or padding would show.
    EXPECT_EQ(rgba,
              std::vector<tdc::u8>(texture.get_pixels(), texture.get_pixels() + texture.get_data_size()));
    ASSERT_TRUE(r->texture_upload(&texture));  // a second upload replaces the first

    tdc::Texture empty;
    // A texture without pixels is refused, and since nothing was uploaded for it, reading it back
    // fails too.
    EXPECT_FALSE(r->texture_upload(&empty));
    EXPECT_FALSE(r->texture_read_back(&empty, &rgba, nullptr, nullptr));
    // Drops the renderer's copies. The Texture object still exists, but the renderer no longer
    // knows an image for it.
    r->release_resources(0);
    EXPECT_FALSE(r->texture_read_back(&texture, &rgba, nullptr, nullptr));
}

TEST_F(VkRendererTest, BufferObjectsHoldWhatUploadsAndMappingsWroteAndGoWithTheirHandles) {
    tdc::VkRenderer* r = renderer();
    open_window(r, 2, 2);
    std::vector<tdc::u8> expected(32);
    // Gives 1, 4, 7 and so on up to 94: all different, none zero, and none equal to the 9 and 200
    // written later, so a wrong offset is visible.
    for (tdc::u32 i = 0; i < 32; ++i) expected[i] = static_cast<tdc::u8>(i * 3 + 1);
    // The first forced value takes the place of the usage passed to buffer_create(): 4 is asked
    // for and 7 is what the object reports.
    r->set_forced_buffer_object_usage(7, 0);
    tdc::BufferObjectPtr b = r->buffer_create(tdc::BUFFER_OBJECT_TARGET_VERTEX, 4, 32, expected.data());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->get_usage(), 7u);
    EXPECT_EQ(b->get_context_group(), r->get_context_group());
    const std::vector<tdc::u8> eight(8, 9);
    // Replaces bytes 8 to 15 only; expected is kept in step by hand after every write.
    ASSERT_TRUE(r->buffer_upload(b.get(), 8, 8, eight.data()));
    std::fill_n(expected.begin() + 8, 8, 9);
    // Maps bytes 28 to 31. The returned pointer is already at offset 28, so writing starts at its
    // first byte.
    auto* written = static_cast<tdc::u8*>(r->buffer_map(b.get(), 28, 4, tdc::BUFFER_ACCESS_WRITE));
    ASSERT_NE(written, nullptr);
    std::memset(written, 200, 4);
    std::fill_n(expected.begin() + 28, 4, 200);
    ASSERT_TRUE(r->buffer_unmap(b.get()));
    // Reads all 32 bytes at once, so the initial data, the upload and the mapped write are checked
    // together, along with the bytes between them that had to stay.
    const auto* read = static_cast<const tdc::u8*>(r->buffer_map(b.get(), 0, 32, tdc::BUFFER_ACCESS_READ));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::vector<tdc::u8>(read, read + 32), expected);
    EXPECT_TRUE(r->buffer_unmap(b.get()));

    // The ledger's refusals hold here as on every renderer.
    EXPECT_FALSE(r->buffer_upload(b.get(), 30, 4, eight.data()));
    EXPECT_EQ(r->buffer_map(b.get(), 0, 4, 4), nullptr);
    // The read mapping was ended above and the map just tried was refused, so there is nothing to
    // unmap.
    EXPECT_FALSE(r->buffer_unmap(b.get()));
    EXPECT_EQ(r->buffer_create(7, 0, 4, nullptr), nullptr);
    EXPECT_TRUE(traces_.count("past the end") && traces_.count("unknown access") && traces_.count("not mapped") &&
                traces_.count("unknown buffer target"));
    // The window is current on the test's thread only, so creating a buffer from another thread
    // finds no device to put it on.
    std::thread([&] { EXPECT_EQ(r->buffer_create(tdc::BUFFER_OBJECT_TARGET_INDEX, 0, 4, nullptr), nullptr); })
        .join();
    EXPECT_TRUE(traces_.count("no current render window"));
    EXPECT_FALSE(r->buffer_bind_base(b.get(), 0));

    // A handle let go frees its memory at once, on any thread; release_resources frees the rest and
    // leaves their handles dead.
    tdc::BufferObjectPtr zeros = r->buffer_create(tdc::BUFFER_OBJECT_TARGET_UNIFORM, 0, 16, nullptr);
    ASSERT_TRUE(zeros);
    read = static_cast<const tdc::u8*>(r->buffer_map(zeros.get(), 0, 16, tdc::BUFFER_ACCESS_READ));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::vector<tdc::u8>(read, read + 16), std::vector<tdc::u8>(16, 0));
    EXPECT_TRUE(r->buffer_unmap(zeros.get()));
    // Two are held, b and zeros; the refused creations left nothing behind.
    EXPECT_EQ(r->buffer_objects_held(), 2u);
    std::thread([&] { zeros.reset(); }).join();
    EXPECT_EQ(r->buffer_objects_held(), 1u);
    r->release_resources(0);
    EXPECT_EQ(r->buffer_objects_held(), 0u);
    EXPECT_FALSE(b->is_live());
    // The handle outlives its memory, so an upload through it has to be refused, not written.
    EXPECT_FALSE(r->buffer_upload(b.get(), 0, 8, eight.data()));

    // A renderer that shuts down first frees what it holds; the handle let go later frees only itself.
    tdc::BufferObjectPtr kept = r->buffer_create(tdc::BUFFER_OBJECT_TARGET_VERTEX, 0, 8, nullptr);
    ASSERT_TRUE(kept);
    // Shuts the renderer down while kept is still in scope. The handle is released only at the end
    // of the test, after its renderer is gone.
    close_all();
    EXPECT_FALSE(kept->is_live());
}

TEST_F(VkRendererTest, CubeMapsBecomeSixLayerImagesUnderTheirId) {
    tdc::VkRenderer* r = renderer();
    open_window(r, 2, 2);
    // One face of 4 by 4 pixels with four bytes each, 64 bytes in all, used for all six sides.
    std::vector<tdc::u8> face(4 * 4 * 4, 200);
    const tdc::u8* faces[6] = {face.data(), face.data(), face.data(), face.data(), face.data(), face.data()};
    // An id that was never uploaded cannot be bound.
    EXPECT_FALSE(r->texture_cubemap_bind(7));
    ASSERT_TRUE(r->texture_cubemap_upload(7, 4, faces));
    EXPECT_TRUE(r->texture_cubemap_bind(7));
    ASSERT_TRUE(r->texture_cubemap_upload(7, 4, faces));  // a second upload replaces the first
    // Id 0 is accepted although nothing was uploaded under it.
    EXPECT_TRUE(r->texture_cubemap_bind(0));
    // One missing face refuses the whole upload, and id 8 stays unknown instead of becoming an
    // incomplete cube map.
    faces[5] = nullptr;
    EXPECT_FALSE(r->texture_cubemap_upload(8, 4, faces));
    EXPECT_FALSE(r->texture_cubemap_bind(8));
    r->release_resources(0);
    EXPECT_FALSE(r->texture_cubemap_bind(7));
}

TEST_F(VkRendererTest, DeviceInformationIsTheDevicesOwn) {
    // Asks Vulkan directly, apart from the renderer, so the expected values come from the device
    // and not from the code under test.
    DirectVulkan direct;
    ASSERT_TRUE(direct.ok());
    tdc::VkRenderer* r = renderer();
    tdc::RendererGpu* gpu = r->get_gpu(0);
    const VkPhysicalDeviceProperties& p = direct.props.properties;

    ASSERT_EQ(r->instance_get_num_layers(0), direct.layers.size());
    bool validation = false;
    for (tdc::u64 i = 0; i < direct.layers.size(); ++i) {
        EXPECT_STREQ(r->instance_get_layer_name(0, i), direct.layers[i].layerName);
        validation =
            validation || std::strcmp(direct.layers[i].layerName, "VK_LAYER_KHRONOS_validation") == 0;
    }
    EXPECT_TRUE(validation);
    ASSERT_EQ(r->instance_get_num_extensions(0), direct.extensions.size());
    EXPECT_STREQ(r->instance_get_extension_name(0, 0), direct.extensions[0].extensionName);
    // The number of layers is the first index past the end, and it answers null.
    EXPECT_EQ(r->instance_get_layer_name(0, direct.layers.size()), nullptr);

    EXPECT_EQ(r->get_num_gpus(0), 1u);
    EXPECT_STREQ(r->gpu_get_name(0, 0), p.deviceName);
    EXPECT_EQ(r->gpu_get_vendor_id(0, 0), p.vendorID);
    EXPECT_EQ(r->gpu_get_device_id(0, 0), p.deviceID);
    EXPECT_EQ(r->gpu_get_name(0, 1), nullptr);
    tdc::u32 major = 0, minor = 0, patch = 0;
    ASSERT_TRUE(r->gpu_get_api_version(0, 0, 0, &major, &minor, &patch));
    EXPECT_EQ(major * 10 + minor, 13u);
    EXPECT_EQ(patch, VK_API_VERSION_PATCH(p.apiVersion));
    tdc::u32 type = 0;
    ASSERT_TRUE(r->gpu_properties_get_device_type(gpu, &type));
    // lavapipe runs on the processor, so its device type is CPU.
    EXPECT_EQ(type, static_cast<tdc::u32>(VK_PHYSICAL_DEVICE_TYPE_CPU));
    EXPECT_FALSE(r->gpu_properties_get_device_type(nullptr, &type));
    ASSERT_EQ(r->gpu_get_num_memory_heaps(0, 0), direct.heaps.memoryHeapCount);
    // Heap sizes are answered in MiB: shifting by 20 divides the bytes by 1048576, so a heap of 1
    // GiB reads as 1024.
    EXPECT_EQ(r->gpu_get_heap_size(0, 0, 0), direct.heaps.memoryHeaps[0].size >> 20);
    EXPECT_TRUE(r->vk_gpu_is_extension_supported(gpu, VK_KHR_SWAPCHAIN_EXTENSION_NAME));
    EXPECT_FALSE(r->vk_gpu_is_extension_supported(gpu, "VK_KHR_ray_tracing_pipeline"));
    // Only a lower bound, because the exact number depends on the driver.
    EXPECT_GT(r->gpu_get_num_extensions(0, 0), 50u);

    // The feature table: one entry of each version, by index and by name.
    struct Feature {
        const char* name;
        tdc::u32 minor;
        VkBool32 state;
    };
    const Feature features[] = {
        {"samplerAnisotropy", 0, direct.feats.features.samplerAnisotropy},
        {"depthBounds", 0, direct.feats.features.depthBounds},
        {"multiview", 1, direct.f11.multiview},
        {"timelineSemaphore", 2, direct.f12.timelineSemaphore},
        {"dynamicRendering", 3, direct.f13.dynamicRendering},
    };
    tdc::u64 count = 0;
    ASSERT_TRUE(r->gpu_get_num_physical_device_features(gpu, &count));
    // The fields of the feature structures for Vulkan 1.0, 1.1, 1.2 and 1.3, 129 in all. A feature
    // added to or taken from the table changes this sum.
    EXPECT_EQ(count, 55u + 12u + 47u + 15u);
    for (const Feature& f : features) {
        SCOPED_TRACE(f.name);
        tdc::u64 index = 0;
        ASSERT_TRUE(r->gpu_get_physical_device_feature_index(gpu, f.name, &index));
        char name[128] = {};
        ASSERT_TRUE(r->gpu_get_physical_device_feature_name(gpu, index, name));
        EXPECT_STREQ(name, f.name);
        // Starting values that no correct answer has, so an output that was never written fails
        // its check.
        tdc::u32 v_major = 0, v_minor = 9, state = 9;
        ASSERT_TRUE(r->gpu_get_physical_device_feature_vulkan_version(gpu, index, &v_major, &v_minor));
        // Major and minor are packed in one number: timelineSemaphore came with 1.2, so 12 is
        // expected, which is 10 + 2.
        EXPECT_EQ(v_major * 10 + v_minor, 10 + f.minor);
        ASSERT_TRUE(r->gpu_get_physical_device_feature_value(gpu, index, &state));
        EXPECT_EQ(state, f.state);
        EXPECT_EQ(r->vk_get_feature_state(gpu, f.name), f.state);
    }
    tdc::u64 index = 0;
    EXPECT_FALSE(r->gpu_get_physical_device_feature_index(gpu, "noSuchFeature", &index));
    // count is one past the last feature, so the call has to fail before it looks at the null name
    // buffer.
    EXPECT_FALSE(r->gpu_get_physical_device_feature_name(gpu, count, nullptr));

    // The limit table: a value of each type code, by index and by name.
    const VkPhysicalDeviceLimits& l = p.limits;
    ASSERT_TRUE(r->gpu_get_num_physical_device_limits(gpu, &count));
    EXPECT_EQ(count, 106u);
    struct Limit {
        const char* name;
        tdc::u32 code;
    };
    // The codes tell which getter fits: 0 is one u32, 1 an i32, 2 a u64, 3 a float, 4 three u32, 5
    // two u32 and 6 two floats.
    const Limit limits[] = {
        {"maxImageDimension2D", 0}, {"minTexelOffset", 1},           {"bufferImageGranularity", 2},
        {"timestampPeriod", 3},     {"maxComputeWorkGroupCount", 4}, {"maxViewportDimensions", 5},
        {"lineWidthRange", 6}};
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.name);
        ASSERT_TRUE(r->gpu_get_physical_device_limit_index(gpu, limit.name, &index));
        tdc::u32 code = 99;
        ASSERT_TRUE(r->gpu_get_physical_device_limit_type(gpu, index, &code));
        EXPECT_EQ(code, limit.code);
        char name[128] = {};
        ASSERT_TRUE(r->gpu_get_physical_device_limit_name(gpu, index, name));
        EXPECT_STREQ(name, limit.name);
    }
    // A name that is not found is recorded as a failure and gives index 0, so the calls that use
    // it still run.
    auto index_of = [&](const char* name) {
        tdc::u64 i = 0;
        EXPECT_TRUE(r->gpu_get_physical_device_limit_index(gpu, name, &i));
        return i;
    };
    tdc::u32 x = 0, y = 0, z = 0;
    ASSERT_TRUE(r->gpu_get_physical_device_limit_3u32(gpu, index_of("maxImageDimension2D"), &x, &y, &z));
    EXPECT_EQ(x, l.maxImageDimension2D);
    EXPECT_EQ(y, 0u);  // the components a limit does not have are left alone
    ASSERT_TRUE(r->gpu_get_physical_device_limit_3u32(gpu, index_of("maxComputeWorkGroupCount"), &x, &y, &z));
    EXPECT_EQ(z, l.maxComputeWorkGroupCount[2]);
    // timestampPeriod is a float, and the integer getter refuses it instead of converting.
    EXPECT_FALSE(r->gpu_get_physical_device_limit_3u32(gpu, index_of("timestampPeriod"), &x, &y, &z));
    tdc::i32 s = 0;
    // Null is accepted for the components the caller does not want.
    ASSERT_TRUE(r->gpu_get_physical_device_limit_3s32(gpu, index_of("minTexelOffset"), &s, nullptr, nullptr));
    EXPECT_EQ(s, l.minTexelOffset);
    tdc::u64 q = 0;
    ASSERT_TRUE(
        r->gpu_get_physical_device_limit_3u64(gpu, index_of("bufferImageGranularity"), &q, nullptr, nullptr));
    EXPECT_EQ(q, l.bufferImageGranularity);
    float fx = 0, fy = 0;
    ASSERT_TRUE(r->gpu_get_physical_device_limit_3f32(gpu, index_of("lineWidthRange"), &fx, &fy, nullptr));
    EXPECT_FLOAT_EQ(fy, l.lineWidthRange[1]);
    EXPECT_EQ(r->vk_gpu_get_limit_ui32(gpu, "maxImageDimension2D"), l.maxImageDimension2D);
    EXPECT_EQ(r->vk_gpu_get_limit_ui32(gpu, "maxPushConstantsSize"), l.maxPushConstantsSize);
    // minTexelOffset is below zero; the answer is 0, not the huge number a plain cast to unsigned
    // would give.
    EXPECT_EQ(r->vk_gpu_get_limit_ui32(gpu, "minTexelOffset"), 0u);   // negative
    EXPECT_EQ(r->vk_gpu_get_limit_ui32(gpu, "timestampPeriod"), 0u);  // not an integer limit
    EXPECT_FLOAT_EQ(r->vk_gpu_get_limit_f32(gpu, "timestampPeriod"), l.timestampPeriod);
    // All four start at 7. The limit has three components, so the fourth must still be 7
    // afterwards.
    tdc::u32 four[4] = {7, 7, 7, 7};
    ASSERT_TRUE(r->vk_gpu_get_limit_4ui32(gpu, "maxComputeWorkGroupSize", four));
    EXPECT_EQ(four[1], l.maxComputeWorkGroupSize[1]);
    EXPECT_EQ(four[3], 7u);
    float four_f[4] = {};
    ASSERT_TRUE(r->vk_gpu_get_limit_4f32(gpu, "pointSizeRange", four_f));
    EXPECT_FLOAT_EQ(four_f[1], l.pointSizeRange[1]);
    EXPECT_FALSE(r->vk_gpu_get_limit_4ui32(gpu, "noSuchLimit", four));

    tdc::i32 driver_id = 0;
    char text[256];
    std::memset(text, 'x', sizeof(text));
    ASSERT_TRUE(r->vk_driver_properties_khr_get_value(gpu, "driverName", nullptr, text));
    EXPECT_STREQ(text, "llvmpipe");
    EXPECT_EQ(text[127], 'x');  // within the first 127 bytes
    ASSERT_TRUE(r->vk_driver_properties_khr_get_value(gpu, "driverID", &driver_id, nullptr));
    EXPECT_EQ(driver_id, static_cast<tdc::i32>(direct.driver.driverID));
    ASSERT_TRUE(r->vk_driver_properties_khr_get_value(gpu, "conformanceVersion", &driver_id, nullptr));
    const VkConformanceVersion& c = direct.driver.conformanceVersion;
    EXPECT_EQ(driver_id, c.major * 1000000 + c.minor * 10000 + c.subminor * 100 + c.patch);
    // driverName is text, so asking for it through the integer output alone is refused; driverID
    // above is the opposite case.
    EXPECT_FALSE(r->vk_driver_properties_khr_get_value(gpu, "driverName", &driver_id, nullptr));
    tdc::u32 amd = 0;
    // The AMD and NVIDIA queries have to answer false on a device that does not offer those
    // extensions.
    EXPECT_FALSE(r->vk_shader_core_properties_amd_get_value(gpu, "wavefrontSize", &amd));
    EXPECT_FALSE(r->vk_mesh_shader_get_property_value_nv(gpu, "maxMeshWorkGroupSize", &x, &y, &z));
    tdc::u32 parts[4] = {};
    ASSERT_TRUE(r->gpu_get_nvidia_driver_version(0, 0, &parts[0], &parts[1], &parts[2], &parts[3]));
    EXPECT_EQ(parts[0], VK_API_VERSION_MAJOR(p.driverVersion));  // not NVIDIA: the Vulkan encoding
}

TEST_F(VkRendererTest, WindowLessRendererSharesTheInstanceWithWindows) {
    EXPECT_EQ(tdc::aux::vk_get_renderer(), nullptr);
    // Nothing has been set up yet, so there is nothing to clean up and the answer is false.
    EXPECT_FALSE(tdc::aux::vk_cleanup());
    ASSERT_TRUE(tdc::aux::vk_init("VK_LAYER_KHRONOS_validation"));
    tdc::Renderer* windowless = tdc::aux::vk_get_renderer();
    ASSERT_NE(windowless, nullptr);
    EXPECT_TRUE(tdc::aux::vk_init(nullptr));  // a second init keeps the first
    EXPECT_EQ(tdc::aux::vk_get_renderer(), windowless);
    EXPECT_EQ(windowless->get_api_type(), tdc::RENDERER_API_VULKAN);
    EXPECT_EQ(windowless->get_num_gpus(0), 1u);
    EXPECT_NE(windowless->get_gpu(0), nullptr);

    // A second renderer with a real window, opened while the windowless one is alive, so that the
    // cleanup below happens with the instance still in use.
    tdc::VkRenderer* r = renderer();
    tdc::RenderWindow* w = open_window(r, 4, 4);
    r->clear_color_buffer_4f(1, 0, 0, 1);
    EXPECT_TRUE(all(present(r, w), kRed));
    EXPECT_TRUE(tdc::aux::vk_cleanup());
    EXPECT_EQ(tdc::aux::vk_get_renderer(), nullptr);
    r->clear_color_buffer_4f(0, 1, 0, 1);  // the instance is shared and counted: the window goes on
    EXPECT_TRUE(all(present(r, w), kGreen));

    // The test seam puts a recording renderer in its place.
    tdc::aux::vk_set_renderer_factory([] { return new tdc::NullRenderer(tdc::RENDERER_API_VULKAN); });
    // The factory was set before this init, so the object it makes is what vk_get_renderer()
    // answers; the cast below confirms it.
    ASSERT_TRUE(tdc::aux::vk_init(nullptr));
    EXPECT_NE(dynamic_cast<tdc::NullRenderer*>(tdc::aux::vk_get_renderer()), nullptr);
    EXPECT_TRUE(tdc::aux::vk_cleanup());
    // The factory is shared by the whole process. Left in place, it would give a NullRenderer to
    // later tests that call vk_init().
    tdc::aux::vk_set_renderer_factory(nullptr);
}

// ---- Bad input ----

TEST_F(VkRendererTest, NoLoaderFailsWithATraceNamingTheStep) {
    tdc::vk_set_loader_file("libtdn-no-such-vulkan.so.1");
    tdc::VkRenderer r;
    const bool made = r.init();
    // The loader name is process-wide too, so it is put back right after init() and before any
    // check; the other tests need the real loader.
    tdc::vk_set_loader_file(nullptr);
    EXPECT_FALSE(made);
    EXPECT_TRUE(traces_.count("the Vulkan loader libtdn-no-such-vulkan.so.1 cannot be loaded"));
    EXPECT_EQ(r.get_default_gpu(), nullptr);
    EXPECT_EQ(r.get_num_gpus(0), 0u);
    EXPECT_EQ(r.gpu_get_name(0, 0), nullptr);
    // A window can be obtained even after a failed init(). Creating it, making it current and
    // presenting it then fail with plain false, and it still has to be disposed.
    tdc::RenderWindow* w = r.render_window_obtain();
    tdc::RenderWindowData data;
    data.width = data.height = 4;
    EXPECT_FALSE(r.render_window_create(w, data, nullptr));
    EXPECT_FALSE(r.make_current(w, true));
    EXPECT_FALSE(r.present(nullptr, w));
    r.render_window_dispose(w);
    char error[64];
    EXPECT_FALSE(r.compile_shader_stage(1, kBrokenPixel, error, sizeof(error)));  // glslang still answers
}

TEST_F(VkRendererTest, UnknownNamesAndGpusPastTheDevicesAreSkippedOrRefused) {
    // Made by hand and not through renderer(), because the layer and extension names have to be
    // added before init(), which renderer() calls itself. Putting it in renderers_ still leaves
    // the shutdown to the fixture.
    tdc::VkRenderer* r = new tdc::VkRenderer;
    renderers_.emplace_back(r);
    r->set_options("validation");
    r->vk_add_instance_layer("VK_LAYER_TDN_no_such_layer");
    r->vk_add_instance_extension("VK_TDN_no_such_extension");
    r->vk_add_device_extension("VK_TDN_no_such_device_extension", 0xFFFFFFFF);
    // A real extension beside the invented one: skipping an unknown name must not lose the others
    // that were asked for.
    r->vk_add_device_extension(VK_EXT_CUSTOM_BORDER_COLOR_EXTENSION_NAME, 0xFFFFFFFF);
    ASSERT_TRUE(r->init());
    EXPECT_TRUE(traces_.count("instance layer VK_LAYER_TDN_no_such_layer is not offered here: skipped"));
    EXPECT_TRUE(traces_.count("instance extension VK_TDN_no_such_extension is not offered here: skipped"));
    // Device extensions are looked at when the device is made, which happens with the first
    // window. The instance names were already reported by init().
    open_window(r, 2, 2);
    EXPECT_TRUE(
        traces_.count("device extension VK_TDN_no_such_device_extension is not offered here: skipped"));
    EXPECT_TRUE(r->device()->extension_enabled(VK_EXT_CUSTOM_BORDER_COLOR_EXTENSION_NAME));

    EXPECT_EQ(r->get_gpu(7), nullptr);
    tdc::RenderWindow* w = r->render_window_obtain();
    // Listed before the failing creations, so the fixture disposes the window although it never
    // gets a ring.
    windows_.emplace_back(r, w);
    tdc::RenderWindowData data;
    data.width = data.height = 4;
    data.gpu_index = 7;
    EXPECT_FALSE(r->render_window_create(w, data, nullptr));
    EXPECT_TRUE(traces_.count("no GPU 7"));
    // The index is valid again, so the width of 1048576 is the only thing left that can be
    // refused.
    data.gpu_index = 0;
    data.width = 1u << 20;
    EXPECT_FALSE(r->render_window_create(w, data, nullptr));
    EXPECT_TRUE(traces_.count("exceeds the device's limit"));

    // A plain RenderWindow that did not come from render_window_obtain(), so the renderer has to
    // recognise it as not its own and refuse it in each call.
    tdc::RenderWindow plain;
    EXPECT_FALSE(r->render_window_create(nullptr, data, nullptr));
    EXPECT_FALSE(r->render_window_create(&plain, data, nullptr));
    EXPECT_FALSE(r->make_current(&plain, true));
    EXPECT_FALSE(r->read_presented_image(&plain, nullptr));
    // Nothing current on another thread: drawing calls trace and change nothing.
    std::thread([&] {
        // The first window is current on the test's thread, not on this one, so each call here has
        // to manage without a window to draw into.
        r->clear_color_buffer_4f(1, 1, 1, 1);
        r->set_viewport(r->get_default_gpu(), 0, 0, 1, 1);
        EXPECT_FALSE(r->render_target_blit(nullptr));
        EXPECT_EQ(r->render_target_create(0, 0), nullptr);
    }).join();
    EXPECT_TRUE(traces_.count("clear_color_buffer_4f without a current render window"));
}

}  // namespace
