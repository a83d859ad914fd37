// Scene documents: syntax and root errors with their exact traces, extra top-level elements, the
// required version, the default window, the window element's attributes with their defaults, and
// how attribute values convert.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/script_plugins.h"
#include "fakes/stub_kmod_script.h"
#include "scene_xml_test_support.h"
#include "scripting/scene_xml_values.h"
#include "tdn/script.h"

namespace {

using scene_test::SceneKernel;
using scene_test::TraceRecorder;
using tdc::LogLevel;
using tdn::WindowRecord;
using tdn::WindowSettings;

// Expected lines are compared as prefixes, so the tables need not repeat the XML library's own
// wording, which may follow them.
TEST(SceneDocument, ErrorsTraceTheirExactLinesAndRegisterNothing) {
    struct Case {
        const char* what;
        std::string text;
        bool size_zero;  // parse up to the NUL
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"unclosed element",
         "<tordane><window></tordane>",
         false,
         {"XML scene parser: the xml code has some syntax errors.",
          "XML error name:XML_ERROR_MISMATCHED_ELEMENT"}},
        {"empty text of size 0",
         "",
         true,
         {"XML scene parser: the xml code has some syntax errors.", "XML error name:XML_ERROR_EMPTY_DOCUMENT",
          "XML error description:"}},
        {"only a declaration and a comment",
         "<?xml version=\"1.0\"?><!-- nothing -->",
         false,
         {"XML scene parser - unable to find the XML root element. Loading aborted."}},
    };
    for (const Case& c : cases) {
        SceneKernel s;
        TraceRecorder traces;
        // Size 0 makes the parser measure the text up to its NUL, so this path is called directly
        // instead of through the parse helper.
        const bool ok =
            c.size_zero ? tdn::scene_xml_parse(s.kernel.get(), c.text.c_str(), 0, s.kernel->scene.get(), 8, 6)
                        : s.parse(c.text);
        EXPECT_FALSE(ok) << c.what;
        const auto errors = traces.at(LogLevel::error);
        // Fatal, because the loop below indexes errors by the expected count.
        ASSERT_GE(errors.size(), c.errors.size()) << c.what;
        for (size_t i = 0; i < c.errors.size(); ++i) {
            // The description line carries the library's text after the colon.
            EXPECT_EQ(errors[i].substr(0, c.errors[i].size()), c.errors[i]) << c.what;
        }
        // A syntax error traces three lines: the message, the error name and the description. A
        // missing root traces its single message, so the cases with one expected line skip this
        // check.
        if (c.errors.size() > 1) {
            EXPECT_EQ(errors.size(), 3u) << c.what;
            EXPECT_EQ(errors[2].rfind("XML error description:", 0), 0u) << c.what;
        }
        // A failed load must not leave even the default window behind.
        EXPECT_EQ(s.registry().records_by_id.size(), 0u) << c.what;
    }
}

// The kernel's tag is set to zephiro while the document's root is tordane, so the warning can be
// seen to quote the kernel's tag. The load still reads the first top-level element whatever its
// name, and script b in the second one is skipped.
TEST(SceneDocument, ExtraTopLevelElementsWarnWithTheKernelsRootTagAndAreNotRead) {
    SceneKernel s;
    s.kernel->app_data->xml_root_tag = "zephiro";
    TraceRecorder traces;
    ASSERT_TRUE(s.parse("<tordane><script name=\"a\"/></tordane>\n<other><script name=\"b\"/></other>"));
    const std::string stars(46, '*');
    // The comparison covers the whole list of warnings, so the message must come once, between two
    // lines of 46 stars.
    EXPECT_EQ(traces.at(LogLevel::warning),
              (std::vector<std::string>{
                  stars,
                  "XML scene parser - the XML has some nodes outside root node <zephiro>. Check the "
                  "XML file for extra root nodes.",
                  stars}));
    const auto scripts = s.records(tdn::RECORD_KIND_SCRIPT);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0]->name, "a");
}

