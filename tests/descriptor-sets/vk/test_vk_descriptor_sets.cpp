// Descriptor sets and push constants on the Vulkan renderer: a triangle coloured from a uniform GPU
// buffer, from a replaced one, and by push constants; textures, texture arrays and render targets'
// colours sampled; destroyed resources and pushes past the ranges.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/node_factories.h"
#include "fakes/captured_traces.h"
#include "tdc/math.h"
#include "tdc/mesh.h"
#include "tdc/node.h"
#include "tdc/texture.h"
#include "tdn/descriptor_sets.h"
#include "tdn/gpu_buffer.h"
#include "tdn/node.h"
#include "tdn/render_target.h"
#include "tdn/samplers_d3d12.h"
#include "vk_descriptor_set_fixture.h"

namespace {

using namespace vk_sets_test;
using vk_sets_test::u64;

// Draws small frames on the Vulkan renderer and judges descriptor sets by the pixels read back. A
// set is created, given its resources or ranges and built; a pipeline is then made from it, and
// the set is bound or pushed to while that pipeline is bound in a pass. The handle returned when a
// resource is added names its slot for later replacement, and a replacement takes effect only
// after an update. Refusals are checked by return value and, in many places, by the captured trace
// text.
TEST_F(VkDescriptorSets, AUniformBufferColoursTheTriangleAndAnUpdateReplacesIt) {
    const int red = colour_buffer(1, 0, 0);
    const int green = colour_buffer(0, 1, 0);
    u64 handle = 0;
    const int ds = colour_set(red, &handle);
    const int pso = pipeline(kUniformColour, ds);
    EXPECT_EQ(centre(pso, [&] { EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds)); }), kRed);

    // The replacement keeps binding 3 and the pixel stage, so the pipeline built earlier still
    // fits the set and is used again below.
    ASSERT_TRUE(tdn_renderer_descriptorset_update_resource_gpu_buffer(0, ds, handle, green, 3, kPixelStage));
    EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, ds)) << "a replaced resource is bound only after an update";
    ASSERT_TRUE(tdn_renderer_descriptorset_update(0, ds));
    EXPECT_EQ(centre(pso, [&] { EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds)); }), kGreen);

    // A destroyed buffer leaves the set until it is replaced.
    {
        // Capturing is limited to this block, so the trace found must come from the destroyed
        // buffer.
        test_fakes::CapturedTraces traces;
        ASSERT_TRUE(tdn_node_kill(0, green));
        refresh();
        // Neither an update nor a bind gets past the lost buffer: updating alone cannot repair the
        // set, its slot needs a new resource.
        EXPECT_FALSE(tdn_renderer_descriptorset_update(0, ds));
        EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, ds));
        EXPECT_TRUE(traces.contains("was destroyed"));
    }
    // The handle stays valid though its buffer is gone, because it names the slot and not the
    // buffer.
    ASSERT_TRUE(tdn_renderer_descriptorset_update_resource_gpu_buffer(0, ds, handle, red, 3, kPixelStage));
    ASSERT_TRUE(tdn_renderer_descriptorset_update(0, ds));
    EXPECT_EQ(centre(pso, [&] { EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds)); }), kRed);

    // A set the bound pipeline was not built from is refused.
    int other = 0;
    ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &other));
    // This set has the same buffer, binding and stage as the first, so the refusal below rests on
    // which set it is, not on a different layout. The call also overwrites handle, which from here
    // on belongs to the other set.
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, other, red, 3, kPixelStage, &handle));
    ASSERT_TRUE(tdn_renderer_descriptorset_build(0, other));
    centre(pso, [&] {
        // Binding the right set first shows that the pass and pipeline are in order, leaving the
        // other set as the one cause of the refusal.
        EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds));
        EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, other));
    });
    EXPECT_TRUE(tdn_renderer_descriptorset_kill(0, other));
    EXPECT_TRUE(tdn_renderer_descriptorset_kill(0, ds));
}

