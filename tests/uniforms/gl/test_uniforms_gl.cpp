// Uniforms on the OpenGL renderer (llvmpipe): block sizes, offsets and strides as the driver lays
// them out, and programs whose colour comes from their uniforms drawn over the whole window.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdc/gpu_program.h"
#include "tdn/camera.h"
#include "tdn/gpu_program.h"
#include "tdn/object.h"

namespace {

using gpu_test::kGreen;
using gpu_test::Rgba;
using tdn::u32;

// Builds small GLSL programs from inline source, sets their uniforms through the engine's C
// functions and checks the outcome, in all but the layout test by the colour of drawn pixels. The
// make helper yields the id that the setters take, core turns that id into the renderer's program,
// and centre_of draws it in the fixture's window and samples the middle. The shaders are written
// so that green there means the values arrived. A value that is only recorded has to be uploaded
// before the draw that should show it.
constexpr const char* kGreenIfRight = "vec4(0.0, 1.0, 0.0, 1.0)";

class UniformsGl : public gpu_test::EngineTest {
protected:
    // The base set-up runs first, as the window is added to the engine it prepares. A failed
    // assertion here keeps the test body from running, so the tests use w without checking it.
    void SetUp() override {
        EngineTest::SetUp();
        w = add_gl_window();
        ASSERT_NE(w, nullptr);
    }

    // Uses EXPECT, since ASSERT cannot appear in a function that returns a value; a failed
    // creation is reported with the traces and the test goes on with whatever id was left, 0 if
    // none was written.
    int make(const std::string& pixel, const char* vertex = gpu_test::kVertexStage) {
        int id = 0;
        EXPECT_TRUE(
            TDN_C_GpuProgram_Create(0, &id, "u", vertex, pixel.c_str(), nullptr, nullptr, nullptr, nullptr))
            << traces.all();
        return id;
    }
    // Looks the id up among the scene's GPU program records. The result is null when there is no
    // such record or its node is of another type.
    tdc::GpuProgram* core(int id) {
        auto* r = tdn::scene_registry_find_in_list_by_id(scene(), tdn::RECORD_KIND_GPU_PROGRAM,
                                                         static_cast<u32>(id));
        return r ? dynamic_cast<tdc::GpuProgram*>(r->core_node()) : nullptr;
    }
    // Each call draws afresh, so the same id can give another colour after its uniforms change.
    Rgba centre_of(int id) { return centre(draw(w, core(id))); }