// The declaration and the comments on both sides of the root are nodes too, but the extra-root
// warning must count elements alone.
TEST(SceneDocument, AnyRootNameLoadsAndTextAroundTheRootIsNotAnElement) {
    SceneKernel s;
    TraceRecorder traces;
    EXPECT_TRUE(
        s.parse("<?xml version=\"1.0\"?>\n<!-- c --><anything><window name=\"w\"/></anything>\n<!-- c -->"));
    EXPECT_TRUE(traces.at(LogLevel::warning).empty());
    EXPECT_EQ(s.only<WindowRecord>()->name, "w");
}

// Values convert one by one: x is no number and gives -1, 2 stays 2, a leading space is skipped so
// " 3" gives 3, and 0x10 is read as hexadecimal 16.
TEST(SceneDocument, RequiredVersionIsReadOnEveryLoad) {
    SceneKernel s;
    ASSERT_TRUE(
        s.parse("<tordane required_version_major=\"x\" required_version_minor=\"2\" "
                "required_version_patch=\" 3\" required_version_build=\"0x10\"/>"));
    EXPECT_EQ(std::vector<int>(s.kernel->required_version, s.kernel->required_version + 4),
              (std::vector<int>{-1, 2, 3, 16}));
    // A root without the attributes resets all four numbers to -1, so a requirement from an
    // earlier scene cannot carry over into the next load.
    ASSERT_TRUE(s.parse("<tordane/>"));
    EXPECT_EQ(std::vector<int>(s.kernel->required_version, s.kernel->required_version + 4),
              (std::vector<int>{-1, -1, -1, -1}));
}

// Unlike a load, which accepts any root name, this probe wants the exact tag including its case.
// It also refuses text that does not parse, as in the last case with its unclosed root.
TEST(SceneDocument, RequiredVersionProbeWantsTheKernelsRootTagExactly) {
    struct Case {
        const char* text;
        bool read;
    };
    const Case cases[] = {
        {"<tordane required_version_major=\"1\"/>", true},
        {"<Tordane required_version_major=\"1\"/>", false},
        {"<zephiro required_version_major=\"1\"/>", false},
        {"<tordane required_version_major=\"1\">", false},
    };
    for (const Case& c : cases) {
        SceneKernel s;
        // 7 is a marker: when the probe answers false, the stored version must still be 7 and not
        // have been reset to -1.
        s.kernel->required_version[0] = 7;
        EXPECT_EQ(tdn::scene_xml_read_required_version(s.kernel.get(), c.text), c.read) << c.text;
        EXPECT_EQ(s.kernel->required_version[0], c.read ? 1 : 7) << c.text;
    }
    EXPECT_FALSE(tdn::scene_xml_read_required_version(nullptr, "<tordane/>"));
}

// The choice depends on the windows already in the registry, not on the document being loaded. The
// second load below declares no window, yet gets no default because the first load's window is
// still there.
TEST(SceneDocument, DefaultWindowOnlyWhenTheRegistryHasNone) {
    SceneKernel s;
    ASSERT_TRUE(s.parse("<tordane><script name=\"first\"/></tordane>"));
    auto windows = s.records(tdn::RECORD_KIND_WINDOW);
    ASSERT_EQ(windows.size(), 1u);
    // Added after the script, with every default.
    const auto* script = s.records(tdn::RECORD_KIND_SCRIPT).at(0);
    // Ids grow as records are added, so the larger id shows that the window came after the
    // document's own elements had been read.
    EXPECT_GT(windows[0]->id, script->id);
    EXPECT_EQ(tdn::record_cast<WindowRecord>(windows[0])->settings.title, "Tordane demo");

    // A second load without a window adds records but no second window.
    ASSERT_TRUE(s.parse("<tordane><script name=\"second\"/></tordane>"));
    EXPECT_EQ(s.records(tdn::RECORD_KIND_WINDOW).size(), 1u);
    EXPECT_EQ(s.records(tdn::RECORD_KIND_SCRIPT).size(), 2u);

    // A scene that declares windows gets no default one.
    SceneKernel t;
    ASSERT_TRUE(t.parse("<tordane><window name=\"a\"/><window name=\"b\"/></tordane>"));
    EXPECT_EQ(t.records(tdn::RECORD_KIND_WINDOW).size(), 2u);
}

