// The exported GPU-buffer functions and td_gpu_buffer on the recording renderer: the kind and
// usage tables, creations that allocate nothing, answers that follow the core buffer, the matrix
// keywords and the clip-space correction.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_registry.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "lua-libs/script_state.h"
#include "scripting/lua_libs.h"
#include "tdc/camera.h"
#include "tdc/gpu_buffer.h"
#include "tdc/journal.h"
#include "tdn/camera.h"
#include "tdn/gpu_buffer.h"
#include "tdn/gpu_program.h"
#include "tdn/object.h"

namespace {

using tdn::u32;

// Every test gets a window of its own whose recording renderer writes its calls to the journal. A
// test makes a buffer through the exported functions or Lua, then compares the return value, the
// out-values and the journal lines.
class GpuBufferApi : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = add_journalled_null_window();
    }
    void TearDown() override {
        // Without this reset the script state would live until the fixture object is destroyed,
        // which is after EngineTest::TearDown has taken the engine down.
        script_.reset();
        EngineTest::TearDown();
    }
    tdc::NullRenderer* renderer() { return null_renderer(w); }
    // The journal lines since the last call that start with the text.
    static std::vector<std::string> lines(const std::string& prefix) {
        // rfind with position 0 can match only at the start of an entry, so this is a prefix test.
        // The clear drops the whole journal, including entries that did not match, so a second
        // call with another prefix sees only what was recorded in between.
        std::vector<std::string> out;
        for (const auto& e : tdc::Journal::get().entries())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        tdc::Journal::get().clear();
        return out;
    }
    size_t buffer_records() { return scene()->kinds[tdn::RECORD_KIND_GPU_BUFFER].size(); }
    // Gives back the new buffer's id, or the initial 0 after a failed expectation, since an ASSERT
    // cannot be used in a function that returns a value. Clearing the journal keeps this creation
    // out of what the test reads later.
    int made(u32 size = 64, const char* type = "SHADER_STORAGE") {
        int id = 0;
        EXPECT_TRUE(tdn_gpu_buffer_create(0, &id, type, nullptr, size, nullptr));
        tdc::Journal::get().clear();
        return id;
    }
    lua_State* lua() { return script_.get(); }
    std::string eval(const std::string& code) { return script_.eval(code); }

    tdn::Window3d* w = nullptr;
    tdn::test::ScriptState script_;
};

TEST_F(GpuBufferApi, KindAndUsageTextsGiveTheirCodes) {
    struct Case {
        const char* type;
        const char* usage;
        const char* call;  // buffer_create's target and usage
    };
    // Each row gives the type and usage passed in and the target and usage code the renderer must
    // receive. Unknown or empty type texts fall back to uniform. A null or empty usage gives code
    // 2, while a text that matches no usage gives 0.
    const Case cases[] = {
        {"STORAGE", "GL_STREAM_COPY", "storage 9"},
        {"SHADER_STORAGE", "GL_STATIC_DRAW", "storage 1"},
        {"ATOMIC_COUNTER", "GL_DYNAMIC_READ", "atomic_counter 5"},
        {"UNIFORM", "GL_STREAM_READ", "uniform 8"},
        {"storage", "GL_DYNAMIC_COPY", "uniform 6"},  // compared exactly
        {"", nullptr, "uniform 2"},
        {"UNIFORM", "", "uniform 2"},
        {"UNIFORM", "GL_STATIC", "uniform 0"},  // a prefix names no usage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + (c.usage ? c.usage : "(null)"));
        int id = 0;
        // The state name is unknown on purpose: creation still succeeds, and the name only shows
        // up in the trace checked after the loop.
        ASSERT_TRUE(tdn_gpu_buffer_create(0, &id, c.type, c.usage, 32, "no_such_state"));
        EXPECT_NE(id, 0);
        // Comparing the whole vector also proves that one call makes exactly one renderer buffer,
        // with the 32 bytes asked for.
        EXPECT_EQ(lines("renderer.buffer_create"),
                  std::vector<std::string>{std::string("renderer.buffer_create ") + c.call + " 32"});
    }
    EXPECT_TRUE(traces.contains("unknown state \"no_such_state\""));

    // From a uniform block: an unknown usage is code 2, and a program is required.
    int program = 0, id = 0;
    ASSERT_TRUE(TDN_C_GpuProgram_Create(0, &program, "p", "vs", "ps", nullptr, nullptr, nullptr, nullptr));
    tdc::Journal::get().clear();
    // No size is passed here, so the 64 in the journal line and in get_size comes from the
    // program's uniform block. GL_STATIC, which gave code 0 in the table above, gives 2 through
    // this entry.
    ASSERT_TRUE(tdn_gpu_buffer_create_uniform(0, &id, "GL_STATIC", program, 1, nullptr));
    EXPECT_EQ(lines("renderer.buffer_create"), std::vector<std::string>{"renderer.buffer_create uniform 2 64"});
    EXPECT_EQ(static_cast<tdc::GpuBuffer*>(w->node(static_cast<u32>(id), tdc::NODE_TYPE_GPU_BUFFER))->get_size(),
              64u);
}

