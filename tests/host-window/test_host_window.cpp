// tordane --window as a process under a virtual X server: the window, the pixels the X server
// shows in it, the input that reaches the scripts, dropped files, and closing it.

#include "host_window_fixture.h"
// clang-format off
#include "desktop_codes.h"
#include "desktop_uri_list.h"
#include "gl_renderer.h"
#include "tdc/imgui.h"
#include "tdc/kernel.h"
#include "tdc/keyboard.h"
// clang-format on

namespace {

using namespace host_window_test;

void expect_near(const Rgb& got, const Rgb& want, const char* where) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2) << where << " channel " << i;
}

TEST_F(HostWindowTest, TheTriangleShowsInAWindowOfTheScenesSizeAndTitleUntilItIsClosed) {
    start({"--window", "--screenshot", "shot.png", std::string(TDN_DEMOS_DIR) + "/triangle.xml"});
    const Window w = wait_window("triangle");
    ASSERT_NE(w, None) << output();
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x_, w, &a));
    EXPECT_EQ(a.width, 256);
    EXPECT_EQ(a.height, 256);
    const Rgb green{0, 255, 0};
    const Rgb background{0, 0, 64};
    EXPECT_TRUE(eventually([&] { return pixel(w, 128, 128) == green; })) << "the centre is green";
    expect_near(pixel(w, 128, 128), green, "centre");
    expect_near(pixel(w, 0, 0), background, "corner");
    expect_near(pixel(w, 255, 0), background, "other corner");

    close(w);
    EXPECT_EQ(tordane_.wait_exit(), 0) << output();
    EXPECT_NE(output().find("tordane: "), std::string::npos);
    EXPECT_NE(output().find(" frames in "), std::string::npos) << output();
    EXPECT_TRUE(fs::exists(dir_ / "shot.png")) << "the last presented frame";
}

// The Vulkan renderer presents to no screen of the system: the host copies its frames into the window.
TEST_F(HostWindowTest, VulkanFramesShowInTheWindow) {
    start({"--window", "--renderer", "vk", std::string(TDN_DEMOS_DIR) + "/vk_triangle.xml"});
    const Window w = wait_window("Vulkan triangle");
    ASSERT_NE(w, None) << output();
    const Rgb orange{255, 128, 0};
    EXPECT_TRUE(eventually([&] {
        const Rgb c = pixel(w, 128, 128);
        return c[0] == 255 && c[2] == 0 && c[1] > 100;
    })) << "the centre is orange";
    expect_near(pixel(w, 128, 128), orange, "centre");
    expect_near(pixel(w, 0, 0), Rgb{0, 0, 64}, "corner");
    close(w);
    EXPECT_EQ(tordane_.wait_exit(), 0) << output();
}

// The layout demo on Vulkan in a window: a click on the layout window's close button closes it.
TEST_F(HostWindowTest, AClickClosesAGuiLayoutWindowOnVulkan) {
    start({"--window", "--renderer", "vk", std::string(TDN_DEMOS_DIR) + "/gui_layout.xml"});
    const Window w = wait_window("gui layout");
    ASSERT_NE(w, None) << output();
    const Rgb clear{26, 26, 38}, body{16, 16, 16};
    ASSERT_TRUE(eventually([&] { return pixel(w, 300, 400) == body; })) << "the layout window's body\n"
                                                                        << output();
    click(w, 608, 29);
    EXPECT_TRUE(eventually([&] { return pixel(w, 300, 400) == clear; })) << "closed";
    EXPECT_NE(pixel(w, 1230, 600), clear) << "the style editor stays";
    close(w);
    EXPECT_EQ(tordane_.wait_exit(), 0) << output();
    EXPECT_EQ(output().find(" ERROR "), std::string::npos) << output();
}

