// The recording renderer's descriptor sets: resources kept by handle, push-constant ranges, and
// every push with its bytes, so that forwarding can be checked.

#include <cstring>

#include "null_explicit.h"
#include "tdc/log.h"

namespace tdc {

using explicit_words::words;

namespace {

using Set = NullExplicitState::DescriptorSet;

// The caller must already hold state.mutex: nothing is locked here, and the returned pointer leads
// into the sets map, where descriptorset_kill can erase the entry once the lock is released. The
// operation name goes only into the log, so that the message shows which call named an unknown
// set.
Set* find_set(NullExplicitState& state, u32 ds, const char* operation) {
    auto it = state.sets.find(ds);
    if (it != state.sets.end()) return &it->second;
    LogMgr::get().tracef_error("null renderer: %s: no descriptor set %u", operation, ds);
    return nullptr;
}

// Fills the fields that all kinds of resource share. The target, index, value, elements and gone
// mark keep their defaults, and rt_color, storage_image_resource and valued set the extra ones
// they need. The data pointer is borrowed, so drop_from_sets has to clear it when the object dies.
NullRenderer::DescriptorResource resource(const char* kind, const void* data, const TextureSampler* sampler,
                                          u64 binding, i32 stages) {
    NullRenderer::DescriptorResource r;
    r.kind = kind;
    r.data = data;
    r.sampler = sampler;
    r.binding = binding;
    r.stages = stages;
    return r;
}

// The handle is the position in the set's resource list, so the first three adds to a set return
// 0, 1 and 2. Since 0 is a real handle, failure has to be reported as kNoDescriptorHandle. Handles
// stay valid because resources are replaced in place and not removed singly.
u64 add(NullExplicitState& state, u32 ds, NullRenderer::DescriptorResource r, const char* operation) {
    std::lock_guard lock(state.mutex);
    Set* set = find_set(state, ds, operation);
    if (!set) return Renderer::kNoDescriptorHandle;
    set->resources.push_back(std::move(r));
    return set->resources.size() - 1;
}

// Swaps the record behind an existing handle, which keeps its number. The new record must be of
// the same kind: a handle made for a texture can't become a gpu_buffer. On failure the old record
// is untouched.
bool replace(NullExplicitState& state, u32 ds, u64 handle, NullRenderer::DescriptorResource r,
             const char* operation) {
    std::lock_guard lock(state.mutex);
    Set* set = find_set(state, ds, operation);
    if (!set) return false;
    // The range test must come first, since it guards the indexing after it. With two resources,
    // handles 0 and 1 pass and 2 is refused.
    if (handle >= set->resources.size() || set->resources[handle].kind != r.kind) {
        LogMgr::get().tracef_error("null renderer: %s: no %s resource %llu in descriptor set %u", operation,
                                   r.kind.c_str(), static_cast<unsigned long long>(handle), ds);
        return false;
    }
    // The whole record is overwritten, gone mark included, so replacing a destroyed resource with
    // a live one lets the set pass holds_gone again.
    set->resources[handle] = std::move(r);
    return true;
}

}  // namespace

// A destroyed object can leave its mark in three places: the flag for geometry cores, a resource
// itself, or one element of a texture array. This takes no lock, so the caller must hold the
// state's mutex, as built_set does.
bool NullExplicitState::DescriptorSet::holds_gone() const {
    if (geometry_core_gone) return true;
    for (const auto& r : resources) {
        if (r.gone) return true;
        for (const auto& e : r.elements)
            if (e.gone) return true;
    }
    return false;
}

// Called by the destroy listener with the mutex already held. It walks through every set and does
// not stop at the first match, because one object may sit in several sets, or under several
// handles of one set. Matching is by address alone.
void NullExplicitState::drop_from_sets(const void* object) {
    for (auto& [id, set] : sets) {
        for (auto& r : set.resources) {
            // A storage image can carry both a texture and a render target. Losing either one
            // clears both pointers, so the record is wholly gone and not half usable.
            if (r.data == object || r.target == object) {
                r.data = nullptr;
                r.target = nullptr;
                r.gone = true;
            }
            // Only the matching element is marked, and its sampler is cleared with it. The other
            // elements of the array keep their textures.
            for (auto& e : r.elements)
                if (e.texture == object) e = {nullptr, nullptr, true};
        }
        // The cast serves only to compare addresses; the object may be no mesh at all and is not
        // read. A mesh pushed twice loses both entries at once. Since the erased entries leave no
        // record to mark, the flag on the set remembers the loss, and nothing resets it while the
        // set lives.
        if (std::erase(set.geometry_cores, static_cast<const MeshData*>(object)) > 0) set.geometry_core_gone = true;
    }
}

// Returns a copy, so the caller can read it after the lock is released, and later updates don't
// change it. An unknown set or handle gives nullopt without an error in the log, unlike the
// recorded operations.
std::optional<NullRenderer::DescriptorResource> NullRenderer::descriptor_resource(u32 ds, u64 handle) const {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->sets.find(ds);
    if (it == explicit_->sets.end() || handle >= it->second.resources.size()) return std::nullopt;
    return it->second.resources[handle];
}

// An unknown set and a set without resources both give 0.
size_t NullRenderer::descriptor_resource_count(u32 ds) const {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->sets.find(ds);
    return it == explicit_->sets.end() ? 0 : it->second.resources.size();
}

// Copies the whole list, in the order in which the pushes were recorded and across all descriptor
// sets. Filter by the ds of each entry to look at one set.
std::vector<NullRenderer::Push> NullRenderer::pushes() const {
    std::lock_guard lock(explicit_->mutex);
    return explicit_->pushes;
}

// The renderer keeps ownership of the sampler. The lock covers the lookup only, not later use of
// the pointer.
TextureSampler* NullRenderer::texture_sampler_get_by_id(u32 id) {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->samplers.find(id);
    return it == explicit_->samplers.end() ? nullptr : it->second.get();
}

// Returns 0 when the journal call fails, and then no id is used up. Ids come from a counter that
// only rises, so the id of a killed set is not handed out again by it.
u32 NullRenderer::descriptorset_create(RendererGpu* gpu) {
    if (!journal_call("descriptorset_create", words(gpu))) return 0;
    std::lock_guard lock(explicit_->mutex);
    const u32 id = explicit_->next_set++;
    // Indexing the map is what creates the set: it inserts an empty one, not yet built, under the
    // new id.
    explicit_->sets[id];
    return id;
}

void NullRenderer::descriptorset_kill(u32 ds) {
    journal_call("descriptorset_kill", words(ds));
    std::lock_guard lock(explicit_->mutex);
    // Erasing an unknown id does nothing. For a known one the records go, but the buffers,
    // textures and meshes they point to are not owned by the set and live on. Pushes already
    // recorded for it stay in the list.
    explicit_->sets.erase(ds);
}

// The journal entry is made before the set is looked up, so a call with an unknown set is still
// journalled. The buffer is not among the journalled words; a test finds it through
// descriptor_resource with the returned handle.
u64 NullRenderer::descriptorset_add_resource_gpu_buffer(u32 ds, GpuBufferData* buffer, u64 binding,
                                                        i32 stages) {
    if (!journal_call("descriptorset_add_resource_gpu_buffer", words(ds, binding, stages)))
        return kNoDescriptorHandle;
    return add(*explicit_, ds, resource("gpu_buffer", buffer, nullptr, binding, stages),
               "descriptorset_add_resource_gpu_buffer");
}

bool NullRenderer::descriptorset_update_resource_gpu_buffer(u32 ds, u64 handle, GpuBufferData* buffer,
                                                            u64 binding, i32 stages) {
    // The order matters: when the journal call returns false, replace is not reached and the
    // stored record stays as it was.
    return journal_call("descriptorset_update_resource_gpu_buffer", words(ds, handle, binding, stages)) &&
           replace(*explicit_, ds, handle, resource("gpu_buffer", buffer, nullptr, binding, stages),
                   "descriptorset_update_resource_gpu_buffer");
}

// The sampler is among the journalled words and the texture is not. Both end up in the stored
// record.
u64 NullRenderer::descriptorset_add_resource_texture(u32 ds, TextureData* texture, TextureSampler* sampler,
                                                     u64 binding, i32 stages) {
    if (!journal_call("descriptorset_add_resource_texture", words(ds, sampler, binding, stages)))
        return kNoDescriptorHandle;
    return add(*explicit_, ds, resource("texture", texture, sampler, binding, stages),
               "descriptorset_add_resource_texture");
}

// Binding and stages are replaced along with the texture and sampler, so a caller that changes
// only the texture must pass the old values again.
bool NullRenderer::descriptorset_update_resource_texture(u32 ds, u64 handle, TextureData* texture,
                                                         TextureSampler* sampler, u64 binding, i32 stages) {
    return journal_call("descriptorset_update_resource_texture",
                        words(ds, handle, sampler, binding, stages)) &&
           replace(*explicit_, ds, handle, resource("texture", texture, sampler, binding, stages),
                   "descriptorset_update_resource_texture");
}

u64 NullRenderer::descriptorset_add_resource_empty_texture_array(u32 ds, u32 count, u64 binding, i32 stages) {
    if (!journal_call("descriptorset_add_resource_empty_texture_array", words(ds, count, binding, stages)))
        return kNoDescriptorHandle;
    // Like a device's limit on sampled images: a count from a script is never allocated unbounded.
    constexpr u32 kMaxArrayElements = 65536;
    // The limit itself is allowed: 65536 elements pass and 65537 are refused. The check stands
    // before the resize, so a refused count allocates nothing, though the call is already in the
    // journal.
    if (count > kMaxArrayElements) {
        LogMgr::get().tracef_error("null renderer: descriptorset_add_resource_empty_texture_array: %u elements are "
                                   "more than %u",
                                   count, kMaxArrayElements);
        return kNoDescriptorHandle;
    }
    DescriptorResource r = resource("texture_array", nullptr, nullptr, binding, stages);
    // The count is kept twice: as the value that a test can read, and as the length of elements,
    // which bounds later element updates. Nothing here resizes the array afterwards.
    r.value = count;
    r.elements.resize(count);
    return add(*explicit_, ds, std::move(r), "descriptorset_add_resource_empty_texture_array");
}

// Writes one element inside an existing array resource and leaves the array's kind, binding and
// stages alone. It takes the lock itself, because find_set and the write to the element must
// happen under the same lock.
bool NullRenderer::descriptorset_update_resource_texture_array(u32 ds, u64 handle, u64 element,
                                                               TextureData* texture,
                                                               TextureSampler* sampler) {
    const char* operation = "descriptorset_update_resource_texture_array";
    if (!journal_call(operation, words(ds, handle, element, sampler))) return false;
    std::lock_guard lock(explicit_->mutex);
    Set* set = find_set(*explicit_, ds, operation);
    if (!set) return false;
    // Each test protects the next: the handle must be in range before its kind is read, and the
    // kind must fit before its elements count. An array made with 4 elements accepts 0 to 3.
    if (handle >= set->resources.size() || set->resources[handle].kind != "texture_array" ||
        element >= set->resources[handle].elements.size()) {
        LogMgr::get().tracef_error(
            "null renderer: %s: no element %llu of a texture array %llu in descriptor set %u", operation,
            static_cast<unsigned long long>(element), static_cast<unsigned long long>(handle), ds);
        return false;
    }
    // The false clears the gone mark, so refilling an element whose texture was destroyed makes it
    // usable again.
    set->resources[handle].elements[element] = {texture, sampler, false};
    return true;
}

namespace {

// The render target goes into its own field and data stays null. drop_from_sets compares both
// fields, so a destroyed target is still found.
NullRenderer::DescriptorResource rt_color(GpuRenderTarget* target, u64 index, TextureSampler* sampler,
                                          u64 binding, i32 stages) {
    NullRenderer::DescriptorResource r = resource("rt_color", nullptr, sampler, binding, stages);
    r.target = target;
    r.index = index;
    return r;
}

// Texture and target are both stored as given, and either may be null. The signed id goes into
// value.
NullRenderer::DescriptorResource storage_image_resource(i32 id, TextureData* texture, GpuRenderTarget* target,
                                                        u64 index, u64 binding, i32 stages) {
    NullRenderer::DescriptorResource r = resource("storage_image", texture, nullptr, binding, stages);
    r.value = id;
    r.target = target;
    r.index = index;
    return r;
}

// For resources described by a number. Most callers pass no data pointer, and such a record can't
// be marked gone when an object is destroyed.
NullRenderer::DescriptorResource valued(const char* kind, i64 value, const void* data, u64 binding,
                                        i32 stages) {
    NullRenderer::DescriptorResource r = resource(kind, data, nullptr, binding, stages);
    r.value = value;
    return r;
}

}  // namespace

u64 NullRenderer::descriptorset_add_resource_rt_color(u32 ds, GpuRenderTarget* target, u64 index,
                                                      TextureSampler* sampler, u64 binding, i32 stages) {
    const char* operation = "descriptorset_add_resource_rt_color";
    // The target is journalled by its id, with 0 standing for no target; the test for null also
    // keeps target->id from being read through a null pointer.
    if (!journal_call(operation, words(ds, target ? target->id : 0, index, sampler, binding, stages)))
        return kNoDescriptorHandle;
    return add(*explicit_, ds, rt_color(target, index, sampler, binding, stages), operation);
}

bool NullRenderer::descriptorset_update_resource_rt_color(u32 ds, u64 handle, GpuRenderTarget* target,
                                                          u64 index, TextureSampler* sampler, u64 binding,
                                                          i32 stages) {
    const char* operation = "descriptorset_update_resource_rt_color";
    // The words match those of the add call with the handle put in after the set, so a test can
    // compare the two entries field by field.
    return journal_call(operation,
                        words(ds, handle, target ? target->id : 0, index, sampler, binding, stages)) &&
           replace(*explicit_, ds, handle, rt_color(target, index, sampler, binding, stages), operation);
}

u64 NullRenderer::descriptorset_add_resource_storage_image(u32 ds, i32 id, TextureData* texture,
                                                           GpuRenderTarget* target, u64 index, u64 binding,
                                                           i32 stages) {
    const char* operation = "descriptorset_add_resource_storage_image";
    // The texture appears in the journal only as present or not. The pointer itself can be read
    // from the stored resource.
    if (!journal_call(operation,
                      words(ds, id, texture != nullptr, target ? target->id : 0, index, binding, stages)))
        return kNoDescriptorHandle;
    return add(*explicit_, ds, storage_image_resource(id, texture, target, index, binding, stages),
               operation);
}

bool NullRenderer::descriptorset_update_resource_storage_image(u32 ds, u64 handle, i32 id,
                                                               TextureData* texture, GpuRenderTarget* target,
                                                               u64 index, u64 binding, i32 stages) {
    const char* operation = "descriptorset_update_resource_storage_image";
    return journal_call(operation, words(ds, handle, id, texture != nullptr, target ? target->id : 0, index,
                                         binding, stages)) &&
           replace(*explicit_, ds, handle,
                   storage_image_resource(id, texture, target, index, binding, stages), operation);
}

// The ray-tracing object is known here only by its 64-bit number. The cast to i64 keeps the bits,
// so casting the stored value back to u64 gives the same number.
u64 NullRenderer::descriptorset_add_raytracing_storage_image(u32 ds, u64 raytracing, u64 binding,
                                                             i32 stages) {
    const char* operation = "descriptorset_add_raytracing_storage_image";
    if (!journal_call(operation, words(ds, raytracing, binding, stages))) return kNoDescriptorHandle;
    return add(*explicit_, ds,
               valued("raytracing_storage_image", static_cast<i64>(raytracing), nullptr, binding, stages),
               operation);
}

bool NullRenderer::descriptorset_update_raytracing_storage_image(u32 ds, u64 handle, u64 raytracing,
                                                                 u64 binding, i32 stages) {
    const char* operation = "descriptorset_update_raytracing_storage_image";
    // The kind string must equal the one used by the add call, because replace compares the two.
    return journal_call(operation, words(ds, handle, raytracing, binding, stages)) &&
           replace(*explicit_, ds, handle,
                   valued("raytracing_storage_image", static_cast<i64>(raytracing), nullptr, binding, stages),
                   operation);
}

// Stored in the same way as the ray-tracing storage image but under its own kind, so a handle from
// here is refused by that image's update.
u64 NullRenderer::descriptorset_add_raytracing_tlas(u32 ds, u64 raytracing, u64 binding, i32 stages) {
    const char* operation = "descriptorset_add_raytracing_tlas";
    if (!journal_call(operation, words(ds, raytracing, binding, stages))) return kNoDescriptorHandle;
    return add(*explicit_, ds,
               valued("raytracing_tlas", static_cast<i64>(raytracing), nullptr, binding, stages), operation);
}

// Meshes are kept in the order they were pushed, duplicates included. Push all of them before
// adding the vertex or index arrays, which note the count at the moment they are added. The mesh
// is not in the journal words; descriptor_geometry_cores returns it.
void NullRenderer::descriptorset_push_geometry_core(u32 ds, MeshData* mesh) {
    if (!journal_call("descriptorset_push_geometry_core", words(ds))) return;
    std::lock_guard lock(explicit_->mutex);
    if (Set* set = find_set(*explicit_, ds, "descriptorset_push_geometry_core"))
        set->geometry_cores.push_back(mesh);
}

std::vector<const MeshData*> NullRenderer::descriptor_geometry_cores(u32 ds) const {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->sets.find(ds);
    return it == explicit_->sets.end() ? std::vector<const MeshData*>{} : it->second.geometry_cores;
}

namespace {

// The two arrays over every geometry core pushed so far: their count is the value.
u64 add_geometry_arrays(NullExplicitState& state, u32 ds, const char* kind, u64 binding, i32 stages,
                        const char* operation) {
    // The count is read and the resource appended under one lock, so no push from another thread
    // can fall between them. With two cores pushed the value is 2, and it stays 2 if a third is
    // pushed later.
    std::lock_guard lock(state.mutex);
    Set* set = find_set(state, ds, operation);
    if (!set) return Renderer::kNoDescriptorHandle;
    set->resources.push_back(
        valued(kind, static_cast<i64>(set->geometry_cores.size()), nullptr, binding, stages));
    return set->resources.size() - 1;
}

}  // namespace

// Adds one resource for all the cores together, not one for each. The index arrays are a separate
// resource with a handle of their own.
u64 NullRenderer::descriptorset_add_all_geometry_cores_vertices(u32 ds, u64 binding, i32 stages) {
    const char* operation = "descriptorset_add_all_geometry_cores_vertices";
    if (!journal_call(operation, words(ds, binding, stages))) return kNoDescriptorHandle;
    return add_geometry_arrays(*explicit_, ds, "geometry_vertices", binding, stages, operation);
}

u64 NullRenderer::descriptorset_add_all_geometry_cores_indices(u32 ds, u64 binding, i32 stages) {
    const char* operation = "descriptorset_add_all_geometry_cores_indices";
    if (!journal_call(operation, words(ds, binding, stages))) return kNoDescriptorHandle;
    return add_geometry_arrays(*explicit_, ds, "geometry_indices", binding, stages, operation);
}

// A mesh used for both its vertices and its indices takes two resources with two handles. When the
// mesh is destroyed, both are marked gone.
u64 NullRenderer::descriptorset_add_resource_vertex_buffer(u32 ds, MeshData* mesh, u64 binding, i32 stages) {
    const char* operation = "descriptorset_add_resource_vertex_buffer";
    if (!journal_call(operation, words(ds, binding, stages))) return kNoDescriptorHandle;
    return add(*explicit_, ds, resource("vertex_buffer", mesh, nullptr, binding, stages), operation);
}

u64 NullRenderer::descriptorset_add_resource_index_buffer(u32 ds, MeshData* mesh, u64 binding, i32 stages) {
    const char* operation = "descriptorset_add_resource_index_buffer";
    if (!journal_call(operation, words(ds, binding, stages))) return kNoDescriptorHandle;
    return add(*explicit_, ds, resource("index_buffer", mesh, nullptr, binding, stages), operation);
}

// Building only sets a flag, and a set without resources can be built too. Later adds and updates
// leave the flag set. The result tells whether the set exists.
bool NullRenderer::descriptorset_build(u32 ds) {
    if (!journal_call("descriptorset_build", words(ds))) return false;
    std::lock_guard lock(explicit_->mutex);
    Set* set = find_set(*explicit_, ds, "descriptorset_build");
    if (set) set->built = true;
    return set != nullptr;
}

namespace {

// The common gate for update and bind: the set must exist, be built and hold nothing destroyed,
// checked in that order, so the log names the first condition that failed.
bool built_set(NullExplicitState& state, u32 ds, const char* operation) {
    std::lock_guard lock(state.mutex);
    Set* set = find_set(state, ds, operation);
    if (!set) return false;
    if (!set->built) {
        LogMgr::get().tracef_error("null renderer: %s: descriptor set %u is not built", operation, ds);
        return false;
    }
    // Tested anew on each call, because an object can be destroyed after the set was built.
    if (set->holds_gone()) {
        LogMgr::get().tracef_error("null renderer: %s: descriptor set %u holds a resource that was destroyed",
                                   operation, ds);
        return false;
    }
    return true;
}

}  // namespace

bool NullRenderer::descriptorset_update(u32 ds) {
    return journal_call("descriptorset_update", words(ds)) &&
           built_set(*explicit_, ds, "descriptorset_update");
}

bool NullRenderer::descriptorset_bind(u32 ds) {
    return journal_call("descriptorset_bind", words(ds)) && built_set(*explicit_, ds, "descriptorset_bind");
}

bool NullRenderer::descriptorset_add_push_constant_range(u32 ds, u64 offset, u64 size, i32 stages) {
    if (!journal_call("descriptorset_add_push_constant_range", words(ds, offset, size, stages))) return false;
    std::lock_guard lock(explicit_->mutex);
    Set* set = find_set(*explicit_, ds, "descriptorset_add_push_constant_range");
    // Stages are widened from i32 to u64, so a negative value is sign-extended: -1 becomes all 64
    // bits set. Ranges are kept as given, with no check for overlap.
    if (set) set->ranges.push_back({offset, size, static_cast<u64>(stages)});
    return set != nullptr;
}

// The set is not looked up and the registered ranges are not consulted, so a push to an unknown
// set is recorded as well. Null bytes are journalled but leave no entry in pushes.
void NullRenderer::push_constant(CommandList* list, u32 ds, const void* bytes, u64 size, u64 offset,
                                 i32 stages) {
    if (!journal_call("push_constant", words(list, ds, size, offset, stages)) || !bytes) return;
    // A null list is recorded as id 0. The offset is only noted and does not shift the source:
    // size 16 at offset 64 copies the caller's bytes 0 to 15.
    Push p{list ? list->id : 0, ds, std::vector<u8>(size), offset, stages};
    // The caller's memory must hold at least size bytes. They are copied at once, so the caller
    // may reuse the memory after the call.
    std::memcpy(p.bytes.data(), bytes, size);
    std::lock_guard lock(explicit_->mutex);
    explicit_->pushes.push_back(std::move(p));
}

}  // namespace tdc