TEST_F(GpuBufferApi, CreationsThatAllocateNothingAnswerFalseAndLeaveNoRecord) {
    int object = 0;
    ASSERT_TRUE(tdn_object_create(&object));
    const size_t before = buffer_records();
    // A value no creation here should produce: finding -5 again at the end shows that none of the
    // refused calls wrote to the id.
    int id = -5;
    EXPECT_FALSE(tdn_gpu_buffer_create(0, &id, "UNIFORM", nullptr, 0, nullptr));
    EXPECT_FALSE(tdn_gpu_buffer_create(0, &id, nullptr, nullptr, 16, nullptr));
    // The object is a live node but no program, so this checks that the node's type matters and
    // not only that the id exists.
    EXPECT_FALSE(tdn_gpu_buffer_create_uniform(0, &id, nullptr, object, 0, nullptr));  // no program
    EXPECT_FALSE(tdn_gpu_buffer_create(0, &id, "UNIFORM", nullptr, tdc::kGpuBufferMaxSize + 1, nullptr));
    EXPECT_TRUE(traces.contains("a size of 134217729 bytes is past the 134217728 bytes"));
    // From here the renderer refuses buffer_create, so an otherwise valid 16-byte request must
    // fail too and must be traced.
    renderer()->fail("buffer_create");
    EXPECT_FALSE(tdn_gpu_buffer_create(0, &id, "UNIFORM", nullptr, 16, nullptr));
    EXPECT_TRUE(traces.contains("could not be allocated"));
    for (const char* script : {"create('UNIFORM', nil, 16)", "create('UNIFORM', nil, -1)"})
        EXPECT_EQ(eval(std::string("return td_gpu_buffer.") + script), "0") << script;
    // The renderer accepts allocations again, so the zeros below come from the arguments and not
    // from the forced failure.
    renderer()->fail("buffer_create", false);
    EXPECT_EQ(eval("return td_gpu_buffer.create('UNIFORM', nil, 0)"), "0");
    EXPECT_EQ(eval("return td_gpu_buffer.create_from_uniform_block(nil, " + std::to_string(object) + ", 0)"),
              "0");
    EXPECT_EQ(id, -5);
    // Two views are checked: the scene's list must not have grown, and the window's own registry
    // must hold no buffer record at all.
    EXPECT_EQ(buffer_records(), before);
    EXPECT_EQ(w->registry->kinds[tdn::RECORD_KIND_GPU_BUFFER].size(), 0u);
}

