// Descriptor sets and push constants of the Vulkan renderer: GPU buffers as uniform or storage
// buffers, textures as combined image samplers, storage images, set 0 of the pipelines built from the set, bound and pushed
// on the current command list with the bound pipeline's layout.

#include <algorithm>

#include "tdc/destroy_notice.h"
#include "tdc/gpu_buffer.h"
#include "tdc/log.h"
#include "tdc/texture.h"
#include "vk_renderer.h"

namespace tdc {

namespace {

// Vulkan guarantees at least 128 bytes of push constants on a device, so ranges within this bound
// need no query of the device's limit.
constexpr u32 kMaxPushBytes = 128;
// The position in the table is the bit in the engine's stage mask: bit 0 is the vertex stage, bit
// 5 the compute stage. Reordering the entries would change the meaning of every mask passed in.
constexpr VkShaderStageFlagBits kStageOfType[] = {VK_SHADER_STAGE_VERTEX_BIT,
                                                  VK_SHADER_STAGE_FRAGMENT_BIT,
                                                  VK_SHADER_STAGE_GEOMETRY_BIT,
                                                  VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT,
                                                  VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT,
                                                  VK_SHADER_STAGE_COMPUTE_BIT};

// Destroying the pool frees the set allocated from it, so sets are not freed by themselves. A null
// pool or layout is skipped, which lets write_descriptor_set retire an old pool and keep the
// layout.
void destroy_objects(const VkSharedDevice& d, VkDescriptorPool pool, VkDescriptorSetLayout layout) {
    if (pool) d.fn().vkDestroyDescriptorPool(d.handle(), pool, nullptr);
    if (layout) d.fn().vkDestroyDescriptorSetLayout(d.handle(), layout, nullptr);
}

// Guards each path that would read or bind the entries: a dropped entry has a null resource
// pointer, or an array element marked lost. Only the first one found is traced.
bool has_dropped(const VkDescriptorSetObject& s, const char* operation) {
    for (const VkDescriptorEntry& e : s.entries)
        if (e.dropped) {
            LogMgr::get().tracef_error(
                "Vulkan renderer: %s: descriptor set %u: the resource at binding %u was destroyed; replace "
                "it first",
                operation, s.id, e.binding);
            return true;
        }
    return false;
}

}  // namespace

VkShaderStageFlags vk_stage_flags(i32 stages) {
    // Valid masks run from 1 to 63 with the six stages of the table. A mask of 64 or more names a
    // stage without an entry, and 0 is returned as the refusal that callers test for.
    if (stages <= 0 || stages >= (1 << std::size(kStageOfType))) return 0;
    VkShaderStageFlags flags = 0;
    // A mask of 3 gives the vertex and fragment bits, 32 the compute bit alone.
    for (u32 n = 0; n < std::size(kStageOfType); ++n)
        if (stages & (1 << n)) flags |= kStageOfType[n];
    return flags;
}

VkDescriptorSets::VkDescriptorSets() {
    // Entries hold plain pointers to buffers, textures and meshes, so this notice is what keeps
    // them from dangling. It clears the pointer and marks the entry, and the set then refuses
    // build, update and bind until the resource is replaced.
    destroy_listener = resource_add_destroy_listener([this](ResourceKind kind, const void* object) {
        if (kind != ResourceKind::GPU_BUFFER && kind != ResourceKind::TEXTURE && kind != ResourceKind::MESH) return;
        std::lock_guard lock(mutex);
        for (auto& [id, s] : sets) {
            // Every occurrence goes, as a mesh may have been pushed more than once. Entries
            // already made from the cores have their own list and are handled below.
            std::erase(s->cores, static_cast<const MeshData*>(object));
            for (VkDescriptorEntry& e : s->entries) {
                // The object comes as an untyped address and is compared with each kind of
                // pointer; the null tests keep empty entries from matching.
                if ((e.buffer && e.buffer == object) || (e.texture && e.texture == object)) {
                    e.buffer = nullptr;
                    e.texture = nullptr;
                    e.dropped = true;
                }
                for (MeshData*& m : e.meshes)
                    if (m && m == object) {
                        m = nullptr;
                        e.dropped = true;
                    }
                for (size_t n = 0; n < e.elements.size(); ++n)
                    if (e.elements[n] && e.elements[n] == object) {
                        e.elements[n] = nullptr;
                        // The null pointer alone would look like an element never filled and would
                        // get the default image, so the loss is recorded apart.
                        e.lost[n] = 1;
                        e.dropped = true;
                    }
            }
        }
    });
}

VkDescriptorSets::~VkDescriptorSets() {
    // The listener goes first: it captures this object and would otherwise reach into the sets
    // while they are being torn down, or afterwards.
    resource_remove_destroy_listener(destroy_listener);
    release();
}

// Destroys the pools and layouts at once instead of retiring them, so command buffers that use
// these sets must have finished on the GPU. Sets never built have no device and no Vulkan objects.
void VkDescriptorSets::release() {
    std::lock_guard lock(mutex);
    for (auto& [id, s] : sets)
        if (s->device) destroy_objects(*s->device, s->pool, s->layout);
    sets.clear();
    samplers.clear();
    default_sampler.reset();
    default_image.reset();
}

// The pointer returned belongs to the map and is good only while the caller holds sets_.mutex,
// which has to be taken before this call.
VkDescriptorSetObject* VkRenderer::descriptor_set(u32 ds, const char* operation) {
    auto it = sets_.sets.find(ds);
    if (it == sets_.sets.end()) {
        tracef_error("Vulkan renderer: %s: no descriptor set %u", operation, ds);
        return nullptr;
    }
    return it->second.get();
}

// A non-null layout is the mark of a built set: descriptorset_build sets it, and takes it back
// when the first write fails.
VkDescriptorSetObject* VkRenderer::built_descriptor_set(u32 ds, const char* operation) {
    VkDescriptorSetObject* s = descriptor_set(ds, operation);
    if (s && !s->layout) {
        tracef_error("Vulkan renderer: %s: descriptor set %u is not built", operation, ds);
        return nullptr;
    }
    return s;
}

u32 VkRenderer::descriptorset_create(RendererGpu*) {
    std::lock_guard lock(sets_.mutex);
    auto s = std::make_unique<VkDescriptorSetObject>();
    // Ids count upwards and a killed set's id is not put back for reuse here, so a stale id is
    // reported as unknown.
    s->id = sets_.next_id++;
    const u32 id = s->id;
    sets_.sets[id] = std::move(s);
    return id;
}

void VkRenderer::descriptorset_kill(u32 ds) {
    std::unique_ptr<VkDescriptorSetObject> s;
    {
        std::lock_guard lock(sets_.mutex);
        auto it = sets_.sets.find(ds);
        if (it == sets_.sets.end()) {
            tracef_warning("Vulkan renderer: descriptorset_kill: no descriptor set %u", ds);
            return;
        }
        // Taking the set out of the map under the lock makes it unreachable for other calls; its
        // Vulkan objects are then handed on without the lock.
        s = std::move(it->second);
        sets_.sets.erase(it);
    }
    // No device means the set was never built, and there is nothing to retire.
    if (!s->device) return;
    // Command buffers may still use the set, so its destruction is queued under the pool's key,
    // the one descriptorset_bind marks as used. The images and samplers travel in the closure and
    // live as long as the pool whose descriptors refer to them.
    retire_.retire(vk_object_key(s->pool),
                   [device = s->device, pool = s->pool, layout = s->layout, held = std::move(s->images),
                    used = std::move(s->samplers)] { destroy_objects(*device, pool, layout); });
}

namespace {

// The descriptor type of a GPU buffer; false with a trace when it has no buffer object.
bool buffer_type(const GpuBufferData* buffer, const char* operation, VkDescriptorType* type) {
    const BufferObject* bo = buffer ? buffer->get_buffer_object() : nullptr;
    if (!bo) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: no GPU buffer, or one without memory", operation);
        return false;
    }
    *type = bo->get_target() == BUFFER_OBJECT_TARGET_UNIFORM ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER
                                                             : VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    return true;
}

}  // namespace

