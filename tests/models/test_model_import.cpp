// Model files into models: the loader table on files made here, the checks on bad files, the zip
// forms, scene files with and without a camera, texture loading and the draw order of the lists.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/scene/model_lookup.h"
#include "fakes/captured_traces.h"
#include "engine/registry_records.h"
#include "models/current_window.h"
#include "models/model_files.h"
#include "objects/objects_fixture.h"
#include "os/files.h"
#include "platform/tdc/src/model_import.h"
#include "tdc/camera.h"
#include "tdc/journal.h"
#include "tdc/lighting.h"
#include "tdc/mesh.h"
#include "tdc/model.h"
#include "tdn/model.h"

namespace {

using models_test::temp_path;
using models_test::write_file;
using tdc::u64;

// Loads small model files made on the spot and checks the models, materials, textures and cameras
// that come out. SetUp writes a two-part OBJ with its material file and bitmap, which most tests
// load by path, from a zip or as a model to draw. Temporary names share a prefix, and several
// tests rely on the directory and the file name being joined without a separator. The window is
// not made current in SetUp, so the tests that render do that themselves. Each load hands back an
// id, which model() turns into the model for closer checks.
class ModelImport : public objects_test::ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        window = add_window();
        write_file(temp_path("two.obj"), models_test::two_parts_obj(models_test::file_prefix() + "two.mtl"));
        write_file(temp_path("two.mtl"), models_test::kTwoMtl);
        write_file(temp_path("red.bmp"), models_test::small_bmp());
    }
    // A test may have pointed main_zip_data at a string of its own, which is gone by now, so the
    // kernel's zip fields are emptied before the base class tears down.
    void TearDown() override {
        kernel()->main_zip_data = nullptr;
        kernel()->main_zip_size = 0;
        kernel()->main_zip_file.clear();
        ObjectsTest::TearDown();
    }
    // Looks the id up in window 0; once a model has been killed the answer is null, which the loop
    // test at the end relies on.
    static tdc::Model* model(int id) { return tdn::window_model(0, id); }
    // Zips the files of the temporary directory under their names there.
    static std::string make_zip(const std::string& name, const std::vector<std::string>& files) {
        const std::string zip = temp_path(name);
        // zip adds to an archive that already exists, so a file left from an earlier run would
        // keep its old entries.
        std::remove(zip.c_str());
        // Changing into the directory first lets the files be named without a path, and the
        // entries then carry those bare names.
        std::string command = "cd '" + ::testing::TempDir() + "' && zip -q '" + zip + "'";
        for (const std::string& f : files) command += " '" + f + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return zip;
    }
    tdn::Window3d* window = nullptr;
};

// The totals expected over all meshes of a model.
struct Made {
    u64 vertices, faces, materials;
};

TEST_F(ModelImport, LoaderTableMakesWhatTheFilesHold) {
    write_file(temp_path("tri.stl"), models_test::kTriangleStl);
    ASSERT_TRUE(models_test::export_quads(2, "3ds", temp_path("quads.3ds")));
    ASSERT_TRUE(models_test::export_quads(2, "fbxa", temp_path("quads.fbx")));
    ASSERT_TRUE(models_test::export_quads(2, "glb2", temp_path("quads.glb")));
    ASSERT_TRUE(models_test::export_quads(2, "gltf2", temp_path("quads.gltf")));
    struct Case {
        int loader;
        const char* file;
        Made made;
    };
    // A quad is four vertices and two triangles with a material of its own, so two of them give 8,
    // 4 and 2. The OBJ holds one quad and one triangle: 4 + 3 vertices, 2 + 1 faces, two
    // materials.
    const Made quads{8, 4, 2};
    const Case cases[] = {
        {1, "quads.3ds", quads},   {2, "two.obj", {7, 3, 2}}, {3, "quads.fbx", quads},
        {4, "tri.stl", {3, 1, 1}}, {5, "quads.glb", quads},   {6, "quads.gltf", quads},
        {7, "two.obj", {7, 3, 2}},
    };
    // Set before the loop, so both rows that load the OBJ run under this choice.
    ASSERT_TRUE(tdn_model_set_current_3d_obj_loader(0, "Assimp"));
    for (const Case& c : cases) {
        int id = 0;
        ASSERT_TRUE(tdn_model_create_from_file(0, &id, temp_path(c.file).c_str(), nullptr, nullptr, c.loader))
            << c.file;
        tdc::Model* m = model(id);
        ASSERT_NE(m, nullptr) << c.file;
        EXPECT_EQ(m->get_num_vertices_total(), c.made.vertices) << c.file;
        EXPECT_EQ(m->get_num_faces_total(), c.made.faces) << c.file;
        EXPECT_EQ(m->get_num_mesh_materials(), c.made.materials) << c.file;
        // Every face names a vertex of its own mesh.
        for (u64 i = 0; i < m->get_num_meshes(); ++i)
            EXPECT_TRUE(m->get_mesh(i)->get_mesh_data()->faces_in_range()) << c.file;
    }
    // The extension counts with or without its dot and in either case; an unknown one and null are
    // refused.
    EXPECT_TRUE(tdn_model_is_extension_supported("obj", nullptr));
    EXPECT_TRUE(tdn_model_is_extension_supported(".GLTF", nullptr));
    EXPECT_FALSE(tdn_model_is_extension_supported("nope", nullptr));
    EXPECT_FALSE(tdn_model_is_extension_supported(nullptr, nullptr));
}