TEST_F(GpuBufferApi, OperationsAnswerWhatTheCoreBufferDid) {
    const int id = made(16);
    float four[4] = {1, 2, 3, 4};
    EXPECT_TRUE(tdn_gpu_buffer_sub_data_write_4f(0, id, 0, four));
    // Four floats are 16 bytes, so offset 0 fills the buffer exactly and offset 4 would end at
    // byte 20.
    EXPECT_FALSE(tdn_gpu_buffer_sub_data_write_4f(0, id, 4, four));
    float out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(tdn_gpu_buffer_sub_data_read_2f(0, id, 12, out));
    EXPECT_EQ(out[0], 9.0f);  // a refused read leaves the values
    // Bytes 8 to 15 hold the third and fourth floats, so out becomes 3 and 4. The same two-float
    // read at 12 was refused because it would end at 20.
    EXPECT_TRUE(tdn_gpu_buffer_sub_data_read_2f(0, id, 8, out));
    EXPECT_EQ(out[1], 4.0f);
    EXPECT_FALSE(tdn_gpu_buffer_set_value_1f(0, id, 16, 1));
    EXPECT_TRUE(tdn_gpu_buffer_bind_base(0, id, 3));
    // Binding points count from 0, so kBindingPoints itself is the first index past the end.
    EXPECT_FALSE(tdn_gpu_buffer_bind_base(0, id, tdc::NullRenderer::kBindingPoints));
    EXPECT_FALSE(tdn_gpu_buffer_sub_data_write_1f(0, id, 0, nullptr));
    EXPECT_FALSE(tdn_gpu_buffer_set_value_4x4f(0, id, 0, nullptr));

    // The 1ui and 1f writes move the same 4 bytes.
    unsigned int bits = 0;
    const float one_and_half = 1.5f;
    // memcpy takes the float's bit pattern without converting the number, so the 1ui write at 0
    // and the 1f write at 4 should leave identical words.
    std::memcpy(&bits, &one_and_half, 4);
    float f = one_and_half;
    ASSERT_TRUE(tdn_gpu_buffer_sub_data_write_1ui(0, id, 0, &bits));
    ASSERT_TRUE(tdn_gpu_buffer_sub_data_write_1f(0, id, 4, &f));
    unsigned int a = 0, b = 0;
    ASSERT_TRUE(tdn_gpu_buffer_sub_data_read_1ui(0, id, 0, &a));
    ASSERT_TRUE(tdn_gpu_buffer_sub_data_read_1ui(0, id, 4, &b));
    EXPECT_EQ(a, b);

    // Maps: a null size still maps; the entry passes the whole 64-bit offset, which is refused.
    unsigned char* mapped = tdn_gpu_buffer_map(0, id, nullptr, nullptr);
    ASSERT_NE(mapped, nullptr);
    EXPECT_TRUE(tdn_gpu_buffer_unmap(0, id));
    EXPECT_FALSE(tdn_gpu_buffer_unmap(0, id));
    unsigned long long size = 0;
    // 4294967296 is 2 to the power 32. Cut to 32 bits it would become offset 0 and the map would
    // succeed, so the null result shows that the high bits are kept. The size is still filled in
    // with the buffer's 16 bytes although the map is refused.
    EXPECT_EQ(tdn_gpu_buffer_map_range(0, id, 4294967296ull, 4, nullptr, &size), nullptr);
    EXPECT_EQ(size, 16u);
    // Called only to empty the journal, so that the check after the script sees just the script's
    // map_range and not the successful map above.
    lines("renderer.buffer_map");
    EXPECT_EQ(eval("local p, n = td_gpu_buffer.map_range(" + std::to_string(id) +
                   ", 4294967296, 4) return tostring(n)"),
              "16");
    EXPECT_TRUE(lines("renderer.buffer_map").empty());

    // Missing buffers: _4f_v2 does nothing; the counter's entry pushes its default.
    tdn_gpu_buffer_set_value_4f_v2(0, id + 100, 0, 1, 2, 3, 4);
    EXPECT_TRUE(lines("renderer.buffer_upload").empty());
    unsigned int counter = 77;
    // The C entry reports a missing buffer by its return value and leaves the caller's 77 alone,
    // whereas the Lua call below returns 4294967295, the largest 32-bit value.
    EXPECT_FALSE(tdn_gpu_buffer_atomic_counter_get_value(0, id + 100, 0, &counter));
    EXPECT_EQ(counter, 77u);
    EXPECT_EQ(eval("return td_gpu_buffer.atomic_counter_get_value(" + std::to_string(id + 100) + ", 0)"),
              "4294967295");
    EXPECT_EQ(eval("td_gpu_buffer.atomic_counter_set_value(" + std::to_string(id) +
                   ", 8, 12) return td_gpu_buffer.atomic_counter_get_value(" + std::to_string(id) + ", 8)"),
              "12");
}

