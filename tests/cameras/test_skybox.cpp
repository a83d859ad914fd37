// The skybox family on the recording renderer: faces read relative to the demo directory and by
// absolute paths, missing files and names, resizing on the current window, and drawing.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "objects/objects_fixture.h"
#include "tdc/journal.h"
#include "tdc/skybox.h"
#include "tdn/camera.h"
#include "tdn/node.h"
#include "tdn/object.h"
#include "tdn/skybox.h"

namespace {

using objects_test::ObjectsTest;

// Each face file is filled with one of these, and the same table gives the corner colours expected
// from the renderer, so a face stored in the wrong slot is noticed.
constexpr std::array<std::array<tdc::u8, 4>, 6> kColours = {{
    {255, 0, 0, 255},
    {0, 255, 0, 255},
    {0, 0, 255, 255},
    {255, 255, 0, 255},
    {0, 255, 255, 255},
    {255, 0, 255, 255},
}};

// Bears the same short name as the core's class, which is why the tests write tdc::Skybox in full.
// Each test starts with one window, six face files on disk and the demo directory pointing at
// them.
class Skybox : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        w = add_window();
        // One directory per test: tests run side by side and rewrite their faces.
        dir = std::filesystem::path(TDN_TEST_BINARY_DIR) / "skybox_faces" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir / "sky");
        for (int i = 0; i < 6; ++i) {
            names[i] = "sky/face" + std::to_string(i) + ".png";
            std::vector<tdc::u8> pixels;
            for (int p = 0; p < 4; ++p) pixels.insert(pixels.end(), kColours[i].begin(), kColours[i].end());
            // The stride is 8 bytes, 2 pixels of 4 bytes.
            ASSERT_NE(stbi_write_png((dir / names[i]).c_str(), 2, 2, 4, pixels.data(), 8), 0);
        }
        // Set after the files exist; the entries in names are relative to this directory.
        kernel()->app_data->demo_dir = dir.string() + "/";
    }
    // The journal is shared by the whole process, so it is switched off and emptied here, or a
    // later test in the same run would find these records.
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        ObjectsTest::TearDown();
    }
    // The cast is unchecked and relies on the base fixture giving its windows the recording
    // renderer.
    tdc::NullRenderer* renderer() { return static_cast<tdc::NullRenderer*>(w->renderer); }
    size_t skybox_records() { return scene()->list(tdn::RECORD_KIND_SKYBOX).size(); }
    // Built from names at the time of the call, so a test can replace an entry first. Every name
    // is followed by a comma, ready for the numeric arguments.
    std::string lua_names() {
        std::string out;
        for (const std::string& n : names) out += "'" + n + "', ";
        return out;
    }

    tdn::Window3d* w = nullptr;
    std::filesystem::path dir;
    std::string names[6];
};

