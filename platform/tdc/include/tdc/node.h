#pragma once
// Scene nodes of the core library. A node starts with one reference; `release` drops one and
// deletes the node (through its virtual destructor, so an engine-side subclass frees what the
// engine allocated) when none is left.

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "tdc/bounding_volume.h"
#include "tdc/buffer_object.h"
#include "tdc/destroy_notice.h"
#include "tdc/geometry.h"
#include "tdc/math.h"
#include "tdc/tripod.h"
#include "tdc/types.h"

namespace tdc {

class GpuBuffer;
class GpuBufferData;
class GpuProgram;
class GpuProgramData;
class Material;
class Renderer;

enum NODE_TYPE : u32 {
    NODE_TYPE_NODE = 1,
    NODE_TYPE_GPU_PROGRAM = 2,
    NODE_TYPE_TEXTURE = 3,
    NODE_TYPE_MATERIAL = 4,
    NODE_TYPE_OBJECT = 5,  // family: any 3D object
    NODE_TYPE_MESH = 6,    // family: any mesh
    NODE_TYPE_MESH_PLANE = 7,
    NODE_TYPE_MESH_QUAD = 8,
    NODE_TYPE_MESH_BOX = 17,
    NODE_TYPE_MESH_BOX8 = 18,
    NODE_TYPE_MODEL = 20,
    NODE_TYPE_CAMERA = 26,
    NODE_TYPE_FONT = 27,
    NODE_TYPE_VERTEX_POOL = 28,
    NODE_TYPE_POLYLINE = 30,
    NODE_TYPE_SKYBOX = 33,
    NODE_TYPE_PARTICLE_SYSTEM = 35,
    NODE_TYPE_PARTICLE_EMITTER = 36,
    NODE_TYPE_PARTICLE_ACTION = 37,
    NODE_TYPE_LIGHT = 38,
    NODE_TYPE_GPU_BUFFER = 49,
};

// A node's children are its part of the core scene graph: the parent holds a reference to each
// child and releases it when the child is removed or the parent goes. A node that another node owns
// (a child for its parent, an emitter or action for its particle system) names that owner; taking
// it from the owner with detach_from_owner hands the owner's reference to the caller.
class Node {
public:
    explicit Node(u32 type) : Node(type, 0) {}
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Sets the node up for a renderer (may be null); a parent given takes the node as its child.
    virtual bool init(Renderer* renderer, Node* parent);

    u32 get_type() const { return type_; }
    // True for the node's own type, and for the families 5 (any 3D object) and 6 (any mesh).
    bool is_type_of(u32 type) const { return type_matches(type_, family_, type); }
    u32 getid() const { return id_; }
    void setid(u32 id) { id_ = id; }
    // Null while the node has no name; an empty name is a name.
    const char* get_name() const { return has_name_ ? name_.c_str() : nullptr; }
    virtual void set_name(const char* name);
    u32 get_layer() const { return layer_; }
    void set_layer(u32 layer) { layer_ = layer; }
    Node* get_parent() const { return parent_; }
    Renderer* get_renderer() const { return renderer_; }

    // Both return the remaining number of references; release deletes the node at 0.
    i32 add_ref();
    i32 release();
    // The same, for a caller that holds the renderer whose resources the node has (null when it
    // has none to hand); `node` is reserved (null).
    virtual i32 release(Renderer* renderer, Node* node);
    i32 ref_count() const { return refs_.load(std::memory_order_acquire); }

    u64 get_num_children() const { return children_.size(); }
    // Null past the last child.
    Node* get_child(u64 index) const { return index < children_.size() ? children_[index] : nullptr; }
    // Takes a reference to the child; a child of another parent moves here with that parent's
    // reference. False for null, the node itself, one of its ancestors (no cycles), a node that is
    // a child here already, and a node that another node owns without being its parent.
    bool add_child(Node* child);
    // Releases the parent's reference; false when the node is no child of this one.
    bool remove_child(Node* child);

    Node* get_owner() const { return owner_; }
    // The owner forgets the node, which keeps its references: the one the owner held is the
    // caller's from here. False without an owner.
    bool detach_from_owner();

    // Drawing a node draws the node itself while its render state is on, and its children while
    // its children's render state is on. With a node given only this node's state changes; with
    // none the state goes to every node below it as well.
    virtual void set_render_state(bool state, Node* node);
    virtual void set_children_render_state(bool state, Node* node);
    bool get_render_state() const { return render_state_; }
    bool get_children_render_state() const { return children_render_state_; }
    virtual void render(Renderer* renderer, Node* node);
    // One step of the node's own behaviour, then of its children's.
    virtual void update(f32 dt);
    // Builds what the node is made of (its geometry, as a rule); nothing to build by default.
    virtual bool build(Node* node) { return true; }
    // Lets go of what the node and the nodes below it hold for the renderer.
    virtual void cleanup(Renderer* renderer);

    // The family test of is_type_of on a type and a set of families.
    static bool type_matches(u32 node_type, u32 families, u32 wanted);

protected:
    enum : u32 { FAMILY_OBJECT = 1, FAMILY_MESH = 2 };
    Node(u32 type, u32 families);