TEST_F(ModelImport, MaterialsCarryTheirColoursOpacityAndTextureNames) {
    int id = 0;
    ASSERT_TRUE(tdn_model_create_from_file(0, &id, temp_path("two.obj").c_str(), nullptr, nullptr, 2));
    tdc::Model* m = model(id);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->get_num_meshes(), 2u);
    const tdc::Material* red = m->get_mesh(0)->get_material_by_index(0);
    const tdc::Material* green = m->get_mesh(1)->get_material_by_index(0);
    ASSERT_TRUE(red && green);
    EXPECT_EQ(red->get_diffuse()[0], 1.0f);
    EXPECT_EQ(green->get_diffuse()[1], 1.0f);
    EXPECT_FLOAT_EQ(green->get_opacity(), 0.5f);
    // Loading the model does not load its texture: the name waits in the pending list until one of
    // the texture calls takes it.
    ASSERT_EQ(m->get_num_pending_textures(), 1u);
    EXPECT_EQ(m->get_pending_texture_name(0), "red.bmp");
    // The odd starting value shows whether the call really wrote its answer.
    u64 n = 9;
    EXPECT_TRUE(tdn_model_get_num_opaque_meshes(0, id, &n));
    EXPECT_EQ(n, 1u);
    EXPECT_TRUE(tdn_model_get_num_transparent_meshes(0, id, &n));
    EXPECT_EQ(n, 1u);
    EXPECT_FALSE(tdn_model_get_num_opaque_meshes(0, id, nullptr));
    // Each part is one connected subset.
    EXPECT_TRUE(tdn_model_init_subsets(0, id));
    EXPECT_EQ(m->get_mesh(0)->get_num_subsets(), 1u);
    EXPECT_FALSE(tdn_model_init_subsets(0, id + 1000));
    // Below an opacity of 0.4 nothing is transparent.
    EXPECT_TRUE(tdn_model_update_meshes_lists(0, id, 0.4f));
    // The green part's opacity of 0.5 is above the new limit of 0.4, so the transparent list goes
    // from one mesh to none.
    EXPECT_TRUE(tdn_model_get_num_transparent_meshes(0, id, &n));
    EXPECT_EQ(n, 0u);
}

