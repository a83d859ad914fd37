#pragma once
// Whole-mesh work kept by the core mesh: subsets and meshlets.
//
// Subsets are the connected parts of the mesh: faces that share a vertex, directly or through
// other faces, are in one subset; subsets are numbered in the order of their first face, and
// building them moves each subset's faces together (in their order) so that a subset draws as one
// run of faces.
//
// Meshlets are greedy runs of faces in face order: a meshlet takes faces while its distinct
// vertices stay within the vertex limit and its triangles within the triangle limit. Each lists
// its vertices (mesh vertex indices) and, three per triangle, indices into that list.

#include <vector>

#include "tdc/types.h"

namespace tdc {

class GpuBuffer;
class MeshData;

struct Meshlet {
    std::vector<u32> vertices;
    std::vector<u32> indices;
};

struct MeshParts {
    struct Subset {
        u64 first_face = 0, num_faces = 0;
    };
    std::vector<Subset> subsets;
    std::vector<Meshlet> meshlets;
    bool wireframe_quad = false;
    GpuBuffer* vertex_source = nullptr;  // one reference held

    MeshParts() = default;
    MeshParts(const MeshParts&) = delete;
    MeshParts& operator=(const MeshParts&) = delete;
    ~MeshParts();

    void build_subsets(MeshData* data);
    // False for a vertex limit below 3 or a triangle limit of 0, with the meshlets left as they were.
    bool build_meshlets(const MeshData& data, u32 max_vertices, u32 max_triangles);
};

}  // namespace tdc
