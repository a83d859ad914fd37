// Thread control: affinity of the calling thread and of a thread by handle, and suspend, resume and
// terminate on a running script thread.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "demo_fixture.h"
#include "lua-libs/entry_sweep.h"
#include "os/thread.h"
#include "tdn/shared_variables.h"
#include "tdn/thread_utils.h"

namespace {

using shared_data_test::DemoTest;
using shared_data_test::scene_of;

// The processors the calling thread may run on, as a mask of the first 64.
unsigned long long allowed_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Process id 0 means the calling thread, not the whole process, so the answer depends on which
    // thread asks.
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
    unsigned long long mask = 0;
    // The shifted one is 64 bits wide because i goes up to 63; shifting a plain int that far is
    // undefined.
    for (int i = 0; i < 64; ++i)
        if (CPU_ISSET(i, &set)) mask |= 1ull << i;
    return mask;
}

TEST(ThreadAffinity, TheCallingThreadIsPinnedByTheLow32BitsOfTheMask) {
    // The pinning is done on a thread of its own, so the test runner's thread keeps its processors
    // for the tests that follow.
    std::thread pinned([] {
        tdn::test::StatePtr state{luaL_newstate()};
        ASSERT_TRUE(lua_host_register_libraries(nullptr, state.get(), false));
        ASSERT_TRUE(lua_host_register_td_libraries(state.get(), "td_"));
        ASSERT_EQ(tdn::test::run(state.get(), "td_utils.set_thread_affinity_mask(1)"), "");
        EXPECT_EQ(allowed_processors(), 1u);
        // The wide mask undoes the pin, so that the next call has something to change. On a
        // machine with a single processor the check after it cannot hold.
        EXPECT_TRUE(tdn_utils_set_thread_affinity_mask(0xFFFFFFFFu));
        EXPECT_NE(allowed_processors(), 1u) << "the machine has more than one processor";
        // 2^32 + 1 is 4294967297, whose low 32 bits are 1, so the thread is back on the first
        // processor alone.
        ASSERT_EQ(tdn::test::run(state.get(), "td_utils.set_thread_affinity_mask(2^32 + 1)"), "");
        EXPECT_EQ(allowed_processors(), 1u);
        // A mask without any processor is refused, and the pin set before it stays.
        EXPECT_FALSE(tdn_utils_set_thread_affinity_mask(0));
        EXPECT_EQ(allowed_processors(), 1u);
    });
    pinned.join();
}

TEST(ThreadAffinity, AnotherThreadIsPinnedByItsHandleWhileItRuns) {
    // Two promises fix the order: the target hands out its handle, this thread pins it, and only
    // then does the target read its mask. The wait also keeps the target alive while it is pinned.
    std::promise<void*> handle_of;
    std::promise<void> pinned;
    std::shared_future<void> go = pinned.get_future().share();
    unsigned long long seen = 0;
    std::thread target([&] {
        handle_of.set_value(tdn_utils_get_thread_handle());
        go.wait();
        seen = allowed_processors();
    });
    void* handle = handle_of.get_future().get();
    EXPECT_TRUE(tdn_utils_set_thread_affinity_mask_v2(handle, 1));
    pinned.set_value();
    target.join();
    // The plain variable may be read here because join orders the target's write before it.
    EXPECT_EQ(seen, 1u);
    // The record stays, its thread does not.
    EXPECT_NE(os::thread_handle_id(handle), 0u);
    // The handle still yields an id after the join, so an id other than 0 does not mean that the
    // thread runs; pinning it must fail all the same.
    EXPECT_FALSE(tdn_utils_set_thread_affinity_mask_v2(handle, 1));
    EXPECT_FALSE(tdn_utils_set_thread_affinity_mask_v2(nullptr, 1));
    int not_a_handle = 0;
    EXPECT_FALSE(tdn_utils_set_thread_affinity_mask_v2(&not_a_handle, 1));
}

