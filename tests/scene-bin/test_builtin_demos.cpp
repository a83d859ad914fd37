// The built-in demos: their variant, well-formed XML (xmllint), scripts that compile and run in an
// engine Lua state, GPU programs that compile on the OpenGL renderer, and the renderer and time
// entries their FRAME scripts read.

#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "gl_functions.h"
#include "null_renderer.h"
#include "scripting/builtin_demos.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"
#include "tdc/log.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"
#include "tdn/script.h"

namespace {

namespace fs = std::filesystem;
using tdn::DEFAULT_DEMO_VARIANT_TORDANE;
using tdn::DEFAULT_DEMO_VARIANT_ZEPHIRO;

// The traces written while it lives.
class TraceCapture {
public:
    // The listener captures `this`, so the object has to stay where it was built for as long as it
    // is registered. Each trace is copied into a string, because the view it arrives in need not
    // outlive the call.
    TraceCapture() {
        handle_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            lines_.push_back({level, std::string(text)});
        });
    }
    // Removing the listener in the destructor's body takes it away before the members are
    // destroyed, so no later trace can write into a dead vector.
    ~TraceCapture() { tdc::LogMgr::get().remove_listener(handle_); }
    // The lines of that level or a more severe one, one per line.
    std::string at_least(tdc::LogLevel level) const {
        // A smaller level number is the more severe one, hence the "less or equal" below. Asking
        // for warning gives warnings and anything worse. An empty result means that nothing of
        // that severity was traced, which is what the load tests compare against.
        std::string out;
        for (const auto& [l, text] : lines_)
            if (static_cast<tdc::u32>(l) <= static_cast<tdc::u32>(level)) out += text + "\n";
        return out;
    }

private:
    std::vector<std::pair<tdc::LogLevel, std::string>> lines_;
    // The key that add_listener returned, needed to remove this listener and no other.
    int handle_;
};

// Lets a unique_ptr own a Lua state, so that it is closed on every way out of a test, including an
// early return from a failed ASSERT.
struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};
using StatePtr = std::unique_ptr<lua_State, StateCloser>;

// A state as the engine opens it, with the script libraries under the prefix.
StatePtr engine_state(const char* prefix) {
    // Each call gives an independent state: globals set by one demo's scripts cannot be seen by
    // the next demo. The engine's libraries are registered before the prefixed ones.
    StatePtr s{luaL_newstate()};
    EXPECT_TRUE(lua_host_register_libraries(nullptr, s.get(), false));
    EXPECT_TRUE(lua_host_register_td_libraries(s.get(), prefix));
    return s;
}

// Loads and runs a chunk; the error text, empty on success.
std::string run(lua_State* L, const std::string& code, const char* name = "chunk") {
    // The mode "t" accepts source text only and refuses precompiled chunks. The call runs only if
    // loading succeeded, and either failure leaves one error value on the stack, so both share the
    // branch below.
    if (luaL_loadbufferx(L, code.data(), code.size(), name, "t") != LUA_OK ||
        lua_pcall(L, 0, 0, 0) != LUA_OK) {
        // lua_tostring gives null for an error value that is neither a string nor a number, and a
        // std::string must not be built from null.
        std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
        // The stack is left as it was found, since the tests run several chunks one after another
        // in the same state.
        lua_pop(L, 1);
        return error;
    }
    return {};
}

// Runs `expression` and gives its value and Lua type name.
std::pair<std::string, std::string> eval(lua_State* L, const std::string& expression) {
    // Assigning to a local keeps just the first value of the expression. math.type tells "integer"
    // from "float" and gives nil for anything that is not a number, where type(v) takes over. So 0
    // yields "0" and "integer", 0.0 yields "0.0" and "float", and an empty text yields "" and
    // "string".
    const std::string chunk = "local v = " + expression + " return tostring(v), math.type(v) or type(v)";
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        // The message stands in the value's place and the type is empty, so a comparison with an
        // expected value fails and shows what went wrong.
        return {"error: " + error, ""};
    }
    // Both texts are copied before the pop, because Lua's pointers are only good while the values
    // remain on the stack.
    std::pair<std::string, std::string> out{lua_tostring(L, -2), lua_tostring(L, -1)};
    lua_pop(L, 2);
    return out;
}