// The tweak-bar demo in a window: a click on its "spinning" row reaches the bar through the host,
// and the FRAME script sees the global change after twbar_update; a second click turns it back.
TEST_F(HostWindowTest, AClickOnATweakBarRowChangesTheScriptsGlobal) {
    start({"--window", "--verbose", std::string(TDN_DEMOS_DIR) + "/tweak_bar.xml"});
    const Window w = wait_window("tweak bar");
    ASSERT_NE(w, None) << output();
    ASSERT_TRUE(wait_output("tweak bar: spinning 1")) << output();
    // The bar is at (12, 12); its first row, "spinning", spans y 32 to 50.
    click(w, 60, 41);
    EXPECT_TRUE(wait_output("tweak bar: spinning 0")) << output();
    click(w, 60, 41);
    EXPECT_TRUE(eventually([&] {
        const std::string out = output();
        return out.find("tweak bar: spinning 1", out.find("tweak bar: spinning 0")) != std::string::npos;
    })) << output();
    close(w);
    EXPECT_EQ(tordane_.wait_exit(), 0) << output();
    EXPECT_EQ(output().find(" ERROR "), std::string::npos) << output();
}

// A FRAME script prints what it reads whenever it changes; SIZE and DRAG_N_DROP scripts say
// they ran.
TEST_F(HostWindowTest, InputReachesTheScriptsWithAndWithoutARenderThread) {
    const char* scene = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="input probe" width="240" height="160" separate_render_thread="%d" />
  <script name="probe" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
local x, y = td_input.mouse_get_position()
local w, h = td_window.get_size(0)
local line = string.format("probe mouse %%d %%d left %%d right %%d key_a %%d wheel %%d focus %%d size %%d %%d", x, y,
  td_input.mouse_get_button_state(1), td_input.mouse_get_button_state(2), td_input.keyboard_is_key_down(30),
  td_input.mouse_get_wheel_delta(), td_window.has_focus(0), w, h)
if line ~= last then print(line) last = line end
]]></raw_data>
  </script>
  <script name="resized" run_mode="SIZE" language="LUA"><raw_data>print("probe SIZE ran")</raw_data></script>
  <script name="dropped" run_mode="DRAG_N_DROP" language="LUA"><raw_data>print("probe DRAG_N_DROP ran")</raw_data></script>
</tordane>
)";
    for (int separate : {1, 0}) {
        SCOPED_TRACE(separate ? "render thread" : "one thread");
        start_scene(scene, separate, "probe");
        const Window w = wait_window("input probe");
        ASSERT_NE(w, None) << output();
        ASSERT_TRUE(wait_output("size 240 160")) << output();

        XSetInputFocus(x_, w, RevertToParent, CurrentTime);
        XFlush(x_);
        EXPECT_TRUE(wait_output("focus 1")) << output();

        int wx = 0, wy = 0;
        Window child = None;
        XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &wx, &wy, &child);
        struct Step {
            std::function<void()> send;
            const char* seen;
        };
        const KeyCode a = XKeysymToKeycode(x_, XK_a);
        const Step steps[] = {
            {[&] { XTestFakeMotionEvent(x_, -1, wx + 40, wy + 30, CurrentTime); }, "mouse 40 30 left 0"},
            {[&] { XTestFakeButtonEvent(x_, 1, True, CurrentTime); }, "left 1 right 0"},
            {[&] { XTestFakeButtonEvent(x_, 3, True, CurrentTime); }, "left 1 right 1"},
            {[&] {
                 XTestFakeButtonEvent(x_, 1, False, CurrentTime);
                 XTestFakeButtonEvent(x_, 3, False, CurrentTime);
             },
             "left 0 right 0"},
            {[&] {
                 XTestFakeButtonEvent(x_, 4, True, CurrentTime);
                 XTestFakeButtonEvent(x_, 4, False, CurrentTime);
             },
             "wheel 120"},
            {[&] { XTestFakeKeyEvent(x_, a, True, CurrentTime); }, "key_a 1"},
            {[&] { XTestFakeKeyEvent(x_, a, False, CurrentTime); }, "key_a 0"},
            {[&] { XResizeWindow(x_, w, 200, 150); }, "size 200 150"},
        };
        for (const Step& step : steps) {
            step.send();
            XFlush(x_);
            EXPECT_TRUE(wait_output(step.seen)) << step.seen << "\n" << output();
        }
        EXPECT_TRUE(wait_output("probe SIZE ran")) << output();

        EXPECT_TRUE(drop_files(w, "file:///tmp/one.txt\r\nfile:///tmp/two%20words.txt\r\n"));
        EXPECT_TRUE(wait_output("probe DRAG_N_DROP ran")) << output();

        close(w);
        EXPECT_EQ(tordane_.wait_exit(), 0) << output();
        EXPECT_EQ(output().find(" ERROR "), std::string::npos) << output();
    }
}

