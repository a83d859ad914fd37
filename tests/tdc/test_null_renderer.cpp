// The recording renderer: journal order and failure on request.

#include <gtest/gtest.h>

#include "null_renderer.h"
#include "tdc/journal.h"

namespace {

// Checks a renderer that writes its calls as lines of text to a journal and fails the operations
// it is told to fail. The journal is one object for the whole process and outlives each renderer,
// so the fixture empties it and switches it on before a test, then switches it off and empties it
// afterwards. The tests make calls and compare the journal's lines, or switch failures on and off
// by operation name and look at what the calls return.
class NullRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
    }
};

TEST_F(NullRendererTest, JournalsEveryCallInOrder) {
    tdc::NullRenderer r;
    tdc::RenderWindowData data;
    data.width = 640;
    data.height = 480;
    r.init();
    tdc::RenderWindow* w = r.render_window_obtain();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(r.render_window_create(w, data, nullptr));
    tdc::RendererGpu* gpu = r.get_default_gpu();
    EXPECT_TRUE(r.gpu_create_context(gpu, w));
    r.frame_begin(gpu, w);
    r.clear_color_buffer_4f(1, 0, 0.5f, 1);
    r.set_viewport(gpu, 0, 0, 640, 480);
    EXPECT_TRUE(r.frame_end(gpu, w));
    EXPECT_TRUE(r.present(gpu, w));
    // The window goes back last, and w is not used after that.
    r.render_window_dispose_final(w);
    r.render_window_dispose(w);
    // The whole list is compared, so an extra, missing or swapped entry fails the test. Window and
    // GPU pointers do not show in these entries, as their values would differ from run to run.
    EXPECT_EQ(tdc::Journal::get().entries(),
              (std::vector<std::string>{
                  "renderer.init", "renderer.render_window_obtain", "renderer.render_window_create 640x480",
                  "renderer.get_default_gpu", "renderer.gpu_create_context", "renderer.frame_begin",
                  "renderer.clear_color_buffer_4f 1 0 0.5 1", "renderer.set_viewport 0 0 640 480",
                  "renderer.frame_end", "renderer.present", "renderer.render_window_dispose_final",
                  "renderer.render_window_dispose"}));
}