// The script's only sign of life is its count, so the tests tell running from suspended by
// watching whether that number changes.
class ScriptThreadControlTest : public DemoTest {
protected:
    // A script thread that counts in a shared variable until the engine stops, after handing out
    // its handle.
    void start_counter() {
        load(scene_of({
            {"init", "INIT",
             "td_utils.shared_variable_create('counter')\n"
             "td_utils.exe_script_v2('counter', 1, 0)\n"},
            {"counter", "ZOMBIE",
             "local n = 0\n"
             "td_utils.shared_variable_set_value_ptr('counter', td_utils.thread_get_handle())\n"
             "while script_thread_stop_requested() == 0 do\n"
             "  n = n + 1\n"
             "  td_utils.shared_variable_set_value_4i('counter', n, 0, 0, 0)\n"
             "end\n"},
        }));
        // INIT runs at the first frame, so frames must be rendered before the counter starts. A
        // handle that is not null shows that the script is under way, though its count may still
        // be 0.
        ASSERT_TRUE(frames_until([] {
            void* handle = nullptr;
            return tdn_utils_shared_variable_get_value_ptr(0, "counter", &handle) && handle;
        }));
    }
    static int count() {
        int v[4] = {};
        tdn_utils_shared_variable_get_value_4i(0, "counter", v);
        return v[0];
    }
    // Whether the count stays as it is for a while, once it has come to rest.
    static bool count_rests() {
        // The count may still move just after a suspend, so it gets up to 100 tries of 20 ms,
        // about two seconds, to settle. Only then must it hold for 100 ms; a count that never
        // settles fails that last comparison.
        int before = count();
        for (int tries = 0; tries < 100; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const int now = count();
            if (now == before) break;
            before = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return count() == before;
    }
    // Returns at the first change and gives up after about a second.
    static bool count_moves() {
        const int before = count();
        for (int tries = 0; tries < 1000; ++tries) {
            if (count() != before) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(ScriptThreadControlTest, ASuspendedScriptThreadStopsUntilItIsResumed) {
    start_counter();
    ASSERT_TRUE(count_moves());
    // This is Lua text, not a value: each call below fetches the handle from the shared variable
    // again.
    const std::string handle = "td_utils.shared_variable_get_value_ptr('counter')";
    // Each call answers the suspend count from before it: 0 and 1 while suspending, then 2 and 1
    // while resuming. The thread runs once the count is back at 0, and a further resume answers 0
    // and changes nothing.
    EXPECT_EQ(eval("return td_utils.thread_suspend(" + handle + ")"), "0");
    EXPECT_TRUE(count_rests());
    EXPECT_EQ(eval("return td_utils.thread_suspend(" + handle + ")"), "1");
    EXPECT_EQ(eval("return td_utils.thread_resume(" + handle + ")"), "2");
    EXPECT_TRUE(count_rests()) << "suspended once more than resumed";
    EXPECT_EQ(eval("return td_utils.thread_resume(" + handle + ")"), "1");
    EXPECT_TRUE(count_moves());
    EXPECT_EQ(eval("return td_utils.thread_resume(" + handle + ")"), "0");
    EXPECT_TRUE(count_moves());

    // Ending it from outside is refused, and it runs on.
    test_fakes::CapturedTraces traces;
    ASSERT_EQ(run("td_utils.thread_terminate(" + handle + ", 1)"), "");
    EXPECT_EQ(traces.count("threads are not ended from outside here"), 1);
    EXPECT_TRUE(count_moves());
}

TEST_F(ScriptThreadControlTest, EngineStopEndsASuspendedScriptThread) {
    start_counter();
    void* handle = nullptr;
    ASSERT_TRUE(tdn_utils_shared_variable_get_value_ptr(0, "counter", &handle));
    // Starts at 9, a value the call would not give, so the 0 below must have been written by it.
    unsigned int previous = 9;
    ASSERT_TRUE(tdn_utils_suspend_thread(handle, &previous));
    EXPECT_EQ(previous, 0u);
    EXPECT_TRUE(count_rests());
    // A suspended script cannot reach its own check for the stop request, so the stop has to get
    // it running again or it would wait for a thread that never ends.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(engine.core3d_stop());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The thread has ended: its handle names no running script thread.
    ASSERT_TRUE(tdn_utils_resume_thread(handle, &previous));
    EXPECT_EQ(previous, 0xFFFFFFFFu);
}

}  // namespace
