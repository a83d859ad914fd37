// The recording renderer's descriptor sets: resources kept by handle, push-constant ranges, and
// every push with its bytes, so that forwarding can be checked.

#include <cstring>

#include "null_explicit.h"
#include "tdc/log.h"

namespace tdc {

using explicit_words::words;

namespace {

using Set = NullExplicitState::DescriptorSet;

Set* find_set(NullExplicitState& state, u32 ds, const char* operation) {
    auto it = state.sets.find(ds);
    if (it != state.sets.end()) return &it->second;
    LogMgr::get().tracef_error("null renderer: %s: no descriptor set %u", operation, ds);
    return nullptr;
}

NullRenderer::DescriptorResource resource(const char* kind, const void* data, const TextureSampler* sampler,
                                          u64 binding, i32 stages) {
    return {kind, data, sampler, binding, stages};
}

u64 add(NullExplicitState& state, u32 ds, NullRenderer::DescriptorResource r, const char* operation) {
    std::lock_guard lock(state.mutex);
    Set* set = find_set(state, ds, operation);
    if (!set) return Renderer::kNoDescriptorHandle;
    set->resources.push_back(std::move(r));
    return set->resources.size() - 1;
}

bool replace(NullExplicitState& state, u32 ds, u64 handle, NullRenderer::DescriptorResource r,
             const char* operation) {
    std::lock_guard lock(state.mutex);
    Set* set = find_set(state, ds, operation);
    if (!set) return false;
    if (handle >= set->resources.size() || set->resources[handle].kind != r.kind) {
        LogMgr::get().tracef_error("null renderer: %s: no %s resource %llu in descriptor set %u", operation,
                                   r.kind.c_str(), static_cast<unsigned long long>(handle), ds);
        return false;
    }
    set->resources[handle] = std::move(r);
    return true;
}

}  // namespace

std::optional<NullRenderer::DescriptorResource> NullRenderer::descriptor_resource(u32 ds, u64 handle) const {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->sets.find(ds);
    if (it == explicit_->sets.end() || handle >= it->second.resources.size()) return std::nullopt;
    return it->second.resources[handle];
}

size_t NullRenderer::descriptor_resource_count(u32 ds) const {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->sets.find(ds);
    return it == explicit_->sets.end() ? 0 : it->second.resources.size();
}

std::vector<NullRenderer::Push> NullRenderer::pushes() const {
    std::lock_guard lock(explicit_->mutex);
    return explicit_->pushes;
}

TextureSampler* NullRenderer::texture_sampler_get_by_id(u32 id) {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->samplers.find(id);
    return it == explicit_->samplers.end() ? nullptr : it->second.get();
}

u32 NullRenderer::descriptorset_create(RendererGpu* gpu) {
    if (!journal_call("descriptorset_create", words(gpu))) return 0;
    std::lock_guard lock(explicit_->mutex);
    const u32 id = explicit_->next_set++;
    explicit_->sets[id];
    return id;
}

void NullRenderer::descriptorset_kill(u32 ds) {
    journal_call("descriptorset_kill", words(ds));
    std::lock_guard lock(explicit_->mutex);
    explicit_->sets.erase(ds);
}

u64 NullRenderer::descriptorset_add_resource_gpu_buffer(u32 ds, GpuBufferData* buffer, u64 binding, i32 stages) {
    if (!journal_call("descriptorset_add_resource_gpu_buffer", words(ds, binding, stages)))
        return kNoDescriptorHandle;
    return add(*explicit_, ds, resource("gpu_buffer", buffer, nullptr, binding, stages),
               "descriptorset_add_resource_gpu_buffer");
}

bool NullRenderer::descriptorset_update_resource_gpu_buffer(u32 ds, u64 handle, GpuBufferData* buffer,
                                                            u64 binding, i32 stages) {
    return journal_call("descriptorset_update_resource_gpu_buffer", words(ds, handle, binding, stages)) &&
           replace(*explicit_, ds, handle, resource("gpu_buffer", buffer, nullptr, binding, stages),
                   "descriptorset_update_resource_gpu_buffer");
}

u64 NullRenderer::descriptorset_add_resource_texture(u32 ds, TextureData* texture, TextureSampler* sampler,
                                                     u64 binding, i32 stages) {
    if (!journal_call("descriptorset_add_resource_texture", words(ds, sampler, binding, stages)))
        return kNoDescriptorHandle;
    return add(*explicit_, ds, resource("texture", texture, sampler, binding, stages),
               "descriptorset_add_resource_texture");
}

bool NullRenderer::descriptorset_update_resource_texture(u32 ds, u64 handle, TextureData* texture,
                                                         TextureSampler* sampler, u64 binding, i32 stages) {
    return journal_call("descriptorset_update_resource_texture", words(ds, handle, sampler, binding, stages)) &&
           replace(*explicit_, ds, handle, resource("texture", texture, sampler, binding, stages),
                   "descriptorset_update_resource_texture");
}

bool NullRenderer::descriptorset_build(u32 ds) {
    if (!journal_call("descriptorset_build", words(ds))) return false;
    std::lock_guard lock(explicit_->mutex);
    Set* set = find_set(*explicit_, ds, "descriptorset_build");
    if (set) set->built = true;
    return set != nullptr;
}

namespace {

bool built_set(NullExplicitState& state, u32 ds, const char* operation) {
    std::lock_guard lock(state.mutex);
    Set* set = find_set(state, ds, operation);
    if (set && !set->built) LogMgr::get().tracef_error("null renderer: %s: descriptor set %u is not built", operation, ds);
    return set && set->built;
}

}  // namespace

bool NullRenderer::descriptorset_update(u32 ds) {
    return journal_call("descriptorset_update", words(ds)) && built_set(*explicit_, ds, "descriptorset_update");
}

bool NullRenderer::descriptorset_bind(u32 ds) {
    return journal_call("descriptorset_bind", words(ds)) && built_set(*explicit_, ds, "descriptorset_bind");
}

bool NullRenderer::descriptorset_add_push_constant_range(u32 ds, u64 offset, u64 size, i32 stages) {
    if (!journal_call("descriptorset_add_push_constant_range", words(ds, offset, size, stages))) return false;
    std::lock_guard lock(explicit_->mutex);
    Set* set = find_set(*explicit_, ds, "descriptorset_add_push_constant_range");
    if (set) set->ranges.push_back({offset, size, static_cast<u64>(stages)});
    return set != nullptr;
}

void NullRenderer::push_constant(CommandList* list, u32 ds, const void* bytes, u64 size, u64 offset, i32 stages) {
    if (!journal_call("push_constant", words(list, ds, size, offset, stages)) || !bytes) return;
    Push p{list ? list->id : 0, ds, std::vector<u8>(size), offset, stages};
    std::memcpy(p.bytes.data(), bytes, size);
    std::lock_guard lock(explicit_->mutex);
    explicit_->pushes.push_back(std::move(p));
}

}  // namespace tdc
