// Descriptor sets and push constants on the recording renderer: scene ids resolved to the core
// objects handed on, the forwarding of every operation, pushes as bytes, and the refusals.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/node_factories.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdc/camera.h"
#include "tdc/journal.h"
#include "tdc/texture.h"
#include "tdn/command_lists.h"
#include "tdn/descriptor_sets.h"

namespace {

using u64 = unsigned long long;

// The helpers make scene records directly in the window's registry and return their ids, without
// leaving a call in the journal. Tests can therefore use them even after clear() and still expect
// an empty journal.
class DescriptorSets : public gpu_test::ExplicitApiTest {
protected:
    // Registers the record and remembers its core node under the same id, so a test can compare
    // what the renderer received with the object the id stands for.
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
    // at() throws for an id that did not come from these helpers, where operator[] would quietly
    // insert a null node.
    tdc::Node* node(int id) { return nodes_.at(id); }
    // EXPECT is used because ASSERT needs a function that returns void. If the creation fails the
    // id returned is 0.
    int set() {
        int id = 0;
        EXPECT_TRUE(tdn_renderer_descriptorset_create(0, &id));
        return id;
    }

    // The map only points at the nodes and does not delete them.
    std::map<int, tdc::Node*> nodes_;
};

TEST_F(DescriptorSets, ResourcesHandOnTheirCoreDataAndHandles) {
    const int ds = set();
    const int buffer = gpu_buffer();
    const int tex = texture();
    // Both start at 7, a value neither should end with, so the 0 and 1 below prove that the
    // handles were written.
    u64 h_buffer = 7, h_texture = 7;
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, ds, buffer, 2, 1, &h_buffer));
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_texture(0, ds, tex, 0, 3, 16, &h_texture));
    EXPECT_EQ(h_buffer, 0u);
    // Buffers and textures share one run of handles within a set, so the texture added second gets
    // 1.
    EXPECT_EQ(h_texture, 1u);

    auto b = renderer()->descriptor_resource(ds, h_buffer);
    ASSERT_TRUE(b);
    // The renderer must hold the buffer's own data pointer, not the scene id or the node.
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
    // The two adds above and the one without an out-pointer make three.
    EXPECT_EQ(renderer()->descriptor_resource_count(ds), 3u);

    const int other = gpu_buffer();
    // An update swaps the source behind an existing handle, so the same handle now leads to the
    // other buffer's data.
    EXPECT_TRUE(tdn_renderer_descriptorset_update_resource_gpu_buffer(0, ds, h_buffer, other, 2, 1));
    EXPECT_EQ(renderer()->descriptor_resource(ds, h_buffer)->data,
              static_cast<tdc::GpuBuffer*>(node(other))->get_data());
    // A handle that names a texture is no buffer's.
    EXPECT_FALSE(tdn_renderer_descriptorset_update_resource_gpu_buffer(0, ds, h_texture, other, 2, 1));
    // The same handle is accepted by the texture update, so the refusal above was about the kind
    // of resource and not about the handle.
    EXPECT_TRUE(tdn_renderer_descriptorset_update_resource_texture(0, ds, h_texture, texture(), 5, 3, 16));
}

TEST_F(DescriptorSets, WrongOrMissingSourcesAddNothing) {
    const int ds = set();
    const int buffer = gpu_buffer();
    const int tex = texture();
    // Drops the line that creating the set left, so the empty journal below speaks only of the
    // refused calls.
    clear();
    u64 handle = 7;
    // Each id is live but of the wrong kind, or unknown like 99999. The kind is checked before the
    // renderer is called, so no resource is added and the handle keeps its 7.
    EXPECT_FALSE(tdn_renderer_descriptorset_add_resource_texture(0, ds, buffer, 0, 0, 0, &handle));
    EXPECT_FALSE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, ds, tex, 0, 0, &handle));
    EXPECT_FALSE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, ds, 99999, 0, 0, &handle));
    // The mesh is made after clear(), and the journal must still be empty, which holds because
    // making a record calls nothing on the renderer.
    EXPECT_FALSE(tdn_renderer_descriptorset_update_resource_texture(0, ds, 0, mesh(), 0, 0, 0));
    EXPECT_EQ(handle, 7u);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(renderer()->descriptor_resource_count(ds), 0u);

    int id = 5;
    // A null out-pointer and the set id 0 are turned away before the renderer is asked.
    EXPECT_FALSE(tdn_renderer_descriptorset_create(0, nullptr));
    EXPECT_FALSE(tdn_renderer_descriptorset_kill(0, 0));
    EXPECT_TRUE(calls().empty());
    // From here the refusal comes from the renderer itself, and the caller's id must stay at 5.
    renderer()->fail("descriptorset_create");
    EXPECT_FALSE(tdn_renderer_descriptorset_create(0, &id));
    EXPECT_EQ(id, 5);
}

