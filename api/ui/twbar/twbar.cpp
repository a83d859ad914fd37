// The exported tweak-bar family: tdn_twbar_init loads the plugin, every other function reads the
// engine's cache only, and each forwards to one operation of tdc::TwBarPlugin.

#include "tdn/twbar.h"

#include <mutex>

#include "api/physics/plugin_access.h"
#include "api/ui/fonts/builtin_faces.h"
#include "engine/window3d.h"
#include "tdc/font_faces.h"
#include "tdc/twbar_plugin.h"

namespace {

using tdc::TwBarPlugin;
using tdn::CallSite;

// Null when the lookup finds no plugin, so a caller tests the result before using it and then
// returns its own neutral value: false, 0 or -1.
TwBarPlugin* cached(const CallSite& site = CallSite::current()) {
    return tdn::cached<TwBarPlugin>(tdn::PluginKind::AntTweakBar, "tdn_twbar_init", site);
}

// The bar draws its text in a built-in face, which plugin files find through the core library.
void publish_builtin_faces() {
    // The flag lives as long as the process, so the faces are published by the first init alone.
    // If two threads enter together, the second waits until the loop has finished, and later calls
    // pass straight through.
    static std::once_flag once;
    std::call_once(once, [] {
        const tdn::fonts::BuiltinFace* faces = tdn::fonts::builtin_faces();
        for (tdc::u32 i = 0; i < tdn::fonts::kBuiltinFaceCount; ++i)
            tdc::font_face_publish(faces[i].name, faces[i].bytes, faces[i].size);
    });
}

// The draw operation takes no renderer: the current window's goes over first.
void hand_renderer(TwBarPlugin* p) { p->set_renderer(tdn::window3d_get_renderer_by_id(0)); }

// A non-null pointer returns true without touching the trace. Callers chain this with && ahead of
// the plugin call, so the plugin is not reached with a null output.
bool has_out(const void* out, const CallSite& site = CallSite::current()) {
    return out || tdn::fail_at(site, "no out-pointer");
}

}  // namespace

// The order matters: faces, then plugin, then renderer, then initialize. The result is the
// plugin's own answer, or false when it could not be loaded.
bool tdn_twbar_init(bool flag) {
    // Done before loading, so that the faces can already be found when the plugin first looks for
    // one.
    publish_builtin_faces();
    TwBarPlugin* p = tdn::loading<TwBarPlugin>(tdn::PluginKind::AntTweakBar);
    if (!p) return false;
    // The renderer must be in place before initialize runs, because initialize is given nothing
    // but the flag.
    hand_renderer(p);
    return p->initialize(flag);
}

// A question the host asks at every event, with or without a bar: no plugin is a plain no.
bool tdn_twbar_is_initialized() {
    tdn::EngineState* engine = tdn::engine_state_get();
    if (!engine) return false;
    // The slot is read directly instead of through cached(). The acquire load makes whatever a
    // thread wrote before a release store of this pointer visible here.
    tdc::Plugin* plugin =
        tdn::engine_state_plugin_slot(*engine, tdn::PluginKind::AntTweakBar).load(std::memory_order_acquire);
    auto* p = tdn::plugin_access::as_interface<TwBarPlugin>(plugin, tdn::PluginKind::AntTweakBar,
                                                            CallSite::current());
    // A plugin that is loaded but not yet initialized, or already shut down, answers for itself; a
    // null interface gives false.
    return p && p->is_initialized();
}

// Nothing here clears the engine's slot: the plugin is told to shut down, and unloading is not
// part of this call.
void tdn_twbar_terminate() {
    if (TwBarPlugin* p = cached()) p->shut_down();
}

// False stands both for a missing plugin and for the plugin's own refusal of the message, so a
// host can pass the message on in either case.
bool tdn_twbar_process_messages(void* window, unsigned int message, unsigned long long first,
                                long long second) {
    TwBarPlugin* p = cached();
    return p && p->process_message(window, message, first, second);
}

// Here and in the two input calls below, -1 means no plugin and other values come from the plugin.
// As -1 is non-zero, a caller must compare it and not test it as a truth value.
int tdn_twbar_mouse_move(int x, int y) {
    TwBarPlugin* p = cached();
    return p ? p->mouse_move(x, y) : -1;
}

int tdn_twbar_mouse_button(int action, int button) {
    TwBarPlugin* p = cached();
    return p ? p->mouse_button(action, button) : -1;
}

int tdn_twbar_key_pressed(int key, int modifiers) {
    TwBarPlugin* p = cached();
    return p ? p->key_pressed(key, modifiers) : -1;
}

void tdn_twbar_resize(int width, int height) {
    if (TwBarPlugin* p = cached()) p->resize(width, height);
}

void tdn_twbar_draw() {
    TwBarPlugin* p = cached();
    if (!p) return;
    // Fetched again for each draw, so a change of the current window since init or since the last
    // frame is followed.
    hand_renderer(p);
    p->draw();
}