// The counts are read straight after the load with no other call in between, so the load itself
// must have sorted the scripts into their run mode lists.
TEST(SceneDocument, ScriptRunModeListsAreRebuilt) {
    SceneKernel s;
    ASSERT_TRUE(
        s.parse("<tordane><script name=\"i\" run_mode=\"INIT\"><raw_data>x=1</raw_data></script>"
                "<script name=\"f\" run_mode=\"FRAME\"><raw_data>x=2</raw_data></script></tordane>"));
    EXPECT_EQ(tdn::scene_registry_run_mode_count(&s.registry(), tdn::SCRIPT_RUN_MODE_INIT), 1u);
    EXPECT_EQ(tdn::scene_registry_run_mode_count(&s.registry(), tdn::SCRIPT_RUN_MODE_FRAME), 1u);
}

TEST(SceneDocument, LibraryPrefixIsPushedToEveryPluginOnEachLoad) {
    struct Recorder : test_fakes::StubKmodScript {
        using StubKmodScript::StubKmodScript;
        // Both overrides log to one list, so the test sees the order as well as the calls: the
        // prefix has to reach a plugin before it registers its libraries.
        bool set_lib_prefix(const char* prefix) override {
            calls.push_back(std::string("prefix ") + prefix);
            return true;
        }
        bool register_libs() override {
            calls.push_back("register");
            return true;
        }
        std::vector<std::string> calls;
    };
    // Declared before the kernel, so that they outlive it: the kernel holds plain pointers to
    // these two locals.
    Recorder lua("Lua"), py("Python3_9");
    SceneKernel s;
    s.kernel->lua_plugin = &lua;
    s.kernel->python3_plugins[2] = &py;
    std::snprintf(s.kernel->library_prefix, sizeof(s.kernel->library_prefix), "%s", "my_");
    ASSERT_TRUE(s.parse("<tordane/>"));
    const std::vector<std::string> expected = {"prefix my_", "register"};
    EXPECT_EQ(lua.calls, expected);
    EXPECT_EQ(py.calls, expected);

    // An empty prefix, or a text that does not parse, calls nothing.
    lua.calls.clear();
    // The first half of the check: the document parses, but with an empty prefix there is nothing
    // to push.
    s.kernel->library_prefix[0] = 0;
    ASSERT_TRUE(s.parse("<tordane/>"));
    // The prefix is put back so that the missing calls after the next parse can be due to the
    // syntax error alone.
    std::snprintf(s.kernel->library_prefix, sizeof(s.kernel->library_prefix), "%s", "my_");
    ASSERT_FALSE(s.parse("<tordane>"));
    EXPECT_TRUE(lua.calls.empty());
    // The plugin pointers are taken out again so that the kernel does not hold them while it is
    // being destroyed.
    s.kernel->lua_plugin = nullptr;
    s.kernel->python3_plugins[2] = nullptr;
}

// One attribute of the window element: its default, a value given to it and what that stores.
struct WindowCase {
    const char* attribute;
    const char* value;
    // Reads the stored field back as text, so that numbers, reals and strings can all share one
    // table and one comparison.
    std::function<std::string(const WindowRecord&)> get;
    std::string default_value;
    std::string stored;
};

std::string num(long long v) { return std::to_string(v); }
// std::to_string writes six decimals, so 0.5 becomes 0.500000. The expected values go through the
// same function and match in form.
std::string real(float v) { return std::to_string(v); }

// A setting goes through num as an integer, so a flag compares as 0 or 1.
#define SETTING(field) [](const WindowRecord& w) { return num(w.settings.field); }
#define REAL_SETTING(field) [](const WindowRecord& w) { return real(w.settings.field); }
#define TEXT_SETTING(field) [](const WindowRecord& w) { return w.settings.field; }

// Must stay above the table: namespace-scope objects in one file are initialised from top to
// bottom, and the table takes c_str() from this string. Its 300 characters exceed the limits of
// 255, 127 and 31 that some text attributes have.
const std::string k300(300, 'a');