struct DemoScript {
    std::string name;
    std::string run_mode;
    std::string source;
};

// What the tests look at in a demo. `window` points into the XML document held by the Demo object,
// so it must not be used after that object is gone. When parsing fails, `parsed` is false and the
// rest stays empty or null.
struct ParsedDemo {
    bool parsed = false;
    std::string root;
    const tinyxml2::XMLElement* window = nullptr;
    std::vector<DemoScript> scripts;
    std::vector<std::pair<std::string, std::string>> gpu_programs;  // name, vertex + pixel sources
    std::string vertex_source, pixel_source;
};

class Demo {
public:
    // Parses the text once and copies names, modes and sources out of the XML. A missing attribute
    // or element becomes an empty string, so a test fails on the comparison and does not crash
    // here. Callers have to check `parsed` before they use `window`, which is null if parsing
    // failed or there is no window element.
    explicit Demo(std::string text) : text_(std::move(text)) {
        parsed_.parsed = doc_.Parse(text_.data(), text_.size()) == tinyxml2::XML_SUCCESS;
        const tinyxml2::XMLElement* root = doc_.FirstChildElement();
        if (!parsed_.parsed || !root) return;
        parsed_.root = root->Name();
        parsed_.window = root->FirstChildElement("window");
        // The scripts are collected in document order, and the tests rely on it when they compare
        // by index: INIT, FRAME, SIZE.
        for (auto* s = root->FirstChildElement("script"); s; s = s->NextSiblingElement("script")) {
            const auto* raw = s->FirstChildElement("raw_data");
            // tinyxml2 gives null for a missing attribute and for an element without text, and
            // neither may reach a std::string as null.
            parsed_.scripts.push_back({s->Attribute("name") ? s->Attribute("name") : "",
                                       s->Attribute("run_mode") ? s->Attribute("run_mode") : "",
                                       raw && raw->GetText() ? raw->GetText() : ""});
        }
        for (auto* g = root->FirstChildElement("gpu_program"); g; g = g->NextSiblingElement("gpu_program")) {
            const auto* vs = g->FirstChildElement("raw_data_vs");
            const auto* ps = g->FirstChildElement("raw_data_ps");
            parsed_.gpu_programs.push_back({g->Attribute("name") ? g->Attribute("name") : "", ""});
            parsed_.vertex_source = vs && vs->GetText() ? vs->GetText() : "";
            parsed_.pixel_source = ps && ps->GetText() ? ps->GetText() : "";
        }
    }
    const ParsedDemo& parsed() const { return parsed_; }
    const std::string& text() const { return text_; }
    // Gives the first script with that run mode, or null. The pointer leads into this object's own
    // vector, so the Demo has to outlive its use.
    const DemoScript* script(const std::string& run_mode) const {
        for (const DemoScript& s : parsed_.scripts)
            if (s.run_mode == run_mode) return &s;
        return nullptr;
    }

private:
    std::string text_;
    tinyxml2::XMLDocument doc_;
    ParsedDemo parsed_;
};

// xmllint's verdict on the text; its messages go to the test's output.
bool xmllint_accepts(const std::string& text, const std::string& tag) {
    // The process id keeps test processes running at the same time from writing over each other's
    // file. Within one process a tag can be used again, because the file is removed after each
    // check.
    const fs::path file =
        fs::path(TDN_TEST_BINARY_DIR) / ("demo_" + tag + "_" + std::to_string(::getpid()) + ".xml");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before xmllint reads it. Binary mode keeps the carriage returns as they are.
    std::ofstream(file, std::ios::binary) << text;
    const std::string command = "xmllint --noout '" + file.string() + "'";
    // Zero means that the shell found xmllint and that it accepted the file. If the tool is not
    // installed the status is not zero, and the test fails rather than passing unchecked.
    const int status = std::system(command.c_str());
    fs::remove(file);
    return status == 0;
}

