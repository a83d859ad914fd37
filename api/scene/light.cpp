// The exported light family.
#include "tdn/light.h"

#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "tdc/lighting.h"

namespace {

using Colour = tdc::Colour4;

// Looks in the given window's copy and accepts nodes of the light type. The caller's site goes
// with the lookup, so a wrong id is traced where it was used.
tdc::Light* find_light(int window, int id, const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Kernel* k = tdn::engine_kernel();
    return k ? tdn::window3d_get_node_of_type_by_id<tdc::Light>(
                   k, static_cast<u32>(window), static_cast<u32>(id), tdc::NODE_TYPE_LIGHT, site)
             : nullptr;
}

// The setter is a template argument, so one body serves ambient, diffuse and specular. The site
// has no default here: the exported function passes its own, which keeps the trace pointing at
// that function.
template <void (tdc::Light::*Set)(f32, f32, f32, f32)>
bool set_colour(int window, int id, float r, float g, float b, float a, const tdn::CallSite& site) {
    tdc::Light* l = find_light(window, id, site);
    if (!l) return false;
    (l->*Set)(r, g, b, a);
    return true;
}

template <const Colour& (tdc::Light::*Get)() const>
bool get_colour(int window, int id, float* r, float* g, float* b, float* a, const tdn::CallSite& site) {
    // The four pointers are tested together before the lookup, so a failed call leaves the
    // caller's values untouched instead of writing some of them.
    if (!r || !g || !b || !a) return tdn::fail_at(site, "all four colour pointers are required");
    tdc::Light* l = find_light(window, id, site);
    if (!l) return false;
    // This is a reference to the colour the getter exposes, read out at once and not kept.
    const Colour& c = (l->*Get)();
    *r = c[0];
    *g = c[1];
    *b = c[2];
    *a = c[3];
    return true;
}

}  // namespace

bool tdn_light_create(int window, int* id) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdn::RegistryRecord* record = tdn::create_light_record(k);
    if (!record) return TDN_FAIL("there is no scene to make the light in");
    // The id is copied out first, so the record is not read again after it has been handed to the
    // registration call.
    const u32 light_id = record->id;
    // True from this function means that the record was made. Whether the window holds the light
    // is a separate question, which l_create in the script library checks for itself.
    tdn::scene_plain_register(k, static_cast<u32>(window), record);
    // The id pointer is optional; a null one still creates the light.
    if (id) *id = static_cast<int>(light_id);
    return true;
}

bool tdn_light_set_index(int window, int light, unsigned int index) {
    tdc::Light* l = find_light(window, light);
    if (!l) return false;
    l->set_index(index);
    return true;
}

// Unlike the setters, this resolves the window itself, because binding needs that window's
// renderer as well as the light.
bool tdn_light_bind(int window, int light) {
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = k ? tdn::scene_argument_window(k, static_cast<u32>(window)) : nullptr;
    // Nulls pass down the chain from kernel to window to node, so the final test of n covers them
    // together.
    tdc::Node* n = w ? w->node_of_type(static_cast<u32>(light), tdc::NODE_TYPE_LIGHT) : nullptr;
    return n && static_cast<tdc::Light*>(n)->bind(w->renderer);
}

// This is a setting of the window's renderer and not of one light, hence no light id. A nonzero
// state, -1 included, turns it on.
bool tdn_light_model_double_side(int window, int state) {
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = k ? tdn::scene_argument_window(k, static_cast<u32>(window)) : nullptr;
    if (!w || !w->renderer) return false;
    w->renderer->set_two_sided_light_model(state != 0);
    return true;
}

// The six colour functions below differ in the member they name; CallSite::current() is written
// out in each one so that the trace names it.
bool tdn_light_set_ambient(int window, int light, float r, float g, float b, float a) {
    return set_colour<&tdc::Light::set_ambient>(window, light, r, g, b, a, tdn::CallSite::current());
}
bool tdn_light_set_diffuse(int window, int light, float r, float g, float b, float a) {
    return set_colour<&tdc::Light::set_diffuse>(window, light, r, g, b, a, tdn::CallSite::current());
}
bool tdn_light_set_specular(int window, int light, float r, float g, float b, float a) {
    return set_colour<&tdc::Light::set_specular>(window, light, r, g, b, a, tdn::CallSite::current());
}
bool tdn_light_get_ambient(int window, int light, float* r, float* g, float* b, float* a) {
    return get_colour<&tdc::Light::get_ambient>(window, light, r, g, b, a, tdn::CallSite::current());
}
bool tdn_light_get_diffuse(int window, int light, float* r, float* g, float* b, float* a) {
    return get_colour<&tdc::Light::get_diffuse>(window, light, r, g, b, a, tdn::CallSite::current());
}
bool tdn_light_get_specular(int window, int light, float* r, float* g, float* b, float* a) {
    return get_colour<&tdc::Light::get_specular>(window, light, r, g, b, a, tdn::CallSite::current());
}
