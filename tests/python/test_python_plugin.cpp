// The Python 3.11 scripting plugin loaded from its file: scene scripts in Python drawing on the
// OpenGL renderer, the script libraries answering Python as they answer Lua, errors with their
// file and line, live coding, the stop request, the argument sweep from Python, script threads,
// and a reload after an unload.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/script_threads.h"
#include "fakes/null_window.h"
#include "scripting/script_compile.h"
#include "scripting/script_interrupt.h"
#include "scripts/script_fixture.h"
#include "tdc/renderer.h"

namespace {

using tdn::SCRIPT_LANGUAGE_PYTHON_3;
using tdn::SCRIPT_RUN_MODE_FRAME;
using tdn::SCRIPT_RUN_MODE_INIT;
using tdn::SCRIPT_RUN_MODE_ZOMBIE;

// Gives each test an engine that knows the Python plugin's file and a record of the trace lines
// written while it runs. A test adds scripts or runs loose texts, the scripts print through the
// trace log, and the listener copies each line into lines_, where lines(), lines_since(),
// all_lines() and traced() find it again. The plugin itself is loaded on first need, by a scene
// compile or by plugin(). Script threads trace as well, so the record is read and written under
// lines_mutex_.
class PythonTest : public script_test::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Only the file name is handed over here. Loading waits for the first compile or plugin()
        // call, which lets a test also cover a load that comes after an unload.
        ASSERT_TRUE(engine.core3d_set_python_plugin_filename(TDN_PYTHON_PLUGIN, 3, 11));
        // The listener holds this, so it must not outlive the fixture. The text arrives as a view
        // and is copied into a string, because the record is read long after the call that traced
        // it has returned.
        listener_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel, std::string_view text) {
            std::lock_guard lock(lines_mutex_);
            lines_.emplace_back(text);
        });
    }
    void TearDown() override {
        // The listener goes before the base class tears the engine down: what is traced from here
        // on is not recorded, and nothing can reach lines_ once the fixture is destroyed.
        tdc::LogMgr::get().remove_listener(listener_);
        ScriptTest::TearDown();
    }

    // The plugin loaded by itself, as the host's load call does it; null on failure.
    tdn::KmodScript* plugin() {
        // A plugin that is already loaded is returned as it is, so a test may call this freely and
        // gets the one its scene compile loaded. Only when there is none does the load run, where
        // 0 means failure.
        if (tdn::KmodScript* p = tdn::kernel_get_python_plugin(&kernel(), 3, 11)) return p;
        if (engine.load_python_plugin(TDN_PYTHON_PLUGIN, 3, 11) == 0) return nullptr;
        return tdn::kernel_get_python_plugin(&kernel(), 3, 11);
    }
    std::string last_error() {
        // Asking for the error goes through plugin(), so this loads the plugin if it is not there
        // yet. A null message becomes an empty string, which lets callers search the result
        // without a check.
        const char* e = plugin() ? plugin()->get_last_error() : nullptr;
        return e ? e : "";
    }
    // The trace lines that begin with `head`, without it.
    std::vector<std::string> lines(const std::string& head) {
        std::lock_guard lock(lines_mutex_);
        std::vector<std::string> out;
        // rfind from position 0 can match only at the start, so this is a prefix test: with the
        // head "LUA ", the line "LUA b:true" gives "b:true", and a line with "LUA " further in is
        // left out.
        for (const std::string& l : lines_)
            if (l.rfind(head, 0) == 0) out.push_back(l.substr(head.size()));
        return out;
    }
    // The trace lines from position `from` on.
    size_t line_count() {
        std::lock_guard lock(lines_mutex_);
        // Take this before the action to be watched and pass it to lines_since() afterwards, which
        // then returns just the lines traced in between.
        return lines_.size();
    }
    std::vector<std::string> lines_since(size_t from) {
        std::lock_guard lock(lines_mutex_);
        // The position is capped at the size of the record, so one past the end gives an empty
        // list rather than an iterator out of range.
        return {lines_.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines_.size())), lines_.end()};
    }
    // Joins the record for use in failure messages. It takes the mutex itself, so it must not be
    // called by code that already holds it.
    std::string all_lines() {
        std::lock_guard lock(lines_mutex_);
        std::string out;
        for (const std::string& l : lines_) out += l + "\n";
        return out;
    }
    // Matches the text anywhere in a line, unlike lines(), which wants it at the start.
    bool traced(const std::string& part) {
        std::lock_guard lock(lines_mutex_);
        for (const std::string& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

private:
    int listener_ = 0;
    // Guards lines_ between the tracing threads and the test thread. It is not recursive: each
    // helper locks it for itself and none of them calls another.
    std::mutex lines_mutex_;
    std::vector<std::string> lines_;
};

using Rgba = std::array<tdc::u8, 4>;

Rgba pixel(const tdc::PresentedImage& img, tdc::u32 x, tdc::u32 y) {
    // Counts y from the last stored row upwards. In a 64 by 64 image, pixel (1, 1) is in stored
    // row 62 and begins at byte (62 * 64 + 1) * 4 = 15876. The subtraction is unsigned, so y must
    // be below the height.
    const size_t i = (static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

TEST_F(PythonTest, InitAndFrameScriptsDrawAQuadWithAGpuProgramOnOpenGL) {
    const tdc::u32 id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, 64, 64, 32, 24,
                                                         nullptr, false, 0, 0, false, false, false, false,
                                                         false, false, false, false, 0, nullptr);
    ASSERT_NE(id, 0u);
    tdn::Window3d* w = window(id);
    // The ids are left in global names on purpose: the frame script finds flat, cam, quad and
    // frames there. The printed line lets the test check both that the script ran and what it
    // made.
    add_script("init_scene", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_INIT, R"(
vs = """#version 330
in vec4 tdn_Vertex;
uniform mat4 tdn_ModelViewProjectionMatrix;
void main() { gl_Position = tdn_ModelViewProjectionMatrix * tdn_Vertex; }
"""
ps = """#version 330
out vec4 colour;
void main() { colour = vec4(1.0, 0.5, 0.0, 1.0); }
"""
flat = td_gpu_program.create(vs, ps)
cam = td_camera.create_perspective(0, 0, 4, 0, 0, 0)
td_camera.set_viewport(cam, 0, 0, 64, 64)
td_camera.update_persp(cam, 45, 1.0, 1, 100)
quad = td_mesh.create_quad(2.0, 2.0)
frames = 0
print("made %d %d %d" % (flat, cam, quad))
)");
    // Adding to frames raises a NameError unless this script shares the INIT script's namespace,
    // so the drawing below it depends on that sharing.
    add_script("frame_scene", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_FRAME, R"(
frames += 1
td_renderer.clear_color_buffer(0.0, 0.0, 0.25, 1.0)
td_camera.bind(cam)
td_gpu_program.bind(flat)
td_object.update_automatic_uniforms(quad)
td_object.render(quad)
td_gpu_program.unbind(flat)
)");
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60));
    // Three frames have been drawn by now, so a single line shows that the INIT script ran once
    // and not with each frame.
    ASSERT_EQ(lines("made ").size(), 1u);
    EXPECT_EQ(lines("made ")[0].find("0 "), std::string::npos) << "every object was made";

    tdc::PresentedImage img;
    ASSERT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
    // The corner lies outside the quad and shows the clear colour, where 0.25 * 255 = 63.75 is
    // stored as 64. The centre lies on the quad and shows the shader's colour, where 0.5 * 255 =
    // 127.5 is stored as 128.
    EXPECT_EQ(pixel(img, 1, 1), (Rgba{0, 0, 64, 255}));
    EXPECT_EQ(pixel(img, 32, 32), (Rgba{255, 128, 0, 255}));
    // Script errors are collected in this list, so an empty one means that neither the compile nor
    // the frames reported any.
    EXPECT_EQ(kernel().messages_other.size(), 0u);
}