// Zero without a plugin, so a loop over the bars runs no times and tdn_twbar_get_bar_id is not
// asked.
unsigned long long tdn_twbar_get_num_bars() {
    TwBarPlugin* p = cached();
    return p ? p->get_num_bars() : 0;
}

int tdn_twbar_get_bar_id(unsigned long long index) {
    TwBarPlugin* p = cached();
    return p ? p->get_bar_id(index) : -1;
}

bool tdn_twbar_define(const char* definition) {
    TwBarPlugin* p = cached();
    return p && p->define(definition);
}

bool tdn_twbar_create(const char* name, const char* definition, int* bar) {
    TwBarPlugin* p = cached();
    // Checked before the plugin is called, so no bar is made whose id could not be handed back.
    if (!p || !has_out(bar)) return false;
    // The id goes into a local first: on failure the caller's variable keeps its old value.
    int made = 0;
    if (!p->bar_create(name, definition, &made)) return false;
    *bar = made;
    return true;
}

bool tdn_twbar_kill(int bar) {
    TwBarPlugin* p = cached();
    return p && p->bar_kill(bar);
}

bool tdn_twbar_add_separator(int bar) {
    TwBarPlugin* p = cached();
    return p && p->add_separator(bar);
}

bool tdn_twbar_add_caption(int bar, const char* text) {
    TwBarPlugin* p = cached();
    return p && p->add_caption(bar, text);
}

// The value is passed by copy and the plugin gets no address of the host's variable. Edits made in
// the bar therefore reach the host only when it reads them with tdn_twbar_get_var_float, and the
// other types follow the same pattern.
bool tdn_twbar_add_var_float(int bar, const char* name, float value, const char* definition) {
    TwBarPlugin* p = cached();
    return p && p->add_var_float(bar, name, value, definition);
}

bool tdn_twbar_add_var_integer(int bar, const char* name, int value, const char* definition) {
    TwBarPlugin* p = cached();
    return p && p->add_var_integer(bar, name, value, definition);
}

bool tdn_twbar_add_var_boolean(int bar, const char* name, bool value, const char* definition) {
    TwBarPlugin* p = cached();
    return p && p->add_var_boolean(bar, name, value, definition);
}

bool tdn_twbar_add_var_rgba(int bar, const char* name, float r, float g, float b, float a,
                            const char* definition) {
    TwBarPlugin* p = cached();
    return p && p->add_var_rgba(bar, name, r, g, b, a, definition);
}

bool tdn_twbar_add_var_rgb(int bar, const char* name, float r, float g, float b, const char* definition) {
    TwBarPlugin* p = cached();
    return p && p->add_var_rgb(bar, name, r, g, b, definition);
}

bool tdn_twbar_add_var_dir3f(int bar, const char* name, float x, float y, float z, const char* definition) {
    TwBarPlugin* p = cached();
    return p && p->add_var_dir3f(bar, name, x, y, z, definition);
}

bool tdn_twbar_add_var_quat4f(int bar, const char* name, float x, float y, float z, float w,
                              const char* definition) {
    TwBarPlugin* p = cached();
    return p && p->add_var_quat4f(bar, name, x, y, z, w, definition);
}

// The count comes back through the pointer, so a bar with no variables (true, count 0) stays
// distinct from a failed call (false).
bool tdn_twbar_get_num_vars(int bar, unsigned long long* count) {
    TwBarPlugin* p = cached();
    return p && has_out(count) && p->get_num_vars(bar, count);
}

bool tdn_twbar_get_var_type(int bar, unsigned long long index, int* type) {
    TwBarPlugin* p = cached();
    return p && has_out(type) && p->get_var_type(bar, index, type);
}

// The pointer stored in name is the one the plugin supplies; this layer neither copies the text
// nor frees it.
bool tdn_twbar_get_var_name(int bar, unsigned long long index, char** name) {
    TwBarPlugin* p = cached();
    return p && has_out(name) && p->get_var_name(bar, index, name);
}

bool tdn_twbar_get_var_float(int bar, unsigned long long index, float* value) {
    TwBarPlugin* p = cached();
    return p && has_out(value) && p->get_var_float(bar, index, value);
}

bool tdn_twbar_get_var_integer(int bar, unsigned long long index, int* value) {
    TwBarPlugin* p = cached();
    return p && has_out(value) && p->get_var_integer(bar, index, value);
}

bool tdn_twbar_get_var_boolean(int bar, unsigned long long index, bool* value) {
    TwBarPlugin* p = cached();
    return p && has_out(value) && p->get_var_boolean(bar, index, value);
}

// The array's length is not passed, so the caller must provide room for all the components the
// plugin writes; only a null pointer is caught here.
bool tdn_twbar_get_var_xyzw(int bar, unsigned long long index, float* values) {
    TwBarPlugin* p = cached();
    return p && has_out(values) && p->get_var_xyzw(bar, index, values);
}

bool tdn_twbar_get_var_xyz(int bar, unsigned long long index, float* values) {
    TwBarPlugin* p = cached();
    return p && has_out(values) && p->get_var_xyz(bar, index, values);
}
