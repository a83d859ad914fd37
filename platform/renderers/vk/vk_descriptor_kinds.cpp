// The Vulkan renderer's further resource kinds of descriptor sets: storage images, texture arrays,
// and meshes' vertex and index buffers (one mesh's, or the arrays of the geometry cores pushed).

#include <algorithm>

#include "tdc/log.h"
#include "tdc/mesh.h"
#include "tdc/vertex_layout.h"
#include "vk_renderer.h"

namespace tdc {

namespace {

// A storage-image entry of a free-standing storage image; textures and render-target colours are
// not made for storage here.
bool storage_entry(const VkStorageImages& images, i32 id, const TextureData* texture, const RenderTarget* target,
                   u64 binding, i32 stages, const char* op, VkDescriptorEntry* e) {
    if (!vk_descriptor_place(binding, stages, op, e)) return false;
    // Ids start at 1, so zero and negative ids are refused before the lookup. The texture and
    // target arguments only extend the message here; neither can stand in for a missing storage
    // image.
    if (id <= 0 || !images.image(id)) {
        LogMgr::get().tracef_error("Vulkan renderer: %s: no storage image %d%s", op, id,
                                   texture || target ? " (textures and render-target colours are not storage images)"
                                                     : "");
        return false;
    }
    e->type = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    // The entry keeps the id rather than the image. write_descriptor_set looks the id up again, so
    // a storage image gone by then makes the build or update fail.
    e->storage_image = id;
    return true;
}

}  // namespace

u64 VkRenderer::descriptorset_add_resource_storage_image(u32 ds, i32 storage_image, TextureData* texture,
                                                         RenderTarget* target, u64, u64 binding, i32 stages) {
    const char* op = "descriptorset_add_resource_storage_image";
    VkDescriptorEntry e;
    if (!storage_entry(storage_, storage_image, texture, target, binding, stages, op, &e)) return kNoDescriptorHandle;
    return add_entry(ds, std::move(e), op);
}

bool VkRenderer::descriptorset_update_resource_storage_image(u32 ds, u64 handle, i32 storage_image,
                                                             TextureData* texture, RenderTarget* target, u64,
                                                             u64 binding, i32 stages) {
    const char* op = "descriptorset_update_resource_storage_image";
    VkDescriptorEntry e;
    // The && matters: storage_entry must have filled the entry before replace_entry takes it over,
    // and a refused one leaves the set as it was.
    return storage_entry(storage_, storage_image, texture, target, binding, stages, op, &e) &&
           replace_entry(ds, handle, std::move(e), op);
}

// Makes one opaque black 1x1 image on first use and hands the same one out afterwards, for array
// elements without a texture. write_descriptor_set calls it with sets_.mutex held, so it takes no
// lock itself. A failed creation is not stored, and the next call tries again.
std::shared_ptr<VkImageResource> VkRenderer::default_texture_image(const char* op) {
    if (sets_.default_image) return sets_.default_image;
    const std::shared_ptr<VkSharedDevice> d = device();
    if (!d) return nullptr;
    auto image = std::make_shared<VkImageResource>();
    const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
    // Transfer destination usage is there for the clear that follows, sampled usage for the
    // shaders. The clear is given the same layout that write_descriptor_set puts into the
    // descriptor.
    if (!image->create(d, 1, 1, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                       VK_IMAGE_ASPECT_COLOR_BIT, op) ||
        !vk_clear_new_image(*image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, black, op))
        return nullptr;
    sets_.default_image = std::move(image);
    return sets_.default_image;
}

// Adds an array whose elements are all null and use the default sampler. The count is fixed from
// here on, since it goes into the set's layout; descriptorset_update_resource_texture_array fills
// the elements one by one.
u64 VkRenderer::descriptorset_add_resource_empty_texture_array(u32 ds, u32 count, u64 binding, i32 stages) {
    const char* op = "descriptorset_add_resource_empty_texture_array";
    VkDescriptorEntry e;
    if (!vk_descriptor_place(binding, stages, op, &e)) return kNoDescriptorHandle;
    if (count == 0 || count > kMaxTextureArray) {
        tracef_error("Vulkan renderer: %s: no array of %u textures (1 to %u)", op, count, kMaxTextureArray);
        return kNoDescriptorHandle;
    }
    e.type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    e.array = true;
    e.count = count;
    e.elements.assign(count, nullptr);
    // A zero in lost tells an element never filled, which gets the default image, from one whose
    // texture was destroyed, which blocks the set until it is replaced.
    e.lost.assign(count, 0);
    {
        // sampler_object needs the lock, and the block ends it before add_entry takes the same
        // mutex.
        std::lock_guard lock(sets_.mutex);
        e.element_samplers.assign(count, sampler_object(nullptr, op));
        // All elements share one sampler pointer, so testing the first covers the array. It exists
        // because a count of 0 was refused above.
        if (!e.element_samplers[0]) return kNoDescriptorHandle;
    }
    return add_entry(ds, std::move(e), op);
}

// Replaces one element, on a set built or not. A built set keeps its old descriptors until
// descriptorset_update writes them anew, and descriptorset_bind refuses it until then.
bool VkRenderer::descriptorset_update_resource_texture_array(u32 ds, u64 handle, u64 element, TextureData* texture,
                                                             TextureSampler* sampler) {
    const char* op = "descriptorset_update_resource_texture_array";
    if (!texture) {
        tracef_error("Vulkan renderer: %s: no texture", op);
        return false;
    }
    std::lock_guard lock(sets_.mutex);
    VkDescriptorSetObject* s = descriptor_set(ds, op);
    if (!s) return false;
    if (handle >= s->entries.size() || !s->entries[handle].array || element >= s->entries[handle].count) {
        tracef_error("Vulkan renderer: %s: descriptor set %u has no texture array with handle %llu and element %llu",
                     op, ds, static_cast<unsigned long long>(handle), static_cast<unsigned long long>(element));
        return false;
    }
    // The sampler is resolved before the entry is touched, so an unknown sampler leaves the
    // element's old texture and sampler in place.
    std::shared_ptr<VkSamplerObject> object = sampler_object(sampler, op);
    if (!object) return false;
    VkDescriptorEntry& e = s->entries[handle];
    e.elements[element] = texture;
    e.element_samplers[element] = std::move(object);
    e.lost[element] = 0;
    // The entry stays dropped while another element is still lost: with elements 2 and 5
    // destroyed, replacing 2 leaves the mark standing, and replacing 5 clears it.
    e.dropped = std::find(e.lost.begin(), e.lost.end(), 1) != e.lost.end();
    s->replaced = true;
    return true;
}

// Finds the buffer of a mesh's GPU copy at the time the set is written, not when the mesh was
// added, so a mesh may be uploaded between the two.
bool VkRenderer::mesh_buffer(MeshData* mesh, bool indices, const char* op, VkBuffer* out) {
    VertexLayout layout;
    if (!mesh || !mesh->gpu_copy(this, &layout)) {
        tracef_error("Vulkan renderer: %s: a mesh of the set has no GPU copy", op);
        return false;
    }
    const BufferObject* bo = indices ? layout.index_buffer : layout.attributes[0].buffer;
    // The entry is a storage buffer without any index width, so only 32-bit indices are accepted.
    // A missing index buffer also ends here, and the message tells the two cases apart.
    if (indices && layout.index_bits != 32) {
        tracef_error("Vulkan renderer: %s: a mesh of the set has %s indices, not 32-bit ones", op,
                     bo ? "16-bit" : "no");
        return false;
    }
    *out = buffers_.handle(bo);
    if (!*out) tracef_error("Vulkan renderer: %s: a mesh of the set has no %s buffer", op, indices ? "index" : "vertex");
    return *out != VK_NULL_HANDLE;
}

// Makes one binding that is an array of storage buffers, one element per mesh in the order given.
// Three meshes give a count of 3, with the second mesh at element 1.
u64 VkRenderer::add_mesh_entry(u32 ds, std::vector<MeshData*> meshes, bool indices, u64 binding, i32 stages,
                               const char* op) {
    VkDescriptorEntry e;
    if (!vk_descriptor_place(binding, stages, op, &e)) return kNoDescriptorHandle;
    if (meshes.empty() || std::find(meshes.begin(), meshes.end(), nullptr) != meshes.end()) {
        tracef_error("Vulkan renderer: %s: no mesh", op);
        return kNoDescriptorHandle;
    }
    e.type = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    e.count = static_cast<u32>(meshes.size());
    e.meshes = std::move(meshes);
    // Part 1 is the vertices and part 2 the indices; write_descriptor_set takes any nonzero part
    // as a mesh entry.
    e.mesh_part = indices ? 2 : 1;
    return add_entry(ds, std::move(e), op);
}

void VkRenderer::descriptorset_push_geometry_core(u32 ds, MeshData* mesh) {
    const char* op = "descriptorset_push_geometry_core";
    std::lock_guard lock(sets_.mutex);
    VkDescriptorSetObject* s = descriptor_set(ds, op);
    if (!s) return;
    // The layout exists once the set is built, and its descriptor counts are then fixed, so a core
    // pushed later could not get a place.
    if (!mesh || s->layout) {
        tracef_error("Vulkan renderer: %s: %s", op, mesh ? "the set is built already" : "no mesh");
        return;
    }
    s->cores.push_back(mesh);
}

u64 VkRenderer::geometry_cores_entry(u32 ds, bool indices, u64 binding, i32 stages, const char* op) {
    std::vector<MeshData*> cores;
    {
        std::lock_guard lock(sets_.mutex);
        VkDescriptorSetObject* s = descriptor_set(ds, op);
        if (!s) return kNoDescriptorHandle;
        // A copy is taken so that the lock ends before add_entry locks again. The entry holds the
        // cores pushed up to now; later pushes do not enlarge it.
        cores = s->cores;
    }
    if (cores.empty()) {
        tracef_error("Vulkan renderer: %s: descriptor set %u has no geometry cores pushed", op, ds);
        return kNoDescriptorHandle;
    }
    return add_mesh_entry(ds, std::move(cores), indices, binding, stages, op);
}

u64 VkRenderer::descriptorset_add_all_geometry_cores_vertices(u32 ds, u64 binding, i32 stages) {
    return geometry_cores_entry(ds, false, binding, stages, "descriptorset_add_all_geometry_cores_vertices");
}

u64 VkRenderer::descriptorset_add_all_geometry_cores_indices(u32 ds, u64 binding, i32 stages) {
    return geometry_cores_entry(ds, true, binding, stages, "descriptorset_add_all_geometry_cores_indices");
}

u64 VkRenderer::descriptorset_add_resource_vertex_buffer(u32 ds, MeshData* mesh, u64 binding, i32 stages) {
    return add_mesh_entry(ds, {mesh}, false, binding, stages, "descriptorset_add_resource_vertex_buffer");
}

u64 VkRenderer::descriptorset_add_resource_index_buffer(u32 ds, MeshData* mesh, u64 binding, i32 stages) {
    return add_mesh_entry(ds, {mesh}, true, binding, stages, "descriptorset_add_resource_index_buffer");
}

}  // namespace tdc