TEST_F(VkDescriptorSets, PushConstantsColourTheTriangleAndPushesPastTheRangesAreNotRecorded) {
    int ds = 0;
    ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &ds));
    // One vec4 of four floats fills the range, bytes 0 to 15.
    ASSERT_TRUE(tdn_renderer_descriptorset_add_push_constant_range(0, ds, 0, 16, kPixelStage));
    // 96 + 64 = 160 bytes, past the limit of 128. The refused range adds nothing, and the set
    // still builds.
    EXPECT_FALSE(tdn_renderer_descriptorset_add_push_constant_range(0, ds, 96, 64, kPixelStage));
    ASSERT_TRUE(tdn_renderer_descriptorset_build(0, ds));
    const int pso = pipeline(kPushedColour, ds);
    float green[4] = {0, 1, 0, 1};
    float red[4] = {1, 0, 0, 1};
    EXPECT_EQ(centre(pso, [&] { tdn_renderer_descriptorset_push_constant_4f(0, ds, green, 0, kPixelStage); }),
              kGreen);

    // Capturing starts after the good push, so both messages belong to the two bad ones.
    test_fakes::CapturedTraces traces;
    float matrix[16] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    EXPECT_EQ(centre(pso,
                     [&] {
                         // Red goes in first and must survive. The matrix would end at byte 160,
                         // and the green vector would fill bytes 16 to 31, just after the declared
                         // range. Had the green one overwritten the colour, the centre would not
                         // be red.
                         tdn_renderer_descriptorset_push_constant_4f(0, ds, red, 0, kPixelStage);
                         // Past the device's 128 bytes, then outside the declared range.
                         tdn_renderer_descriptorset_push_constant_4x4f(0, ds, matrix, 96, kPixelStage);
                         tdn_renderer_descriptorset_push_constant_4f(0, ds, green, 16, kPixelStage);
                     }),
              kRed);
    EXPECT_TRUE(traces.contains("within 128 bytes"));
    EXPECT_TRUE(traces.contains("in no range of descriptor set"));
}