// One demo text with the values expected of it. `tag` serves for failure messages and for the
// temporary file's name, `root` is the XML root element, and `has_program` tells the two default
// demos from the error demo.
struct Variant {
    const char* tag;
    std::string text;
    const char* root;
    const char* prefix;  // under which its scripts call the libraries
    bool has_program;
};

// The size 1024 x 768 is passed to the default demos and expected back as their window's
// attributes. The error demo takes no arguments, so neither the size nor the name reaches it, and
// it shares the root element and prefix of the "zephiro" variant.
std::vector<Variant> variants(const char* app_name = "Zephiro") {
    return {
        {"tordane", tdn::builtin_demo_default_text(DEFAULT_DEMO_VARIANT_TORDANE, 1024, 768, app_name),
         "tordane", "tdn_", true},
        {"zephiro", tdn::builtin_demo_default_text(DEFAULT_DEMO_VARIANT_ZEPHIRO, 1024, 768, app_name),
         "zephiro", "td_", true},
        {"error", tdn::builtin_demo_error_text(), "zephiro", "td_", false},
    };
}

// Checks the choice in two steps: first the function on names already in lower case, then through
// a running engine whose name has capitals. "tordane2" still selects the tordane variant, "tordan"
// is one letter short and does not, and an empty or null name falls back to zephiro.
TEST(BuiltinDemos, TheVariantFollowsTheLowerCaseApplicationName) {
    struct Case {
        const char* name;
        tdn::DEFAULT_DEMO_VARIANT variant;
    } cases[] = {
        {"tordane", DEFAULT_DEMO_VARIANT_TORDANE}, {"tordane2", DEFAULT_DEMO_VARIANT_TORDANE},
        {"tordan", DEFAULT_DEMO_VARIANT_ZEPHIRO},  {"zephiro", DEFAULT_DEMO_VARIANT_ZEPHIRO},
        {"", DEFAULT_DEMO_VARIANT_ZEPHIRO},        {nullptr, DEFAULT_DEMO_VARIANT_ZEPHIRO},
    };
    // The message spells out "null", because streaming a null char pointer as text is not allowed.
    for (const Case& c : cases)
        EXPECT_EQ(tdn::builtin_demo_variant(c.name), c.variant) << (c.name ? c.name : "null");

    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init());
    struct Naming {
        const char* app_name;
        const char* root;
    } namings[] = {{"Zephiro", "<zephiro>"}, {"TorDane Studio", "<tordane>"}, {"Tordan", "<zephiro>"}};
    // The core is started and stopped for each name, because the text is asked of the running
    // kernel. "TorDane Studio" must select <tordane> in spite of its capitals, and yet appear in
    // the text with the spelling it was given.
    for (const Naming& n : namings) {
        engine.set_app_name(n.app_name);
        ASSERT_TRUE(engine.core3d_start());
        const std::string text = tdn::builtin_demo_default_text(tdn::engine_kernel(), 640, 480);
        EXPECT_NE(text.find(n.root), std::string::npos) << n.app_name;
        EXPECT_NE(text.find(std::string(n.app_name) + " - "), std::string::npos) << n.app_name;
        EXPECT_NE(text.find("width=\"640\" height=\"480\""), std::string::npos);
        engine.core3d_stop();
    }
    engine.cleanup();
    // After cleanup the function is given no kernel at all, and it must answer with an empty text.
    EXPECT_TRUE(tdn::builtin_demo_default_text(nullptr, 1, 1).empty());
}

