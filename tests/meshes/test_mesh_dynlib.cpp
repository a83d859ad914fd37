// Meshes from user mesh libraries: the read-back table, the bad libraries, the window rule, the
// demo-directory join and a bare name, with every library unloaded after the call.

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <array>
#include <string>

#include "objects/objects_fixture.h"
#include "tdc/mesh.h"
#include "tdn/mesh_dynlib.h"

namespace {

using tdc::u32;
using tdc::u64;
using Vec = std::array<float, 4>;

const std::string kLibs = TDN_MESH_LIBS_DIR;
const std::string kComplete = kLibs + "/tdn_mesh_library.so";

bool is_loaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

class MeshLibraryTest : public objects_test::ObjectsTest {
protected:
    size_t scene_meshes() { return scene()->list(tdn::RECORD_KIND_MESH).size(); }
    static Vec vertex(const tdc::MeshData& d, u64 i, u32 attrib) {
        Vec v{};
        EXPECT_TRUE(d.get_vertex(i, attrib, v.data()));
        return v;
    }
    // Runs in the library directory, for bare names.
    template <class Fn>
    static auto in_library_directory(Fn&& fn) {
        char* previous = getcwd(nullptr, 0);
        EXPECT_EQ(chdir(kLibs.c_str()), 0);
        auto result = fn();
        EXPECT_EQ(chdir(previous), 0);
        free(previous);
        return result;
    }
};

TEST_F(MeshLibraryTest, TheLibrarysMeshReadsBackAsCopiedAndTheLibraryIsUnloaded) {
    tdn::Window3d* w = add_window();
    int id = 0;
    ASSERT_TRUE(tdn_mesh_create_from_dynlib_v2(0, kComplete.c_str(), "2", &id));
    EXPECT_FALSE(is_loaded(kComplete));
    auto* m = dynamic_cast<tdc::Mesh*>(scene_registry_get_core_node(w->registry.get(), static_cast<u32>(id)));
    ASSERT_NE(m, nullptr);
    const tdc::MeshData& d = *m->get_mesh_data();
    ASSERT_EQ(d.num_vertices(), 4u);
    ASSERT_EQ(d.num_faces(), 2u);
    EXPECT_EQ(vertex(d, 2, tdc::MESH_ATTRIB_POSITION), (Vec{2, 2, 0.5f, 1}));
    EXPECT_EQ(vertex(d, 2, tdc::MESH_ATTRIB_NORMAL), (Vec{0, 0, 1, 0}));
    EXPECT_EQ(vertex(d, 1, tdc::MESH_ATTRIB_UV0), (Vec{1, 0, 0, 0}));
    for (u64 i = 0; i < 4; ++i) EXPECT_EQ(vertex(d, i, tdc::MESH_ATTRIB_COLOR), (Vec{1, 1, 1, 1}));
    // The fourth word of each face is ignored.
    u32 f[3];
    ASSERT_TRUE(d.get_face(0, f));
    EXPECT_THAT(f, ::testing::ElementsAre(0, 1, 2));
    ASSERT_TRUE(d.get_face(1, f));
    EXPECT_THAT(f, ::testing::ElementsAre(0, 2, 3));
    // Through the script entry as well, a bare parameter string scaling nothing.
    EXPECT_NE(eval("return td_mesh.create_from_dynlib_v2('" + kComplete + "', '')"), "0");
    EXPECT_FALSE(is_loaded(kComplete));
}

TEST_F(MeshLibraryTest, BadLibrariesCreateNothingAndAreUnloaded) {
    add_window();
    struct Case {
        std::string file;
        const char* params;
    };
    const Case cases[] = {
        {kLibs + "/tdn_mesh_library_no_faces_export.so", "1"},
        {kLibs + "/tdn_mesh_library_zero_faces.so", "1"},
        {kLibs + "/tdn_mesh_library_null_vertices.so", "1"},
        {kLibs + "/tdn_mesh_library_face_past_end.so", "1"},
        // No storage takes its count: the mesh made for it is taken out again.
        {kLibs + "/tdn_mesh_library_huge.so", "1"},
        {kLibs + "/missing.so", "1"},
        {kComplete, nullptr},
    };
    const size_t before = scene_meshes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int id = -7;
        EXPECT_FALSE(tdn_mesh_create_from_dynlib_v2(0, c.file.c_str(), c.params, &id));
        EXPECT_EQ(id, -7);
        EXPECT_EQ(scene_meshes(), before);
        EXPECT_FALSE(is_loaded(c.file));
    }
    EXPECT_FALSE(tdn_mesh_create_from_dynlib_v2(0, nullptr, "1", nullptr));
    EXPECT_EQ(eval("return td_mesh.create_from_dynlib_v2('" + cases[1].file + "', '1')"), "0");
}

TEST_F(MeshLibraryTest, WithoutAWindowTheMeshIsInTheSceneRegistryOnly) {
    int id = 0;
    ASSERT_TRUE(tdn_mesh_create_from_dynlib_v2(0, kComplete.c_str(), "1", &id));
    tdn::RegistryRecord* r = scene_registry_find_by_id(scene(), static_cast<u32>(id));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->owner_key, 0u);
    // A window made later finds it once its copy is refreshed.
    tdn::Window3d* w = add_window();
    refresh(w);
    EXPECT_NE(scene_registry_get_core_node(w->registry.get(), static_cast<u32>(id)), nullptr);
}

TEST_F(MeshLibraryTest, RelativeNamesJoinTheDemoDirectoryAndBareNamesAreNeverSearched) {
    add_window();
    struct Case {
        std::string demo_dir;
        const char* file;
        bool absolute;
        bool loads;
    };
    const Case cases[] = {
        {kLibs + "/", "tdn_mesh_library.so", false, true},
        {kLibs, "tdn_mesh_library.so", false, true},    // a separator goes between them
        {"/nowhere/", kComplete.c_str(), false, true},  // an absolute name stands alone
        {"/nowhere/", "tdn_mesh_library.so", false, false},
        {kLibs + "/", kComplete.c_str(), true, true},
        {kLibs + "/", "tdn_mesh_library.so", true, false},  // the bare name alone, in another directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demo_dir + " " + c.file);
        ASSERT_TRUE(engine.set_demo_dir(c.demo_dir.c_str()));
        int id = 0;
        EXPECT_EQ(tdn_mesh_create_from_dynlib(0, c.file, c.absolute, "1", &id), c.loads);
        EXPECT_EQ(id != 0, c.loads);
    }
    // A bare name is the file in the current directory, and a system library that the library
    // search would find is not.
    EXPECT_TRUE(in_library_directory(
        [] { return tdn_mesh_create_from_dynlib_v2(0, "tdn_mesh_library.so", "1", nullptr); }));
    EXPECT_FALSE(tdn_mesh_create_from_dynlib_v2(0, "libm.so.6", "1", nullptr));
    ASSERT_TRUE(engine.set_demo_dir((kLibs + "/").c_str()));
    EXPECT_NE(eval("return td_mesh.create_from_dynlib('tdn_mesh_library.so', 0, '1')"), "0");
    EXPECT_FALSE(is_loaded(kComplete));
}

}  // namespace
