// Descriptor sets and push constants on the recording renderer: scene ids resolved to the core
// objects handed on, the forwarding of every operation, pushes as bytes, and the refusals.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node_factories.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/script_state.h"
#include "tdc/camera.h"
#include "tdc/gpu_buffer.h"
#include "tdc/journal.h"
#include "tdc/mesh.h"
#include "tdc/texture.h"
#include "tdn/command_lists.h"
#include "tdn/descriptor_sets.h"
#include "tdn/render_target.h"

namespace {

using u64 = unsigned long long;

class DescriptorSets : public gpu_test::ExplicitApiTest {
protected:
    template <class Record>
    int in_window(Record* r) {
        tdn::scene_registry_add(w_->registry.get(), r);
        nodes_[static_cast<int>(r->id)] = r->core_node();
        return static_cast<int>(r->id);
    }
    int texture() { return in_window(tdn::create_texture_record(&kernel())); }
    int gpu_buffer() { return in_window(tdn::create_gpu_buffer_record(&kernel())); }
    int mesh() { return in_window(tdn::create_mesh_record(&kernel())); }
    int camera() { return in_window(tdn::create_camera_record(&kernel())); }
    tdc::Node* node(int id) { return nodes_.at(id); }
    int render_target() {
        int id = 0;
        EXPECT_TRUE(tdn_gpu_render_target_create(0, &id, 64, 64, 3, 1, false, true, 0, false, false));
        return id;
    }
    tdc::GpuRenderTarget* target(int id) {
        return renderer()->render_target_get_by_id(static_cast<tdc::u32>(id));
    }
    const void* texture_of(int id) { return static_cast<tdc::Texture*>(node(id))->get_data_ptr(); }
    const void* mesh_of(int id) { return static_cast<tdc::Mesh*>(node(id))->get_mesh_data(); }
    void TearDown() override {
        script_.reset();
        ExplicitApiTest::TearDown();
    }
    std::string eval(const std::string& code) { return script_.eval(code); }
    void run(const std::string& code) { EXPECT_EQ(script_.run(code), "") << code; }

    tdn::test::ScriptState script_;
    int set() {
        int id = 0;
        EXPECT_TRUE(tdn_renderer_descriptorset_create(0, &id));
        return id;
    }

    std::map<int, tdc::Node*> nodes_;
};

TEST_F(DescriptorSets, ResourcesHandOnTheirCoreDataAndHandles) {
    const int ds = set();
    const int buffer = gpu_buffer();
    const int tex = texture();
    u64 h_buffer = 7, h_texture = 7;
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, ds, buffer, 2, 1, &h_buffer));
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_texture(0, ds, tex, 0, 3, 16, &h_texture));
    EXPECT_EQ(h_buffer, 0u);
    EXPECT_EQ(h_texture, 1u);

    auto b = renderer()->descriptor_resource(ds, h_buffer);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->data, static_cast<tdc::GpuBuffer*>(node(buffer))->get_data());
    EXPECT_EQ(b->binding, 2u);
    EXPECT_EQ(b->stages, 1);
    // Sampler id 0 names nothing: the texture goes on with no sampler.
    auto t = renderer()->descriptor_resource(ds, h_texture);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->data, static_cast<tdc::Texture*>(node(tex))->get_data_ptr());
    EXPECT_EQ(t->sampler, nullptr);

    // No out-pointer still adds.
    EXPECT_TRUE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, ds, buffer, 4, 1, nullptr));
    EXPECT_EQ(renderer()->descriptor_resource_count(ds), 3u);

    const int other = gpu_buffer();
    EXPECT_TRUE(tdn_renderer_descriptorset_update_resource_gpu_buffer(0, ds, h_buffer, other, 2, 1));
    EXPECT_EQ(renderer()->descriptor_resource(ds, h_buffer)->data,
              static_cast<tdc::GpuBuffer*>(node(other))->get_data());
    // A handle that names a texture is no buffer's.
    EXPECT_FALSE(tdn_renderer_descriptorset_update_resource_gpu_buffer(0, ds, h_texture, other, 2, 1));
    EXPECT_TRUE(tdn_renderer_descriptorset_update_resource_texture(0, ds, h_texture, texture(), 5, 3, 16));
}