// The renderer's windowed contexts, on an X window of the test's own: frames reach the window,
// stretched over it until they follow a resize, and a render window sharing the X window draws
// off screen. The EGL display goes with the last context, before the X display is closed.
TEST_F(HostWindowTest, TheRendererPresentsOnAnXWindowAndASharingWindowDrawsOffScreen) {
    Display* host = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(host, nullptr);
    const Window xw = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 64, 48, 0, 0, 0);
    XMapWindow(host, xw);
    XSync(host, False);
    struct {
        Window window;  // the first word of the native window data
    } native{xw};

    tdc::Renderer* r = tdc::Kernel::get().load_core_opengl_renderer_plugin();
    ASSERT_TRUE(r->init());
    auto open = [&](tdc::u32 width, tdc::u32 height, tdc::RenderWindow* shared) {
        tdc::RenderWindow* w = r->render_window_obtain();
        tdc::RenderWindowData data;
        data.width = width;
        data.height = height;
        data.native_handle = host;
        data.native_window = &native;
        EXPECT_TRUE(r->render_window_create(w, data, shared));
        return w;
    };
    auto show = [&](tdc::RenderWindow* w, float red, float green, float blue) {
        EXPECT_TRUE(r->make_current(w, true));
        r->clear_color_buffer_4f(red, green, blue, 1.0f);
        EXPECT_TRUE(r->present(r->get_default_gpu(), w));
    };
    tdc::RenderWindow* window = open(64, 48, nullptr);
    show(window, 1, 0, 0);
    EXPECT_TRUE(eventually([&] { return pixel(xw, 63, 47) == Rgb{255, 0, 0}; }));

    tdc::RenderWindow* sharing = open(4, 4, window);
    show(sharing, 0, 1, 0);
    tdc::PresentedImage image;
    EXPECT_TRUE(r->read_presented_image(sharing, &image));
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(pixel(xw, 10, 10), (Rgb{255, 0, 0})) << "the sharing window's frame stays off screen";

    XResizeWindow(host, xw, 128, 96);
    XSync(host, False);
    // The surface takes the new size at a swap.
    EXPECT_TRUE(eventually([&] {
        show(window, 0, 0, 1);
        return pixel(xw, 127, 95) == Rgb{0, 0, 255};
    })) << "stretched";

    for (tdc::RenderWindow* w : {sharing, window}) {
        r->render_window_dispose_final(w);
        r->render_window_dispose(w);
    }
    EXPECT_EQ(tdc::Kernel::get().unload_plugin(r), 1);
    XDestroyWindow(host, xw);
    XCloseDisplay(host);
}

// The GUI's demo window in a window: a click on its collapse arrow folds it to its title bar, which
// changes the pixels where its body was and no others.
TEST_F(HostWindowTest, AClickFoldsTheGuiDemoWindowWithAndWithoutARenderThread) {
    const std::string demo = read_text(fs::path(TDN_DEMOS_DIR) / "gui_demo.xml");
    const std::string tag = "<window name=\"main\" title=\"gui demo\" width=\"1280\" height=\"720\"";
    ASSERT_NE(demo.find(tag), std::string::npos);
    // The demo window's place on a new GUI, and points of its body and outside every GUI window.
    constexpr int kArrowX = 661, kArrowY = 29;
    struct Point {
        int x, y;
    };
    const Point body{900, 400}, outside{20, 700};
    for (int separate : {1, 0}) {
        SCOPED_TRACE(separate ? "render thread" : "one thread");
        std::string scene = demo;
        scene.replace(scene.find(tag), tag.size(),
                      tag + " separate_render_thread=\"" + std::to_string(separate) + "\"");
        const fs::path file = dir_ / ("gui" + std::to_string(separate) + ".xml");
        std::ofstream(file) << scene;
        start({"--window", file.string()});
        const Window w = wait_window("gui demo");
        ASSERT_NE(w, None) << output();
        // The demo's clear colour, 0.1, 0.1, 0.15.
        const Rgb clear{26, 26, 38};
        ASSERT_TRUE(eventually([&] {
            return pixel(w, outside.x, outside.y) == clear && pixel(w, body.x, body.y) != clear;
        })) << "the demo window's body is drawn\n"
            << output();
        const Rgb body_before = pixel(w, body.x, body.y);

        click(w, kArrowX, kArrowY);
        EXPECT_TRUE(eventually([&] { return pixel(w, body.x, body.y) == clear; }))
            << "folded: the body was " << body_before[0] << "," << body_before[1] << "," << body_before[2];
        EXPECT_EQ(pixel(w, outside.x, outside.y), clear);
        // Keys and typed characters reach the GUI from the event loop's thread while frames run on
        // the render thread (ThreadSanitizer watches this pass).
        XSetInputFocus(x_, w, RevertToParent, CurrentTime);
        for (KeySym symbol : {XK_a, XK_Tab, XK_eacute}) {
            const KeyCode key = XKeysymToKeycode(x_, symbol);
            if (key == 0) continue;
            XTestFakeKeyEvent(x_, key, True, CurrentTime);
            XTestFakeKeyEvent(x_, key, False, CurrentTime);
        }
        XFlush(x_);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

        close(w);
        EXPECT_EQ(tordane_.wait_exit(), 0) << output();
        EXPECT_EQ(output().find(" ERROR "), std::string::npos) << output();
    }
}

