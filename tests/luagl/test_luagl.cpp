// LuaGL on the core OpenGL renderer's headless contexts: drawing read back from presented images,
// constant names both ways, bad arguments, client arrays, and calls without a current context.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <lua.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "luagl.h"
#include "tdc/kernel.h"
#include "tdc/renderer.h"

namespace {

using Rgba = std::array<tdc::u8, 4>;
// Bytes in the order red, green, blue, alpha. Pixels are compared exactly, with no tolerance, so
// the drawing tests use only components of 0 and 1 (or 0 and 255 as bytes), which convert without
// rounding.
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Results of a chunk joined by ","; nil and booleans as Lua writes them.
constexpr const char* kShow = R"(
function show(...)
    local t = {}
    for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end
    return table.concat(t, ",")
end
)";

// A Lua state with the gl table as a global.
class LuaState {
public:
    // luagl_open() leaves its table on the stack and lua_setglobal() takes it off under the name
    // gl. The last line defines show(), which run() needs for every chunk. No OpenGL context has
    // to be current here; the functions look for one when they are called.
    LuaState() : L(luaL_newstate()) {
        luaL_openlibs(L);
        luagl_open(L);
        lua_setglobal(L, "gl");
        luaL_dostring(L, kShow);
    }
    // Closing the state also ends a display list that it left open, if the context is current.
    // AStateClosedWithAListOpenEndsIt depends on that.
    ~LuaState() { lua_close(L); }
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // Runs a chunk; answers its results through show(), or "error: " and the message.
    std::string run(const std::string& chunk) {
        const int top = lua_gettop(L);
        std::string out;
        // The chunk becomes the body of a function whose results all go to show(), so "return 1,
        // nil" gives "1,nil" and a chunk without a return gives "". The line break before "end"
        // keeps a trailing "--" comment in the chunk from swallowing it.
        const std::string wrapped = "return show((function() " + chunk + "\nend)())";
        // A failed load skips the call, and both failures leave their message on top of the stack,
        // so one branch serves both. luaL_tolstring() also turns an error value that is not a
        // string into text.
        if (luaL_loadstring(L, wrapped.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK)
            out = std::string("error: ") + luaL_tolstring(L, -1, nullptr);
        else
            out = lua_tostring(L, -1);
        // Drops the result, or the message and its converted copy. The text was copied into out
        // before this, as Lua may free the string once it is off the stack.
        lua_settop(L, top);
        return out;
    }

    lua_State* L;
};

// Loads a renderer for each test and takes it down afterwards. A LuaState that is a local of the
// test body is destroyed before TearDown(), so it closes while the windows and the renderer still
// exist.
class LuaGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_ = tdc::Kernel::get().load_core_opengl_renderer_plugin();
        ASSERT_NE(renderer_, nullptr);
        ASSERT_TRUE(renderer_->init());
    }

    void TearDown() override {
        // Windows go before the renderer that made them. If the load in SetUp() failed, the list
        // is empty and the null renderer is not used. A test that disposes of a window itself must
        // take it off the list first.
        for (tdc::RenderWindow* w : windows_) renderer_->render_window_dispose(w);
        if (renderer_) {
            EXPECT_EQ(tdc::Kernel::get().unload_plugin(renderer_), 1);
        }
    }

    // A created render window whose context is current on this thread.
    tdc::RenderWindow* open_window(tdc::u32 width, tdc::u32 height) {
        tdc::RenderWindow* w = renderer_->render_window_obtain();
        // Listed before it is created, so TearDown() disposes of it even when the creation fails.
        windows_.push_back(w);
        tdc::RenderWindowData data;
        data.width = width;
        data.height = height;
        // The function returns a value, so ASSERT, which returns nothing, cannot be used here.
        EXPECT_TRUE(renderer_->render_window_create(w, data, nullptr));
        // A second call moves the thread to the new window's context; a test that wants the
        // earlier one back has to make it current again.
        EXPECT_TRUE(renderer_->make_current(w, true));
        return w;
    }

    // Shows the window's frame and reads that image back. The window need not be the one current
    // on the thread: FollowsTheContextCurrentOnTheThread presents a while b is current.
    tdc::PresentedImage present(tdc::RenderWindow* w) {
        tdc::PresentedImage img;
        EXPECT_TRUE(renderer_->present(renderer_->get_default_gpu(), w));
        EXPECT_TRUE(renderer_->read_presented_image(w, &img));
        return img;
    }

    // The pixel at x and y counted from the bottom, as OpenGL counts; the image's rows run top down.
    static Rgba pixel(const tdc::PresentedImage& img, tdc::u32 x, tdc::u32 y) {
        // Flips the row, then counts four bytes per pixel. In a 16x16 image the pixel (8, 7) lies
        // in row 16 - 1 - 7 = 8 and starts at byte (8 * 16 + 8) * 4 = 544. y must be below the
        // height, or the unsigned subtraction wraps.
        const size_t i = (static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }

    struct Probe {
        tdc::u32 x, y;
        Rgba colour;
    };
    static void expect_pixels(const tdc::PresentedImage& img, const std::vector<Probe>& probes) {
        for (const Probe& p : probes) EXPECT_EQ(pixel(img, p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }

    // For chunks that return nothing. An error, a failed assert inside the chunk and a stray
    // result all give a text that is not empty, and so fail the test.
    void expect_runs(LuaState& lua, const std::string& chunk) { EXPECT_EQ(lua.run(chunk), "") << chunk; }

    tdc::Renderer* renderer_ = nullptr;
    // The windows TearDown() still has to dispose of, in the order they were opened.
    std::vector<tdc::RenderWindow*> windows_;
};

// A 16x16 window in pixel units, cleared to blue.
constexpr const char* kPixelSpace = R"(
gl.Viewport(0, 0, 16, 16)
gl.MatrixMode('PROJECTION')
gl.LoadIdentity()
gl.Ortho(0, 16, 0, 16, -1, 1)
gl.MatrixMode('MODELVIEW')
gl.LoadIdentity()
gl.ClearColor(0, 0, 1, 1)
gl.Clear('COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT')
)";

TEST(LuaGlOpen, PushesOneUnboundTableWithVersionFunctionsAndConstants) {
    // A bare state instead of LuaState, which binds the table to gl itself: the check below needs
    // to see that the opener did not.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const int top = lua_gettop(L);
    EXPECT_EQ(luagl_open(L), 1);
    // Exactly one value may be added; the lines below take the top of the stack to be the table.
    ASSERT_EQ(lua_gettop(L), top + 1);
    ASSERT_TRUE(lua_istable(L, -1));
    lua_setglobal(L, "t");
    // '2_BYTES' starts with a digit, so Lua can reach it only through brackets.
    const char* check = R"(
        assert(rawget(_G, 'gl') == nil and package.loaded.gl == nil, 'the opener binds no name')
        assert(t._VERSION == '1.7')
        assert(type(t.Begin) == 'function' and type(t.TexImage2D) == 'function')
        assert(t.COLOR_BUFFER_BIT == 0x4000 and t.TRIANGLES == 4 and t.ALL_ATTRIB_BITS == 0xFFFFFFFF)
        assert(t['2_BYTES'] == 0x1407)
    )";
    EXPECT_EQ(luaL_dostring(L, check), LUA_OK) << lua_tostring(L, -1);
    lua_close(L);
}

