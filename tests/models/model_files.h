#pragma once
// Model files made at test time: text formats written out, the others exported by Assimp from a
// small scene of quads, and a 3DS scene with a camera built chunk by chunk.

#include <assimp/scene.h>
#include <assimp/Exporter.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace models_test {

// Tests run side by side in processes of their own: each names its files after itself.
inline std::string file_prefix() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("model_files_") + (test ? test->name() : "none") + "_";
}
inline std::string temp_path(const std::string& name) { return ::testing::TempDir() + file_prefix() + name; }

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A quad (x in 0..1) of material "red" and a triangle (x in 2..3) of material "green", which is
// half transparent: 7 vertices, 3 faces, 2 materials, from the materials file named.
inline std::string two_parts_obj(const std::string& mtl) {
    return "mtllib " + mtl +
           "\n"
           "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
           "v 2 0 0\nv 3 0 0\nv 2 1 0\n"
           "usemtl red\nf 1 2 3 4\n"
           "usemtl green\nf 5 6 7\n";
}
inline const char* kTwoMtl =
    "newmtl red\nKd 1 0 0\nmap_Kd red.bmp\n"
    "newmtl green\nKd 0 1 0\nd 0.5\n";

inline const char* kTriangleStl =
    "solid tri\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 1 0\n"
    "  endloop\n endfacet\nendsolid tri\n";

// A binary STL of `stated` triangles holding `held` of them.
inline std::string binary_stl(uint32_t stated, uint32_t held) {
    std::string s(80, '\0');
    s.append(reinterpret_cast<const char*>(&stated), 4);
    for (uint32_t i = 0; i < held; ++i) {
        const float t[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
        s.append(reinterpret_cast<const char*>(t), sizeof t);
        s.append(2, '\0');
    }
    return s;
}

// A 2 x 2 BMP of 24-bit pixels.
inline std::string small_bmp() {
    std::string s = "BM";
    auto u32 = [&](uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
    u32(54 + 16), u32(0), u32(54);
    u32(40), u32(2), u32(2), u16(1), u16(24), u32(0), u32(16), u32(2835), u32(2835), u32(0), u32(0);
    for (int row = 0; row < 2; ++row) s.append("\x00\x00\xff\x00\x00\xff\x00\x00", 8);
    return s;
}

// `count` quads, each its own mesh and material (diffuse red for the first, green for the others).
inline aiScene* quads_scene(unsigned count) {
    auto* s = new aiScene;
    s->mRootNode = new aiNode("root");
    s->mNumMeshes = s->mNumMaterials = count;
    s->mMeshes = new aiMesh*[count];
    s->mMaterials = new aiMaterial*[count];
    s->mRootNode->mNumMeshes = count;
    s->mRootNode->mMeshes = new unsigned[count];
    for (unsigned i = 0; i < count; ++i) {
        auto* m = new aiMesh;
        m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        m->mNumVertices = 4;
        m->mVertices = new aiVector3D[4];
        m->mNormals = new aiVector3D[4];
        const float x = 2.0f * static_cast<float>(i);
        const aiVector3D corners[4] = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
        for (int v = 0; v < 4; ++v) {
            m->mVertices[v] = corners[v];
            m->mNormals[v] = aiVector3D(0, 0, 1);
        }
        m->mNumFaces = 2;
        m->mFaces = new aiFace[2];
        const unsigned faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int f = 0; f < 2; ++f) {
            m->mFaces[f].mNumIndices = 3;
            m->mFaces[f].mIndices = new unsigned[3]{faces[f][0], faces[f][1], faces[f][2]};
        }
        m->mMaterialIndex = i;
        m->mName = aiString("quad" + std::to_string(i));
        s->mMeshes[i] = m;
        s->mRootNode->mMeshes[i] = i;
        auto* mat = new aiMaterial;
        const aiString name("mat" + std::to_string(i));
        mat->AddProperty(&name, AI_MATKEY_NAME);
        const aiColor4D diffuse = i == 0 ? aiColor4D(1, 0, 0, 1) : aiColor4D(0, 1, 0, 1);
        mat->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
        s->mMaterials[i] = mat;
    }
    return s;
}

// Exports the quads in the format ("gltf2", "glb2", "3ds", "fbx", "objnomtl", "stlb", ...).
inline bool export_quads(unsigned count, const char* format, const std::string& path) {
    aiScene* scene = quads_scene(count);
    const bool ok = Assimp::Exporter().Export(scene, format, path) == AI_SUCCESS;
    delete scene;
    return ok;
}

// A 3DS file of one triangle and, when asked, a camera at (0, 0, 10) looking at the origin.
inline std::string triangle_3ds(bool camera) {
    auto chunk = [](uint16_t id, const std::string& body) {
        std::string c(reinterpret_cast<const char*>(&id), 2);
        const uint32_t length = static_cast<uint32_t>(body.size() + 6);
        c.append(reinterpret_cast<const char*>(&length), 4);
        return c + body;
    };
    auto floats = [](std::initializer_list<float> v) {
        std::string s;
        for (float f : v) s.append(reinterpret_cast<const char*>(&f), 4);
        return s;
    };
    auto u16s = [](std::initializer_list<uint16_t> v) {
        std::string s;
        for (uint16_t x : v) s.append(reinterpret_cast<const char*>(&x), 2);
        return s;
    };
    const std::string vertices = chunk(0x4110, u16s({3}) + floats({0, 0, 0, 1, 0, 0, 0, 1, 0}));
    const std::string faces = chunk(0x4120, u16s({1, 0, 1, 2, 0}));
    std::string editor = chunk(0x4000, std::string("tri", 4) + chunk(0x4100, vertices + faces));
    if (camera)
        editor += chunk(0x4000, std::string("cam", 4) + chunk(0x4700, floats({0, 0, 10, 0, 0, 0, 0, 35})));
    return chunk(0x4D4D, chunk(0x0002, u16s({3, 0})) + chunk(0x3D3D, editor));
}

// An FBX text of one triangle and, when asked, a camera at (0, 0, 10).
inline std::string triangle_fbx(bool camera) {
    std::string s =
        "; FBX 7.4.0 project file\n"
        "FBXHeaderExtension:  {\n FBXHeaderVersion: 1003\n FBXVersion: 7400\n}\n"
        "GlobalSettings:  {\n Version: 1000\n}\n"
        "Objects:  {\n"
        " Geometry: 1000, \"Geometry::tri\", \"Mesh\" {\n"
        "  Vertices: *9 {\n   a: 0,0,0,1,0,0,0,1,0\n  }\n"
        "  PolygonVertexIndex: *3 {\n   a: 0,1,-3\n  }\n"
        "  GeometryVersion: 124\n"
        " }\n"
        " Model: 2000, \"Model::tri\", \"Mesh\" {\n  Version: 232\n }\n";
    if (camera)
        s += " NodeAttribute: 3000, \"NodeAttribute::cam\", \"Camera\" {\n  TypeFlags: \"Camera\"\n }\n"
             " Model: 4000, \"Model::cam\", \"Camera\" {\n  Version: 232\n  Properties70:  {\n"
             "   P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",0,0,10\n  }\n }\n";
    s += "}\nConnections:  {\n C: \"OO\",1000,2000\n C: \"OO\",2000,0\n";
    if (camera) s += " C: \"OO\",3000,4000\n C: \"OO\",4000,0\n";
    return s + "}\n";
}

}  // namespace models_test
