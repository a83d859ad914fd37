// The Wren core plugin through its scripting-plugin operations: scripts sharing the module
// "main", compiled once and run again and again, recompiled when their text changes; the
// `td_utils` natives; the error traces and last-error texts; one VM under script threads.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scripting/script_interrupt.h"
#include "scripting/wren/wren_core_plugin.h"
#include "tdc/log.h"
#include "tdn/app_engine.h"
#include "tdn/script.h"
#include "windows/window_fixture.h"

namespace {

constexpr auto kError = tdc::LogLevel::error;
constexpr auto kInfo = tdc::LogLevel::info;

// Every trace line written while it lives.
class TraceCapture {
public:
    TraceCapture() {
        handle_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            std::lock_guard lock(mutex_);
            lines_.push_back({level, std::string(text)});
        });
    }
    ~TraceCapture() { tdc::LogMgr::get().remove_listener(handle_); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    int count(tdc::LogLevel level, const std::string& text) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& l : lines_) n += l.first == level && l.second == text;
        return n;
    }
    // The lines of one level, in order.
    std::vector<std::string> at(tdc::LogLevel level) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (auto& l : lines_)
            if (l.first == level) out.push_back(l.second);
        return out;
    }
    bool contains(const std::string& part) const {
        std::lock_guard lock(mutex_);
        for (auto& l : lines_)
            if (l.second.find(part) != std::string::npos) return true;
        return false;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<tdc::LogLevel, std::string>> lines_;
    int handle_ = 0;
};

// The declaration that gives a script the engine's natives.
constexpr const char* kTdUtils =
    "class td_utils {\n"
    "  foreign static get_demo_dir()\n"
    "  foreign static trace(text)\n"
    "  foreign static get_elapsed_time()\n"
    "}\n";

std::unique_ptr<tdn::Script> make_script(const char* name, const std::string& source) {
    auto s = std::make_unique<tdn::Script>();
    s->set_name(name);
    s->set_language(tdn::SCRIPT_LANGUAGE_WREN);
    s->set_source_code(source.c_str());
    return s;
}

std::string last_error(tdn::KmodScript& plugin) {
    const char* text = plugin.get_last_error();
    return text ? text : "<none>";
}

class WrenPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin->init());
        ASSERT_TRUE(plugin->start());
        traces.clear();
    }
    void TearDown() override {
        plugin->stop();
        plugin->terminate();
    }

    // Runs a one-off script; its name is unique so that nothing is reused.
    bool run(const std::string& source) {
        auto script = make_script(("once" + std::to_string(++runs_)).c_str(), source);
        return plugin->run_script(script.get());
    }

    TraceCapture traces;
    std::unique_ptr<tdn::KmodScript> plugin{new tdn::KmodScriptWren(nullptr)};

private:
    int runs_ = 0;
};

TEST_F(WrenPluginTest, AnswersTheFixedOperations) {
    tdn::Script script;
    EXPECT_EQ(plugin->get_language(), tdn::SCRIPT_LANGUAGE_WREN);
    EXPECT_TRUE(plugin->register_libs());
    EXPECT_FALSE(plugin->set_share_state(true));
    EXPECT_FALSE(plugin->execute_command("var a = 1", false));
    EXPECT_FALSE(plugin->execute_command_on_state(nullptr, "var a = 1", 0, true));
    EXPECT_TRUE(plugin->compile_text("this is no Wren", nullptr, false));
    EXPECT_EQ(plugin->new_state(nullptr), nullptr);
    EXPECT_FALSE(plugin->close_state(nullptr));
    EXPECT_FALSE(plugin->set_python_home("/py"));
    EXPECT_FALSE(plugin->set_python_path("/py"));
    EXPECT_FALSE(plugin->call_global_function(nullptr, "f", true));
    EXPECT_EQ(plugin->reserved(), 0);
    plugin->dump_all_funcs(0);
    plugin->set_param_1i("x", 1);
    // Compiling looks at no text: errors show when the script runs.
    script.set_source_code("var 1 = 2");
    EXPECT_TRUE(plugin->compile_script(&script, true));
    EXPECT_TRUE(plugin->reset_script(&script));
    EXPECT_FALSE(plugin->compile_script(nullptr, false));
    EXPECT_FALSE(plugin->reset_script(nullptr));
    EXPECT_FALSE(plugin->run_script(nullptr));
    EXPECT_EQ(plugin->get_last_error(), nullptr);

    auto& wren = static_cast<tdn::KmodScriptWren&>(*plugin);
    EXPECT_EQ(wren.get_lib_prefix(), "td_");
    EXPECT_FALSE(plugin->set_lib_prefix(nullptr));
    EXPECT_TRUE(plugin->set_lib_prefix("my_"));
    EXPECT_EQ(wren.get_lib_prefix(), "my_");
    EXPECT_STREQ(plugin->get_name(), "Wren");
    EXPECT_EQ(plugin->get_type(), tdc::PLUGIN_TYPE_SCRIPTING);
    EXPECT_TRUE(traces.at(kError).empty());
}