    // The node's own drawing and step, without its children; nothing by default.
    virtual void _render(Renderer* renderer) {}
    virtual void _update(f32 dt) {}
    // The owner's side of detach_from_owner; a node owns its children.
    virtual bool detach_owned(Node* owned);
    // For owners of nodes other than their children: the owned node takes this one as owner and
    // as parent (its transform follows this node's), or gives both up.
    void own(Node* owned);
    void disown(Node* owned);

private:
    void set_subtree_state(bool Node::*flag, bool state);
    bool is_ancestor_of(const Node* node) const;

    DestroyNotice notice_{ResourceKind::NODE, this};  // first: it goes last
    u32 type_;
    u32 family_;
    u32 id_;
    u32 layer_ = 0;
    std::string name_;
    bool has_name_ = false;
    bool render_state_ = true;
    bool children_render_state_ = true;
    std::atomic<i32> refs_{1};
    Renderer* renderer_ = nullptr;
    Node* parent_ = nullptr;
    Node* owner_ = nullptr;
    std::vector<Node*> children_;
};

// Every node that exists, by address, with its type and families: a caller holding a pointer it
// cannot trust (one that came through a script) asks here before it touches the node. A node
// enters when constructed and leaves when destroyed; the set lives until the process ends.
class LiveNodes {
public:
    static LiveNodes& get();
    // The node at that address while it lives and passes is_type_of (type); any live node for
    // type 0. Null otherwise.
    Node* find(const void* address, u32 type = 0) const;
    size_t size() const;

private:
    friend class Node;
    LiveNodes() = default;
    void enter(Node* node, u32 type, u32 families);
    void leave(const Node* node);

    struct Entry {
        u32 type;
        u32 families;
    };
    mutable std::mutex mutex_;
    std::unordered_map<const void*, Entry> nodes_;
};

// How an object's absolute (world) transform follows from its own.
enum ABSOLUTE_TRANSFORM_UPDATE_MODE : i32 {
    ABSOLUTE_TRANSFORM_UPDATE_FROM_PARENTS = 0,  // the parents' absolute transform times its own
    ABSOLUTE_TRANSFORM_UPDATE_LOCAL_ONLY = 1,    // its own: placed as if it had no parent
};

// What the axes of an incremental rotation are.
enum ROTATE_MODE : i32 {
    ROTATE_MODE_LOCAL = 0,   // the object's own axes: the rotation applies before its orientation
    ROTATE_MODE_PARENT = 1,  // the parent's axes: the rotation applies after its orientation
};

// Any 3D object: its own frame (the tripod: position, orientation, scale and their local transform)
// and its absolute transform through the objects above it. Angles are radians. Getters that take
// out-pointers skip null ones.
class Object : public Node {
public:
    explicit Object(u32 type = NODE_TYPE_OBJECT) : Object(type, 0) {}

    void set_position(float x, float y, float z, float w = 1.0f) { tripod_.set_position({x, y, z, w}); }
    const vec4& get_position() const { return tripod_.get_position(); }
    // x, y, z of the absolute transform's translation, w = 1.
    vec4 get_absolute_position();

    void set_orientation(const quat& q) { tripod_.set_orientation(q); }
    void set_position_orientation(float x, float y, float z, const quat& q) {
        tripod_.set_position_orientation({x, y, z, 1.0f}, q);
    }
    const quat& get_orientation() const { return tripod_.get_orientation(); }
    void get_absolute_orientation(quat* q);
    // The angles of quat::from_euler.
    void set_orientation_euler_xyz(float x, float y, float z);
    void get_orientation_euler_angles(float* x, float* y, float* z) const;
    void get_absolute_orientation_euler_angles(float* x, float* y, float* z);
    // The object's x, y and z axes, four floats each (w = 0).
    void get_orientation_vectors_v2(float* vx, float* vy, float* vz) const;
    void get_absolute_orientation_vectors_v2(float* vx, float* vy, float* vz);
    // Turns the object by q (ROTATE_MODE); false for an unknown mode, which changes nothing.
    bool rotate(const quat& q, i32 mode);

    void set_scale(float x, float y, float z) { tripod_.set_scale({x, y, z}); }
    const vec3& get_scale() const { return tripod_.get_scale(); }

    // The local transform; setting it keeps the matrix as given (Tripod::set_transform). A null
    // array changes nothing.
    void set_transform(const mat4& m) { tripod_.set_transform(m); }
    void set_transform(const float* m);
    // The matrix with the position and orientation it was made from (Tripod::set_transform_v2).
    void set_transform_v2(const mat4& m, const vec4& position, const quat& orientation) {
        tripod_.set_transform_v2(m, position, orientation);
    }
    const mat4& get_transform() const { return tripod_.get_transform(); }
    // The object's own storage: changing it changes the transform and nothing else.
    mat4* get_transform_mat4_ptr() { return tripod_.get_transform_mat4_ptr(); }
    float* get_transform_float_ptr() { return tripod_.get_transform_mat4_ptr()->data(); }