// Each row runs in Lua and in Python; the values each pushes, with their types, must agree.
TEST_F(PythonTest, EntriesAnswerPythonAsTheyAnswerLua) {
    ASSERT_NE(test_fakes::add_null_window(kernel()), nullptr);
    tdn::KmodScript* python = plugin();
    ASSERT_NE(python, nullptr);
    ASSERT_NE(engine.load_lua_core_plugin(), 0u);
    tdn::KmodScript* lua = kernel().lua_plugin;
    ASSERT_NE(lua, nullptr);
    // No scene compile prepares Lua in this test, so its td_ libraries are registered by hand
    // before the rows call them.
    lua->register_libs();

    // Writes each value with a letter for its type, so that an integer 1 (i:1) and a float 1 (f:1)
    // do not pass as equal. Seventeen digits are enough to tell any two doubles apart. select('#')
    // also counts trailing nils, which a table's length would lose, and a call without results is
    // written as one nil, since Python can only answer None there.
    ASSERT_TRUE(lua->execute_command(R"(
function canon(...)
  local n = select('#', ...)
  local out = {}
  if n == 0 then out[1] = 'n' end
  for i = 1, n do
    local v = select(i, ...)
    local t = type(v)
    if t == 'nil' then out[#out + 1] = 'n'
    elseif t == 'boolean' then out[#out + 1] = 'b:' .. tostring(v)
    elseif t == 'number' then
      out[#out + 1] = (math.type(v) == 'integer' and ('i:' .. string.format('%d', v)) or ('f:' .. string.format('%.17g', v)))
    elseif t == 'string' then out[#out + 1] = 's:' .. v
    else out[#out + 1] = t end
  end
  print('LUA ' .. table.concat(out, ' '))
end
)",
                                     false));
    // The counterpart of the Lua function, which must write the same text for the same values. A
    // tuple stands for several results and anything else for one. bool is tested before int
    // because it is a subclass of int in Python: the other way round, True would come out as i:1.
    ASSERT_TRUE(python->execute_command(R"(
def canon(r):
    vals = r if isinstance(r, tuple) else (r,)
    out = []
    for v in vals:
        if v is None: out.append('n')
        elif isinstance(v, bool): out.append('b:' + ('true' if v else 'false'))
        elif isinstance(v, int): out.append('i:%d' % v)
        elif isinstance(v, float): out.append('f:%.17g' % v)
        elif isinstance(v, str): out.append('s:' + v)
        elif isinstance(v, list): out.append('table')
        else: out.append(type(v).__name__)
    print('PY ' + ' '.join(out))
)",
                                        false))
        << last_error();

    // An expression pasted between "canon(" and ")". The Python text is given apart only where the
    // languages spell a value differently, such as nil and None, or a string with a zero byte,
    // which is passed as bytes.
    struct Row {
        const char* lua;
        const char* python;  // null: the same text
    };
    // The order matters: the rows on V create it, set it, read it back, kill it and ask for it
    // again, and a later check picks the 4i row by its index 6. The large integer is 2^32 + 5, so
    // its low 32 bits are 5; 1e39 is beyond the largest float, about 3.4e38.
    const Row rows[] = {
        {"td_utils.crc32('abc')", nullptr},
        {"td_utils.md5('hello')", nullptr},
        {"td_utils.extract_file_name('/a/b/c.txt')", nullptr},
        {"td_utils.get_app_version()", nullptr},
        // Ids come from counters that both languages advance: only that one was made is compared.
        {"td_utils.shared_variable_create('V') > 0", nullptr},
        // 2.5 reads as 0 for an integer; a value past 32 bits is cut as Lua's reader cuts it.
        {"td_utils.shared_variable_set_value_4i('V', 2.5, 7, -3, 4294967301)", nullptr},
        {"td_utils.shared_variable_get_value_4i('V')", nullptr},
        {"td_utils.shared_variable_set_value_4f('V', 0.5, -1, 3, 1e39)", nullptr},
        {"td_utils.shared_variable_get_value_4f('V')", nullptr},
        {"td_utils.shared_variable_set_value_str('V', 'x\\0y')",
         "td_utils.shared_variable_set_value_str('V', b'x\\0y')"},
        {"td_utils.shared_variable_get_value_str('V')", nullptr},
        {"td_utils.shared_variable_is_exist('V')", nullptr},
        {"td_utils.shared_variable_is_exist()", nullptr},
        {"td_utils.shared_variable_kill('V')", nullptr},
        {"td_utils.shared_variable_is_exist('V')", nullptr},
        {"td_window.getsize(0)", nullptr},
        {"td_mesh.create_quad(nil, 'x') > 0", "td_mesh.create_quad(None, 'x') > 0"},
        {"td_node.getid('nothing by that name')", nullptr},
        {"td_utils.crc32()", nullptr},
        {"td_utils.crc32('abc', 1, 2, 3, 4, 5)", nullptr},
    };
    // Each row runs in both languages before the next one starts, so a row that reads V sees what
    // the row before it set, whichever language asks.
    for (const Row& row : rows) {
        ASSERT_TRUE(lua->execute_command((std::string("canon(") + row.lua + ")").c_str(), false)) << row.lua;
        ASSERT_TRUE(python->execute_command(
            (std::string("canon(") + (row.python ? row.python : row.lua) + ")").c_str(), false))
            << row.lua << ": " << last_error();
    }
    const std::vector<std::string> from_lua = lines("LUA ");
    const std::vector<std::string> from_python = lines("PY ");
    // The lines are paired by index below, so each row must have printed exactly one line in each
    // language. A missing line would shift the later pairs.
    ASSERT_EQ(from_lua.size(), std::size(rows));
    ASSERT_EQ(from_python.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(from_python[i], from_lua[i]) << rows[i].lua;
    // The 4i row shows the reader's rule rather than a copy of the Lua text.
    EXPECT_EQ(from_python[6].rfind("i:0 i:7 i:-3 ", 0), 0u) << from_python[6];

    // The function-list dump names the same functions.
    size_t at = line_count();
    // The position is taken anew before each dump, so that each list holds the lines of its own
    // dump only.
    lua->dump_all_funcs(1);
    const std::vector<std::string> lua_dump = lines_since(at);
    at = line_count();
    python->dump_all_funcs(1);
    const std::vector<std::string> python_dump = lines_since(at);
    // Without this floor two empty dumps would pass as equal. The comparison after it goes line by
    // line, so the order of the functions must agree too.
    EXPECT_GT(lua_dump.size(), 1000u);
    EXPECT_EQ(python_dump, lua_dump);
}

TEST_F(PythonTest, CompileAndRunErrorsNameTheScriptTheFileAndTheLine) {
    tdn::Window3d* w = new_window();
    // The colon is missing after "if x" on the second line, which is the line the error has to
    // name.
    add_script("broken_text", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_INIT, "x = 1\nif x\n    y = 2\n");
    EXPECT_FALSE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    EXPECT_TRUE(logged(tdc::LogLevel::error, "*** SYNTAX ERROR *** > SCRIPT:[\"broken_text\"]"));
    EXPECT_NE(last_error().find("line 2"), std::string::npos) << last_error();
    EXPECT_NE(last_error().find("SyntaxError"), std::string::npos) << last_error();

    // Takes the broken script out, since the next compile would otherwise fail on it again. The
    // message it left in the kernel stays and is counted further down.
    clear_scene();
    tdn::ScriptRecord* r = add_script("failing_init", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_INIT,
                                      "a = 1\nb = 0\nc = a / b\n");
    // With a file name set, the traceback names that file. The broken script above had none, and
    // its error gives the script's own name in that place.
    r->get_script()->set_filename("failing_init.py");
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    refresh(w);
    tdn::run_init_scripts(&kernel(), w);  // false: the engine quits at a first error by default
    // The compile failure before, then the run's.
    const std::vector<std::string> messages = entries(kernel().messages_other);
    ASSERT_EQ(messages.size(), 2u) << all_lines();
    EXPECT_EQ(messages[0].rfind("script broken_text:   File \"broken_text\", line 2", 0), 0u) << messages[0];
    EXPECT_EQ(messages[1].rfind("script failing_init: ", 0), 0u) << messages[1];
    EXPECT_NE(messages[1].find("File \"failing_init.py\", line 3"), std::string::npos) << messages[1];
    EXPECT_NE(messages[1].find("ZeroDivisionError: division by zero"), std::string::npos) << messages[1];
    EXPECT_TRUE(logged(tdc::LogLevel::error, "*** RUNTIME ERROR *** > SCRIPT:[\"failing_init\"]"));

    // Loose texts: each error is the call's failure with its text, and the plugin goes on.
    tdn::KmodScript* p = plugin();
    ASSERT_NE(p, nullptr);
    // A null error means the text must run. Otherwise the run must fail and the plugin's last
    // error must contain this part.
    struct Case {
        const char* text;
        const char* error;
    };
    // SystemExit is here because Python normally ends the process on it, while an embedded script
    // may only fail its own call. The recursive function has no end and must stop at Python's
    // recursion limit. The last text passes 300 arguments in one call, which has to be refused
    // with an error.
    const Case cases[] = {
        {"import no_such_module_here", "ModuleNotFoundError: No module named 'no_such_module_here'"},
        {"def f(n):\n    return f(n + 1)\nf(0)", "RecursionError"},
        {"raise SystemExit(3)", "SystemExit: 3"},
        {"td_utils.crc32(object())", nullptr},  // an argument of no script value reads as nil
        {"td_vertex_pool.update_vertices_position(0, 0, 5)", "TypeError"},  // a walker's own error
        {"s = 'x' * 100000000\nn = td_utils.crc32(s)", nullptr},
        {"x = td_utils.crc32(*range(300))", "too many arguments"},
    };
    for (const Case& c : cases) {
        const bool ok = p->execute_command(c.text, false);
        EXPECT_EQ(ok, c.error == nullptr) << c.text << ": " << last_error();
        if (c.error) {
            EXPECT_NE(last_error().find(c.error), std::string::npos) << c.text << ": " << last_error();
        }
    }
    EXPECT_TRUE(logged(tdc::LogLevel::warning, "td_utils.crc32: argument 1 (object) has no script value"));
    EXPECT_TRUE(p->execute_command("print('still here')", false));
}

TEST_F(PythonTest, AFailingFrameScriptIsTracedOnceAndItsRunsFail) {
    tdn::Window3d* w = new_window();
    // Python looks names up when a statement runs, so this text compiles and fails only in
    // run_script().
    add_script("frame_fail", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_FRAME, "undefined_name + 1\n");
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    tdn::KmodScript* p = plugin();
    ASSERT_NE(p, nullptr);
    tdn::RegistryRecord* r =
        tdn::scene_registry_find_in_list_by_name(scene(), tdn::RECORD_KIND_SCRIPT, "frame_fail");
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(p->run_script(r->script()));
    // Each of the three runs returns false, yet the log names the script once, so a script that
    // fails in every frame does not fill the log.
    EXPECT_EQ(logged_count(tdc::LogLevel::error, "*** RUNTIME ERROR *** > SCRIPT:[\"frame_fail\"]"), 1);
    EXPECT_NE(last_error().find("NameError: name 'undefined_name' is not defined"), std::string::npos);
}

TEST_F(PythonTest, ALiveCodedScriptRunsItsFileAsItIsEdited) {
    const std::filesystem::path file = std::filesystem::path(TDN_TEST_BINARY_DIR) / "live_python.py";
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before the script is run again. Truncating also disposes of a file left by an earlier
    // run.
    auto write = [&](const char* text) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; };
    write("print('LIVE one')\n");
    tdn::Window3d* w = new_window();
    tdn::ScriptRecord* r =
        add_script("live", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_FRAME, "print('LIVE one')\n");
    tdn::Script* s = r->get_script();
    s->set_filename(file.c_str());
    s->live_coding = 1;
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    tdn::KmodScript* p = plugin();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->run_script(s));

    // The syntax error is on the second line. Python compiles a text as a whole before running any
    // of it, so the print above the error must not run either, and "two" is missing from the lines
    // checked at the end.
    write("print('LIVE two')\nnot valid python(\n");
    // The test sets the flag by hand to announce the edited file, and clears it afterwards to see
    // what a run does when no new edit is waiting.
    s->update_from_file_pending = 1;
    EXPECT_FALSE(p->run_script(s));
    s->update_from_file_pending = 0;
    EXPECT_FALSE(p->run_script(s));
    // Both runs failed, but only one line names the script: the second run, without a new edit,
    // does not report the same failure again.
    EXPECT_EQ(logged_count(tdc::LogLevel::error, "*** RUNTIME ERROR *** > SCRIPT:[\"live\"]"), 1);
    EXPECT_EQ(logged_count(tdc::LogLevel::error, "*** RUNTIME ERROR *** > "), 3);
    ASSERT_NE(s->get_error_msg(), nullptr);
    EXPECT_NE(std::string(s->get_error_msg()).find("line 2"), std::string::npos);

    write("print('LIVE three')\n");
    s->update_from_file_pending = 1;
    // A valid text brings the script back to life: the run succeeds and the error message kept on
    // the script is gone afterwards.
    EXPECT_TRUE(p->run_script(s));
    EXPECT_EQ(lines("LIVE "), (std::vector<std::string>{"one", "three"}));
    EXPECT_TRUE(traced("OK"));
    EXPECT_EQ(s->get_error_msg(), nullptr);
    std::filesystem::remove(file);
}

TEST_F(PythonTest, AStopRequestInterruptsAnEndlessLoopAndNoLaterRun) {
    tdn::KmodScript* p = plugin();
    ASSERT_NE(p, nullptr);
    // The request has to come from another thread, because execute_command() keeps this one busy
    // until the loop is broken.
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        tdn::script_interrupt_request();
    });
    EXPECT_FALSE(p->execute_command("while True:\n    pass\n", false));
    stopper.join();
    EXPECT_EQ(last_error(), "script interrupted");
    // Caught by the script, it comes again while the request stands.
    EXPECT_FALSE(p->execute_command(
        "try:\n    while True: pass\nexcept BaseException:\n    pass\nwhile True: pass\n", false));
    // The request outlasts the commands it interrupts, as the second one showed. Without this call
    // the next command would be stopped as well.
    tdn::script_interrupt_clear();
    EXPECT_TRUE(p->execute_command("n = sum(range(100000))", false)) << last_error();
}