TEST_F(DescriptorSets, WrongOrMissingSourcesAddNothing) {
    const int ds = set();
    const int buffer = gpu_buffer();
    const int tex = texture();
    clear();
    u64 handle = 7;
    EXPECT_FALSE(tdn_renderer_descriptorset_add_resource_texture(0, ds, buffer, 0, 0, 0, &handle));
    EXPECT_FALSE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, ds, tex, 0, 0, &handle));
    EXPECT_FALSE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, ds, 99999, 0, 0, &handle));
    EXPECT_FALSE(tdn_renderer_descriptorset_update_resource_texture(0, ds, 0, mesh(), 0, 0, 0));
    EXPECT_EQ(handle, 7u);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(renderer()->descriptor_resource_count(ds), 0u);

    int id = 5;
    EXPECT_FALSE(tdn_renderer_descriptorset_create(0, nullptr));
    EXPECT_FALSE(tdn_renderer_descriptorset_kill(0, 0));
    EXPECT_TRUE(calls().empty());
    renderer()->fail("descriptorset_create");
    EXPECT_FALSE(tdn_renderer_descriptorset_create(0, &id));
    EXPECT_EQ(id, 5);
}

TEST_F(DescriptorSets, BuildUpdateBindAndKillAreForwarded) {
    const int ds = set();
    EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, ds));  // not built yet
    EXPECT_TRUE(tdn_renderer_descriptorset_add_push_constant_range(0, ds, 0, 64, 3));
    EXPECT_TRUE(tdn_renderer_descriptorset_build(0, ds));
    EXPECT_TRUE(tdn_renderer_descriptorset_update(0, ds));
    EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds));
    EXPECT_TRUE(tdn_renderer_descriptorset_kill(0, ds));
    EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, ds));
    const std::vector<std::string> expected = {
        "descriptorset_create 0", "descriptorset_bind 1",   "descriptorset_add_push_constant_range 1 0 64 3",
        "descriptorset_build 1",  "descriptorset_update 1", "descriptorset_bind 1",
        "descriptorset_kill 1",   "descriptorset_bind 1"};
    EXPECT_EQ(calls(), expected);
}

template <typename T>
std::vector<T> as(const std::vector<tdc::u8>& bytes) {
    std::vector<T> out(bytes.size() / sizeof(T));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
    return out;
}

TEST_F(DescriptorSets, PushesHandOnTheirBytes) {
    const int ds = set();
    float four[4] = {1, 2, 3, 4};
    int four_i[4] = {-1, 0, 1, 2};
    float matrix[16];
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(i) * 0.5f;
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_1f(0, ds, 0.5f, 16, 1));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_1i(0, ds, -3, 20, 1));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_4f(0, ds, four, 32, 2));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_4i(0, ds, four_i, 48, 2));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_4x4f(0, ds, matrix, 64, 3));
    const auto p = renderer()->pushes();
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(as<float>(p[0].bytes), std::vector<float>{0.5f});
    EXPECT_EQ(p[0].offset, 16u);
    EXPECT_EQ(as<int>(p[1].bytes), std::vector<int>{-3});
    EXPECT_EQ(as<float>(p[2].bytes), std::vector<float>(four, four + 4));
    EXPECT_EQ(as<int>(p[3].bytes), std::vector<int>(four_i, four_i + 4));
    EXPECT_EQ(as<float>(p[4].bytes), std::vector<float>(matrix, matrix + 16));
    EXPECT_EQ(p[4].offset, 64u);
    EXPECT_EQ(p[4].stages, 3);
    for (const auto& push : p) EXPECT_EQ(push.list, 0u);

    clear();
    EXPECT_FALSE(tdn_renderer_descriptorset_push_constant_4f(0, ds, nullptr, 0, 1));
    EXPECT_FALSE(tdn_renderer_descriptorset_push_constant_4x4f(0, ds, nullptr, 0, 1));
    EXPECT_FALSE(tdn_renderer_push_constant_4f(0, 1, ds, nullptr, 0, 1));
    EXPECT_TRUE(calls().empty());
}

TEST_F(DescriptorSets, PushesOnANamedCommandListOrNone) {
    const int ds = set();
    int list = 0;
    ASSERT_TRUE(tdn_renderer_command_list_create(0, &list, 0));
    float four[4] = {1, 2, 3, 4};
    ASSERT_TRUE(tdn_renderer_push_constant_4f(0, list, ds, four, 0, 1));
    ASSERT_TRUE(tdn_renderer_push_constant_1f(0, 999, ds, 2.5f, 4, 1));  // unknown list: none
    ASSERT_TRUE(tdn_renderer_push_constant_1i(0, list, ds, 9, 8, 1));
    const auto p = renderer()->pushes();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].list, static_cast<tdc::u32>(list));
    EXPECT_EQ(p[1].list, 0u);
    EXPECT_EQ(as<float>(p[1].bytes), std::vector<float>{2.5f});
    EXPECT_EQ(as<int>(p[2].bytes), std::vector<int>{9});
}

