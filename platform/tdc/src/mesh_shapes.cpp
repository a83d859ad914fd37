/*
 * Turns stored sizes and segment counts into finished meshes. The set_build_params methods only
 * store values; ShapeMesh::build then has the shape's generate fill a temporary ShapeGeometry,
 * copies that into newly allocated mesh data and updates the bounding volume. Generators reserve
 * their totals first, and several number their faces from 0, so they need the empty geometry that
 * build gives them. The update methods rebuild the whole mesh, except for the quad, which moves
 * its four vertices in place. The ribbon bypasses ShapeGeometry and writes straight to the mesh
 * data, extending it by one point where it can.
 */
#include "tdc/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "mesh_shape_kit.h"
#include "tdc/mesh.h"

namespace tdc {

using namespace shape_kit;

// The caps are compared with this call's counts alone, so a shape asks for its whole total at
// once. Only capacity changes here; the contents stay the same on failure too.
bool ShapeGeometry::reserve(u64 vertices, u64 face_count) {
    if (vertices > MeshData::kMaxVertices || face_count > MeshData::kMaxFaces) return false;
    try {
        positions.reserve(positions.size() + vertices);
        normals.reserve(normals.size() + vertices);
        uvs.reserve(uvs.size() + vertices);
        faces.reserve(faces.size() + face_count * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The three arrays grow together, so one index serves a vertex's position, normal and texture
// coordinate. The returned index is the one to pass to face.
u32 ShapeGeometry::add(const vec3& p, const vec3& n, ShapeUv uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<u32>(positions.size() - 1);
}

void ShapeGeometry::face(u32 a, u32 b, u32 c) {
    faces.push_back(a);
    faces.push_back(b);
    faces.push_back(c);
}

// The existing mesh data is not touched until generate has succeeded, so refused parameters leave
// the old mesh standing.
bool ShapeMesh::build(Node*) {
    ShapeGeometry g;
    // Generators also use vectors and maps of their own that reserve does not cover, so running
    // out of memory there is turned into false here.
    try {
        if (!generate(&g)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The vertex count has to be set before the allocation that uses it.
    set_vertex_alloc_params_num_vertices(g.positions.size());
    if (!alloc_vertex_data() || !alloc_face_data(g.faces.size() / 3, false)) return false;
    MeshData* d = get_mesh_data();
    for (u64 i = 0; i < g.positions.size(); ++i) {
        const vec3& p = g.positions[i];
        const vec3& n = g.normals[i];
        // Attributes are passed as four floats: w is 1 for a position and 0 for a normal, which is
        // a direction.
        const f32 pos[4] = {p.x, p.y, p.z, 1}, nrm[4] = {n.x, n.y, n.z, 0},
                  uv[4] = {g.uvs[i].u, g.uvs[i].v, 0, 0};
        d->set_vertex(i, MESH_ATTRIB_POSITION, pos);
        d->set_vertex(i, MESH_ATTRIB_NORMAL, nrm);
        d->set_vertex(i, MESH_ATTRIB_UV0, uv);
    }
    for (u64 f = 0; f * 3 < g.faces.size(); ++f)
        if (!d->set_face(f, &g.faces[f * 3])) return false;
    // Comes last because the bounds depend on the positions written above.
    update_bounding_volume();
    return true;
}

// A grid of (a + 1) * (b + 1) vertices at origin + u * s + v * t (s, t in 0..1), facing `n`.
static void grid(ShapeGeometry* g, const vec3& origin, const vec3& u, const vec3& v, const vec3& n, u64 a,
                 u64 b, f32 tile_u, f32 tile_v) {
    // Faces are offset by what is already there, which lets the box put six grids into one
    // geometry. n has to agree with u x v, the side grid_faces winds the triangles for.
    const u32 first = static_cast<u32>(g->positions.size());
    for (u64 j = 0; j <= b; ++j)
        for (u64 i = 0; i <= a; ++i) {
            const f32 s = static_cast<f32>(i) / static_cast<f32>(a),
                      t = static_cast<f32>(j) / static_cast<f32>(b);
            g->add(origin + u * s + v * t, n, {s * tile_u, t * tile_v});
        }
    grid_faces(g, first, a, b);
}

// times never exceeds 2^62, so doubling it cannot wrap around and an oversized count still reaches
// the cap check in reserve.
static bool reserve_grid(ShapeGeometry* g, u64 a, u64 b) {
    return g->reserve(times(a + 1, b + 1), times(a, b) * 2);
}

// A tiling of 0 is read as 1, as it would otherwise collapse the texture to a single line. The
// last parameter is ignored.
void MeshPlane::set_build_params_v2(f32 width, f32 height, i32 a, i32 b, f32 c, f32 d, f32) {
    width_ = width;
    height_ = height;
    seg_x_ = a;
    seg_z_ = b;
    tile_u_ = c == 0 ? 1 : c;
    tile_v_ = d == 0 ? 1 : d;
}

// Segments and tiling keep their stored values; only the size changes before the rebuild.
bool MeshPlane::update_size(f32 width, f32 height) {
    width_ = width;
    height_ = height;
    return build(nullptr);
}

// Segment counts are raised to the minimum here rather than in the setter, so the stored values
// stay as given.
bool MeshPlane::generate(ShapeGeometry* g) const {
    const u64 a = at_least(seg_x_, kMinSegments), b = at_least(seg_z_, kMinSegments);
    if (!reserve_grid(g, a, b)) return false;
    // u along +x, v along -z: counter-clockwise seen from +y.
    grid(g, {-width_ / 2, 0, height_ / 2}, {width_, 0, 0}, {0, 0, -height_}, {0, 1, 0}, a, b, tile_u_,
         tile_v_);
    return true;
}

void MeshQuad::set_build_params(f32 width, f32 height) {
    width_ = width;
    height_ = height;
}

// Works only on a quad that is already built; otherwise it returns false and keeps the old size.
// Normals, texture coordinates and faces don't depend on the size, so only positions are
// rewritten, in the corner order that generate uses.
bool MeshQuad::update_params(f32 width, f32 height) {
    if (get_num_vertices() != 4) return false;
    width_ = width;
    height_ = height;
    ShapeGeometry g;
    generate(&g);
    for (u64 i = 0; i < 4; ++i) {
        const f32 p[4] = {g.positions[i].x, g.positions[i].y, 0, 1};
        get_mesh_data()->set_vertex(i, MESH_ATTRIB_POSITION, p);
    }
    update_bounding_volume();
    return true;
}

bool MeshQuad::generate(ShapeGeometry* g) const {
    g->reserve(4, 2);
    const f32 x = width_ / 2, y = height_ / 2;
    const vec3 n{0, 0, 1};
    g->add({-x, -y, 0}, n, {0, 0});
    g->add({-x, y, 0}, n, {0, 1});
    g->add({x, y, 0}, n, {1, 1});
    g->add({x, -y, 0}, n, {1, 0});
    // Both triangles run counter-clockwise seen from +z, the side the normal points to.
    g->face(0, 2, 1);
    g->face(0, 3, 2);
    return true;
}

bool MeshTriangle::generate(ShapeGeometry* g) const {
    g->reserve(3, 1);
    const vec3 n{0, 0, 1};
    g->add({-0.5f, -0.5f, 0}, n, {0, 0});
    g->add({0.5f, -0.5f, 0}, n, {1, 0});
    g->add({0, 0.5f, 0}, n, {0.5f, 1});
    g->face(0, 1, 2);
    return true;
}

void MeshTorus::set_build_params(f32 radius, f32 tube_radius, i32 segments) {
    radius_ = radius;
    tube_ = tube_radius;
    segments_ = segments;
}

// u runs around the ring and v around the tube. With radius 2 and tube radius 0.5 the surface
// reaches from 1.5 to 2.5 from the axis.
bool MeshTorus::generate(ShapeGeometry* g) const {
    const u64 n = at_least(segments_, kMinSegments);
    if (!reserve_grid(g, n, n)) return false;
    for (u64 j = 0; j <= n; ++j) {
        const f32 v = static_cast<f32>(j) / static_cast<f32>(n), phi = v * 2 * kPi;
        for (u64 i = 0; i <= n; ++i) {
            const f32 u = static_cast<f32>(i) / static_cast<f32>(n), theta = u * 2 * kPi;
            // The minus sign makes the angle run counter-clockwise seen from +y. Together with the
            // tube angle rising toward +y, it makes the faces of the grid point outwards.
            const vec3 ring{std::cos(theta), 0, -std::sin(theta)};
            const vec3 normal = ring * std::cos(phi) + vec3{0, std::sin(phi), 0};
            g->add(ring * radius_ + normal * tube_, normal, {u, v});
        }
    }
    grid_faces(g, 0, n, n);
    return true;
}

void MeshSphere::set_build_params(f32 radius, i32 slices, i32 stacks) {
    radius_ = radius;
    slices_ = slices;
    stacks_ = stacks;
}

// uv_sphere divides by both counts, so they are raised to their minimums before the call.
bool MeshSphere::generate(ShapeGeometry* g) const {
    return uv_sphere(g, radius_, at_least(slices_, kMinSlices), at_least(stacks_, kMinStacks));
}

void MeshIcoSphere::set_build_params(f32 radius, i32 subdivisions) {
    radius_ = radius;
    subdivisions_ = subdivisions;
}

// The subdivision count is raised to its minimum here, and subdivided_sphere refuses anything
// above 15.
bool MeshIcoSphere::generate(ShapeGeometry* g) const {
    std::vector<vec3> points;
    std::vector<u32> faces;
    icosahedron(&points, &faces);
    return subdivided_sphere(g, std::move(points), std::move(faces),
                             at_least(subdivisions_, kMinSubdivisions), radius_);
}

void MeshCylinder::set_build_params(i32 axis, f32 radius, f32 height, i32 slices, i32 stacks) {
    axis_ = axis;
    radius_ = radius;
    height_ = height;
    slices_ = slices;
    stacks_ = stacks;
}

// An axis outside 0..2 is stored by the setter and only refused here, when the mesh is built.
bool MeshCylinder::generate(ShapeGeometry* g) const {
    if (axis_ < 0 || axis_ > 2) return false;
    const u64 s = at_least(slices_, kMinSlices), t = at_least(stacks_, kMinStacks);
    // The side is a grid, and each cap adds a centre and s + 1 rim vertices. With 8 slices and 1
    // stack that is 18 + 20 = 38 vertices and 16 + 16 = 32 faces.
    if (!g->reserve(times(s + 1, t + 1) + 2 * (s + 2), times(s, t) * 2 + 2 * s)) return false;
    // Built around y, then turned onto the chosen axis.
    auto place = [&](vec3 v) {
        // Both mappings are rotations, not mirror images, so the winding made around y stays
        // valid. The +y end goes to +x here and to +z below.
        if (axis_ == 0) return vec3{v.y, -v.x, v.z};
        if (axis_ == 2) return vec3{v.x, -v.z, v.y};
        return v;
    };
    const f32 h = height_ / 2;
    for (u64 j = 0; j <= t; ++j) {
        const f32 v = static_cast<f32>(j) / static_cast<f32>(t);
        for (u64 i = 0; i <= s; ++i) {
            const f32 u = static_cast<f32>(i) / static_cast<f32>(s), a = u * 2 * kPi;
            const vec3 n{std::cos(a), 0, -std::sin(a)};
            g->add(place(n * radius_ + vec3{0, -h + v * height_, 0}), place(n), {u, v});
        }
    }
    grid_faces(g, 0, s, t);
    // The caps repeat the rim positions with their own normals; sharing the side's vertices would
    // lose the hard edge.
    for (f32 side : {-1.0f, 1.0f}) {
        const vec3 n{0, side, 0};
        const u32 centre = g->add(place({0, side * h, 0}), place(n), {0.5f, 0.5f});
        for (u64 i = 0; i <= s; ++i) {
            const f32 a = static_cast<f32>(i) / static_cast<f32>(s) * 2 * kPi;
            g->add(place({radius_ * std::cos(a), side * h, -radius_ * std::sin(a)}), place(n),
                   {0.5f + std::cos(a) / 2, 0.5f + std::sin(a) / 2});
        }
        for (u32 i = 0; i < s; ++i) {
            // The rim runs counter-clockwise seen from +y, so the lower cap swaps two corners to
            // face down.
            if (side > 0)
                g->face(centre, centre + 1 + i, centre + 2 + i);
            else
                g->face(centre, centre + 2 + i, centre + 1 + i);
        }
    }
    return true;
}

void MeshDisc::set_build_params(f32 inner_radius, f32 outer_radius, i32 slices) {
    inner_ = inner_radius;
    outer_ = outer_radius;
    slices_ = slices;
}

// Vertices alternate between the inner and outer ring: slice i has its inner one at 2i and its
// outer one at 2i + 1.
bool MeshDisc::generate(ShapeGeometry* g) const {
    const u64 s = at_least(slices_, kMinSlices);
    if (!g->reserve(times(s + 1, 2), times(s, 2))) return false;
    // Scales the inner ring's texture coordinates so that the image lies flat across the disc:
    // radii 1 and 2 put the inner ring 0.25 from the texture's centre, the outer 0.5. An outer
    // radius of 0 would divide by zero, so it gives 0.
    const f32 ratio = outer_ != 0 ? inner_ / outer_ : 0;
    for (u64 i = 0; i <= s; ++i) {
        const f32 u = static_cast<f32>(i) / static_cast<f32>(s), a = u * 2 * kPi;
        const vec3 dir{std::cos(a), 0, -std::sin(a)};
        g->add(dir * inner_, {0, 1, 0}, {0.5f + dir.x * ratio / 2, 0.5f - dir.z * ratio / 2});
        g->add(dir * outer_, {0, 1, 0}, {0.5f + dir.x / 2, 0.5f - dir.z / 2});
    }
    for (u32 i = 0; i < s; ++i) {
        const u32 k = i * 2;
        // For slice 0 this gives (0,1,3) and (0,3,2), both facing +y.
        g->face(k, k + 1, k + 3);
        g->face(k, k + 3, k + 2);
    }
    return true;
}

void MeshBox::set_build_params(f32 width, f32 height, f32 depth, i32 seg_x, i32 seg_y, i32 seg_z) {
    size_[0] = width;
    size_[1] = height;
    size_[2] = depth;
    seg_[0] = seg_x;
    seg_[1] = seg_y;
    seg_[2] = seg_z;
}

bool MeshBox::update_size(f32 width, f32 height, f32 depth) {
    size_[0] = width;
    size_[1] = height;
    size_[2] = depth;
    return build(nullptr);
}

// Takes a pair of tiling factors for each side, in the order +x, -x, +y, -y, +z, -z. Sides whose
// flag is 0 keep their earlier factors, and the mesh is rebuilt even if no flag is set.
bool MeshBox::update_vertices_uv_tiling(const i32 flags[6], const f32 uv[12]) {
    if (!flags || !uv) return false;
    for (int f = 0; f < 6; ++f)
        if (flags[f]) {
            tiling_[f * 2] = uv[f * 2];
            tiling_[f * 2 + 1] = uv[f * 2 + 1];
        }
    return build(nullptr);
}

bool MeshBox::generate(ShapeGeometry* g) const {
    const u64 a = at_least(seg_[0], kMinSegments), b = at_least(seg_[1], kMinSegments),
              c = at_least(seg_[2], kMinSegments);
    // The sides share no vertices, since each has its own normal and tiling. One segment in each
    // direction gives 2 * (4 + 4 + 4) = 24 vertices and 4 * 3 = 12 faces.
    const u64 vertices = 2 * (times(b + 1, c + 1) + times(a + 1, c + 1) + times(a + 1, b + 1));
    if (!g->reserve(vertices, 4 * (times(b, c) + times(a, c) + times(a, b)))) return false;
    const f32 x = size_[0] / 2, y = size_[1] / 2, z = size_[2] / 2;
    const f32 w = size_[0], h = size_[1], d = size_[2];
    const f32* t = tiling_;
    // Each call starts at one corner of its side and picks two edge directions whose cross product
    // is the normal. Here -z x +y gives +x; swapping the two would turn the faces inwards.
    grid(g, {x, -y, z}, {0, 0, -d}, {0, h, 0}, {1, 0, 0}, c, b, t[0], t[1]);
    grid(g, {-x, -y, -z}, {0, 0, d}, {0, h, 0}, {-1, 0, 0}, c, b, t[2], t[3]);
    grid(g, {-x, y, z}, {w, 0, 0}, {0, 0, -d}, {0, 1, 0}, a, c, t[4], t[5]);
    grid(g, {-x, -y, -z}, {w, 0, 0}, {0, 0, d}, {0, -1, 0}, a, c, t[6], t[7]);
    grid(g, {-x, -y, z}, {w, 0, 0}, {0, h, 0}, {0, 0, 1}, a, b, t[8], t[9]);
    grid(g, {x, -y, -z}, {-w, 0, 0}, {0, h, 0}, {0, 0, -1}, a, b, t[10], t[11]);
    return true;
}

void MeshBox8v::set_build_params(f32 width, f32 height, f32 depth) {
    size_[0] = width;
    size_[1] = height;
    size_[2] = depth;
}

bool MeshBox8v::update_params(f32 width, f32 height, f32 depth) {
    set_build_params(width, height, depth);
    return build(nullptr);
}

// Three sides share each corner, so its normal points diagonally outwards. Texture coordinates
// follow x and y alone.
bool MeshBox8v::generate(ShapeGeometry* g) const {
    g->reserve(8, 12);
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs of x, y and z: corner 5 is (+, -, +). The index table
        // below relies on this numbering.
        const vec3 s{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
        g->add({s.x * size_[0] / 2, s.y * size_[1] / 2, s.z * size_[2] / 2}, unit(s),
               {i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f});
    }
    const u32 faces[36] = {1, 3, 7, 1, 7, 5, 0, 4, 6, 0, 6, 2, 2, 6, 7, 2, 7, 3,
                           0, 1, 5, 0, 5, 4, 4, 5, 7, 4, 7, 6, 0, 2, 3, 0, 3, 1};
    g->faces.assign(faces, faces + 36);
    return true;
}

// The point stays in the list whether or not the mesh could be updated, and its index is returned
// in both cases.
u64 MeshRibbon::add_point(const vec4& position, const vec4& color) {
    points_.push_back(position);
    colors_.push_back(color);
    if (!append_last_point()) build(nullptr);
    return points_.size() - 1;
}

// Point k owns vertices 2k and 2k + 1, half the thickness to either side along the cross vector,
// whose length scales the width as well. From the second point on it also writes the two faces
// back to the point before: point 3 writes vertices 6 and 7 and faces 4 (4,5,7) and 5 (4,7,6).
void MeshRibbon::write_point(MeshData* d, u64 point) const {
    const vec4& p = points_[point];
    const vec4& c = colors_[point];
    const f32 color[4] = {c.x, c.y, c.z, c.w};
    const f32 h = thickness_ / 2;
    for (u64 side = 0; side < 2; ++side) {
        const f32 s = side ? h : -h;
        const f32 pos[4] = {p.x + cross_.x * s, p.y + cross_.y * s, p.z + cross_.z * s, 1};
        d->set_vertex(point * 2 + side, MESH_ATTRIB_POSITION, pos);
        d->set_vertex(point * 2 + side, MESH_ATTRIB_COLOR, color);
    }
    if (point == 0) return;
    const u32 i = static_cast<u32>(point - 1);
    const u32 a[3] = {i * 2, i * 2 + 1, i * 2 + 3}, b[3] = {i * 2, i * 2 + 3, i * 2 + 2};
    d->set_face(i * 2, a);
    d->set_face(i * 2 + 1, b);
}

// Records what the mesh data was made from. It has to run after the last write, so that a later
// difference in revision means someone else changed the data.
void MeshRibbon::built(u64 points) {
    built_points_ = points;
    built_revision_ = get_mesh_data()->revision();
    built_thickness_ = thickness_;
    built_cross_ = cross_;
}

// Bit for bit: a NaN in the cross vector is no change either.
static bool same(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

bool MeshRibbon::append_last_point() {
    const u64 n = points_.size();
    MeshData* d = get_mesh_data();
    // Appending is right only if exactly one point was added and the data is as the last build
    // left it. A new thickness or cross vector would move the earlier points too, so it calls for
    // a full build.
    if (built_points_ == 0 || built_points_ + 1 != n || d->revision() != built_revision_ ||
        !same(&thickness_, &built_thickness_, sizeof(f32)) || !same(&cross_, &built_cross_, sizeof(vec4)) ||
        n * 2 > MeshData::kMaxVertices)
        return false;
    set_vertex_alloc_params_num_vertices(n * 2);
    if (!d->extend_vertices(n * 2) || !d->extend_faces((n - 1) * 2)) return false;
    write_point(d, n - 1);
    // Passes the first new vertex and the running box, which takes in the new pair while keeping
    // the bounds of the earlier points.
    update_bounding_volume((n - 1) * 2, &box_lo_, &box_hi_);
    built(n);
    return true;
}

// Writes every point again. No points give an empty mesh, one point gives two vertices and no
// face, and four points give 8 vertices and 6 faces.
bool MeshRibbon::build(Node*) {
    const u64 n = points_.size();
    if (n * 2 > MeshData::kMaxVertices) return false;
    set_vertex_alloc_params_num_vertices(n * 2);
    if (!alloc_vertex_data() || !alloc_face_data(n > 1 ? (n - 1) * 2 : 0, false)) return false;
    MeshData* d = get_mesh_data();
    for (u64 i = 0; i < n; ++i) write_point(d, i);
    // The running box starts afresh, or bounds from earlier geometry would carry over into the new
    // ones.
    box_lo_ = box_hi_ = {0, 0, 0, 1};
    update_bounding_volume(0, &box_lo_, &box_hi_);
    built(n);
    return true;
}

}  // namespace tdc
