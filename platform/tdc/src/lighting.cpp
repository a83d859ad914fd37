// Lights and materials: what they hand the renderer's fixed-function state, and the references a
// material holds.

#include "tdc/lighting.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/renderer.h"
#include "tdc/resource.h"
#include "tdc/texture.h"

namespace tdc {

// ---- Lights ----

bool Light::bind(Renderer* renderer) {
    if (!renderer) return false;
    const u32 lights = renderer->get_max_lights();
    // The index is checked before the first setter, so a light the context cannot hold changes
    // none of its state. Indices count from 0: with 8 lights, 7 is the last one accepted.
    if (index_ >= lights) {
        LogMgr::get().tracef_error("tdc::Light %u: bind: no light %u in the context (it has %u)", getid(),
                                   index_, lights);
        return false;
    }
    const vec4 p = get_absolute_position();
    // The fourth component is 1, which fixed-function lighting reads as a point in space; a 0
    // there would turn the same numbers into a direction.
    const f32 position[4] = {p.x, p.y, p.z, 1.0f};
    bool ok = renderer->light_set_ambient(index_, ambient_.data());
    // The call stands to the left of && so that it still runs after an earlier one has failed.
    // With the operands swapped, the first failure would skip the settings that follow.
    ok = renderer->light_set_diffuse(index_, diffuse_.data()) && ok;
    ok = renderer->light_set_specular(index_, specular_.data()) && ok;
    ok = renderer->light_set_position(index_, position) && ok;
    ok = renderer->light_set_state(index_, true) && ok;
    return renderer->set_lighting(true) && ok;
}

// ---- Materials ----

Material::~Material() {
    // Gives back the references the material took: the program's here, through the setter, and one
    // per texture below.
    set_gpu_program(nullptr);
    for (Texture* t : textures_) t->release();
}

void Material::set_gpu_program(GpuProgram* program) {
    if (program == program_) return;
    // The new program gains its reference before the old one loses its own, so a program kept
    // alive only through the old one survives the swap. The early return above leaves the count
    // alone when nothing changes.
    if (program) program->add_ref();
    if (program_) program_->release();
    program_ = program;
}

// A texture is held at most once, with one reference to match, so a single remove_texture undoes
// an add. Null and duplicates answer false and take no reference.
bool Material::add_texture(Texture* texture) {
    if (!texture || std::find(textures_.begin(), textures_.end(), texture) != textures_.end()) return false;
    texture->add_ref();
    textures_.push_back(texture);
    return true;
}

bool Material::remove_texture(Texture* texture) {
    auto it = std::find(textures_.begin(), textures_.end(), texture);
    if (it == textures_.end()) return false;
    textures_.erase(it);
    // Released last, since this may be the final reference. Null does not get this far:
    // add_texture refuses it, so the search above cannot find it.
    texture->release();
    return true;
}

Texture* Material::get_texture_by_index(u64 index) const {
    return index < textures_.size() ? textures_[index] : nullptr;
}

bool Material::bind(Renderer* renderer) {
    if (!renderer) return false;
    const u64 units = renderer->get_max_texture_units();
    // The room left is found by subtraction because unit_offset_ plus the count could wrap; the
    // test before it ensures unit_offset_ is below units. With 8 units and an offset of 6, two
    // textures fit and three are refused. A material without textures passes whatever its offset.
    if (!textures_.empty() && (unit_offset_ >= units || textures_.size() > units - unit_offset_)) {
        LogMgr::get().tracef_error(
            "tdc::Material %u: bind: texture units %llu to %llu are past the context's %llu", getid(),
            static_cast<unsigned long long>(unit_offset_),
            static_cast<unsigned long long>(unit_offset_ + textures_.size() - 1),
            static_cast<unsigned long long>(units));
        return false;
    }
    bool ok = true;
    if (fixed_colours_) {
        // Opacity scales only the alpha handed to the renderer, and diffuse_ keeps its own: an
        // alpha of 0.8 at opacity 0.5 is sent as 0.4.
        const Colour4 diffuse{diffuse_[0], diffuse_[1], diffuse_[2], diffuse_[3] * opacity_};
        ok = renderer->material_set_ambient(ambient_.data(), MATERIAL_FACE_FRONT_AND_BACK) && ok;
        ok = renderer->material_set_diffuse(diffuse.data(), MATERIAL_FACE_FRONT_AND_BACK) && ok;
        ok = renderer->material_set_specular(specular_.data(), MATERIAL_FACE_FRONT_AND_BACK) && ok;
        ok = renderer->material_set_shininess(shininess_) && ok;
    }
    for (size_t i = 0; i < textures_.size(); ++i)
        ok = renderer->texture_bind(static_cast<u32>(unit_offset_ + i), textures_[i]) && ok;
    // Remembered so that unbind clears as many units as were filled here, even if textures are
    // added or removed in between. The offset is not remembered, so it has to stay the same until
    // unbind.
    units_bound_ = textures_.size();
    if (program_) ok = program_->bind(renderer) && ok;
    return ok;
}

bool Material::unbind(Renderer* renderer) {
    if (!renderer) return false;
    bool ok = true;
    for (u64 i = 0; i < units_bound_; ++i)
        ok = renderer->texture_bind(static_cast<u32>(unit_offset_ + i), nullptr) && ok;
    // With the count at 0, a second unbind touches no texture unit.
    units_bound_ = 0;
    if (program_) ok = program_->unbind(renderer) && ok;
    return ok;
}

namespace {

// "material.vk_descriptor_set_<operation> <id> <values>", when the journal is on.
template <typename... Values>
void note(const char* operation, u32 id, Values... values) {
    if (!Journal::get().enabled()) return;
    // For example, note("copy_to", 7, 9) writes "material.vk_descriptor_set_copy_to 7 9".
    std::string entry = std::string("material.vk_descriptor_set_") + operation + ' ' + std::to_string(id);
    ((entry += ' ' + std::to_string(values)), ...);
    journal(entry);
}

bool on_vulkan(const Renderer* renderer) {
    return renderer && renderer->get_api_type() == RENDERER_API_VULKAN;
}

}  // namespace

bool Material::vk_descriptor_set_add_all_textures(Renderer* renderer, i32 first_binding, i32 set, i32 stages,
                                                  i32 reserved) {
    // Noted before the renderer is looked at, so the journal shows the call under other APIs too.
    // There the call succeeds without recording anything, while vk_descriptor_set_add_texture
    // answers false.
    note("add_all_textures", getid(), first_binding, set, stages, reserved);
    if (!on_vulkan(renderer)) return true;
    // Bindings run on from the first: three textures from binding 2 take 2, 3 and 4. An entry
    // keeps the texture's id and takes no reference.
    for (size_t i = 0; i < textures_.size(); ++i)
        descriptors_.push_back({first_binding + static_cast<i32>(i), textures_[i]->getid()});
    return true;
}

bool Material::vk_descriptor_set_add_texture(Renderer* renderer, i32 binding, u64 texture, i32 set,
                                             i32 stages, i32 reserved, u64* out) {
    note("add_texture", getid(), binding, texture, set, stages, reserved);
    if (!on_vulkan(renderer) || texture >= textures_.size()) return false;
    descriptors_.push_back({binding, textures_[texture]->getid()});
    // The caller receives the position of the new entry in descriptors_; on failure out is left
    // unwritten.
    if (out) *out = descriptors_.size() - 1;
    return true;
}

bool Material::vk_descriptor_set_update_all_textures(Renderer* renderer) {
    note("update_all_textures", getid());
    return true;
}

bool Material::vk_descriptor_set_copy_to(Material* target) {
    if (!target) return false;
    note("copy_to", getid(), target->getid());
    // The target's list is replaced, not extended. Copying a material to itself changes nothing
    // and still counts as success.
    if (target != this) target->descriptors_ = descriptors_;
    return true;
}

bool Material::vk_descriptor_set_bind(Renderer* renderer) {
    note("bind", getid());
    return true;
}

Material* MaterialMgr::create_material(const char* name) {
    auto* m = new Material;
    if (name) m->set_name(name);
    add_resource(m);
    m->release();  // the manager's reference is the one left
    // The pointer is borrowed: a caller that needs the material for longer than the manager keeps
    // it must add a reference of its own.
    return m;
}

Material* MaterialMgr::get_material(const char* name) const {
    // The cast is unchecked and relies on this manager holding nothing but materials.
    return static_cast<Material*>(get_resource_by_name(name));
}

Material* MaterialMgr::get_resource(u32 id) const { return static_cast<Material*>(get_resource_by_id(id)); }

}  // namespace tdc