    // Brought up to date from the parents on every call (by the update mode); the storage it
    // returns holds the result until the next call.
    const mat4& get_absolute_transform();
    float* get_absolute_transform_float_ptr() {
        get_absolute_transform();
        return absolute_.data();
    }
    // False for an unknown mode, which changes nothing.
    bool absolute_transform_set_update_mode(i32 mode);
    i32 absolute_transform_get_update_mode() const { return update_mode_; }

    Tripod* get_tripod() { return &tripod_; }
    const Tripod* get_tripod() const { return &tripod_; }

    // Drawing (object_drawing.cpp). render draws the geometry, then the tripod and the grid while
    // they are shown; render_geometry is prepare, draw and finish, which a plain object has nothing
    // for. Each answers false when the renderer refuses a step.
    virtual bool render_geometry(Renderer* renderer);
    virtual bool render_geometry_prepare(Renderer* renderer);
    virtual bool render_geometry_draw(Renderer* renderer);
    virtual bool render_geometry_finish(Renderer* renderer);

    // Render states. With a node given only this object's state changes (objects have no
    // subtree of their own to pass it to).
    void set_use_fixed_mvp_matrices_state(bool state, Node* node) { use_fixed_mvp_ = state; }
    bool get_use_fixed_mvp_matrices_state() const { return use_fixed_mvp_; }
    void set_use_gl2_vertex_array_state(bool state, Node* node) { use_gl2_vertex_array_ = state; }
    bool get_use_gl2_vertex_array_state() const { return use_gl2_vertex_array_; }
    void set_opengl_2_3_rendering_states(bool state, Node* node) { opengl_2_3_ = state; }
    bool get_opengl_2_3_rendering_states() const { return opengl_2_3_; }
    void set_use_generic_vertex_attribs_state(bool state, Node* node) { generic_vertex_attribs_ = state; }
    bool get_use_generic_vertex_attribs_state() const { return generic_vertex_attribs_; }
    void set_tessellation_state(bool state, Node* node) { tessellation_ = state; }
    bool get_tessellation_state() const { return tessellation_; }

    // Feeds the built-in uniforms of tdc/gpu_program.h to the program: none without a program;
    // with `fixed_mvp` the program reads the compatibility context's matrices, so the object's
    // matrices are not sent. The camera's uniforms go only while camera matrices are sent. False
    // when the renderer refuses one.
    bool bind_gpu_program_uniforms(Renderer* renderer, GpuProgramData* program, bool fixed_mvp);
    void automatic_uniform_send_camera_matrices(bool state) { send_camera_matrices_ = state; }
    bool get_automatic_uniform_send_camera_matrices() const { return send_camera_matrices_; }

    // The tripod: three lines from the object's position along its axes, scaled by the size
    // (x red, y green, z blue).
    void set_display_tripod_state(bool state, Node* node) { display_tripod_ = state; }
    bool get_display_tripod_state() const { return display_tripod_; }
    void set_tripod_size(float x, float y, float z, Node* node) { tripod_size_ = {x, y, z}; }
    const vec3& get_tripod_size() const { return tripod_size_; }
    bool display_tripod(Renderer* renderer, Node* node);

    // The grid in the object's xz-plane: `width` along x and `depth` along z (both positive),
    // `cells_x` and `cells_z` cells across them (1 .. kMaxGridCells), lines along x and along z
    // drawn by the two flags. False for parameters it refuses, which change nothing.
    static constexpr i32 kMaxGridCells = 1024;
    void set_display_grid_state(bool state, Node* node) { display_grid_ = state; }
    bool get_display_grid_state() const { return display_grid_; }
    bool set_grid_params(float width, float depth, i32 cells_x, i32 cells_z, bool lines_x, bool lines_z);
    bool display_grid(Renderer* renderer, Node* node);

    BoundingVolume* get_bounding_volume() { return &bounding_volume_; }
    void bounding_volume_update(bool radius_from_box) { bounding_volume_.update(radius_from_box); }
    void bounding_volume_set_sphere_radius(float r) { bounding_volume_.set_sphere_radius(r); }
    void bounding_volume_set_aabb_min(const vec4& v) { bounding_volume_.set_aabb_min(v); }
    void bounding_volume_set_aabb_max(const vec4& v) { bounding_volume_.set_aabb_max(v); }
    vec4 get_bounding_box_size() const { return bounding_volume_.get_box_size(); }
    const vec4& get_bounding_volume_center() const { return bounding_volume_.get_center(); }
    float get_bounding_sphere_radius() const { return bounding_volume_.get_sphere_radius(); }
    vec4 get_absolute_bounding_box_size();
    vec4 get_absolute_bounding_volume_center();
    float get_absolute_bounding_sphere_radius();

    // Materials in the order of their adding; the list holds a reference on each. A material is
    // listed once: adding it again, or null, changes nothing and answers false (`node` is
    // reserved). Drawing the object binds its materials first and lets them go after.
    bool add_material(Material* material, Node* node);
    // False when the material is not listed.
    bool remove_material(Material* material, Node* node);
    void remove_all_materials(Node* a, Node* b);
    u64 get_num_materials() const { return materials_.size(); }
    // Null past the last.
    Material* get_material_by_index(u64 index) const;
    void set_all_materials_texture_unit_offset(u64 offset, Node* node);