// The common end of all the add methods. The handle returned is the entry's index, which stays
// valid because entries are appended or overwritten in place, not removed.
u64 VkRenderer::add_entry(u32 ds, VkDescriptorEntry e, const char* op) {
    std::lock_guard lock(sets_.mutex);
    VkDescriptorSetObject* s = descriptor_set(ds, op);
    if (!s) return kNoDescriptorHandle;
    // A built layout is fixed, and pipelines may have been made from it, so new bindings have to
    // come before descriptorset_build.
    if (s->layout) {
        tracef_error("Vulkan renderer: %s: descriptor set %u is built: its layout takes no more resources",
                     op, ds);
        return kNoDescriptorHandle;
    }
    // Binding numbers must be unique within a layout. The check spans all kinds, so a texture
    // cannot share binding 0 with a buffer.
    for (const VkDescriptorEntry& other : s->entries)
        if (other.binding == e.binding) {
            tracef_error("Vulkan renderer: %s: descriptor set %u has binding %u already", op, ds, e.binding);
            return kNoDescriptorHandle;
        }
    s->entries.push_back(std::move(e));
    return s->entries.size() - 1;
}

// Puts a new resource in the place of an old one without changing the layout. Only the entry
// changes here; the Vulkan set follows with descriptorset_update.
bool VkRenderer::replace_entry(u32 ds, u64 handle, VkDescriptorEntry e, const char* op) {
    std::lock_guard lock(sets_.mutex);
    VkDescriptorSetObject* s = descriptor_set(ds, op);
    if (!s) return false;
    // Binding, stages, type and array flag are all part of what the layout was built from or how
    // the entry is written. A storage buffer therefore cannot take the place of a uniform buffer,
    // nor a single texture that of an array.
    if (handle >= s->entries.size() || s->entries[handle].binding != e.binding ||
        s->entries[handle].stages != e.stages || s->entries[handle].type != e.type ||
        s->entries[handle].array != e.array) {
        tracef_error(
            "Vulkan renderer: %s: descriptor set %u has no resource of that kind with handle %llu, "
            "binding %u and those stages",
            op, ds, static_cast<unsigned long long>(handle), e.binding);
        return false;
    }
    // The whole entry is overwritten, its dropped mark included, which is how a set recovers after
    // a resource was destroyed.
    s->entries[handle] = std::move(e);
    s->replaced = true;
    return true;
}