TEST_F(DescriptorSets, MatrixPushesTakeObjectsAndCamerasOnly) {
    const int ds = set();
    const int m = mesh();
    tdc::mat4 moved;
    moved.init_translate(1, 2, 3);
    static_cast<tdc::Object*>(node(m))->set_transform(moved);
    // A mesh is of the 3D-object family: its own transform is pushed.
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_object_matrix(0, ds, m, 0, 1));
    EXPECT_EQ(as<float>(renderer()->pushes().back().bytes), std::vector<float>(moved.m, moved.m + 16));

    const int cam = camera();
    auto* c = static_cast<tdc::Camera*>(node(cam));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_camera_view_matrix(0, ds, cam, 64, 1));
    const tdc::mat4& view = c->get_view_matrix();
    EXPECT_EQ(as<float>(renderer()->pushes().back().bytes), std::vector<float>(view.m, view.m + 16));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_camera_projection_matrix(0, ds, cam, 0, 1));
    const tdc::mat4& projection = c->get_projection_matrix();
    EXPECT_EQ(as<float>(renderer()->pushes().back().bytes),
              std::vector<float>(projection.m, projection.m + 16));

    clear();
    EXPECT_FALSE(tdn_renderer_descriptorset_push_constant_camera_view_matrix(0, ds, m, 0, 1));
    EXPECT_FALSE(tdn_renderer_descriptorset_push_constant_camera_projection_matrix(0, ds, m, 0, 1));
    EXPECT_FALSE(tdn_renderer_descriptorset_push_constant_object_matrix(0, ds, texture(), 0, 1));
    EXPECT_TRUE(calls().empty());
}

TEST_F(DescriptorSets, OtherResourceKindsHandOnWhatTheyName) {
    const int ds = set();
    const int tex = texture();
    const int rt = render_target();
    const int m1 = mesh(), m2 = mesh();
    u64 h = 7;
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_empty_texture_array(0, ds, 3, 4, 2, &h));
    EXPECT_EQ(renderer()->descriptor_resource(ds, h)->elements.size(), 3u);
    EXPECT_TRUE(tdn_renderer_descriptorset_update_resource_texture_array(0, ds, h, 1, tex, 0));
    EXPECT_EQ(renderer()->descriptor_resource(ds, h)->elements[1].texture, texture_of(tex));
    EXPECT_FALSE(
        tdn_renderer_descriptorset_update_resource_texture_array(0, ds, h, 3, tex, 0));  // past the array
    EXPECT_FALSE(tdn_renderer_descriptorset_update_resource_texture_array(0, ds, h, 0, m1, 0));  // no texture

    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_rt_color(0, ds, rt, 0, 0, 5, 2, &h));
    EXPECT_EQ(renderer()->descriptor_resource(ds, h)->target, target(rt));
    EXPECT_TRUE(tdn_renderer_descriptorset_update_resource_rt_color(0, ds, h, rt, 0, 0, 5, 2));
    u64 unchanged = 7;
    EXPECT_FALSE(tdn_renderer_descriptorset_add_resource_rt_color(0, ds, 999, 0, 0, 5, 2, &unchanged));
    EXPECT_EQ(unchanged, 7u);

    // Storage images: an unknown texture or render target reaches the renderer as none.
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_storage_image(0, ds, -4, tex, 999, 2, 6, 1, &h));
    auto image = renderer()->descriptor_resource(ds, h);
    EXPECT_EQ(image->value, -4);
    EXPECT_EQ(image->data, texture_of(tex));
    EXPECT_EQ(image->target, nullptr);
    EXPECT_EQ(image->index, 2u);
    EXPECT_TRUE(tdn_renderer_descriptorset_update_resource_storage_image(0, ds, h, 0, m1, rt, 0, 6, 1));
    image = renderer()->descriptor_resource(ds, h);
    EXPECT_EQ(image->data, nullptr);
    EXPECT_EQ(image->target, target(rt));

    ASSERT_TRUE(tdn_renderer_descriptorset_add_raytracing_storage_image(0, ds, 0xABCDEF12345ull, 7, 8, &h));
    EXPECT_EQ(renderer()->descriptor_resource(ds, h)->value, 0xABCDEF12345ll);
    EXPECT_TRUE(tdn_renderer_descriptorset_update_raytracing_storage_image(0, ds, h, 9, 7, 8));
    ASSERT_TRUE(tdn_renderer_descriptorset_add_raytracing_tlas(0, ds, 9, 8, 8, &h));
    EXPECT_EQ(renderer()->descriptor_resource(ds, h)->kind, "raytracing_tlas");

    // Geometry cores: each pushed mesh, then the arrays over all of them.
    ASSERT_TRUE(tdn_renderer_descriptorset_push_geometry_core(0, ds, m1));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_geometry_core(0, ds, m2));
    EXPECT_FALSE(tdn_renderer_descriptorset_push_geometry_core(0, ds, tex));
    EXPECT_EQ(renderer()->descriptor_geometry_cores(ds),
              (std::vector<const tdc::MeshData*>{static_cast<const tdc::MeshData*>(mesh_of(m1)),
                                                 static_cast<const tdc::MeshData*>(mesh_of(m2))}));
    ASSERT_TRUE(tdn_renderer_descriptorset_add_all_geometry_cores_vertices(0, ds, 10, 1, &h));
    EXPECT_EQ(renderer()->descriptor_resource(ds, h)->value, 2);
    ASSERT_TRUE(tdn_renderer_descriptorset_add_all_geometry_cores_indices(0, ds, 11, 1, nullptr));

    EXPECT_EQ(tdn_renderer_descriptorset_add_resource_vertex_buffer(0, ds, m1, 12, 1, &h), 1u);
    EXPECT_EQ(renderer()->descriptor_resource(ds, h)->data, mesh_of(m1));
    EXPECT_EQ(tdn_renderer_descriptorset_add_resource_index_buffer(0, ds, m2, 13, 1, &h), 1u);
    EXPECT_EQ(renderer()->descriptor_resource(ds, h)->kind, "index_buffer");
    EXPECT_EQ(tdn_renderer_descriptorset_add_resource_vertex_buffer(0, ds, tex, 12, 1, &h), 0u);
    EXPECT_EQ(tdn_renderer_descriptorset_add_resource_index_buffer(0, ds, 99999, 12, 1, &h), 0u);
}

