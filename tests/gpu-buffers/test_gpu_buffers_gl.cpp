// GPU buffers that programs of the OpenGL renderer read and write: atomic counters and storage
// buffers filled by compute dispatches, uniform blocks colouring and placing what is drawn, and
// bytes written through a mapping.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdc/gpu_program.h"
#include "tdn/camera.h"
#include "tdn/gpu_buffer.h"
#include "tdn/gpu_program.h"

namespace {

using gpu_test::kBlue;
using gpu_test::kGreen;
using gpu_test::kVertexStage;
using gpu_test::Rgba;
using tdn::u32;

// The tests work through the exported functions on a real OpenGL window of 16 by 16 pixels, and
// judge buffers by what shaders do with them: values read back after a dispatch, or pixels of the
// drawn image.
class GpuBuffersGl : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = add_gl_window(16, 16);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // window.
        ASSERT_NE(w, nullptr);
    }
    // A null stage is left out of the program; compute programs pass null for both drawing stages.
    // On failure the collected traces are printed with the message.
    int program(const char* vs, const char* ps, const char* cs = nullptr) {
        int id = 0;
        EXPECT_TRUE(TDN_C_GpuProgram_Create(0, &id, "p", vs, ps, nullptr, nullptr, nullptr, cs))
            << traces.all();
        return id;
    }
    int buffer(const char* type, u32 size) {
        int id = 0;
        EXPECT_TRUE(tdn_gpu_buffer_create(0, &id, type, "GL_DYNAMIC_DRAW", size, nullptr));
        return id;
    }
    // Turns the exported id into the core program by way of the scene's registry record, then
    // draws with it. A missing record or a node of another type fails the expectation and gives an
    // empty image. The base draw must be named with its class because this function hides it.
    tdc::PresentedImage draw(int id) {
        auto* r = tdn::scene_registry_find_in_list_by_id(scene(), tdn::RECORD_KIND_GPU_PROGRAM,
                                                         static_cast<u32>(id));
        auto* p = r ? dynamic_cast<tdc::GpuProgram*>(r->core_node()) : nullptr;
        EXPECT_NE(p, nullptr);
        return p ? EngineTest::draw(w, p) : tdc::PresentedImage{};
    }
    // Pixels are four bytes each, row after row: at width 16, pixel (13, 8) starts at byte (8 * 16
    // + 13) * 4 = 564. The empty image of a failed draw is answered before anything is indexed.
    static Rgba at(const tdc::PresentedImage& img, u32 x, u32 y) {
        if (img.rgba.empty()) return {};
        const size_t i = (static_cast<size_t>(y) * img.width + x) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }

    tdn::Window3d* w = nullptr;
};

TEST_F(GpuBuffersGl, ComputeProgramsCountAndWriteIntoBuffers) {
    const int counting = program(nullptr, nullptr,
                                 "#version 430\n"
                                 "layout(local_size_x = 64) in;\n"
                                 "layout(binding = 0, offset = 0) uniform atomic_uint count;\n"
                                 "void main() { atomicCounterIncrement(count); }\n");
    const int counter = buffer("ATOMIC_COUNTER", 4);
    // The expected total is exact, so the counter has to be set to a known 0 before the dispatch.
    ASSERT_TRUE(tdn_gpu_buffer_atomic_counter_set_value(0, counter, 0, 0));
    ASSERT_TRUE(tdn_gpu_buffer_bind_base(0, counter, 0));
    ASSERT_TRUE(TDN_C_GpuProgram_RunCompute(0, counting, 4, 1, 1));
    unsigned int count = 0;
    ASSERT_TRUE(tdn_gpu_buffer_atomic_counter_get_value(0, counter, 0, &count));
    // Four groups of 64 invocations each increment once: 4 * 64 = 256.
    EXPECT_EQ(count, 256u);

    const int writing = program(nullptr, nullptr,
                                "#version 430\n"
                                "layout(local_size_x = 4) in;\n"
                                "layout(std430, binding = 1) buffer Out { vec4 values[]; };\n"
                                "void main() {\n"
                                "    float i = float(gl_GlobalInvocationID.x);\n"
                                "    values[gl_GlobalInvocationID.x] = vec4(i, i * 2.0, -i, 0.5);\n"
                                "}\n");
    // Four vec4 values of 16 bytes, one for each invocation of the single group dispatched below.
    // The shader indexes by global invocation id, so more groups would need a larger buffer.
    const int storage = buffer("SHADER_STORAGE", 4 * 16);
    ASSERT_TRUE(tdn_gpu_buffer_bind_base(0, storage, 1));
    ASSERT_TRUE(TDN_C_GpuProgram_RunCompute(0, writing, 1, 1, 1));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        float v[4] = {};
        // In std430 an array of vec4 has a stride of 16 bytes, so element 3 is at byte 48 and
        // holds 3, 6, -3, 0.5. For element 0 the shader may give a negative zero, which still
        // compares equal.
        ASSERT_TRUE(tdn_gpu_buffer_sub_data_read_4f(0, storage, static_cast<unsigned long long>(i) * 16, v));
        const float f = static_cast<float>(i);
        EXPECT_EQ(v[0], f);
        EXPECT_EQ(v[1], 2 * f);
        EXPECT_EQ(v[2], -f);
        EXPECT_EQ(v[3], 0.5f);
    }
}

