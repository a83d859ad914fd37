#pragma once
// Geometry storage shared by meshes: allocation parameters, vertex buffers and mega geometries.

#include "tdc/types.h"

namespace tdc {

class Renderer;

// How a mesh lays out its storage: every mesh keeps a copy of its own. Attribute i has
// vertex_attrib_dim[i] components (1 to 4); with separate_vertex_arrays each attribute has an
// array of its own, else one interleaved array holds them all. Faces are 32-bit indices when
// force_face_u32 is set or vertex_count passes 65,535, else 16-bit. param_flag_a, param_value_a,
// param_value_b and param_flag_b are carried along for the renderers and mean nothing here.
struct MeshDataVertexAttribsAllocParams {
    u8 param_flag_a = 0;
    u8 separate_vertex_arrays = 0;
    u8 force_face_u32 = 1;
    u32 param_value_a = 0;
    u32 vertex_attrib_dim[16] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    u64 vertex_count = 0;
    u64 param_value_b = 0;
    u8 param_flag_b = 0;
    u32 vertex_format = 0;
};

struct GeometryCoreAllocParams {
    // Interleaved arrays, 32-bit faces, four components per attribute, everything else 0.
    static void reset(MeshDataVertexAttribsAllocParams* params) {
        *params = MeshDataVertexAttribsAllocParams{};
    }
};

class VertexBuffer {
public:
    VertexBuffer();
    virtual ~VertexBuffer();
    u32 getid() const { return id_; }
    // Frees the GPU side for the renderer.
    void free(Renderer* renderer);

private:
    u32 id_;
};

class MegaGeometry {
public:
    MegaGeometry();
    virtual ~MegaGeometry();
    u32 getid() const { return id_; }
    void killall_slabs();
    void cleanup(Renderer* renderer);

private:
    u32 id_;
};

}  // namespace tdc