TEST(WrenPluginLifecycle, StartAndStopAreIdempotentAndARestartBeginsAnEmptyMain) {
    TraceCapture traces;
    tdn::KmodScriptWren plugin(nullptr);
    auto declare = make_script("declare", "var Kept = 1");
    auto use = make_script("use", "Kept = Kept + 1");

    EXPECT_FALSE(plugin.run_script(declare.get()));  // not started
    EXPECT_EQ(traces.count(kError, "Wren script declare not run: the virtual machine is not started."), 1);
    ASSERT_TRUE(plugin.init());
    ASSERT_TRUE(plugin.init());
    EXPECT_EQ(traces.count(tdc::LogLevel::debug, "plugin Wren (id=0) - initialize()"), 1);
    ASSERT_TRUE(plugin.start());
    ASSERT_TRUE(plugin.start());
    EXPECT_EQ(traces.count(kInfo, "Wren version: 0.4.0"), 1);
    EXPECT_EQ(traces.count(kInfo, "initialization ok."), 1);
    EXPECT_TRUE(plugin.is_started());

    ASSERT_TRUE(plugin.run_script(declare.get()));
    ASSERT_TRUE(plugin.run_script(use.get()));
    plugin.stop();
    plugin.stop();
    EXPECT_FALSE(plugin.is_started());
    EXPECT_FALSE(plugin.run_script(use.get()));

    ASSERT_TRUE(plugin.start());
    EXPECT_FALSE(plugin.run_script(use.get()));  // Kept went with the old VM
    EXPECT_EQ(last_error(plugin), "main line 1 - Error at 'Kept': Variable is used but not defined.");
    EXPECT_TRUE(plugin.run_script(declare.get()));
    plugin.terminate();
    plugin.terminate();
    EXPECT_EQ(traces.count(tdc::LogLevel::debug, "plugin Wren (id=0) - terminate()"), 1);
    // Destroyed while started: the VM goes with the plugin.
}

// The INIT script declares what the FRAME script uses; the FRAME script runs frame after frame.
TEST_F(WrenPluginTest, AFrameScriptUsesWhatTheInitScriptDeclared) {
    auto init = make_script("init", std::string(kTdUtils) + "var Frames = 0\n");
    init->set_run_mode(tdn::SCRIPT_RUN_MODE_INIT);
    auto frame = make_script("frame", "Frames = Frames + 1\ntd_utils.trace(\"frame %(Frames)\")\n");
    frame->set_run_mode(tdn::SCRIPT_RUN_MODE_FRAME);

    ASSERT_TRUE(plugin->run_script(init.get()));
    for (int i = 1; i <= 100; ++i) ASSERT_TRUE(plugin->run_script(frame.get())) << "frame " << i;
    for (int i : {1, 2, 50, 100}) EXPECT_EQ(traces.count(kInfo, "frame " + std::to_string(i)), 1) << i;
    EXPECT_EQ(traces.count(kInfo, "frame 101"), 0);
    EXPECT_TRUE(traces.at(kError).empty());
}

// A FRAME script that declares module variables and classes, the natives class among them,
// runs its body again at every frame.
TEST_F(WrenPluginTest, AFrameScriptWithDeclarationsRunsEveryFrame) {
    auto frame = make_script("frame", std::string(kTdUtils) +
                                          "var Start = 10\n"
                                          "class Counter {\n"
                                          "  static next(n) { n + 1 }\n"
                                          "}\n"
                                          "var Value = Counter.next(Start)\n"
                                          "td_utils.trace(\"value %(Value)\")\n");
    for (int i = 1; i <= 100; ++i) ASSERT_TRUE(plugin->run_script(frame.get())) << "frame " << i;
    EXPECT_EQ(traces.count(kInfo, "value 11"), 100);
    EXPECT_TRUE(traces.at(kError).empty()) << traces.at(kError).front();
}

