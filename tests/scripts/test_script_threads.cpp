// Named scripts run at once: on the calling thread, on a thread of their own (pinned, with or
// without a worker window), the record a thread leaves, and shutdown with a script that loops.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "engine/script_threads.h"
#include "script_fixture.h"
#include "scripting/script_compile.h"
#include "tdn/script_utils.h"

namespace {

using script_test::FakeScript;
using script_test::ScriptTest;
using tdn::SCRIPT_LANGUAGE_LUA;
using tdn::SCRIPT_RUN_MODE_ZOMBIE;

// Runs scripts by name through run_script_in_thread and looks at what the plugin was asked to do,
// which Lua state the run had and how the script record was left. This fixture gives its tests one
// window with a fake Lua plugin and a master state; the plugin goes into the slot first, because
// the state is made from it. A hook on the fake captures values during a run, and tests join the
// script threads before checking results written on a thread. The recorded calls are cleared last,
// so that counts of states made start at zero, and the thread list is read under its lock.
class ThreadTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        w = new_window();
        lua = fake("Lua", SCRIPT_LANGUAGE_LUA);
        w->script_plugins[0] = lua;
        ASSERT_TRUE(tdn::window3d_init_lua_master_state(&kernel(), w));
        lua->clear_calls();
    }
    size_t thread_count() {
        tdc::ThreadLockGuard guard(kernel().script_lists_lock);
        return app().script_threads.size();
    }

    tdn::Window3d* w = nullptr;
    FakeScript* lua = nullptr;
};

TEST_F(ThreadTest, AnUnknownNameRunsNothingAndStartsNoThread) {
    add_script("known", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_ZOMBIE);
    // Both ways of running must refuse an unknown or null name before any thread is started, so
    // the answer is false even for the threaded run.
    for (bool in_thread : {true, false}) {
        EXPECT_FALSE(tdn::run_script_in_thread(&kernel(), "unknown", w, in_thread, false, 0));
        EXPECT_FALSE(tdn::run_script_in_thread(&kernel(), nullptr, w, in_thread, false, 0));
    }
    EXPECT_EQ(thread_count(), 0u);
    EXPECT_TRUE(lua->runs().empty());
    EXPECT_TRUE(logged(tdc::LogLevel::warning, "no script named unknown"));
}

// The thread works on a copy in a state of its own; the record changes only when it is done.
TEST_F(ThreadTest, ALuaScriptOnItsThreadRunsInAFreshStateAndLeavesTheRecordStatelessAndUncompiled) {
    tdn::ScriptRecord* r = add_script("worker", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_ZOMBIE);
    tdn::Script* shared = r->get_script();
    // Set by hand so that two things can be seen: the thread's copy starts uncompiled, and the
    // shared record keeps its 1 until the thread is done.
    shared->compiled = 1;
    // Holds the script in its hook until the promise is fulfilled, which gives the test time to
    // look at the record during the run.
    std::promise<void> checked;
    std::shared_future<void> go = checked.get_future().share();
    lua_State* seen = nullptr;
    bool seen_compiled = true;
    // Runs on the script thread. It writes to locals of the test, so the thread has to be joined
    // before they are read or go out of scope.
    lua->on_run = [&](tdn::Script* s) {
        seen = s->lua_state;
        seen_compiled = s->compiled != 0;
        go.wait();
    };
    ASSERT_TRUE(tdn::run_script_in_thread(&kernel(), "worker", w, true, false, 0));
    while (lua->runs().empty()) std::this_thread::yield();
    // While it runs, the record is as the caller left it.
    EXPECT_EQ(shared->lua_state, w->lua_master_state);
    EXPECT_EQ(shared->compiled, 1);
    // The record has been checked, so the script may finish. Joining before this point would wait
    // for ever, as the hook would still be blocked.
    checked.set_value();
    tdn::kernel_join_script_threads(&kernel());

    // One state was made and the same number closed, so the private state does not outlive the
    // run.
    EXPECT_EQ(lua->count("new_state"), 1);
    EXPECT_EQ(lua->count("close_state"), 1);
    EXPECT_NE(seen, nullptr);
    EXPECT_NE(seen, w->lua_master_state);
    EXPECT_FALSE(seen_compiled);
    // The thread's state is gone and the record must not point to it. With new_lua_state at 1 and
    // compiled at 0, a later run makes a state of its own and compiles the script there.
    EXPECT_EQ(shared->lua_state, nullptr);
    EXPECT_EQ(shared->new_lua_state, 1);
    EXPECT_EQ(shared->compiled, 0);
}