TEST_F(DescriptorSets, EntriesReadTheirArgumentsAsEachLibrarySays) {
    const int buffer = gpu_buffer();
    const int ds = std::stoi(eval("return td_vk.descriptorset_create()"));
    ASSERT_GT(ds, 0);
    EXPECT_EQ(eval("return td_renderer.vk_descriptorset_create()"), std::to_string(ds + 1));
    const std::string d = std::to_string(ds), b = std::to_string(buffer);

    // td_renderer reads the binding 2.7 as 2; td_vk reads it as no integer: 0.
    EXPECT_EQ(
        eval("return td_renderer.vk_descriptorset_add_resource_gpu_buffer(" + d + ", " + b + ", 2.7, 1)"),
        "0");
    EXPECT_EQ(eval("return td_vk.descriptorset_add_resource_gpu_buffer(" + d + ", " + b + ", 2.7, 1)"), "1");
    EXPECT_EQ(renderer()->descriptor_resource(ds, 0)->binding, 2u);
    EXPECT_EQ(renderer()->descriptor_resource(ds, 1)->binding, 0u);
    // A texture entry given the buffer adds nothing and pushes the no-handle value.
    EXPECT_EQ(eval("return td_vk.descriptorset_add_resource_texture(" + d + ", " + b + ", 0, 1, 1)"),
              "4294967295");
    EXPECT_EQ(eval("return td_renderer.vk_descriptorset_add_resource_texture(" + d + ", " + b + ", 0, 1, 1)"),
              "4294967295");
    // A storage image from an unknown render target still reaches the renderer, with none.
    EXPECT_EQ(eval("return td_vk.descriptorset_add_resource_storage_image_from_render_target(" + d +
                   ", 999, 1, 3, 1)"),
              "2");
    EXPECT_EQ(renderer()->descriptor_resource(ds, 2)->target, nullptr);
    EXPECT_EQ(renderer()->descriptor_resource(ds, 2)->binding, 3u);
    run("td_vk.descriptorset_add_geometry(" + d + ", " + std::to_string(mesh()) + ")");
    EXPECT_EQ(renderer()->descriptor_geometry_cores(ds).size(), 1u);

    std::string matrix;
    for (int i = 1; i <= 16; ++i) matrix += std::to_string(i) + ", ";
    run("td_vk.descriptorset_push_constant_4x4f(" + d + ", " + matrix + "96, 3)");
    run("td_renderer.vk_descriptorset_push_constant_1f(" + d + ", 0.5, 16.9, 1)");
    run("td_vk.descriptorset_push_constant_4i(" + d + ", 1.9, -2.9, 3, 4, 0, 1)");
    const auto p = renderer()->pushes();
    ASSERT_EQ(p.size(), 3u);
    std::vector<float> expected(16);
    for (int i = 0; i < 16; ++i) expected[i] = static_cast<float>(i + 1);
    EXPECT_EQ(as<float>(p[0].bytes), expected);
    EXPECT_EQ(p[0].offset, 96u);
    EXPECT_EQ(p[0].stages, 3);
    EXPECT_EQ(as<float>(p[1].bytes), std::vector<float>{0.5f});
    EXPECT_EQ(p[1].offset, 16u);
    EXPECT_EQ(as<int>(p[2].bytes), (std::vector<int>{1, -2, 3, 4}));
}