// Queued updates and live coding replace the source; the next run runs the new text, which may
// define again what the old text defined, and scripts compiled before see the new values.
TEST_F(WrenPluginTest, AChangedSourceIsCompiledAgain) {
    auto init = make_script("init", kTdUtils);
    auto speed = make_script("speed", "var Speed = 1\nclass Ship {\n  static name { \"old\" }\n}\n");
    auto reader = make_script("reader", "td_utils.trace(\"speed %(Speed) %(Ship.name)\")");
    ASSERT_TRUE(plugin->run_script(init.get()));
    ASSERT_TRUE(plugin->run_script(speed.get()));
    ASSERT_TRUE(plugin->run_script(reader.get()));
    EXPECT_EQ(traces.count(kInfo, "speed 1 old"), 1);

    // As a queued update does it.
    tdn::Script update;
    update.set_source_code("var Speed = 2\nclass Ship {\n  static name { \"new\" }\n}\nvar Added = 1\n");
    ASSERT_TRUE(speed->update(&update));
    ASSERT_TRUE(plugin->run_script(speed.get())) << last_error(*plugin);
    ASSERT_TRUE(plugin->run_script(reader.get()));
    EXPECT_EQ(traces.count(kInfo, "speed 2 new"), 1);

    // As a reload from the file does it; what the second text added may be defined again too.
    speed->set_source_code("var Speed = 3\nvar Added = 2\nclass Ship {\n  static name { \"newer\" }\n}\n");
    ASSERT_TRUE(plugin->run_script(speed.get())) << last_error(*plugin);
    ASSERT_TRUE(plugin->run_script(reader.get()));
    EXPECT_EQ(traces.count(kInfo, "speed 3 newer"), 1);

    // The module is shared: another script declaring the same name assigns the same variable.
    EXPECT_TRUE(run("var Speed = 4"));
    ASSERT_TRUE(plugin->run_script(reader.get()));
    EXPECT_EQ(traces.count(kInfo, "speed 4 newer"), 1);
    EXPECT_TRUE(traces.at(kError).empty());
}

TEST_F(WrenPluginTest, ACompileErrorIsTracedAtEveryRunUntilTheTextIsMended) {
    auto script = make_script("broken", "var Good = 1\nvar 2 = 3\n");
    const std::string trace = "[Wren] main line 2 - Error at '2': Expect variable name.";
    for (int run = 1; run <= 2; ++run) {
        EXPECT_FALSE(plugin->run_script(script.get()));
        // The same error again: nothing of the failed text is "already defined" the second time.
        EXPECT_EQ(traces.count(kError, trace), run);
        EXPECT_EQ(last_error(*plugin), "main line 2 - Error at '2': Expect variable name.");
    }
    EXPECT_EQ(traces.at(kError).size(), 2u);
    // The script's own bookkeeping is the Lua plugin's, not this one's.
    EXPECT_EQ(script->errors_state, 0);
    EXPECT_EQ(script->error_count, 0);

    script->set_source_code("var Good = 1\nvar Two = 3\n");
    EXPECT_TRUE(plugin->run_script(script.get()));
    EXPECT_TRUE(run("Good = Good + Two"));
}

TEST_F(WrenPluginTest, ARuntimeErrorTracesTheMessageAndEveryFrame) {
    auto script = make_script("fails",
                              "class Boom {\n"
                              "  static go() { Fiber.abort(\"boom\") }\n"
                              "}\n"
                              "Boom.go()\n");
    // The message, then one line per frame from the innermost out.
    auto expect_report = [&] {
        const std::vector<std::string> errors = traces.at(kError);
        ASSERT_EQ(errors.size(), 3u);
        EXPECT_EQ(errors[0], "[Wren] boom");
        EXPECT_EQ(errors[1].rfind("[Wren] main line 2 in ", 0), 0u) << errors[1];
        EXPECT_EQ(errors[2], "[Wren] main line 4 in (script)");
    };
    EXPECT_FALSE(plugin->run_script(script.get()));
    expect_report();
    // The outermost frame is reported last.
    EXPECT_EQ(last_error(*plugin), "main line 4 - (script)");

    // Every failing run reports again, and other scripts run on.
    traces.clear();
    EXPECT_FALSE(plugin->run_script(script.get()));
    expect_report();
    EXPECT_TRUE(run("var After = 1"));

    EXPECT_FALSE(run("null.missing"));
    EXPECT_EQ(traces.count(kError, "[Wren] Null does not implement 'missing'."), 1);
}