    tdn::Window3d* w = nullptr;
};

TEST_F(UniformsGl, Std140BlockLayoutAsTheDriverReportsIt) {
    const int id = make(
        "#version 330\n"
        "layout(std140) uniform Block { vec4 a; float b; vec3 c; };\n"
        "layout(std140) uniform Arrays { float f[4]; };\n"
        "out vec4 colour;\n"
        "void main() { colour = a + vec4(b) + vec4(c, 1.0) + vec4(f[1]); }\n");
    unsigned long long size = 0;
    // Under std140, a fills bytes 0 to 15 and b bytes 16 to 19. A vec3 is aligned to 16, so c
    // starts at 32 instead of 20 and ends at 44, which rounds up to a block of 48.
    ASSERT_TRUE(tdn_gpu_program_get_uniform_block_size(0, id, "Block", 0, &size));
    EXPECT_EQ(size, 48u);
    struct Member {
        const char* name;
        int size, offset;
    };
    for (const Member& m : {Member{"a", 16, 0}, Member{"b", 4, 16}, Member{"c", 12, 32}}) {
        SCOPED_TRACE(m.name);
        // Starting at -1 keeps an output that was never written from passing as the expected
        // offset 0 of a.
        int s = -1, o = -1;
        ASSERT_TRUE(tdn_gpu_program_get_uniform_size_and_offset(0, id, m.name, &s, &o));
        EXPECT_EQ(s, m.size);
        EXPECT_EQ(o, m.offset);
    }
    int stride = 0;
    ASSERT_TRUE(tdn_gpu_program_get_uniform_array_stride(0, id, "f", &stride));
    // A float takes 4 bytes, but std140 rounds the stride of array elements up to 16.
    EXPECT_EQ(stride, 16);
    unsigned int index = 0;
    ASSERT_TRUE(tdn_gpu_program_get_interface_block_index(0, id, "GL_UNIFORM_BLOCK", "Arrays", &index));
    EXPECT_NE(index, 0xFFFFFFFFu);
    // An unknown block is not a failed call: it returns true and hands back 0xFFFFFFFF, OpenGL's
    // invalid index.
    ASSERT_TRUE(tdn_gpu_program_get_interface_block_index(0, id, "GL_UNIFORM_BLOCK", "Missing", &index));
    EXPECT_EQ(index, 0xFFFFFFFFu);
    // An unknown uniform does fail, and the 7 shows that the caller's size is left untouched.
    int s = 7, o = 7;
    EXPECT_FALSE(tdn_gpu_program_get_uniform_size_and_offset(0, id, "missing", &s, &o));
    EXPECT_EQ(s, 7);
}

TEST_F(UniformsGl, ValuesOfEachTypeReachThePixels) {
    struct Case {
        const char* label;
        std::string pixel;
        std::function<bool(int)> set;
    };
    float array[3] = {0.0f, 1.0f, 0.0f};
    // Each case scales its input to 0 or 1 per channel: 255 / 255 for the ivec4, 1000 / 1000 for
    // the uvec4. The 64-bit constant has bits set in both halves, so losing either half makes the
    // comparison fail and the pixel red.
    const Case cases[] = {
        {"vec4 at once", "#version 330\nuniform vec4 v;\nout vec4 colour;\nvoid main() { colour = v; }\n",
         [](int id) { return TDN_C_GpuProgram_Set_Uniform_4f(0, id, "v", 0, 1, 0, 1, true); }},
        {"ivec4 at once",
         "#version 330\nuniform ivec4 v;\nout vec4 colour;\nvoid main() { colour = vec4(v) / 255.0; }\n",
         [](int id) { return TDN_C_GpuProgram_Set_Uniform_4i(0, id, "v", 0, 255, 0, 255, true); }},
        {"uvec4 recorded",
         "#version 330\nuniform uvec4 v;\nout vec4 colour;\nvoid main() { colour = vec4(v) / 1000.0; }\n",
         [](int id) { return tdn_gpu_program_set_uniform_4ui(0, id, "v", 0, 1000, 0, 1000); }},
        {"dvec4 recorded",
         "#version 400\nuniform dvec4 v;\nout vec4 colour;\nvoid main() { colour = vec4(v); }\n",
         [](int id) { return tdn_gpu_program_set_uniform_4d(0, id, "v", 0.0, 1.0, 0.0, 1.0); }},
        {"uint64 recorded",
         std::string("#version 400\n#extension GL_ARB_gpu_shader_int64 : require\nuniform uint64_t v;\n"
                     "out vec4 colour;\nvoid main() { colour = v == 0x123456789ABCDEF0ul ? ") +
             kGreenIfRight + " : vec4(1.0, 0.0, 0.0, 1.0); }\n",
         [](int id) { return tdn_gpu_program_set_uniform_1ui64(0, id, "v", 0x123456789ABCDEF0ull); }},
        {"float array recorded",
         "#version 330\nuniform float f[3];\nout vec4 colour;\nvoid main() { colour = vec4(f[0], f[1], f[2], "
         "1.0); }\n",
         [&](int id) { return TDN_C_GpuProgram_Set_Uniform_1fv(0, id, "f", array, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int id = make(c.pixel);
        // Bound before the setter runs, because OpenGL's glUniform calls write to the program in
        // use.
        ASSERT_TRUE(core(id) && core(id)->bind(w->renderer));
        EXPECT_TRUE(c.set(id));
        // Needed by the recorded cases; the ones set at once go through it too, and it must
        // succeed for them as well.
        EXPECT_TRUE(tdn_gpu_program_upload_uniforms(0, id));
        EXPECT_EQ(centre_of(id), kGreen) << traces.all();
    }
}

// A FRAME script that sets, every frame, a uniform the program never declared and one the compiler
// dropped is told once about each, naming the program; the uniform it reads says nothing.
TEST_F(UniformsGl, UniformsTheProgramLacksAreWarnedOnceAcrossFrames) {
    // dropped is declared but not read by main, so the compiler can remove it, while
    // never_declared in the script below is absent from the source altogether.
    const int id = make(
        "#version 330\nuniform vec4 v;\nuniform float dropped;\nout vec4 colour;\nvoid main() { colour = v; "
        "}\n");
    const std::string p = std::to_string(id);
    add_lua_script("frame_uniforms", tdn::SCRIPT_RUN_MODE_FRAME,
                   ("td_gpu_program.gpu_uniform4f(" + p +
                    ", 'v', 0, 1, 0, 1)\n"
                    "td_gpu_program.uniform1f(" +
                    p +
                    ", 'dropped', 2)\n"
                    "td_gpu_program.gpu_uniform1f(" +
                    p + ", 'never_declared', 3)\n")
                       .c_str());
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(w->id)));
    // The script runs in each of the five frames, so a warning that was not remembered would be
    // counted five times.
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(w->id), 1.0f / 60.0f)) << traces.all();
    EXPECT_EQ(traces.count("TDN_C_GpuProgram_Set_Uniform_1f: program " + p +
                           " has no uniform dropped that it reads"),
              1)
        << traces.all();
    EXPECT_EQ(traces.count("program " + p + " has no uniform never_declared"), 1) << traces.all();
    // The total of two rules out a further warning, such as one about v.
    EXPECT_EQ(traces.count("has no uniform"), 2) << traces.all();
    // The uniform it reads was set: the program draws green.
    EXPECT_EQ(centre_of(id), kGreen);
}