TEST_F(DescriptorSets, BuildUpdateBindAndKillAreForwarded) {
    const int ds = set();
    // The renderer gives this refusal, not the function in front of it: the call still appears in
    // the journal as the second line.
    EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, ds));  // not built yet
    EXPECT_TRUE(tdn_renderer_descriptorset_add_push_constant_range(0, ds, 0, 64, 3));
    EXPECT_TRUE(tdn_renderer_descriptorset_build(0, ds));
    EXPECT_TRUE(tdn_renderer_descriptorset_update(0, ds));
    EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds));
    EXPECT_TRUE(tdn_renderer_descriptorset_kill(0, ds));
    // Binding a killed set is also forwarded and refused by the renderer, hence the last line of
    // the list.
    EXPECT_FALSE(tdn_renderer_descriptorset_bind(0, ds));
    // The set's id is written as 1 because it is the first one created in this test. Refused binds
    // are listed beside the accepted one, since the journal records calls and not results.
    const std::vector<std::string> expected = {
        "descriptorset_create 0", "descriptorset_bind 1", "descriptorset_add_push_constant_range 1 0 64 3",
        "descriptorset_build 1",  "descriptorset_update 1", "descriptorset_bind 1",
        "descriptorset_kill 1",   "descriptorset_bind 1"};
    EXPECT_EQ(calls(), expected);
}

// Reads pushed bytes back as values, so a test can compare numbers. T must be trivially copyable.
template <typename T>
std::vector<T> as(const std::vector<tdc::u8>& bytes) {
    // The division rounds down, so 16 bytes give four floats, and bytes left over that do not fill
    // a T are dropped.
    std::vector<T> out(bytes.size() / sizeof(T));
    // Copying avoids reading the byte buffer through a pointer to another type, which the language
    // does not allow for float or int.
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
    return out;
}

TEST_F(DescriptorSets, PushesHandOnTheirBytes) {
    const int ds = set();
    float four[4] = {1, 2, 3, 4};
    int four_i[4] = {-1, 0, 1, 2};
    float matrix[16];
    // The values 0, 0.5 up to 7.5 all differ and are exact as floats, so a transposed or shortened
    // matrix would fail a plain comparison.
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(i) * 0.5f;
    // The offsets leave room for each push: four floats at 32 take 16 bytes and end where the
    // integers at 48 begin, and the matrix at 64 takes 64 bytes.
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_1f(0, ds, 0.5f, 16, 1));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_1i(0, ds, -3, 20, 1));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_4f(0, ds, four, 32, 2));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_4i(0, ds, four_i, 48, 2));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_4x4f(0, ds, matrix, 64, 3));
    const auto p = renderer()->pushes();
    // Stops the test if a push is missing, before the indices below would run past the end.
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(as<float>(p[0].bytes), std::vector<float>{0.5f});
    EXPECT_EQ(p[0].offset, 16u);
    EXPECT_EQ(as<int>(p[1].bytes), std::vector<int>{-3});
    EXPECT_EQ(as<float>(p[2].bytes), std::vector<float>(four, four + 4));
    EXPECT_EQ(as<int>(p[3].bytes), std::vector<int>(four_i, four_i + 4));
    EXPECT_EQ(as<float>(p[4].bytes), std::vector<float>(matrix, matrix + 16));
    EXPECT_EQ(p[4].offset, 64u);
    EXPECT_EQ(p[4].stages, 3);
    // These functions take no command list, and the renderer sees that as list 0.
    for (const auto& push : p) EXPECT_EQ(push.list, 0u);

    clear();
    // A null source is refused before the renderer is called, both with and without a command list
    // argument.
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
    // An unknown list id does not make the push fail: it is handed on with list 0, the same as a
    // push that names no list.
    ASSERT_TRUE(tdn_renderer_push_constant_1f(0, 999, ds, 2.5f, 4, 1));  // unknown list: none
    ASSERT_TRUE(tdn_renderer_push_constant_1i(0, list, ds, 9, 8, 1));
    const auto p = renderer()->pushes();
    ASSERT_EQ(p.size(), 3u);
    // The id from the scene call is the one the renderer received.
    EXPECT_EQ(p[0].list, static_cast<tdc::u32>(list));
    EXPECT_EQ(p[1].list, 0u);
    EXPECT_EQ(as<float>(p[1].bytes), std::vector<float>{2.5f});
    EXPECT_EQ(as<int>(p[2].bytes), std::vector<int>{9});
}