TEST(BuiltinDemos, TextsAreWellFormedScenesWithTheirRecords) {
    for (const Variant& v : variants()) {
        SCOPED_TRACE(v.tag);
        EXPECT_TRUE(xmllint_accepts(v.text, v.tag));
        const Demo demo(v.text);
        const ParsedDemo& d = demo.parsed();
        // Asserted, since the lines below read the parsed document and would say nothing useful
        // about a text that failed to parse.
        ASSERT_TRUE(d.parsed);
        EXPECT_EQ(d.root, v.root);
        // The texts keep their own bytes: a carriage return after the root tag, "%%" as one "%".
        EXPECT_NE(v.text.find("<" + std::string(v.root) + ">\r\n"), std::string::npos);
        EXPECT_EQ(v.text.find("%%"), std::string::npos);
        // The closing tag must be the very end of the text. "</", the root name and ">\n" take
        // strlen(root) + 4 bytes, which is 11 for "zephiro", so the last match has to start that
        // far before the end.
        EXPECT_EQ(v.text.rfind("</" + std::string(v.root) + ">\n"), v.text.size() - std::strlen(v.root) - 4);
        ASSERT_NE(d.window, nullptr);
        EXPECT_STREQ(d.window->Attribute("gl_version_major"), "2");
        EXPECT_STREQ(d.window->Attribute("gl_version_minor"), "1");
        if (v.has_program) {
            EXPECT_STREQ(d.window->Attribute("name"), "main_window3d");
            EXPECT_STREQ(d.window->Attribute("title"), "scene::default");
            EXPECT_STREQ(d.window->Attribute("width"), "1024");
            EXPECT_STREQ(d.window->Attribute("height"), "768");
            ASSERT_EQ(d.gpu_programs.size(), 1u);
            EXPECT_EQ(d.gpu_programs[0].first, "color_prog");
            EXPECT_NE(d.vertex_source.find("#version 120"), std::string::npos);
            EXPECT_NE(d.pixel_source.find("gl_FragColor = Vertex_Color;"), std::string::npos);
        } else {
            // This demo has its own fixed window, 850 x 300, whatever size the other variants were
            // asked for.
            EXPECT_STREQ(d.window->Attribute("name"), "win3d01");
            EXPECT_STREQ(d.window->Attribute("title"), "scene::error");
            EXPECT_STREQ(d.window->Attribute("width"), "850");
            EXPECT_STREQ(d.window->Attribute("height"), "300");
            EXPECT_TRUE(d.gpu_programs.empty());
        }
        ASSERT_EQ(d.scripts.size(), 3u);
        const char* names[3][2] = {
            {"init_scene", "INIT"}, {"update_scene", "FRAME"}, {"resize_scene", "SIZE"}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(d.scripts[i].name, names[i][0]);
            EXPECT_EQ(d.scripts[i].run_mode, names[i][1]);
            // A bare state is enough here, because loading only compiles the chunk: the library
            // names in it are not looked up until it runs.
            StatePtr L{luaL_newstate()};
            const DemoScript& s = d.scripts[i];
            const int status =
                luaL_loadbufferx(L.get(), s.source.data(), s.source.size(), s.name.c_str(), "t");
            EXPECT_EQ(status, LUA_OK) << s.name << ": " << lua_tostring(L.get(), -1);
            // The library calls go through the variant's prefix.
            const char* call = i == 1 ? "utils.get_elapsed_time()" : "window.getsize(0)";
            // The two prefixes cannot be mistaken for each other: "td_window" does not occur
            // inside "tdn_window", since the third letter differs. The FRAME script, index 1, is
            // recognised by its time call and the other two by their window size call.
            EXPECT_NE(s.source.find(std::string(v.prefix) + call), std::string::npos) << s.name;
        }
        EXPECT_NE(demo.script("INIT")->source.find("\"Arial\""), std::string::npos);
    }
}

// The engine is started but has no window, so the library calls in the scripts must cope without
// one. The order follows a scene's life, with INIT first, because all the scripts share one state
// and its globals. FRAME runs three times to show that it can be repeated on what it left behind.
TEST(BuiltinDemos, ScriptsRunInAnEngineStateWithoutAWindow) {
    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.core3d_start());
    for (const Variant& v : variants()) {
        SCOPED_TRACE(v.tag);
        const Demo demo(v.text);
        StatePtr L = engine_state(v.prefix);
        EXPECT_EQ(run(L.get(), demo.script("INIT")->source, "init_scene"), "");
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(run(L.get(), demo.script("FRAME")->source, "update_scene"), "");
        EXPECT_EQ(run(L.get(), demo.script("SIZE")->source, "resize_scene"), "");
    }
    engine.cleanup();
}

