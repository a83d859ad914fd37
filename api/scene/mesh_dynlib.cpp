// Meshes from user mesh libraries.
#include "tdn/mesh_dynlib.h"

#include <string>

#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "os/dynlib.h"
#include "os/files.h"
#include "tdc/mesh.h"
#include "tdc/node.h"

namespace {

// One vertex as a library lays it out: eight floats, 12 + 12 + 8 = 32 bytes. The library's array
// is read in place through this type, so the order and size of the fields are a binary contract
// with libraries that are already compiled.
struct VertexRecord {
    f32 position[3];
    f32 normal[3];
    f32 uv[2];
};
static_assert(sizeof(VertexRecord) == 32);
// Three vertex indexes and a fourth word that brings the record to 16 bytes. That word is not read
// here, but removing it would shift every face after the first.
struct FaceRecord {
    u32 index[3];
    u32 reserved;
};
static_assert(sizeof(FaceRecord) == 16);

using CountFn = u64 (*)(const char*);
using ArrayFn = const void* (*)(const char*);

// What a library answered, read while it is loaded.
struct LibraryMesh {
    u64 vertex_count = 0;
    u64 face_count = 0;
    // Borrowed from the library: nothing here copies or frees these arrays, and fill reads them in
    // place, so the library has to stay loaded until it is done.
    const VertexRecord* vertices = nullptr;
    const FaceRecord* faces = nullptr;
};

// Fn must match the signature the library really exports, since the compiler cannot check the
// cast. A missing symbol is left for the caller to test.
template <class Fn>
Fn find_export(const os::DynLib& lib, const char* name) {
    return reinterpret_cast<Fn>(lib.symbol(name));
}

// Finds all four functions before calling one of them, then gives each the same parameter string.
// Success means both counts are nonzero and both arrays are present, and that each index of a face
// count within the cap is below the vertex count: with 3 vertices, 0 to 2 pass and 3 is refused.
bool ask_library(const os::DynLib& lib, const char* file, const char* params, LibraryMesh* out) {
    auto num_vertices = find_export<CountFn>(lib, "mesh_get_num_vertices");
    auto num_faces = find_export<CountFn>(lib, "mesh_get_num_faces");
    auto vertices = find_export<ArrayFn>(lib, "mesh_get_vertices");
    auto faces = find_export<ArrayFn>(lib, "mesh_get_faces");
    if (!num_vertices || !num_faces || !vertices || !faces)
        return TDN_FAIL("the mesh library %s lacks one of its four functions", file);
    out->vertex_count = num_vertices(params);
    out->face_count = num_faces(params);
    out->vertices = static_cast<const VertexRecord*>(vertices(params));
    out->faces = static_cast<const FaceRecord*>(faces(params));
    if (!out->vertex_count || !out->face_count || !out->vertices || !out->faces)
        return TDN_FAIL("the mesh library %s gave no mesh for \"%s\"", file, params);
    // Faces past the storage cap are refused by the allocation below, unread.
    if (out->face_count <= tdc::MeshData::kMaxFaces)
        for (u64 j = 0; j < out->face_count; ++j)
            for (u32 v : out->faces[j].index)
                if (v >= out->vertex_count)
                    return TDN_FAIL("face %llu of the mesh library %s names vertex %u of %llu",
                                    static_cast<unsigned long long>(j), file, v,
                                    static_cast<unsigned long long>(out->vertex_count));
    return true;
}

// The storage for the library's counts, filled from its records.
bool fill(tdc::Mesh& m, tdc::MeshDataVertexAttribsAllocParams params, const LibraryMesh& lib) {
    // Only the count comes from the library; the rest of the layout is the caller's copy of the
    // shared record.
    params.vertex_count = lib.vertex_count;
    m.set_vertex_alloc_params(params);
    // Faces are allocated only once the vertices have their storage. A false from either makes the
    // caller remove the new mesh.
    if (!m.alloc_vertex_data() || !m.alloc_face_data(lib.face_count, false)) return false;
    tdc::MeshData& d = *m.get_mesh_data();
    for (u64 i = 0; i < lib.vertex_count; ++i) {
        const VertexRecord& v = lib.vertices[i];
        // set_vertex takes four components, so the library's shorter ones are padded: positions
        // with w = 1 as points, normals with w = 0 as directions, and a uv of (0.25, 0.5) becomes
        // (0.25, 0.5, 0, 0).
        const f32 position[4] = {v.position[0], v.position[1], v.position[2], 1.0f};
        const f32 normal[4] = {v.normal[0], v.normal[1], v.normal[2], 0.0f};
        const f32 uv[4] = {v.uv[0], v.uv[1], 0.0f, 0.0f};
        d.set_vertex(i, tdc::MESH_ATTRIB_POSITION, position);
        d.set_vertex(i, tdc::MESH_ATTRIB_NORMAL, normal);
        d.set_vertex(i, tdc::MESH_ATTRIB_UV0, uv);
    }
    // The library's records hold no colour, so the mesh is given white with full alpha.
    m.set_vertices_color({1.0f, 1.0f, 1.0f, 1.0f}, nullptr);
    for (u64 j = 0; j < lib.face_count; ++j) d.set_face(j, lib.faces[j].index);
    return true;
}

}  // namespace

// The library is loaded and questioned before a record is made, so one that cannot be loaded or
// gives no usable mesh leaves nothing to undo in the scene. id is optional and is written only on
// success.
bool tdn_mesh_create_from_dynlib_v2(int window, const char* file, const char* params, int* id) {
    if (!file || !params) return TDN_FAIL(file ? "no parameter string" : "no library file");
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    os::DynLib lib;  // unloaded when the call ends, whatever its way out
    if (!lib.open_file(file))
        return TDN_FAIL("cannot load the mesh library %s: %s", file, lib.last_error().c_str());
    LibraryMesh answered;
    if (!ask_library(lib, file, params, &answered)) return false;
    tdn::RegistryRecord* record = tdn::create_mesh_record(k);
    if (!record) return TDN_FAIL("there is no scene to make the mesh in");
    // Filled before any window's copy holds it, and taken out again when it cannot be.
    if (!fill(*static_cast<tdc::Mesh*>(record->core_node()), k->current_vertex_alloc_params.copy(),
              answered)) {
        tdn::scene_registry_kill_record(tdn::kernel_scene_registry(k), record, nullptr, true);
        return TDN_FAIL("no storage for the %llu vertices and %llu faces of the mesh library %s",
                        static_cast<unsigned long long>(answered.vertex_count),
                        static_cast<unsigned long long>(answered.face_count), file);
    }
    const u32 mesh_id = record->id;
    tdn::scene_plain_register(k, static_cast<u32>(window), record);
    if (id) *id = static_cast<int>(mesh_id);
    return true;
}

bool tdn_mesh_create_from_dynlib(int window, const char* file, bool absolute, const char* params, int* id) {
    if (!file) return TDN_FAIL("no library file");
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    // A relative name is joined to the demo directory. It is passed on as given when absolute is
    // set, or when there is no app_data to supply a directory.
    const std::string path =
        absolute || !k->app_data ? std::string(file) : os::join_path(k->app_data->demo_dir, file);
    // path lives until this call returns, so its c_str() stays valid throughout. A null params is
    // refused there.
    return tdn_mesh_create_from_dynlib_v2(window, path.c_str(), params, id);
}
