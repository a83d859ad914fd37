// The `gl` module that the state opener installs draws for real on the core OpenGL renderer.

#include <gtest/gtest.h>

#include <memory>

#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"
#include "tdc/kernel.h"
#include "tdc/renderer.h"

namespace {

// Makes an 8 by 4 window on a loaded renderer plugin, opens a Lua state, clears to green from a
// chunk, then presents and reads the frame back. The context must be current before the chunk
// runs, because gl calls act on the calling thread's current context.
TEST(LuaOpenerGl, AClearFromLuaIsReadBackAsPixels) {
    tdc::Renderer* r = tdc::Kernel::get().load_core_opengl_renderer_plugin();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->init());
    tdc::RenderWindow* w = r->render_window_obtain();
    tdc::RenderWindowData data;
    data.width = 8;
    data.height = 4;
    ASSERT_TRUE(r->render_window_create(w, data, nullptr));
    ASSERT_TRUE(r->make_current(w, true));

    std::unique_ptr<lua_State, tdn::test::StateCloser> s(luaL_newstate());
    ASSERT_TRUE(lua_host_register_libraries(nullptr, s.get(), false));
    EXPECT_EQ(tdn::test::run(s.get(),
                             "assert(package.loaded.gl == gl and gl._VERSION == '1.7')\n"
                             "gl.ClearColor(0, 1, 0, 1)\n"
                             "gl.Clear('COLOR_BUFFER_BIT')"),
              "");
    tdc::PresentedImage img;
    ASSERT_TRUE(r->present(r->get_default_gpu(), w));
    ASSERT_TRUE(r->read_presented_image(w, &img));
    // Four bytes a pixel: 8 * 4 * 4 = 128, hence the loop's step of 4. Full green reads back as 0,
    // 255, 0; the fourth byte is not compared.
    ASSERT_EQ(img.rgba.size(), 8u * 4u * 4u);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        EXPECT_EQ(img.rgba[i], 0);
        EXPECT_EQ(img.rgba[i + 1], 255);
        EXPECT_EQ(img.rgba[i + 2], 0);
    }
    r->make_current(w, false);
    r->render_window_dispose(w);
    EXPECT_EQ(tdc::Kernel::get().unload_plugin(r), 1);
}

}  // namespace