// A text input in a window: a click into the field and "abc" typed reach the FRAME script that
// prints the field's text whenever it changes.
TEST_F(HostWindowTest, TextTypedIntoAGuiInputReachesTheScriptWithAndWithoutARenderThread) {
    const char* scene = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="gui input" width="320" height="200" separate_render_thread="%d" />
  <script name="gui_init" run_mode="INIT" language="LUA"><raw_data>td_imgui.init() field = ""</raw_data></script>
  <script name="gui_frame" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
local w, h = td_window.get_size(0)
local mx, my = td_input.mouse_get_position()
td_imgui.frame_begin_v2(w, h, mx, my, td_input.mouse_get_button_state(1), false, 0, 0.016)
td_imgui.window_begin("input", 0, 0, 320, 200, 1, 1, 0)
local text = td_imgui.input_text("field", 32, field, 0)
td_imgui.window_end()
td_imgui.frame_end()
if text ~= field then print("field " .. text) field = text end
]]></raw_data>
  </script>
</tordane>
)";
    for (int separate : {1, 0}) {
        SCOPED_TRACE(separate ? "render thread" : "one thread");
        start_scene(scene, separate, "input");
        const Window w = wait_window("gui input");
        ASSERT_NE(w, None) << output();
        XSetInputFocus(x_, w, RevertToParent, CurrentTime);
        XFlush(x_);
        // The field's frame: the window padding (8, 8), one line of 13 pixels with its padding.
        click(w, 60, 17);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (KeySym symbol : {XK_a, XK_b, XK_c}) {
            const KeyCode key = XKeysymToKeycode(x_, symbol);
            XTestFakeKeyEvent(x_, key, True, CurrentTime);
            XTestFakeKeyEvent(x_, key, False, CurrentTime);
            XFlush(x_);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(wait_output("field abc")) << output();
        close(w);
        EXPECT_EQ(tordane_.wait_exit(), 0) << output();
        EXPECT_EQ(output().find(" ERROR "), std::string::npos) << output();
    }
}