TEST_F(DescriptorSets, MatrixPushesTakeObjectsAndCamerasOnly) {
    const int ds = set();
    const int m = mesh();
    tdc::mat4 moved;
    // The translation makes the matrix differ from the identity, so pushing an identity matrix by
    // mistake would be noticed.
    moved.init_translate(1, 2, 3);
    static_cast<tdc::Object*>(node(m))->set_transform(moved);
    // A mesh is of the 3D-object family: its own transform is pushed.
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_object_matrix(0, ds, m, 0, 1));
    EXPECT_EQ(as<float>(renderer()->pushes().back().bytes), std::vector<float>(moved.m, moved.m + 16));

    const int cam = camera();
    auto* c = static_cast<tdc::Camera*>(node(cam));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_camera_view_matrix(0, ds, cam, 64, 1));
    const tdc::mat4& view = c->get_view_matrix();
    // The sixteen floats are compared with what the camera itself returns, in the order they are
    // stored.
    EXPECT_EQ(as<float>(renderer()->pushes().back().bytes), std::vector<float>(view.m, view.m + 16));
    ASSERT_TRUE(tdn_renderer_descriptorset_push_constant_camera_projection_matrix(0, ds, cam, 0, 1));
    const tdc::mat4& projection = c->get_projection_matrix();
    EXPECT_EQ(as<float>(renderer()->pushes().back().bytes), std::vector<float>(projection.m, projection.m + 16));

    clear();
    // The mesh was accepted for its object matrix above, so its id is valid; it is refused here
    // because it is not a camera.
    EXPECT_FALSE(tdn_renderer_descriptorset_push_constant_camera_view_matrix(0, ds, m, 0, 1));
    EXPECT_FALSE(tdn_renderer_descriptorset_push_constant_camera_projection_matrix(0, ds, m, 0, 1));
    // A texture is a node without a transform of the 3D-object family, so it has no matrix to
    // push.
    EXPECT_FALSE(tdn_renderer_descriptorset_push_constant_object_matrix(0, ds, texture(), 0, 1));
    EXPECT_TRUE(calls().empty());
}

TEST_F(DescriptorSets, EveryFunctionWithoutAWindowIsTracedAndCallsNothing) {
    // The arrays give the calls valid pointers, so that a refusal comes from the missing window
    // and not from a null check. Sixteen floats serve both the four-float and the matrix pushes.
    float v[16] = {};
    int iv[4] = {};
    int id = 0;
    u64 h = 0;
    // Each entry leaves only the window id open, for the shared check to fill in. The lambdas hold
    // the locals by reference, which works because they run before this test returns. The list is
    // kept by hand, so a new function is covered only once it is added here.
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
        [&](int w) { return tdn_renderer_descriptorset_push_constant_camera_projection_matrix(w, 1, 1, 0, 1); },
        [&](int w) { return tdn_renderer_push_constant_4f(w, 1, 1, v, 0, 1); },
        [&](int w) { return tdn_renderer_push_constant_1f(w, 1, 1, 0, 0, 1); },
        [&](int w) { return tdn_renderer_push_constant_1i(w, 1, 1, 0, 0, 1); },
    };
    expect_refused_without_window(calls_of);
}

}  // namespace