TEST_F(ModelImport, BadFilesGiveNoModel) {
    struct Case {
        const char* name;
        std::string bytes;
        int loader;
    };
    const std::string stl = models_test::kTriangleStl;
    // Each row breaks its file in another way: a binary STL that states 1000 triangles and holds
    // one, a file shorter than the 80-byte STL header, text cut inside a facet, a face with two
    // corners, an index of 9 with three vertices, an empty file and malformed JSON among them.
    const Case cases[] = {
        {"short.stl", models_test::binary_stl(1000, 1), 4},
        {"header.stl", std::string(40, 'x'), 4},
        {"cut.stl", stl.substr(0, stl.find("endloop")), 4},
        {"cut.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2", 2},
        {"past.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", 2},
        {"empty.obj", "", 2},
        {"noise.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [{]}", 6},
        {"noise.3ds", std::string("MM\xff\xff\xff\x7f", 6) + "zz", 1},
    };
    for (const Case& c : cases) {
        write_file(temp_path(c.name), c.bytes);
        int id = -5;
        EXPECT_FALSE(
            tdn_model_create_from_file(0, &id, temp_path(c.name).c_str(), nullptr, nullptr, c.loader))
            << c.name;
        // A failed load must not write the id, so the starting -5 has to survive.
        EXPECT_EQ(id, -5) << c.name;
    }
    // A broken glTF is named by its own reader's message, not by the search for a reader.
    {
        write_file(temp_path("broken.gltf"), "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [{]}");
        // The capture lives for this block, around the one load whose message matters.
        test_fakes::CapturedTraces traces;
        int id = 0;
        EXPECT_FALSE(tdn_model_create_from_file(0, &id, temp_path("broken.gltf").c_str(), nullptr, nullptr, 6));
        const std::string line = traces.line("broken.gltf: ");
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find("No suitable reader"), std::string::npos) << line;
    }
    // A binary STL that holds what it states loads.
    write_file(temp_path("whole.stl"), models_test::binary_stl(2, 2));
    int id = 0;
    EXPECT_TRUE(tdn_model_create_from_file(0, &id, temp_path("whole.stl").c_str(), nullptr, nullptr, 4));
}

// What a parser could hand over that the storage must not take: counts past the caps and faces
// past the vertices, checked before anything is copied.
TEST(ModelChecks, CountsAndIndicesArePassedBeforeAnythingIsMade) {
    // The spoilers capture nothing, so the lambdas convert to plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(aiMesh*);
    };
    // The scene's quad has four vertices, 0 to 3, so 4 is the first index out of range. The raised
    // counts do not enlarge the arrays, so a build that copied before checking would read past
    // their ends.
    const Case cases[] = {
        {"vertices past the cap", [](aiMesh* m) { m->mNumVertices = tdc::MeshData::kMaxVertices + 1; }},
        {"faces past the cap", [](aiMesh* m) { m->mNumFaces = tdc::MeshData::kMaxFaces + 1; }},
        {"an index past the vertices", [](aiMesh* m) { m->mFaces[1].mIndices[2] = 4; }},
        {"a face of two", [](aiMesh* m) { m->mFaces[0].mNumIndices = 2; }},
        {"no vertices", [](aiMesh* m) { m->mNumVertices = 0; }},
    };
    const tdc::MeshDataVertexAttribsAllocParams params{};
    for (const Case& c : cases) {
        aiScene* scene = models_test::quads_scene(1);
        aiMesh* mesh = scene->mMeshes[0];
        // The true counts are kept before the spoiling, since the clean-up needs them again.
        const unsigned vertices = mesh->mNumVertices, faces = mesh->mNumFaces;
        c.spoil(mesh);
        tdc::model_import::Imported made;
        EXPECT_FALSE(tdc::model_import::build(params, "spoilt", *scene, true, &made)) << c.what;
        EXPECT_EQ(made.model, nullptr) << c.what;
        // The arrays are freed by their own sizes.
        mesh->mNumVertices = vertices;
        mesh->mNumFaces = faces;
        // The counts go back, but the changed index may stay as it is, because its value plays no
        // part in freeing the face.
        mesh->mFaces[0].mNumIndices = 3;
        delete scene;
    }
    // The same scene left unspoilt must build, which shows that the refusals above come from the
    // spoiling. The test then releases the model and deletes the scene separately, as the build
    // does not take the scene over.
    aiScene* scene = models_test::quads_scene(1);
    tdc::model_import::Imported made;
    ASSERT_TRUE(tdc::model_import::build(params, "whole", *scene, true, &made));
    EXPECT_EQ(made.model->get_num_faces_total(), 2u);
    made.model->release();
    delete scene;
}