    // Geometry (object_geometry.cpp): a mesh's vertex and face storage; other objects have none,
    // so the counts are 0 and the operations change nothing. The first counts are the object's
    // own, the `_v2` ones the object's and those of every object below it in the scene graph.
    // After a change of the positions the bounding volume is the box around the vertices.
    u64 get_num_vertices(Node* node);
    u64 get_num_faces(Node* node);
    u64 get_num_vertices_v2(Node* node);
    u64 get_num_faces_v2(Node* node);
    // Face normals (counter-clockwise faces face the viewer) kept for the geometry; the vertex
    // normals from them: each vertex the normalised sum of the normals of its faces (a vertex that
    // only degenerate faces name keeps its normal).
    void compute_faces_normal(Node* node);
    void compute_vertices_normal(Node* node);
    // Vertices at one position (within 1e-5) take the mean of those of their normals that lie
    // within `angle` degrees of their own, smoothing the seams that the angle allows.
    void average_vertices_normal(f32 angle, Node* node);
    void translate_vertices_position(const vec3& v, Node* node);
    // Normals follow as the inverse scale turns them, normalised.
    void scale_vertices_position(const vec4& v, Node* node);
    // Normals turn with the positions.
    void rotate_vertices_position(const quat& q, Node* node);
    // The angles of quat::from_euler (radians).
    void rotate_vertices_position(f32 x, f32 y, f32 z, Node* node);
    void set_vertices_color(const vec4& colour, Node* node);
    // Reverses every face's winding (and its kept normal).
    void flip_faces(Node* node);
    void flip_vertex_normals(Node* node);
    // To the default log: a header line, then one line per vertex (position, normal, colour, uv)
    // or per face (its three vertices).
    void dump_all_vertices();
    void dump_all_faces();

    // The plane of the object's xz-plane in world space, a x + b y + c z + d = 0 with (a, b, c)
    // its unit y axis; null pointers are skipped.
    void get_plane_equation(float* a, float* b, float* c, float* d);

    ~Object() override;

protected:
    Object(u32 type, u32 families) : Node(type, families | FAMILY_OBJECT) {}
    void _render(Renderer* renderer) override;

private:
    struct GridParams {
        float width = 10.0f;
        float depth = 10.0f;
        i32 cells_x = 10;
        i32 cells_z = 10;
        bool lines_x = true;
        bool lines_z = true;
    };

    // The nearest object above this one whose transform this one follows; null for none.
    Object* transform_parent() const;

    Tripod tripod_;
    mat4 absolute_;
    i32 update_mode_ = ABSOLUTE_TRANSFORM_UPDATE_FROM_PARENTS;
    BoundingVolume bounding_volume_;
    vec3 tripod_size_{1.0f, 1.0f, 1.0f};
    GridParams grid_;
    bool use_fixed_mvp_ = false;
    bool use_gl2_vertex_array_ = false;
    bool opengl_2_3_ = false;
    bool generic_vertex_attribs_ = false;
    bool tessellation_ = false;
    bool send_camera_matrices_ = false;
    bool display_tripod_ = false;
    bool display_grid_ = false;
    std::vector<Material*> materials_;
    std::vector<vec4> face_normals_;
};

// The 3D shells. Each sets its type and families; the behaviour of each kind grows with its users.
class MeshData;
class MeshInstancing;
struct InstancingInitParams;
struct VertexAttribArray;
struct VertexLayout;
struct MeshInstancingDeleter {
    void operator()(MeshInstancing* instancing) const;
};
struct MeshParts;
struct MeshPartsDeleter {
    void operator()(MeshParts* parts) const;
};
// A mesh: an object with vertex and face storage (tdc/mesh.h) laid out from its own copy of the
// allocation record.
class Mesh : public Object {
public:
    explicit Mesh(u32 type = NODE_TYPE_MESH, u32 vertex_format = 0);
    ~Mesh() override;

    // Instancing (tdc/mesh_instancing.h): false on interleaved storage, for a count of 0 or one
    // past the cap; a new init replaces the arrays. Before it, setters do nothing and getters
    // read zeros. Locations are the INSTANCE_ATTRIB values.
    bool instancing_init(u64 count, const InstancingInitParams& params);
    MeshInstancing* get_instancing() const { return instancing_.get(); }
    void instancing_set_num_instances_to_render(u64 count);
    void set_instance_value(u32 location, u64 index, const vec4& v);
    vec4 get_instance_value(u32 location, u64 index) const;
    void set_instance_position(u64 index, const vec4& v);
    void set_instance_rotation(u64 index, const vec4& v);
    void set_instance_color(u64 index, const vec4& v);
    void set_instance_scale(u64 index, const vec4& v);
    void set_instance_position_rotation(u64 index, const vec4& position, const vec4& rotation);
    // (first instance, instance count) uploaded at the next draw; a count of 0 is all of them.
    void set_instance_update_range(u32 location, u64 first, u64 count);
    // An instance attribute array; null for another location or before instancing_init.
    VertexAttribArray* get_vertex_attrib_array(u64 location) const;
    // This mesh takes the other's layout, vertices and faces; false when they cannot be copied.
    bool share_mesh_data(Renderer* renderer, Mesh* other);

