#pragma once
// Scene nodes of the core library. A node starts with one reference; `release` drops one and
// deletes the node (through its virtual destructor, so an engine-side subclass frees what the
// engine allocated) when none is left.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tdc/types.h"

namespace tdc {

class GpuBufferData;
class GpuProgramData;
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

class Node {
public:
    explicit Node(u32 type);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Sets the node up for a renderer and a parent (both may be null).
    virtual bool init(Renderer* renderer, Node* parent);

    u32 get_type() const { return type_; }
    // True for the node's own type, and for the families 5 (any 3D object) and 6 (any mesh).
    bool is_type_of(u32 type) const;
    u32 getid() const { return id_; }
    void setid(u32 id) { id_ = id; }
    // Null while the node has no name; an empty name is a name.
    const char* get_name() const { return has_name_ ? name_.c_str() : nullptr; }
    void set_name(const char* name);
    u32 get_layer() const { return layer_; }
    void set_layer(u32 layer) { layer_ = layer; }
    Node* get_parent() const { return parent_; }
    Renderer* get_renderer() const { return renderer_; }

    // Both return the remaining number of references; release deletes the node at 0.
    i32 add_ref();
    i32 release();
    i32 ref_count() const { return refs_.load(std::memory_order_acquire); }

protected:
    enum : u32 { FAMILY_OBJECT = 1, FAMILY_MESH = 2 };
    void add_family(u32 family) { family_ |= family; }

private:
    u32 type_;
    u32 family_ = 0;
    u32 id_;
    u32 layer_ = 0;
    std::string name_;
    bool has_name_ = false;
    std::atomic<i32> refs_{1};
    Renderer* renderer_ = nullptr;
    Node* parent_ = nullptr;
};

// Node shells. Each sets its type and families; the behaviour of each kind grows with its users.
class Object3d : public Node {
public:
    explicit Object3d(u32 type = NODE_TYPE_OBJECT) : Node(type) { add_family(FAMILY_OBJECT); }
};

class Mesh : public Object3d {
public:
    explicit Mesh(u32 type = NODE_TYPE_MESH) : Object3d(type) { add_family(FAMILY_MESH); }
};

class MeshPlane : public Mesh {
public:
    MeshPlane() : Mesh(NODE_TYPE_MESH_PLANE) {}
};
class MeshQuad : public Mesh {
public:
    MeshQuad() : Mesh(NODE_TYPE_MESH_QUAD) {}
};
class MeshBox : public Mesh {
public:
    MeshBox() : Mesh(NODE_TYPE_MESH_BOX) {}
};
class MeshBox8 : public Mesh {
public:
    MeshBox8() : Mesh(NODE_TYPE_MESH_BOX8) {}
};
class Model : public Object3d {
public:
    Model() : Object3d(NODE_TYPE_MODEL) {}
};
class Camera : public Object3d {
public:
    Camera() : Object3d(NODE_TYPE_CAMERA) {}
};
class Light : public Object3d {
public:
    Light() : Object3d(NODE_TYPE_LIGHT) {}
};
class Skybox : public Object3d {
public:
    Skybox() : Object3d(NODE_TYPE_SKYBOX) {}
};
class ParticleEmitter : public Object3d {
public:
    ParticleEmitter() : Object3d(NODE_TYPE_PARTICLE_EMITTER) {}
};
class ParticleAction : public Object3d {
public:
    ParticleAction() : Object3d(NODE_TYPE_PARTICLE_ACTION) {}
};
// Owns its emitters and actions: they go with the system.
class ParticleSystem : public Object3d {
public:
    ParticleSystem() : Object3d(NODE_TYPE_PARTICLE_SYSTEM) {}
    ~ParticleSystem() override;
    ParticleEmitter* create_emitter();
    ParticleAction* create_action();
    u32 get_num_emitters() const { return static_cast<u32>(emitters_.size()); }
    u32 get_num_actions() const { return static_cast<u32>(actions_.size()); }
    ParticleEmitter* get_emitter_by_index(u32 index) const;
    ParticleAction* get_action_by_index(u32 index) const;

private:
    std::vector<ParticleEmitter*> emitters_;
    std::vector<ParticleAction*> actions_;
};
// Materials, GPU programs and textures enter their core manager when initialised, so that the
// manager can release all of them for a renderer.
class Material : public Node {
public:
    Material() : Node(NODE_TYPE_MATERIAL) {}
    bool init(Renderer* renderer, Node* parent) override;
};
// A GPU program owns its data object (tdc/gpu_program.h), which its renderer builds from.
class GpuProgram : public Node {
public:
    GpuProgram();
    ~GpuProgram() override;
    bool init(Renderer* renderer, Node* parent) override;
    GpuProgramData* get_data() const { return data_.get(); }
    // The text the program holds for a stage; null for none.
    const char* get_shader_source_code(u32 stage) const;
    // Makes the program the renderer's current one for drawing; false without a renderer or when
    // that renderer has no build of it.
    bool bind(Renderer* renderer);
    // Leaves the renderer without a current program.
    bool unbind(Renderer* renderer);

private:
    std::unique_ptr<GpuProgramData> data_;
};
class Font : public Node {
public:
    Font() : Node(NODE_TYPE_FONT) {}
};
class VertexPool : public Object3d {
public:
    VertexPool() : Object3d(NODE_TYPE_VERTEX_POOL) {}
};
class Polyline : public Object3d {
public:
    Polyline() : Object3d(NODE_TYPE_POLYLINE) {}
};
// A GPU buffer owns its data object (tdc/gpu_buffer.h): one buffer object that it transfers
// bytes to and from through the renderer that made it.
class GpuBuffer : public Node {
public:
    GpuBuffer();
    ~GpuBuffer() override;
    GpuBufferData* get_data() const { return data_.get(); }
    // A buffer object of `size` bytes (a target of tdc/buffer_object.h as `kind`) in the
    // renderer's current context group, holding `data` (zeros for null); it replaces the one
    // made before. False, with a trace, when the renderer makes none.
    bool alloc(Renderer* renderer, u32 kind, u32 usage, u32 size, const void* data);
    // 0 while there is no buffer object.
    u32 get_size() const;
    // `size` bytes at the byte offset; a transfer past the buffer's size is refused.
    bool sub_data_write(Renderer* renderer, u64 offset, u64 size, const void* data);
    bool sub_data_read(Renderer* renderer, u64 offset, u64 size, void* out);

private:
    std::unique_ptr<GpuBufferData> data_;
};

}  // namespace tdc
