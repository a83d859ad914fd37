// Storage images and image copies on the recording renderer: formats converted, ids handed on as
// the renderer gave them, the two copy orders, the colour index widths, and the refusals.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/node_factories.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/script_state.h"
#include "tdn/render_target.h"
#include "tdn/storage_images.h"

namespace {

// Drives storage image creation, destruction and copies through scripts and the exported
// functions, then reads the recording renderer's images and call log. Most checks pair the script
// form with the C form, since the two may order their arguments differently yet must record the
// same line. Some functions answer true even when the renderer made nothing, so the tests look at
// the id or the log as well as the return value. Textures and meshes have to be put in the
// window's registry before a copy can find them by id.
class StorageImages : public gpu_test::ExplicitApiTest {
protected:
    // Same order as needed for any member here: the script state must be gone before the base
    // takes down what it set up.
    void TearDown() override {
        script_.reset();
        ExplicitApiTest::TearDown();
    }
    std::string eval(const std::string& code) { return script_.eval(code); }
    // Uses EXPECT because a gtest ASSERT cannot return from a function with a result; a failed
    // creation yields id 0.
    int render_target() {
        int id = 0;
        EXPECT_TRUE(tdn_gpu_render_target_create(0, &id, 32, 32, 3, 1, false, true, 0, false, false));
        return id;
    }
    // Registers the record with the fixture's window so that functions taking an id can find it.
    // The id is read only after the record has been added.
    template <class Record>
    int in_window(Record* r) {
        tdn::scene_registry_add(w_->registry.get(), r);
        return static_cast<int>(r->id);
    }
    tdn::test::ScriptState script_;
};

TEST_F(StorageImages, MadeOnTheCurrentGpuInTheConvertedFormat) {
    // Format number 4 is converted to the four-channel 32-bit float format checked below.
    const std::string id = eval("return td_vk.storage_image_create(64, 32, 4)");
    auto image = renderer()->storage_image(std::stoi(id));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 64u);
    EXPECT_EQ(image->format, tdc::PF_R32G32B32A32F);
    // The image is made even without an id pointer, and the lookup of the following id proves it.
    EXPECT_TRUE(tdn_renderer_vk_create_storage_image(0, nullptr, 8, 8, 3));  // the id is not asked for
    EXPECT_TRUE(renderer()->storage_image(std::stoi(id) + 1));
    // A failed creation shows only in the id the renderer gave.
    int failed = 7;
    EXPECT_TRUE(tdn_renderer_vk_create_storage_image(0, &failed, 8, 8, 1));  // no storage in RGB8
    EXPECT_EQ(failed, 0);
    // A zero width fails in the same way, and the script sees it as id 0.
    EXPECT_EQ(eval("return td_vk.storage_image_create(0, 8, 3)"), "0");
    eval("td_vk.storage_image_kill(" + id + ")");
    EXPECT_FALSE(renderer()->storage_image(std::stoi(id)));
    EXPECT_EQ(eval("return td_vk.raytracing_create_storage_image(5, 8, 8, 3)"), "0");  // no ray tracing here
}

