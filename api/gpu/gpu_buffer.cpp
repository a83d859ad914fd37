// GPU buffers: the record, its creators and the operations, each a lookup of the window and the
// buffer (node type 49) in the window's registry copy, then one call of the core buffer whose
// answer is the function's. Every lookup and pointer test comes before the core call.

#include "tdn/gpu_buffer.h"

#include <cstring>

#include "api/gpu/gpu_buffer_lookup.h"
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/node_factories.h"
#include "engine/scene_registry.h"
#include "tdc/camera.h"
#include "tdc/gpu_program.h"
#include "tdc/texture.h"

namespace {

using tdn::FoundGpuBuffer;
using tdn::u32;
using tdn::u64;

// The match is exact and case-sensitive, and a null or unknown text falls through to uniform, so a
// misspelled type gives a uniform buffer and not a failure.
u32 kind_code(const char* type) {
    if (!type) return tdc::GPU_BUFFER_TYPE_UNIFORM;
    if (std::strcmp(type, "SHADER_STORAGE") == 0 || std::strcmp(type, "STORAGE") == 0)
        return tdc::GPU_BUFFER_TYPE_STORAGE;
    if (std::strcmp(type, "ATOMIC_COUNTER") == 0) return tdc::GPU_BUFFER_TYPE_ATOMIC_COUNTER;
    return tdc::GPU_BUFFER_TYPE_UNIFORM;
}

// `other` for a text that names no usage.
u32 usage_code(const char* usage, u32 other) {
    // The position in this table is the code: index i answers i + 1, so "GL_STATIC_DRAW" gives 1
    // and "GL_STREAM_COPY", at index 8, gives 9. Reordering the names would change what callers
    // get for the same text.
    static const char* const names[] = {"GL_STATIC_DRAW",  "GL_STATIC_READ",  "GL_STATIC_COPY",
                                        "GL_DYNAMIC_DRAW", "GL_DYNAMIC_READ", "GL_DYNAMIC_COPY",
                                        "GL_STREAM_DRAW",  "GL_STREAM_READ",  "GL_STREAM_COPY"};
    // A null or empty text never reaches `other`; that answer is only for a non-empty text that is
    // not in the table.
    if (!usage || !*usage) return tdc::BUFFER_OBJECT_USAGE_STATIC_READ;
    for (u32 i = 0; i < 9; ++i)
        if (std::strcmp(usage, names[i]) == 0) return i + 1;
    return other;
}

// A new record whose buffer `alloc` allocated, in the window's copy; when the allocation fails
// the record is killed again before any copy holds it, and no id is written.
template <class Alloc>
bool create_with(tdn::Window3d* w, int* id, const char* state, Alloc&& alloc, const tdn::CallSite& site) {
    // Without a kernel no record is attempted, so both a missing kernel and a failed record
    // creation end in the one failure below.
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::RegistryRecord* record = k ? tdn::create_gpu_buffer_record(k) : nullptr;
    if (!record) return tdn::fail_at(site, "there is no scene to make the GPU buffer in");
    auto* buffer = static_cast<tdc::GpuBuffer*>(record->core_node());
    // The state is set before the allocation, so the buffer already carries it when `alloc` runs.
    if (state) buffer->set_state(state, true);
    if (!alloc(buffer)) {
        tdn::scene_discard_record(k, record);
        return tdn::fail_at(site, "the GPU buffer could not be allocated");
    }
    // The id is read while the record is still only this function's; after the registration the
    // record is not touched again, and the caller's id is written last.
    const u32 made = record->id;
    tdn::scene_plain_register(k, w->id, record);
    *id = static_cast<int>(made);
    return true;
}

}  // namespace

bool tdn_gpu_buffer_create(int window, int* id, const char* type, const char* usage, unsigned int size,
                           const char* state) {
    if (!id || !type || size == 0) return TDN_FAIL(!id ? "no id pointer" : !type ? "no type" : "a size of 0");
    // The limit itself is allowed: a size equal to kGpuBufferMaxSize passes.
    if (size > tdc::kGpuBufferMaxSize)
        return TDN_FAIL("a size of %u bytes is past the %u bytes a GPU buffer may hold", size,
                        tdc::kGpuBufferMaxSize);
    // Taken here and handed down, so that a miss in the window lookup or in create_with is traced
    // as this function's failure.
    const auto site = tdn::CallSite::current();
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window), site);
    if (!w) return false;
    // An unknown usage text becomes 0 here and goes to the core allocation as that, while
    // tdn_gpu_buffer_create_uniform turns it into static read. Null or empty is static read in
    // both.
    const u32 kind = kind_code(type), code = usage_code(usage, 0);
    return create_with(
        w, id, state, [&](tdc::GpuBuffer* b) { return b->alloc(w->renderer, kind, code, size, nullptr); }, site);
}

// Takes no size: the core allocation gets the program's data and the block index instead, so the
// size tests of tdn_gpu_buffer_create have no place here.
bool tdn_gpu_buffer_create_uniform(int window, int* id, const char* usage, int program, unsigned int block_index,
                                   const char* state) {
    if (!id) return TDN_FAIL("no id pointer");
    const auto site = tdn::CallSite::current();
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window), site);
    if (!w) return false;
    // The program is looked up before create_with makes a record, so a wrong program id leaves
    // nothing to discard.
    auto* p = static_cast<tdc::GpuProgram*>(w->node(static_cast<u32>(program), tdc::NODE_TYPE_GPU_PROGRAM, site));
    if (!p) return false;
    const u32 code = usage_code(usage, tdc::BUFFER_OBJECT_USAGE_STATIC_READ);
    return create_with(
        w, id, state,
        [&](tdc::GpuBuffer* b) {
            return b->alloc_uniform_buffer_v2(w->renderer, code, p->get_data(), block_index, nullptr);
        },
        site);
}