// Attributes with several rows show conversion limits. A flag is read as a number, so fullscreen
// "true" gives 0 and "2" gives 1. A timer interval of 0 or -5 keeps the default -1, and a nan
// alpha keeps 1. A title of 300 characters is cut to 255, while renderer_options keeps all 300.
// Width and height also fill their second copies, and 0x100 is stored as 256.
const WindowCase kWindowCases[] = {
    {"layer", "3", [](const WindowRecord& w) { return num(w.layer); }, "0", "3"},
    {"title", "My demo", TEXT_SETTING(title), "Tordane demo", "My demo"},
    {"title", k300.c_str(), TEXT_SETTING(title), "Tordane demo", std::string(255, 'a')},
    {"renderer_options", k300.c_str(), TEXT_SETTING(renderer_options), "", k300},
    {"resizable", "0", SETTING(resizable), "1", "0"},
    {"style", "7", SETTING(style), "1", "7"},
    {"menubar", "1", SETTING(menubar), "0", "1"},
    {"build_opengl_extensions_list", "0", SETTING(build_opengl_extensions_list), "1", "0"},
    {"display_progress_bar", "1", SETTING(display_progress_bar), "0", "1"},
    {"init_delay", "250", SETTING(init_delay), "0", "250"},
    {"gl_version_major", "4", SETTING(gl_version_major), "2", "4"},
    {"gl_version_minor", "6", SETTING(gl_version_minor), "1", "6"},
    {"gl_core_profile", "1", SETTING(gl_core_profile), "0", "1"},
    {"gl_debug_profile", "1", SETTING(gl_debug_profile), "0", "1"},
    {"gl_forward_compatible", "1", SETTING(gl_forward_compatible), "0", "1"},
    {"gl_context_no_error", "1", SETTING(gl_context_no_error), "0", "1"},
    {"gl_context_robustness", "1", SETTING(gl_context_robustness), "0", "1"},
    {"gl_context_release_none", "1", SETTING(gl_context_release_none), "0", "1"},
    {"double_buffer", "0", SETTING(double_buffer), "1", "0"},
    {"sw_renderer", "1", SETTING(sw_renderer), "0", "1"},
    {"width", " 1024",
     [](const WindowRecord& w) { return num(w.settings.width) + "," + num(w.settings.width2); }, "800,800",
     "1024,1024"},
    {"height", "0x100",
     [](const WindowRecord& w) { return num(w.settings.height) + "," + num(w.settings.height2); }, "600,600",
     "256,256"},
    {"x_offset", "10", SETTING(x_offset), "-1", "10"},
    {"y_offset", "-20", SETTING(y_offset), "-1", "-20"},
    {"msaa", k300.c_str(), TEXT_SETTING(msaa), "Off", std::string(127, 'a')},
    {"renderer_type", k300.c_str(), TEXT_SETTING(renderer_type), "OpenGL", std::string(31, 'a')},
    {"gpu_index", "0x1", SETTING(gpu_index), "0", "1"},
    {"gpu_index", "gpu", SETTING(gpu_index), "0", "0"},
    {"color_bits", "24", SETTING(color_bits), "32", "24"},
    {"depth_bits", "32", SETTING(depth_bits), "24", "32"},
    {"shared_window", k300.c_str(), TEXT_SETTING(shared_window), "", std::string(255, 'a')},
    {"fullscreen", "true", SETTING(fullscreen), "0", "0"},
    {"fullscreen", "2", SETTING(fullscreen), "0", "1"},
    {"update_title_bar", "0", SETTING(update_title_bar), "1", "0"},
    {"use_desktop_resolution", "1", SETTING(use_desktop_resolution), "0", "1"},
    {"alpha", "0.5", REAL_SETTING(alpha), real(1.0f), real(0.5f)},
    {"alpha", "nan", REAL_SETTING(alpha), real(1.0f), real(1.0f)},
    {"rpi_alpha_flag", "0", SETTING(rpi_alpha_flag), "1", "0"},
    {"dpi_scale", "+1.25x", REAL_SETTING(dpi_scale), real(-1.0f), real(1.25f)},
    {"render_timer_interval", "16", SETTING(render_timer_interval), "-1", "16"},
    {"render_timer_interval", "0", SETTING(render_timer_interval), "-1", "-1"},
    {"render_timer_interval", "-5", SETTING(render_timer_interval), "-1", "-1"},
    {"separate_render_thread", "0", SETTING(separate_render_thread), "1", "0"},
    {"osx_syphon_enabled", "0", SETTING(osx_syphon_enabled), "1", "0"},
    {"vsync", "0", SETTING(vsync), "1", "0"},
    {"vk_present_mode", "2", SETTING(vk_present_mode), "0", "2"},
    {"vk_max_concurrent_frames", "3", SETTING(vk_max_concurrent_frames), "0", "3"},
    {"vulkan_instance_layers", "VK_LAYER_a VK_LAYER_b", TEXT_SETTING(vulkan_instance_layers), "",
     "VK_LAYER_a VK_LAYER_b"},
    {"vulkan_instance_extensions", "e1", TEXT_SETTING(vulkan_instance_extensions), "", "e1"},
    {"vulkan_device_layers", "l1", TEXT_SETTING(vulkan_device_layers), "", "l1"},
    {"vulkan_device_extensions", " e2 ", TEXT_SETTING(vulkan_device_extensions), "", " e2 "},
};