// A locked compile that comes while a locked command sleeps (the interpreter lock given up) waits
// for the command, and both end.
TEST_F(PythonTest, ALockedCompileBesideASleepingLockedCommandWaitsForIt) {
    tdn::KmodScript* p = plugin();
    ASSERT_NE(p, nullptr);
    std::atomic<int> done{0};
    std::atomic<bool> command_ok{false};
    std::atomic<bool> compile_ok{false};
    std::thread command([&] {
        // The last argument asks for the locked form of the call, as it does for compile_text()
        // below. The sleep is what makes Python give up its interpreter lock in the middle of the
        // command.
        command_ok = p->execute_command("import time\ntime.sleep(0.4)\n", true);
        ++done;
    });
    // The command sleeps for 400 ms, so after 150 ms the compile should arrive in the middle of
    // that sleep, with about 250 ms of it left.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::thread compile([&] {
        compile_ok = p->compile_text("x = 1\n", "beside", true);
        ++done;
    });
    // Polls a counter against a deadline, since a join would hang for good if the two threads
    // waited for each other.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done < 2) {
        // Deadlocked threads cannot be joined, nor the plugin torn down.
        std::fprintf(stderr, "the locked compile and command deadlocked\n");
        // Leaves at once without running destructors or exit handlers, which would touch the
        // threads and the plugin that are still stuck.
        std::_Exit(1);
    }
    command.join();
    compile.join();
    EXPECT_TRUE(command_ok) << last_error();
    EXPECT_TRUE(compile_ok) << last_error();
}

