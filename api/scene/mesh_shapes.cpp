// The exported shape creators and their updates.
#include "tdc/mesh_shapes.h"

#include <initializer_list>
#include <string>

#include "api/scene/mesh_lookup.h"
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/finite_values.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/mesh.h"
#include "tdc/texture.h"
#include "tdn/mesh.h"
#include "tdn/utils.h"

namespace {

using tdn::CallSite;
using tdn::finite_or_fail;

// A count parameter of a creator: its name in the trace, its value and the core shape's smallest.
struct Count {
    const char* name;
    int value;
    int minimum;
};

// A count past what any mesh holds cannot be built: refused before anything is created. A count
// below the shape's smallest is raised to it by the core build; the call's one warning says so.
bool counts_ok(std::initializer_list<Count> counts, const CallSite& site = CallSite::current()) {
    // The limit is compared as u64, so no value is narrowed on the way. It applies to each count
    // by itself, not to the number of vertices that several counts give together; a mesh too large
    // for that reason shows up later as a failed build.
    constexpr u64 kMost = tdc::MeshData::kMaxVertices;
    // Only positive values are compared: cast to u64, -1 would become a huge number and be refused
    // here, although a negative count belongs to the raising below. This loop finishes before any
    // warning is gathered, so a refused call leaves one trace and not two.
    for (const Count& c : counts)
        if (c.value > 0 && static_cast<u64>(c.value) > kMost)
            return tdn::fail_at(site, "%s %d cannot be built: a mesh holds at most %llu vertices", c.name,
                                c.value, static_cast<unsigned long long>(kMost));
    // Gathers all the raised counts into one message. With minimums of 3 and 2, slices 1 and
    // stacks 0 would give "slices 1 raised to 3, stacks 0 raised to 2".
    std::string raised;
    for (const Count& c : counts) {
        if (c.value >= c.minimum) continue;
        if (!raised.empty()) raised += ", ";
        raised +=
            std::string(c.name) + " " + std::to_string(c.value) + " raised to " + std::to_string(c.minimum);
    }
    // The result of the trace is dropped on purpose: a raised count is a warning and the creation
    // goes on. Nothing is changed here either; the callers pass their original counts to the core
    // shape.
    if (!raised.empty()) tdn::fail_at(site, "%s", raised.c_str());
    return true;
}

// With `none` the mesh is registered without being built, for a shape that gets its geometry after
// creation.
enum class Build { used, none };

// The shape-mesh record, its build parameters (`setup` on the core shape), and the build.
template <class Shape, class Setup>
bool create_shape(int window, int* id, Setup&& setup, Build use = Build::used,
                  const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    // The site is passed along so that a window failure is traced to the exported function that
    // was called, not to this template.
    tdn::Window3d* w = tdn::scene_shape_window(k, static_cast<u32>(window), site);
    if (!w) return false;
    // One copy serves both the record's vertex format and the shape's allocation parameters, so
    // the two agree even if the kernel's current parameters change in the meantime.
    const tdc::MeshDataVertexAttribsAllocParams params = k->current_vertex_alloc_params.copy();
    tdn::RegistryRecord* record = tdn::create_shape_mesh_record<Shape>(k, w->renderer, params.vertex_format);
    if (!record) return false;
    // The cast holds because the record was created for this same `Shape` just above.
    auto* shape = static_cast<Shape*>(record->core_node());
    // The allocation parameters and `setup` both have to come before the build, which works from
    // them.
    shape->set_vertex_alloc_params(params);
    setup(*shape);
    // Read before the registration, after which other threads can reach the record.
    const u32 mesh_id = record->id;
    // Built before other threads reach it through the window.
    const bool built = use == Build::none || shape->build(nullptr);
    // Registration comes before the build result is looked at, so a mesh whose build failed is
    // registered as well. Its id then appears only in the trace, and the caller's `id` stays
    // untouched.
    tdn::scene_plain_register(k, w->id, record);
    if (!built) {
        tdn::Utils::tracef_error(
            "*** mesh (id=%d): build failed (probably due to a bad_alloc error: the number of vertices or "
            "faces "
            "is too large)",
            static_cast<int>(mesh_id));
        return false;
    }
    // `id` may be null; the mesh is created all the same. It is written only on success, so after
    // a false the caller's old value is still there.
    if (id) *id = static_cast<int>(mesh_id);
    return true;
}

}  // namespace