TEST_F(GpuBufferApi, MatrixKeywordsChooseTheirMatrix) {
    const int id = made(64);
    int camera = 0, object = 0;
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&camera, 60.0f, 1.5f, 0.5f, 100.0f));
    ASSERT_TRUE(tdn_camera_set_position(camera, 1.0f, 2.0f, 5.0f));
    ASSERT_TRUE(tdn_object_create(&object));
    ASSERT_TRUE(TDN_C_Object_Set_Position(object, 3.0f, -1.0f, 2.0f));
    // The camera and object are fetched as core nodes so that the expected matrices come straight
    // from them. The static_cast relies on the node type passed to the lookup.
    auto* c = static_cast<tdc::Camera*>(w->node(static_cast<u32>(camera), tdc::NODE_TYPE_CAMERA));
    auto* o = static_cast<tdc::Object*>(w->node(static_cast<u32>(object), tdc::NODE_TYPE_OBJECT));
    // Starts as identity. With elements stored column by column, index 14 is row 2 of the last
    // column, so k maps y to -y and z to 0.5z + 0.5w, and leaves x and w unchanged.
    tdc::mat4 k;
    k[5] = -1.0f, k[10] = 0.5f, k[14] = 0.5f;
    const tdc::mat4 p = c->get_projection_matrix(), v = c->get_view_matrix();
    const tdc::mat4 m = o->get_absolute_transform();
    struct Case {
        const char* keyword;
        int node;
        tdc::mat4 expected;
    };
    // The correction is multiplied on the left because it acts on clip coordinates, after the
    // projection. The inverse is therefore taken of the whole product k * p and not of p alone.
    const Case cases[] = {
        {"camera_view_projection_vk", camera, k * p * v},
        {"camera_view_projection", camera, p * v},
        {"camera_inv_projection", camera, c->get_inverse_projection_matrix()},
        {"camera_inv_projection_vk", camera, (k * p).inverse()},
        {"camera_projection_vk", camera, k * p},
        {"camera_inv_view", camera, c->get_inverse_view_matrix()},
        {"object_global_transform_inv_transp", object, m.inverse().transpose()},
        {"object_global_transform_inv", object, m.inverse()},
        {"object_global_transform", camera, c->get_absolute_transform()},  // a camera is an object
        {"object_local_transform", object, o->get_transform()},
    };
    for (const Case& e : cases) {
        SCOPED_TRACE(e.keyword);
        ASSERT_TRUE(tdn_gpu_buffer_set_matrix4x4(0, id, 0, e.node, e.keyword));
        float got[16];
        // The matrix is read back four floats at a time: i counts floats, so i * 4 is the byte
        // offset and the reads start at 0, 16, 32 and 48.
        for (u32 i = 0; i < 16; i += 4) ASSERT_TRUE(tdn_gpu_buffer_sub_data_read_4f(0, id, i * 4, got + i));
        for (u32 i = 0; i < 16; ++i) EXPECT_NEAR(got[i], e.expected[i], 1e-4f) << i;
    }
    // The refusals differ: an unknown name behind the camera prefix, a camera keyword with a node
    // that is no camera, a name without its prefix, and no keyword at all.
    EXPECT_FALSE(tdn_gpu_buffer_set_matrix4x4(0, id, 0, camera, "camera_nothing"));
    EXPECT_FALSE(tdn_gpu_buffer_set_matrix4x4(0, id, 0, object, "camera_view"));
    EXPECT_FALSE(tdn_gpu_buffer_set_matrix4x4(0, id, 0, camera, "view"));
    EXPECT_FALSE(tdn_gpu_buffer_set_matrix4x4(0, id, 0, camera, nullptr));
    EXPECT_FALSE(tdn_gpu_buffer_set_matrix4x4(0, id, 4, camera, "camera_view"));  // past the buffer
}

TEST(GpuBufferClip, TheVulkanCorrectionKeepsWFlipsYAndMovesDepthToZeroThroughW) {
    tdc::mat4 p;
    // Index 11 is -1 and index 15 is 0, so w becomes -z, as in a perspective projection. That
    // makes w differ from 1 at two of the three depths, which a correction ignoring w would not
    // survive.
    p[0] = 1.2f, p[5] = 1.7f, p[10] = -1.01f, p[11] = -1.0f, p[14] = -0.2f, p[15] = 0.0f;
    tdc::mat4 k;
    k[5] = -1.0f, k[10] = 0.5f, k[14] = 0.5f;
    const tdc::mat4 kp = k * p;
    // One row of m * v with column-major storage: row r uses the elements r, 4 + r, 8 + r and 12 +
    // r.
    const auto clip = [](const tdc::mat4& m, const float v[4], u32 row) {
        return m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    };
    for (const float z : {-0.3f, -1.0f, -50.0f}) {
        const float point[4] = {0.4f, -0.7f, z, 1.0f};
        const float w_p = clip(p, point, 3), w_k = clip(kp, point, 3);
        EXPECT_FLOAT_EQ(w_k, w_p);
        EXPECT_FLOAT_EQ(clip(kp, point, 1), -clip(p, point, 1));
        // For z = -1, P gives a clip z of 1.01 - 0.2 = 0.81 and a w of 1, so the corrected z is
        // (0.81 + 1) / 2 = 0.905.
        EXPECT_FLOAT_EQ(clip(kp, point, 2), (clip(p, point, 2) + w_p) / 2);
    }
    // P's clip z of -w gives 0 and of w gives w.
    const float near_clip[4] = {0, 0, -1, 1}, far_clip[4] = {0, 0, 1, 1};
    EXPECT_FLOAT_EQ(clip(k, near_clip, 2), 0.0f);
    EXPECT_FLOAT_EQ(clip(k, far_clip, 2), 1.0f);
}

}  // namespace
