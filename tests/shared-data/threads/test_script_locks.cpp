// Script thread locks: indices, waits that end at a kill or at the engine's stop, and releases by a
// thread that does not hold the lock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "demo_fixture.h"
#include "tdn/global_arrays.h"
#include "tdn/shared_variables.h"

namespace {

using shared_data_test::DemoTest;
using shared_data_test::scene_of;

using ScriptLocksTest = DemoTest;

TEST(ScriptLocksWithoutKernel, EveryCallAnswersFalse) {
    ASSERT_EQ(tdn::engine_kernel(), nullptr);
    unsigned long long index = 5;
    EXPECT_FALSE(tdn_thread_lock_create(&index));
    EXPECT_EQ(index, 5u);
    EXPECT_FALSE(tdn_thread_lock_acquire(0));
    EXPECT_FALSE(tdn_thread_lock_release(0));
    EXPECT_FALSE(tdn_thread_lock_kill_all());
}

TEST_F(ScriptLocksTest, IndicesAreDenseAndStartAgainAfterAKill) {
    unsigned long long index = 9;
    ASSERT_TRUE(tdn_thread_lock_create(&index));
    EXPECT_EQ(index, 0u);
    ASSERT_TRUE(tdn_thread_lock_create(&index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(tdn_thread_lock_create(nullptr));
    ASSERT_TRUE(tdn_thread_lock_kill_all());
    ASSERT_TRUE(tdn_thread_lock_create(&index));
    EXPECT_EQ(index, 0u);

    // An index past the list does nothing at once; so does -1 from a script.
    ASSERT_TRUE(tdn_thread_lock_create(&index));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(tdn_thread_lock_acquire(5));
    EXPECT_FALSE(tdn_thread_lock_release(5));
    EXPECT_FALSE(tdn_thread_lock_acquire(~0ull));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    // Held by the calling thread, which may take it again; only it can give it back.
    ASSERT_TRUE(tdn_thread_lock_acquire(1));
    ASSERT_TRUE(tdn_thread_lock_acquire(1));
    bool released_elsewhere = true;
    test_fakes::CapturedTraces traces;
    std::thread other([&] { released_elsewhere = tdn_thread_lock_release(1); });
    other.join();
    EXPECT_FALSE(released_elsewhere);
    EXPECT_EQ(traces.count("script lock 1 is not held by this thread"), 1);
    EXPECT_TRUE(tdn_thread_lock_release(1));
    EXPECT_TRUE(tdn_thread_lock_release(1));
    EXPECT_FALSE(tdn_thread_lock_release(1));
}

// The waiter holds the lock alive: killing the list frees nothing it waits on (AddressSanitizer),
// and the wait ends without the lock.
TEST_F(ScriptLocksTest, KillingTheLocksWhileAThreadWaitsEndsTheWait) {
    unsigned long long index = 0;
    ASSERT_TRUE(tdn_thread_lock_create(&index));
    ASSERT_TRUE(tdn_thread_lock_acquire(0));
    std::atomic<bool> waiting{false};
    std::promise<bool> taken;
    std::thread waiter([&] {
        waiting = true;
        taken.set_value(tdn_thread_lock_acquire(0));
    });
    while (!waiting) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    test_fakes::CapturedTraces traces;
    ASSERT_TRUE(tdn_thread_lock_kill_all());
    auto answer = taken.get_future();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(answer.get());
    waiter.join();
    EXPECT_EQ(traces.count("still held by thread"), 1);
    EXPECT_EQ(traces.count("script lock 0 was not taken"), 1) << traces.all();
    EXPECT_FALSE(tdn_thread_lock_release(0)) << "the killed lock is no longer listed";
}

// A wait hands over as soon as the holder releases.
TEST_F(ScriptLocksTest, AWaiterTakesTheLockWhenItIsReleased) {
    unsigned long long index = 0;
    ASSERT_TRUE(tdn_thread_lock_create(&index));
    ASSERT_TRUE(tdn_thread_lock_acquire(0));
    std::atomic<int> shared{0};
    std::thread waiter([&] {
        if (tdn_thread_lock_acquire(0)) {
            shared = shared + 1;
            tdn_thread_lock_release(0);
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(shared, 0);
    shared = 10;
    ASSERT_TRUE(tdn_thread_lock_release(0));
    waiter.join();
    EXPECT_EQ(shared, 11);
}

// The engine's stop never waits for a script lock: a script thread that waits on a lock the frame
// thread holds gives up, and the stop ends. A sleep of 49 days ends there too.
TEST_F(ScriptLocksTest, EngineStopEndsAScriptThreadBlockedOnAHeldLockOrAsleep) {
    load(scene_of({
        {"init", "INIT",
         "td_utils.shared_variable_create('state')\n"
         "lock = td_utils.thread_lock_create()\n"
         "td_utils.thread_lock_acquire(lock)\n"
         "td_utils.exe_script_v2('waiter', 1, 0)\n"
         "td_utils.exe_script_v2('sleeper', 1, 0)\n"},
        {"waiter", "ZOMBIE",
         "td_utils.shared_variable_set_array_value_1i('state', 0, 0)\n"
         "td_utils.shared_variable_set_value_4i('state', 1, 0, 0, 0)\n"
         "td_utils.thread_lock_acquire(0)\n"
         "td_utils.shared_variable_set_value_str('state', 'gave up')\n"},
        {"sleeper", "ZOMBIE", "td_utils.thread_sleep(4294967295)\n"},
    }));
    ASSERT_TRUE(frames_until([] {
        int v[4] = {};
        return tdn_utils_shared_variable_get_value_4i(0, "state", v) && v[0] == 1;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    char* text = nullptr;
    ASSERT_TRUE(tdn_utils_shared_variable_get_value_str(0, "state", &text));
    EXPECT_STREQ(text, "") << "still waiting";
    test_fakes::CapturedTraces traces;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(engine.core3d_stop());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(traces.count("script lock 0 was not taken"), 1) << traces.all();
}

}  // namespace