bool TDN_C_Mesh_Create_Plane(int window, int* id, float width, float height, int a, int b, float c, float d,
                             float e) {
    // The checks run from left to right and stop at the first failure, so a refused call traces
    // one reason and creates nothing. The creators below follow the same pattern: finite values
    // first, then counts, then `create_shape`.
    if (!finite_or_fail("size", {width, height}) || !finite_or_fail("tiling", {c, d}) ||
        !counts_ok({{"segments along x", a, tdc::MeshPlane::kMinSegments},
                    {"segments along z", b, tdc::MeshPlane::kMinSegments}}))
        return false;
    // The arguments can be captured by reference because `create_shape` calls the setup before it
    // returns and does not store it.
    return create_shape<tdc::MeshPlane>(
        window, id, [&](tdc::MeshPlane& s) { s.set_build_params_v2(width, height, a, b, c, d, e); });
}

bool TDN_C_Mesh_Create_Quad(int window, int* id, float width, float height) {
    if (!finite_or_fail("size", {width, height})) return false;
    return create_shape<tdc::MeshQuad>(window, id,
                                       [&](tdc::MeshQuad& s) { s.set_build_params(width, height); });
}

bool TDN_C_Mesh_Create_Triangle(int window, int* id) {
    // There is nothing to check or to set: the core triangle is built with the values it starts
    // with.
    return create_shape<tdc::MeshTriangle>(window, id, [](tdc::MeshTriangle&) {});
}

bool TDN_C_Mesh_Create_Torus(int window, int* id, float radius, float tube_radius, int segments) {
    if (!finite_or_fail("radii", {radius, tube_radius}) ||
        !counts_ok({{"segments", segments, tdc::MeshTorus::kMinSegments}}))
        return false;
    return create_shape<tdc::MeshTorus>(
        window, id, [&](tdc::MeshTorus& s) { s.set_build_params(radius, tube_radius, segments); });
}

bool tdn_mesh_create_icosphere(int window, int* id, float radius, int subdivisions) {
    // Subdivisions are compared with the vertex limit as a plain number, although each one
    // multiplies the faces. A value far below the limit can therefore still ask for too large a
    // mesh, and then the build's result decides.
    if (!finite_or_fail("radius", {radius}) ||
        !counts_ok({{"subdivisions", subdivisions, tdc::MeshIcoSphere::kMinSubdivisions}}))
        return false;
    return create_shape<tdc::MeshIcoSphere>(
        window, id, [&](tdc::MeshIcoSphere& s) { s.set_build_params(radius, subdivisions); });
}

bool TDN_C_Mesh_Create_Sphere(int window, int* id, float radius, int slices, int stacks) {
    // Slices and stacks are each held to the limit alone. Two counts that pass here may still
    // multiply to more vertices than a mesh holds, which ends as a failed build and not as a
    // refusal.
    if (!finite_or_fail("radius", {radius}) || !counts_ok({{"slices", slices, tdc::MeshSphere::kMinSlices},
                                                           {"stacks", stacks, tdc::MeshSphere::kMinStacks}}))
        return false;
    return create_shape<tdc::MeshSphere>(
        window, id, [&](tdc::MeshSphere& s) { s.set_build_params(radius, slices, stacks); });
}

bool TDN_C_Mesh_Create_Cylinder(int window, int* id, int axis, float radius, float height, int slices,
                                int stacks) {
    // Radius and height are traced together as "size", so the message names the group. The counts
    // are traced one by one, each with its own name and minimum.
    if (!finite_or_fail("size", {radius, height}) ||
        !counts_ok({{"slices", slices, tdc::MeshCylinder::kMinSlices},
                    {"stacks", stacks, tdc::MeshCylinder::kMinStacks}}))
        return false;
    return create_shape<tdc::MeshCylinder>(
        window, id, [&](tdc::MeshCylinder& s) { s.set_build_params(axis, radius, height, slices, stacks); });
}

bool TDN_C_Mesh_Create_Disc(int window, int* id, float inner_radius, float outer_radius, int slices) {
    if (!finite_or_fail("radii", {inner_radius, outer_radius}) ||
        !counts_ok({{"slices", slices, tdc::MeshDisc::kMinSlices}}))
        return false;
    return create_shape<tdc::MeshDisc>(
        window, id, [&](tdc::MeshDisc& s) { s.set_build_params(inner_radius, outer_radius, slices); });
}

// The build result counts here as for every other shape: a failed build is no success.
bool tdn_mesh_create_box_8v(int window, int* id, float width, float height, float depth) {
    // This box takes no segment counts, so only its size is checked. It is a type of its own,
    // apart from the segmented box, and the size update further down has to tell the two apart.
    if (!finite_or_fail("size", {width, height, depth})) return false;
    return create_shape<tdc::MeshBox8v>(window, id,
                                        [&](tdc::MeshBox8v& s) { s.set_build_params(width, height, depth); });
}

