// The exported FreeType-GL family: the plugin's font textures, text objects kept as font records,
// their texts and drawing (with the plugin's program or a caller's), and the plugin's demo.
#include "api/ui/fonts/freetypegl_access.h"

#include "api/physics/plugin_access.h"
#include "api/ui/fonts/font_records.h"
#include "engine/engine_state.h"
#include "engine/window3d.h"
#include "tdc/font.h"
#include "tdc/freetypegl_plugin.h"
#include "tdc/gpu_program.h"
#include "tdn/font.h"

namespace tdn::fonts {

namespace {

// The node of that exact type in the current window's copy; none for id 0 (untraced) or a miss.
tdc::Node* exact_or_none(Window3d* window, int id, u32 type, const CallSite& site) {
    return id ? window->node_of_type(static_cast<u32>(id), type, site) : nullptr;
}

}  // namespace

// Checks engine, current window (id 0), renderer and plugin in that order. Window and renderer are
// filled in only after the plugin is found, so an empty result has all three pointers null.
FtglCall ftgl_call(bool load, const CallSite& site) {
    FtglCall c;
    if (!engine_kernel()) {
        fail_at(site, "there is no engine");
        return c;
    }
    Window3d* window = window3d_or_fail(0, site);
    if (!window) return c;
    if (!window->renderer) {
        fail_at(site, "window %u has no renderer", window->id);
        return c;
    }
    // Loading a font, creating a text object and starting the demo pass `load` as true and can be
    // the first call made. The other functions read the cache and fail when the plugin has not
    // been loaded yet.
    c.plugin = load ? loading<tdc::FreeTypeGlPlugin>(PluginKind::FreeTypeGL, site)
                    : cached<tdc::FreeTypeGlPlugin>(PluginKind::FreeTypeGL, "tdn_utils_ftgl_font_load", site);
    if (!c.plugin) return c;
    c.window = window;
    c.renderer = window->renderer;
    return c;
}

// The lookup uses `window` unchecked for any id but 0, so this may be called only on an FtglCall
// that tested true. The exported functions ensure it by writing `c &&` first.
tdc::Font* FtglCall::object(int id, const CallSite& site) const {
    return static_cast<tdc::Font*>(exact_or_none(window, id, tdc::NODE_TYPE_FONT, site));
}

tdc::GpuProgram* FtglCall::program(int id, const CallSite& site) const {
    return static_cast<tdc::GpuProgram*>(exact_or_none(window, id, tdc::NODE_TYPE_GPU_PROGRAM, site));
}

bool ftgl_text_object_create(int font, const char* text, int* id, const CallSite& site) {
    // A font of 0 is refused before the plugin is loaded or a record made, so there is nothing to
    // undo.
    if (font == 0) return fail_at(site, "no font texture (0) for the text object");
    FtglCall call = ftgl_call(true, site);
    if (!call) return false;
    // The record comes before text_init because the plugin works on its core font. Window 0 is the
    // same choice ftgl_call makes.
    FontCreation c = font_create(0, site);
    if (!c) return false;
    const bool held = call.plugin->text_init(c.font, font, text);
    if (!held) fail_at(site, "the FreeTypeGL plugin holds no font texture %d", font);
    // `held` decides both outcomes: true hands out the id, false withdraws the record just made.
    return font_create_finish(c, held, id);
}

}  // namespace tdn::fonts

using tdn::fonts::ftgl_call;
using tdn::fonts::FtglCall;

bool tdn_utils_ftgl_font_load(int* font, const char* file, float size, unsigned long long width,
                              unsigned long long height, int mode, float thickness) {
    const FtglCall c = ftgl_call(true);
    if (!c) return false;
    const int id = c.plugin->font_load(c.renderer, file, size, width, height, mode, thickness);
    // The plugin's answer is stored even when it means failure: an answer of -1 leaves -1 in
    // `font` and the function returns false. Only ids above 0 count as loaded.
    if (font) *font = id;
    return id > 0 || TDN_FAIL("the FreeTypeGL plugin loaded no font from %s (it answered %d)",
                              file ? file : "(no file)", id);
}

bool tdn_utils_ftgl_font_kill(int font) {
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->font_kill(c.renderer, font);
}

bool tdn_utils_ftgl_font_killall() {
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->font_kill_all(c.renderer);
}

bool tdn_utils_ftgl_text2d_init(int* object, int font, const char* text) {
    // ftgl_text_object_create writes the id only on success, so it is zeroed first to keep a
    // caller from reading an old id after a failure.
    if (object) *object = 0;
    return tdn::fonts::ftgl_text_object_create(font, text, object);
}

bool tdn_utils_ftgl_text2d_cleanup(int object) {
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->text_cleanup(c.renderer, c.object(object));
}

bool tdn_utils_ftgl_text2d_add(int object, float x, float y, float r, float g, float b, float a,
                               const char* text) {
    // Text is required here, while tdn_utils_ftgl_text2d_init accepts a null one.
    if (!text) return TDN_FAIL("no text");
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->text2d_add(c.object(object), x, y, r, g, b, a, text);
}

// The object comes from tdn_utils_ftgl_text2d_init, as for 2D text: both kinds are looked up as
// the same font node.
bool tdn_utils_ftgl_text3d_add(int object, float x, float y, float z, float r, float g, float b, float a,
                               const char* text) {
    if (!text) return TDN_FAIL("no text");
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->text3d_add(c.object(object), x, y, z, r, g, b, a, text);
}

bool tdn_utils_ftgl_text2d_render(int object) {
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->text_render(c.renderer, c.object(object));
}

bool tdn_utils_ftgl_text2d_clear(int object) {
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->text_clear(c.renderer, c.object(object));
}

// Drawing with a caller's program is split over setup, draw and finish. Nothing here remembers the
// program between calls, so its id is passed to the setup and again to each draw.
bool tdn_utils_ftgl_text2d_render_setup(int program) {
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->render_setup(c.renderer, c.program(program));
}

bool tdn_utils_ftgl_text2d_render_draw(int object, int program) {
    // Both ids are looked up anew on each draw, so nodes that have since left the window's copy
    // reach the plugin as null.
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->render_draw(c.renderer, c.object(object), c.program(program));
}

bool tdn_utils_ftgl_text2d_render_finish() {
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->render_finish(c.renderer);
}

bool tdn_utils_ftgl_demo_start(const char* file) {
    const FtglCall c = ftgl_call(true);
    // The file name goes to the plugin as given, null included.
    return c && c.plugin->demo_start(c.renderer, file);
}

bool tdn_utils_ftgl_demo_stop() {
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->demo_stop(c.renderer);
}

bool tdn_utils_ftgl_demo_render() {
    const FtglCall c = ftgl_call(false);
    return c && c.plugin->demo_render(c.renderer);
}
