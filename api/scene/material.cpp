// The exported material family.
#include "tdn/material.h"

#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "tdc/lighting.h"
#include "tdc/resource.h"
#include "tdc/texture.h"

namespace {

using tdn::CallSite;

// A node of exactly that type in the current window's copy; null (traced) otherwise.
template <class Core>
Core* current_node(int id, u32 type, const CallSite& site) {
    // Without an engine there is no window to search, and the lookup ends in null.
    tdn::Kernel* k = tdn::engine_kernel();
    // The 0 selects the window, and the id is converted to unsigned, so -1 is looked up as
    // 4294967295. The type tag and Core are given separately and the compiler does not compare
    // them; each caller must pass a matching pair.
    return k ? tdn::window3d_get_node_of_type_by_id<Core>(k, 0, static_cast<u32>(id), type, site) : nullptr;
}

// A default argument is evaluated at each call, so exported functions can leave the site out.
// Helpers that were given a site pass theirs on instead.
tdc::Material* find_material(int id, const CallSite& site = CallSite::current()) {
    return current_node<tdc::Material>(id, tdc::NODE_TYPE_MATERIAL, site);
}

// The address must be that of the tdc::Node part, since the cast goes from void to Node and only
// then down to Material. Nothing here checks the node's type; null stays null.
tdc::Material* material_at(void* material) {
    return static_cast<tdc::Material*>(static_cast<tdc::Node*>(material));
}

// Null when there is no engine or no window 0. The descriptor functions below pass the result on
// without testing it.
tdc::Renderer* current_renderer() {
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = k ? tdn::kernel_get_window3d(k, 0) : nullptr;
    return w ? w->renderer : nullptr;
}

// The material's change, once it is found.
template <class Change>
bool change(int id, Change&& change_it, const CallSite& site = CallSite::current()) {
    // True means the material was found and the callable ran; the callable has no way to report a
    // failure of its own.
    tdc::Material* m = find_material(id, site);
    if (!m) return false;
    change_it(*m);
    return true;
}

// The counterpart for callers holding a pointer: no id lookup and no call site, so a null pointer
// gives false without a trace from here.
template <class Change>
bool change_at(void* material, Change&& change_it) {
    tdc::Material* m = material_at(material);
    if (!m) return false;
    change_it(*m);
    return true;
}

// A value of the material into a required out-pointer.
template <class T, class Read>
bool read(int id, T* out, Read&& read_it, const CallSite& site = CallSite::current()) {
    // Tested before the lookup, so a missing out-pointer is reported even when the id is wrong
    // too. On each failing path *out keeps its old value.
    if (!out) return tdn::fail_at(site, "no place for the value");
    tdc::Material* m = find_material(id, site);
    if (!m) return false;
    *out = read_it(*m);
    return true;
}

// The member pointer picks which colour is set, so the three setters share one null check. rgba
// must point to at least four floats.
bool set_colour(int id, const float* rgba, void (tdc::Material::*set)(f32, f32, f32, f32),
                const CallSite& site) {
    if (!rgba) return tdn::fail_at(site, "no colour");
    return change(
        id, [&](tdc::Material& m) { (m.*set)(rgba[0], rgba[1], rgba[2], rgba[3]); }, site);
}

// Takes its site without a default, so the exported getters name theirs explicitly. out needs room
// for four floats and is not touched on failure.
bool get_colour(int id, float* out, const tdc::Colour4& (tdc::Material::*get)() const, const CallSite& site) {
    if (!out) return tdn::fail_at(site, "no place for the colour");
    tdc::Material* m = find_material(id, site);
    if (!m) return false;
    const tdc::Colour4& c = (m->*get)();
    for (int i = 0; i < 4; ++i) out[i] = c[i];
    return true;
}

}  // namespace

// Makes the record first and registers it in the given window second. A null id pointer is
// accepted: the material is still created, and only its number goes unreported.
bool tdn_material_create(int window, int* id) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdn::RegistryRecord* record = tdn::create_material_record(k);
    if (!record) return TDN_FAIL("there is no scene to make the material in");
    // Copied before the record is handed to registration, so the record need not be read
    // afterwards.
    const u32 material_id = record->id;
    tdn::scene_plain_register(k, static_cast<u32>(window), record);
    if (id) *id = static_cast<int>(material_id);
    return true;
}

