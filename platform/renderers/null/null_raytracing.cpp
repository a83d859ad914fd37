// The recording renderer's on-screen display and ray tracing: every operation journalled with its
// arguments, ray-tracing objects kept by handle with their instances, answers as the test set them.

#include <mutex>

#include "null_explicit.h"

namespace tdc {

using explicit_words::words;

namespace {

// Answers on-screen display and ray-tracing operations without drawing or tracing: each one hands
// its arguments to the journal, then replies with values a test stored in advance. Operations that
// just report success pass the journal's outcome through raytracing_result, so true needs both
// that outcome and the stored result. The shared state is raytracing_, the stored answers, and
// raytracing_objects_, a map from handle to instance list; mutex_ guards both and is taken after
// the journal call. A handle has to come from vk_raytracing_new before instances can be added to
// it, moved or read back.
std::string shown(const char* text) { return text ? text : "(null)"; }
std::string shown(const MeshData* mesh) { return mesh ? "mesh" : "none"; }
std::string shown(const GpuRenderTarget* target) { return target ? std::to_string(target->id) : "none"; }
// Elements go out in storage order, separated by spaces, so an identity matrix starts "1 0 0 0 0
// 1". The %g format keeps six significant digits, so matrices that differ by less look the same in
// the journal.
std::string shown(const mat4& m) {
    std::string out;
    for (f32 v : m.m) {
        if (!out.empty()) out += ' ';
        explicit_words::word(out, v);
    }
    return out;
}

}  // namespace

// Replaces the whole set at once, properties included: a property absent from the new set is
// unknown from then on.
void NullRenderer::set_raytracing_answers(RaytracingAnswers answers) {
    std::lock_guard lock(mutex_);
    raytracing_ = std::move(answers);
}

// Returns a copy, so the caller can read it without the lock. An unknown handle and a handle
// without instances both give an empty vector.
std::vector<NullRenderer::RaytracingInstance> NullRenderer::raytracing_instances(u64 handle) const {
    std::lock_guard lock(mutex_);
    auto it = raytracing_objects_.find(handle);
    return it == raytracing_objects_.end() ? std::vector<RaytracingInstance>{} : it->second;
}

// Takes mutex_ itself, so callers pass in the journal's outcome without holding it. A failed call
// gives false even when the stored result is true.
bool NullRenderer::raytracing_result(bool called) {
    std::lock_guard lock(mutex_);
    return called && raytracing_.result;
}

// ---- The display ----

bool NullRenderer::zelk_osd_init(CommandList* list, const char* font_name, f32 font_size) {
    // The list is tested last, so a call without one is still journalled, with "none" in its
    // place, before it returns false.
    return raytracing_result(journal_call("zelk_osd_init", words(list, shown(font_name), font_size))) && list;
}
void NullRenderer::zelk_osd_terminate() { journal_call("zelk_osd_terminate", ""); }
void NullRenderer::zelk_osd_text_reset() { journal_call("zelk_osd_text_reset", ""); }
void NullRenderer::zelk_osd_text2d(i32 a, i32 b, f32 c, f32 d, f32 e, f32 f, const char* text) {
    journal_call("zelk_osd_text2d", words(a, b, c, d, e, f, shown(text)));
}
bool NullRenderer::zelk_osd_draw_font(CommandList* list, i32 a, i32 b) {
    return raytracing_result(journal_call("zelk_osd_draw_font", words(list, a, b))) && list;
}
bool NullRenderer::zelk_osd_draw_traingle(CommandList* list) {
    return raytracing_result(journal_call("zelk_osd_draw_traingle", words(list))) && list;
}

// ---- Ray tracing ----

namespace {

// A property of the answers into `value`; false for a name not there.
template <class T>
bool property(const NullRenderer::RaytracingAnswers& answers, bool called, const char* name, T* value) {
    // A null name has to be turned away before the lookup, which needs a real string.
    if (!called || !name) return false;
    auto it = answers.properties.find(name);
    if (it == answers.properties.end()) return false;
    // A null value pointer turns the query into a test for presence. The cast fits the answer to
    // the caller's type, so in the u32 getters a stored integer beyond 32 bits loses its upper
    // bits.
    if (value) *value = static_cast<T>(it->second);
    return true;
}

}  // namespace

bool NullRenderer::vk_raytracing_get_property_value_nv(RendererGpu* gpu, const char* name, u32* value) {
    const bool called = journal_call("vk_raytracing_get_property_value_nv", words(gpu, shown(name)));
    // Held across the lookup because property reads raytracing_ through a reference.
    std::lock_guard lock(mutex_);
    return property(raytracing_, called, name, value);
}
bool NullRenderer::vk_raytracing_pipeline_get_property_value_u32(RendererGpu* gpu, const char* name,
                                                                 u32* value) {
    const bool called =
        journal_call("vk_raytracing_pipeline_get_property_value_u32", words(gpu, shown(name)));
    std::lock_guard lock(mutex_);
    return property(raytracing_, called, name, value);
}
bool NullRenderer::vk_raytracing_acceleration_structure_get_property_value_u32(RendererGpu* gpu,
                                                                               const char* name, u32* value) {
    const bool called =
        journal_call("vk_raytracing_acceleration_structure_get_property_value_u32", words(gpu, shown(name)));
    std::lock_guard lock(mutex_);
    return property(raytracing_, called, name, value);
}
bool NullRenderer::vk_raytracing_acceleration_structure_get_property_value_u64(RendererGpu* gpu,
                                                                               const char* name, u64* value) {
    const bool called =
        journal_call("vk_raytracing_acceleration_structure_get_property_value_u64", words(gpu, shown(name)));
    std::lock_guard lock(mutex_);
    return property(raytracing_, called, name, value);
}

u64 NullRenderer::vk_raytracing_new(RendererGpu* gpu) {
    // A missing gpu is journalled as "none" and then answered with 0, the value for no object.
    if (!journal_call("vk_raytracing_new", words(gpu)) || !gpu) return 0;
    std::lock_guard lock(mutex_);
    // Numbering starts at 1, which keeps 0 free for failure: with two objects in the map the next
    // handle is 3. This relies on entries staying in the map.
    const u64 handle = raytracing_objects_.size() + 1;
    // Indexing inserts an empty instance list. That makes the handle known to the instance methods
    // and raises the size the next handle is derived from.
    raytracing_objects_[handle];
    return handle;
}

bool NullRenderer::vk_raytracing_build_mesh_blas(u64 handle, MeshData* mesh) {
    // The handle is journalled but not looked up, so an unknown one gets the stored result as
    // well.
    return raytracing_result(journal_call("vk_raytracing_build_mesh_blas", words(handle, shown(mesh))));
}
bool NullRenderer::vk_raytracing_build_mesh_tlas(u64 handle, MeshData* mesh, const mat4& transform) {
    return raytracing_result(
        journal_call("vk_raytracing_build_mesh_tlas", words(handle, shown(mesh), shown(transform))));
}
u64 NullRenderer::vk_raytracing_blas_add_geometry(u64 handle, MeshData* mesh) {
    if (!journal_call("vk_raytracing_blas_add_geometry", words(handle, shown(mesh)))) return 0;
    std::lock_guard lock(mutex_);
    // The same stored number comes back whatever the handle and mesh are; a failed call gives 0
    // instead.
    return raytracing_.geometry;
}
bool NullRenderer::vk_raytracing_build_blas(u64 handle) {
    return raytracing_result(journal_call("vk_raytracing_build_blas", words(handle)));
}

u32 NullRenderer::raytracing_tlas_add_instance_data(u64 handle, const mat4& transform, u32 v1, u32 v2,
                                                    u32 v3) {
    if (!journal_call("raytracing_tlas_add_instance_data", words(handle, shown(transform), v1, v2, v3)))
        return 0;
    std::lock_guard lock(mutex_);
    auto it = raytracing_objects_.find(handle);
    if (it == raytracing_objects_.end()) return 0;
    it->second.push_back({transform, {v1, v2, v3}});
    // Indices count from 0 within each handle, so the third instance gets 2. A failed call or
    // unknown handle also answers 0; raytracing_instances shows whether an instance was really
    // added.
    return static_cast<u32>(it->second.size() - 1);
}
void NullRenderer::raytracing_tlas_update_instance_transform(u64 handle, u32 instance,
                                                             const mat4& transform) {
    if (!journal_call("raytracing_tlas_update_instance_transform", words(handle, instance, shown(transform))))
        return;
    std::lock_guard lock(mutex_);
    auto it = raytracing_objects_.find(handle);
    // An unknown handle or an index past the end changes nothing, though the call is already in
    // the journal. The three values given when the instance was added stay as they were.
    if (it != raytracing_objects_.end() && instance < it->second.size())
        it->second[instance].transform = transform;
}

bool NullRenderer::vk_raytracing_build_tlas(u64 handle, bool update) {
    // The update flag reaches the journal as 1 or 0 and has no effect on the kept instances.
    return raytracing_result(journal_call("vk_raytracing_build_tlas", words(handle, update)));
}
bool NullRenderer::vk_raytracing_update_tlas_instances(u64 handle) {
    return raytracing_result(journal_call("vk_raytracing_update_tlas_instances", words(handle)));
}
bool NullRenderer::vk_raytracing_set_ray_recursion_depth(u64 handle, u32 depth) {
    return raytracing_result(journal_call("vk_raytracing_set_ray_recursion_depth", words(handle, depth)));
}
bool NullRenderer::vk_raytracing_pipeline_build(u64 handle, PipelineStateRecord* state, i32 value_1,
                                                i32 value_2) {
    return raytracing_result(
        journal_call("vk_raytracing_pipeline_build", words(handle, state, value_1, value_2)));
}
bool NullRenderer::vk_raytracing_pipeline_bind(CommandList* list, PipelineStateRecord* state) {
    return raytracing_result(journal_call("vk_raytracing_pipeline_bind", words(list, state))) && list;
}
bool NullRenderer::vk_raytracing_descriptor_set_bind(CommandList* list, i32 ds) {
    return raytracing_result(journal_call("vk_raytracing_descriptor_set_bind", words(list, ds))) && list;
}
bool NullRenderer::vk_raytracing_shader_binding_table_build(u64 handle, PipelineStateRecord* state) {
    return raytracing_result(journal_call("vk_raytracing_shader_binding_table_build", words(handle, state)));
}
bool NullRenderer::vk_raytracing_raytrace(CommandList* list, u64 handle, u32 width, u32 height,
                                          GpuRenderTarget* target, u64 color_index) {
    // A missing target is shown as "none" and does not fail the call, while a missing list does.
    return raytracing_result(journal_call("vk_raytracing_raytrace",
                                          words(list, handle, width, height, shown(target), color_index))) &&
           list;
}

}  // namespace tdc