TEST_F(UniformsGl, RecordedValuesWaitForTheUpload) {
    const int id = make("#version 330\nuniform vec4 v;\nout vec4 colour;\nvoid main() { colour = v; }\n");
    EXPECT_TRUE(TDN_C_GpuProgram_Set_Uniform_4f(0, id, "v", 0, 1, 0, 1, false));
    // OpenGL starts uniforms at zero when a program is linked, so before the upload green is still
    // 0.
    EXPECT_EQ(centre_of(id)[1], 0);
    EXPECT_TRUE(tdn_gpu_program_upload_uniforms(0, id));
    EXPECT_EQ(centre_of(id), kGreen);
    // A relink resets the program's uniforms; the recorded values go again.
    EXPECT_TRUE(tdn_gpu_program_bind_vertex_attrib_location(0, id, "unused", 5));
    // No upload is called after the relink, so this green shows that the values came back without
    // one.
    EXPECT_EQ(centre_of(id), kGreen);
}

TEST_F(UniformsGl, SubroutineSelectionSurvivesABindOfAnotherProgram) {
    const int id = make(
        "#version 400\n"
        "subroutine vec4 pick();\n"
        "subroutine(pick) vec4 red_one() { return vec4(1.0, 0.0, 0.0, 1.0); }\n"
        "subroutine(pick) vec4 green_one() { return vec4(0.0, 1.0, 0.0, 1.0); }\n"
        "subroutine uniform pick chosen;\n"
        "out vec4 colour;\n"
        "void main() { colour = chosen(); }\n");
    const int other = make(gpu_test::pixel_stage("0.0, 0.0, 1.0, 1.0"));
    // OpenGL drops subroutine selections whenever a program is made current, so the choice has to
    // be applied again at later binds; drawing the other program in between forces such a bind.
    EXPECT_TRUE(
        tdn_gpu_program_set_uniform_subroutine(0, id, tdc::GPU_SHADER_TYPE_PIXEL, "chosen", "green_one"));
    EXPECT_EQ(centre_of(id), kGreen) << traces.all();
    EXPECT_EQ(centre_of(other), gpu_test::kBlue);
    EXPECT_EQ(centre_of(id), kGreen);
}