TEST_F(ModelImport, ZipFormsReadTheGluedEntry) {
    // The zip's entries keep the temporary files' names, all starting with the test's prefix.
    ASSERT_TRUE(models_test::export_quads(2, "gltf2", temp_path("zq.gltf")));
    ASSERT_TRUE(models_test::export_quads(1, "glb2", temp_path("dirone.glb")));
    const std::string p = models_test::file_prefix();
    // The glTF's .bin goes in beside it, while the OBJ's material file is left out.
    const std::string zip =
        make_zip("models.zip", {p + "zq.gltf", p + "zq.bin", p + "dirone.glb", p + "two.obj"});
    // The directory is glued to the file name as it stands: a directory ending in "dir" and the
    // file "one.glb" name the entry ending in "dirone.glb". These strings must outlive the table,
    // which keeps pointers into them.
    const std::string dir = p + "dir", dirone = p + "dirone.glb", two = p + "two.obj";
    struct Case {
        const char* file;
        const char* directory;
        int loader;
        bool loads;
        u64 faces;
    };
    // An empty and a null directory both leave the file name as the whole entry name. The last row
    // glues "nope/" in front and so names an entry the zip does not have. One exported quad gives
    // 2 faces, two give 4.
    const Case cases[] = {
        {"zq.gltf", p.c_str(), 6, true, 4},  // its .bin found in the same zip
        {"one.glb", dir.c_str(), 6, true, 2}, {dirone.c_str(), "", 5, true, 2},
        {two.c_str(), nullptr, 5, true, 3},   // no materials file from memory
        {two.c_str(), nullptr, 2, false, 0},  // read and freed: no memory form
        {"zq.gltf", "nope/", 6, false, 0},
    };
    for (const Case& c : cases) {
        int id = -5;
        EXPECT_EQ(tdn_model_create_from_zip_file(0, &id, zip.c_str(), c.file, c.directory, nullptr, c.loader,
                                                 nullptr),
                  c.loads)
            << c.file << " " << c.loader;
        // A load that fails leaves the id alone, and there is no model to look at.
        if (!c.loads) {
            EXPECT_EQ(id, -5);
            continue;
        }
        ASSERT_NE(model(id), nullptr);
        EXPECT_EQ(model(id)->get_num_faces_total(), c.faces) << c.file;
    }

    // The demo's zip file, then its zip in memory, named "::zip::" or not at all.
    kernel()->main_zip_file = zip;
    int id = 0;
    EXPECT_TRUE(tdn_model_create_from_zip_file(0, &id, "::zip::", "zq.gltf", p.c_str(), nullptr, 6, nullptr));
    std::string bytes;
    ASSERT_TRUE(os::read_file(zip, &bytes));
    // The file name is emptied before the memory zip is set, so the next load cannot be served
    // from the file. The bytes have to stay alive while the kernel points at them.
    kernel()->main_zip_file.clear();
    kernel()->main_zip_data = bytes.data();
    kernel()->main_zip_size = bytes.size();
    // Reset so that the id of the load before cannot pass for the new one.
    id = 0;
    EXPECT_TRUE(tdn_model_create_from_zip_file(0, &id, nullptr, "zq.gltf", p.c_str(), nullptr, 6, nullptr));
    ASSERT_NE(model(id), nullptr);
    EXPECT_EQ(model(id)->get_num_faces_total(), 4u);
}

