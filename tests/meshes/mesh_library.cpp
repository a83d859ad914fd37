// A user mesh library for the tests: a unit quad in the xy-plane, two faces, its x and y scaled by
// the number that the parameter string holds (1 for none). Variants: MESH_LIBRARY_NO_FACES_EXPORT
// lacks "mesh_get_faces", MESH_LIBRARY_ZERO_FACES counts no faces, MESH_LIBRARY_NULL_VERTICES
// gives no vertex array, MESH_LIBRARY_FACE_PAST_END names vertex 4 of 4, MESH_LIBRARY_HUGE
// counts more vertices than any storage takes.

#include <cstdint>
#include <cstdlib>

namespace {

struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};
struct Face {
    std::uint32_t index[4];
};

Vertex vertices[4];
// The fourth word is noise the engine must ignore.
[[maybe_unused]] Face faces[2] = {{{0, 1, 2, 0xDEADBEEF}}, {{0, 2, 3, 7}}};

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT std::uint64_t mesh_get_num_vertices(const char*) {
#ifdef MESH_LIBRARY_HUGE
    return std::uint64_t{1} << 40;
#else
    return 4;
#endif
}

EXPORT std::uint64_t mesh_get_num_faces(const char*) {
#ifdef MESH_LIBRARY_ZERO_FACES
    return 0;
#else
    return 2;
#endif
}

EXPORT const void* mesh_get_vertices(const char* params) {
#ifdef MESH_LIBRARY_NULL_VERTICES
    return nullptr;
#endif
    const float scale = params && *params ? std::strtof(params, nullptr) : 1.0f;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        vertices[i] = {
            {corners[i][0] * scale, corners[i][1] * scale, 0.5f}, {0, 0, 1}, {corners[i][0], corners[i][1]}};
    return vertices;
}

#ifndef MESH_LIBRARY_NO_FACES_EXPORT
EXPORT const void* mesh_get_faces(const char*) {
#ifdef MESH_LIBRARY_FACE_PAST_END
    faces[1].index[2] = 4;
#endif
    return faces;
}
#endif