TEST_F(LuaGlTest, ClearAndColouredPrimitivesInAnOrthoProjection) {
    tdc::RenderWindow* w = open_window(16, 16);
    LuaState lua;
    // The projection makes one unit one pixel. The two triangles share the diagonal from (0, 0) to
    // (8, 16) and together fill columns 0 to 7. The quad's vertices come as tables of two, three
    // and four numbers to cover each length that is accepted.
    expect_runs(lua, std::string(kPixelSpace) + R"(
        gl.Begin('TRIANGLES')              -- left half red, colour per vertex as numbers
        gl.Color(1, 0, 0)
        gl.Vertex(0, 0) gl.Vertex(8, 0) gl.Vertex(8, 16)
        gl.Vertex(0, 0) gl.Vertex(8, 16) gl.Vertex(0, 16)
        gl.End()
        gl.Begin(gl.QUADS)                 -- top-right quarter green, as tables
        gl.Color({0, 1, 0, 1})
        gl.Vertex({8, 8}) gl.Vertex({16, 8, 0}) gl.Vertex({16, 16, 0, 1}) gl.Vertex({8, 16})
        gl.End()
        gl.Flush()
        assert(gl.GetError() == 'NO_ERROR')
    )");
    const tdc::PresentedImage img = present(w);
    ASSERT_EQ(img.width, 16u);
    ASSERT_EQ(img.height, 16u);
    // The probes sit on both sides of the edges: column 7 is the last red one, (8, 8) is the first
    // green pixel, and (8, 7) just below it still has the clear colour.
    expect_pixels(
        img, {{0, 0, kRed}, {7, 15, kRed}, {8, 8, kGreen}, {15, 15, kGreen}, {8, 7, kBlue}, {15, 0, kBlue}});
}

