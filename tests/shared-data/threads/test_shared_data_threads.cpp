// Shared variables, process-wide arrays and network messages used from several threads at once,
// and script threads that share a window with its frame thread.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "demo_fixture.h"
#include "tdn/global_arrays.h"
#include "tdn/shared_variables.h"
#include "tdn/thread_utils.h"

namespace {

using shared_data_test::DemoTest;
using shared_data_test::scene_of;

using SharedDataThreadsTest = DemoTest;

// The four values are written as a whole under the list's lock, so a reader never sees a mix.
TEST_F(SharedDataThreadsTest, ReadersNeverSeeAHalfWrittenVector) {
    // The variable exists before any thread starts, so a reader that does not find it is a real
    // failure.
    ASSERT_TRUE(tdn_utils_shared_variable_create(0, nullptr, "v"));
    int id = 0;
    ASSERT_TRUE(tdn_utils_shared_variable_get_id(0, "v", &id));
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::vector<std::thread> readers;
    // One reader goes by name and two by id, so both ways of reading are tried against the same
    // writer.
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&, r] {
            while (!done) {
                float v[4] = {};
                const bool found = r == 0 ? tdn_utils_shared_variable_get_value_4f(0, "v", v)
                                          : tdn_utils_shared_variable_get_value_4f_v2(0, id, v);
                // A failed read counts as a mix too. Before the first write the values may be all
                // zero, which are equal and pass.
                if (!found || v[0] != v[1] || v[1] != v[2] || v[2] != v[3]) ++mixed;
            }
        });
    std::thread writer([&] {
        for (int i = 1; i <= 20000; ++i) {
            // Whole numbers up to 20000 are exact in a float, so comparing with == is sound.
            const float f = static_cast<float>(i);
            tdn_utils_shared_variable_set_value_4f(0, "v", f, f, f, f);
        }
        done = true;
    });
    // The writer is joined first because it sets the flag that ends the readers' loops.
    writer.join();
    for (auto& r : readers) r.join();
    EXPECT_EQ(mixed, 0);
    float last[4] = {};
    ASSERT_TRUE(tdn_utils_shared_variable_get_value_4f(0, "v", last));
    EXPECT_EQ(last[3], 20000.0f);
}