TEST_F(NullRendererTest, FailsTheChosenOperation) {
    // Pairs an operation's name with a call reduced to success or failure. For operations that
    // return a pointer, null counts as the failure. The lambdas capture nothing, which is what
    // lets them convert to plain function pointers.
    struct Case {
        const char* op;
        bool (*call)(tdc::NullRenderer&);
    };
    const Case cases[] = {
        {"init", [](tdc::NullRenderer& r) { return r.init(); }},
        {"start", [](tdc::NullRenderer& r) { return r.start(); }},
        {"render_window_obtain",
         [](tdc::NullRenderer& r) {
             tdc::RenderWindow* w = r.render_window_obtain();
             // On the failing pass w is null and still goes to dispose, so dispose has to accept
             // null.
             r.render_window_dispose(w);
             return w != nullptr;
         }},
        {"get_default_gpu", [](tdc::NullRenderer& r) { return r.get_default_gpu() != nullptr; }},
        {"gpu_create_context", [](tdc::NullRenderer& r) { return r.gpu_create_context(nullptr, nullptr); }},
        {"make_current", [](tdc::NullRenderer& r) { return r.make_current(nullptr, true); }},
        {"present", [](tdc::NullRenderer& r) { return r.present(nullptr, nullptr); }},
        {"frame_end", [](tdc::NullRenderer& r) { return r.frame_end(nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        // A new renderer for each case keeps one case's failure out of the next. The same call
        // must succeed, fail once its name is set, and succeed again when the failure is taken
        // back.
        tdc::NullRenderer r;
        EXPECT_TRUE(c.call(r)) << c.op;
        r.fail(c.op);
        EXPECT_FALSE(c.call(r)) << c.op;
        r.fail(c.op, false);
        EXPECT_TRUE(c.call(r)) << c.op;
    }
    tdc::NullRenderer r;
    r.fail("render_window_create");
    tdc::RenderWindow w;
    EXPECT_FALSE(r.render_window_create(&w, {}, nullptr));
    EXPECT_TRUE(r.make_current(&w, true));  // other operations are unaffected
}

TEST_F(NullRendererTest, ApiTypeIsSettable) {
    for (tdc::u32 api : {1u, 5u, 12u}) {
        tdc::NullRenderer r(api);
        EXPECT_EQ(r.get_api_type(), api);
    }
    tdc::NullRenderer r;
    // The type can be changed after construction too, and the same getter reads it back.
    r.set_api_type(5);
    EXPECT_EQ(r.get_api_type(), 5u);
    EXPECT_EQ(r.get_type(), tdc::PLUGIN_TYPE_RENDERER);
}

TEST_F(NullRendererTest, ShaderErrorIsCutToTheBuffer) {
    tdc::NullRenderer r;
    r.fail("compile_shader_stage");
    // Eight bytes hold seven characters and the terminator. The message has to be cut and still
    // terminated, because std::string reads up to the first zero byte.
    char buf[8];
    EXPECT_FALSE(r.compile_shader_stage(1, "void main(){}", buf, sizeof(buf)));
    EXPECT_EQ(std::string(buf).size(), 7u);
}

// Each kind of argument as the journal shows it.
TEST_F(NullRendererTest, ArgumentsShowAsTheJournalWritesThem) {
    struct Case {
        void (*call)(tdc::NullRenderer&);
        const char* entry;
    };
    // Static, because lambdas without captures can name static locals but not ordinary ones.
    static tdc::RenderWindow window;
    static const float matrix[16] = {};
    // Null text shows as (null), while empty text adds nothing, not even a trailing space. The
    // value 1ull << 40 is there for its width: it must print as 1099511627776, where a cut to 32
    // bits would print 0.
    const Case cases[] = {
        {[](tdc::NullRenderer& r) { r.set_options("a=1"); }, "renderer.set_options a=1"},
        {[](tdc::NullRenderer& r) { r.set_options(""); }, "renderer.set_options"},
        {[](tdc::NullRenderer& r) { r.set_options(nullptr); }, "renderer.set_options (null)"},
        {[](tdc::NullRenderer& r) { r.render_window_create(&window, window.data, &window); },
         "renderer.render_window_create 640x480 shared"},
        {[](tdc::NullRenderer& r) { r.clear_color_buffer(nullptr); }, "renderer.clear_color_buffer (null)"},
        {[](tdc::NullRenderer& r) {
             const float rgba[4] = {0.25f, 0, 1, 0.5f};
             r.clear_color_buffer(rgba);
         },
         "renderer.clear_color_buffer 0.25 0 1 0.5"},
        {[](tdc::NullRenderer& r) { r.set_viewport(nullptr, -1, 2, 30, 40); },
         "renderer.set_viewport -1 2 30 40"},
        {[](tdc::NullRenderer& r) { r.render_target_blit(nullptr); }, "renderer.render_target_blit none"},
        {[](tdc::NullRenderer& r) { r.gpu_program_bind(nullptr); }, "renderer.gpu_program_bind none"},
        {[](tdc::NullRenderer& r) { r.texture_upload(nullptr); }, "renderer.texture_upload none"},
        {[](tdc::NullRenderer& r) { r.set_current_renderer_gpu(nullptr); },
         "renderer.set_current_renderer_gpu none"},
        {[](tdc::NullRenderer& r) { r.enable_gpu_bugfixes(nullptr, true); },
         "renderer.enable_gpu_bugfixes (null) on"},
        {[](tdc::NullRenderer& r) { r.vk_add_device_layer("layer", 7); },
         "renderer.vk_add_device_layer layer 7"},
        {[](tdc::NullRenderer& r) { r.update_gpu_program_shader(nullptr, 2, "x", 1ull << 40); },
         "renderer.update_gpu_program_shader 2 1099511627776"},
        {[](tdc::NullRenderer& r) { r.load_fixed_function_matrices(matrix, nullptr, 0, 0); },
         "renderer.load_fixed_function_matrices p-"},
        {[](tdc::NullRenderer& r) { r.load_fixed_function_matrices(nullptr, matrix, 0, 0); },
         "renderer.load_fixed_function_matrices -mv"},
    };
    // The lambdas read the window when they are called in the loop below, so a size set after the
    // table is built still shows as 640x480.
    window.data.width = 640;
    window.data.height = 480;
    for (const Case& c : cases) {
        tdc::NullRenderer r;
        // Emptied for each case, so the journal must hold exactly the one entry of this call.
        tdc::Journal::get().clear();
        c.call(r);
        EXPECT_EQ(tdc::Journal::get().entries(), std::vector<std::string>{c.entry});
    }
}

// With the journal off nothing is written, and chosen operations still fail.
TEST_F(NullRendererTest, JournalOffRecordsNothingAndStillFails) {
    tdc::Journal::get().enable(false);
    tdc::NullRenderer r;
    r.fail("present");
    r.set_viewport(nullptr, 0, 0, 4, 4);
    EXPECT_FALSE(r.present(nullptr, nullptr));
    // An operation that was not chosen still succeeds, so the false above comes from the request
    // and not from the journal being off.
    EXPECT_TRUE(r.frame_end(nullptr, nullptr));
    EXPECT_TRUE(tdc::Journal::get().entries().empty());
}

}  // namespace