TEST_F(LuaGlTest, ConstantNamesConvertBothWays) {
    open_window(8, 8);
    LuaState lua;
    struct Case {
        const char* chunk;
        const char* expected;
    };
    // The cases share one context and run in order, so settings carry over: the first leaves the
    // depth test on and the second turns it off by number. gl.Get answers enum values as numbers
    // (770 and 771 are the two blend factors), while gl.GetTexParameter, gl.GetTexEnv and
    // gl.GetTexGen answer names. Reading an error clears it, so each case that causes one also
    // fetches it, or the next reader would get it.
    const Case cases[] = {
        {"gl.Enable('DEPTH_TEST') return gl.IsEnabled('DEPTH_TEST'), gl.IsEnabled(gl.DEPTH_TEST)",
         "true,true"},
        {"gl.Disable(0x0B71) return gl.IsEnabled('DEPTH_TEST')", "false"},
        {"gl.MatrixMode('PROJECTION') local m = gl.Get('MATRIX_MODE') gl.MatrixMode('MODELVIEW')"
         " return m == gl.PROJECTION",
         "true"},
        {"gl.BlendFunc('SRC_ALPHA', 'ONE_MINUS_SRC_ALPHA') return gl.Get('BLEND_SRC'), gl.Get('BLEND_DST')",
         "770,771"},
        {"gl.DepthFunc('LEQUAL') return gl.Get('DEPTH_FUNC') == gl.LEQUAL", "true"},
        {"gl.PushAttrib('COLOR_BUFFER_BIT, DEPTH_BUFFER_BIT') local d = gl.Get('ATTRIB_STACK_DEPTH')"
         " gl.PopAttrib() return d, gl.Get('ATTRIB_STACK_DEPTH')",
         "1,0"},
        {"gl.Clear('COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT,STENCIL_BUFFER_BIT') return gl.GetError()", "NO_ERROR"},
        {"gl.Enable(12345) return gl.GetError(), gl.GetError()", "INVALID_ENUM,NO_ERROR"},
        {"gl.LineWidth(-1) return gl.GetError()", "INVALID_VALUE"},
        {"gl.End() return gl.GetError()", "INVALID_OPERATION"},
        {"gl.PopMatrix() return gl.GetError()", "STACK_UNDERFLOW"},
        {"gl.TexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER', 'NEAREST')"
         " return gl.GetTexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER')",
         "NEAREST"},
        {"gl.TexEnv('TEXTURE_ENV_MODE', 'REPLACE') return gl.GetTexEnv('TEXTURE_ENV_MODE')", "REPLACE"},
        {"gl.TexGen('S', 'TEXTURE_GEN_MODE', 'OBJECT_LINEAR') return gl.GetTexGen('S', 'TEXTURE_GEN_MODE')",
         "OBJECT_LINEAR"},
        {"gl.Fog('FOG_MODE', 'LINEAR') return gl.Get('FOG_MODE') == gl.LINEAR", "true"},
        {"gl.ShadeModel('FLAT') return gl.Get('SHADE_MODEL') == gl.FLAT", "true"},
        {"return gl.Get('VIEWPORT')", "0,0,8,8"},
        {"return type(gl.GetString('VERSION')), type(gl.GetString('VENDOR'))", "string,string"},
    };
    for (const Case& c : cases) EXPECT_EQ(lua.run(c.chunk), c.expected) << c.chunk;
}

TEST_F(LuaGlTest, ParametersRoundTripAsNumbersAndTables) {
    open_window(8, 8);
    LuaState lua;
    struct Case {
        const char* chunk;
        const char* expected;
    };
    // The fractions used are exact in binary floating point, so they print as they were written,
    // and whole numbers are expected as "3", not "3.0". A clip plane is stored through the
    // modelview matrix, so "1 2 3 4" comes back only while that is the identity; the later
    // Translate case restores it. Matrices are in column order, which puts the translation in
    // entries 13 to 15. Three rows of two points give the order 3,2.
    const Case cases[] = {
        {"gl.Light('LIGHT0', 'DIFFUSE', {0.5, 0.25, 1, 1}) return table.concat(gl.GetLight('LIGHT0', "
         "'DIFFUSE'), ' ')",
         "0.5 0.25 1 1"},
        {"gl.Light('LIGHT1', 'SPOT_EXPONENT', 3) return gl.GetLight('LIGHT1', 'SPOT_EXPONENT')", "3"},
        {"gl.Material('FRONT', 'SHININESS', 12) return gl.GetMaterial('FRONT', 'SHININESS')", "12"},
        {"gl.LightModel('LIGHT_MODEL_TWO_SIDE', true) return gl.Get('LIGHT_MODEL_TWO_SIDE')", "1"},
        {"gl.Fog('FOG_COLOR', {0, 0.5, 1, 1}) return gl.Get('FOG_COLOR')", "0,0.5,1,1"},
        {"gl.ClipPlane('CLIP_PLANE0', {1, 2, 3, 4}) return table.concat(gl.GetClipPlane('CLIP_PLANE0'), ' ')",
         "1 2 3 4"},
        {"gl.LoadIdentity() gl.Translate(1, 2, 3) local m = {gl.Get('MODELVIEW_MATRIX')} gl.LoadIdentity()"
         " return #m, m[13], m[14], m[15]",
         "16,1,2,3"},
        {"gl.PixelMap('PIXEL_MAP_R_TO_R', {0, 0.5, 1}) return "
         "table.concat(gl.GetPixelMap('PIXEL_MAP_R_TO_R'), ' ')",
         "0 0.5 1"},
        {"gl.Map('MAP1_VERTEX_3', 0, 1, {{0, 0, 0}, {1, 2, 3}}) return gl.GetMap('MAP1_VERTEX_3', 'ORDER'),"
         " table.concat(gl.GetMap('MAP1_VERTEX_3', 'COEFF'), ' ')",
         "2,0 0 0 1 2 3"},
        {"gl.Map('MAP2_VERTEX_3', 0, 1, 0, 1, {{{0,0,0},{0,1,0}}, {{1,0,0},{1,1,0}}, {{2,0,0},{2,1,0}}})"
         " local o = gl.GetMap('MAP2_VERTEX_3', 'ORDER') return o[1], o[2]",
         "3,2"},
        {"local mask = {} for i = 1, 128 do mask[i] = i - 1 end gl.PolygonStipple(mask)"
         " local back = gl.GetPolygonStipple() return #back, back[1], back[128]",
         "128,0,127"},
    };
    for (const Case& c : cases) EXPECT_EQ(lua.run(c.chunk), c.expected) << c.chunk;
    // OpenGL keeps an error until it is read, so one look at the end covers all the cases above.
    EXPECT_EQ(lua.run("return gl.GetError()"), "NO_ERROR");
}