TEST_F(ModelImport, SceneFilesGiveTheirModelAndCamera) {
    write_file(temp_path("cam.3ds"), models_test::triangle_3ds(true));
    write_file(temp_path("nocam.3ds"), models_test::triangle_3ds(false));
    write_file(temp_path("cam.fbx"), models_test::triangle_fbx(true));
    struct Case {
        const char* file;
        int loader;
        bool camera;
    };
    const Case cases[] = {{"cam.3ds", 1, true}, {"nocam.3ds", 1, false}, {"cam.fbx", 3, true}};
    for (const Case& c : cases) {
        // Two different starting values tell the ids apart and show which of them was written.
        int model_id = -5, camera_id = -6;
        ASSERT_TRUE(tdn_scene_load_from_file_v1(0, &model_id, &camera_id, temp_path(c.file).c_str(), nullptr,
                                                nullptr, c.loader))
            << c.file;
        ASSERT_NE(model(model_id), nullptr) << c.file;
        EXPECT_EQ(model(model_id)->get_num_faces_total(), 1u) << c.file;
        // A file without a camera still loads; the call succeeds and leaves the camera id
        // untouched.
        if (!c.camera) {
            EXPECT_EQ(camera_id, -6);
            continue;
        }
        // The camera is looked up in the window's registry by its id, and the cast gives null if
        // the record is of another kind.
        auto* record = tdn::record_cast<tdn::CameraRecord>(
            tdn::scene_registry_find_by_id(window->registry.get(), static_cast<tdc::u32>(camera_id)));
        ASSERT_NE(record, nullptr) << c.file;
        // Ten units from the triangle, whichever axis the format takes as up.
        const tdc::vec4 p = static_cast<tdc::Camera*>(record->core_node())->get_position();
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 10.0f, 1e-4f) << c.file;
    }
    // The script form answers both ids.
    EXPECT_EQ(run("m, c = td_model.create_from_file_loader_3ds_v3('" + temp_path("cam.3ds") +
                  "')\n"
                  "assert(m ~= 0 and c ~= 0 and m ~= c)"),
              "");
}

TEST_F(ModelImport, TexturesLoadOneByOneOrAllAtOnce) {
    models_test::make_current(window);
    int id = 0;
    ASSERT_TRUE(tdn_model_create_from_file(0, &id, temp_path("two.obj").c_str(), nullptr, nullptr, 2));
    const tdc::Material* red = model(id)->get_mesh(0)->get_material_by_index(0);
    u64 value = 9;
    // The counter starts at the number of textures still to load, one for this model.
    EXPECT_TRUE(tdn_model_load_textures_reset_counters(0, id, &value));
    EXPECT_EQ(value, 1u);
    // This ends in the file prefix, not in a slash, so adding "red.bmp" gives the path of the
    // bitmap that SetUp wrote.
    const std::string dir = ::testing::TempDir() + models_test::file_prefix();
    // The one-by-one step hands pixel format 0 on; a second step finds nothing left.
    EXPECT_TRUE(tdn_model_load_texture_next(0, id, dir.c_str(), false, &value));
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(red->get_num_textures(), 1u);
    EXPECT_EQ(red->get_texture_by_index(0)->get_pixel_format(), 0);
    // The end of the list is told by the value 0 and not by the return, which stays true.
    EXPECT_TRUE(tdn_model_load_texture_next(0, id, dir.c_str(), false, &value));
    EXPECT_EQ(value, 0u);
    // The texture is now a record of the window.
    const tdc::u32 texture_id = red->get_texture_by_index(0)->getid();
    EXPECT_EQ(tdn::scene_registry_get_core_node(window->registry.get(), texture_id),
              red->get_texture_by_index(0));

    // All at once from a script: pixel format 3.
    int second = 0;
    // A second model is needed, because the first has no texture left to load.
    ASSERT_TRUE(tdn_model_create_from_file(0, &second, temp_path("two.obj").c_str(), nullptr, nullptr, 2));
    EXPECT_EQ(eval("return td_model.load_textures(" + std::to_string(second) + ", '" + dir + "')"), "1");
    const tdc::Material* again = model(second)->get_mesh(0)->get_material_by_index(0);
    ASSERT_EQ(again->get_num_textures(), 1u);
    EXPECT_EQ(again->get_texture_by_index(0)->get_pixel_format(), 3);
    // The same call again finds nothing pending and answers 0, as an unknown model does on the
    // next line.
    EXPECT_EQ(eval("return td_model.load_textures(" + std::to_string(second) + ", '" + dir + "')"), "0");
    EXPECT_EQ(eval("return td_model.load_texture_next(12345, '')"), "0");
}