TEST(BuiltinDemos, TheApplicationNameStaysInsideItsStringLiteral) {
    // Each name has something that could end or alter the literal: quotes, a backslash right
    // before a quote, the end of a CDATA section, control characters, bytes above 127 and printf
    // conversions. The name with control characters gives its length, 16, which counts \x01 and
    // \x7f as one byte each.
    const std::string names[] = {
        "Tordane",
        "say \"hi\"",
        "back\\slash \\\" end",
        "cdata ]]> end",
        std::string("line\nfeed\r\ttab\x01\x7f", 16),
        "latin \xe9\xe8 utf8 \xc3\xa9",
        "100% %s %d",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string escaped = tdn::lua_string_literal_escape(name);
        // The scripts sit inside XML, where "]]>" would close a CDATA section early, so the
        // escaped form must not contain it even though Lua itself would accept it.
        EXPECT_EQ(escaped.find("]]>"), std::string::npos);
        StatePtr L{luaL_newstate()};
        // The round trip: Lua reads the escaped text between quotes, and the value must be the
        // original name byte for byte. That proves the escaping without fixing which escapes are
        // used.
        ASSERT_EQ(luaL_dostring(L.get(), ("return \"" + escaped + "\"").c_str()), LUA_OK);
        size_t length = 0;
        const char* back = lua_tolstring(L.get(), -1, &length);
        // Built from pointer and length, so that the comparison covers every byte Lua holds and
        // does not stop at a zero.
        EXPECT_EQ(std::string(back, length), name);

        for (auto variant : {DEFAULT_DEMO_VARIANT_TORDANE, DEFAULT_DEMO_VARIANT_ZEPHIRO}) {
            const std::string text = tdn::builtin_demo_default_text(variant, 800, 600, name.c_str());
            // A raw \x01 is not a legal XML 1.0 character, so this also shows that control
            // characters reach the text only in escaped form.
            EXPECT_TRUE(xmllint_accepts(text, "name"));
            const Demo demo(text);
            ASSERT_TRUE(demo.parsed().parsed);
            const std::string& frame = demo.script("FRAME")->source;
            EXPECT_NE(frame.find("\"" + escaped + " - "), std::string::npos);
            // Compiled but not run: an unescaped quote or line feed in the name would already be a
            // syntax error here. The loaded chunks stay on the stack, and closing the state frees
            // them.
            EXPECT_EQ(luaL_loadbufferx(L.get(), frame.data(), frame.size(), "update_scene", "t"), LUA_OK)
                << lua_tostring(L.get(), -1);
        }
    }
}

// A recording renderer whose identity texts are longer than scripts may see.
class LongTextRenderer : public tdc::NullRenderer {
public:
    // Reports 200 characters, more than the script entry passes on, and a null version. The two
    // cases together cover cutting a long text and replacing a missing one.
    const char* get_renderer_model() override { return model.c_str(); }
    const char* get_api_version() override { return nullptr; }
    std::string model = std::string(200, 'm');
};