TEST_F(LuaGlTest, BadArgumentsRaiseLuaErrors) {
    open_window(8, 8);
    LuaState lua;
    struct Case {
        const char* chunk;
        const char* message;  // a part of the error
    };
    // Only a part of each message is compared, because Lua puts the chunk's position in front.
    // Names are taken without the GL_ prefix, and two commas in a row make an empty name, which is
    // refused. A 2x2 RGBA image needs 2 * 2 * 4 = 16 values. 65536 by 65536 is 2^32 pixels, more
    // than a 32-bit count can hold.
    const Case cases[] = {
        {"gl.Begin('TRIANGLEZ')", "unknown OpenGL constant 'TRIANGLEZ'"},
        {"gl.Begin('GL_TRIANGLES')", "unknown OpenGL constant 'GL_TRIANGLES'"},
        {"gl.Clear('COLOR_BUFFER_BIT,,DEPTH_BUFFER_BIT')", "unknown OpenGL constant ''"},
        {"gl.Clear(true)", "OpenGL constant name or number expected"},
        {"gl.Enable(-1)", "not an OpenGL constant"},
        {"gl.Enable(1.5)", "not an OpenGL constant"},
        {"gl.Enable()", "OpenGL constant name or number expected"},
        {"gl.Vertex(1)", "2 to 4 numbers or a table expected"},
        {"gl.Vertex({1, 2, 3, 4, 5})", "a table of 2 to 4 numbers expected"},
        {"gl.Vertex('a', 'b')", "number expected"},
        {"gl.Color({1, 'x', 3})", "entry 2 of the table is a string, not a number"},
        {"gl.LoadMatrix({1, 2, 3})", "a table of 16 to 16 numbers expected"},
        {"gl.Viewport(0, 0, -1, 1)", "out of range"},
        {"gl.Light('LIGHT0', 'POSITION', 1)", "a table of 4 numbers expected"},
        {"gl.Light('LIGHT0', 'AMBIENT', {1, 2})", "a table of 4 to 16 numbers expected"},
        {"gl.ReadPixels(0, 0, 2, 2, 'RGBA', 0x8363)", "unsupported pixel type"},
        {"gl.ReadPixels(0, 0, 2, 2, 0x80E1, 'UNSIGNED_BYTE')", "unsupported pixel format"},
        {"gl.ReadPixels(0, 0, 65536, 65536, 'RGBA', 'FLOAT')", "image too large"},
        {"gl.TexImage2D('TEXTURE_2D', 0, 'RGBA', 2, 2, 0, 'RGBA', 'UNSIGNED_BYTE', {1, 2, 3})",
         "16 pixel values expected, the table has 3"},
        {"gl.DrawPixels(1, 1, 'RGB', 'FLOAT')", "table expected"},
        {"gl.DeleteTextures('x')", "table expected"},
        {"gl.GenTextures(-1)", "out of range"},
        {"gl.CallLists({1, -2})", "entry 2 is not a name"},
        {"gl.Map('MAP1_VERTEX_3', 0, 1, {{1, 2}})", "control points of 3 numbers expected"},
        {"gl.GetMap('TEXTURE_2D', 'ORDER')", "not an evaluator map"},
        {"gl.GetPixelMap('TEXTURE_2D')", "not a pixel map"},
        {"gl.InterleavedArrays('V3F', {1, 2})", "not a multiple of 3"},
        {"gl.InterleavedArrays('RGBA', {})", "not an interleaved array format"},
        {"gl.VertexPointer({1, 2, 3, 4})", "the size of a flat array expected"},
        {"gl.VertexPointer({{1, 2, 3}, {1, 2}})", "entry 2 is not a table of 3 numbers"},
        {"gl.ColorPointer({{1, 2}})", "tuples of 3 to 4 numbers expected"},
    };
    for (const Case& c : cases) {
        const std::string got = lua.run(c.chunk);
        // rfind() with position 0 matches only at the start. Both halves are needed: the prefix
        // proves that the call raised an error, the second part that it was the expected one.
        EXPECT_TRUE(got.rfind("error: ", 0) == 0 && got.find(c.message) != std::string::npos)
            << c.chunk << "\n  gave " << got << "\n  want " << c.message;
    }
    // The refused calls reached no driver: nothing is flagged and drawing still works.
    EXPECT_EQ(lua.run("return gl.GetError()"), "NO_ERROR");
}