bool TDN_C_Mesh_Create_Box(int window, int* id, float width, float height, float depth, int seg_x, int seg_y,
                           int seg_z) {
    // The three axes share one minimum, but each is listed separately so that the warning says
    // which of them was raised.
    constexpr int kMin = tdc::MeshBox::kMinSegments;
    if (!finite_or_fail("size", {width, height, depth}) || !counts_ok({{"segments along x", seg_x, kMin},
                                                                       {"segments along y", seg_y, kMin},
                                                                       {"segments along z", seg_z, kMin}}))
        return false;
    return create_shape<tdc::MeshBox>(
        window, id, [&](tdc::MeshBox& s) { s.set_build_params(width, height, depth, seg_x, seg_y, seg_z); });
}

bool TDN_C_Mesh_Create_PQTorus(int window, int* id, int p, int q, float radius, float amplitude,
                               float tube_radius, float segments, float sides, float height, float a, float b,
                               float c) {
    // Segments and sides arrive as floats here, so they get the finite check in place of
    // `counts_ok`, and no raise or limit is traced for them. They are a group of their own so that
    // the trace tells them from the dimensions.
    if (!finite_or_fail("shape", {radius, amplitude, tube_radius, height}) ||
        !finite_or_fail("segments and sides", {segments, sides}))
        return false;
    return create_shape<tdc::MeshPQTorus>(window, id, [&](tdc::MeshPQTorus& s) {
        s.set_build_params(p, q, radius, amplitude, tube_radius, segments, sides, height, a, b, c);
    });
}

namespace {

// A parametric shape: its type first, then its parameters.
template <class Setup>
bool create_par_shape(int window, int* id, const char* type, Setup&& setup,
                      const tdn::CallSite& site = tdn::CallSite::current()) {
    // The site is handed on explicitly, with `Build::used` spelled out to reach that parameter.
    // Otherwise failures would be traced to this helper and not to the exported creator.
    return create_shape<tdc::MeshParShape>(
        window, id,
        [&](tdc::MeshParShape& s) {
            s.set_shape_type(type);
            setup(s);
        },
        Build::used, site);
}

}  // namespace

bool tdn_mesh_create_platonic_solid(int window, int* id, const char* name) {
    // The caller's name is used directly as the shape type, and there are no further parameters.
    // The other callers of this helper pass a fixed type name that has to match the setter they
    // call.
    return create_par_shape(window, id, name, [](tdc::MeshParShape&) {});
}

bool tdn_mesh_create_trefoil_knot(int window, int* id, int segments, int sides) {
    // Both directions of the knot are held to the same minimum, the one for sides.
    if (!counts_ok({{"segments", segments, tdc::MeshParShape::kMinSides},
                    {"sides", sides, tdc::MeshParShape::kMinSides}}))
        return false;
    return create_par_shape(window, id, "trefoil_knot",
                            [&](tdc::MeshParShape& s) { s.set_build_params_trefoil_knot(segments, sides); });
}

bool tdn_mesh_create_klein_bottle(int window, int* id, int slices, int stacks) {
    // Stacks use the minimum for sides here, while the parametric sphere below has a separate one
    // for its stacks. Keep each check in step with its shape, or the warning would announce a
    // raise to the wrong number.
    if (!counts_ok({{"slices", slices, tdc::MeshParShape::kMinSides},
                    {"stacks", stacks, tdc::MeshParShape::kMinSides}}))
        return false;
    return create_par_shape(window, id, "klein_bottle",
                            [&](tdc::MeshParShape& s) { s.set_build_params_klein_bottle(slices, stacks); });
}

bool tdn_mesh_create_parametric_sphere(int window, int* id, int slices, int stacks) {
    if (!counts_ok({{"slices", slices, tdc::MeshParShape::kMinSides},
                    {"stacks", stacks, tdc::MeshParShape::kMinStacks}}))
        return false;
    return create_par_shape(window, id, "sphere", [&](tdc::MeshParShape& s) {
        s.set_build_params_parametric_sphere(slices, stacks);
    });
}

bool tdn_mesh_create_subdivided_sphere(int window, int* id, int subdivisions) {
    if (!counts_ok({{"subdivisions", subdivisions, tdc::MeshParShape::kMinSubdivisions}})) return false;
    return create_par_shape(window, id, "subdivided_sphere", [&](tdc::MeshParShape& s) {
        s.set_build_params_subdivided_sphere(subdivisions);
    });
}