TEST_F(VkDescriptorSets, ASampledTextureShowsSharpQuartersThroughNoneAndABlendThroughTrilinear) {
    tdc::Texture texture;
    ASSERT_TRUE(texture.load_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png")) << texture.last_error();
    ASSERT_TRUE(w_->renderer->texture_upload(&texture));
    std::vector<Rgba> texels;
    // The four texels are copied out as colours, four bytes each, to be compared with pixels of
    // the frame.
    for (u32 i = 0; i < 4; ++i) {
        const tdc::u8* t = texture.get_pixels() + i * 4;
        texels.push_back({t[0], t[1], t[2], t[3]});
    }
    struct Case {
        const char* filter;
        bool sharp;
    };
    for (const Case& c : {Case{"NONE", true}, Case{"TRILINEAR", false}}) {
        SCOPED_TRACE(c.filter);
        int sampler = 0;
        ASSERT_TRUE(tdn_renderer_texture_sampler_create(0, &sampler, c.filter, "CLAMP", 1.0f, 0));
        // The set is filled through the renderer's own interface, which wants a sampler pointer,
        // because this texture is a local object without a node id.
        tdc::TextureSampler* found = w_->renderer->texture_sampler_get_by_id(static_cast<u32>(sampler));
        ASSERT_NE(found, nullptr);
        const u32 ds = w_->renderer->descriptorset_create(w_->gpu);
        // Success is tested against the special no-handle value, since 0 is a valid handle.
        ASSERT_NE(w_->renderer->descriptorset_add_resource_texture(ds, texture.get_data_ptr(), found, 0, kPixelStage),
                  tdc::Renderer::kNoDescriptorHandle);
        ASSERT_TRUE(w_->renderer->descriptorset_build(ds));
        // The set keeps its sampler after the sampler's own end.
        EXPECT_TRUE(tdn_renderer_texture_sampler_kill(0, sampler));
        // The covering vertex shader fills the window, so corners and centre all show the sampled
        // texture.
        const int pso = pipeline(kSampled, static_cast<int>(ds), kCovering);
        const std::vector<Rgba> img = frame(pso, [&] { EXPECT_TRUE(w_->renderer->descriptorset_bind(ds)); });
        // Each corner shows a texel (clamped at the edges); the centre shows one only when sharp.
        for (u32 y : {0u, kSize - 1})
            for (u32 x : {0u, kSize - 1})
                EXPECT_NE(std::find(texels.begin(), texels.end(), img[y * kSize + x]), texels.end()) << x << "," << y;
        // The centre lies where the four texels meet. Without filtering it takes one of them
        // exactly; with blending it mixes them, which the check can tell apart only because the
        // fixture's mix equals none of its texels.
        const Rgba mid = img[(kSize / 2) * kSize + kSize / 2];
        EXPECT_EQ(std::find(texels.begin(), texels.end(), mid) != texels.end(), c.sharp);
        w_->renderer->descriptorset_kill(ds);
    }
    // Each call has one code out of range, filter 4 here and address 0 below, with the other one
    // valid, so each check is tested alone.
    EXPECT_EQ(w_->renderer->texture_sampler_create(w_->gpu, 4, 1, 0.0f, 0), nullptr);
    EXPECT_EQ(w_->renderer->texture_sampler_create(w_->gpu, 1, 0, 0.0f, 0), nullptr);
}

// Three regions of the window, each sampling its own element of a three-texture array.
constexpr const char* kArraySampled =
    "#version 450\n"
    "layout(set = 0, binding = 2) uniform sampler2D t[3];\n"
    "layout(location = 0) out vec4 c;\n"
    "void main() {\n"
    "    vec2 uv = vec2(0.5);\n"
    "    c = gl_FragCoord.x < 10.0 ? texture(t[0], uv) : gl_FragCoord.x < 21.0 ? texture(t[1], uv) : texture(t[2], uv);\n"
    "}\n";

TEST_F(VkDescriptorSets, TextureArrayElementsAreChosenByIndexAndUnfilledOnesShowTheDefault) {
    tdc::Renderer* r = w_->renderer;
    // Makes a texture of one texel and hands its ownership to the caller. Letting go of that
    // pointer later is how the test destroys a texture still in use by a set.
    auto solid = [&](tdc::u8 red, tdc::u8 green) {
        auto t = std::make_unique<tdc::Texture>();
        t->set_rgba8_image(1, 1, {red, green, 0, 255});
        EXPECT_TRUE(r->texture_upload(t.get()));
        return t;
    };
    std::unique_ptr<tdc::Texture> red = solid(255, 0), green = solid(0, 255);
    const u32 ds = r->descriptorset_create(w_->gpu);
    // Three elements at binding 2, matching the array in the shader. As the set's first resource
    // it gets handle 0.
    const u64 handle = r->descriptorset_add_resource_empty_texture_array(ds, 3, 2, kPixelStage);
    ASSERT_EQ(handle, 0u);
    // An array of no elements is refused and takes no slot.
    EXPECT_EQ(r->descriptorset_add_resource_empty_texture_array(ds, 0, 4, kPixelStage),
              tdc::Renderer::kNoDescriptorHandle);
    // Elements 0 and 2 are filled and 1 is left empty on purpose, to show the default as black in
    // the middle region.
    ASSERT_TRUE(r->descriptorset_update_resource_texture_array(ds, handle, 0, red->get_data_ptr(), nullptr));
    ASSERT_TRUE(r->descriptorset_update_resource_texture_array(ds, handle, 2, green->get_data_ptr(), nullptr));
    // With three elements the last index is 2, so 3 is one past the end.
    EXPECT_FALSE(r->descriptorset_update_resource_texture_array(ds, handle, 3, green->get_data_ptr(), nullptr));
    ASSERT_TRUE(r->descriptorset_build(ds));
    const int pso = pipeline(kArraySampled, static_cast<int>(ds), kCovering);
    auto row = [&] {
        const std::vector<Rgba> img = frame(pso, [&] { EXPECT_TRUE(r->descriptorset_bind(ds)); });
        // Columns 4, 16 and 28 fall in the shader's three regions, split at 10 and 21, so the
        // result lists elements 0, 1 and 2 in order.
        return std::vector<Rgba>{img[16 * kSize + 4], img[16 * kSize + 16], img[16 * kSize + 28]};
    };
    EXPECT_EQ(row(), (std::vector<Rgba>{kRed, kBlack, kGreen}));

    // An element whose texture goes leaves the set unusable until it is filled again.
    {
        test_fakes::CapturedTraces traces;
        // Destroys the texture behind element 2 while the set still refers to it.
        green.reset();
        EXPECT_FALSE(r->descriptorset_update(ds));
        EXPECT_TRUE(traces.contains("was destroyed"));
    }
    ASSERT_TRUE(r->descriptorset_update_resource_texture_array(ds, handle, 2, red->get_data_ptr(), nullptr));
    // Element 1 is filled for the first time after the build. Both changes wait for the single
    // update that follows.
    ASSERT_TRUE(r->descriptorset_update_resource_texture_array(ds, handle, 1, red->get_data_ptr(), nullptr));
    ASSERT_TRUE(r->descriptorset_update(ds));
    EXPECT_EQ(row(), (std::vector<Rgba>{kRed, kRed, kRed}));
    r->descriptorset_kill(ds);
}

// A small triangle about the origin, moved by the pushed matrix.
constexpr const char* kPushedMatrix =
    "#version 450\n"
    "layout(push_constant) uniform P { mat4 m; } p;\n"
    "const vec2 v[3] = vec2[](vec2(-0.3, -0.3), vec2(0.3, -0.3), vec2(0.0, 0.3));\n"
    "void main() { gl_Position = p.m * vec4(v[gl_VertexIndex], 0.5, 1.0); }\n";
// The colour is constant, so a green pixel says only that geometry covered it. The tests that
// place triangles share this shader.
constexpr const char* kGreenPixels =
    "#version 450\n"
    "layout(location = 0) out vec4 c;\n"
    "void main() { c = vec4(0.0, 1.0, 0.0, 1.0); }\n";

TEST_F(VkDescriptorSets, MatrixPushesMoveTheTriangle) {
    constexpr int kVertexStage = 1;
    int ds = 0;
    ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &ds));
    // A mat4 is sixteen floats of four bytes, exactly the 64 bytes of the range.
    ASSERT_TRUE(tdn_renderer_descriptorset_add_push_constant_range(0, ds, 0, 64, kVertexStage));
    ASSERT_TRUE(tdn_renderer_descriptorset_build(0, ds));
    const int pso = pipeline(kGreenPixels, ds, kPushedMatrix);
    tdc::mat4 moved;
    // Clip space runs from -1 to 1 across the window, so 0.5 is a quarter of its width. The
    // triangle's x range goes from -0.3..0.3 to 0.2..0.8 and no longer covers the centre.
    moved.init_translate(0.5f, 0.0f, 0.0f);
    tdn::RegistryRecord* mesh = tdn::create_mesh_record(&kernel());
    refresh();
    // The mesh serves only as a holder of a transform; it gets no vertices and is never drawn.
    static_cast<tdc::Object*>(mesh->core_node())->set_transform(moved);
    struct Case {
        const char* what;
        std::function<bool()> push;
    };
    // The same matrix is sent by two routes, as raw values and by node id, so both must give the
    // same picture.
    const Case cases[] = {
        {"sixteen values", [&] { return tdn_renderer_descriptorset_push_constant_4x4f(0, ds, moved.m, 0, kVertexStage); }},
        {"an object's transform",
         [&] {
             return tdn_renderer_descriptorset_push_constant_object_matrix(0, ds, static_cast<int>(mesh->id), 0,
                                                                           kVertexStage);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No set is bound here: it holds only a push constant range, and the push alone supplies
        // the shader's data.
        const std::vector<Rgba> img = frame(pso, [&] { EXPECT_TRUE(c.push()); });
        EXPECT_EQ(img[16 * kSize + 24], kGreen) << "right of the centre, where the triangle moved";
        EXPECT_EQ(img[16 * kSize + 16], kBlue) << "the centre, where it was";
    }
}

// Vertices read from a mesh's arrays through its indices: interleaved, five vec4 per vertex with
// the position first.
constexpr const char* kOneMesh =
    "#version 450\n"
    "layout(set = 0, binding = 0) readonly buffer V { vec4 v[]; } vb;\n"
    "layout(set = 0, binding = 1) readonly buffer I { uint i[]; } ib;\n"
    "void main() { gl_Position = vec4(vb.v[ib.i[gl_VertexIndex] * 5].xy, 0.5, 1.0); }\n";
// Always reads element 1 of both arrays, so the mesh drawn is the one added second. A vertex takes
// five vec4, so index 2 reads its position at element 10.
constexpr const char* kSecondCore =
    "#version 450\n"
    "layout(set = 0, binding = 0) readonly buffer V { vec4 v[]; } vb[2];\n"
    "layout(set = 0, binding = 1) readonly buffer I { uint i[]; } ib[2];\n"
    "void main() { gl_Position = vec4(vb[1].v[ib[1].i[gl_VertexIndex] * 5].xy, 0.5, 1.0); }\n";

TEST_F(VkDescriptorSets, MeshesAreDrawnFromTheirArraysAsStorageBuffers) {
    constexpr int kVertexStage = 1;
    // A triangle on the right (or, for `left`, the left) half of the window, its faces reversed.
    auto mesh = [&](bool left) {
        // The mesh data is reached through the core node, which is used only after the refresh.
        tdn::RegistryRecord* r = tdn::create_mesh_record(&kernel());
        refresh();
        tdc::MeshData* m = static_cast<tdc::Mesh*>(r->core_node())->get_mesh_data();
        EXPECT_TRUE(m->alloc_vertices(3));
        // The sign mirrors x about the centre: the right mesh spans 0.2 to 0.9, the left one -0.9
        // to -0.2, so neither touches the other's half.
        const float s = left ? -1.0f : 1.0f;
        const float p[3][4] = {{0.9f * s, 0.8f, 0, 1}, {0.2f * s, -0.8f, 0, 1}, {0.9f * s, -0.8f, 0, 1}};
        for (tdc::u64 i = 0; i < 3; ++i) EXPECT_TRUE(m->set_vertex(i, tdc::MESH_ATTRIB_POSITION, p[i]));
        EXPECT_TRUE(m->alloc_faces(1, false));
        // The shader looks its vertices up through these indices: vertex number 0 of the draw
        // reads index 2, then 1, then 0.
        const tdc::u32 face[3] = {2, 1, 0};
        EXPECT_TRUE(m->set_face(0, face));
        return static_cast<int>(r->id);
    };
    // Both meshes exist in both cases, so picking the wrong arrays would show on the left half.
    const int left = mesh(true), right = mesh(false);
    struct Case {
        const char* what;
        const char* shader;
        std::function<void(int ds)> add;
    };
    const Case cases[] = {
        {"one mesh's vertex and index buffers", kOneMesh,
         [&](int ds) {
             u64 vertices = 0, indices = 0;
             EXPECT_EQ(tdn_renderer_descriptorset_add_resource_vertex_buffer(0, ds, right, 0, kVertexStage, &vertices), 1u);
             EXPECT_EQ(tdn_renderer_descriptorset_add_resource_index_buffer(0, ds, right, 1, kVertexStage, &indices), 1u);
             // Handles count up in the order of adding: vertices first with 0, then indices with
             // 1.
             EXPECT_EQ(std::vector<u64>({vertices, indices}), std::vector<u64>({0, 1}));
         }},
        {"the second of two geometry cores", kSecondCore,
         [&](int ds) {
             // The order of pushing sets the place in the arrays: left becomes element 0 and right
             // element 1, the one the shader reads.
             EXPECT_TRUE(tdn_renderer_descriptorset_push_geometry_core(0, ds, left));
             EXPECT_TRUE(tdn_renderer_descriptorset_push_geometry_core(0, ds, right));
             // One call adds the vertex buffers of all pushed cores as an array at binding 0, so
             // the cores must be pushed before it. The handle is optional and not asked for here.
             EXPECT_TRUE(tdn_renderer_descriptorset_add_all_geometry_cores_vertices(0, ds, 0, kVertexStage, nullptr));
             EXPECT_TRUE(tdn_renderer_descriptorset_add_all_geometry_cores_indices(0, ds, 1, kVertexStage, nullptr));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ds = 0;
        ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &ds));
        // Resources go in before the build, and the pipeline below is made from the built set.
        c.add(ds);
        ASSERT_TRUE(tdn_renderer_descriptorset_build(0, ds));
        const int pso = pipeline(kGreenPixels, ds, c.shader);
        const std::vector<Rgba> img = frame(pso, [&] { EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds)); });
        EXPECT_EQ(img[16 * kSize + 26], kGreen) << "the right mesh";
        EXPECT_EQ(img[16 * kSize + 5], kBlue) << "not the left one";
        EXPECT_TRUE(tdn_renderer_descriptorset_kill(0, ds));
    }
}