TEST_F(LuaGlTest, ClientArraysDrawAndRefuseReadsBeyondTheirData) {
    tdc::RenderWindow* w = open_window(16, 16);
    LuaState lua;
    // Three quads, each from another form of array. Nested tables carry their tuple size, while
    // flat ones need it as the second argument. DrawElements counts vertices from 0, as OpenGL
    // does, and not from 1 as Lua does. C4UB_V2F takes six numbers per vertex, four colour bytes
    // and then x and y, and InterleavedArrays turns on the arrays it needs, the colour array
    // included, so both are turned off at the end.
    expect_runs(lua, std::string(kPixelSpace) + R"(
        gl.EnableClientState('VERTEX_ARRAY')
        gl.EnableClientState('COLOR_ARRAY')
        gl.VertexPointer({{0, 0}, {8, 0}, {8, 8}, {0, 8}})
        gl.ColorPointer({1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}, 3)
        gl.DrawArrays('QUADS', 0, 4)
        gl.VertexPointer({8, 8, 16, 8, 16, 16, 8, 16}, 2)
        gl.ColorPointer({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}})
        gl.DrawElements('TRIANGLES', {0, 1, 2, 0, 2, 3})
        gl.DisableClientState('COLOR_ARRAY')
        gl.InterleavedArrays('C4UB_V2F', {255, 255, 255, 255, 0, 8,   255, 255, 255, 255, 8, 8,
                                          255, 255, 255, 255, 8, 16,  255, 255, 255, 255, 0, 16})
        gl.DrawArrays('QUADS', 0, 4)
        gl.DisableClientState('VERTEX_ARRAY')
        gl.DisableClientState('COLOR_ARRAY')
    )");
    const tdc::PresentedImage img = present(w);
    // Two opposite corners of each quad, and the quarter that nothing was drawn in.
    expect_pixels(img, {{0, 0, kRed},
                        {7, 7, kRed},
                        {8, 8, kGreen},
                        {15, 15, kGreen},
                        {0, 8, kWhite},
                        {7, 15, kWhite},
                        {15, 0, kBlue}});

    struct Case {
        const char* chunk;
        const char* message;
    };
    // The order matters: the first case sets up the three vertices that the later ones run
    // against, and the normal array stays on until the last case. DrawArrays from 1 with a count
    // of 3 reads vertices 1, 2 and 3, but the last one is 2. The cases inside Begin catch the
    // error so that gl.End still runs, then raise it again; otherwise the calls after them would
    // land inside an open primitive.
    const Case refused[] = {
        {"gl.EnableClientState('VERTEX_ARRAY') gl.VertexPointer({{0, 0}, {1, 0}, {1, 1}})"
         " gl.DrawArrays('TRIANGLES', 1, 3)",
         "vertices 1 to 3 are beyond the enabled arrays (3 vertices)"},
        {"gl.DrawElements('TRIANGLES', {0, 1, 3})",
         "index 3.0 is not a vertex of the enabled arrays (3 vertices)"},
        {"gl.Begin('POINTS') gl.ArrayElement(2) local ok, e = pcall(gl.ArrayElement, 3) gl.End() error(e)",
         "vertex 3 is beyond the enabled arrays (3 vertices)"},
        {"gl.EnableClientState('NORMAL_ARRAY') gl.DrawArrays('POINTS', 0, 1)",
         "the enabled NORMAL_ARRAY has no data"},
        {"gl.Begin('POINTS') local ok, e = pcall(gl.ArrayElement, 0) gl.End() error(e)",
         "the enabled NORMAL_ARRAY has no data"},
        {"gl.DisableClientState('NORMAL_ARRAY') gl.VertexPointer({}, 2) gl.DrawArrays('POINTS', 0, 1)",
         "beyond the enabled arrays (0 vertices)"},
    };
    for (const Case& c : refused) {
        const std::string got = lua.run(c.chunk);
        EXPECT_TRUE(got.rfind("error: ", 0) == 0 && got.find(c.message) != std::string::npos)
            << c.chunk << "\n  gave " << got << "\n  want " << c.message;
    }
    // Arrays that are turned off do not count: the vertex array holds no vertices now, and the
    // same draw is accepted once it is disabled.
    expect_runs(lua, "gl.DisableClientState('VERTEX_ARRAY') gl.DrawArrays('POINTS', 0, 1)");
}

// OpenGL keeps the pointers a pushed client attribute holds; their arrays must outlive newer ones.
TEST_F(LuaGlTest, ArraysSavedByPushClientAttribStayValid) {
    tdc::RenderWindow* w = open_window(16, 16);
    LuaState lua;
    // The two pointers set after the push replace the saved one, and the collection frees whatever
    // is no longer held. Asking for five vertices must then fail with "(4 vertices)", which shows
    // that the pop brought back LuaGL's count along with OpenGL's pointer. The true given to
    // find() makes it a plain search, since parentheses are pattern characters.
    expect_runs(lua, std::string(kPixelSpace) + R"(
        gl.EnableClientState('VERTEX_ARRAY')
        gl.VertexPointer({{0, 0}, {16, 0}, {16, 16}, {0, 16}})
        gl.PushClientAttrib('CLIENT_VERTEX_ARRAY_BIT')
        gl.VertexPointer({{0, 0}, {1, 0}})
        gl.VertexPointer({{0, 0}, {1, 0}, {1, 1}})
        gl.PopClientAttrib()
        collectgarbage()
        local ok, e = pcall(gl.DrawArrays, 'QUADS', 0, 5)
        assert(not ok and e:find('(4 vertices)', 1, true), e)
        gl.Color(1, 1, 1)
        gl.DrawArrays('QUADS', 0, 4)
        gl.VertexPointer({{0, 0}})
        gl.DisableClientState('VERTEX_ARRAY')
    )");
    // Opposite corners are white only if the saved array of four vertices was drawn; the newer
    // ones span a single pixel.
    expect_pixels(present(w), {{0, 0, kWhite}, {15, 15, kWhite}});
}