bool vk_descriptor_place(u64 binding, i32 stages, const char* op, VkDescriptorEntry* e) {
    e->stages = vk_stage_flags(stages);
    // The engine passes 64-bit bindings while Vulkan takes 32 bits; a larger one is refused, since
    // the cast below would turn 0x100000001 into binding 1.
    if (!e->stages || binding > 0xFFFFFFFFull) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: no stages %d or binding %llu", op, stages,
                                   static_cast<unsigned long long>(binding));
        return false;
    }
    e->binding = static_cast<u32>(binding);
    return true;
}

u64 VkRenderer::descriptorset_add_resource_gpu_buffer(u32 ds, GpuBufferData* buffer, u64 binding,
                                                      i32 stages) {
    const char* op = "descriptorset_add_resource_gpu_buffer";
    VkDescriptorEntry e;
    if (!vk_descriptor_place(binding, stages, op, &e) || !buffer_type(buffer, op, &e.type))
        return kNoDescriptorHandle;
    e.buffer = buffer;
    return add_entry(ds, std::move(e), op);
}

bool VkRenderer::descriptorset_update_resource_gpu_buffer(u32 ds, u64 handle, GpuBufferData* buffer,
                                                          u64 binding, i32 stages) {
    const char* op = "descriptorset_update_resource_gpu_buffer";
    VkDescriptorEntry e;
    if (!vk_descriptor_place(binding, stages, op, &e) || !buffer_type(buffer, op, &e.type)) return false;
    e.buffer = buffer;
    return replace_entry(ds, handle, std::move(e), op);
}