// While a stop request stands, a fiber fails at its next loop or call, also one that catches the
// error; once it is cleared the VM runs scripts again.
TEST_F(WrenPluginTest, AStopRequestEndsEndlessLoopsAndTheVmStaysUsable) {
    const char* cases[] = {
        "while (true) {}",
        "class Step {\n  static go() {}\n}\nwhile (true) Step.go()\n",
        "while (true) {\n  Fiber.new {\n    while (true) {}\n  }.try()\n}\n",
    };
    for (const char* source : cases) {
        traces.clear();
        tdn::script_interrupt_request();
        EXPECT_FALSE(run(source)) << source;
        tdn::script_interrupt_clear();
        EXPECT_EQ(traces.count(kError, "[Wren] script interrupted"), 1) << source;
        EXPECT_TRUE(run("var Counted = 0\nfor (i in 1..1000) Counted = Counted + i")) << source;
    }
}

TEST_F(WrenPluginTest, ScriptsWithoutATextOrAVmAreRefused) {
    tdn::Script empty;
    empty.set_name("empty");
    EXPECT_FALSE(plugin->run_script(&empty));
    EXPECT_EQ(traces.count(kError, "Wren script empty not run: it has no source text."), 1);
}

TEST_F(WrenPluginTest, TraceWritesAStringAndRefusesAnythingElse) {
    ASSERT_TRUE(run(kTdUtils));
    EXPECT_TRUE(run("td_utils.trace(\"hello \\%s \\%d from Wren\")\nSystem.print(\"printed\")"));
    EXPECT_EQ(traces.count(kInfo, "hello %s %d from Wren"), 1);
    EXPECT_FALSE(traces.contains("printed"));  // System.print writes nothing

    for (const char* argument : {"42", "null", "[\"a\"]", "td_utils", "true"}) {
        traces.clear();
        SCOPED_TRACE(argument);
        EXPECT_FALSE(run(std::string("td_utils.trace(") + argument + ")"));
        const std::vector<std::string> errors = traces.at(kError);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0], "[Wren] td_utils.trace(_) expects a string.");
        EXPECT_EQ(errors[1], "[Wren] main line 1 in (script)");
        EXPECT_TRUE(traces.at(kInfo).empty());
    }
}