// Provides a started engine and a renderer plugin known under a file name, so that a test can open
// a window on either the OpenGL renderer or the long text one.
class RendererEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The plugin file table is shared by the whole process, so entries left by another test
        // are dropped before this one begins and again at the end.
        tdc::PluginFiles::clear();
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        // No file of this name is needed on disk: the name is bound to a function that makes the
        // renderer, and create() asks for it by the same name.
        tdc::PluginFiles::add("long_text_renderer.so", []() -> tdc::Plugin* { return new LongTextRenderer; });
    }
    void TearDown() override {
        // The engine goes first, so that its windows are finished with their renderers before the
        // plugins are unloaded.
        engine.cleanup();
        for (tdc::Plugin* p : tdc::PluginMgr::get().plugins()) tdc::PluginMgr::get().unload_plugin(p);
        tdc::PluginFiles::clear();
    }
    // A window of the newest form: the core OpenGL renderer without a renderer file.
    tdn::Window3d* create(const char* renderer_file, int width, int height) {
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            renderer_file, nullptr, nullptr, false, -1, width, height, 32, 24, nullptr, false, 0, 0, false,
            false, false, false, false, false, false, false, 0, nullptr);
        // An id of 0 means that the window was not created and becomes null here, which the tests
        // assert against before using it.
        return id ? tdn::kernel_get_window3d(tdn::engine_kernel(), id) : nullptr;
    }
    tdn::AppEngine engine;
};

// Checks the types as well as the values: a script may join a text or do arithmetic without
// testing for nil. The extension count is an integer 0 and the elapsed time a float 0.0, not both
// the same kind of number.
TEST_F(RendererEntriesTest, WithoutAWindowTheEntriesPushNeutralValues) {
    StatePtr L = engine_state("td_");
    using Result = std::pair<std::string, std::string>;
    EXPECT_EQ(eval(L.get(), "td_renderer.get_renderer_model()"), (Result{"", "string"}));
    EXPECT_EQ(eval(L.get(), "td_renderer.get_api_version()"), (Result{"", "string"}));
    EXPECT_EQ(eval(L.get(), "td_renderer.get_shading_language_version()"), (Result{"", "string"}));
    EXPECT_EQ(eval(L.get(), "td_renderer.get_num_opengl_extensions()"), (Result{"0", "integer"}));
    EXPECT_EQ(eval(L.get(), "td_utils.get_elapsed_time()"), (Result{"0.0", "float"}));
}

TEST_F(RendererEntriesTest, OnTheOpenGLRendererTheyReadTheContext) {
    tdn::Window3d* w = create(nullptr, 32, 16);
    ASSERT_NE(w, nullptr);
    // The expected values are read straight from OpenGL below, which needs this window's context
    // to be current.
    ASSERT_TRUE(w->make_current(true));
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    ASSERT_NE(gl, nullptr);
    // Reads a text from the driver as the reference for the script entry. A null answer becomes an
    // empty string, so that the comparison remains valid.
    auto gl_text = [&](GLenum name) {
        const GLubyte* t = gl->glGetString(name);
        return std::string(t ? reinterpret_cast<const char*>(t) : "").substr(0, 127);
    };
    GLint extensions = 0;
    gl->glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);

    StatePtr L = engine_state("td_");
    EXPECT_EQ(eval(L.get(), "td_renderer.get_renderer_model()").first, gl_text(GL_RENDERER));
    EXPECT_EQ(eval(L.get(), "td_renderer.get_api_version()").first, gl_text(GL_VERSION));
    EXPECT_EQ(eval(L.get(), "td_renderer.get_shading_language_version()").first,
              gl_text(GL_SHADING_LANGUAGE_VERSION));
    // Without this and the next check, the comparisons could pass with both sides empty or zero,
    // which is also what the entries give when there is no window.
    EXPECT_FALSE(gl_text(GL_RENDERER).empty());
    EXPECT_GT(extensions, 0);
    EXPECT_EQ(eval(L.get(), "td_renderer.get_num_opengl_extensions()").first, std::to_string(extensions));
    EXPECT_EQ(eval(L.get(), "td_renderer.get_num_opengl_extensions()").second, "integer");

    // 1.5 has an exact binary form, so it goes from float to Lua number and to text without
    // rounding digits.
    w->elapsed_time = 1.5f;
    EXPECT_EQ(eval(L.get(), "td_utils.get_elapsed_time()").first, "1.5");

    // Without a current context the device's texts answer.
    const std::string model = gl_text(GL_RENDERER);
    // The model was read just above because the driver can no longer be asked once the context is
    // released. The entry must still give the same text, although there are no current OpenGL
    // functions.
    ASSERT_TRUE(w->make_current(false));
    EXPECT_EQ(tdc::gl_current_functions(), nullptr);
    EXPECT_EQ(eval(L.get(), "td_renderer.get_renderer_model()").first, model);
}