TEST_F(Skybox, FacesComeFromTheDemoDirectoryOrAbsolutePathsInOrder) {
    struct Case {
        const char* what;
        bool absolute;
        std::string prefix;
    };
    const Case cases[] = {{"relative", false, ""}, {"absolute", true, dir.string() + "/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string paths[6];
        // These pointers refer to the strings in paths, which must stay alive and unchanged until
        // the create call has returned.
        const char* files[6];
        for (int i = 0; i < 6; ++i) {
            paths[i] = c.prefix + names[i];
            files[i] = paths[i].c_str();
        }
        // Pointing the demo directory at a place without the files proves that absolute paths do
        // not go through it.
        if (c.absolute) kernel()->app_data->demo_dir = "/nowhere/";
        int id = 0;
        ASSERT_TRUE(tdn_skybox_create(0, &id, files, c.absolute, 3));
        ASSERT_GT(id, 0);
        // The lookup takes both an id and a node type, and the cast to the skybox class rests on
        // that type.
        auto* sky =
            static_cast<tdc::Skybox*>(tdn::window3d_node(0, static_cast<u32>(id), tdc::NODE_TYPE_SKYBOX));
        ASSERT_NE(sky, nullptr);
        EXPECT_TRUE(sky->is_type_of(tdc::NODE_TYPE_OBJECT));
        // The face size is taken from the images, which are 2 by 2, and the pixel format is the 3
        // passed to the create call.
        EXPECT_EQ(sky->get_face_size(), 2u);
        EXPECT_EQ(sky->get_pixel_format(), 3);
        // The renderer files the cube map under the node's own id.
        const auto corners = renderer()->cubemap_corners(static_cast<u32>(id));
        ASSERT_EQ(corners.size(), 6u);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(corners[i], kColours[i]) << "face " << i;
    }
    kernel()->app_data->demo_dir = dir.string();  // a separator is added where one is missing
    EXPECT_NE(eval("return td_skybox.create(" + lua_names() + "0, 0)"), "-1");
}

TEST_F(Skybox, AMissingFileGivesMinusOneAndLeavesAnEmptySkybox) {
    const size_t before = skybox_records();
    // Five faces can still be read, so the failure comes from a single file in the middle of the
    // set.
    names[4] = "sky/none.png";
    const std::string id = eval("return td_skybox.create(" + lua_names() + "0, 0)");
    EXPECT_EQ(id, "-1");
    // The caller gets -1, but the node and its record stay in the scene.
    ASSERT_EQ(skybox_records(), before + 1);
    // Found through its record, it is killed like any node.
    const tdn::RegistryRecord* left = scene()->list(tdn::RECORD_KIND_SKYBOX).back();
    EXPECT_FALSE(static_cast<tdc::Skybox*>(left->core_node())->has_faces());
    // The id has to come from the record, because the script was given none that it could pass on.
    EXPECT_TRUE(tdn_node_kill(0, static_cast<int>(left->id)));
    EXPECT_EQ(skybox_records(), before);
}

TEST_F(Skybox, AMissingNameCreatesNothing) {
    const size_t before = skybox_records();
    // A table stands where the third name belongs; the next call has too few arguments. Both are
    // turned down before a node is made, unlike a name whose file is missing.
    EXPECT_EQ(eval("return td_skybox.create('a.png', 'b.png', {}, 'd.png', 'e.png', 'f.png', 0, 0)"), "-1");
    EXPECT_EQ(eval("return td_skybox.create('a.png', 'b.png', 'c.png')"), "-1");
    const char* files[6] = {"a", "b", "c", "d", "e", nullptr};
    // Starts at 7 so that the -1 checked below must have been written by the failing call.
    int id = 7;
    EXPECT_FALSE(tdn_skybox_create(0, &id, files, false, 0));
    EXPECT_EQ(id, -1);
    // Null pointers for both the id and the list give a plain failure without being followed.
    EXPECT_FALSE(tdn_skybox_create(0, nullptr, nullptr, false, 0));
    EXPECT_EQ(skybox_records(), before);
}

TEST_F(Skybox, ResizeActsOnTheCurrentWindowWhateverWindowIsNamed) {
    const int id = std::stoi(eval("return td_skybox.create(" + lua_names() + "0, 0)"));
    auto* sky = static_cast<tdc::Skybox*>(tdn::window3d_node(0, static_cast<u32>(id), tdc::NODE_TYPE_SKYBOX));
    ASSERT_NE(sky, nullptr);
    // The skybox was created with window 0, yet naming window 5 still finds it.
    EXPECT_TRUE(tdn_skybox_resize(5, id, 20, 10));
    EXPECT_EQ(sky->get_width(), 20.0f);
    EXPECT_EQ(sky->get_height(), 10.0f);
    EXPECT_EQ(run("td_skybox.resize(" + std::to_string(id) + ", 4, 8)"), "");
    EXPECT_EQ(sky->get_height(), 8.0f);
    // A width of zero is refused as a whole: the width stays at 4 from the script's resize.
    EXPECT_FALSE(tdn_skybox_resize(0, id, 0, 1));  // refused by the core: nothing changes
    EXPECT_EQ(sky->get_width(), 4.0f);
    // An ordinary object in the same window has a valid id but the wrong type, so the resize must
    // refuse it.
    const int object = id_of(in_window(tdn::create_object_record(kernel()), w));
    EXPECT_FALSE(tdn_skybox_resize(0, object, 1, 1));
}

TEST_F(Skybox, DrawsItsCubeMapWithTheFixedFunctionPathAndPutsTheCameraBack) {
    const int id = std::stoi(eval("return td_skybox.create(" + lua_names() + "0, 0)"));
    int camera = 0;
    ASSERT_TRUE(TDN_C_Camera_Create_Perspective(&camera, 60, 1, 1, 100));
    // A position off the origin gives the camera's view a translation, so matrices left over from
    // drawing the cube would differ from it in the check below.
    ASSERT_TRUE(tdn_camera_set_position(camera, 5, 6, 7));
    ASSERT_TRUE(tdn_camera_bind(0, camera));
    // The cube's buffer needs a context.
    ASSERT_TRUE(w->renderer->render_window_create(w->render_window, tdc::RenderWindowData{}, nullptr));
    ASSERT_TRUE(w->renderer->make_current(w->render_window, true));
    tdc::Journal::get().enable(true);
    // Cleared after the set-up, so the positions found below, and the upload looked for at the
    // end, cannot come from creating the skybox.
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_object_render(0, id));
    const long bind = tdc::Journal::get().find("renderer.texture_cubemap_bind " + std::to_string(id));
    const long draw = tdc::Journal::get().find("renderer.draw_arrays");
    const long unbind = tdc::Journal::get().find("renderer.texture_cubemap_bind 0");
    ASSERT_GE(bind, 0);
    // Positions in the journal give the order of the calls: the cube map is bound, the cube drawn,
    // and the binding then reset to 0 so that later draws do not inherit it.
    EXPECT_GT(draw, bind);
    EXPECT_GT(unbind, draw);
    EXPECT_EQ(renderer()->bound_cubemap(), 0u);
    // The camera's own matrices are loaded again after the cube.
    float view[16];
    ASSERT_TRUE(tdn_camera_get_view_matrix(camera, view));
    const auto last = renderer()->last_fixed_function_matrices();
    // The optional is tested first because reading an empty one is undefined.
    ASSERT_TRUE(last.modelview.has_value());
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((*last.modelview)[i], view[i]);
    // A renderer that lost the cube map gets it again at the next draw.
    renderer()->fail("texture_cubemap_bind");
    // The draw reports success although the bind fails, because it uploads the faces again; the
    // failure is switched off before the journal is checked for that upload.
    EXPECT_TRUE(tdn_object_render(0, id));
    renderer()->fail("texture_cubemap_bind", false);
    EXPECT_GE(tdc::Journal::get().find_last("renderer.texture_cubemap_upload"), 0);
}

}  // namespace
