// The exported vertex-pool family: creation, drawing, single vertices, the mapped buffer and the
// transfers (the n-body simulation is in vertex_pool_nbody.cpp).
#include "tdn/vertex_pool.h"

#include <cstring>

#include "api/scene/points_lookup.h"
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "tdc/buffer_object.h"
#include "tdc/gpu_buffer.h"
#include "tdc/vertex_pool.h"
#include "tdn/utils.h"

namespace {

using tdc::VertexPool;
using tdn::CallSite;

// The default site is filled in where pool() is called, so a failed lookup is traced as the
// calling export's. Exports without a window argument pass 0, and null means there is no such
// pool.
VertexPool* pool(int window, int id, const CallSite& site = CallSite::current()) {
    return tdn::points_lookup::find_vertex_pool(window, id, site);
}

// The cast goes through tdc::Node because that is the type the pointer must have had when it
// became void*. Nothing checks the node's kind, so the caller must pass a live vertex pool.
VertexPool* pool_at(void* p) { return static_cast<VertexPool*>(static_cast<tdc::Node*>(p)); }

tdc::Renderer* renderer_of(int window) { return tdn::window3d_get_renderer_by_id(static_cast<u32>(window)); }

// The template argument and the node type constant must name the same type: the constant selects
// the node, and the template decides what the result is taken for.
tdc::GpuBuffer* gpu_buffer(int window, int id, const CallSite& site = CallSite::current()) {
    return tdn::points_lookup::find<tdc::GpuBuffer>(static_cast<u32>(window), id, tdc::NODE_TYPE_GPU_BUFFER,
                                                    site);
}

// The floats [first, first + 4) of the vertex in the pool's current mapping; null without one or
// for an index past the pool.
f32* mapped_floats(VertexPool* p, u64 index, u32 first) {
    // The index is tested before any address is formed. &v[index] steps by whole PoolVertex
    // structures and first then steps by floats, so index 2 with first 8 lands 32 bytes into the
    // third vertex.
    if (!p || index >= p->get_pool_size()) return nullptr;
    auto* v = static_cast<tdc::PoolVertex*>(p->get_mapped_vertex_buffer());
    return v ? reinterpret_cast<f32*>(&v[index]) + first : nullptr;
}

// A null target is how mapped_floats reports a missing pool, a missing mapping or a bad index, so
// all three end here as false with nothing written.
bool write4(f32* at, float a, float b, float c, float d) {
    if (!at) return false;
    at[0] = a;
    at[1] = b;
    at[2] = c;
    at[3] = d;
    return true;
}

// Each output may be null and is then skipped, which lets a caller ask for a single component. On
// failure the outputs keep their old values.
bool read4(const f32* at, float* a, float* b, float* c, float* d) {
    if (!at) return false;
    float* out[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        if (out[i]) *out[i] = at[i];
    return true;
}

using tdn::points_lookup::put4;

// Offsets into PoolVertex counted in floats, not bytes: a position takes floats 0 to 3, a normal 8
// to 11 and a colour 12 to 15. They must follow that structure's layout, since mapped_floats
// reinterprets the vertex as a plain float array.
constexpr u32 kPosition = 0, kNormal = 8, kColor = 12;

}  // namespace

// The arguments are checked before a record exists, so a refusal there has nothing to undo. After
// that the record is made, its pool and optional n-body arrays are allocated, and only a complete
// pool is registered with a window.
bool TDN_C_VertexPool_Init(u64 count, bool nbody, bool flag, int value, int* id) {
    constexpr u64 kMost = VertexPool::kMaxVertices;
    if (count == 0 || count > kMost)
        return TDN_FAIL("a pool of %llu vertices: it holds 1 to %llu", static_cast<unsigned long long>(count),
                        static_cast<unsigned long long>(kMost));
    // The usage value counts only when flag is set; without it any value passes this test, and
    // init_pool receives both as given.
    if (flag && (value < 0 || value > static_cast<int>(tdc::BUFFER_OBJECT_USAGE_STREAM_COPY)))
        return TDN_FAIL("there is no buffer usage %d", value);
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return TDN_FAIL("no engine");
    tdn::VertexPoolRecord* record = tdn::create_vertex_pool_record(k);
    if (!record) return TDN_FAIL("there is no scene to make the pool in");
    auto* p = static_cast<VertexPool*>(record->core_node());
    // The order matters: the n-body arrays are tried only after the pool itself has its memory,
    // and only on request. If either step fails the record is discarded, which has to happen
    // before scene_plain_register puts it into a window's copy.
    if (!p->init_pool(count, flag, value) || (nbody && !record->alloc_nbody(count))) {
        tdn::scene_discard_record(k, record);
        return TDN_FAIL("no memory for %llu vertices", static_cast<unsigned long long>(count));
    }
    // The id is read before the registration so that nothing after that call touches the record,
    // which other threads may reach by then. The result of the registration is ignored, as a pool
    // that no window's copy took still counts as made.
    const u32 made = record->id;
    tdn::scene_plain_register(k, 0, record);
    if (id) *id = static_cast<int>(made);
    return true;
}

bool TDN_C_VertexPool_Render(int window, int id, int start, int count) {
    VertexPool* p = pool(window, id);
    // The renderer is looked up only for a pool that was found, so the one test of r below covers
    // both pointers. The mapping and transfer exports use the same chain.
    tdc::Renderer* r = p ? renderer_of(window) : nullptr;
    if (!r) return false;
    // The range reaches the draw through the pool's own state, so both setters must run before
    // render. start and count are passed on without being compared with the pool's size.
    p->set_render_start_offset(start);
    p->set_render_num_vertices(count);
    p->render(r, p);
    return true;
}

bool tdn_vertex_pool_set_point_sprite_state(int window, int id, int state) {
    VertexPool* p = pool(window, id);
    if (!p) return false;
    p->set_point_sprite_state(state != 0);
    return true;
}

// Returns nothing, so a caller can't tell an unknown id from a flag that was set.
void tdn_vertex_pool_set_dirty(int id, bool state) {
    if (VertexPool* p = pool(0, id)) p->get_vertex_pool_data()->set_dirty(state);
}

// count is required here: without it the answer is null and no lookup is made. It is written only
// when the pool was found.
void* tdn_vertex_pool_get_vertices_buffer(int id, u64* count) {
    VertexPool* p = count ? pool(0, id) : nullptr;
    if (!p) return nullptr;
    *count = p->get_pool_size();
    return p->get_pool_ptr();
}

void* tdn_vertex_pool_get_vertex_buffer(int window, int id) {
    VertexPool* p = pool(window, id);
    return p ? p->get_pool_ptr() : nullptr;
}

float* tdn_vertex_pool_get_position_buffer(int window, int id) {
    VertexPool* p = pool(window, id);
    return p ? p->get_position_ptr() : nullptr;
}

float* tdn_vertex_pool_get_color_buffer(int window, int id) {
    VertexPool* p = pool(window, id);
    return p ? p->get_color_ptr() : nullptr;
}

// Hands out the mapping that exists at the moment and doesn't make one; tdn_vertex_pool_map_vb
// does that.
void* tdn_vertex_pool_get_mapped_vertex_buffer(int window, int id) {
    VertexPool* p = pool(window, id);
    return p ? p->get_mapped_vertex_buffer() : nullptr;
}

// Call this before the vb_ accessors below, which work on the pool's current mapping, and end with
// tdn_vertex_pool_unmap_vb. The count is optional and is written before the mapping is tried, so
// it can be set even when the result is null.
void* tdn_vertex_pool_map_vb(int window, int id, u64* count) {
    VertexPool* p = pool(window, id);
    tdc::Renderer* r = p ? renderer_of(window) : nullptr;
    if (!r) return nullptr;
    if (count) *count = p->get_pool_size();
    return p->map_vertex_buffer_v2(r);
}

bool tdn_vertex_pool_unmap_vb(int window, int id) {
    VertexPool* p = pool(window, id);
    tdc::Renderer* r = p ? renderer_of(window) : nullptr;
    return r && p->unmap_vertex_buffer(r);
}

bool TDN_C_VertexPool_SetVertexPosition(int id, u64 index, float x, float y, float z, float w) {
    VertexPool* p = pool(0, id);
    return p && p->set_vertex_position(index, {x, y, z, w});
}

bool tdn_vertexpool_set_vertex_position_fast(int id, u64 index, float x, float y, float z, float w) {
    VertexPool* p = pool(0, id);
    return p && p->set_vertex_position_fast(index, {x, y, z, w});
}

// The _ptr forms skip the lookup by id, which suits loops over many vertices. A null pointer
// answers false without a trace.
bool TDN_C_VertexPool_SetVertexPosition_ptr(void* p, u64 index, float x, float y, float z, float w) {
    return p && pool_at(p)->set_vertex_position(index, {x, y, z, w});
}

bool TDN_C_VertexPool_SetVertexColor(int id, u64 index, float r, float g, float b, float a) {
    VertexPool* p = pool(0, id);
    return p && p->set_vertex_color(index, {r, g, b, a});
}

bool TDN_C_VertexPool_SetVertexColor_ptr(void* p, u64 index, float r, float g, float b, float a) {
    return p && pool_at(p)->set_vertex_color(index, {r, g, b, a});
}

// The index is tested here because the pool's getter gives back a vector and not a success flag;
// the setters above leave that answer to the pool. With 100 vertices, index 99 is read and index
// 100 answers false with out untouched.
bool tdn_vertex_pool_get_vertex_position(int id, u64 index, float* out) {
    VertexPool* p = out ? pool(0, id) : nullptr;
    if (!p || index >= p->get_pool_size()) return false;
    put4(p->get_vertex_position(index), out);
    return true;
}

bool tdn_vertex_pool_get_vertex_color(int id, u64 index, float* out) {
    VertexPool* p = out ? pool(0, id) : nullptr;
    if (!p || index >= p->get_pool_size()) return false;
    put4(p->get_vertex_color(index), out);
    return true;
}

// In the vb_ functions a failed lookup needs no test of its own: the null pool passes through
// mapped_floats as a null address, and write4 or read4 turns that into false.
bool tdn_vertex_pool_vb_set_position(int window, int id, u64 index, float x, float y, float z, float w) {
    return write4(mapped_floats(pool(window, id), index, kPosition), x, y, z, w);
}
bool tdn_vertex_pool_vb_set_position_ptr(void* p, u64 index, float x, float y, float z, float w) {
    return p && write4(mapped_floats(pool_at(p), index, kPosition), x, y, z, w);
}
bool tdn_vertex_pool_vb_get_position(int window, int id, u64 index, float* x, float* y, float* z, float* w) {
    return read4(mapped_floats(pool(window, id), index, kPosition), x, y, z, w);
}
bool tdn_vertex_pool_vb_get_position_ptr(void* p, u64 index, float* x, float* y, float* z, float* w) {
    return p && read4(mapped_floats(pool_at(p), index, kPosition), x, y, z, w);
}
// Same path as the position, but starting at float 8, so only the four floats of the normal change
// and the rest of the mapped vertex stays as it was.
bool tdn_vertex_pool_vb_set_normal(int window, int id, u64 index, float x, float y, float z, float w) {
    return write4(mapped_floats(pool(window, id), index, kNormal), x, y, z, w);
}
bool tdn_vertex_pool_vb_get_normal(int window, int id, u64 index, float* x, float* y, float* z, float* w) {
    return read4(mapped_floats(pool(window, id), index, kNormal), x, y, z, w);
}
bool tdn_vertex_pool_vb_set_color(int window, int id, u64 index, float r, float g, float b, float a) {
    return write4(mapped_floats(pool(window, id), index, kColor), r, g, b, a);
}
bool tdn_vertex_pool_vb_set_color_ptr(void* p, u64 index, float r, float g, float b, float a) {
    return p && write4(mapped_floats(pool_at(p), index, kColor), r, g, b, a);
}
bool tdn_vertex_pool_vb_get_color(int window, int id, u64 index, float* r, float* g, float* b, float* a) {
    return read4(mapped_floats(pool(window, id), index, kColor), r, g, b, a);
}
bool tdn_vertex_pool_vb_get_color_ptr(void* p, u64 index, float* r, float* g, float* b, float* a) {
    return p && read4(mapped_floats(pool_at(p), index, kColor), r, g, b, a);
}
bool tdn_vertex_pool_vb_set_tangent(int, int, u64, float, float, float, float) { return false; }
bool tdn_vertex_pool_vb_get_tangent(int, int, u64, float*, float*, float*, float*) { return false; }

// Pool, buffer and renderer are looked up in turn, each only if the one before was found. A
// non-null r therefore proves all three, and a miss stops the later lookups.
bool tdn_vertex_pool_vertices_to_gpu_buffer(int window, int id, int buffer) {
    VertexPool* p = pool(window, id);
    tdc::GpuBuffer* b = p ? gpu_buffer(window, buffer) : nullptr;
    tdc::Renderer* r = b ? renderer_of(window) : nullptr;
    return r && p->vertices_to_gpu_buffer(r, b);
}

bool tdn_vertex_pool_vertices_from_gpu_buffer(int window, int id, int buffer) {
    VertexPool* p = pool(window, id);
    tdc::GpuBuffer* b = p ? gpu_buffer(window, buffer) : nullptr;
    tdc::Renderer* r = b ? renderer_of(window) : nullptr;
    return r && p->vertices_from_gpu_buffer(r, b);
}

// data and count go to the pool unchanged, and the answer is the pool's own. The double variants
// have their own pool methods, so the caller's array is not converted here.
bool tdn_vertex_pool_vertices_position_from_vec4_buffer(int window, int id, const float* data, int count) {
    VertexPool* p = pool(window, id);
    return p && p->vertices_position_from_vec4_buffer(renderer_of(window), data, count);
}
bool tdn_vertex_pool_vertices_position_from_vec4d_buffer(int window, int id, const double* data, int count) {
    VertexPool* p = pool(window, id);
    return p && p->vertices_position_from_vec4d_buffer(renderer_of(window), data, count);
}
bool tdn_vertex_pool_vertices_color_from_vec4_buffer(int window, int id, const float* data, int count) {
    VertexPool* p = pool(window, id);
    return p && p->vertices_color_from_vec4_buffer(renderer_of(window), data, count);
}
bool tdn_vertex_pool_vertices_color_from_vec4d_buffer(int window, int id, const double* data, int count) {
    VertexPool* p = pool(window, id);
    return p && p->vertices_color_from_vec4d_buffer(renderer_of(window), data, count);
}

// No renderer is looked up, since set_vertex_source takes only the buffer.
bool tdn_vertex_pool_set_vertex_source(int window, int id, int buffer) {
    VertexPool* p = pool(window, id);
    tdc::GpuBuffer* b = p ? gpu_buffer(window, buffer) : nullptr;
    return b && p->set_vertex_source(b);
}

bool tdn_vertex_pool_set_vertex_source_v2(int window, int id, int mesh) {
    VertexPool* p = pool(window, id);
    tdn::Kernel* k = tdn::engine_kernel();
    tdc::Mesh* m =
        p ? tdn::window3d_get_mesh_node_by_id(k, static_cast<u32>(window), static_cast<u32>(mesh)) : nullptr;
    if (!m) return false;
    // The layout was settled when the mesh was created, so it can't be switched here. A mesh with
    // separate vertex arrays is refused before the pool is changed, and the caller has to build it
    // again with the setting off.
    if (m->get_vertex_alloc_params().separate_vertex_arrays) {
        tdn::Utils::tracef_error(
            "*** td_vertex_pool.set_vertex_source_v2(): mesh must have interleaved vertex array - Call "
            "td_mesh.set_vertex_alloc_params_separate_vertex_arrays(0) before creating the mesh.");
        return false;
    }
    return p->set_vertex_source_v2(m);
}