TEST_F(StorageImages, CopiesTakeTheirArgumentsInTheirOwnOrders) {
    const int rt = render_target(), other = render_target();
    const std::string r = std::to_string(rt), o = std::to_string(other);
    const int image = std::stoi(eval("return td_vk.storage_image_create(32, 32, 3)"));
    const std::string i = std::to_string(image);
    clear();
    // The script takes image, target, index, while the C function below takes target, index,
    // image. Both must record target, index, image. No image 77 exists, so the line also shows
    // that this id is passed on without a lookup.
    eval("td_vk.raytracing_copy_storage_image_to_render_target(77, " + r + ", 1)");
    EXPECT_FALSE(tdn_renderer_vk_gpu_render_target_copy_from_raytracing_storage_image(0, rt, 1, 77));
    // Here the script and the C function agree on image, target, index; only the recorded line has
    // the target first.
    eval("td_vk.storage_image_copy_to_render_target(" + i + ", " + r + ", 0)");
    EXPECT_TRUE(tdn_renderer_vk_gpu_render_target_copy_from_storage_image(0, image, rt, 0));
    // The copies read their colour index as 32 bits; the layout change takes all 64.
    eval("td_vk.storage_image_copy_to_render_target(" + i + ", " + r + ", 4294967297)");
    eval("td_vk.render_target_update_color_layout(" + r + ", 4294967297, 3)");
    eval("td_vk.render_target_copy_color(" + r + ", " + o + ", 0)");
    // An unknown source is still handed on and recorded as "none"; the false comes back from the
    // renderer.
    EXPECT_FALSE(tdn_renderer_render_target_copy_color(0, rt, 999, 0));  // the renderer's answer for none
    const std::vector<std::string> expected = {
        "vk_gpu_render_target_copy_from_raytracing_storage_image " + r + " 1 77",
        "vk_gpu_render_target_copy_from_raytracing_storage_image " + r + " 1 77",
        "vk_gpu_render_target_copy_from_storage_image " + r + " 0 " + i,
        "vk_gpu_render_target_copy_from_storage_image " + r + " 0 " + i,
        "vk_gpu_render_target_copy_from_storage_image " + r + " 1 " + i,
        "render_target_update_color_layout " + r + " 4294967297 3",
        "render_target_copy_color " + r + " " + o + " 0",
        "render_target_copy_color " + r + " none 0",
    };
    std::vector<std::string> copies;
    // Looking up a target is recorded too. Lines starting with that name are left out, so the
    // comparison covers the copies and the layout change alone.
    for (const std::string& c : calls())
        if (c.rfind("render_target_get_by_id", 0) != 0) copies.push_back(c);
    EXPECT_EQ(copies, expected);
    // Reading the layout back under the 64-bit index shows that it was not stored under index 1.
    EXPECT_EQ(renderer()->color_layout(static_cast<tdc::u32>(rt), 4294967297ull), 3);
    EXPECT_FALSE(tdn_renderer_render_target_update_color_layout(0, rt, 0, 9));  // no such layout
}

TEST_F(StorageImages, TextureCopiesTakeTexturesOnly) {
    const int image = std::stoi(eval("return td_vk.storage_image_create(32, 32, 3)"));
    const int texture = in_window(tdn::create_texture_record(&kernel()));
    // A mesh has a valid id in the same registry, so refusing it tests the kind of node and not
    // merely whether the id exists.
    const int mesh = in_window(tdn::create_mesh_record(&kernel()));
    clear();
    eval("td_vk.storage_image_copy_to_texture(" + std::to_string(image) + ", " + std::to_string(mesh) + ")");
    EXPECT_FALSE(tdn_renderer_vk_texture_copy_from_storage_image(0, image, 99999));
    // Both refusals happen before the renderer is called, unlike the unknown copy source in the
    // previous test, which reaches it.
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(tdn_renderer_vk_texture_copy_from_storage_image(0, image, texture));
    EXPECT_EQ(calls(), std::vector<std::string>{"vk_texture_copy_from_storage_image none 1 " + std::to_string(image)});
}

TEST_F(StorageImages, EveryFunctionWithoutAWindowIsTracedAndCallsNothing) {
    int id = 0;
    // The ids and sizes are plausible ones, leaving the window index as the argument that the
    // helper varies.
    const std::vector<std::function<bool(int)>> calls_of = {
        [&](int w) { return tdn_renderer_vk_create_storage_image(w, &id, 8, 8, 3); },
        [&](int w) { return tdn_renderer_vk_kill_storage_image(w, 1); },
        [&](int w) { return tdn_renderer_vk_raytracing_create_storage_image(w, 1, 8, 8, 3); },
        [&](int w) { return tdn_renderer_vk_gpu_render_target_copy_from_raytracing_storage_image(w, 1, 0, 1); },
        [&](int w) { return tdn_renderer_vk_gpu_render_target_copy_from_storage_image(w, 1, 1, 0); },
        [&](int w) { return tdn_renderer_vk_texture_copy_from_storage_image(w, 1, 1); },
        [&](int w) { return tdn_renderer_render_target_copy_color(w, 1, 2, 0); },
        [&](int w) { return tdn_renderer_render_target_update_color_layout(w, 1, 0, 1); },
    };
    expect_refused_without_window(calls_of);
}

}  // namespace