TEST_F(ThreadTest, MaskOnePinsTheThreadToProcessorZeroBeforeTheScriptRuns) {
    add_script("pinned", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_ZOMBIE);
    int cpu = -1;
    int allowed = 0;
    bool zero_allowed = false;
    // The processor and the affinity are read inside the script, which shows that the pinning was
    // done before it started.
    lua->on_run = [&](tdn::Script*) {
        cpu = sched_getcpu();
        cpu_set_t set;
        CPU_ZERO(&set);
        // If the query fails, allowed stays 0 and the check for 1 fails, so an error cannot pass
        // as a pinned thread.
        if (pthread_getaffinity_np(pthread_self(), sizeof(set), &set) == 0) {
            allowed = CPU_COUNT(&set);
            zero_allowed = CPU_ISSET(0, &set);
        }
    };
    // The last argument is a bit mask of processors: 1 has only bit 0 set, which allows processor
    // 0 alone. This call names the window by id, not by pointer.
    ASSERT_TRUE(tdn_utils_execute_script("pinned", w->id, true, false, 1));
    tdn::kernel_join_script_threads(&kernel());
    EXPECT_EQ(cpu, 0);
    EXPECT_EQ(allowed, 1);
    EXPECT_TRUE(zero_allowed);
}

TEST_F(ThreadTest, AThreadWithoutAWindowDoesNothing) {
    tdn::ScriptRecord* r = add_script("lonely", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_ZOMBIE);
    r->get_script()->compiled = 1;
    // The answer is true because a thread was started, although without a window it runs nothing.
    // The record must also keep its compiled flag, since no run took place.
    ASSERT_TRUE(tdn::run_script_in_thread(&kernel(), "lonely", nullptr, true, false, 0));
    tdn::kernel_join_script_threads(&kernel());
    EXPECT_TRUE(lua->runs().empty());
    EXPECT_EQ(r->get_script()->compiled, 1);
}