// Variables come and go while others read and write them.
TEST_F(SharedDataThreadsTest, VariablesCreatedAndKilledWhileOthersUseThem) {
    std::atomic<bool> done{false};
    // The answers are ignored because the variable may be missing at any of these calls. What
    // counts is that they do no harm while it comes and goes.
    std::thread user([&] {
        while (!done) {
            tdn_utils_shared_variable_set_value_str(0, "churn", "text");
            char* text = nullptr;
            tdn_utils_shared_variable_get_value_str(0, "churn", &text);
            tdn_utils_shared_variable_set_array_value_1i(0, "churn", 1, 5);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // Only this thread creates and kills the variable, so both calls must succeed in each of
        // the 2000 turns, wherever the user's calls fall in between.
        ASSERT_TRUE(tdn_utils_shared_variable_create_v2(0, nullptr, "churn", "integer", 4));
        ASSERT_TRUE(tdn_utils_shared_variable_kill(0, "churn"));
    }
    done = true;
    user.join();
    EXPECT_FALSE(tdn_utils_shared_variable_is_exist(0, "churn"));
}

TEST_F(SharedDataThreadsTest, FourProducersAndOneConsumerLoseAndRepeatNothing) {
    constexpr int kProducers = 4;
    constexpr int kEach = 1000;
    std::vector<std::thread> producers;
    // Each message is unique, as "2:17" is number 17 of producer 2, so a repeated one would leave
    // the set smaller than the number taken.
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([p] {
            for (int i = 0; i < kEach; ++i)
                tdn_utils_network_messages_push((std::to_string(p) + ":" + std::to_string(i)).c_str());
        });
    std::set<std::string> seen;
    int taken = 0;
    std::thread consumer([&] {
        // An empty queue only means another try, so the consumer may start before the producers. A
        // lost message would keep this loop from ending.
        while (taken < kProducers * kEach) {
            char text[32];
            unsigned long long length = 0;
            // Takes 0, 3, 6 and so on go by index and the others by pop. The choice depends on the
            // messages taken and not on the tries, so a failed try is repeated the same way.
            const bool by_index = taken % 3 == 0;
            if (by_index ? tdn_utils_network_messages_get_by_index(0, text, sizeof(text), &length)
                         : tdn_utils_network_messages_pop(text, sizeof(text), &length)) {
                seen.insert(std::string(text, static_cast<size_t>(length)));
                ++taken;
            }
        }
    });
    for (auto& p : producers) p.join();
    consumer.join();
    // 4000 messages were taken, so 4000 different texts mean that none came twice.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kProducers * kEach));
    // Starts at 1 so that the 0 checked below must come from the call.
    unsigned long long left = 1;
    ASSERT_TRUE(tdn_utils_network_messages_get_num_(&left));
    EXPECT_EQ(left, 0u);
}

// Two script threads, each with a worker window, add to one element under one script lock.
TEST_F(SharedDataThreadsTest, ScriptThreadsUnderOneScriptLockLoseNoUpdate) {
    // Element 0 is the sum and element 1 counts the finished threads. Adding takes a get and a
    // set: without the lock both threads could read 5 and both write 6, and one update would be
    // lost.
    load(scene_of({
        {"init", "INIT",
         "td_utils.global_array_int_alloc(2)\n"
         "lock = td_utils.thread_lock_create()\n"
         "td_utils.exe_script('adder', 1)\n"
         "td_utils.exe_script('adder', 1)\n"},
        {"adder", "ZOMBIE",
         "for i = 1, 1000 do\n"
         "  td_utils.thread_lock_acquire(0)\n"
         "  td_utils.global_array_int_set(0, td_utils.global_array_int_get(0) + 1)\n"
         "  td_utils.thread_lock_release(0)\n"
         "end\n"
         "td_utils.thread_lock_acquire(0)\n"
         "td_utils.global_array_int_set(1, td_utils.global_array_int_get(1) + 1)\n"
         "td_utils.thread_lock_release(0)\n"},
    }));
    ASSERT_TRUE(frame());
    // The adders use lock 0 by number, which is right only if INIT's lock was the first one
    // created.
    EXPECT_EQ(eval("return lock"), "0");
    // Both done before the stop, which would end their waits.
    ASSERT_TRUE(frames_until([] {
        int done = 0;
        return tdn_utils_global_array_int_get(1, &done) && done == 2;
    }));
    ASSERT_TRUE(engine.core3d_stop());
    int sum = 0;
    ASSERT_TRUE(tdn_utils_global_array_int_get(0, &sum));
    // Two threads add 1000 each.
    EXPECT_EQ(sum, 2000);
    // The array is process-wide, so it is brought back to size 0 for the tests that follow.
    tdn_utils_global_array_int_alloc(0);
}

// Text run in the window's master state from a thread that does not run it would corrupt the
// state: a script thread without a window of its own is refused, one with a worker window runs
// its text in its own state.
TEST_F(SharedDataThreadsTest, ExeStringRunsOnlyOnTheThreadThatOwnsTheWindow) {
    // INIT fills the first two answers with -1, so that the 0 of a refused call cannot be mistaken
    // for an answer not yet given. The third value says which script has answered: 1 for shared, 2
    // for worker.
    load(scene_of({
        {"init", "INIT",
         "td_utils.shared_variable_create('answers')\n"
         "td_utils.shared_variable_set_value_4i('answers', -1, -1, 0, 0)\n"
         "td_utils.exe_script_v2('shared', 1, 0)\n"},
        {"frame", "FRAME", "frames = (frames or 0) + 1\n"},
        {"shared", "ZOMBIE",
         "local a = td_utils.exe_string('t = 1')\n"
         "local b = td_utils.do_file_from_zip('demo.zip', 'init.lua')\n"
         "td_utils.shared_variable_set_value_4i('answers', a, b, 1, 0)\n"},
        {"worker", "ZOMBIE",
         "local a = td_utils.exe_string('t = 1')\n"
         "td_utils.shared_variable_set_value_4i('answers', a, t or 0, 2, 0)\n"},
    }));
    // The capture starts before the first frame, because the refusals are traced while the frames
    // below are rendered.
    test_fakes::CapturedTraces traces;
    // The four values are written together, so once the step shows, the answers beside it belong
    // to the same script.
    auto step_is = [](int step) {
        return [step] {
            int answers[4] = {};
            return tdn_utils_shared_variable_get_value_4i(0, "answers", answers) && answers[2] == step;
        };
    };
    ASSERT_TRUE(frames_until(step_is(1)));
    int answers[4] = {};
    ASSERT_TRUE(tdn_utils_shared_variable_get_value_4i(0, "answers", answers));
    EXPECT_EQ(answers[0], 0);
    EXPECT_EQ(answers[1], 0);
    EXPECT_EQ(eval("return t"), "nil");
    // One trace for each of the two refused calls; the next check ties exactly one of them to
    // exe_string.
    EXPECT_EQ(traces.count("runs its Lua on another thread"), 2) << traces.all();
    EXPECT_EQ(traces.count("tdn_utils_execute_string: window"), 1) << traces.all();

    // Unlike exe_script_v2 in INIT, exe_script gives the thread a worker window, and with it a
    // state in which its text may run.
    ASSERT_EQ(run("td_utils.exe_script('worker', 1)"), "");
    ASSERT_TRUE(frames_until(step_is(2)));
    ASSERT_TRUE(tdn_utils_shared_variable_get_value_4i(0, "answers", answers));
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(answers[1], 1) << "the text ran in the thread's own state";
    // The worker's t stayed in its own state, so the master still has none. The same entry called
    // on the frame thread then does set the master's t.
    EXPECT_EQ(eval("return t"), "nil");
    EXPECT_EQ(eval("return td_utils.exe_string('t = 2')"), "1");
    EXPECT_EQ(eval("return t"), "2");
}

}  // namespace
