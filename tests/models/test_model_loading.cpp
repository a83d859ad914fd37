// Model loading: the window rule, refused arguments, the scene loader's answers and the choice of
// the generic loader.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "objects/objects_fixture.h"
#include "tdc/camera.h"
#include "tdc/kernel.h"
#include "tdc/node.h"
#include "tdc/scene_mgr.h"
#include "tdn/model.h"

namespace {

// The fixture writes a small OBJ file before each test and deletes it afterwards, so most refusals
// are checked with a path that really exists. The tests preset the id variables to negative
// numbers, call the loaders through the C functions or a script, and then check that a false
// answer left those variables alone. Only the last test works without the fixture: it checks
// reference counts on a scene directly.
class ModelLoading : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before a loader could open it. The face line counts vertices from 1.
        std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    }
    void TearDown() override {
        std::remove(path.c_str());
        ObjectsTest::TearDown();
    }
    // Initialised when the fixture object is constructed, so it is ready before SetUp writes to
    // it.
    const std::string path = ::testing::TempDir() + "model_loading_tri.obj";
};

TEST_F(ModelLoading, NoWindowOrNoFileLoadsNothing) {
    for (int loader : {1, 2, 3, 4, 5, 6, 7}) {
        int id = -5;
        EXPECT_FALSE(tdn_model_create_from_file_v2(0, &id, path.c_str(), nullptr, nullptr, loader, nullptr))
            << loader;
        EXPECT_FALSE(tdn_model_create_from_zip_file(0, &id, nullptr, path.c_str(), nullptr, nullptr, loader,
                                                    nullptr))
            << loader;
        EXPECT_EQ(id, -5);
    }
    // Two different start values, so a write to either variable, or a mix-up of the two, would be
    // visible.
    int model = -5, camera = -6;
    EXPECT_FALSE(tdn_scene_load_from_file_v1(0, &model, &camera, path.c_str(), nullptr, nullptr, 1));

    // From here a window exists, so the refusals below come from the arguments: a null file, a
    // null archive and entry name, and 99 where the other calls pass 0.
    add_window();
    int id = -5;
    EXPECT_FALSE(tdn_model_create_from_file(0, &id, nullptr, nullptr, nullptr, 2));
    EXPECT_FALSE(tdn_model_create_from_zip_file(0, &id, nullptr, nullptr, "dir/", nullptr, 5, nullptr));
    EXPECT_FALSE(tdn_model_create_from_file(99, &id, path.c_str(), nullptr, nullptr, 2));
    EXPECT_EQ(id, -5);
}

TEST_F(ModelLoading, SceneLoadAnswersFalseWhenNothingIsLoaded) {
    add_window();
    struct Case {
        const char* file;
        int loader;
    };
    const std::string missing = ::testing::TempDir() + "model_loading_missing.3ds";
    // Loaders 2 and 7 get a file that exists and still answer false; 1 and 3 get no name and then
    // a missing file. The raw pointers stay valid because both strings outlive the array.
    const Case cases[] = {{path.c_str(), 2}, {path.c_str(), 7}, {nullptr, 1}, {nullptr, 3},
                          {missing.c_str(), 1}, {missing.c_str(), 3}};
    for (const Case& c : cases) {
        int model = -5, camera = -6;
        // The message replaces a null name by a text, since streaming a null char pointer is
        // undefined.
        EXPECT_FALSE(tdn_scene_load_from_file_v1(0, &model, &camera, c.file, nullptr, nullptr, c.loader))
            << (c.file ? c.file : "(null)") << " " << c.loader;
        EXPECT_EQ(model, -5);
        EXPECT_EQ(camera, -6);
    }
}

TEST_F(ModelLoading, ZipEntryThatIsMissingGivesNoModel) {
    add_window();
    int id = -5;
    for (int loader : {2, 5, 6})
        EXPECT_FALSE(tdn_model_create_from_zip_file(0, &id, "model_loading_none.zip", "tri.obj", "dir/",
                                                    nullptr, loader, nullptr));
    // One check after the loop is enough, because no later step would put -5 back.
    EXPECT_EQ(id, -5);
}

TEST_F(ModelLoading, GenericLoaderIsChosenByName) {
    EXPECT_TRUE(tdn_model_set_current_3d_obj_loader(123, "Assimp"));
    EXPECT_EQ(tdc::Kernel::get().get_current_3d_obj_loader_name(), "Assimp");
    // A null name clears the choice made above, so the getter answers the empty text again.
    EXPECT_TRUE(tdn_model_set_current_3d_obj_loader(0, nullptr));
    EXPECT_EQ(tdc::Kernel::get().get_current_3d_obj_loader_name(), "");
}

TEST_F(ModelLoading, ScriptLoadersAnswerZeroWhenNothingIsLoaded) {
    add_window();
    const std::string file = "'" + path + "'";
    // The zeros are checked by the assert inside the script, and the empty text expected from
    // run() stands for a script that ended without an error.
    EXPECT_EQ(run("m = td_model.create_from_file_loader_obj(" + file + ")\n"
                  "z = td_model.create_from_zip_file_loader_gltf('none.zip', 'a.gltf', 'dir/')\n"
                  "sm, sc = td_model.create_from_file_loader_3ds_v3(" + file + ")\n"
                  "lm, lc = td_model.create_from_file_loader_fbx_v3(nil)\n"
                  "assert(m == 0 and z == 0 and sm == 0 and sc == 0 and lm == 0 and lc == 0)\n"
                  "td_model.set_current_3d_obj_loader(7)"),
              "");
    // A number given as a name is its text.
    EXPECT_EQ(tdc::Kernel::get().get_current_3d_obj_loader_name(), "7");
}

// What a scene loader keeps: removal hands the scene's reference over, the rest goes with it.
TEST(CoreScene, RemovalHandsOverTheReference) {
    auto* model = new tdc::Model;
    auto* camera = new tdc::Camera;
    auto* kept = new tdc::Model;
    // A second reference held by the test. The scene takes over the first one and drops it when
    // the block ends, so the count goes 2, 1, and then 0 at the release below.
    kept->add_ref();
    {
        tdc::Scene scene;
        scene.model_add(model);
        scene.model_add(kept);
        scene.camera_add(camera);
        EXPECT_EQ(scene.model_get_by_index(0), model);
        EXPECT_EQ(scene.camera_get_by_index(1), nullptr);
        EXPECT_TRUE(scene.model_remove(model));
        // The model is already out, so the second removal answers false and hands over no further
        // reference.
        EXPECT_FALSE(scene.model_remove(model));
        EXPECT_TRUE(scene.camera_remove(camera));
        EXPECT_EQ(scene.get_num_models(), 1u);
    }
    EXPECT_EQ(kept->release(), 0);
    // The scene gave this reference back on removal, so it is the last one and the test must
    // release it after the scene is gone.
    EXPECT_EQ(model->release(), 0);
    EXPECT_EQ(camera->release(), 0);
}

}  // namespace