// Two kernels are compared for each row: one shared window without attributes supplies the
// defaults, and a fresh one holds just the attribute under test, so no row can affect another.
TEST(WindowElement, EveryAttributeHasItsDefaultAndStoresAGivenValue) {
    SceneKernel defaults;
    ASSERT_TRUE(defaults.parse("<tordane><window/></tordane>"));
    // Points into the defaults kernel, which therefore has to live until the loop ends.
    const WindowRecord* d = defaults.only<WindowRecord>();
    ASSERT_NE(d, nullptr);
    // A window without a name gets one built from its id, for example node_window_5 for id 5.
    EXPECT_EQ(d->name, "node_window_" + std::to_string(d->id));
    for (const WindowCase& c : kWindowCases) {
        EXPECT_EQ(c.get(*d), c.default_value) << c.attribute << " default";
        SceneKernel s;
        ASSERT_TRUE(
            s.parse(std::string("<tordane><window ") + c.attribute + "=\"" + c.value + "\"/></tordane>"));
        const WindowRecord* w = s.only<WindowRecord>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(c.get(*w), c.stored) << c.attribute << "=" << c.value;
    }
}

TEST(WindowElement, NameIsTheRecordName) {
    SceneKernel s;
    ASSERT_TRUE(s.parse("<tordane><window name=\"main\"/></tordane>"));
    EXPECT_EQ(s.only<WindowRecord>()->name, "main");
}

// Two fields are changed before init, so the test shows that init restores the settings to those
// of a newly constructed WindowSettings instead of relying on the constructor having run.
TEST(WindowElement, RecordDefaultsAreThoseOfItsConstructorAndInit) {
    WindowRecord w;
    const WindowSettings fresh;
    w.settings.title = "changed";
    w.settings.python3_homes[0] = "x";
    ASSERT_TRUE(w.init());
    EXPECT_EQ(w.settings.title, fresh.title);
    EXPECT_EQ(w.settings.python3_homes[0], "");
    EXPECT_EQ(w.kind, tdn::RECORD_KIND_WINDOW);
    // A window record has no core node, so callers must expect null here.
    EXPECT_EQ(w.core_node(), nullptr);
}