    // This mesh becomes a blend of a and b, which need the same vertex count: a's layout, faces
    // and other attributes, positions and normals (renormalised) from a at t = 0 to b at t = 1.
    // False, with this mesh unchanged, for a missing mesh or unequal counts.
    bool do_linear_tweening(Mesh* a, Mesh* b, f32 t);
    // Subsets and meshlets: tdc/mesh_processing.h. Indices out of range read 0.
    void init_subsets();
    u64 get_num_subsets() const;
    // One subset's faces: with the GPU copy made first, and the layout let go after (render_subset);
    // with the copy made first (render_subset_geometry); or drawn alone. False for a subset out of
    // range or faces changed past it since init_subsets.
    bool render_subset(Renderer* renderer, u64 subset);
    bool render_subset_geometry(Renderer* renderer, u64 subset);
    bool render_subset_geometry_draw(Renderer* renderer, u64 subset);
    bool generate_meshlets(u32 max_vertices, u32 max_triangles);
    u64 meshlet_get_count() const;
    u64 meshlet_get_vertex_count(u64 meshlet) const;
    u64 meshlet_get_index_count(u64 meshlet) const;
    u32 meshlet_get_vertex(u64 meshlet, u64 i) const;
    u32 meshlet_get_index(u64 meshlet, u64 i) const;
    void set_render_wireframe_quad_state(bool state);
    bool get_render_wireframe_quad_state() const;
    // Reorders the faces (any mode: by their lowest vertex, which keeps runs of neighbouring faces
    // together); the set of triangles stays the same.
    void optimize_faces(i32 mode);
    // Vertex transfers with a GPU buffer, at its byte offset 0 unless given: vertices [first,
    // first + count) (a count of 0 runs to the last vertex), each as four floats per attribute
    // (position, normal, colour, first texture coordinate) or as its position alone. The two
    // flags are carried along for the renderers. False for a range past the vertices or the
    // buffer, or a transfer the buffer refuses.
    bool vertices_to_gpu_buffer(Renderer* renderer, GpuBuffer* buffer, i32 first, u64 count);
    bool vertices_from_gpu_buffer(Renderer* renderer, GpuBuffer* buffer, i32 first, u64 count, bool f1,
                                  bool f2);
    bool vertices_position_to_gpu_buffer(Renderer* renderer, GpuBuffer* buffer, i32 first, i32 count);
    bool vertices_position_from_gpu_buffer(Renderer* renderer, GpuBuffer* buffer, i32 first, i32 count,
                                           u64 offset, bool f1, bool f2);
    // `count` four-value entries from the caller's array into the first vertices.
    bool vertices_position_from_vec4_buffer(Renderer* renderer, const f32* data, i32 count, bool f1, bool f2);
    bool vertices_position_from_vec4d_buffer(Renderer* renderer, const f64* data, i32 count, bool f1,
                                             bool f2);
    bool vertices_color_from_vec4_buffer(Renderer* renderer, const f32* data, i32 count, bool f1, bool f2);
    // Voxels (mesh_sources.cpp): the mesh becomes cubes, one per cell of edge `size` (from the
    // bounding box's least corner) that its faces pass through, each `fill` of the cell's edge
    // (0 or past 1: the whole cell); `reserved_a` and `reserved_b` are not used. False, with the
    // mesh unchanged, for a size that is not a positive number, a mesh without faces or more
    // cubes than the storage holds.
    bool voxelize(f32 size, f32 fill, f32 reserved_a, f32 reserved_b);
    // The positions drawn come from the GPU buffer (four floats a vertex from its byte 0), which
    // the mesh holds a reference on; null goes back to the mesh's own. A draw refuses a buffer
    // smaller than the vertices need.
    bool set_vertex_source(GpuBuffer* buffer);
    GpuBuffer* get_vertex_source() const;
    // The id of the slab this mesh was last given in a mega geometry (0: none); set by the engine.
    i32 mega_geometry_slab_id = 0;

    // Applies to the storage allocated from here on.
    bool set_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params);
    const MeshDataVertexAttribsAllocParams& get_vertex_alloc_params() const;
    void set_vertex_alloc_params_num_vertices(u64 count);
    // Storage for the record's vertex count, and for `count` faces; false (and no storage of that
    // kind) for a count past the storage cap or when memory runs out. `keep` keeps the faces that
    // fit into the new storage.
    bool alloc_vertex_data();
    bool alloc_face_data(u64 count, bool keep);
    u64 get_num_vertices() const;
    u64 get_num_faces() const;
    MeshData* get_mesh_data() const { return data_.get(); }
    // A plain mesh builds its storage from the user geometry, when it was given some.
    bool build(Node* node) override;