TEST_F(RendererEntriesTest, RendererTextsAreCutAndMissingOnesAreEmpty) {
    ASSERT_NE(create("long_text_renderer.so", 8, 8), nullptr);
    StatePtr L = engine_state("td_");
    // At most 126 characters, so that the copy is always terminated.
    EXPECT_EQ(eval(L.get(), "td_renderer.get_renderer_model()").first, std::string(126, 'm'));
    // This renderer returns null for its version, and the script still receives a string.
    EXPECT_EQ(eval(L.get(), "td_renderer.get_api_version()").first, "");
    // Not an OpenGL renderer: the seam's defaults.
    EXPECT_EQ(eval(L.get(), "td_renderer.get_shading_language_version()").first, "");
    EXPECT_EQ(eval(L.get(), "td_renderer.get_num_opengl_extensions()").first, "0");
}

// Takes the demos one step further than the run without a window: the shader sources go through
// the real compiler, and the scripts run with a current OpenGL context. The error demo has no
// program, so only its scripts are run.
TEST_F(RendererEntriesTest, DemoProgramsCompileAndScriptsRunOnTheOpenGLRenderer) {
    tdn::Window3d* w = create(nullptr, 64, 32);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->make_current(true));
    for (const Variant& v : variants()) {
        SCOPED_TRACE(v.tag);
        const Demo demo(v.text);
        if (v.has_program) {
            char error[1024] = {};
            EXPECT_TRUE(w->renderer->compile_shader_stage(
                tdn::GPU_SHADER_TYPE_VERTEX, demo.parsed().vertex_source.c_str(), error, sizeof(error)))
                << error;
            EXPECT_TRUE(w->renderer->compile_shader_stage(
                tdn::GPU_SHADER_TYPE_PIXEL, demo.parsed().pixel_source.c_str(), error, sizeof(error)))
                << error;
        }
        StatePtr L = engine_state(v.prefix);
        EXPECT_EQ(run(L.get(), demo.script("INIT")->source, "init_scene"), "");
        for (int frame = 0; frame < 3; ++frame) {
            // The time moves on by a quarter second per frame, 0, 0.25 and 0.5, so that the script
            // sees different times and not just the starting value.
            w->elapsed_time = 0.25f * static_cast<float>(frame);
            EXPECT_EQ(run(L.get(), demo.script("FRAME")->source, "update_scene"), "");
        }
        EXPECT_EQ(run(L.get(), demo.script("SIZE")->source, "resize_scene"), "");
    }
}

}  // namespace

namespace {

// Only initialises the engine and leaves core3d_start to the tests, because one of them starts it
// once per application name and the other first checks what happens before the start.
class DemoLoadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.init()); }
    void TearDown() override { engine.cleanup(); }
    // Follows the kernel's scene without a null check, so it may only be used between core3d_start
    // and core3d_stop.
    tdn::SceneRegistry& registry() { return *tdn::engine_kernel()->scene->registry; }
    // Lists the registry's records of one kind, cast to their own type. The kind comes from the
    // record class itself, so the list and the cast cannot disagree. The pointers still belong to
    // the registry and should be fetched again after each load.
    template <class Record>
    std::vector<Record*> records() {
        std::vector<Record*> out;
        for (tdn::RegistryRecord* r : registry().list(Record::kKind))
            out.push_back(tdn::record_cast<Record>(r));
        return out;
    }
    tdn::AppEngine engine;
};