TEST(WindowElement, PythonHomesJoinTheDemoDirectoryAndTheAbsoluteFormWins) {
    struct Case {
        const char* attributes;
        std::string home;  // Python 3.9
    };
    const Case cases[] = {
        {"python3_9_home_rel=\"py39\"", "C:\\demos\\d1\\py39"},
        {"python3_9_home_rel=\"py39\" python3_9_home=\"D:\\py\"", "D:\\py"},
        {"python3_9_home=\"\"", ""},
    };
    for (const Case& c : cases) {
        SceneKernel s;
        s.kernel->app_data->demo_dir = "C:\\demos\\d1\\";
        ASSERT_TRUE(s.parse(std::string("<tordane><window ") + c.attributes + "/></tordane>"));
        // The window's list starts at Python 3.7, so 3.9 is entry 2. The kernel's list has 2.7 in
        // front, which moves the same version to entry 3.
        EXPECT_EQ(s.only<WindowRecord>()->settings.python3_homes[2], c.home) << c.attributes;
        EXPECT_EQ(s.kernel->python_homes[3], c.home) << c.attributes;  // 2.7, 3.7, 3.8, 3.9
    }
    SceneKernel s;
    // By the kernel's numbering 3.7 is entry 1 and 3.12 is entry 6. No demo directory is set here,
    // so the relative home b comes out as just b.
    ASSERT_TRUE(s.parse(
        "<tordane><window python3_7_home=\"a\" python3_12_home_rel=\"b\" python3_13_home=\"c\"/></tordane>"));
    EXPECT_EQ(s.kernel->python_homes[1], "a");
    EXPECT_EQ(s.kernel->python_homes[6], "b");
    EXPECT_EQ(s.kernel->python_homes[7], "");  // no attribute for 3.13
}

TEST(WindowElement, GpuIndexQueryAnswersTheLibrarysCodes) {
    SceneKernel s;
    // The third window has a gpu_index that is no number, and the load still succeeds: a bad value
    // does not reject the scene.
    ASSERT_TRUE(s.parse("<tordane><window gpu_index=\"0x2\"/><window/><window gpu_index=\"-\"/></tordane>"));
    tinyxml2::XMLDocument doc;
    // The same three elements as siblings without a common root, which tinyxml2 accepts, so that
    // the query can be called on each of them directly.
    doc.Parse("<w gpu_index=\"0x2\"/><w/><w gpu_index=\"-\"/>");
    const tinyxml2::XMLElement* e = doc.FirstChildElement();
    tdn::u64 v = 99;
    // 0 means a value was read, 1 that the attribute is absent and 2 that it is present but not a
    // number. These match tinyxml2's XML_SUCCESS, XML_NO_ATTRIBUTE and XML_WRONG_ATTRIBUTE_TYPE.
    EXPECT_EQ(tdn::scene_xml_query_gpu_index(e, &v), 0);
    EXPECT_EQ(v, 2u);
    EXPECT_EQ(tdn::scene_xml_query_gpu_index(e->NextSiblingElement(), &v), 1);
    EXPECT_EQ(tdn::scene_xml_query_gpu_index(e->NextSiblingElement()->NextSiblingElement(), &v), 2);
    // Neither failed query touched the output; it still holds the 2 from the first one, so a
    // caller can put its default there beforehand.
    EXPECT_EQ(v, 2u);
    EXPECT_FALSE(tdn::scene_xml_read_window(s.kernel.get(), nullptr, nullptr));
}