bool tdn_mesh_create_rock(int window, int* id, int seed, int subdivisions) {
    // Only the subdivisions are a count. The seed just picks the variant, so any int, negative or
    // zero included, goes through unchanged.
    if (!counts_ok({{"subdivisions", subdivisions, tdc::MeshParShape::kMinSubdivisions}})) return false;
    return create_par_shape(window, id, "rock",
                            [&](tdc::MeshParShape& s) { s.set_build_params_rock(seed, subdivisions); });
}

bool tdn_mesh_create_lsystem(int window, int* id, int iterations, int angle, const char* text) {
    // Iterations are held to the minimum for subdivisions. The angle and the text are not counts
    // and go to the core shape as they are.
    if (!counts_ok({{"iterations", iterations, tdc::MeshParShape::kMinSubdivisions}})) return false;
    return create_par_shape(window, id, "lsystem", [&](tdc::MeshParShape& s) {
        s.set_build_params_lsystem(iterations, angle, text);
    });
}

bool TDN_C_Mesh_Create_Ellipse(int window, int* id, float radius_x, float radius_z, int slices, int rings,
                               float hole) {
    // The hole is a float and is checked with the radii, so a bad value in any of the three is
    // traced under "shape".
    if (!finite_or_fail("shape", {radius_x, radius_z, hole}) ||
        !counts_ok({{"slices", slices, tdc::MeshEllipse::kMinSlices},
                    {"rings", rings, tdc::MeshEllipse::kMinRings}}))
        return false;
    return create_shape<tdc::MeshEllipse>(window, id, [&](tdc::MeshEllipse& s) {
        s.set_build_params(radius_x, radius_z, slices, rings, hole);
    });
}

bool tdn_mesh_create_platonic_solid_v2(int window, int* id, int solid, float radius) {
    // This one picks the solid by number and takes a radius, where the first platonic creator
    // picks it by name and takes no size. The two also make different core types, so they are not
    // interchangeable for code that asks for the exact type.
    if (!finite_or_fail("radius", {radius})) return false;
    return create_shape<tdc::MeshPlatonicSolid>(
        window, id, [&](tdc::MeshPlatonicSolid& s) { s.set_build_params(solid, radius); });
}

bool tdn_mesh_create_terrain(int window, int* id, int texture, int segments, float width, float depth,
                             float height) {
    if (!finite_or_fail("size", {width, depth, height}) ||
        !counts_ok({{"segments", segments, tdc::MeshTerrain::kMinSegments}}))
        return false;
    // The texture is looked up before anything is created.
    tdn::Kernel* k = tdn::engine_kernel();
    // The same window id is resolved again inside `create_shape`, so the texture comes from the
    // window that the mesh will be registered in.
    tdn::Window3d* w = k ? tdn::scene_shape_window(k, static_cast<u32>(window)) : nullptr;
    // The lookup asks for exactly the texture type, which is what makes the cast below valid. A
    // missing texture ends the call before any record exists.
    tdc::Node* node = w ? w->node_of_type(static_cast<u32>(texture), tdc::NODE_TYPE_TEXTURE) : nullptr;
    if (!node) return false;
    const auto* pixels = static_cast<const tdc::Texture*>(node);
    return create_shape<tdc::MeshTerrain>(
        window, id, [&](tdc::MeshTerrain& s) { s.set_build_params(pixels, segments, width, depth, height); });
}

bool tdn_mesh_create_gear(int window, int* id, float inner_radius, float outer_radius, float width, int teeth,
                          float tooth_depth) {
    // The tooth depth is a length and belongs to the finite check; only the number of teeth is a
    // count with a minimum and a limit.
    if (!finite_or_fail("shape", {inner_radius, outer_radius, width, tooth_depth}) ||
        !counts_ok({{"teeth", teeth, tdc::MeshGear::kMinTeeth}}))
        return false;
    return create_shape<tdc::MeshGear>(window, id, [&](tdc::MeshGear& s) {
        s.set_build_params(inner_radius, outer_radius, width, teeth, tooth_depth);
    });
}

bool tdn_mesh_update_plane_size(int mesh, float width, float height) {
    // The values are checked before the lookup, so a NaN or an infinity never reaches the existing
    // mesh, which keeps its old size.
    if (!finite_or_fail("size", {width, height})) return false;
    // Creators take a window, but the updates look in the current window's copy. The type must
    // match exactly: a quad's id gives false here, although it is a mesh too.
    auto* s = tdn::current_shape<tdc::MeshPlane>(mesh, tdc::NODE_TYPE_MESH_PLANE);
    if (!s) return false;
    s->update_size(width, height);
    return true;
}

