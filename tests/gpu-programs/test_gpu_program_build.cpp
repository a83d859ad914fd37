// Building the GPU programs a scene declares: program files, stage files on disk and in the demo's
// archives, the per-stage messages, and which window builds which program.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "api/gpu/gpu_program_build.h"
#include "gpu_test_support.h"
#include "scripting/demo_sources.h"
#include "tdc/gpu_program.h"
#include "tdc/journal.h"
#include "tdc/resource.h"
#include "tdn/memory_zip.h"

namespace {

using gpu_test::kBlue;
using gpu_test::kGreen;
using gpu_test::kRed;
using gpu_test::kVertexStage;
using gpu_test::pixel_stage;
using tdn::GpuProgramRecord;
using tdn::u32;

// Registers a memory zip, made with the zip command, that holds the files under the name.
bool register_archive(const gpu_test::ScratchDir& scratch, const char* name,
                      const std::map<std::string, std::string>& files) {
    // The entries lie in their own directory and the zip goes one level above it. zip adds to an
    // archive that already exists, so a second call with the same scratch directory would keep the
    // entries of the first.
    const std::string dir = scratch.dir() + "archive/";
    std::filesystem::create_directories(dir);
    std::string list;
    for (const auto& [file, text] : files) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the zip command reads it.
        std::ofstream(dir + file, std::ios::binary) << text;
        list += " '" + file + "'";
    }
    const std::string command = "cd '" + dir + "' && zip -q -X ../archive.zip" + list;
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream in(scratch.dir() + "archive.zip", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return tdn_utils_memory_zip_open(name, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
}

// Each test gets a started engine whose demo directory is its own scratch directory. Tests that
// need real GLSL take an OpenGL window and check the driver's result; the others take a recording
// window, which accepts texts that are not GLSL and counts the programs it is asked to create.
class GpuProgramBuild : public gpu_test::EngineTest {
protected:
    // The kernel exists once the base has started the engine, so the base goes first. LayerRule
    // and QuitAtFirstErrorStopsTheLoop restart the engine without setting the directory again, and
    // they need not, because their stages are given as texts and not as files.
    void SetUp() override {
        EngineTest::SetUp();
        kernel().app_data->demo_dir = files.dir();
    }
    void TearDown() override {
        tdn_utils_memory_zip_close_all();
        EngineTest::TearDown();
    }

    GpuProgramRecord* program(const char* name) {
        GpuProgramRecord* p = tdn::create_gpu_program_record(&kernel());
        p->set_name(name);
        return p;
    }

    static tdc::GpuProgram* core(GpuProgramRecord* p) {
        return dynamic_cast<tdc::GpuProgram*>(p->core_node());
    }

    gpu_test::ScratchDir files;
};

TEST_F(GpuProgramBuild, FromStageFilesReadyForLiveCoding) {
    tdn::Window3d* w = add_gl_window();
    files.write("vs.glsl", kVertexStage);
    files.write("ps.glsl", pixel_stage("0.0, 1.0, 0.0, 1.0"));
    GpuProgramRecord* p = program("color_prog");
    p->set_shader_file("vs.glsl", false, 0);
    p->set_shader_file((files.dir() + "ps.glsl").c_str(), true, 1);
    // One watched stage is enough to make the whole program live below.
    p->stages[1].live_coding = true;

    ASSERT_TRUE(tdn::gpu_program_build(&kernel(), p, w));
    EXPECT_TRUE(p->compiled);
    EXPECT_TRUE(p->live);
    EXPECT_EQ(p->get_shader_source(0), std::string(kVertexStage));
    const std::string pixel = pixel_stage("0.0, 1.0, 0.0, 1.0");
    EXPECT_EQ(p->stages[1].checksum, tdn::fletcher16(pixel.data(), pixel.size()));
    EXPECT_EQ(p->stages[2].checksum, 0u);  // no text, no checksum
    // The triangle covers the window, so the centre pixel shows the pixel stage's colour. In an 8
    // by 8 image it is pixel 4 * 8 + 4 = 36, at byte 144.
    EXPECT_EQ(gpu_test::EngineTest::centre(draw(w, core(p))), kGreen);
}

// Each source that could be picked has its own colour, so the pixel read back tells which one was
// compiled: green for the scene text, blue for the stage file, red for the program file.
TEST_F(GpuProgramBuild, SceneTextsAndFilesProgramFilesFirst) {
    tdn::Window3d* w = add_gl_window();
    files.write("ps.glsl", pixel_stage("0.0, 0.0, 1.0, 1.0"));
    // The line before [vertex] belongs to no section and is skipped. A section runs from the line
    // after its header up to the next header, line ends included, so the texts read back below
    // equal the originals exactly.
    files.write("whole.prog", std::string("red, from one file\n[vertex]\n") + kVertexStage + "[pixel]\n" +
                                  pixel_stage("1.0, 0.0, 0.0, 1.0"));

    // A text from the scene file builds when the stage names no file; a stage file wins over it.
    GpuProgramRecord* texts = program("texts");
    texts->set_shader_source(kVertexStage, std::strlen(kVertexStage), 0);
    const std::string green = pixel_stage("0.0, 1.0, 0.0, 1.0");
    texts->set_shader_source(green.c_str(), green.size(), 1);
    texts->set_shader_file("ps.glsl", false, 1);
    ASSERT_TRUE(tdn::gpu_program_build(&kernel(), texts, w));
    EXPECT_EQ(centre(draw(w, core(texts))), kBlue);

    // A program file and stage files together: only the program file is read.
    GpuProgramRecord* whole = program("whole");
    whole->file_name = "whole.prog";
    // This file is not written. Trying to read it would leave an "unable to open" trace, so the
    // zero count below shows that the stage file was not tried.
    whole->set_shader_file("missing.glsl", false, 1);
    ASSERT_TRUE(tdn::gpu_program_build(&kernel(), whole, w));
    EXPECT_TRUE(whole->compiled);
    EXPECT_EQ(whole->get_shader_source(0), std::string(kVertexStage));
    EXPECT_EQ(whole->get_shader_source(1), pixel_stage("1.0, 0.0, 0.0, 1.0"));
    EXPECT_EQ(whole->stages[1].checksum, 0u);  // the program-file form sets none
    EXPECT_EQ(traces.count("unable to open"), 0);
    EXPECT_EQ(centre(draw(w, core(whole))), kRed);
}

TEST_F(GpuProgramBuild, ProgramFileErrorsNameEachStageWithTheDriversText) {
    tdn::Window3d* w = add_gl_window();
    // Each broken stage uses a different undeclared name, so a driver log can be matched to its
    // stage. The valid pixel stage between them shows that a good stage adds no message and that
    // one failure does not keep later stages from being compiled.
    files.write("broken.prog",
                "[vertex]\n#version 330\nvoid main() { gl_Position = undeclared_v; }\n"
                "[pixel]\n#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"
                "[geometry]\n#version 330\nlayout(points) in;\nlayout(points, max_vertices = 1) out;\n"
                "void main() { undeclared_g; }\n"
                "[tess_eval]\n#version 400\nlayout(triangles) in;\nvoid main() { undeclared_e; }\n");
    GpuProgramRecord* p = program("broken");
    p->file_name = "broken.prog";
    EXPECT_FALSE(tdn::gpu_program_build(&kernel(), p, w));
    EXPECT_TRUE(p->compiled);  // it reached the compile: later scene compiles pass it over
    EXPECT_EQ(tdc::GpuProgramMgr::get().get_resource_by_id(p->id), p->core_node());

    // One message per failed stage, in stage order, each with the driver's own text after it; the
    // stage that compiled has none.
    const struct {
        const char* start;
        const char* driver_names;
    } expected[] = {
        {"GPU program broken - Vertex shader error: ", "undeclared_v"},
        {"GPU program broken - Geometry shader error: ", "undeclared_g"},
        {"GPU program broken - Tessellation eval shader error: ", "undeclared_e"},
    };
    const tdn::MessageList& errors = kernel().messages_gpu_programs;
    ASSERT_EQ(errors.size(), std::size(expected));
    for (u32 i = 0; i < errors.size(); ++i) {
        const std::string message = errors.get(i);
        EXPECT_EQ(message.rfind(expected[i].start, 0), 0u) << message;
        EXPECT_NE(message.find(expected[i].driver_names), std::string::npos) << message;
        EXPECT_EQ(traces.count(expected[i].start), 1) << message;
    }
}

// Files exist for s0 to s2 but not for s3, so the build reads three stages and ends at the fourth,
// tessellation control.
TEST_F(GpuProgramBuild, MissingStageFileStopsBeforeTheCompile) {
    tdn::Window3d* w = add_null_window();
    for (const char* f : {"s0", "s1", "s2"}) files.write(f, std::string("text of ") + f);
    GpuProgramRecord* p = program("partial");
    for (u32 s = 0; s < 4; ++s) p->set_shader_file(("s" + std::to_string(s)).c_str(), false, s);
    tdc::Journal::get().clear();
    tdc::Journal::get().enable(true);
    EXPECT_FALSE(tdn::gpu_program_build(&kernel(), p, w));
    tdc::Journal::get().enable(false);
    EXPECT_FALSE(p->compiled);  // tried again at the next compile
    // A result of -1 means that no entry matches: the renderer was not asked for a program, though
    // the three texts already read stay in the record.
    EXPECT_EQ(tdc::Journal::get().find("renderer.gpu_program_create"), -1);
    for (u32 s = 0; s < 3; ++s) EXPECT_EQ(p->get_shader_source(s), "text of s" + std::to_string(s));
    ASSERT_EQ(kernel().messages_gpu_programs.size(), 1u);
    EXPECT_STREQ(
        kernel().messages_gpu_programs.get(0),
        ("GPU program partial - tessellation control shader error - unable to open " + files.dir() + "s3")
            .c_str());
}

// The semicolon missing after vec4(0.0) breaks the vertex stage alone, so one message is expected.
// Its wording depends on the driver, so the test checks the prefix and that something follows it.
TEST_F(GpuProgramBuild, StageTextErrorsNameEachStageWithTheDriversText) {
    tdn::Window3d* w = add_gl_window();
    GpuProgramRecord* p = program("typo");
    const char* broken = "#version 330\nvoid main() { gl_Position = vec4(0.0) }\n";
    p->set_shader_source(broken, std::strlen(broken), 0);
    const std::string pixel = pixel_stage("1.0, 0.0, 0.0, 1.0");
    p->set_shader_source(pixel.c_str(), pixel.size(), 1);
    EXPECT_FALSE(tdn::gpu_program_build(&kernel(), p, w));
    const tdn::MessageList& errors = kernel().messages_gpu_programs;
    ASSERT_EQ(errors.size(), 1u);
    const std::string message = errors.get(0);
    EXPECT_EQ(message.rfind("GPU program typo - Vertex shader error: ", 0), 0u) << message;
    EXPECT_GT(message.size(), std::strlen("GPU program typo - Vertex shader error: ")) << "the driver's text";
}

// A stage file that is a device or a pipe is refused before anything is read from it: /dev/zero
// would never end, and a pipe without a writer would hold the build.
TEST_F(GpuProgramBuild, StageFilesThatAreNotRegularFilesAreRefusedUnread) {
    tdn::Window3d* w = add_null_window();
    const std::string fifo = files.dir() + "fifo.glsl";
    // The owner may read and write the pipe, so the refusal comes from the file's type and not
    // from its access rights.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        kernel().messages_gpu_programs.clear();
        GpuProgramRecord* p = program("device");
        p->set_shader_file(path.c_str(), true, 0);
        EXPECT_FALSE(tdn::gpu_program_build(&kernel(), p, w));
        ASSERT_EQ(kernel().messages_gpu_programs.size(), 1u);
        EXPECT_EQ(
            std::string(kernel().messages_gpu_programs.get(0)),
            "GPU program device - vertex shader error - unable to read " + path + ": not a regular file");
    }
}

TEST_F(GpuProgramBuild, StagesFromTheDemoArchivesAreNotWatched) {
    tdn::Window3d* w = add_null_window();
    // The length argument keeps all five bytes of the last entry; built from the plain literal,
    // the string would be empty. The leading zero byte gives an entry of size 5 that still reads
    // as an empty C string.
    ASSERT_TRUE(
        register_archive(files, "shaders.zip",
                         {{"ps.glsl", "pixel from the archive"}, {"empty.glsl", std::string("\0tail", 5)}}));
    files.write("vs.glsl", "vertex from disk");
    files.write("ps.glsl", "pixel from disk");
    files.write("empty.glsl", "geometry from disk");

    GpuProgramRecord* p = program("zipped");
    p->zip_file_name = "shaders.zip";
    p->set_shader_file("vs.glsl", false, 0);
    p->set_shader_file("ps.glsl", false, 1);
    p->set_shader_file("empty.glsl", false, 2);
    // Switched on for all three, so a false afterwards means that the build switched it off.
    for (u32 s = 0; s < 3; ++s) p->stages[s].live_coding = true;
    EXPECT_TRUE(tdn::gpu_program_build(&kernel(), p, w));

    struct Row {
        u32 stage;
        const char* text;
        bool watched;
    };
    // An archive hit with an empty text falls back to the disk, yet the stage is still not watched.
    const Row rows[] = {{0, "vertex from disk", true},
                        {1, "pixel from the archive", false},
                        {2, "geometry from disk", false}};
    for (const Row& r : rows) {
        EXPECT_STREQ(p->get_shader_source(r.stage), r.text) << r.stage;
        EXPECT_EQ(p->stages[r.stage].live_coding.load(), r.watched) << r.stage;
    }
    EXPECT_TRUE(p->live);  // decided before the stages were read
}

// Which window builds a program of the scene, by the program's and the windows' layers.
TEST_F(GpuProgramBuild, LayerRule) {
    struct Case {
        const char* what;
        u32 program_layer;
        u32 window_layer;
        bool connect_other;  // a second window, of layer 5, is connected to the first window record
        int builder;         // 0 none, 1 the compiled window, 2 the other window
        u32 layer_after;
    };
    // In the third row the program has layer 0 and the compiled window layer 2, so that window
    // does not build it. The window connected to the window record, of layer 5, does: the program
    // takes layer 5, that window's id becomes its owner key, and only that window's registry copy
    // lists it. Without a connected window, as in the fourth row, the program stays unbuilt on
    // layer 0.
    const Case cases[] = {
        {"same layer", 2, 2, true, 1, 2},
        {"layer 0, window of layer 0", 0, 0, true, 1, 0},
        {"layer 0 adopted by the connected window", 0, 2, true, 2, 5},
        {"layer 0 without a connected window", 0, 2, false, 0, 0},
        {"another layer", 3, 2, true, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A restart gives each row its own scene and windows, so the renderer counts and registry
        // copies checked below belong to that row alone.
        engine.cleanup();
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        tdn::Window3d* w = add_null_window(c.window_layer);
        tdn::Window3d* other = add_null_window(5);
        auto* window_record = new tdn::WindowRecord;
        ASSERT_TRUE(tdn::scene_registry_add(scene(), window_record));
        if (c.connect_other) tdn::scene_registry_rekey(scene(), window_record, other->id);

        GpuProgramRecord* p = program("p");
        p->layer = c.program_layer;
        // The layer is kept both in the record and in its core node. Both are set here, as the
        // checks below read both.
        p->core_node()->set_layer(c.program_layer);
        p->set_shader_source("text", 4, 0);
        // The result is true even when no window builds the program: passing it over is not an
        // error.
        EXPECT_TRUE(tdn::scene_window_build_gpu_programs(&kernel(), nullptr, w));

        tdn::Window3d* builder = c.builder == 1 ? w : (c.builder == 2 ? other : nullptr);
        EXPECT_EQ(p->compiled, builder != nullptr);
        EXPECT_EQ(p->layer, c.layer_after);
        EXPECT_EQ(p->core_node()->get_layer(), c.layer_after);
        EXPECT_EQ(p->owner_key, builder ? builder->id : 0u);
        for (tdn::Window3d* x : {w, other}) {
            // The copy must list the same record object, not merely one with an equal id.
            const bool in_copy = tdn::scene_registry_find_in_list_by_id(
                                     x->registry.get(), tdn::RECORD_KIND_GPU_PROGRAM, p->id) == p;
            EXPECT_EQ(in_copy, x == builder) << (x == w ? "compiled window" : "other window");
            EXPECT_EQ(null_renderer(x)->gpu_programs_created(), x == builder ? 1u : 0u);
        }
    }
}

TEST_F(GpuProgramBuild, QuitAtFirstErrorStopsTheLoop) {
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit at first error" : "go on after errors");
        engine.cleanup();
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        engine.set_state_quit_demo_at_first_error(quit);
        tdn::Window3d* w = add_null_window();
        null_renderer(w)->fail("gpu_program_create");
        GpuProgramRecord* first = program("first");
        GpuProgramRecord* second = program("second");
        for (GpuProgramRecord* p : {first, second}) p->set_shader_source("text", 4, 0);

        EXPECT_EQ(tdn::scene_window_build_gpu_programs(&kernel(), nullptr, w), !quit);
        // The flag means tried, not succeeded, so it is set after the failed creation in both
        // passes.
        EXPECT_TRUE(first->compiled);
        EXPECT_EQ(second->compiled, !quit);
        const auto in_copy = [&](GpuProgramRecord* p) {
            return tdn::scene_registry_find_in_list_by_id(w->registry.get(), tdn::RECORD_KIND_GPU_PROGRAM,
                                                          p->id) == p;
        };
        // When the loop stops, even the program that was tried is not handed to the window: it is
        // missing from the registry copy and its owner key stays 0.
        EXPECT_EQ(in_copy(first), !quit);
        EXPECT_EQ(in_copy(second), !quit);
        EXPECT_EQ(first->owner_key, quit ? 0u : w->id);

        // A second compile passes over what the first one built.
        null_renderer(w)->fail("gpu_program_create", false);
        EXPECT_TRUE(tdn::scene_window_build_gpu_programs(&kernel(), nullptr, w));
        EXPECT_TRUE(second->compiled);
        // Failed attempts count too. With quit on, one program is tried in the first compile and
        // one in the second; with quit off, two are tried in the first and none in the second.
        EXPECT_EQ(null_renderer(w)->gpu_programs_created(), 2u);  // each program tried once
    }
}

}  // namespace