// A buffer let go while a recorded command buffer binds its set is kept until that has run.
TEST_F(VkDescriptorSets, ABufferOfABoundSetOutlivesTheCommandsThatReadIt) {
    auto* r = static_cast<tdc::VkRenderer*>(w_->renderer);
    const int red = colour_buffer(1, 0, 0);
    u64 handle = 0;
    const int ds = colour_set(red, &handle);
    const int pso = pipeline(kUniformColour, ds);
    // Taken after the setup, so that anything retired while building is part of the baseline.
    const size_t before = r->objects_retired();
    const std::vector<Rgba> img = present([&] {
        // The first four values are the clear colour, blue, which differs from the red that the
        // buffer gives the triangle.
        float values[5] = {0, 0, 1, 1, 1};
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, values, 0, 1));
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
        EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds));
        EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
        // The pass has ended but its commands are still being recorded for this frame, so freeing
        // the buffer now would take it away before they run.
        ASSERT_TRUE(tdn_node_kill(0, red));
        refresh();
        EXPECT_GT(r->objects_retired(), before) << "the buffer waits for the frame";
    });
    // Red shows that the draw still read the buffer after its node was killed.
    EXPECT_EQ(img[16 * kSize + 16], kRed);
    for (int frame = 0; frame < 3; ++frame) present([] {});  // each frame in flight waited for again
    // At most the baseline, not exactly it, because objects retired earlier may be released in
    // these frames too.
    EXPECT_LE(r->objects_retired(), before);
}