TEST_F(LuaGlTest, TexturesAndDisplayListsDrawWhatTheyHold) {
    tdc::RenderWindow* w = open_window(16, 16);
    LuaState lua;
    // A generated name is not a texture until it is first bound. The default minifying filter
    // needs mipmaps, and only level 0 is given, so NEAREST is required for the texture to work at
    // all; it also keeps the four colours from blending. The row length of 7 must affect neither
    // the upload nor the read, and must still be 7 afterwards. COMPILE only records, so the quad
    // appears at gl.CallLists, after the clear.
    const std::string result = lua.run(std::string(kPixelSpace) + R"(
        local tex = gl.GenTextures(1)
        assert(#tex == 1 and gl.IsTexture(tex[1]) == false)
        gl.BindTexture('TEXTURE_2D', tex[1])
        gl.TexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER', 'NEAREST')
        gl.TexParameter('TEXTURE_2D', 'TEXTURE_MAG_FILTER', gl.NEAREST)
        local texels = {255, 0, 0, 255,   0, 255, 0, 255,     -- bottom row: red, green
                        0, 0, 255, 255,   255, 255, 255, 255} -- top row: blue, white
        gl.PixelStore('UNPACK_ROW_LENGTH', 7)  -- LuaGL packs its own tables
        gl.TexImage2D('TEXTURE_2D', 0, 'RGBA', 2, 2, 0, 'RGBA', 'UNSIGNED_BYTE', texels)
        local back = gl.GetTexImage('TEXTURE_2D', 0, 'RGBA', 'UNSIGNED_BYTE')
        assert(gl.Get('UNPACK_ROW_LENGTH') == 7)
        gl.PixelStore('UNPACK_ROW_LENGTH', 0)
        local list = gl.GenLists(1)
        gl.NewList(list, 'COMPILE')
        gl.Enable('TEXTURE_2D')
        gl.TexEnv('TEXTURE_ENV_MODE', 'REPLACE')
        gl.Begin('QUADS')
        gl.TexCoord(0, 0) gl.Vertex(0, 0)
        gl.TexCoord({1, 0}) gl.Vertex(16, 0)
        gl.TexCoord(1, 1) gl.Vertex(16, 16)
        gl.TexCoord(0, 1) gl.Vertex(0, 16)
        gl.End()
        gl.Disable('TEXTURE_2D')
        gl.EndList()
        gl.Clear('COLOR_BUFFER_BIT')
        gl.CallLists({list})
        local corner = gl.ReadPixels(15, 15, 1, 1, 'RGB', 'FLOAT')
        gl.DeleteLists(list, 1)
        gl.DeleteTextures(tex)
        return table.concat(back, ' '), table.concat(corner, ' '), gl.IsList(list), gl.GetError()
    )");
    // The 16 texel values as they were uploaded, the white top-right pixel as floats, then the
    // deleted list and the error state.
    EXPECT_EQ(result, "255 0 0 255 0 255 0 255 0 0 255 255 255 255 255 255,1 1 1,false,NO_ERROR");
    // Each of the four texels covers 8x8 pixels, so each window corner shows one of them.
    expect_pixels(present(w), {{0, 0, kRed}, {15, 0, kGreen}, {0, 15, kBlue}, {15, 15, kWhite}});
}

// Each window's context has entry points and arrays of its own; switching between them on one
// thread reaches the right one.
TEST_F(LuaGlTest, FollowsTheContextCurrentOnTheThread) {
    tdc::RenderWindow* a = open_window(4, 4);
    tdc::RenderWindow* b = open_window(4, 4);
    LuaState lua;
    // The second round goes back to a after b was used, which would expose entry points or state
    // still tied to the context used last.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(renderer_->make_current(a, true));
        expect_runs(lua, "gl.ClearColor(1, 0, 0, 1) gl.Clear('COLOR_BUFFER_BIT')");
        ASSERT_TRUE(renderer_->make_current(b, true));
        expect_runs(lua, "gl.ClearColor(0, 1, 0, 1) gl.Clear('COLOR_BUFFER_BIT')");
    }
    // Each clear sets its own colour, so one that went to the wrong window would show up as the
    // other colour.
    expect_pixels(present(a), {{0, 0, kRed}, {3, 3, kRed}});
    expect_pixels(present(b), {{0, 0, kGreen}, {3, 3, kGreen}});
}