    // `cpu` frees the vertex and face storage (user geometry not yet built stays), `gpu` every GPU
    // copy, whichever renderer made it (each goes through its own renderer; `renderer` may be null).
    void clear_cpu_gpu_data(Renderer* renderer, bool cpu, bool gpu);
    // The vertex's position through the absolute transform (w = 1), its normal through the
    // transform's rotation and scale (unit length, w = 0); false, nothing written, for a vertex
    // out of range.
    bool get_vertex_absolute_position(u64 vertex, vec4* out);
    bool get_vertex_absolute_normal(u64 vertex, vec4* out);
    // The bounding box of the positions with the sphere through its corners; builds run it.
    void update_bounding_volume();
    // The same for storage that grew: `lo` and `hi` hold the box of the vertices before `first`
    // (as the last call left them) and take in those from `first` on.
    void update_bounding_volume(u64 first, vec4* lo, vec4* hi);

    // Drawing: prepare makes the GPU copy for the renderer's current context group (when missing
    // or out of date), draw binds it and draws the faces as triangles, finish leaves no vertex
    // layout bound. A mesh without faces draws nothing and answers true; one whose faces name a
    // vertex at or past its vertex count is neither uploaded nor drawn, and answers false.
    bool render_geometry_prepare(Renderer* renderer) override;
    bool render_geometry_draw(Renderer* renderer) override;
    bool render_geometry_finish(Renderer* renderer) override;
    // The three steps, the copy found once.
    bool render_geometry(Renderer* renderer) override;

private:
    std::unique_ptr<MeshData> data_;
    std::unique_ptr<MeshInstancing, MeshInstancingDeleter> instancing_;
    std::unique_ptr<MeshParts, MeshPartsDeleter> parts_;
    MeshParts& parts();
    // The vertex source's buffer in place of the positions; false when it is too small.
    bool apply_vertex_source(VertexLayout* layout);
    // Draws the copy of the renderer's current context group (render_geometry_draw).
    bool draw_copy(Renderer* renderer, BufferObjectCopies::Copy* copy);
};

// The shape meshes are in tdc/mesh_shapes.h, the model in tdc/model.h.
class Model;
// The camera is in tdc/camera.h, lights in tdc/lighting.h, the skybox in tdc/skybox.h.
// Materials (tdc/lighting.h), GPU programs and textures enter their core manager when
// initialised, so that the manager can release all of them for a renderer.
// A GPU program owns its data object (tdc/gpu_program.h), which its renderer builds from.
class GpuProgram : public Node {
public:
    GpuProgram();
    ~GpuProgram() override;
    bool init(Renderer* renderer, Node* parent) override;
    // SPIR-V files to SMOL-V (libs/smolv) and back. The input is read with os::read_file (its size
    // limit and refusals), the output written with os::write_file_replacing, so that a failure
    // leaves an existing file whole. Flags: 0 lossless (the round trip is byte for byte); bit 0
    // (mask 1) strips the debug instructions (names, strings, source and line instructions) before
    // encoding; any other bit answers false. False, traced, on every failure.
    static constexpr u32 kSpirvStripDebug = 1;
    static bool spirv_to_smolv(const char* spirv_file, const char* smolv_file, u32 flags);
    static bool smolv_to_spirv(const char* smolv_file, const char* spirv_file);
    GpuProgramData* get_data() const { return data_.get(); }
    // The text the program holds for a stage; null for none.
    const char* get_shader_source_code(u32 stage) const;
    // Makes the program the renderer's current one for drawing; false without a renderer or when
    // that renderer has no build of it.
    bool bind(Renderer* renderer);
    // Leaves the renderer without a current program.
    bool unbind(Renderer* renderer);
    // Makes the program current, or none, without the checks of bind (the renderer's
    // set_current_gpu_program).
    bool activate(Renderer* renderer);
    bool deactivate(Renderer* renderer);
    void set_valid_state(bool on);