// A render target's colour sampled over the window: cleared by a pass, drawn over by a triangle of
// the window's pass, after a resize and after its target is killed while a frame still binds it.
TEST_F(VkDescriptorSets, ARenderTargetsColourIsSampledUntilItsTargetGoes) {
    auto* r = static_cast<tdc::VkRenderer*>(w_->renderer);
    tdc::RenderTarget* green = r->render_target_create(kSize, kSize);
    tdc::RenderTarget* red = r->render_target_create(kSize, kSize);
    ASSERT_TRUE(green && red);
    // Ids are copied while both pointers are good, since the green target is later killed by id
    // and its pointer must not be used afterwards.
    const int green_id = static_cast<int>(green->id), red_id = static_cast<int>(red->id);
    // Clears a target by a pass with nothing drawn in it. The argument g picks the colour: 1 gives
    // (0, 1, 0), green, and 0 gives (1, 0, 0), red.
    auto clear = [&](int target, float g) {
        float values[5] = {1 - g, g, 0, 1, 1};
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, values, static_cast<unsigned>(target), 1));
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
    };
    // Both targets get known contents in a frame of their own before any set samples them.
    present([&] {
        clear(green_id, 1);
        clear(red_id, 0);
    });
    int ds = 0;
    u64 handle = 0;
    ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &ds));
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_rt_color(0, ds, green_id, 0, 0, 0, kPixelStage, &handle));
    ASSERT_TRUE(tdn_renderer_descriptorset_build(0, ds));
    const int pso = pipeline(kSampled, ds, kCovering);
    auto corners_and_centre = [&] {
        const std::vector<Rgba> img = frame(pso, [&] { EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds)); });
        // The first pixel, the last one and the centre together show that the colour covers the
        // window.
        return std::vector<Rgba>{img[0], img[kSize * kSize - 1], img[kSize / 2 * kSize + kSize / 2]};
    };
    EXPECT_EQ(corners_and_centre(), (std::vector<Rgba>{kGreen, kGreen, kGreen}));
    // Cleared again in the frame that samples it, before the window's pass.
    const std::vector<Rgba> again = present([&] {
        // The target's pass must end before the window's begins, so this frame is written out in
        // full. Only the contents change, not the image, so the set needs no update.
        clear(green_id, 0);
        float values[5] = {0, 0, 1, 1, 1};
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, values, 0, 1));
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
        EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds));
        EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
    });
    EXPECT_EQ(again[kSize / 2 * kSize + kSize / 2], kRed);

    // New images after a resize: the set binds again once updated, and shows them (fresh, black).
    {
        test_fakes::CapturedTraces traces;
        // The target stays the same object but gets new images, so the set refuses to bind until
        // it has been updated.
        r->render_target_resize(green, kSize / 2, kSize / 2);
        EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, ds));
        EXPECT_TRUE(traces.contains("update it first"));
    }
    // A plain update is enough, because the slot still names a living target; after the kill
    // further down it is not.
    ASSERT_TRUE(tdn_renderer_descriptorset_update(0, ds));
    EXPECT_EQ(corners_and_centre(), (std::vector<Rgba>{kBlack, kBlack, kBlack}));

    // Killed while the frame that binds the set is still recorded: the frame is drawn, and the set
    // is refused until another target replaces it.
    {
        test_fakes::CapturedTraces traces;
        const std::vector<Rgba> img = present([&] {
            float values[5] = {0, 0, 1, 1, 1};
            EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, values, 0, 1));
            EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
            EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds));
            EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
            EXPECT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
            // Comes after the draw and the end of the pass, but before the frame's commands have
            // run, so the old image has to last until they are done.
            EXPECT_TRUE(tdn_gpu_render_target_kill(0, green_id));
        });
        EXPECT_EQ(img[kSize / 2 * kSize + kSize / 2], kBlack);
        // With its target gone, the slot has nothing for an update to fetch, so the set stays
        // refused.
        EXPECT_FALSE(tdn_renderer_descriptorset_update(0, ds));
        EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, ds));
        EXPECT_TRUE(traces.contains("was destroyed"));
    }
    // The old handle takes the red target, cleared in the first frame and untouched since, so its
    // colour proves that the slot was really replaced.
    ASSERT_TRUE(tdn_renderer_descriptorset_update_resource_rt_color(0, ds, handle, red_id, 0, 0, 0, kPixelStage));
    ASSERT_TRUE(tdn_renderer_descriptorset_update(0, ds));
    EXPECT_EQ(corners_and_centre(), (std::vector<Rgba>{kRed, kRed, kRed}));
    EXPECT_TRUE(tdn_renderer_descriptorset_kill(0, ds));
}