// A long line never ended is written at the level of its stream: print's as information, the
// error stream's as a warning.
TEST_F(PythonTest, ALongUnendedLineIsTracedAtItsStreamsLevel) {
    tdn::KmodScript* p = plugin();
    ASSERT_NE(p, nullptr);
    // The fixture's record keeps no levels, so this test listens for itself, and its listener
    // needs a lock of its own.
    std::mutex mutex;
    std::vector<std::pair<tdc::LogLevel, std::string>> seen;
    const auto id = tdc::LogMgr::get().add_listener([&](tdc::LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex);
        // Lets the two lines of 5000 characters through and keeps shorter trace lines out of the
        // count.
        if (text.size() > 4096) seen.emplace_back(level, text);
    });
    EXPECT_TRUE(
        p->execute_command("import sys\nsys.stdout.write('o' * 5000)\nsys.stderr.write('e' * 5000)\n", false))
        << last_error();
    // The listener refers to the local mutex and list, so it is removed before they go out of
    // scope.
    tdc::LogMgr::get().remove_listener(id);
    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, tdc::LogLevel::info);
    EXPECT_EQ(seen[0].second, std::string(5000, 'o'));
    EXPECT_EQ(seen[1].first, tdc::LogLevel::warning);
    EXPECT_NE(seen[1].second.find(std::string(5000, 'e')), std::string::npos);
}