// Searches the material manager by name and takes no window, unlike the id lookups above.
bool tdn_material_get_from_name(const char* name, int* id) {
    // One test covers both pointers and the message tells them apart; when both are null, the
    // missing name is the one reported.
    if (!name || !id) return TDN_FAIL(name ? "no place for the id" : "no name");
    if (!tdn::engine_kernel()) return false;
    tdc::Material* m = tdc::MaterialMgr::get().get_material(name);
    if (!m) return TDN_FAIL("no material is named \"%s\"", name);
    *id = static_cast<int>(m->getid());
    return true;
}

// Uses the window it is given, whereas the setters and getters by id search window 0.
bool tdn_material_bind(int window, int material) {
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = k ? tdn::scene_argument_window(k, static_cast<u32>(window)) : nullptr;
    tdc::Node* n = w ? w->node_of_type(static_cast<u32>(material), tdc::NODE_TYPE_MATERIAL) : nullptr;
    // A non-null node implies a non-null window, so w can be dereferenced after the first test.
    // The node type was matched above, which the downcast relies on. The result is that of the
    // bind itself.
    return n && static_cast<tdc::Material*>(n)->bind(w->renderer);
}

bool tdn_material_bind_ptr(void* renderer, void* material) {
    tdc::Material* m = material_at(material);
    if (!renderer || !m) return false;
    // The bind's result is dropped here, so true only means that both pointers were given.
    m->bind(static_cast<tdc::Renderer*>(renderer));
    return true;
}

// An unknown material gives false, but an unknown program does not: it clears the material's
// program and still returns true.
bool tdn_material_set_gpu_program(int material, int program) {
    tdc::Material* m = find_material(material);
    if (!m) return false;
    tdn::Kernel* k = tdn::engine_kernel();
    // The kernel needs no second test, because find_material returns null without one.
    tdn::Window3d* w = tdn::kernel_get_window3d(k, 0);
    // Anything but a GPU program clears it; an id other than 0 that names none is traced.
    tdc::Node* n = w ? w->node_or_none(static_cast<u32>(program), tdc::NODE_TYPE_GPU_PROGRAM) : nullptr;
    m->set_gpu_program(static_cast<tdc::GpuProgram*>(n));
    return true;
}

bool tdn_material_get_gpu_program(int material, int* program) {
    tdc::Material* m = find_material(material);
    if (!m) return false;
    // Reports 0 when the material has no program. Unlike the getters built on read, a null
    // out-pointer is tolerated and the call still returns true.
    if (program) *program = m->get_gpu_program() ? static_cast<int>(m->get_gpu_program()->getid()) : 0;
    return true;
}

bool tdn_material_get_num_textures(int material, u64* count) {
    return read(material, count, [](const tdc::Material& m) { return m.get_num_textures(); });
}

bool tdn_material_get_texture(int material, u64 index, int* texture) {
    if (!texture) return TDN_FAIL("no place for the texture id");
    tdc::Material* m = find_material(material);
    // One null covers both a missing material and an index that yields no texture; either way the
    // caller's variable is left alone.
    tdc::Texture* t = m ? m->get_texture_by_index(index) : nullptr;
    if (!t) return false;
    *texture = static_cast<int>(t->getid());
    return true;
}

bool tdn_material_add_texture(int material, int texture) {
    tdc::Material* m = find_material(material);
    // The texture is looked up only once the material is found, so a call with two wrong ids stops
    // at the first. Both lookups use window 0.
    auto* t = m ? current_node<tdc::Texture>(texture, tdc::NODE_TYPE_TEXTURE, CallSite::current()) : nullptr;
    if (!t) return false;
    m->add_texture(t);
    return true;
}

bool tdn_material_remove_texture(int material, int texture) {
    tdc::Material* m = find_material(material);
    // Only the id lookup is checked here; whether the material actually held that texture is not
    // reported.
    auto* t = m ? current_node<tdc::Texture>(texture, tdc::NODE_TYPE_TEXTURE, CallSite::current()) : nullptr;
    if (!t) return false;
    m->remove_texture(t);
    return true;
}

bool tdn_material_use_fixed_colors(int material, bool state) {
    return change(material, [&](tdc::Material& m) { m.set_use_fixed_material_colors_state(state); });
}
bool tdn_material_use_fixed_colors_ptr(void* material, bool state) {
    return change_at(material, [&](tdc::Material& m) { m.set_use_fixed_material_colors_state(state); });
}
bool tdn_material_get_use_fixed_colors_state(int material, bool* state) {
    return read(material, state,
                [](const tdc::Material& m) { return m.get_use_fixed_material_colors_state(); });
}
// Written out by hand because read works from an id; a null material or a null state gives false
// with no trace from here.
bool tdn_material_get_use_fixed_colors_state_ptr(void* material, bool* state) {
    tdc::Material* m = material_at(material);
    if (!m || !state) return false;
    *state = m->get_use_fixed_material_colors_state();
    return true;
}