TEST_F(DescriptorSets, ObjectsDestroyedWhileASetHoldsThemLeaveItUnusableUntilReplaced) {
    tdc::NullRenderer* r = renderer();
    const tdc::u32 ds = static_cast<tdc::u32>(set());
    auto texture = std::make_unique<tdc::TextureData>();
    auto buffer = std::make_unique<tdc::GpuBufferData>();
    auto mesh = std::make_unique<tdc::MeshData>();
    const int rt = render_target();
    const u64 h_texture = r->descriptorset_add_resource_texture(ds, texture.get(), nullptr, 0, 1);
    const u64 h_buffer = r->descriptorset_add_resource_gpu_buffer(ds, buffer.get(), 1, 1);
    const u64 h_array = r->descriptorset_add_resource_empty_texture_array(ds, 2, 2, 1);
    ASSERT_TRUE(r->descriptorset_update_resource_texture_array(ds, h_array, 1, texture.get(), nullptr));
    const u64 h_target = r->descriptorset_add_resource_rt_color(ds, target(rt), 0, nullptr, 3, 1);
    r->descriptorset_push_geometry_core(ds, mesh.get());
    ASSERT_TRUE(r->descriptorset_build(ds));
    ASSERT_TRUE(r->descriptorset_bind(ds));

    // Each object goes while the set holds it: the set forgets it and refuses to be used.
    texture.reset();
    buffer.reset();
    mesh.reset();
    ASSERT_TRUE(tdn_gpu_render_target_kill(0, rt));
    EXPECT_EQ(r->descriptor_resource(ds, h_texture)->data, nullptr);
    EXPECT_EQ(r->descriptor_resource(ds, h_target)->target, nullptr);
    EXPECT_TRUE(r->descriptor_geometry_cores(ds).empty());
    EXPECT_FALSE(r->descriptorset_update(ds));
    EXPECT_FALSE(r->descriptorset_bind(ds));

    // Live replacements make it usable again, but for the geometry core, which nothing replaces.
    tdc::TextureData live_texture;
    tdc::GpuBufferData live_buffer;
    EXPECT_TRUE(r->descriptorset_update_resource_texture(ds, h_texture, &live_texture, nullptr, 0, 1));
    EXPECT_TRUE(r->descriptorset_update_resource_gpu_buffer(ds, h_buffer, &live_buffer, 1, 1));
    EXPECT_TRUE(r->descriptorset_update_resource_texture_array(ds, h_array, 1, &live_texture, nullptr));
    EXPECT_TRUE(
        r->descriptorset_update_resource_rt_color(ds, h_target, target(render_target()), 0, nullptr, 3, 1));
    EXPECT_FALSE(r->descriptorset_bind(ds));
    const tdc::u32 other = static_cast<tdc::u32>(set());
    EXPECT_TRUE(r->descriptorset_add_resource_texture(other, &live_texture, nullptr, 0, 1) == 0);
    ASSERT_TRUE(r->descriptorset_build(other));
    EXPECT_TRUE(r->descriptorset_bind(other));
}

