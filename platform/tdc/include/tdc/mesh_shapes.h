#pragma once
// The ready-made meshes: each keeps its build parameters and generates positions, normals,
// texture coordinates and faces when built. Counts are worked out in 64 bits and checked against
// the storage caps (tdc::MeshData) before anything is generated, so an oversized subdivision
// makes `build` answer false. Counts below a shape's minimum are raised to it.
//
// Placement: centred on the origin; the plane and the disc lie in the xz-plane facing +y, the
// quad and the triangle in the xy-plane facing +z. Closed solids have outward normals and faces
// wound counter-clockwise seen from outside.

#include <string>
#include <vector>

#include "tdc/math.h"
#include "tdc/node.h"

namespace tdc {

// Node types of the shapes without a number of their own elsewhere.
enum : u32 {
    NODE_TYPE_MESH_TRIANGLE = 9,
    NODE_TYPE_MESH_TORUS = 10,
    NODE_TYPE_MESH_ICOSPHERE = 13,
    NODE_TYPE_MESH_SPHERE = 14,
    NODE_TYPE_MESH_CYLINDER = 15,
    NODE_TYPE_MESH_DISC = 19,
    NODE_TYPE_MESH_RIBBON = 24,
    NODE_TYPE_MESH_PQTORUS = 61,
    NODE_TYPE_MESH_PAR_SHAPE = 62,
    NODE_TYPE_MESH_ELLIPSE = 63,
    NODE_TYPE_MESH_PLATONIC_SOLID = 64,
    NODE_TYPE_MESH_TERRAIN = 65,
    NODE_TYPE_MESH_GEAR = 66,
};

class Texture;

struct ShapeUv {
    f32 u = 0, v = 0;
};

// What a shape generates, before it goes into the mesh's storage.
struct ShapeGeometry {
    std::vector<vec3> positions;
    std::vector<vec3> normals;
    std::vector<ShapeUv> uvs;
    std::vector<u32> faces;  // three per face
    // False when the counts pass the storage caps; otherwise room is made for them.
    bool reserve(u64 vertices, u64 faces);
    u32 add(const vec3& p, const vec3& n, ShapeUv uv);
    void face(u32 a, u32 b, u32 c);
};

// A shape mesh: build generates its geometry and stores it in the mesh.
class ShapeMesh : public Mesh {
public:
    bool build(Node* node) override;

protected:
    ShapeMesh(u32 type, u32 vertex_format) : Mesh(type, vertex_format) {}
    virtual bool generate(ShapeGeometry* g) const = 0;
};

// a, b: the segments along x and z; c, d: the texture tiling along them (0 reads 1); e unused.
class MeshPlane : public ShapeMesh {
public:
    static constexpr i32 kMinSegments = 1;
    explicit MeshPlane(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_PLANE, vertex_format) {}
    void set_build_params_v2(f32 width, f32 height, i32 a, i32 b, f32 c, f32 d, f32 e);
    bool update_size(f32 width, f32 height);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    f32 width_ = 1, height_ = 1, tile_u_ = 1, tile_v_ = 1;
    i32 seg_x_ = 1, seg_z_ = 1;
};

// Vertices 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
class MeshQuad : public ShapeMesh {
public:
    explicit MeshQuad(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_QUAD, vertex_format) {}
    void set_build_params(f32 width, f32 height);
    // Moves the four vertices; false before the quad is built.
    bool update_params(f32 width, f32 height);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    f32 width_ = 1, height_ = 1;
};

// A unit triangle: (-0.5, -0.5), (0.5, -0.5), (0, 0.5).
class MeshTriangle : public ShapeMesh {
public:
    explicit MeshTriangle(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_TRIANGLE, vertex_format) {}

protected:
    bool generate(ShapeGeometry* g) const override;
};

// Radius to the tube's centre, the tube's radius, and the segments around both (at least 3).
class MeshTorus : public ShapeMesh {
public:
    static constexpr i32 kMinSegments = 3;
    explicit MeshTorus(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_TORUS, vertex_format) {}
    void set_build_params(f32 radius, f32 tube_radius, i32 segments);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    f32 radius_ = 1, tube_ = 0.25f;
    i32 segments_ = 16;
};

// (slices + 1) * (stacks + 1) vertices and 2 * slices * (stacks - 1) faces; slices at least 3,
// stacks at least 2.
class MeshSphere : public ShapeMesh {
public:
    static constexpr i32 kMinSlices = 3, kMinStacks = 2;
    explicit MeshSphere(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_SPHERE, vertex_format) {}
    void set_build_params(f32 radius, i32 slices, i32 stacks);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    f32 radius_ = 1;
    i32 slices_ = 16, stacks_ = 16;
};

// An icosahedron split `subdivisions` times: 10 * 4^n + 2 vertices and 20 * 4^n faces.
class MeshIcoSphere : public ShapeMesh {
public:
    static constexpr i32 kMinSubdivisions = 0;
    explicit MeshIcoSphere(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_ICOSPHERE, vertex_format) {}
    void set_build_params(f32 radius, i32 subdivisions);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    f32 radius_ = 1;
    i32 subdivisions_ = 0;
};

// The axis selector: 0 x, 1 y, 2 z; any other value fails the build. Side and two caps.
class MeshCylinder : public ShapeMesh {
public:
    static constexpr i32 kMinSlices = 3, kMinStacks = 1;
    explicit MeshCylinder(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_CYLINDER, vertex_format) {}
    void set_build_params(i32 axis, f32 radius, f32 height, i32 slices, i32 stacks);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    i32 axis_ = 1, slices_ = 16, stacks_ = 1;
    f32 radius_ = 0.5f, height_ = 1;
};

// A ring between the two radii (a full disc for inner radius 0), slices at least 3.
class MeshDisc : public ShapeMesh {
public:
    static constexpr i32 kMinSlices = 3;
    explicit MeshDisc(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_DISC, vertex_format) {}
    void set_build_params(f32 inner_radius, f32 outer_radius, i32 slices);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    f32 inner_ = 0, outer_ = 1;
    i32 slices_ = 16;
};

// Faces in the order +x, -x, +y, -y, +z, -z, each a grid of the segments along its two axes.
class MeshBox : public ShapeMesh {
public:
    static constexpr i32 kMinSegments = 1;
    explicit MeshBox(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_BOX, vertex_format) {}
    void set_build_params(f32 width, f32 height, f32 depth, i32 seg_x, i32 seg_y, i32 seg_z);
    bool update_size(f32 width, f32 height, f32 depth);
    // Each flagged face's texture coordinates span its (u, v) pair; unflagged faces keep theirs.
    bool update_vertices_uv_tiling(const i32 flags[6], const f32 uv[12]);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    f32 size_[3] = {1, 1, 1};
    i32 seg_[3] = {1, 1, 1};
    f32 tiling_[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// Eight shared corners, twelve faces; each corner's normal points away from the centre.
class MeshBox8v : public ShapeMesh {
public:
    explicit MeshBox8v(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_BOX8, vertex_format) {}
    void set_build_params(f32 width, f32 height, f32 depth);
    bool update_params(f32 width, f32 height, f32 depth);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    f32 size_[3] = {1, 1, 1};
};

// A tube around the (p, q) torus knot, which winds p times around the y axis and q times through
// the hole: the knot runs at `radius` from the axis, `amplitude` to either side of that circle
// (scaled by `height` along y), the tube has `tube_radius`. `segments` along the knot (at least
// 3 * max(p, q, 1)) and `sides` around the tube (at least 3) are counts given as numbers; the last
// three values are kept unused.
class MeshPQTorus : public ShapeMesh {
public:
    explicit MeshPQTorus(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_PQTORUS, vertex_format) {}
    void set_build_params(i32 p, i32 q, f32 radius, f32 amplitude, f32 tube_radius, f32 segments, f32 sides,
                          f32 height, f32 unused_a, f32 unused_b, f32 unused_c);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    i32 p_ = 2, q_ = 3;
    f32 radius_ = 1, amplitude_ = 0.4f, tube_ = 0.15f, segments_ = 128, sides_ = 12, height_ = 1;
};

// Parametric shapes by name, each with parameters of its own (the defaults until they are set):
// "trefoil_knot" (segments along the knot, sides around the tube), "klein_bottle" (slices,
// stacks: the figure-eight immersion), "sphere" (slices, stacks of a unit sphere),
// "subdivided_sphere" (an octahedron split that many times onto the unit sphere), "rock" (seed,
// subdivisions: a unit sphere dented by seeded noise), "lsystem" (see set_build_params_lsystem)
// and the platonic solids "tetrahedron", "cube", "octahedron", "dodecahedron" and "icosahedron"
// (circumscribed radius 1). No name, or another name, fails the build.
class MeshParShape : public ShapeMesh {
public:
    // The knot's segments and sides, the bottle's slices and stacks and the sphere's slices are at
    // least kMinSides; the sphere's stacks at least kMinStacks; the subdivisions and iterations at
    // least 0.
    static constexpr i32 kMinSides = 3, kMinStacks = 2, kMinSubdivisions = 0;
    explicit MeshParShape(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_PAR_SHAPE, vertex_format) {}
    // Null sets no name.
    void set_shape_type(const char* name);
    void set_build_params_trefoil_knot(i32 segments, i32 sides);
    void set_build_params_klein_bottle(i32 slices, i32 stacks);
    void set_build_params_parametric_sphere(i32 slices, i32 stacks);
    void set_build_params_subdivided_sphere(i32 subdivisions);
    void set_build_params_rock(i32 seed, i32 subdivisions);
    // A turtle walks the text after `iterations` rewritings. The text is the start word, then
    // rules "X=replacement", all separated by ';' (spaces and line breaks are dropped). The turtle
    // reads F (a step drawn as a box of length 1 and width 0.1), f (a step not drawn), + and -
    // (turns about its up axis), & and ^ (pitch), \ and / (roll), all by `angle` degrees, | (a half
    // turn), [ and ] (keep and take back its place); other symbols only take part in the rules.
    // No text fails the build, and so does a word past the caps.
    void set_build_params_lsystem(i32 iterations, i32 angle, const char* text);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    bool lsystem(ShapeGeometry* g) const;

    std::string type_;
    bool has_type_ = false;
    i32 knot_[2] = {96, 12}, klein_[2] = {48, 24}, sphere_[2] = {16, 16}, subdivisions_ = 2,
        rock_[2] = {0, 3};
    i32 lsystem_[2] = {2, 25};
    std::string text_ = "F;F=F[+F]F[-F]F";
    bool has_text_ = true;
};

// Platonic solid 0 tetrahedron, 1 cube, 2 octahedron, 3 dodecahedron or 4 icosahedron with the
// radius of its circumscribed sphere; flat faces, each with vertices of its own. Another number
// fails the build.
class MeshPlatonicSolid : public ShapeMesh {
public:
    explicit MeshPlatonicSolid(u32 vertex_format = 0)
        : ShapeMesh(NODE_TYPE_MESH_PLATONIC_SOLID, vertex_format) {}
    void set_build_params(i32 solid, f32 radius);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    i32 solid_ = 0;
    f32 radius_ = 1;
};

// A flat ellipse in the xz-plane facing +y: its radii along x and z, slices around it (at least
// 3), rings from the middle out (at least 1), and a hole in the middle as a fraction of the radii
// (0 for none; clamped to 0..0.99).
class MeshEllipse : public ShapeMesh {
public:
    static constexpr i32 kMinSlices = 3, kMinRings = 1;
    explicit MeshEllipse(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_ELLIPSE, vertex_format) {}
    void set_build_params(f32 radius_x, f32 radius_z, i32 slices, i32 rings, f32 hole);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    f32 radius_[2] = {1, 0.5f}, hole_ = 0;
    i32 slices_ = 32, rings_ = 1;
};

// A height field in the xz-plane: `segments` cells along each side (at least 1) over width (x)
// by depth (z), each vertex as high as the texture's luminance under it (bilinear between pixel
// centres; white is `height`). The pixels are copied when the parameters are set: a null texture,
// or one without pixels, fails the build.
class MeshTerrain : public ShapeMesh {
public:
    static constexpr i32 kMinSegments = 1;
    explicit MeshTerrain(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_TERRAIN, vertex_format) {}
    void set_build_params(const Texture* texture, i32 segments, f32 width, f32 depth, f32 height);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    std::vector<f32> heights_;  // 0..1, rows from the far edge (-z) to the near one
    u32 columns_ = 0, rows_ = 0;
    i32 segments_ = 1;
    f32 width_ = 1, depth_ = 1, height_ = 1;
};

// A gear around the z axis, centred: the hole's radius, the radius to the middle of the teeth,
// the thickness along z, the teeth (at least 3) and their depth; a closed solid with flat faces.
class MeshGear : public ShapeMesh {
public:
    static constexpr i32 kMinTeeth = 3;
    explicit MeshGear(u32 vertex_format = 0) : ShapeMesh(NODE_TYPE_MESH_GEAR, vertex_format) {}
    void set_build_params(f32 inner_radius, f32 outer_radius, f32 width, i32 teeth, f32 tooth_depth);

protected:
    bool generate(ShapeGeometry* g) const override;

private:
    f32 inner_ = 0.25f, outer_ = 1, width_ = 0.25f, depth_ = 0.1f;
    i32 teeth_ = 12;
};

// A strip grown point by point: each point gives two vertices `thickness` apart along the cross
// vector (x by default), with the point's colour; from the second point on, two faces join it to
// the one before. Empty until the first point.
class MeshRibbon : public Mesh {
public:
    explicit MeshRibbon(u32 vertex_format = 0) : Mesh(NODE_TYPE_MESH_RIBBON, vertex_format) {}
    void set_thickness(f32 thickness) { thickness_ = thickness; }
    void set_cross_vector(const vec4& v) { cross_ = v; }
    // The new point's index, counted from 0. Every point's vertices follow the thickness and cross
    // vector at the time: when those changed, or the storage was changed by other calls since the
    // last point, the storage is built anew, else the point's vertices and faces are added to it.
    u64 add_point(const vec4& position, const vec4& color);
    bool build(Node* node) override;

private:
    bool append_last_point();
    void write_point(MeshData* d, u64 point) const;
    void built(u64 points);

    f32 thickness_ = 1;
    vec4 cross_{1, 0, 0, 0};
    std::vector<vec4> points_, colors_;
    // What the storage holds since the last build or point: that many points, made with that
    // thickness and cross vector, at that revision of the storage, and the box of their vertices.
    u64 built_points_ = 0;
    u64 built_revision_ = 0;
    f32 built_thickness_ = 0;
    vec4 built_cross_{};
    vec4 box_lo_, box_hi_;
};

}  // namespace tdc