// Binds and releases between two calls are followed: another renderer's start-up that binds a
// context of its own and puts this one back, a release, a bind after another thread had the
// context, and a window disposed while current.
TEST_F(LuaGlTest, FollowsReleasesAndRebindsOfTheThreadsContext) {
    tdc::RenderWindow* a = open_window(4, 4);
    LuaState lua;
    expect_runs(lua, "gl.ClearColor(1, 0, 0, 1) gl.Clear('COLOR_BUFFER_BIT')");

    tdc::Renderer* other = tdc::Kernel::get().load_core_opengl_renderer_plugin();
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->init());
    // Nothing has made a current again since the other renderer's init(), so this draws only if
    // that call left the thread's context as it found it.
    expect_runs(lua, "gl.ClearColor(0, 1, 0, 1) gl.Clear('COLOR_BUFFER_BIT')");
    expect_pixels(present(a), {{0, 0, kGreen}});
    EXPECT_EQ(tdc::Kernel::get().unload_plugin(other), 1);

    // A context can be current on one thread at a time, so it must be released here before the
    // other thread can bind it.
    ASSERT_TRUE(renderer_->make_current(a, false));
    EXPECT_NE(lua.run("gl.Clear('COLOR_BUFFER_BIT')").find("no current OpenGL context"), std::string::npos);
    std::string drawn;
    // The thread releases the context before it ends so that it can be bound here again. It is
    // joined at once, so drawn needs no lock; if the bind fails, drawn stays empty and the check
    // below reports it.
    std::thread([&] {
        if (!renderer_->make_current(a, true)) return;
        LuaState there;
        drawn = there.run("gl.ClearColor(0, 0, 1, 1) gl.Clear('COLOR_BUFFER_BIT') return gl.GetError()");
        renderer_->make_current(a, false);
    }).join();
    EXPECT_EQ(drawn, "NO_ERROR");
    EXPECT_NE(lua.run("gl.Clear('COLOR_BUFFER_BIT')").find("no current OpenGL context"), std::string::npos);
    ASSERT_TRUE(renderer_->make_current(a, true));
    // The third value is the blue component of the clear made on the other thread: what was drawn
    // belongs to the context, not to the thread or the Lua state.
    EXPECT_EQ(lua.run("return gl.ReadPixels(0, 0, 1, 1, 'RGB', 'FLOAT')[3]"), "1");  // blue

    tdc::RenderWindow* b = open_window(4, 4);
    expect_runs(lua, "gl.Clear('COLOR_BUFFER_BIT')");
    // Takes b off the list before it is disposed of, or TearDown() would do it a second time. This
    // works because b was opened last.
    windows_.pop_back();
    renderer_->render_window_dispose(b);
    // Disposing of the current window leaves the thread with no context; it does not go back to a.
    EXPECT_NE(lua.run("gl.Clear('COLOR_BUFFER_BIT')").find("no current OpenGL context"), std::string::npos);
}

// A state closed with a display list open ends it, so that what is drawn next is drawn, not
// compiled; a list it ended, or another state's, is left alone; without the context nothing is
// called.
TEST_F(LuaGlTest, AStateClosedWithAListOpenEndsIt) {
    tdc::RenderWindow* w = open_window(4, 4);
    LuaState lua;
    // Held by pointer so that the test can close the state at a chosen moment. An open list
    // belongs to the context, not to the state, so without that end it would catch the calls of
    // lua as well.
    auto opener = std::make_unique<LuaState>();
    expect_runs(*opener,
                "local l = gl.GenLists(1) gl.NewList(l, 'COMPILE') assert(gl.Get('LIST_INDEX') == l)");
    opener.reset();
    // A list index of 0 means that no list is open. The green pixel below confirms it, since a
    // clear recorded into a list would not have reached the window.
    EXPECT_EQ(lua.run("gl.ClearColor(0, 1, 0, 1) gl.Clear('COLOR_BUFFER_BIT') return gl.Get('LIST_INDEX'), "
                      "gl.GetError()"),
              "0,NO_ERROR");
    expect_pixels(present(w), {{0, 0, kGreen}});

    auto ended = std::make_unique<LuaState>();
    expect_runs(*ended, "local l = gl.GenLists(1) gl.NewList(l, 'COMPILE') gl.EndList()");
    // The list now open belongs to lua. Closing the other state, which already ended its own list,
    // must not end this one; gl.EndList without an error shows that it was still open.
    expect_runs(lua, "other = gl.GenLists(1) gl.NewList(other, 'COMPILE')");
    ended.reset();
    EXPECT_EQ(lua.run("local open = gl.Get('LIST_INDEX') gl.EndList() return open == other, gl.GetError()"),
              "true,NO_ERROR");

    auto released = std::make_unique<LuaState>();
    expect_runs(*released, "local l = gl.GenLists(1) gl.NewList(l, 'COMPILE')");
    // With the context released, the closing state cannot end its list, so the list is still open
    // when the context comes back.
    ASSERT_TRUE(renderer_->make_current(w, false));
    released.reset();
    ASSERT_TRUE(renderer_->make_current(w, true));
    EXPECT_EQ(lua.run("return gl.Get('LIST_INDEX') > 0"), "true");  // the renderer's frame end closes it
    expect_runs(lua, "gl.EndList()");
}

