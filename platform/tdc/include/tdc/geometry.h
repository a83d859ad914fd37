#pragma once
// Geometry storage shared by meshes: allocation parameters, vertex buffers and mega geometries.

#include "tdc/types.h"

namespace tdc {

class Renderer;

// The current mesh-building settings that every mesh creator copies.
struct GeometryCoreAllocParams {
    bool separate_vertex_arrays = false;
    bool faces_32bit = true;
    u32 attribute_dimensions[16] = {};
    u32 num_vertices = 0;
    u32 passthrough[4] = {};
    u32 vertex_format = 0;
    void reset() { *this = GeometryCoreAllocParams{}; }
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