TEST_F(DescriptorSets, EveryFunctionWithoutAWindowIsTracedAndCallsNothing) {
    float v[16] = {};
    int iv[4] = {};
    int id = 0;
    u64 h = 0;
    const std::vector<std::function<bool(int)>> calls_of = {
        [&](int w) { return tdn_renderer_descriptorset_create(w, &id); },
        [&](int w) { return tdn_renderer_descriptorset_kill(w, 1); },
        [&](int w) { return tdn_renderer_descriptorset_add_resource_gpu_buffer(w, 1, 1, 0, 0, &h); },
        [&](int w) { return tdn_renderer_descriptorset_update_resource_gpu_buffer(w, 1, 0, 1, 0, 0); },
        [&](int w) { return tdn_renderer_descriptorset_add_resource_texture(w, 1, 1, 0, 0, 0, &h); },
        [&](int w) { return tdn_renderer_descriptorset_update_resource_texture(w, 1, 0, 1, 0, 0, 0); },
        [&](int w) { return tdn_renderer_descriptorset_build(w, 1); },
        [&](int w) { return tdn_renderer_descriptorset_update(w, 1); },
        [&](int w) { return tdn_renderer_descriptorset_bind(w, 1); },
        [&](int w) { return tdn_renderer_descriptorset_add_push_constant_range(w, 1, 0, 4, 1); },
        [&](int w) { return tdn_renderer_descriptorset_push_constant_1f(w, 1, 0, 0, 1); },
        [&](int w) { return tdn_renderer_descriptorset_push_constant_1i(w, 1, 0, 0, 1); },
        [&](int w) { return tdn_renderer_descriptorset_push_constant_4f(w, 1, v, 0, 1); },
        [&](int w) { return tdn_renderer_descriptorset_push_constant_4i(w, 1, iv, 0, 1); },
        [&](int w) { return tdn_renderer_descriptorset_push_constant_4x4f(w, 1, v, 0, 1); },
        [&](int w) { return tdn_renderer_descriptorset_push_constant_object_matrix(w, 1, 1, 0, 1); },
        [&](int w) { return tdn_renderer_descriptorset_push_constant_camera_view_matrix(w, 1, 1, 0, 1); },
        [&](int w) {
            return tdn_renderer_descriptorset_push_constant_camera_projection_matrix(w, 1, 1, 0, 1);
        },
        [&](int w) { return tdn_renderer_push_constant_4f(w, 1, 1, v, 0, 1); },
        [&](int w) { return tdn_renderer_push_constant_1f(w, 1, 1, 0, 0, 1); },
        [&](int w) { return tdn_renderer_push_constant_1i(w, 1, 1, 0, 0, 1); },
        [&](int w) { return tdn_renderer_descriptorset_add_resource_empty_texture_array(w, 1, 2, 0, 0, &h); },
        [&](int w) { return tdn_renderer_descriptorset_update_resource_texture_array(w, 1, 0, 0, 1, 0); },
        [&](int w) { return tdn_renderer_descriptorset_add_resource_rt_color(w, 1, 1, 0, 0, 0, 0, &h); },
        [&](int w) { return tdn_renderer_descriptorset_update_resource_rt_color(w, 1, 0, 1, 0, 0, 0, 0); },
        [&](int w) {
            return tdn_renderer_descriptorset_add_resource_storage_image(w, 1, 1, 0, 0, 0, 0, 0, &h);
        },
        [&](int w) {
            return tdn_renderer_descriptorset_update_resource_storage_image(w, 1, 0, 1, 0, 0, 0, 0, 0);
        },
        [&](int w) { return tdn_renderer_descriptorset_add_raytracing_storage_image(w, 1, 1, 0, 0, &h); },
        [&](int w) { return tdn_renderer_descriptorset_update_raytracing_storage_image(w, 1, 0, 1, 0, 0); },
        [&](int w) { return tdn_renderer_descriptorset_add_raytracing_tlas(w, 1, 1, 0, 0, &h); },
        [&](int w) { return tdn_renderer_descriptorset_push_geometry_core(w, 1, 1); },
        [&](int w) { return tdn_renderer_descriptorset_add_all_geometry_cores_vertices(w, 1, 0, 0, &h); },
        [&](int w) { return tdn_renderer_descriptorset_add_all_geometry_cores_indices(w, 1, 0, 0, &h); },
        [&](int w) { return tdn_renderer_descriptorset_add_resource_vertex_buffer(w, 1, 1, 0, 0, &h) != 0; },
        [&](int w) { return tdn_renderer_descriptorset_add_resource_index_buffer(w, 1, 1, 0, 0, &h) != 0; },
    };
    expect_refused_without_window(calls_of);
}

}  // namespace