TEST_F(LuaGlTest, CallsWithoutACurrentContextRaiseLuaErrors) {
    LuaState lua;
    // Every function, with no arguments and with some, before any context exists.
    const char* every_function = R"(
        local failures = {}
        for name, f in pairs(gl) do
            if type(f) == 'function' then
                for _, args in ipairs({{}, {'TRIANGLES', 1, 2, 3}, {{1, 2, 3, 4}}}) do
                    local ok, e = pcall(f, table.unpack(args))
                    if ok or not tostring(e):find('no current OpenGL context', 1, true) then
                        failures[#failures + 1] = name .. ': ' .. tostring(e)
                    end
                end
            end
        end
        table.sort(failures)
        return table.concat(failures, '; ')
    )";
    // The three sets of arguments show that the context is looked for before the arguments are
    // checked: a function that checked them first would complain about those. An empty result
    // means no failures; otherwise it names each function that failed.
    EXPECT_EQ(lua.run(every_function), "");

    tdc::RenderWindow* w = open_window(4, 4);
    // The failed calls before any window existed must not be remembered: the same state draws as
    // soon as a context is current.
    expect_runs(lua, "gl.ClearColor(0, 0, 1, 1) gl.Clear('COLOR_BUFFER_BIT')");
    ASSERT_TRUE(renderer_->make_current(w, false));
    EXPECT_NE(lua.run("gl.Clear('COLOR_BUFFER_BIT')").find("no current OpenGL context"), std::string::npos);
    ASSERT_TRUE(renderer_->make_current(w, true));
    expect_runs(lua, "gl.Clear('COLOR_BUFFER_BIT')");

    // Another thread has no context while this one keeps its own.
    std::string elsewhere;
    // A new thread starts with no context, and this one is not released here. The pixels checked
    // afterwards show that it was left untouched.
    std::thread([&] {
        LuaState other;
        elsewhere = other.run("gl.Clear('COLOR_BUFFER_BIT')");
    }).join();
    EXPECT_NE(elsewhere.find("no current OpenGL context"), std::string::npos) << elsewhere;
    expect_pixels(present(w), {{0, 0, kBlue}});
}

// A context on another thread: the thread that has it draws, the one without it is refused.
TEST_F(LuaGlTest, DrawsOnTheThreadThatHoldsTheContext) {
    tdc::RenderWindow* w = open_window(4, 4);
    // open_window() made the context current on this thread, and the other thread cannot bind it
    // until it is released.
    ASSERT_TRUE(renderer_->make_current(w, false));
    std::string drawn;
    std::thread([&] {
        if (!renderer_->make_current(w, true)) return;
        LuaState lua;
        // gl.Finish waits until the clear is done before the context is handed back.
        drawn = lua.run(
            "gl.ClearColor(0, 1, 0, 1) gl.Clear('COLOR_BUFFER_BIT') gl.Finish() return gl.GetError()");
        renderer_->make_current(w, false);
    }).join();
    EXPECT_EQ(drawn, "NO_ERROR");
    ASSERT_TRUE(renderer_->make_current(w, true));
    expect_pixels(present(w), {{0, 0, kGreen}, {3, 3, kGreen}});
}

// A loader set by the host: what it answers decides, and null puts back the system's.
TEST_F(LuaGlTest, HostLoaderDecidesTheContextAndEntryPoints) {
    tdc::RenderWindow* w = open_window(4, 4);
    LuaState lua;
    // Only its address is used, as a context that is not null. It is static because lambdas that
    // convert to plain function pointers cannot capture a local.
    static int fake_context = 0;
    // A loader holds two functions: the first answers the current context, the second the address
    // of an entry point by name.
    static const LuaglLoader no_context{[]() -> void* { return nullptr; },
                                        [](const char*) -> void* { return nullptr; }};
    static const LuaglLoader no_entry_points{[]() -> void* { return &fake_context; },
                                             [](const char*) -> void* { return nullptr; }};
    struct Case {
        const LuaglLoader* loader;
        const char* expected;
    };
    // The first loader has no context, so the call stops there. The second claims one but finds no
    // function, so the error names glClear. Null comes last and must bring the real context back
    // for the same Lua state.
    const Case cases[] = {
        {&no_context, "no current OpenGL context"},
        {&no_entry_points, "the OpenGL driver has no glClear"},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        luagl_set_loader(c.loader);
        const std::string got = lua.run("gl.Clear('COLOR_BUFFER_BIT')");
        // Searching for an empty text always succeeds, so the case that expects no error needs an
        // exact comparison.
        if (*c.expected == '\0')
            EXPECT_EQ(got, "");
        else
            EXPECT_NE(got.find(c.expected), std::string::npos) << got;
    }
    // luagl_set_loader() takes no Lua state, so a loader set here is not undone by closing lua.
    // This keeps the system's in place whatever the table's last entry is.
    luagl_set_loader(nullptr);
    expect_runs(lua, "gl.ClearColor(1, 0, 0, 1) gl.Clear('COLOR_BUFFER_BIT')");
    expect_pixels(present(w), {{0, 0, kRed}});
}

}  // namespace