TEST_F(ThreadTest, OnTheCallingThreadTheAnswerSaysWhetherTheScriptRan) {
    struct Case {
        const char* what;
        tdn::SCRIPT_LANGUAGE language;
        bool kill_window;
        bool ran;
    };
    // The row that kills the window has to stay last: the window is not made again, and w must not
    // be used after it.
    const Case cases[] = {
        {"a Lua script of the only window", SCRIPT_LANGUAGE_LUA, false, true},
        {"a language without a plugin", tdn::SCRIPT_LANGUAGE_PYTHON_3, false, false},
        {"no window", SCRIPT_LANGUAGE_LUA, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_scene();
        lua->clear_calls();
        add_script("now", c.language, SCRIPT_RUN_MODE_ZOMBIE);
        if (c.kill_window) {
            ASSERT_TRUE(engine.core3d_kill_window3d(static_cast<int>(w->id)));
        }
        // The window argument is null, so the run falls back on the window that exists. On the
        // calling thread the result tells whether the script ran, not merely whether it was found.
        EXPECT_EQ(tdn::run_script_in_thread(&kernel(), "now", nullptr, false, false, 0), c.ran);
        EXPECT_EQ(lua->runs().size(), c.ran ? 1u : 0u);
    }
    EXPECT_EQ(thread_count(), 0u);
}

TEST_F(ThreadTest, OnTheCallingThreadAScriptsOwnStateIsClosedAfterTheRun) {
    tdn::ScriptRecord* r = add_script("own", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_ZOMBIE);
    tdn::Script* s = r->get_script();
    // Asks for a private state. The compiled flag is set as well, to show that it is cleared
    // before the run and not carried into the new state.
    s->new_lua_state = 1;
    s->compiled = 1;
    lua_State* seen = nullptr;
    lua->on_run = [&](tdn::Script* script) {
        seen = script->lua_state;
        EXPECT_EQ(script->compiled, 0) << "a new state holds no compiled chunk yet";
    };
    // Two runs must make and close two states, so a private state is not kept from one run to the
    // next.
    for (int run = 0; run < 2; ++run)
        EXPECT_TRUE(tdn::run_script_in_thread(&kernel(), "own", w, false, false, 0));
    EXPECT_EQ(lua->count("new_state"), 2);
    EXPECT_EQ(lua->count("close_state"), 2);
    EXPECT_NE(seen, w->lua_master_state);
    // The state was closed after the run, so a pointer left in the script would be a dangling one.
    EXPECT_EQ(s->lua_state, nullptr);
    EXPECT_EQ(s->compiled, 0);
}

// Whatever the language, a run in a state of its own asks the script's plugin for one: a state made
// holds the run and is closed after it; a plugin without per-run states runs the script as it is;
// only a Lua script cannot run without a state.
TEST_F(ThreadTest, ARunInAStateOfItsOwnAsksThePluginOfAnyLanguage) {
    struct Case {
        const char* what;
        tdn::SCRIPT_LANGUAGE language;
        bool makes_states;
        bool runs;
    };
    // The rows cover the three outcomes: a state is made and used, no state is made but the script
    // still runs, and no state is made so the script cannot run.
    const Case cases[] = {
        {"a Python plugin", tdn::SCRIPT_LANGUAGE_PYTHON_3_11, true, true},
        {"a plugin without per-run states", tdn::SCRIPT_LANGUAGE_WREN, false, true},
        {"a Lua plugin that makes no state", SCRIPT_LANGUAGE_LUA, false, false},
    };
    for (const Case& c : cases) {
        FakeScript* p = c.language == SCRIPT_LANGUAGE_LUA ? lua : fake("Other", c.language);
        p->makes_states = c.makes_states;
        // Put into the window's slot for its language, because the run takes its plugin from the
        // window.
        tdn::window3d_set_script_plugin(&kernel(), w, c.language, p);
        for (bool in_thread : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (in_thread ? " on a thread" : " on the calling thread"));
            clear_scene();
            p->clear_calls();
            tdn::Script* s = add_script("own", c.language, SCRIPT_RUN_MODE_ZOMBIE)->get_script();
            s->new_lua_state = 1;
            s->compiled = 1;
            lua_State* seen = nullptr;
            p->on_run = [&](tdn::Script* running) { seen = running->lua_state; };
            const std::string warning = std::string(in_thread ? "script thread" : "run_script_in_thread") +
                                        ": no Lua state for script own; not run.";
            // The same warning may already be in the log from an earlier round, so the count
            // before the run is kept and only the difference is checked.
            const int warned = logged_count(tdc::LogLevel::warning, warning);

            // On a thread the answer says just that the thread was started, so it is true even for
            // the Lua row that then refuses to run.
            EXPECT_EQ(tdn::run_script_in_thread(&kernel(), "own", w, in_thread, false, 0),
                      in_thread || c.runs);
            tdn::kernel_join_script_threads(&kernel());
            EXPECT_EQ(p->runs().size(), c.runs ? 1u : 0u);
            // Given the window's state, a script of another language runs there on the calling
            // thread; a Lua script that asks for its own always gets one.
            const bool asks = in_thread || c.language == SCRIPT_LANGUAGE_LUA;
            // On a thread each language asks for a state once. On the calling thread only Lua
            // does, so the Python and Wren rows expect 0 there.
            EXPECT_EQ(p->count("new_state"), asks ? 1 : 0);
            // A request that made no state must not be followed by a close.
            EXPECT_EQ(p->count("close_state"), asks && c.makes_states ? 1 : 0);
            EXPECT_EQ(logged_count(tdc::LogLevel::warning, warning) - warned, c.runs ? 0 : 1);
            // The script saw a state that was neither null nor the window's, and the record is
            // left without it and uncompiled.
            if (asks && c.makes_states) {
                EXPECT_NE(seen, nullptr);
                EXPECT_NE(seen, w->lua_master_state);
                EXPECT_EQ(s->lua_state, nullptr);
                EXPECT_EQ(s->compiled, 0);
            } else if (c.runs) {
                // As it stands: a thread's copy has no state, a run here has the window's.
                EXPECT_EQ(seen, in_thread ? nullptr : w->lua_master_state);
            }
        }
    }
}

TEST_F(ThreadTest, CleanupRaisesTheStopRequestAndWarnsWhileAThreadRuns) {
    std::atomic<bool> saw_request{false};
    EXPECT_FALSE(tdn::kernel_script_stop_requested(&kernel()));
    // Starts a plain function in place of a script, so its timing is under the test's control. It
    // captures locals by reference, which requires the join below to last until it has ended.
    ASSERT_TRUE(tdn::kernel_start_script_thread(
        &kernel(),
        [&] {
            while (!tdn::kernel_script_stop_requested(&kernel())) tdc::ThreadSleep(1);
            saw_request = true;
            tdc::ThreadSleep(80);  // a script that takes its time to wind down
        },
        0));
    // The 20 is shorter than the 80 the thread sleeps after seeing the request, so the warning has
    // to appear. It does not end the wait: the request is lowered again only after the thread is
    // done.
    tdn::kernel_join_script_threads(&kernel(), 20);
    EXPECT_TRUE(saw_request);
    EXPECT_TRUE(logged(tdc::LogLevel::warning, "is still running after"));
    EXPECT_FALSE(tdn::kernel_script_stop_requested(&kernel())) << "lowered once every thread has ended";
}