    // Uniforms by name (gpu_program_uniforms.cpp). Given a renderer a setter sends at once; given
    // none it records the value under its name (the data object's record_uniform) for
    // upload_uniforms and bind_uniforms. Arrays hold `count` elements (vec2 to vec4 elements of
    // 2 to 4 floats, matrices of 9 or 16, column-major). False for a null name or values, a count
    // below 1 or a renderer that refuses.
    bool set_uniform_1i(Renderer* r, const char* n, i32 x);
    bool set_uniform_2i(Renderer* r, const char* n, i32 x, i32 y);
    bool set_uniform_3i(Renderer* r, const char* n, i32 x, i32 y, i32 z);
    bool set_uniform_4i(Renderer* r, const char* n, i32 x, i32 y, i32 z, i32 w);
    bool set_uniform_1ui(Renderer* r, const char* n, u32 x);
    bool set_uniform_2ui(Renderer* r, const char* n, u32 x, u32 y);
    bool set_uniform_3ui(Renderer* r, const char* n, u32 x, u32 y, u32 z);
    bool set_uniform_4ui(Renderer* r, const char* n, u32 x, u32 y, u32 z, u32 w);
    bool set_uniform_1f(Renderer* r, const char* n, f32 x);
    bool set_uniform_2f(Renderer* r, const char* n, f32 x, f32 y);
    bool set_uniform_3f(Renderer* r, const char* n, f32 x, f32 y, f32 z);
    bool set_uniform_4f(Renderer* r, const char* n, f32 x, f32 y, f32 z, f32 w);
    bool set_uniform_1d(Renderer* r, const char* n, f64 x);
    bool set_uniform_2d(Renderer* r, const char* n, f64 x, f64 y);
    bool set_uniform_3d(Renderer* r, const char* n, f64 x, f64 y, f64 z);
    bool set_uniform_4d(Renderer* r, const char* n, f64 x, f64 y, f64 z, f64 w);
    bool set_uniform_1ui64(Renderer* r, const char* n, u64 x);
    bool set_uniform_1iv(Renderer* r, const char* n, const i32* v, i32 count);
    bool set_uniform_2iv(Renderer* r, const char* n, const i32* v, i32 count);
    bool set_uniform_3iv(Renderer* r, const char* n, const i32* v, i32 count);
    bool set_uniform_4iv(Renderer* r, const char* n, const i32* v, i32 count);
    bool set_uniform_1fv(Renderer* r, const char* n, const f32* v, i32 count);
    bool set_uniform_2fv(Renderer* r, const char* n, const f32* v, i32 count);
    bool set_uniform_3fv(Renderer* r, const char* n, const f32* v, i32 count);
    bool set_uniform_4fv(Renderer* r, const char* n, const f32* v, i32 count);
    bool set_uniform_1ui64v(Renderer* r, const char* n, const u64* v, i32 count);
    bool set_uniform_3x3fv(Renderer* r, const char* n, const f32* m, i32 count);
    bool set_uniform_4x4fv(Renderer* r, const char* n, const f32* m, i32 count);
    // Selects the subroutine for the uniform of the stage (0..7) in the stage's kept selection,
    // sent at once with a renderer (the program must be bound), else with the recorded values.
    bool set_uniform_subroutine(Renderer* r, u32 stage, const char* uniform, const char* subroutine);
    // upload_uniforms sends the recorded values and subroutine selections; bind_uniforms does that
    // and binds the program's own GPU buffer (tdc/gpu_program.h) as well. False without a renderer
    // or when it refuses one.
    bool upload_uniforms(Renderer* renderer);
    bool bind_uniforms(Renderer* renderer);
    // Block queries and bindings, answered by the renderer at once (0, false or 0xFFFFFFFF
    // without one).
    u64 get_uniform_block_size(Renderer* renderer, const char* block, u32 index);
    bool set_uniform_block_binding(Renderer* renderer, u32 index, u32 binding);
    bool set_shader_storage_block_binding(Renderer* renderer, u32 index, u32 binding);
    bool get_uniform_size_and_offset(Renderer* renderer, const char* name, i32* size, i32* offset);
    bool get_uniform_array_stride(Renderer* renderer, const char* name, i32* stride);
    u32 get_interface_block_index(Renderer* renderer, const char* interface_name, const char* name);

    // Direct3D stages (0..7): the text and its entry point are kept, then handed to the renderer;
    // the renderer's answer. A file that does not open, or no text, gives false with a trace.
    bool d3d_load_from_file(Renderer* renderer, u32 stage, const char* file, const char* entry_point);
    bool d3d_shader_load_from_memory(Renderer* renderer, u32 stage, const char* text, u64 length,
                                     const char* entry_point);
    // Modules of the explicit APIs (stages 0..12). A module must be a whole number of 32-bit words
    // that starts with the SPIR-V magic number, else false with a trace; a module that passes is
    // kept and handed to the renderer, whose answer this is.
    bool spirv_shader_module_load_from_file(Renderer* renderer, u32 stage, const char* file,
                                            const char* entry_point);
    bool spirv_shader_module_load_from_memory(Renderer* renderer, u32 stage, const u8* bytes, u64 size,
                                              const char* entry_point);
    // The SPIR-V of a SMOL-V file, allocated with malloc (the caller frees it), its size in `size`;
    // null, with a trace saying why, for a file that does not open or does not decode.
    static u8* smolv_file_to_spirv_memory(const char* file, u64* size);

    // Compute dispatches with the renderer's answer; false without a renderer.
    bool run_compute(Renderer* renderer, u32 x, u32 y, u32 z);
    bool run_compute_group_size(Renderer* renderer, u32 x, u32 y, u32 z, u32 size_x, u32 size_y, u32 size_z);

    // Every stage's log under its stage name ("vertex: ...", one stage a line), then the link log
    // unless it only repeats them; empty when there is none.
    std::string get_shaders_info_log() const;

    // Attribute names by index and the generic-vertex-attributes switch, kept per program and
    // answered back. Drawing does not read them: drawables use the default attribute table
    // (tdc/gpu_program.h). A null name clears an index.
    void set_vertex_attrib_name(u64 index, const char* name);
    // Null for an index without name.
    const char* get_vertex_attrib_name(u64 index) const;
    void set_use_generic_vertex_attribs_state(bool on) { generic_attribs_ = on; }
    bool get_use_generic_vertex_attribs_state() const { return generic_attribs_; }

private:
    bool set_uniform(Renderer* r, const char* name, u32 type, u32 components, u32 count, const void* values);
    bool set_array(Renderer* r, const char* name, u32 type, u32 components, const void* values, i32 count);

