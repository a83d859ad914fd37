// Live coding: stage files watched on disk, validation by the driver, the shader-update queue and
// its application by layer, and the host entries.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "api/gpu/gpu_program_build.h"
#include "api/gpu/gpu_program_live_coding.h"
#include "gpu_test_support.h"
#include "tdc/gpu_program.h"
#include "tdc/journal.h"

namespace {

using gpu_test::kGreen;
using gpu_test::kRed;
using gpu_test::kVertexStage;
using gpu_test::pixel_stage;
using tdn::GpuProgramRecord;
using tdn::u32;

class LiveCoding : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        kernel().app_data->demo_dir = files.dir();
    }
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        EngineTest::TearDown();
    }

    GpuProgramRecord* program(const char* name, u32 layer = 0) {
        GpuProgramRecord* p = tdn::create_gpu_program_record(&kernel());
        p->set_name(name);
        p->layer = layer;
        return p;
    }
    static tdc::GpuProgram* core(GpuProgramRecord* p) {
        return dynamic_cast<tdc::GpuProgram*>(p->core_node());
    }
    u32 queued() { return kernel().shader_update_count.load(); }
    static void refresh(tdn::Window3d* w) {
        tdn::scene_registry_refresh(tdn::kernel_scene_registry(tdn::engine_kernel()), w->registry.get());
    }
    // A frame's live-coding step through the host entry, at window time `t`.
    bool step(tdn::Window3d* w, tdn::f32 t) {
        w->elapsed_time = t;
        return engine.core3d_render_frame_live_coding_update(static_cast<int>(w->id));
    }
    static void journal_on() {
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    static std::vector<std::string> journal_of(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    gpu_test::ScratchDir files;
};

TEST_F(LiveCoding, EditedStageFileReachesThePixelsAfterItsInterval) {
    tdn::Window3d* w = add_gl_window();
    files.write("vs.glsl", kVertexStage);
    files.write("ps.glsl", pixel_stage("1.0, 0.0, 0.0, 1.0"));
    GpuProgramRecord* p = program("color_prog");
    p->set_shader_file("vs.glsl", false, 0);
    p->set_shader_file("ps.glsl", false, 1);
    p->stages[1].live_coding = true;
    ASSERT_TRUE(tdn::scene_window_build_gpu_programs(&kernel(), nullptr, w));
    refresh(w);
    EXPECT_EQ(centre(draw(w, core(p))), kRed);

    // The unchanged file at the first reload: nothing new.
    ASSERT_TRUE(step(w, 0.25f));
    EXPECT_FLOAT_EQ(p->stages[1].last_reload_time, 0.25f);
    EXPECT_EQ(queued(), 0u);

    // Saved, but the interval since the last reload has not passed yet.
    files.write("ps.glsl", pixel_stage("0.0, 1.0, 0.0, 1.0"));
    ASSERT_TRUE(step(w, 0.4f));
    EXPECT_FLOAT_EQ(p->stages[1].last_reload_time, 0.25f);
    EXPECT_EQ(centre(draw(w, core(p))), kRed);

    // Picked up, validated, queued and applied in the same step.
    ASSERT_TRUE(step(w, 0.5f));
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(p->last_error.empty());
    EXPECT_STREQ(core(p)->get_data()->get_shader_info_log(1), "");
    EXPECT_EQ(core(p)->get_shader_source_code(1), pixel_stage("0.0, 1.0, 0.0, 1.0"));
    EXPECT_EQ(centre(draw(w, core(p))), kGreen);

    // An invalid edit is refused with the driver's message and the program keeps drawing.
    files.write("ps.glsl", "#version 330\nout vec4 colour;\nvoid main() { colour = not_a_colour; }\n");
    ASSERT_TRUE(step(w, 0.8f));
    EXPECT_EQ(queued(), 0u);
    const std::string error = traces.line("GPU program color_prog - pixel shader error: ");
    EXPECT_NE(error.find("not_a_colour"), std::string::npos) << error;
    EXPECT_NE(p->last_error.find("not_a_colour"), std::string::npos);
    const char* log = core(p)->get_data()->get_shader_info_log(1);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(p->last_error, log);
    EXPECT_EQ(centre(draw(w, core(p))), kGreen);

    // The same invalid text again is not traced again: one message per change.
    ASSERT_TRUE(step(w, 1.1f));
    EXPECT_EQ(traces.count("GPU program color_prog - pixel shader error: "), 1);

    // A stage without live coding is never reloaded, and a forced reload needs it too.
    EXPECT_FLOAT_EQ(p->stages[0].last_reload_time, 0.0f);
    EXPECT_FALSE(tdn::gpu_program_live_update_stage(&kernel(), p, 0, 5.0f, true));
}

TEST_F(LiveCoding, OnlyProgramsBuiltWithLiveCodingArePolled) {
    tdn::Window3d* w = add_null_window();
    files.write("ps.glsl", "first");
    GpuProgramRecord* scene_program = program("from the scene");
    GpuProgramRecord* created = program("created by a script");
    for (GpuProgramRecord* p : {scene_program, created}) {
        p->set_shader_file("ps.glsl", false, 1);
        p->stages[1].live_coding = true;
    }
    // Only the scene build turns the program flag on.
    ASSERT_TRUE(tdn::gpu_program_build(&kernel(), scene_program, w));
    files.write("ps.glsl", "second");
    tdn::gpu_program_live_coding_poll(&kernel(), 1.0f);
    EXPECT_FLOAT_EQ(scene_program->stages[1].last_reload_time, 1.0f);
    EXPECT_FLOAT_EQ(created->stages[1].last_reload_time, 0.0f);
    EXPECT_EQ(queued(), 1u);

    // A missing file: the time moves on, nothing is said, polling goes on.
    scene_program->stages[1].file_name = "gone.glsl";
    tdn::gpu_program_live_coding_poll(&kernel(), 2.0f);
    EXPECT_FLOAT_EQ(scene_program->stages[1].last_reload_time, 2.0f);
    EXPECT_EQ(traces.count("gone.glsl"), 0);
}

TEST_F(LiveCoding, ValidationLeavesAContextCurrentBeforeTheCallCurrent) {
    tdn::Window3d* w = add_null_window();
    struct Case {
        const char* what;
        bool current_before;
        std::vector<std::string> calls;
        bool current_after;
    };
    const Case cases[] = {
        {"made current for the call and released",
         false,
         {"renderer.make_current on", "renderer.compile_shader_stage 1", "renderer.make_current off"},
         false},
        {"current before the call: kept", true, {"renderer.compile_shader_stage 1"}, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(w->make_current(c.current_before));
        journal_on();
        char error[64] = "untouched";
        EXPECT_TRUE(engine.core3d_is_gpu_program_shader_valid(0, tdn::GPU_SHADER_TYPE_PIXEL, "text", error,
                                                              sizeof(error)))
            << c.what;
        EXPECT_EQ(tdc::Journal::get().entries(), c.calls) << c.what;
        EXPECT_EQ(w->context_is_current(), c.current_after) << c.what;
        EXPECT_STREQ(error, "") << c.what;
    }
    // The driver's refusal comes back in the caller's buffer; a stage out of range is taken as 0,
    // and no window by that id answers false without a call.
    null_renderer(w)->fail("compile_shader_stage");
    journal_on();
    char error[8] = {};
    EXPECT_FALSE(engine.core3d_is_gpu_program_shader_valid(0, static_cast<tdn::GPU_SHADER_TYPE>(42), "text",
                                                           error, sizeof(error)));
    EXPECT_STREQ(error, "null re");
    EXPECT_EQ(journal_of("renderer.compile_shader_stage"),
              std::vector<std::string>{"renderer.compile_shader_stage 0"});
    EXPECT_FALSE(engine.core3d_is_gpu_program_shader_valid(
        static_cast<int>(w->id + 1000), tdn::GPU_SHADER_TYPE_PIXEL, "text", error, sizeof(error)));
}

TEST_F(LiveCoding, UpdatesWaitForAWindowOfTheirLayer) {
    tdn::Window3d* one = add_null_window(1);
    tdn::Window3d* two = add_null_window(2);
    tdn::Window3d* two_b = add_null_window(2);
    GpuProgramRecord* p = program("layer two", 2);
    for (tdn::Window3d* w : {one, two, two_b}) refresh(w);
    ASSERT_TRUE(engine.core3d_update_gpu_program_shader(static_cast<int>(p->id), "",
                                                        tdn::GPU_SHADER_TYPE_PIXEL, "new text", 8));
    journal_on();
    tdn::gpu_program_apply_queued_updates(&kernel(), one);
    EXPECT_TRUE(journal_of("renderer.update_gpu_program_shader").empty());
    EXPECT_EQ(queued(), 1u);  // skipped by the window of layer 1

    tdn::gpu_program_apply_queued_updates(&kernel(), two);
    EXPECT_EQ(journal_of("renderer.update_gpu_program_shader"),
              std::vector<std::string>{"renderer.update_gpu_program_shader 1 8"});
    EXPECT_EQ(queued(), 0u);
    EXPECT_STREQ(core(p)->get_shader_source_code(1), "new text");
    EXPECT_EQ(p->name, "layer two");  // an empty name renames nothing

    // The second window of that layer finds nothing left.
    tdn::gpu_program_apply_queued_updates(&kernel(), two_b);
    EXPECT_EQ(journal_of("renderer.update_gpu_program_shader").size(), 1u);
}

TEST_F(LiveCoding, UpdatesRenameAndNewerTextsOfAStageReplaceOlderOnes) {
    tdn::Window3d* w = add_null_window();
    GpuProgramRecord* p = program("p");
    GpuProgramRecord* q = program("q");
    refresh(w);
    tdn::gpu_program_queue_update(&kernel(), p->id, "", 1, "first", 5);
    tdn::gpu_program_queue_update(&kernel(), p->id, "renamed", 1, "second", 6);
    tdn::gpu_program_queue_update(&kernel(), q->id, "", 1, "other program", 13);
    tdn::gpu_program_queue_update(&kernel(), p->id, "", 0, "vertex", 6);
    tdn::gpu_program_queue_update(&kernel(), p->id, "", 1, "third", 5);
    // p's pixel stage waits once, with its newest text and the name an older update brought.
    EXPECT_EQ(queued(), 3u);

    journal_on();
    tdn::gpu_program_apply_queued_updates(&kernel(), w);
    EXPECT_EQ(journal_of("renderer.update_gpu_program_shader"),
              (std::vector<std::string>{"renderer.update_gpu_program_shader 1 13",
                                        "renderer.update_gpu_program_shader 0 6",
                                        "renderer.update_gpu_program_shader 1 5"}));
    EXPECT_STREQ(core(p)->get_shader_source_code(1), "third");
    EXPECT_EQ(p->name, "renamed");
    EXPECT_STREQ(p->core_node()->get_name(), "renamed");

    // A null text is an empty one; a copy ends in two zero bytes; a length past the text's end
    // stops at its terminator; a name is cut at 127 characters.
    const std::string long_name(200, 'n');
    tdn::gpu_program_queue_update(&kernel(), q->id, long_name.c_str(), 2, nullptr, 0);
    tdn::gpu_program_queue_update(&kernel(), q->id, "", 3, "abc", 1u << 30);
    {
        tdc::ThreadLockGuard guard(kernel().gpu_program_update_lock);
        ASSERT_EQ(kernel().shader_updates.size(), 2u);
        const tdn::ShaderUpdateRecord& u = *kernel().shader_updates.front();
        EXPECT_EQ(std::string(u.name), long_name.substr(0, 127));
        ASSERT_NE(u.stages[2].text, nullptr);
        EXPECT_EQ(u.stages[2].length, 0u);
        EXPECT_EQ(u.stages[2].text[0], '\0');
        EXPECT_EQ(u.stages[2].text[1], '\0');
        const tdn::ShaderUpdateRecord& v = *kernel().shader_updates.back();
        EXPECT_EQ(v.stages[3].length, 3u);
        EXPECT_EQ(std::string(v.stages[3].text.get(), 5), std::string("abc\0\0", 5));
    }
    EXPECT_TRUE(tdn::gpu_program_clear_update_queue(&kernel()));
    EXPECT_EQ(queued(), 0u);
}

TEST_F(LiveCoding, UpdatesNoWindowCouldJudgeAreKept) {
    tdn::Window3d* w = add_null_window();
    tdn::Window3d* no_copy = add_null_window();
    no_copy->registry.reset();
    GpuProgramRecord* p = program("p");
    // Not in the window's copy yet (the copy was taken before the program was made).
    tdn::gpu_program_queue_update(&kernel(), p->id, "", 1, "text", 4);
    tdn::gpu_program_queue_update(&kernel(), 0xFFFFFF0u, "", 1, "no such program", 15);
    journal_on();
    tdn::gpu_program_apply_queued_updates(&kernel(), no_copy);
    EXPECT_EQ(queued(), 2u);  // a window without a copy judges nothing
    tdn::gpu_program_apply_queued_updates(&kernel(), w);
    EXPECT_EQ(queued(), 1u);  // the unknown id is dropped, the program waits for the copy
    EXPECT_TRUE(journal_of("renderer.update_gpu_program_shader").empty());
    refresh(w);
    tdn::gpu_program_apply_queued_updates(&kernel(), w);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(journal_of("renderer.update_gpu_program_shader").size(), 1u);
}

TEST_F(LiveCoding, StageFromMemoryIsValidatedAndQueuedWithoutStoringIt) {
    tdn::Window3d* w = add_null_window();
    GpuProgramRecord* p = program("p");
    p->set_shader_source("stored", 6, 1);
    EXPECT_TRUE(tdn::gpu_program_compile_stage_from_memory(&kernel(), p, 1, "from memory"));
    EXPECT_STREQ(p->get_shader_source(1), "stored");
    EXPECT_EQ(queued(), 1u);
    null_renderer(w)->fail("compile_shader_stage");
    EXPECT_FALSE(tdn::gpu_program_compile_stage_from_memory(&kernel(), p, 1, "refused"));
    EXPECT_EQ(p->last_error, "null renderer: stage refused");
    EXPECT_EQ(traces.count("GPU program p - pixel shader error: null renderer: stage refused"), 1);
    EXPECT_EQ(queued(), 1u);
    EXPECT_FALSE(tdn::gpu_program_compile_stage_from_memory(&kernel(), p, 1, ""));
    EXPECT_FALSE(tdn::gpu_program_compile_stage_from_memory(&kernel(), nullptr, 1, "text"));
}

// Other threads add programs while a window polls, and queue updates while it applies them.
TEST_F(LiveCoding, PollAndQueueAcrossThreads) {
    tdn::Window3d* w = add_null_window();
    files.write("ps.glsl", "text 0");
    GpuProgramRecord* watched = program("watched");
    watched->set_shader_file("ps.glsl", false, 1);
    watched->stages[1].live_coding = true;
    watched->stages[1].live_coding_interval = 0.0f;
    ASSERT_TRUE(tdn::gpu_program_build(&kernel(), watched, w));
    refresh(w);

    std::atomic<bool> stop{false};
    std::thread adder([&] {
        for (int i = 0; i < 200 && !stop; ++i) tdn::create_gpu_program_record(&kernel());
    });
    std::thread host([&] {
        for (int i = 0; i < 200 && !stop; ++i)
            engine.core3d_update_gpu_program_shader(static_cast<int>(watched->id), "",
                                                    tdn::GPU_SHADER_TYPE_VERTEX, "host text", 9);
    });
    std::thread switcher([&] {
        for (int i = 0; i < 200 && !stop; ++i) watched->stages[0].live_coding = (i % 2) == 0;
    });
    for (int frame = 1; frame <= 200; ++frame) {
        if (frame % 20 == 0) files.write("ps.glsl", "text " + std::to_string(frame));
        step(w, static_cast<tdn::f32>(frame));
    }
    stop = true;
    adder.join();
    host.join();
    switcher.join();
    step(w, 1000.0f);
    EXPECT_EQ(queued(), 0u);
    EXPECT_STREQ(core(watched)->get_shader_source_code(0), "host text");
}

}  // namespace