// A real Lua script that would loop for ever polls the stop request and lets shutdown finish.
TEST_F(ScriptTest, AnEndlessLuaScriptOnAThreadEndsWhenShutdownAsks) {
    tdn::Window3d* w = new_window();
    add_script("init", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_INIT);
    add_script("spinner", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_ZOMBIE,
               "while script_thread_stop_requested() == 0 do end\n"
               "spinner_done = true");
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    ASSERT_TRUE(tdn::run_script_in_thread(&kernel(), "spinner", w, true, false, 0));
    // Gives the thread time to enter its loop, so that shutdown normally meets a running script.
    tdc::ThreadSleep(20);
    // Returns only if the request reaches the loop; otherwise the join would not end. The script
    // then leaves by its own condition, so no runtime error may be logged.
    EXPECT_TRUE(engine.core3d_stop());
    EXPECT_FALSE(logged(tdc::LogLevel::error, "RUNTIME ERROR"));
}

// A thread with a worker window: it runs with the worker's plugins and context, then kills it.
TEST_F(ScriptTest, AWorkerWindowThreadRunsWithTheWorkersPluginsAndKillsItAfterwards) {
    const tdc::u32 main_id = engine.core3d_create_window3d_v5(
        nullptr, nullptr, nullptr, false, -1, 16, 16, 32, 24, nullptr, false, 0, 0, false, false, false,
        false, false, false, false, false, 0, nullptr);
    ASSERT_NE(main_id, 0u);
    tdn::Window3d* main_window = window(main_id);
    FakeScript* lua = fake("Lua", SCRIPT_LANGUAGE_LUA);
    // Set in the kernel and not in a window slot, because the worker window is created during the
    // run and has to get its plugin from there.
    kernel().lua_plugin = lua;
    add_script("uploader", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_ZOMBIE);
    tdn::Window3d* worker_seen = nullptr;
    bool context_here = false;
    // The lookup goes by the calling thread, so it finds the worker only if that window's context
    // belongs to this thread.
    lua->on_run = [&](tdn::Script*) {
        worker_seen = tdn::kernel_find_window3d_of_calling_thread(&kernel());
        context_here = worker_seen && worker_seen->context_thread_id == tdc::current_thread_id();
    };
    ASSERT_TRUE(tdn::run_script_in_thread(&kernel(), "uploader", main_window, true, true, 0));
    tdn::kernel_join_script_threads(&kernel());
    ASSERT_NE(worker_seen, nullptr);
    // The worker was killed when the thread ended, so its pointer is compared here but not read.
    EXPECT_NE(worker_seen, main_window);
    EXPECT_TRUE(context_here);
    ASSERT_EQ(lua->contexts.size(), 1u);
    EXPECT_EQ(lua->contexts[0], worker_seen) << "the thread's state is made for the worker";
    // Only the main window is left, and the separate count of worker windows is back at 0.
    EXPECT_EQ(app().window_count, 1u);
    EXPECT_EQ(app().worker_window_count, 0u);
}

// Only a Lua state becomes the worker's master state: the state of a Python script is none.
TEST_F(ScriptTest, APythonScriptOnAWorkerWindowLeavesTheWorkersLuaStateAlone) {
    const tdc::u32 main_id = engine.core3d_create_window3d_v5(
        nullptr, nullptr, nullptr, false, -1, 16, 16, 32, 24, nullptr, false, 0, 0, false, false, false,
        false, false, false, false, false, 0, nullptr);
    ASSERT_NE(main_id, 0u);
    // The worker gets a Lua plugin too, although the script is Python, so there is a Lua side that
    // the Python state could wrongly replace.
    kernel().lua_plugin = fake("Lua", SCRIPT_LANGUAGE_LUA);
    FakeScript* python = fake("Python3_11", tdn::SCRIPT_LANGUAGE_PYTHON_3_11);
    tdn::kernel_set_python_plugin(&kernel(), python, 3, 11);
    add_script("uploader", tdn::SCRIPT_LANGUAGE_PYTHON_3_11, SCRIPT_RUN_MODE_ZOMBIE);
    lua_State* state = nullptr;
    lua_State* worker_master = nullptr;
    // Both pointers are taken during the run, because the script's state and the worker window are
    // gone after it.
    python->on_run = [&](tdn::Script* s) {
        state = s->lua_state;
        if (tdn::Window3d* worker = tdn::kernel_find_window3d_of_calling_thread(&kernel()))
            worker_master = worker->lua_master_state;
    };
    ASSERT_TRUE(tdn::run_script_in_thread(&kernel(), "uploader", window(main_id), true, true, 0));
    tdn::kernel_join_script_threads(&kernel());
    EXPECT_EQ(python->runs(), std::vector<std::string>{"uploader"});
    EXPECT_NE(state, nullptr);
    // The Python plugin did make a state for the run, but the worker's Lua master state must not
    // be that one, since Lua calls would then work on a state of another language.
    EXPECT_NE(worker_master, state);
    // Closed once: a state that also served as the worker's master could be closed a second time
    // when the worker is killed.
    EXPECT_EQ(python->count("close_state"), 1);
    tdn::kernel_set_python_plugin(&kernel(), nullptr, 3, 11);
}

}  // namespace