bool TDN_C_Mesh_Update_Quad_Size(int mesh, float width, float height) {
    if (!finite_or_fail("size", {width, height})) return false;
    auto* s = tdn::current_shape<tdc::MeshQuad>(mesh, tdc::NODE_TYPE_MESH_QUAD);
    if (!s) return false;
    s->update_params(width, height);
    return true;
}

bool TDN_C_Mesh_Update_Quad_Size_ptr(void* mesh, float width, float height) {
    auto* node = static_cast<tdc::Node*>(mesh);
    // This variant does no lookup by id, so the pointer must be that of a live node: its type is
    // read through it. It must also have been a `tdc::Node*` when it became a `void*`, since the
    // cast back cannot adjust the address. A null pointer or another type gives false without a
    // trace.
    if (!node || node->get_type() != tdc::NODE_TYPE_MESH_QUAD || !finite_or_fail("size", {width, height}))
        return false;
    static_cast<tdc::MeshQuad*>(node)->update_params(width, height);
    return true;
}

bool tdn_mesh_update_box_size(int mesh, float width, float height, float depth) {
    if (!finite_or_fail("size", {width, height, depth})) return false;
    tdc::Mesh* m = tdn::current_mesh(mesh);
    if (!m) return false;
    // Two unrelated box types share this call, so the mesh is looked up as any mesh and then told
    // apart by type. Each goes to its own core update, and a mesh that is neither is traced and
    // left unchanged.
    switch (m->get_type()) {
        case tdc::NODE_TYPE_MESH_BOX:
            static_cast<tdc::MeshBox*>(m)->update_size(width, height, depth);
            return true;
        case tdc::NODE_TYPE_MESH_BOX8:
            static_cast<tdc::MeshBox8v*>(m)->update_params(width, height, depth);
            return true;
        default:
            return TDN_FAIL("mesh %d is of type %u, no box", mesh, m->get_type());
    }
}

bool tdn_mesh_update_box_face_uv_tiling(int mesh, u64 face, float u, float v) {
    // The faces are numbered 0 to 5. As `face` is unsigned, this one test is enough to keep both
    // array indexes below in range.
    if (face > 5) return TDN_FAIL("a box has no face %llu", static_cast<unsigned long long>(face));
    auto* box = tdn::current_shape<tdc::MeshBox>(mesh, tdc::NODE_TYPE_MESH_BOX);
    if (!box) return false;
    tdc::i32 flags[6] = {};
    tdc::f32 pairs[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // One flag per face and two floats per face. For face 2, `flags[2]` becomes 1 and u and v go
    // to `pairs[4]` and `pairs[5]`; the other five flags stay 0 and their pairs keep a tiling of
    // 1.
    flags[face] = 1;
    pairs[face * 2] = u;
    pairs[face * 2 + 1] = v;
    box->update_vertices_uv_tiling(flags, pairs);
    return true;
}

bool tdn_mesh_create_ribbon(int window, int* id, float thickness) {
    if (!finite_or_fail("thickness", {thickness})) return false;
    // A ribbon gets its points one at a time after it is created, so it is registered without a
    // build.
    return create_shape<tdc::MeshRibbon>(
        window, id, [&](tdc::MeshRibbon& s) { s.set_thickness(thickness); }, Build::none);
}

bool tdn_mesh_ribbon_add_point(int window, int mesh, float x, float y, float z, float w, float r, float g,
                               float b, float a, u64* index) {
    // Tested first, so that no point is added whose index the caller could not receive.
    if (!index) return TDN_FAIL("no place for the point index");
    if (!finite_or_fail("point", {x, y, z, w})) return false;
    tdn::Kernel* k = tdn::engine_kernel();
    // The window argument only has to pass this check. The ribbon itself is then looked up in the
    // current window's copy, as in the updates above.
    if (!k || !tdn::scene_argument_window(k, static_cast<u32>(window))) return false;
    auto* ribbon = tdn::current_shape<tdc::MeshRibbon>(mesh, tdc::NODE_TYPE_MESH_RIBBON);
    if (!ribbon) return false;
    *index = ribbon->add_point({x, y, z, w}, {r, g, b, a});
    return true;
}

bool tdn_mesh_ribbon_set_cross_vector(int window, int mesh, float x, float y, float z) {
    if (!finite_or_fail("cross vector", {x, y, z})) return false;
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k || !tdn::scene_argument_window(k, static_cast<u32>(window))) return false;
    auto* ribbon = tdn::current_shape<tdc::MeshRibbon>(mesh, tdc::NODE_TYPE_MESH_RIBBON);
    if (!ribbon) return false;
    // The caller gives three components; the fourth is filled in as 0.
    ribbon->set_cross_vector({x, y, z, 0});
    return true;
}