TEST_F(UniformsGl, TranslationMatrixMovesASmallTriangle) {
    const char* vertex =
        "#version 330\n"
        "uniform mat4 m;\n"
        "void main() {\n"
        "    vec2 p[3] = vec2[3](vec2(-0.3, -0.3), vec2(0.6, -0.3), vec2(-0.3, 0.6));\n"
        "    gl_Position = m * vec4(p[gl_VertexID], 0.0, 1.0);\n"
        "}\n";
    const int id = make(gpu_test::pixel_stage("0.0, 1.0, 0.0, 1.0"), vertex);
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Column-major order: the translation sits in elements 12 to 14. Moving by 0.5 takes the
    // corners from (-0.3, -0.3), (0.6, -0.3), (-0.3, 0.6) to (0.2, 0.2), (1.1, 0.2), (0.2, 1.1),
    // which leaves the origin outside the triangle.
    float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1};
    ASSERT_TRUE(core(id)->bind(w->renderer));
    EXPECT_TRUE(tdn_gpu_program_set_uniform_4x4_matrix(0, id, "m", identity, true));
    EXPECT_EQ(centre_of(id), kGreen);
    EXPECT_TRUE(tdn_gpu_program_set_uniform_4x4_matrix(0, id, "m", moved, true));
    const tdc::PresentedImage image = draw(w, core(id));
    EXPECT_EQ(centre(image)[1], 0);
    // Upper right: column 5, row 2 of the 8 x 8 window (rows from the top).
    const size_t at = (2 * image.width + 5) * 4;
    ASSERT_GT(image.rgba.size(), at + 3);
    EXPECT_EQ(image.rgba[at + 1], 255);
}

TEST_F(UniformsGl, CameraMatricesPlaceAnObjectInFrontOfTheCamera) {
    const char* vertex =
        "#version 330\n"
        "uniform mat4 mvp;\n"
        "void main() {\n"
        "    vec2 p[3] = vec2[3](vec2(-1.0, -1.0), vec2(2.0, -1.0), vec2(-1.0, 2.0));\n"
        "    gl_Position = mvp * vec4(p[gl_VertexID], 0.0, 1.0);\n"
        "}\n";
    const int id = make(gpu_test::pixel_stage("0.0, 1.0, 0.0, 1.0"), vertex);
    int camera = 0, object = 0;
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&camera, 60.0f, 1.0f, 0.1f, 100.0f));
    ASSERT_TRUE(tdn_object_create(&object));
    // Five units along negative z, which is in front of the camera before it is turned; the
    // triangle's corners surround the object's origin, so it covers the middle of the window.
    ASSERT_TRUE(TDN_C_Object_Set_Position(object, 0.0f, 0.0f, -5.0f));
    EXPECT_TRUE(
        tdn_gpu_program_set_uniform_modelviewproj_matrices(0, id, camera, object, "mvp", nullptr, true));
    EXPECT_EQ(centre_of(id), kGreen) << traces.all();
    ASSERT_TRUE(tdn_camera_set_lookat(camera, 0.0f, 0.0f, 5.0f, 1.0f));  // turned round
    EXPECT_TRUE(
        tdn_gpu_program_set_uniform_modelviewproj_matrices(0, id, camera, object, "mvp", nullptr, true));
    // The object is now behind the camera, so its triangle is clipped away and the middle has no
    // green.
    EXPECT_EQ(centre_of(id)[1], 0);
}

TEST_F(UniformsGl, GpuBufferValuesFeedTheBlock) {
    const int id = make(
        "#version 330\nlayout(std140) uniform Colour { vec4 c; };\nout vec4 colour;\nvoid main() { colour = "
        "c; }\n");
    // The block is a single vec4 of 16 bytes. Offset 0 fills it exactly, while a write at offset
    // 16 would begin just past its end and is refused.
    EXPECT_TRUE(tdn_gpu_program_gpu_buffer_set_uniform_4f(0, id, 0, 0, 1, 0, 1));
    EXPECT_FALSE(tdn_gpu_program_gpu_buffer_set_uniform_4f(0, id, 16, 0, 1, 0, 1));
    // Values written to the buffer need no upload call before the draw.
    EXPECT_EQ(centre_of(id), kGreen) << traces.all();
}

}  // namespace
