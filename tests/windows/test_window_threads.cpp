// Windows across threads on the recording renderer: the context hand-over between a requesting
// thread and the window's frame thread, and the window list used by several threads at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "window_fixture.h"

namespace {

using ::testing::ElementsAre;
using window_test::WindowTest;

class HandOver : public WindowTest {
protected:
    // Frames of the test thread until `done`: each answers a pending request, or else takes the
    // context as frame begin does.
    void frames_until(const std::atomic<bool>& done, tdn::Window3d* w) {
        while (!done.load()) {
            if (!tdn::window3d_answer_context_drop(w)) {
                w->make_current(true);
                tdc::ThreadSleep(1);
            }
        }
    }
};

TEST_F(HandOver, WithdrawingReturnsAtOnceAndClearsBothFlags) {
    tdn::Window3d* w = window(create());
    w->context_drop_request = true;
    w->context_drop_acknowledged = true;
    EXPECT_TRUE(engine.core3d_drop_window3d_render_contex(0, false));
    EXPECT_FALSE(w->context_drop_request);
    EXPECT_FALSE(w->context_drop_acknowledged);
    EXPECT_FALSE(engine.core3d_drop_window3d_render_contex(0x7FFFFFF0, false));
}

TEST_F(HandOver, AnotherThreadTakesTheContextAndGivesItBack) {
    const tdc::u32 id = create();
    tdn::Window3d* w = window(id);
    tdc::Journal::get().clear();
    std::atomic<bool> done{false};
    bool results[5] = {};
    std::thread requester([&] {
        results[0] = engine.core3d_drop_window3d_render_contex(static_cast<int>(id), true);
        results[1] = !w->context_is_current();  // released before acknowledged
        results[2] = engine.core3d_apply_window3d_ctx(static_cast<int>(id), true);
        tdc::ThreadSleep(30);  // the frame thread keeps answering meanwhile
        results[3] = engine.core3d_apply_window3d_ctx(static_cast<int>(id), false);
        results[4] = engine.core3d_drop_window3d_render_contex(static_cast<int>(id), false);
        done = true;
    });
    frames_until(done, w);
    requester.join();
    for (bool r : results) EXPECT_TRUE(r);
    w->make_current(true);  // the frame thread takes its context back
    EXPECT_EQ(w->context_thread_id.load(), tdc::current_thread_id());
    EXPECT_EQ(w->render_thread_id.load(), tdc::current_thread_id());
    // One release by the frame thread, none while the requester held the context.
    EXPECT_THAT(journal({"renderer.make_current"}),
                ElementsAre("renderer.make_current off", "renderer.make_current on",
                            "renderer.make_current off", "renderer.make_current on"));
}

TEST_F(HandOver, TheAcknowledgementWaitsForASuccessfulReleaseAndALongWaitIsTraced) {
    tdn::Window3d* w = window(create());
    renderer_of(w->id)->fail("make_current");
    std::atomic<bool> answered{false};
    std::thread requester([&] {
        EXPECT_TRUE(tdn::window3d_request_context_drop(&kernel(), w, true, 40));
        answered = true;
    });
    while (!w->context_drop_request.load()) tdc::ThreadSleep(1);
    // Answer with a failing release until the requester has warned at least once.
    while (!traced("has not released its render context")) {
        EXPECT_TRUE(tdn::window3d_answer_context_drop(w));
        EXPECT_FALSE(w->context_drop_acknowledged.load());
    }
    EXPECT_FALSE(answered.load());
    renderer_of(w->id)->fail("make_current", false);
    while (!answered.load()) tdn::window3d_answer_context_drop(w);
    requester.join();
    EXPECT_TRUE(w->context_drop_acknowledged.load());
    EXPECT_FALSE(w->context_is_current());
    EXPECT_TRUE(tdn::window3d_request_context_drop(&kernel(), w, false, 40));
}

TEST_F(HandOver, AWaitEndsWhenTheWindowIsKilled) {
    const tdc::u32 id = create();
    std::atomic<int> result{-1};
    std::thread requester(
        [&] { result = engine.core3d_drop_window3d_render_contex(static_cast<int>(id), true) ? 1 : 0; });
    while (!window(id)->context_drop_request.load()) tdc::ThreadSleep(1);
    EXPECT_TRUE(engine.core3d_kill_window3d(static_cast<int>(id)));
    requester.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_TRUE(traced("was killed while its render context was asked for"));
}

TEST_F(HandOver, AWindowWithoutARenderWindowAcknowledgesAtOnce) {
    tdn::Window3d bare;
    EXPECT_FALSE(tdn::window3d_answer_context_drop(&bare));  // nothing asked
    bare.context_drop_request = true;
    EXPECT_TRUE(tdn::window3d_answer_context_drop(&bare));
    EXPECT_TRUE(bare.context_drop_acknowledged.load());
    EXPECT_TRUE(journal().empty());
}

TEST_F(HandOver, RequestsThatNothingWouldAnswerAreRefusedAtOnce) {
    const tdc::u32 gl = create();
    next_api(tdc::RENDERER_API_VULKAN);
    const tdc::u32 vk = create();
    // The test thread renders both windows: it cannot wait for itself.
    EXPECT_FALSE(engine.core3d_drop_window3d_render_contex(static_cast<int>(gl), true));
    EXPECT_TRUE(traced("renders on the calling thread"));
    std::thread([&] {
        EXPECT_FALSE(engine.core3d_drop_window3d_render_contex(static_cast<int>(vk), true));
        EXPECT_TRUE(engine.core3d_drop_window3d_render_contex(static_cast<int>(vk), false));
    }).join();
    EXPECT_TRUE(traced("does not render with OpenGL"));
    for (tdc::u32 id : {gl, vk}) {
        EXPECT_FALSE(window(id)->context_drop_request.load());
        EXPECT_FALSE(window(id)->context_drop_acknowledged.load());
    }
    EXPECT_FALSE(engine.core3d_drop_window3d_render_contex(0x7FFFFFF0, true));
}

// Script threads add and kill windows of their own while the host looks windows up.
TEST_F(WindowTest, ThreadsAddAndKillWindowsWhileOthersLookThemUp) {
    const tdc::u32 host = create();
    std::atomic<bool> stop{false};
    std::atomic<int> created{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                const tdc::u32 id = create();
                if (!id) continue;
                ++created;
                // With several windows, id 0 is this thread's own.
                tdn::Window3d* mine = tdn::kernel_get_window3d(&kernel(), 0);
                EXPECT_TRUE(mine == nullptr || mine->id == id || mine->id == host);
                EXPECT_TRUE(engine.core3d_kill_window3d(static_cast<int>(id)));
            }
        });
    std::thread looker([&] {
        while (!stop) {
            EXPECT_NE(tdn::kernel_get_window3d(&kernel(), host), nullptr);
            tdn::kernel_get_window3d(&kernel(), 0);
            engine.core3d_get_window3d_from_handle(nullptr, nullptr);
        }
    });
    for (auto& t : threads) t.join();
    stop = true;
    looker.join();
    EXPECT_EQ(created.load(), 60);
    EXPECT_EQ(app().window_count, 1u);
    EXPECT_EQ(kernel().main_window, window(host));
}

// Two threads kill one window at once: one kill shuts it down and frees it, the other finds
// nothing to kill.
TEST_F(WindowTest, TwoKillsOfOneWindowShutItDownOnce) {
    create();
    for (int round = 0; round < 20; ++round) {
        const tdc::u32 id = create();
        ASSERT_NE(id, 0u);
        std::atomic<int> ready{0};
        std::atomic<int> killed{0};
        auto kill = [&] {
            ++ready;
            while (ready.load() < 2) {
            }
            if (engine.core3d_kill_window3d(static_cast<int>(id))) ++killed;
        };
        std::thread a(kill);
        std::thread b(kill);
        a.join();
        b.join();
        EXPECT_EQ(killed.load(), 1) << "round " << round;
        EXPECT_EQ(window(id), nullptr);
    }
    EXPECT_EQ(app().window_count, 1u);
}

}  // namespace