// Loads the demo as a scene and compares what was registered, where the tests above only looked at
// the text. Two application names cover both variants.
TEST_F(DemoLoadTest, TheDefaultDemoRegistersItsWindowProgramAndScripts) {
    struct Case {
        const char* app_name;
        const char* prefix;
    } cases[] = {{"Zephiro", "td_"}, {"Tordane", "tdn_"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app_name);
        engine.set_app_name(c.app_name);
        ASSERT_TRUE(engine.core3d_start());
        // Created after the start, so that only messages from the load itself are counted.
        TraceCapture traces;
        // With no file name the built-in demo is loaded, and the size given here must come back in
        // the window's settings.
        ASSERT_TRUE(engine.core3d_load_xml_scene_graph(nullptr, 1024, 768));
        EXPECT_EQ(traces.at_least(tdc::LogLevel::warning), "");

        const auto windows = records<tdn::WindowRecord>();
        // Exactly one, also in the second round, which shows that nothing of the first demo was
        // left behind by the stop.
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->name, "main_window3d");
        EXPECT_EQ(windows[0]->settings.title, "scene::default");
        EXPECT_EQ(windows[0]->settings.width, 1024);
        EXPECT_EQ(windows[0]->settings.height, 768);
        EXPECT_EQ(windows[0]->settings.gl_version_major, 2);
        EXPECT_EQ(windows[0]->settings.gl_version_minor, 1);

        const auto programs = records<tdn::GpuProgramRecord>();
        ASSERT_EQ(programs.size(), 1u);
        EXPECT_EQ(programs[0]->name, "color_prog");
        EXPECT_NE(
            std::string(programs[0]->get_shader_source(tdn::GPU_SHADER_TYPE_VERTEX)).find("gl_Position"),
            std::string::npos);
        EXPECT_NE(
            std::string(programs[0]->get_shader_source(tdn::GPU_SHADER_TYPE_PIXEL)).find("gl_FragColor"),
            std::string::npos);

        const auto scripts = records<tdn::ScriptRecord>();
        ASSERT_EQ(scripts.size(), 3u);
        // Registered in the order in which the scripts stand in the XML, so the index is enough to
        // pair each one with its expected name and mode.
        const std::pair<const char*, tdn::SCRIPT_RUN_MODE> expected[] = {
            {"init_scene", tdn::SCRIPT_RUN_MODE_INIT},
            {"update_scene", tdn::SCRIPT_RUN_MODE_FRAME},
            {"resize_scene", tdn::SCRIPT_RUN_MODE_SIZE}};
        for (size_t i = 0; i < 3; ++i) {
            tdn::Script* s = scripts[i]->get_script();
            EXPECT_EQ(scripts[i]->name, expected[i].first);
            EXPECT_EQ(s->get_run_mode(), expected[i].second);
            // Only the FRAME script, index 1, has live coding switched on; the other two must have
            // 0.
            EXPECT_EQ(s->live_coding, i == 1 ? 1 : 0) << expected[i].first;
            EXPECT_NE(std::string(s->get_source_code()).find(std::string(c.prefix) + "camera."),
                      std::string::npos);
        }
        engine.core3d_stop();
    }
}

// The first call comes before core3d_start on purpose: the load must report failure and not crash.
// The same call succeeds once the core is running, and it must do so without a warning.
TEST_F(DemoLoadTest, TheErrorDemoRegistersItsWindowAndThreeScripts) {
    EXPECT_FALSE(engine.core3d_load_error_xml_scene_graph());  // no scene holder yet
    ASSERT_TRUE(engine.core3d_start());
    TraceCapture traces;
    ASSERT_TRUE(engine.core3d_load_error_xml_scene_graph());
    EXPECT_EQ(traces.at_least(tdc::LogLevel::warning), "");
    const auto windows = records<tdn::WindowRecord>();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->name, "win3d01");
    EXPECT_EQ(windows[0]->settings.title, "scene::error");
    EXPECT_EQ(windows[0]->settings.width, 850);
    EXPECT_EQ(windows[0]->settings.height, 300);
    EXPECT_TRUE(records<tdn::GpuProgramRecord>().empty());
    EXPECT_EQ(records<tdn::ScriptRecord>().size(), 3u);
}

}  // namespace
