// Renderer access: which window an id names, the API type codes and name, the current GPU, the GPU
// workarounds and the virtual screens, through the exported functions and td_renderer.

#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>
#include <thread>

#include "gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "scripting/lua_td_libs.h"
#include "tdc/journal.h"
#include "tdn/renderer.h"

namespace {

using StatePtr = std::unique_ptr<lua_State, tdn::test::StateCloser>;

// Adds to the engine fixture a window built on a second thread, a type query folded into one int,
// and a Lua state with td_renderer open. The tests put the same question to the exported C
// functions and to the script library, since the two report failure differently.
class RendererAccess : public gpu_test::EngineTest {
protected:
    // The journal is one shared object, so entries left by a test would show up in the next one.
    // It is switched off before it is cleared, which keeps calls made during the base teardown out
    // of it.
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        EngineTest::TearDown();
    }

    // A window made on a thread of its own, as a host's second thread makes one.
    tdn::Window3d* add_window_on_thread(tdc::u32 api) {
        // Construction is the one step run on the other thread; renderer, GPU and render window
        // are attached by the calling thread. The join comes before the first use of w, so the
        // pointer needs no lock.
        tdn::Window3d* w = nullptr;
        std::thread t([&] { w = new tdn::Window3d; });
        t.join();
        auto* r = new tdc::NullRenderer(api);
        tdc::PluginMgr::get().insert_plugin(r);
        w->renderer = r;
        w->gpu = r->get_default_gpu();
        w->render_window = r->render_window_obtain();
        return list_window(w);
    }

    // Folds a failed call into -1, which stays distinct from 0, the code that a successful call
    // gives for an API it does not know.
    static int type_of(int window) {
        int type = -1;
        return tdn_renderer_get_type(window, &type) ? type : -1;
    }

    static StatePtr renderer_library() {
        StatePtr L{luaL_newstate()};
        luaL_openlibs(L.get());
        luaopen_td_renderer(L.get(), "td_");
        // Drops whatever the open calls left on the stack, so that each test starts from an empty
        // one.
        lua_settop(L.get(), 0);
        return L;
    }
};

// The window an id names, seen through the API code of its renderer (-1: no window).
TEST_F(RendererAccess, WindowIdRule) {
    tdn::Window3d* first = add_null_window(0, tdc::RENDERER_API_OPENGL);
    const int first_id = static_cast<int>(first->id);
    EXPECT_EQ(type_of(0), 1);  // the only window, whoever asks
    EXPECT_EQ(type_of(first_id), 1);
    EXPECT_EQ(type_of(first_id + 1000), -1);  // a wrong id never falls back to the only window
    // Starts at -2, a value type_of cannot produce here, so a thread that did not write its result
    // would not pass for "no window".
    int from_other_thread = -2;
    std::thread([&] { from_other_thread = type_of(0); }).join();
    EXPECT_EQ(from_other_thread, 1);

    // From here two windows are listed and the "only window" rule no longer answers id 0. This
    // thread made just the first, so id 0 must still give OpenGL's 1 and not Vulkan's 3.
    tdn::Window3d* second = add_window_on_thread(tdc::RENDERER_API_VULKAN);
    const int second_id = static_cast<int>(second->id);
    struct Case {
        const char* who;
        int id;
        int type;
    };
    const Case from_here[] = {
        {"id 0 from the thread that made the first", 0, 1},
        {"the second by its id", second_id, 3},
        {"the first by its id", first_id, 1},
    };
    for (const Case& c : from_here) EXPECT_EQ(type_of(c.id), c.type) << c.who;
    // Two windows: id 0 from a thread that made neither names none.
    std::thread([&] { from_other_thread = type_of(0); }).join();
    EXPECT_EQ(from_other_thread, -1);
    tdn::Window3d* bare = list_window(new tdn::Window3d);
    EXPECT_EQ(type_of(static_cast<int>(bare->id)), -1);  // a window without a renderer
}

TEST_F(RendererAccess, TypeCodes) {
    tdn::Window3d* w = add_null_window();
    struct Row {
        tdc::u32 api;
        int code;
    };
    // Pairs of the renderer's own API number and the code handed out: 1, 12 and 5 become 1, 2 and
    // 3, and the other values become 0. That 0 comes with a successful return, otherwise type_of
    // would give -1.
    const Row rows[] = {{1, 1}, {12, 2}, {5, 3}, {0, 0}, {2, 0}, {7, 0}, {0xFFFFFFFFu, 0}};
    StatePtr L = renderer_library();
    for (const Row& r : rows) {
        // The API type changes on a live renderer between calls, so a code remembered from an
        // earlier row would fail the next one.
        null_renderer(w)->set_api_type(r.api);
        EXPECT_EQ(type_of(0), r.code) << r.api;
        EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_type()"), std::to_string(r.code)) << r.api;
    }
    EXPECT_FALSE(tdn_renderer_get_type(0, nullptr));
}