TEST(AttributeValues, RealsReadTheSameUnderEveryLocaleAndRejectNonFiniteValues) {
    struct Case {
        const char* text;
        tdn::RealText result;
        float value;  // when a number
    };
    // Reading stops at the first character that does not fit, so "1.5abc" gives 1.5 and "3,5"
    // gives 3 whatever the locale. 0x1p-1 is 1 times 2 to the power -1, or 0.5. Too small a value
    // is still a number and becomes 0, as with 1e-50, but 1e39 is beyond the largest float, about
    // 3.4e38, and counts as not finite.
    const Case cases[] = {
        {"0.5", tdn::RealText::number, 0.5f},
        {"  \t\n+2.25", tdn::RealText::number, 2.25f},
        {"-1.5e2", tdn::RealText::number, -150.0f},
        {"1.5abc", tdn::RealText::number, 1.5f},
        {".5", tdn::RealText::number, 0.5f},
        {"3,5", tdn::RealText::number, 3.0f},
        {"0x1p-1", tdn::RealText::number, 0.5f},
        {"1e-50", tdn::RealText::number, 0.0f},
        {"0.000000000000000000000000000000000000000000000000001", tdn::RealText::number, 0.0f},
        {"", tdn::RealText::none, 0},
        {"abc", tdn::RealText::none, 0},
        {"+-1", tdn::RealText::none, 0},
        {"e5", tdn::RealText::none, 0},
        {"nan", tdn::RealText::not_finite, 0},
        {"-inf", tdn::RealText::not_finite, 0},
        {"infinity", tdn::RealText::not_finite, 0},
        {"1e39", tdn::RealText::not_finite, 0},
        {"1000000000000000000000000000000000000000000", tdn::RealText::not_finite, 0},
        {"0x1p200", tdn::RealText::not_finite, 0},
    };
    // A locale whose decimal mark is a comma, compiled here so that no installed locale is needed.
    const auto dir = scene_test::test_dir();
    const std::string make =
        "localedef -c -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // LOCPATH makes the C library look for locales in the test's own directory. It must be set
    // before setlocale is called with the new name.
    ASSERT_EQ(setenv("LOCPATH", dir.string().c_str(), 1), 0);
    // The order matters: the comma locale comes last and stays in force for the sscanf check after
    // the loop.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // Fatal, because with a locale that failed to load the loop would go on under the previous
        // one and prove nothing.
        ASSERT_NE(std::setlocale(LC_NUMERIC, locale), nullptr) << locale;
        for (const Case& c : cases) {
            // 42 appears in none of the cases, so it shows that the output is left unwritten when
            // the result is none or not_finite.
            float v = 42.0f;
            EXPECT_EQ(tdn::scene_xml_text_to_real(c.text, &v), c.result) << c.text << " under " << locale;
            EXPECT_EQ(v, c.result == tdn::RealText::number ? c.value : 42.0f)
                << c.text << " under " << locale;
        }
    }
    // The C scanner does read the comma under that locale: the locale really applies.
    float scanned = 0;
    EXPECT_EQ(std::sscanf("3,5", "%f", &scanned), 1);
    EXPECT_EQ(scanned, 3.5f);
    // The locale and the environment belong to the whole process, so both are put back for the
    // tests that run after this one.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}

// alpha is infinite as written, while 1e99 is a finite number that overflows a float; both are
// treated alike. The warning quotes the text as it stood in the file, and comparing the full list
// shows one warning per attribute.
TEST(AttributeValues, NonFiniteRealsWarnNamingTheAttributeAndKeepTheDefault) {
    SceneKernel s;
    TraceRecorder traces;
    ASSERT_TRUE(s.parse("<tordane><window alpha=\"inf\" dpi_scale=\"1e99\"/></tordane>"));
    const WindowRecord* w = s.only<WindowRecord>();
    EXPECT_EQ(w->settings.alpha, 1.0f);
    EXPECT_EQ(w->settings.dpi_scale, -1.0f);
    EXPECT_EQ(
        traces.at(LogLevel::warning),
        (std::vector<std::string>{
            "XML scene parser - window attribute alpha: inf is not a finite number; the default is kept.",
            "XML scene parser - window attribute dpi_scale: 1e99 is not a finite number; the default is "
            "kept."}));
}

TEST(AttributeValues, TextsFromTheFileAreNeverFormats) {
    SceneKernel s;
    TraceRecorder traces;
    // The leading nan is enough to have the value refused, which brings the rest of the text into
    // the warning. The platform %d%n likewise matches nothing known, so the program's name and
    // platform are both traced.
    ASSERT_TRUE(
        s.parse("<tordane><window alpha=\"nan%s%n\"/>"
                "<gpu_program name=\"%s%n\" target_platform=\"%d%n\"/></tordane>"));
    // Used as a format, %s and %n would read and write through arguments that were never passed.
    // Finding the characters unchanged in the trace shows that the text was handed over as data.
    EXPECT_TRUE(traces.has(LogLevel::warning, "nan%s%n is not a finite number"));
    EXPECT_TRUE(traces.has(LogLevel::warning, "GPU program %s%n can be compiled on %d%n platform only."));
}

}  // namespace