// Colours that cannot be sampled add nothing: a multisampled target's, a colour past the target's,
// an unknown target.
TEST_F(VkDescriptorSets, UnsampleableRenderTargetColoursAreRefused) {
    tdc::Renderer* r = w_->renderer;
    // Four samples and one colour here; the other target has two colours and no multisampling, so
    // each gives one reason for refusal.
    tdc::RenderTarget* multisampled =
        r->render_target_create(w_->gpu, kSize, kSize, tdc::PF_R8G8B8A8, 1, true, false, false, 4, false);
    tdc::RenderTarget* two = r->render_target_create(w_->gpu, kSize, kSize, tdc::PF_R8G8B8A8, 2, true, false, false,
                                                     0, false);
    ASSERT_TRUE(multisampled && two);
    int ds = 0;
    ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &ds));
    // The renderer's refusals hand out no handle; an unknown target reaches no renderer.
    struct Case {
        int target;
        u64 index;
        // The return value alone does not show a refusal: for the first two cases the call answers
        // true and only the handle tells.
        bool answer;
        u64 handle;
        const char* trace;
    };
    // Index 2 is one past the two colours 0 and 1. The unknown target 999 stops earlier and is the
    // one case that answers false.
    for (const Case& c : {Case{static_cast<int>(multisampled->id), 0, true, 4294967295ull, "is multisampled"},
                          Case{static_cast<int>(two->id), 2, true, 4294967295ull, "has no colour buffer 2"},
                          Case{999, 0, false, 7, "999"}}) {
        SCOPED_TRACE(c.trace);
        test_fakes::CapturedTraces traces;
        // A marker to show whether the handle was written: the renderer's refusals replace it with
        // 4294967295, while the unknown target leaves it at 7.
        u64 handle = 7;
        EXPECT_EQ(tdn_renderer_descriptorset_add_resource_rt_color(0, ds, c.target, c.index, 0, 0, kPixelStage,
                                                                   &handle),
                  c.answer);
        EXPECT_EQ(handle, c.handle);
        EXPECT_TRUE(traces.contains(c.trace));
    }
    u64 handle = 0;
    // Colour 1 is the last valid one. Its handle is 0, the first in the set, so the refused
    // attempts took up no slots.
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_rt_color(0, ds, static_cast<int>(two->id), 1, 0, 0,
                                                                 kPixelStage, &handle));
    EXPECT_EQ(handle, 0u) << "nothing was added before";
    // The earlier refusals do not spoil the set, which builds with its one good resource.
    EXPECT_TRUE(tdn_renderer_descriptorset_build(0, ds));
    EXPECT_TRUE(tdn_renderer_descriptorset_kill(0, ds));
}

}  // namespace