TEST_F(GpuBuffersGl, AUniformBufferFromAProgramsBlockColoursTheQuad) {
    const int id = program(kVertexStage,
                           "#version 420\n"
                           "layout(std140, binding = 3) uniform Tint { vec4 colour; vec4 unused; };\n"
                           "out vec4 result;\n"
                           "void main() { result = colour; }\n");
    int uniforms = 0;
    // The 0 after the program id picks the block, while the 3 in bind_base below is the binding
    // point from the shader's layout. The two numbers are independent.
    ASSERT_TRUE(tdn_gpu_buffer_create_uniform(0, &uniforms, "GL_DYNAMIC_DRAW", id, 0, nullptr));
    // Only the first 16 bytes are set, because colour is the block's first member and the shader
    // never reads the second one.
    ASSERT_TRUE(tdn_gpu_buffer_set_value_4f(0, uniforms, 0, 0, 0, 1, 1));
    ASSERT_TRUE(tdn_gpu_buffer_bind_base(0, uniforms, 3));
    EXPECT_EQ(centre(draw(id)), kBlue);
}

TEST_F(GpuBuffersGl, AViewProjectionBufferPlacesTheTriangleWhereTheCameraSeesIt) {
    // A triangle beside the origin, seen by a camera five units away on z.
    const int id = program(
        "#version 420\n"
        "layout(std140, binding = 1) uniform Matrices { mat4 view_projection; };\n"
        "const vec3 corners[3] = vec3[3](vec3(1.0, -0.5, 0.0), vec3(2.5, -0.5, 0.0), vec3(1.75, 0.8, 0.0));\n"
        "void main() { gl_Position = view_projection * vec4(corners[gl_VertexID], 1.0); }\n",
        gpu_test::pixel_stage("0.0, 1.0, 0.0, 1.0").c_str());
    int camera = 0;
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&camera, 60.0f, 1.0f, 0.5f, 100.0f));
    ASSERT_TRUE(tdn_camera_set_position(camera, 0.0f, 0.0f, 5.0f));
    // A mat4 in a std140 block takes 64 bytes, so the matrix fills the buffer completely.
    const int matrices = buffer("UNIFORM", 64);
    ASSERT_TRUE(tdn_gpu_buffer_set_matrix4x4(0, matrices, 0, camera, "camera_view_projection"));
    ASSERT_TRUE(tdn_gpu_buffer_bind_base(0, matrices, 1));
    const tdc::PresentedImage img = draw(id);
    // The centre of pixel 13 is at 13.5 / 16 * 2 - 1 = 0.6875 of the half width. With 60 degrees
    // seen from 5 units away the half width is about 2.887, which gives x 1.98.
    EXPECT_EQ(at(img, 13, 8), kGreen);  // x 1.98, y -0.18 in the world
    EXPECT_EQ(at(img, 8, 8), (Rgba{0, 0, 0, 255}));
    // This pixel looks at about x -1.62, where the triangle would appear if it were mirrored. The
    // centre pixel, near x 0.18, rules out a triangle drawn without its offset from the origin.
    EXPECT_EQ(at(img, 3, 8), (Rgba{0, 0, 0, 255}));
}

TEST_F(GpuBuffersGl, BytesWrittenThroughAMappingAreReadByAShader) {
    const int id = program(kVertexStage,
                           "#version 430\n"
                           "layout(std430, binding = 2) readonly buffer Colour { vec4 colour; };\n"
                           "out vec4 result;\n"
                           "void main() { result = colour; }\n");
    const int storage = buffer("SHADER_STORAGE", 16);
    unsigned long long size = 0;
    unsigned char* bytes = tdn_gpu_buffer_map(0, storage, "GL_WRITE_ONLY", &size);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(size, 16u);
    const float green[4] = {0, 1, 0, 1};
    std::memcpy(bytes, green, sizeof(green));
    // OpenGL does not let a draw use a buffer that is mapped in the ordinary way, so the unmap has
    // to come before the draw. It also makes the written bytes available to the shader.
    ASSERT_TRUE(tdn_gpu_buffer_unmap(0, storage));
    ASSERT_TRUE(tdn_gpu_buffer_bind_base(0, storage, 2));
    EXPECT_EQ(centre(draw(id)), kGreen);
}

}  // namespace