// Must be called with sets_.mutex held, as it reads the sampler map and may create the default
// sampler. A null sampler asks for that shared default; an unknown id gives null instead of
// falling back to it.
std::shared_ptr<VkSamplerObject> VkRenderer::sampler_object(TextureSampler* sampler, const char* op) {
    if (sampler) {
        auto it = sets_.samplers.find(sampler->id);
        if (it != sets_.samplers.end()) return it->second;
        tracef_error("Vulkan renderer: %s: no sampler %u", op, sampler->id);
        return nullptr;
    }
    if (!sets_.default_sampler) sets_.default_sampler = make_sampler(2, 1, 0.0f, op);
    return sets_.default_sampler;
}

bool VkRenderer::texture_entry(TextureData* texture, TextureSampler* sampler, u64 binding, i32 stages,
                               const char* op, VkDescriptorEntry* e) {
    if (!vk_descriptor_place(binding, stages, op, e)) return false;
    if (!texture) {
        tracef_error("Vulkan renderer: %s: no texture", op);
        return false;
    }
    e->type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    e->texture = texture;
    // The lock covers the sampler lookup and ends with this function, before add_entry or
    // replace_entry takes it again.
    std::lock_guard lock(sets_.mutex);
    // The entry shares ownership of the sampler, so it stays alive for the entry even when the
    // renderer's map lets go of it.
    e->sampler = sampler_object(sampler, op);
    return e->sampler != nullptr;
}

u64 VkRenderer::descriptorset_add_resource_texture(u32 ds, TextureData* texture, TextureSampler* sampler,
                                                   u64 binding, i32 stages) {
    const char* op = "descriptorset_add_resource_texture";
    VkDescriptorEntry e;
    if (!texture_entry(texture, sampler, binding, stages, op, &e)) return kNoDescriptorHandle;
    return add_entry(ds, std::move(e), op);
}

bool VkRenderer::descriptorset_update_resource_texture(u32 ds, u64 handle, TextureData* texture,
                                                       TextureSampler* sampler, u64 binding, i32 stages) {
    const char* op = "descriptorset_update_resource_texture";
    VkDescriptorEntry e;
    return texture_entry(texture, sampler, binding, stages, op, &e) &&
           replace_entry(ds, handle, std::move(e), op);
}

bool VkRenderer::descriptorset_add_push_constant_range(u32 ds, u64 offset, u64 size, i32 stages) {
    const char* op = "descriptorset_add_push_constant_range";
    const VkShaderStageFlags flags = vk_stage_flags(stages);
    // Vulkan requires offset and size to be multiples of 4. A range of 64 bytes at 64 just fits,
    // while 64 bytes at 68 would end at 132 and is refused.
    if (!flags || size == 0 || offset % 4 || size % 4 || offset + size > kMaxPushBytes ||
        offset > kMaxPushBytes) {
        tracef_error("Vulkan renderer: %s: no range of %llu bytes at %llu for stages %d (within %u bytes)",
                     op, static_cast<unsigned long long>(size), static_cast<unsigned long long>(offset),
                     stages, kMaxPushBytes);
        return false;
    }
    std::lock_guard lock(sets_.mutex);
    VkDescriptorSetObject* s = descriptor_set(ds, op);
    if (!s) return false;
    // Pipelines take the ranges together with the layout through descriptor_set_layout, so both
    // are frozen by the build.
    if (s->layout) {
        tracef_error("Vulkan renderer: %s: descriptor set %u is built already", op, ds);
        return false;
    }
    s->ranges.push_back({flags, static_cast<u32>(offset), static_cast<u32>(size)});
    return true;
}