// A sample of every library's entries, each called from Python with the sweep's argument lists:
// nothing crashes, and no call raises except a table walker given no table.
TEST_F(PythonTest, EveryLibrarySampledFromPythonCrashesNothingAndRaisesNothing) {
    ASSERT_NE(test_fakes::add_null_window(kernel()), nullptr);
    tdn::KmodScript* p = plugin();
    ASSERT_NE(p, nullptr);
    // The numbers in walkers are positions counted from 1 of the argument that must be a table:
    // for 3, a TypeError is accepted when fewer than three arguments came or a[2] is no list,
    // tuple or dict. One function in four is called, plus every walker, while a sleep with huge
    // arguments would hold up the test. The argument lists include integers beyond 64 bits, such
    // as 2**70. The library count is fixed, so adding or removing a library means changing it
    // here.
    EXPECT_TRUE(p->execute_command(R"(
import builtins, math
walkers = {
  'td_vertex_pool.update_vertices_position': 3, 'td_vertex_pool.update_vertices_color': 3,
  'td_vertex_pool.nbody_set_positions': 3, 'td_vertex_pool.nbody_set_velocities': 3,
  'td_polyline.set_vertices_position': 4, 'td_polyline.set_vertices_color': 4,
  'td_gpu_program.uniform1iv': 4, 'td_gpu_program.uniform1fv': 4, 'td_gpu_program.uniform2fv': 4,
  'td_gpu_program.uniform3fv': 4, 'td_gpu_program.uniform4fv': 4, 'td_gpu_program.uniform1ui64v': 4,
  'td_gpu_program.uniform_1ui64v': 4, 'td_texture.heman_generate_color_gradient': 3,
  'td_texture.heman_generate_island_map': 5, 'td_texture.heman_generate_planet_map': 5,
}
blocking = {'td_utils.thread_sleep'}
args = [
  (), (None, None, None), (-1,) * 6, (2**63 - 1, -2**63, 2**70, -2**70),
  (math.nan, math.inf, -math.inf, 1e308), ('',) * 4, ('x', 1, 'y', 2, 'z', 3),
  ([], {}, (), [1, [2, [3]]]), (True, False, True), ('a' * 70000, b'\0\xff' * 1000),
  (bytearray(b'ab'), object(), print, 2.5),
]
failures = []
libraries = sorted(n for n in dir(builtins) if n.startswith('td_'))
assert len(libraries) == 47, libraries
for lib in libraries:
    module = getattr(builtins, lib)
    names = sorted(n for n in dir(module) if callable(getattr(module, n)) and not n.startswith('__'))
    for i, name in enumerate(names):
        full = lib + '.' + name
        if full in blocking or (i % 4 != 0 and full not in walkers):
            continue
        for a in args:
            try:
                getattr(module, name)(*a)
            except TypeError as e:
                at = walkers.get(full)
                if at is None or (len(a) >= at and isinstance(a[at - 1], (list, tuple, dict))):
                    failures.append('%s%r: %s' % (full, a[:3], e))
            except BaseException as e:
                failures.append('%s%r: %r' % (full, a[:3], e))
if failures:
    raise AssertionError('\n'.join(failures[:20]))
)",
                                   false))
        << last_error();
}