    std::unique_ptr<GpuProgramData> data_;
    mutable std::mutex attrib_mutex_;
    std::map<u64, std::string> attrib_names_;
    std::atomic<bool> generic_attribs_{false};
};
// A GPU buffer owns its data object (tdc/gpu_buffer.h): one buffer object that it transfers
// bytes to and from through the renderer that made it. Every operation answers whether it was
// done: a transfer past the size, a missing buffer object or a renderer that refuses gives false
// (null for the map forms) with a trace, and leaves the caller's values alone.
class GpuBuffer : public Node {
public:
    GpuBuffer();
    ~GpuBuffer() override;
    GpuBufferData* get_data() const { return data_.get(); }
    // No state texts are known yet: any text is ignored with a warning.
    void set_state(const char* state, bool enabled);
    // A buffer object of `size` bytes (a target of tdc/buffer_object.h as `kind`, GPU_BUFFER_TYPE
    // among them) in the renderer's current context group, holding `data` (zeros for null); it
    // replaces the one made before. Usage 0 is the renderer's default, static draw. A size of 0
    // or past kGpuBufferMaxSize is refused before anything is made. False, with a trace, when
    // the renderer makes none.
    bool alloc(Renderer* renderer, u32 kind, u32 usage, u32 size, const void* data);
    // A uniform buffer of the size the renderer reports for uniform block `block_index` of the
    // program; false with a trace when the program has no such block.
    bool alloc_uniform_buffer_v2(Renderer* renderer, u32 usage, GpuProgramData* program, u32 block_index,
                                 const void* data);
    // 0 while there is no buffer object.
    u32 get_size() const;
    // `size` bytes at the byte offset; a transfer past the buffer's size is refused.
    bool sub_data_write(Renderer* renderer, u64 offset, u64 size, const void* data);
    bool sub_data_read(Renderer* renderer, u64 offset, u64 size, void* out);

    // To the kind's target, and none there again.
    bool bind(Renderer* renderer);
    bool unbind(Renderer* renderer);
    // To binding point `index` of the kind's target: the whole buffer, or `size` bytes (not 0)
    // from `offset` (not negative, and aligned as the renderer requires).
    bool bind_base(Renderer* renderer, u32 index);
    bool bind_range(Renderer* renderer, u32 index, i32 offset, u32 size);
    // Access texts "GL_READ_ONLY", "GL_WRITE_ONLY", "GL_READ_WRITE"; null reads and writes.
    u8* map(Renderer* renderer, const char* access);
    u8* map_range(Renderer* renderer, u64 offset, u64 length, const char* access);
    bool unmap(Renderer* renderer);

    bool set_value_1ui(Renderer* renderer, u64 offset, u32 value);
    bool set_value_ui64(Renderer* renderer, u64 offset, u64 value);
    bool set_value_1f(Renderer* renderer, u64 offset, f32 x);
    bool set_value_2f(Renderer* renderer, u64 offset, f32 x, f32 y);
    bool set_value_3f(Renderer* renderer, u64 offset, f32 x, f32 y, f32 z);
    bool set_value_4f(Renderer* renderer, u64 offset, f32 x, f32 y, f32 z, f32 w);
    // As set_value_4f, for callers that have no use for the answer: a refusal is only traced.
    void set_value_4f_v2(Renderer* renderer, u64 offset, f32 x, f32 y, f32 z, f32 w);
    // Sixteen floats in the core's element order, as set_value_mat4 writes a matrix.
    bool set_value_4x4f(Renderer* renderer, u64 offset, const f32* m);
    bool set_value_mat4(Renderer* renderer, u64 offset, const mat4& m);
    // Out-values are written only when the read was done.
    bool get_value_1f(Renderer* renderer, u64 offset, f32* x);
    bool get_value_2f(Renderer* renderer, u64 offset, f32* x, f32* y);
    bool get_value_3f(Renderer* renderer, u64 offset, f32* x, f32* y, f32* z);
    bool get_value_4f(Renderer* renderer, u64 offset, f32* x, f32* y, f32* z, f32* w);
    // The u32 counter at the byte offset.
    bool atomic_counter_set_value(Renderer* renderer, u64 offset, u32 value);
    bool atomic_counter_get_value(Renderer* renderer, u64 offset, u32* value);

private:
    bool get_values(Renderer* renderer, u64 offset, u32 count, f32* const* out);
    std::unique_ptr<GpuBufferData> data_;
};

}  // namespace tdc

// The shape meshes, lights and materials, for every user of the shells.
#include "tdc/lighting.h"     // IWYU pragma: export
#include "tdc/mesh_shapes.h"  // IWYU pragma: export
// The camera, for every user of the 3D shells.
#include "tdc/camera.h"  // IWYU pragma: export
#include "tdc/font.h"    // IWYU pragma: export
// Particle systems, vertex pools and polylines.
#include "tdc/particles.h"    // IWYU pragma: export
#include "tdc/polyline.h"     // IWYU pragma: export
#include "tdc/skybox.h"       // IWYU pragma: export
#include "tdc/vertex_pool.h"  // IWYU pragma: export