bool tdn_gpu_buffer_set_value_1ui64_bindless_texture(int window, int buffer, unsigned long long offset,
                                                     int texture) {
    const auto site = tdn::CallSite::current();
    FoundGpuBuffer f;
    if (!tdn::find_gpu_buffer(window, buffer, &f, site)) return false;
    // The texture must be a node of the same window as the buffer, since it is searched in that
    // window's registry copy.
    auto* t = static_cast<tdc::Texture*>(f.window->node(static_cast<u32>(texture), tdc::NODE_TYPE_TEXTURE, site));
    if (!t) return false;
    // What lands in the buffer is the texture's 64-bit bindless handle, not its node id.
    return f.buffer->set_value_ui64(f.renderer(), offset, t->get_data_ptr()->get_bindless_handle());
}

namespace {

// OpenGL clip space (depth -w..w, y up) to Vulkan's (depth 0..w, y down), made afresh per call.
tdc::mat4 vulkan_clip() {
    // Starting from the identity, z becomes 0.5 * z + 0.5 * w and y changes sign. With w = 2, a
    // depth of -2 becomes 0 and a depth of 2 stays 2.
    tdc::mat4 k;
    k.identity();
    k[5] = -1.0f;
    k[10] = 0.5f;
    k[14] = 0.5f;
    return k;
}

// The camera matrix the keyword names; false for none of them.
bool camera_matrix(tdc::Camera* c, const char* keyword, tdc::mat4* m) {
    const auto has = [&](const char* word) { return std::strstr(keyword, word) != nullptr; };
    const tdc::mat4 p = c->get_projection_matrix(), v = c->get_view_matrix();
    // The words are searched as substrings, so longer ones must be tested before those they
    // contain: "camera_view_projection_vk" also contains "view_projection", "view" and
    // "projection". Moving the "view" test up would give the plain view matrix for it.
    if (has("view_projection_vk")) {
        // The clip change stands leftmost in the product, so it acts after view and projection, on
        // clip-space coordinates.
        tdc::mat4 k = vulkan_clip();
        k *= p;
        *m = k * v;
    } else if (has("view_projection")) {
        *m = p * v;
    } else if (has("inv_view")) {
        *m = c->get_inverse_view_matrix();
    } else if (has("view")) {
        *m = v;
    } else if (has("inv_projection_vk")) {
        *m = (vulkan_clip() * p).inverse();
    } else if (has("projection_vk")) {
        *m = vulkan_clip() * p;
    } else if (has("inv_projection")) {
        *m = c->get_inverse_projection_matrix();
    } else if (has("projection")) {
        *m = p;
    } else {
        return false;
    }
    return true;
}

// Substring tests again, longest first: "global_transform_inv_transp" contains both
// "global_transform_inv" and "global_transform". The inverse transpose is the form that keeps
// normals perpendicular under uneven scaling. For an unknown word the matrix is left unwritten and
// the answer is false.
bool object_matrix(tdc::Object* o, const char* keyword, tdc::mat4* m) {
    const auto has = [&](const char* word) { return std::strstr(keyword, word) != nullptr; };
    if (has("local_transform"))
        *m = o->get_transform();
    else if (has("global_transform_inv_transp"))
        *m = o->get_absolute_transform().inverse().transpose();
    else if (has("global_transform_inv"))
        *m = o->get_absolute_transform().inverse();
    else if (has("global_transform"))
        *m = o->get_absolute_transform();
    else
        return false;
    return true;
}

}  // namespace

bool tdn_gpu_buffer_set_matrix4x4(int window, int buffer, unsigned long long offset, int node,
                                  const char* keyword) {
    // Tested first because strstr must not be given a null text.
    if (!keyword) return TDN_FAIL("no keyword");
    const auto site = tdn::CallSite::current();
    FoundGpuBuffer f;
    if (!tdn::find_gpu_buffer(window, buffer, &f, site)) return false;
    // Filled by one of the two branches below; each path that does not fill it returns before the
    // core call.
    tdc::mat4 m;
    // "camera" is tested before "object", so a keyword holding both words is read as a camera
    // keyword and the node must then be a camera.
    if (std::strstr(keyword, "camera")) {
        auto* c = static_cast<tdc::Camera*>(f.window->node_of_type(static_cast<u32>(node), tdc::NODE_TYPE_CAMERA, site));
        if (!c) return false;
        if (!camera_matrix(c, keyword, &m)) return tdn::fail_at(site, "no camera matrix is named by \"%s\"", keyword);
    } else if (std::strstr(keyword, "object")) {
        auto* o = static_cast<tdc::Object*>(f.window->node(static_cast<u32>(node), tdc::NODE_TYPE_OBJECT, site));
        if (!o) return false;
        if (!object_matrix(o, keyword, &m)) return tdn::fail_at(site, "no object matrix is named by \"%s\"", keyword);
    } else {
        return tdn::fail_at(site, "the keyword \"%s\" names neither a camera nor an object matrix", keyword);
    }
    return f.buffer->set_value_mat4(f.renderer(), offset, m);
}