TEST_F(RendererAccess, ApiNameFillsExactly127BytesAndIsAlwaysTerminated) {
    tdn::Window3d* w = add_null_window();
    StatePtr L = renderer_library();
    // Two bytes longer than the 127 that the call may fill. The '#' fill then shows at name[127]
    // whether anything was written past the end.
    char name[129];
    // A long name is cut to 126 characters and the terminator; scripts get up to 127 characters.
    for (size_t length : {126u, 127u, 200u}) {
        SCOPED_TRACE(length);
        const std::string long_name(length, 'x');
        null_renderer(w)->set_api_name(long_name.c_str());
        std::memset(name, '#', sizeof(name));
        ASSERT_TRUE(tdn_renderer_get_api_name(0, name));
        // With 126 characters the whole name survives; with 127 or 200 the export keeps 126 and
        // puts the terminator in byte 126. The script path keeps one more, so a name of 127 comes
        // back whole there.
        EXPECT_EQ(std::string(name), long_name.substr(0, 126));
        EXPECT_EQ(name[126], '\0');
        EXPECT_EQ(name[127], '#');
        EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_api_name()"), long_name.substr(0, 127));
    }

    null_renderer(w)->set_api_name("Vulkan");
    std::memset(name, '#', sizeof(name));
    ASSERT_TRUE(tdn_renderer_get_api_name(0, name));
    EXPECT_STREQ(name, "Vulkan");
    // Six characters plus 121 zeros make the 127 bytes: the rest of the buffer is cleared, not
    // just ended by one terminator.
    EXPECT_EQ(std::string(name + 6, 121), std::string(121, '\0'));  // zeros up to byte 126
    EXPECT_EQ(name[127], '#');

    // A renderer without a name makes the export fail before it touches the buffer, while a script
    // gets an empty string.
    null_renderer(w)->set_api_name(nullptr);
    std::memset(name, '#', sizeof(name));
    EXPECT_FALSE(tdn_renderer_get_api_name(0, name));
    EXPECT_EQ(name[0], '#');
    EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_api_name()"), "");
    EXPECT_FALSE(tdn_renderer_get_api_name(0, nullptr));
}

TEST_F(RendererAccess, CurrentGpu) {
    tdn::Window3d* w = add_null_window();
    // Three GPUs make 0 to 2 the valid indices.
    null_renderer(w)->set_gpu_count(3);
    unsigned long long index = 99;
    ASSERT_TRUE(tdn_renderer_get_current_renderer_gpu(0, &index));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(tdn_renderer_set_current_renderer_gpu(0, 2));
    EXPECT_FALSE(tdn_renderer_set_current_renderer_gpu(0, 3));  // past the last GPU
    // The low 32 bits of this index are 2, a valid GPU. The range check must therefore see the
    // full 64-bit value; after a cut to 32 bits the call would succeed.
    EXPECT_FALSE(tdn_renderer_set_current_renderer_gpu(0, 0x100000002ull));
    ASSERT_TRUE(tdn_renderer_get_current_renderer_gpu(0, &index));
    EXPECT_EQ(index, 2u);  // the previous GPU stays
    EXPECT_FALSE(tdn_renderer_get_current_renderer_gpu(0, nullptr));

    StatePtr L = renderer_library();
    EXPECT_EQ(tdn::test::run(L.get(), "td_renderer.set_current_gpu(1.9)"), "");  // truncated toward zero
    EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_current_gpu()"), "1");
    // The GPU is 1 at this point, so reading 0 afterwards shows that the call took effect and was
    // not ignored.
    EXPECT_EQ(tdn::test::run(L.get(), "td_renderer.set_current_gpu('x')"), "");  // reads 0
    EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_current_gpu()"), "0");

    // Without GPUs the export reports failure, but a script still reads 0 and cannot tell that
    // from the first GPU.
    null_renderer(w)->set_gpu_count(0);
    EXPECT_FALSE(tdn_renderer_get_current_renderer_gpu(0, &index));
    EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_current_gpu()"), "0");
}