bool tdn_material_set_ambient(int material, const float* rgba) {
    return set_colour(material, rgba, &tdc::Material::set_ambient, CallSite::current());
}
bool tdn_material_set_diffuse(int material, const float* rgba) {
    return set_colour(material, rgba, &tdc::Material::set_diffuse, CallSite::current());
}
bool tdn_material_set_specular(int material, const float* rgba) {
    return set_colour(material, rgba, &tdc::Material::set_specular, CallSite::current());
}
bool tdn_material_get_ambient(int material, float* out) {
    return get_colour(material, out, &tdc::Material::get_ambient, CallSite::current());
}
bool tdn_material_get_diffuse(int material, float* out) {
    return get_colour(material, out, &tdc::Material::get_diffuse, CallSite::current());
}
bool tdn_material_get_specular(int material, float* out) {
    return get_colour(material, out, &tdc::Material::get_specular, CallSite::current());
}
// Takes separate floats where the id version takes an array, so there is no colour pointer to
// check.
bool tdn_material_set_ambient_ptr(void* material, float r, float g, float b, float a) {
    return change_at(material, [&](tdc::Material& m) { m.set_ambient(r, g, b, a); });
}
bool tdn_material_set_diffuse_ptr(void* material, float r, float g, float b, float a) {
    return change_at(material, [&](tdc::Material& m) { m.set_diffuse(r, g, b, a); });
}
// Sets two properties in one call. With ids the same change needs tdn_material_set_specular and
// tdn_material_set_shininess.
bool tdn_material_set_specular_ptr(void* material, float r, float g, float b, float a, float shininess) {
    return change_at(material, [&](tdc::Material& m) {
        m.set_specular(r, g, b, a);
        m.set_shininess(shininess);
    });
}

// The value is passed on as given; no range is enforced at this level.
bool tdn_material_set_opacity(int material, float opacity) {
    return change(material, [&](tdc::Material& m) { m.set_opacity(opacity); });
}
bool tdn_material_set_opacity_ptr(void* material, float opacity) {
    return change_at(material, [&](tdc::Material& m) { m.set_opacity(opacity); });
}
bool tdn_material_get_opacity(int material, float* opacity) {
    return read(material, opacity, [](const tdc::Material& m) { return m.get_opacity(); });
}
bool tdn_material_set_shininess(int material, float shininess) {
    return change(material, [&](tdc::Material& m) { m.set_shininess(shininess); });
}
bool tdn_material_get_shininess(int material, float* shininess) {
    return read(material, shininess, [](const tdc::Material& m) { return m.get_shininess(); });
}

// The renderer is fetched inside the callable, so only after the material is found. It comes from
// window 0, the same window the id was searched in.
bool tdn_material_vk_descriptor_set_add_all_textures(int material, int first_binding, int set, int stages,
                                                     int reserved) {
    return change(material, [&](tdc::Material& m) {
        m.vk_descriptor_set_add_all_textures(current_renderer(), first_binding, set, stages, reserved);
    });
}

// True says the material was found, not that a binding was added. out goes straight to the
// material's method and is neither tested nor filled here.
bool tdn_material_vk_descriptor_set_add_texture(int material, int binding, u64 texture, int set, int stages,
                                                int reserved, u64* out) {
    return change(material, [&](tdc::Material& m) {
        m.vk_descriptor_set_add_texture(current_renderer(), binding, texture, set, stages, reserved, out);
    });
}

bool tdn_material_vk_descriptor_set_update_all_textures(int material) {
    return change(material,
                  [](tdc::Material& m) { m.vk_descriptor_set_update_all_textures(current_renderer()); });
}

// The target is looked up only if the source exists, and the result is the copy's own, unlike the
// neighbours that go through change. Giving the same id twice hands the material itself as the
// target.
bool tdn_material_vk_descriptor_set_copy(int source, int target) {
    tdc::Material* from = find_material(source);
    tdc::Material* to = from ? find_material(target) : nullptr;
    return to && from->vk_descriptor_set_copy_to(to);
}

// As with the other functions built on change, the return value speaks only for the lookup, not
// for the bind.
bool tdn_material_vk_descriptor_set_bind(int material) {
    return change(material, [](tdc::Material& m) { m.vk_descriptor_set_bind(current_renderer()); });
}