// Writes all entries into a fresh set from a fresh pool and swaps it in at the end. The old set is
// not updated in place because command buffers may still be using it. A failure on the way leaves
// the old pool, set and replaced mark as they were. The caller holds sets_.mutex, has set the
// device and layout, and has ruled out dropped entries.
bool VkRenderer::write_descriptor_set(VkDescriptorSetObject& s, const char* operation) {
    const VkSharedDevice& d = *s.device;
    const VkDeviceFunctions& fn = d.fn();
    std::vector<VkDescriptorPoolSize> sizes;
    for (const VkDescriptorEntry& e : s.entries) {
        // Counts are summed by type: two single textures and an array of 16 make one pool size of
        // 18 combined image samplers.
        auto it = std::find_if(sizes.begin(), sizes.end(), [&](const auto& p) { return p.type == e.type; });
        if (it == sizes.end())
            sizes.push_back({e.type, e.count});
        else
            it->descriptorCount += e.count;
    }
    // One list per entry, at the entry's own index. Each entry fills either its buffer list or its
    // image list, and the second loop picks the filled one.
    std::vector<std::vector<VkDescriptorBufferInfo>> infos(s.entries.size());
    std::vector<std::vector<VkDescriptorImageInfo>> image_infos(s.entries.size());
    std::vector<std::shared_ptr<VkImageResource>> images;
    std::vector<std::shared_ptr<VkSamplerObject>> samplers;
    std::vector<u64> image_keys;  // render-target images: their target owns them
    std::vector<VkWriteDescriptorSet> writes;
    for (size_t i = 0; i < s.entries.size(); ++i) {
        const VkDescriptorEntry& e = s.entries[i];
        // The kinds are tested in turn and each branch ends with continue; whatever reaches the
        // end of the loop is taken as a GPU buffer and its pointer is dereferenced. A new kind
        // needs its branch before that point.
        if (e.type == VK_DESCRIPTOR_TYPE_STORAGE_IMAGE) {
            std::shared_ptr<VkImageResource> image = storage_.image(e.storage_image);
            if (!image) {
                tracef_error("Vulkan renderer: %s: descriptor set %u: no storage image %d at binding %u", operation,
                             s.id, e.storage_image, e.binding);
                return false;
            }
            // Storage images are accessed in the general layout and take no sampler.
            image_infos[i].push_back({VK_NULL_HANDLE, image->view(), VK_IMAGE_LAYOUT_GENERAL});
            images.push_back(std::move(image));
            continue;
        }
        if (e.array) {
            for (u32 n = 0; n < e.count; ++n) {
                TextureData* t = e.elements[n];
                // An element without a texture, or whose texture has no GPU texture yet, gets the
                // default image, so every descriptor of the array is valid. A GPU texture for
                // which no image is found fails the write instead.
                std::shared_ptr<VkImageResource> image =
                    t && t->get_texture() ? textures_.image(t->get_texture()) : default_texture_image(operation);
                if (!image) {
                    tracef_error("Vulkan renderer: %s: descriptor set %u: element %u at binding %u has no image",
                                 operation, s.id, n, e.binding);
                    return false;
                }
                image_infos[i].push_back(
                    {e.element_samplers[n]->sampler, image->view(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL});
                images.push_back(std::move(image));
                samplers.push_back(e.element_samplers[n]);
            }
            continue;
        }
        if (e.mesh_part) {
            // The infos follow the order of the meshes, so the shader's array index is the mesh's
            // place in the list.
            for (MeshData* m : e.meshes) {
                VkBuffer buffer = VK_NULL_HANDLE;
                if (!mesh_buffer(m, e.mesh_part == 2, operation, &buffer)) return false;
                infos[i].push_back({buffer, 0, VK_WHOLE_SIZE});
            }
            continue;
        }
        if (e.target) {
            const VkImageResource* image = target_colour(e.target, e.target_index, operation);
            // The image belongs to the render target, so only its key is kept; descriptorset_bind
            // marks that key as used instead of the set holding the image.
            if (!image) return false;
            image_infos[i].push_back({e.sampler->sampler, image->view(), VkTargets::kColourLayout});
            image_keys.push_back(vk_object_key(image->image()));
            samplers.push_back(e.sampler);
            continue;
        }
        if (e.texture) {
            // Unlike an array element, a single texture without an image is an error and gets no
            // default image.
            std::shared_ptr<VkImageResource> image =
                e.texture->get_texture() ? textures_.image(e.texture->get_texture()) : nullptr;
            if (!image) {
                tracef_error("Vulkan renderer: %s: descriptor set %u: the texture at binding %u has no image",
                             operation, s.id, e.binding);
                return false;
            }
            image_infos[i].push_back({e.sampler->sampler, image->view(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL});
            images.push_back(std::move(image));
            samplers.push_back(e.sampler);
            continue;
        }
        const VkBuffer buffer = buffers_.handle(e.buffer->get_buffer_object());
        if (!buffer) {
            tracef_error("Vulkan renderer: %s: descriptor set %u: the GPU buffer at binding %u has no memory",
                         operation, s.id, e.binding);
            return false;
        }
        infos[i].push_back({buffer, 0, VK_WHOLE_SIZE});
    }
    VkDescriptorPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    // The pool serves exactly this one set, so destroying the pool disposes of the set, and sets
    // can be retired independently of one another.
    pool_info.maxSets = 1;
    pool_info.poolSizeCount = static_cast<u32>(sizes.size());
    pool_info.pPoolSizes = sizes.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    if (fn.vkCreateDescriptorPool(d.handle(), &pool_info, nullptr, &pool) != VK_SUCCESS) {
        tracef_error("Vulkan renderer: %s: descriptor set %u: no descriptor pool", operation, s.id);
        return false;
    }
    VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    alloc.descriptorPool = pool;
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &s.layout;
    if (fn.vkAllocateDescriptorSets(d.handle(), &alloc, &set) != VK_SUCCESS) {
        // The pool is not yet stored in the set, so it has to be destroyed here or it would leak.
        fn.vkDestroyDescriptorPool(d.handle(), pool, nullptr);
        tracef_error("Vulkan renderer: %s: descriptor set %u: no set from its pool", operation, s.id);
        return false;
    }
    // The writes are built only now that all the info lists are complete: they hold raw pointers
    // into the lists, which a later push_back could move.
    for (size_t i = 0; i < s.entries.size(); ++i) {
        VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        w.dstSet = set;
        w.dstBinding = s.entries[i].binding;
        w.descriptorCount = s.entries[i].count;
        w.descriptorType = s.entries[i].type;
        if (!image_infos[i].empty())
            w.pImageInfo = image_infos[i].data();
        else
            w.pBufferInfo = infos[i].data();
        writes.push_back(w);
    }
    fn.vkUpdateDescriptorSets(d.handle(), static_cast<u32>(writes.size()), writes.data(), 0, nullptr);
    // On the first build there is no old pool. Later the old one is retired with the images and
    // samplers it refers to; this has to come before the members are overwritten below. The layout
    // stays, as the new set and the pipelines use it.
    if (s.pool)
        retire_.retire(vk_object_key(s.pool),
                       [device = s.device, old = s.pool, held = std::move(s.images),
                        used = std::move(s.samplers)] { destroy_objects(*device, old, {}); });
    s.images = std::move(images);
    s.samplers = std::move(samplers);
    s.buffer_keys = std::move(image_keys);
    // The keys of render-target images and of buffers end up in one list, as descriptorset_bind
    // treats them alike.
    for (const std::vector<VkDescriptorBufferInfo>& list : infos)
        for (const VkDescriptorBufferInfo& b : list) s.buffer_keys.push_back(vk_object_key(b.buffer));
    s.pool = pool;
    s.set = set;
    s.replaced = false;
    return true;
}

// Creates the layout from the entries and then writes the first set. After that the bindings,
// cores and push constant ranges are fixed, and resources can only be replaced.
bool VkRenderer::descriptorset_build(u32 ds) {
    const char* op = "descriptorset_build";
    std::shared_ptr<VkSharedDevice> d = device();
    if (!d) {
        tracef_error("Vulkan renderer: %s: no device before the first render window", op);
        return false;
    }
    std::lock_guard lock(sets_.mutex);
    VkDescriptorSetObject* s = descriptor_set(ds, op);
    if (!s) return false;
    if (s->layout) {
        tracef_error("Vulkan renderer: %s: descriptor set %u is built already", op, ds);
        return false;
    }
    if (has_dropped(*s, op)) return false;
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    // The entry's count becomes the array size of the binding, 1 or more. The null is for
    // immutable samplers: samplers are written with the descriptors, so they can change without a
    // new layout.
    for (const VkDescriptorEntry& e : s->entries)
        bindings.push_back({e.binding, e.type, e.count, e.stages, nullptr});
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = static_cast<u32>(bindings.size());
    info.pBindings = bindings.data();
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    if (d->fn().vkCreateDescriptorSetLayout(d->handle(), &info, nullptr, &layout) != VK_SUCCESS) {
        tracef_error("Vulkan renderer: %s: descriptor set %u: no layout", op, ds);
        return false;
    }
    // Device and layout must be in place before the write, which reads both from the set.
    s->device = d;
    s->layout = layout;
    if (write_descriptor_set(*s, op)) return true;
    // Undoing both returns the set to the unbuilt state, so it can take more resources and be
    // built again.
    d->fn().vkDestroyDescriptorSetLayout(d->handle(), layout, nullptr);
    s->layout = VK_NULL_HANDLE;
    s->device.reset();
    return false;
}

bool VkRenderer::descriptorset_update(u32 ds) {
    const char* op = "descriptorset_update";
    std::lock_guard lock(sets_.mutex);
    VkDescriptorSetObject* s = built_descriptor_set(ds, op);
    if (!s) return false;
    if (has_dropped(*s, op)) return false;
    // With nothing replaced the current set is kept and the call succeeds; otherwise a new one is
    // written. It must be bound again afterwards, because earlier binds refer to the old set.
    return !s->replaced || write_descriptor_set(*s, op);
}

// Gives pipeline creation what it needs for a pipeline layout. Dropped or replaced resources do
// not matter here, since they leave the layout unchanged. The layout handle still belongs to the
// set.
bool VkRenderer::descriptor_set_layout(u32 ds, VkDescriptorSetLayout* layout,
                                       std::vector<VkPushConstantRange>* ranges, const char* operation) {
    std::lock_guard lock(sets_.mutex);
    VkDescriptorSetObject* s = built_descriptor_set(ds, operation);
    if (!s) return false;
    *layout = s->layout;
    *ranges = s->ranges;
    return true;
}

// The pipeline bound in the recording, built from the set; null with a trace.
VkPipelineObject* VkRenderer::set_pipeline(VkRecording* rec, u32 ds, const char* operation) {
    VkPipelineObject* p = rec->pipeline;
    if (!p || !p->pipeline) {
        tracef_error("Vulkan renderer: %s: no pipeline state is bound", operation);
        return nullptr;
    }
    // The pipeline remembers the id of the set it was built from. Requiring the same id ensures
    // that the set's layout and ranges match the pipeline's layout.
    if (p->record.build_value_1 != static_cast<i32>(ds)) {
        tracef_error(
            "Vulkan renderer: %s: the bound pipeline state %u was built from descriptor set %d, not %u",
            operation, p->record.id, p->record.build_value_1, ds);
        return nullptr;
    }
    return p;
}

// Binds the set as set 0 for the pipeline bound in the current recording, so the pipeline state
// has to be bound first.
bool VkRenderer::descriptorset_bind(u32 ds) {
    const char* op = "descriptorset_bind";
    std::lock_guard lock(sets_.mutex);
    VkDescriptorSetObject* s = built_descriptor_set(ds, op);
    if (!s) return false;
    if (has_dropped(*s, op)) return false;
    // The Vulkan set still holds the old resources at this point; binding it would quietly draw
    // with them.
    if (s->replaced) {
        tracef_error("Vulkan renderer: %s: descriptor set %u has replaced resources: update it first", op,
                     ds);
        return false;
    }
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(nullptr, op, &rec);
    if (!cb) return false;
    VkPipelineObject* p = set_pipeline(rec, ds, op);
    if (!p) return false;
    s->device->fn().vkCmdBindDescriptorSets(
        cb, p->compute ? VK_PIPELINE_BIND_POINT_COMPUTE : VK_PIPELINE_BIND_POINT_GRAPHICS, p->layout, 0, 1,
        &s->set, 0, nullptr);
    // Only graphics binds are noted in the recording; compute binds leave the noted layout and set
    // untouched.
    if (!p->compute) {
        rec->set_layout = p->layout;
        rec->set = s->set;
    }
    // Marks the pool and then each buffer and render-target image as used by this command buffer,
    // so that retiring them waits for it. Sampled and storage images need no mark of their own:
    // the set holds them and passes them on when its pool is retired.
    retire_.use(cb, vk_object_key(s->pool));
    for (u64 key : s->buffer_keys) retire_.use(cb, key);
    return true;
}

void VkRenderer::push_constant(CommandList* list, u32 ds, const void* bytes, u64 size, u64 offset,
                               i32 stages) {
    const char* op = "push_constant";
    const VkShaderStageFlags flags = vk_stage_flags(stages);
    if (!bytes || !flags || size == 0 || size > kMaxPushBytes || offset + size > kMaxPushBytes) {
        tracef_error("Vulkan renderer: %s: no push of %llu bytes at %llu for stages %d (within %u bytes)", op,
                     static_cast<unsigned long long>(size), static_cast<unsigned long long>(offset), stages,
                     kMaxPushBytes);
        return;
    }
    std::vector<VkPushConstantRange> ranges;
    {
        std::lock_guard lock(sets_.mutex);
        VkDescriptorSetObject* s = descriptor_set(ds, op);
        if (!s) return;
        // Copied so that the lock is not held while the command is recorded.
        ranges = s->ranges;
    }
    // Vulkan asks for every stage of each range the push overlaps.
    bool inside = false;
    VkShaderStageFlags push_stages = 0;
    for (const VkPushConstantRange& r : ranges) {
        // Ranges are half-open. With a vertex range of 0 to 64 and a fragment range of 0 to 128, a
        // push of 16 bytes at 0 overlaps both and carries both stages, while 16 bytes at 64
        // overlap only the second.
        if (offset < r.offset + r.size && r.offset < offset + size) push_stages |= r.stageFlags;
        // The push must lie wholly in one range that has all the requested stages; two adjoining
        // ranges do not add up to cover it.
        if (r.offset <= offset && offset + size <= r.offset + r.size && (r.stageFlags & flags) == flags)
            inside = true;
    }
    if (!inside) {
        tracef_error(
            "Vulkan renderer: %s: %llu bytes at %llu for stages %d are in no range of descriptor set %u", op,
            static_cast<unsigned long long>(size), static_cast<unsigned long long>(offset), stages, ds);
        return;
    }
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(list, op, &rec);
    if (!cb) return;
    VkPipelineObject* p = set_pipeline(rec, ds, op);
    if (!p) return;
    p->device->fn().vkCmdPushConstants(cb, p->layout, push_stages, static_cast<u32>(offset),
                                       static_cast<u32>(size), bytes);
    if (!p->compute) {
        const auto* from = static_cast<const u8*>(bytes);
        // Graphics pushes are copied into the recording, as the caller's bytes need not outlive
        // this call. The key is layout, stages, offset and size, so repeating the same push
        // overwrites its earlier bytes.
        rec->pushes[{p->layout, push_stages, static_cast<u32>(offset), static_cast<u32>(size)}].assign(
            from, from + size);
    }
}

}  // namespace tdc