TEST_F(ModelImport, TexturesFromTheDemoZipFileThroughTheZipMark) {
    const std::string p = models_test::file_prefix();
    const std::string zip = make_zip("textures.zip", {p + "red.bmp"});
    int id = 0;
    ASSERT_TRUE(tdn_model_create_from_file(0, &id, temp_path("two.obj").c_str(), nullptr, nullptr, 2));
    u64 value = 9;
    // No demo zip at all: nothing is read.
    EXPECT_TRUE(tdn_model_load_textures_from_zip_file(0, id, "::zip::", p.c_str(), 3, false, &value));
    EXPECT_EQ(value, 0u);
    kernel()->main_zip_file = zip;
    EXPECT_TRUE(tdn_model_load_textures_from_zip_file(0, id, "::zip::", p.c_str(), 3, false, &value));
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(model(id)->get_mesh(0)->get_material_by_index(0)->get_num_textures(), 1u);
    // An unknown model, unlike a missing zip, makes the call itself fail.
    EXPECT_FALSE(tdn_model_load_textures_from_zip_file(0, id + 1000, zip.c_str(), "", 3, false, &value));
}

TEST_F(ModelImport, OpaqueMeshesDrawBeforeTransparentOnes) {
    models_test::make_current(window);
    int id = 0;
    ASSERT_TRUE(tdn_model_create_from_file(0, &id, temp_path("two.obj").c_str(), nullptr, nullptr, 2));
    // Returns the draw entries so far and empties the journal, so each use sees just the draws
    // since the one before.
    auto draws = [] {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("renderer.draw", 0) == 0) out.push_back(e);
        tdc::Journal::get().clear();
        return out;
    };
    // Entries left over from earlier work are dropped before recording starts.
    tdc::Journal::get().clear();
    tdc::Journal::get().enable(true);
    // The quad (6 indices) is opaque, the triangle (3) transparent.
    model(id)->render(window->renderer, nullptr);
    const std::vector<std::string> both = draws();
    ASSERT_EQ(both.size(), 2u);
    // The blanks around the number keep a 6 inside a longer number from matching.
    EXPECT_NE(both[0].find(" 6 "), std::string::npos) << both[0];
    EXPECT_NE(both[1].find(" 3 "), std::string::npos) << both[1];
    // The first render's two entries serve as the pattern: drawing one list must repeat its own
    // entry exactly.
    EXPECT_TRUE(tdn_model_render_transparent_meshes(0, id));
    EXPECT_EQ(draws(), std::vector<std::string>{both[1]});
    // The model has one opaque mesh, so index 0 draws it, and index 1 draws nothing and raises no
    // script error.
    EXPECT_EQ(run("td_model.render_opaque_mesh(" + std::to_string(id) +
                  ", 0)\n"
                  "td_model.render_opaque_mesh(" +
                  std::to_string(id) +
                  ", 1)\n"
                  "assert(td_model.get_num_opaque_meshes(" +
                  std::to_string(id) + ") == 1)"),
              "");
    EXPECT_EQ(draws(), std::vector<std::string>{both[0]});
    EXPECT_TRUE(tdn_model_render_geometry(0, id));
    // The geometry call draws both parts in the same order as the full render.
    EXPECT_EQ(draws(), both);
    EXPECT_FALSE(tdn_model_render_geometry(0, id + 1000));
    EXPECT_FALSE(tdn_model_render_geometry(7, id));
    // The fixture's TearDown does not touch the journal, so the test switches it off itself.
    tdc::Journal::get().enable(false);
    window->renderer->make_current(window->render_window, false);
}

// Loading, drawing and killing again and again leaves nothing behind (AddressSanitizer's leak
// check sees what would be).
TEST_F(ModelImport, LoadDrawKillLoop) {
    models_test::make_current(window);
    // Counted once the window is ready, so the difference at the end comes from the loop.
    const size_t nodes = tdc::LiveNodes::get().size();
    for (int i = 0; i < 20; ++i) {
        int id = 0;
        ASSERT_TRUE(tdn_model_create_from_file(0, &id, temp_path("two.obj").c_str(), nullptr, nullptr, 2));
        EXPECT_TRUE(tdn_model_render_opaque_meshes(0, id));
        EXPECT_TRUE(tdn_model_render_transparent_meshes(0, id));
        EXPECT_EQ(run("td_node.kill(" + std::to_string(id) + ")"), "");
        // The id stops answering right after the kill, before the refresh has run.
        EXPECT_EQ(model(id), nullptr);
        refresh(window);
    }
    // The materials stay with the material manager; the models and meshes are gone.
    EXPECT_LE(tdc::LiveNodes::get().size(), nodes + 40);
    window->renderer->make_current(window->render_window, false);
}

}  // namespace