TEST_F(PythonTest, TwoScriptThreadsRunPythonBesideAFrameScript) {
    tdn::Window3d* w = new_window();
    const char* worker = R"(
total = 0
for i in range(300):
    if td_utils.crc32('thread %d' % i) is not None:
        total += 1
print('THREAD done %d' % (total == 300))
)";
    add_script("worker_a", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_ZOMBIE, worker);
    add_script("worker_b", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_ZOMBIE, worker);
    add_script("frame", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_FRAME, "n = td_utils.crc32('frame')\n");
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    tdn::KmodScript* p = plugin();
    ASSERT_NE(p, nullptr);
    tdn::RegistryRecord* frame =
        tdn::scene_registry_find_in_list_by_name(scene(), tdn::RECORD_KIND_SCRIPT, "frame");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(tdn::run_script_in_thread(&kernel(), "worker_a", w, true, false, 0));
    ASSERT_TRUE(tdn::run_script_in_thread(&kernel(), "worker_b", w, true, false, 0));
    // These runs are on the test's own thread while the workers may still be looping, so the
    // interpreter has to pass between three threads.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(p->run_script(frame->script())) << last_error();
    // The workers print at their end, so they must be joined before their lines are read.
    tdn::kernel_join_script_threads(&kernel());
    EXPECT_EQ(lines("THREAD "), (std::vector<std::string>{"done 1", "done 1"})) << all_lines();
    EXPECT_FALSE(traced("*** RUNTIME ERROR"));
}