// What the host hands the GUI of a key event: its key code through the core library's table from
// the virtual key of its symbol, and the code points of the characters it types.
TEST(HostWindowGuiInput, KeySymbolsAndTypedTextBecomeWhatTheGuiReads) {
    struct Key {
        unsigned long keysym;
        tdc::u32 code;
    };
    const Key keys[] = {
        {XK_Tab, tdc::KC_TAB},
        {XK_Left, tdc::KC_LEFT},
        {XK_Page_Up, tdc::KC_PRIOR},
        {XK_Next, tdc::KC_NEXT},
        {XK_BackSpace, tdc::KC_BACK},
        {XK_Return, tdc::KC_RETURN},
        {XK_Escape, tdc::KC_ESCAPE},
        {XK_space, tdc::KC_SPACE},
        {XK_Delete, tdc::KC_DELETE},
        {XK_a, tdc::KC_A},
        {XK_C, tdc::KC_C},
        {XK_v, tdc::KC_V},
        {XK_Control_L, tdc::KC_LCONTROL},
        {XK_Control_R, tdc::KC_RCONTROL},
        {XK_Shift_R, tdc::KC_RSHIFT},
        {XK_Alt_L, tdc::KC_LMENU},
        {XK_Super_L, tdc::KC_LWIN},
        {XK_Super_R, tdc::KC_RWIN},
    };
    const tdc::Keyboard keyboard;
    for (const Key& k : keys) {
        const tdc::u32 code = keyboard.convert_vk_to_kc(host::virtual_key_of(k.keysym));
        EXPECT_EQ(code, k.code) << k.keysym;
        EXPECT_GE(tdc::imgui::key_index(code), 0) << "the GUI reads " << k.keysym;
    }
    EXPECT_EQ(tdc::imgui::key_index(keyboard.convert_vk_to_kc(host::virtual_key_of(XK_F5))), -1);

    EXPECT_EQ(host::code_points_of("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"a\u00E9\u20AC\U0001F600");
    // Bytes that are no UTF-8: each one U+FFFD, and the rest read on.
    EXPECT_EQ(host::code_points_of("\xFFx\xC3"), U"\uFFFDx\uFFFD");
    EXPECT_EQ(host::code_points_of("\xC0\x80\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(host::code_points_of(""), U"");
}

TEST(HostWindowNoDisplay, WindowWithoutADisplayExitsWithTwo) {
    const fs::path dir = fs::path(TDN_TEST_BINARY_DIR) / "runs" / "no_display";
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        std::string display;
        const char* message;
    };
    const Case cases[] = {
        {"", "DISPLAY is not set"},
        {":4095", "cannot open the X display :4095"},
    };
    for (const Case& c : cases) {
        Child tordane;
        ASSERT_TRUE(tordane.start({TDN_TORDANE, "--window", "--frames", "1"}, dir, c.display));
        EXPECT_EQ(tordane.wait_exit(), 2) << c.message;
        const std::string err = read_text(dir / "err.txt");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(read_text(dir / "out.txt"), "");
    }
}

TEST(HostWindowDrops, OnlyLocalFilesOfAUriListAreTaken) {
    struct Case {
        const char* list;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"file:///tmp/a.txt\r\nfile:///tmp/b.txt\r\n", {"/tmp/a.txt", "/tmp/b.txt"}},
        {"file:///last/line/without/an/end", {"/last/line/without/an/end"}},
        {"file://localhost/tmp/two%20words.txt", {"/tmp/two words.txt"}},
        {"file://here/tmp/mine\nfile://elsewhere/tmp/theirs\n", {"/tmp/mine"}},
        {"file:/short/form", {"/short/form"}},
        {"# a comment\r\n\r\nhttp://example.com/page\r\nfile:///kept\r\n", {"/kept"}},
        {"file:///caf%C3%A9", {"/caf\xC3\xA9"}},
        {"file:///odd%zz%4", {"/odd%zz%4"}},
        {"file:///nul%00name\r\nfile:///after", {"/after"}},
        {"file://no-path", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(host::files_of_uri_list(c.list, "here"), c.files) << c.list;
}

}  // namespace

// The auxiliary-objects demo in a window: the pointer over the torus picks it through a ray cast
// and shows it in yellow; over the sphere it picks the sphere.
TEST_F(HostWindowTest, ThePointerPicksTheAuxiliaryDemosObjects) {
    start({"--window", "--verbose", std::string(TDN_DEMOS_DIR) + "/aux_objects.xml"});
    const Window w = wait_window("auxiliary objects");
    ASSERT_NE(w, None) << output();
    click(w, 160, 143);  // the torus's left side
    ASSERT_TRUE(wait_output("auxiliary objects: picked torus")) << output();
    const Rgb yellow{255, 255, 0};
    EXPECT_TRUE(eventually([&] { return pixel(w, 160, 143) == yellow; })) << "the torus highlighted";
    click(w, 308, 130);  // the sphere's centre
    EXPECT_TRUE(wait_output("auxiliary objects: picked sphere")) << output();
    close(w);
    EXPECT_EQ(tordane_.wait_exit(), 0) << output();
    EXPECT_EQ(output().find(" ERROR "), std::string::npos) << output();
}