// Only the three signatures of a class td_utils in "main" are bound; anything else is Wren's own
// error about the missing foreign method.
TEST_F(WrenPluginTest, OnlyTheNativesOfTdUtilsAreBound) {
    struct Case {
        const char* declaration;
        bool binds;
    } cases[] = {
        {"class td_utils {\n  construct new() {}\n  foreign "
         "trace(text)\n}\ntd_utils.new().trace(\"instance\")",
         true},
        {"class td_utils {\n  foreign static get_elapsed_time()\n}", true},
        {"class td_utils {\n  foreign static trace(a, b)\n}", false},
        {"class td_utils {\n  foreign static get_time()\n}", false},
        {"class utils {\n  foreign static trace(text)\n}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        // A plugin of its own each time: every case declares td_utils.
        tdn::KmodScriptWren fresh(nullptr);
        ASSERT_TRUE(fresh.start());
        auto script = make_script("natives", c.declaration);
        EXPECT_EQ(fresh.run_script(script.get()), c.binds) << last_error(fresh);
        EXPECT_EQ(traces.contains("[Wren] Could not find foreign method"), !c.binds);
        traces.clear();
        fresh.stop();
    }
}

// The scripts' module is "main" wherever a module is named: in the VM's own messages, in the
// traces and in the last error. Imports cannot load anything: the name stays as written.
TEST_F(WrenPluginTest, MessagesNameTheModuleMain) {
    struct Case {
        const char* source;
        const char* message;  // the runtime error's trace, or null when the script succeeds
        const char* last_error;
    } cases[] = {
        {"class NotBound {\n  foreign m()\n}",
         "[Wren] Could not find foreign method 'm()' for class NotBound in module 'main'.",
         "main line 2 - (script)"},
        {"var x = 1\nimport \"./lib\" for X", "[Wren] Could not load module './lib'.",
         "main line 2 - (script)"},
        {"import \"meta\" for Nope", "[Wren] Could not find a variable named 'Nope' in module 'meta'.",
         "main line 1 - (script)"},
        {"import \"meta\" for Meta\n"
         "if (!Meta.getModuleVariables(\"main\").contains(\"Meta\")) Fiber.abort(\"no main\")\n"
         "Fiber.abort(Fiber.new { Meta.getModuleVariables(\"./main\") }.try())",
         "[Wren] Could not find a module named './main'.", "main line 3 - (script)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        traces.clear();
        EXPECT_FALSE(run(c.source));
        const std::vector<std::string> errors = traces.at(kError);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front(), c.message);
        EXPECT_EQ(last_error(*plugin), c.last_error);
    }
}

TEST_F(WrenPluginTest, WithoutAnEngineTheDemoDirIsEmptyAndNoTimeHasPassed) {
    ASSERT_TRUE(run(kTdUtils));
    EXPECT_TRUE(
        run("td_utils.trace(\"dir [%(td_utils.get_demo_dir())] time %(td_utils.get_elapsed_time())\")"));
    EXPECT_EQ(traces.count(kInfo, "dir [] time 0"), 1);
}

// A started engine: the kernel's demo directory, and the elapsed time of the window of the
// calling thread once there is one.
class WrenPluginWindowTest : public window_test::WindowTest {
protected:
    void SetUp() override {
        window_test::WindowTest::SetUp();
        ASSERT_TRUE(plugin.start());
        auto init = make_script("init", kTdUtils);
        ASSERT_TRUE(plugin.run_script(init.get()));
    }
    void TearDown() override {
        plugin.stop();
        window_test::WindowTest::TearDown();
    }
    std::string traced(const char* expression) {
        TraceCapture capture;
        auto script = make_script("probe", std::string("td_utils.trace(\"%(") + expression + ")\")");
        EXPECT_TRUE(plugin.run_script(script.get())) << last_error(plugin);
        std::vector<std::string> lines = capture.at(kInfo);
        return lines.empty() ? "<nothing>" : lines.back();
    }
    tdn::KmodScriptWren plugin{nullptr};
};

TEST_F(WrenPluginWindowTest, TheDemoDirAndTheElapsedTimeComeFromTheEngine) {
    EXPECT_EQ(traced("td_utils.get_demo_dir()"), "");
    ASSERT_TRUE(engine.set_demo_dir("/demos/wren/"));
    EXPECT_EQ(traced("td_utils.get_demo_dir()"), "/demos/wren/");

    EXPECT_EQ(traced("td_utils.get_elapsed_time()"), "0");  // no window yet
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    window(id)->elapsed_time = 2.5f;
    EXPECT_EQ(traced("td_utils.get_elapsed_time()"), "2.5");

    // Another thread has no window of its own while two are listed.
    ASSERT_NE(create(), 0u);
    std::string seen;
    std::thread other([&] { seen = traced("td_utils.get_elapsed_time()"); });
    other.join();
    EXPECT_EQ(seen, "0");
    EXPECT_EQ(traced("td_utils.get_elapsed_time()"), "2.5");
}

// Script threads share the one VM: runs are serialised by the plugin lock, so every increment
// lands, while other threads read the last error.
TEST_F(WrenPluginTest, ScriptThreadsShareTheVmOneRunAtATime) {
    ASSERT_TRUE(run(std::string(kTdUtils) + "var Count = 0\nvar Each = {}\n"));
    constexpr int kThreads = 4;
    constexpr int kRuns = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own script, which declares and uses its own variable too.
            const std::string mine = "Mine" + std::to_string(t);
            auto script =
                make_script(("thread" + std::to_string(t)).c_str(),
                            "var " + mine + " = Count\nCount = Count + 1\nEach[" + std::to_string(t) +
                                "] = (Each[" + std::to_string(t) + "] || 0) + 1\n");
            auto failing = make_script(("fails" + std::to_string(t)).c_str(), "Fiber.abort(\"thread\")");
            for (int i = 0; i < kRuns; ++i) {
                EXPECT_TRUE(plugin->run_script(script.get()));
                if (i % 10 == 0) {
                    EXPECT_FALSE(plugin->run_script(failing.get()));
                    EXPECT_NE(plugin->get_last_error(), nullptr);
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(run("td_utils.trace(\"count %(Count) %(Each[0]) %(Each[3])\")"));
    EXPECT_EQ(traces.count(kInfo, "count 400 100 100"), 1);
}

}  // namespace