// A script run by name in a namespace of its own, on its thread or on the calling thread, starts
// from nothing each time, does not see the window's namespace and loses its own when the run ends.
TEST_F(PythonTest, EachRunInANamespaceOfItsOwnStartsFreshAndDropsItAfterwards) {
    tdn::Window3d* w = new_window();
    // A Lua script gives the window a Lua state, whose namespace the window's Python scripts share.
    add_script("lua_init", tdn::SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_INIT, "x = 1\n");
    add_script("window_init", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_INIT, "in_window = 1\n");
    // Each part of the output tells something about the namespace. runs is 1 in a new one and
    // grows in one that was kept, the second number is 1 if the window's names are visible, and
    // the Probe prints when the last reference to it goes, which happens when its namespace is
    // dropped.
    tdn::ScriptRecord* own = add_script("own", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_ZOMBIE, R"(
class Probe:
    def __del__(self):
        print('RUN dropped')
probe = Probe()
runs = globals().get('runs', 0) + 1
print('RUN %d %d' % (runs, 'in_window' in globals()))
)");
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    refresh(w);
    ASSERT_TRUE(tdn::run_init_scripts(&kernel(), w));
    own->get_script()->new_lua_state = 1;
    const auto runs_of = [&](tdn::Window3d* window, bool in_thread) {
        const size_t from = line_count();
        // Runs the script twice and joins after each run, so the first run's line about the
        // dropped Probe comes before the second run's output.
        for (int run = 0; run < 2; ++run) {
            EXPECT_TRUE(tdn::run_script_in_thread(&kernel(), "own", window, in_thread, false, 0));
            tdn::kernel_join_script_threads(&kernel());
        }
        std::vector<std::string> runs;
        for (const std::string& l : lines_since(from))
            if (l.rfind("RUN ", 0) == 0) runs.push_back(l.substr(4));
        return runs;
    };
    // On a thread, and on the calling thread without the window's state: fresh each time.
    const std::vector<std::string> fresh = {"1 0", "dropped", "1 0", "dropped"};
    EXPECT_EQ(runs_of(w, true), fresh) << all_lines();
    EXPECT_EQ(own->get_script()->lua_state, nullptr);
    // Nothing compiled is kept once the script's own namespace has gone, so the following run has
    // to compile the text again.
    EXPECT_EQ(own->get_script()->compiled, 0);
    EXPECT_EQ(runs_of(nullptr, false), fresh) << all_lines();
    EXPECT_EQ(own->get_script()->lua_state, nullptr);
    // Given the window, the script runs in the window's namespace, which it keeps.
    EXPECT_EQ(runs_of(w, false), (std::vector<std::string>{"1 1", "dropped", "2 1"})) << all_lines();
    EXPECT_EQ(own->get_script()->lua_state, w->lua_master_state);
    EXPECT_FALSE(traced("*** RUNTIME ERROR"));
}