TEST_F(RendererAccess, GpuWorkaroundsByName) {
    add_null_window();
    StatePtr L = renderer_library();
    // Cleared and enabled after the window and the library are set up, so that the entries come
    // from the calls under test.
    tdc::Journal::get().clear();
    tdc::Journal::get().enable(true);
    EXPECT_TRUE(tdn_renderer_enable_gpu_bugfixes(0, "fix_a", true));
    EXPECT_FALSE(tdn_renderer_enable_gpu_bugfixes(0, nullptr, true));
    // Only the state 1 switches a workaround on; a number as name passes as its text, a table as none.
    for (const char* call :
         {"td_renderer.enable_gpu_bugfixes('fix_b', 1)", "td_renderer.enable_gpu_bugfixes('fix_b', 2)",
          "td_renderer.enable_gpu_bugfixes(7, 1)", "td_renderer.enable_gpu_bugfixes({}, 1)",
          "td_renderer.enable_gpu_bugfixes('fix_c')"})
        EXPECT_EQ(tdn::test::run(L.get(), call), "") << call;
    std::vector<std::string> calls;
    for (const std::string& e : tdc::Journal::get().entries())
        if (e.rfind("renderer.enable_gpu_bugfixes", 0) == 0) calls.push_back(e);
    // Seven calls leave five entries: the null name and the table do not reach the renderer. The
    // state 2 and the absent state are both passed on as off, not dropped.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "renderer.enable_gpu_bugfixes fix_a on", "renderer.enable_gpu_bugfixes fix_b on",
                         "renderer.enable_gpu_bugfixes fix_b off", "renderer.enable_gpu_bugfixes 7 on",
                         "renderer.enable_gpu_bugfixes fix_c off"}));
}

TEST_F(RendererAccess, VirtualScreensAreInert) {
    add_null_window();
    // A start value other than 0 shows that the getter writes 0 even though it returns false.
    int value = 7;
    EXPECT_FALSE(tdn_renderer_get_virtual_screen(0, &value));
    EXPECT_EQ(value, 0);
    value = 7;
    EXPECT_FALSE(tdn_renderer_get_num_virtual_screens(0, &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(tdn_renderer_get_virtual_screen(0, nullptr));
    EXPECT_FALSE(tdn_renderer_set_virtual_screen(0, 1));
    EXPECT_FALSE(tdn_renderer_update_virtual_screen_ctx(0));
    StatePtr L = renderer_library();
    EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_virtual_screen()"), "0");
    EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_num_virtual_screens()"), "0");
    // select('#') counts the returned values, which tells returning nothing from returning nil.
    EXPECT_EQ(tdn::test::eval(L.get(), "return select('#', td_renderer.set_virtual_screen(2))"), "0");
}

TEST_F(RendererAccess, NothingWithoutAKernel) {
    add_null_window();
    // The window is made first and the kernel goes afterwards, so each entry has to cope with the
    // missing kernel itself. The exports leave the caller's values as they were; scripts get 0 or
    // an empty text.
    engine.cleanup();
    int type = -1;
    unsigned long long index = 5;
    char name[128] = "kept";
    EXPECT_FALSE(tdn_renderer_get_type(0, &type));
    EXPECT_FALSE(tdn_renderer_get_api_name(0, name));
    EXPECT_FALSE(tdn_renderer_get_current_renderer_gpu(0, &index));
    EXPECT_FALSE(tdn_renderer_set_current_renderer_gpu(0, 0));
    EXPECT_FALSE(tdn_renderer_enable_gpu_bugfixes(0, "fix", true));
    EXPECT_EQ(type, -1);
    EXPECT_EQ(index, 5u);
    EXPECT_STREQ(name, "kept");
    StatePtr L = renderer_library();
    EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_type()"), "0");
    EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_api_name()"), "");
    EXPECT_EQ(tdn::test::eval(L.get(), "return td_renderer.get_current_gpu()"), "0");
    EXPECT_FALSE(engine.core3d_is_gpu_program_shader_valid(0, tdn::GPU_SHADER_TYPE_VERTEX, "x", nullptr, 0));
    EXPECT_FALSE(engine.core3d_update_gpu_program_shader(1, "", tdn::GPU_SHADER_TYPE_VERTEX, "x", 1));
    EXPECT_FALSE(engine.core3d_render_frame_live_coding_update(0));
}

}  // namespace