// A compiled script run by name for a window without a Lua state loses its state; it runs where a
// script without one does, each time, instead of failing unseen.
TEST_F(PythonTest, AScriptRunByNameForAWindowWithoutALuaStateStillRuns) {
    tdn::Window3d* w = new_window();
    add_script("named", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_ZOMBIE, "print('RUN named')\n");
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    refresh(w);
    // The condition the test depends on: with no Lua script in the scene, the window has no Lua
    // state to give to the script.
    ASSERT_EQ(w->lua_master_state, nullptr);
    // The second run matters as much as the first, because it starts from the state in which the
    // first one left the script.
    for (int run = 0; run < 2; ++run)
        EXPECT_TRUE(tdn::run_script_in_thread(&kernel(), "named", w, false, false, 0));
    EXPECT_EQ(lines("RUN "), (std::vector<std::string>{"named", "named"})) << all_lines();
    EXPECT_FALSE(traced("*** RUNTIME ERROR"));
}

TEST_F(PythonTest, AfterAnUnloadTheNextCompileLoadsThePluginAgain) {
    tdn::Window3d* w = new_window();
    add_script("first", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_INIT, "print('RUN first')\n");
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    refresh(w);
    EXPECT_TRUE(tdn::run_init_scripts(&kernel(), w));
    EXPECT_EQ(tdn::unload_python_plugin_version(&kernel(), 3, 11), 1);

    // Removes the first script, so that the new compile and run concern the second one only and
    // "first" is printed once.
    clear_scene();
    tdn::Window3d* w2 = new_window();
    add_script("second", SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_INIT, "print('RUN second')\n");
    // Nothing names the plugin's file again: the compile finds no plugin loaded and loads it from
    // the name given in SetUp().
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w2));
    refresh(w2);
    EXPECT_TRUE(tdn::run_init_scripts(&kernel(), w2));
    EXPECT_EQ(lines("RUN "), (std::vector<std::string>{"first", "second"})) << all_lines();
}

}  // namespace
