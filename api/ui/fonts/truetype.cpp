// The exported TrueType font family: five loaders, the atlas texture, the text list and its
// drawing, and string widths.
#include <memory>

#include "api/ui/fonts/builtin_faces.h"
#include "api/ui/fonts/font_records.h"
#include "engine/engine_state.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "scripting/demo_sources.h"
#include "tdc/font.h"
#include "tdc/sqlite3db.h"
#include "tdc/zip.h"
#include "tdn/font.h"

namespace {

using tdn::fonts::FontCreation;
using tdn::fonts::FontTarget;

// The creation steps around a load from memory.
bool create_from_memory(int window, int* id, const u8* bytes, u64 count, float size, unsigned long long width,
                        unsigned long long height, const tdn::CallSite& site = tdn::CallSite::current()) {
    // The default site is evaluated where a loader calls this helper, so a failure can be traced
    // under the loader's name and not under the helper's. The bytes are only borrowed: the callers
    // keep them alive until this function returns.
    FontCreation c = tdn::fonts::font_create(static_cast<u32>(window), site);
    if (!c) return false;
    const bool loaded =
        c.font->stbttf_load_font_texture_from_memory(c.window->renderer, bytes, count, size, width, height);
    // A failed load goes through the finishing step as well, which gets the outcome and the place
    // for the id. Returning early on a failed load would skip that step.
    return tdn::fonts::font_create_finish(c, loaded, id);
}

}  // namespace

// Of the five loaders this is the one that hands first and count on to the font. The archive, blob
// and buffer loaders accept the same two arguments but ignore them, and the built-in loader has
// none.
bool tdn_utils_stbtt_font_load(int window, int* font, const char* file, float size, unsigned long long width,
                               unsigned long long height, unsigned long long first,
                               unsigned long long count) {
    FontCreation c = tdn::fonts::font_create(static_cast<u32>(window));
    if (!c) return false;
    const bool loaded =
        c.font->stbttf_load_font_texture_v2(c.window->renderer, file, size, width, height, first, count);
    return tdn::fonts::font_create_finish(c, loaded, font);
}

bool tdn_utils_stbtt_font_load_from_zip(int window, int* font, const char* archive, const char* entry,
                                        float size, unsigned long long width, unsigned long long height,
                                        unsigned long long, unsigned long long) {
    // Null and empty names are refused alike, before the engine is looked up, so the message names
    // the real cause.
    if (!archive || !*archive || !entry || !*entry)
        return TDN_FAIL("an archive and an entry name are needed");
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return TDN_FAIL("there is no engine");
    u64 count = 0;
    // The archive's bytes are released by ZipFree, not by delete, on each return from here on.
    // They are still held while create_from_memory runs, because the result is computed before
    // bytes is destroyed.
    std::unique_ptr<u8, tdc::utils::ZipFree> bytes(tdn::demo_read_file(k, archive, entry, &count));
    // An entry of zero bytes is reported like a missing one, since no font can be loaded from it.
    if (!bytes || count == 0) return TDN_FAIL("%s holds no entry %s", archive, entry);
    return create_from_memory(window, font, bytes.get(), count, size, width, height);
}

bool tdn_utils_stbtt_font_load_from_sqlite3_blob(int window, int* font, int database, int column, float size,
                                                 unsigned long long width, unsigned long long height,
                                                 unsigned long long, unsigned long long) {
    const u8* blob = nullptr;
    u64 count = 0;
    // The column is read from the row the database stands on, so the caller must have stepped to a
    // row first. A null or empty blob counts as a failure even when the call itself succeeds.
    if (!tdc::sqlite3db::column_get_blob(database, column, &blob, &count) || !blob || count == 0)
        return TDN_FAIL("database %d has no blob in column %d of its current row", database, column);
    // The wrapper's bytes are only good until its next step: the load gets a copy of its own.
    std::unique_ptr<u8[]> copy(new (std::nothrow) u8[count]);
    // The nothrow form gives null when memory runs out, which turns the shortage into a traced
    // failure instead of an exception leaving an exported function.
    if (!copy)
        return TDN_FAIL("a blob of %llu bytes cannot be copied", static_cast<unsigned long long>(count));
    std::copy(blob, blob + count, copy.get());
    // The copy belongs to this call and is freed when it returns, whether or not the load
    // succeeded.
    return create_from_memory(window, font, copy.get(), count, size, width, height);
}

bool tdn_utils_stbtt_font_load_from_buffer(int window, int* font, unsigned char* bytes,
                                           unsigned long long count, float size, unsigned long long width,
                                           unsigned long long height, unsigned long long,
                                           unsigned long long) {
    if (!bytes || count == 0) return TDN_FAIL("no bytes to load the font from");
    // The caller's buffer is passed on without a copy and is not freed here; it stays the
    // caller's.
    return create_from_memory(window, font, bytes, count, size, width, height);
}

bool tdn_utils_stbtt_font_load_built_in(int window, int* font, const char* name, float size,
                                        unsigned long long width, unsigned long long height) {
    if (!name || !*name) return TDN_FAIL("no face name");
    const tdn::fonts::BuiltinFace* face = tdn::fonts::builtin_face(name);
    if (!face) return TDN_FAIL("there is no built-in face \"%s\"", name);
    // The face's bytes are used in place, with no copy and nothing to free afterwards.
    return create_from_memory(window, font, face->bytes, face->size, size, width, height);
}

bool tdn_utils_stbtt_font_build_texture(int window, int font, unsigned long long value) {
    FontTarget t = tdn::fonts::find_scene_font(static_cast<u32>(window), static_cast<u32>(font));
    // A font that is not found ends the expression at t, so the font and the renderer are touched
    // only for a valid target.
    return t && t.font->stbttf_build_font_texture(t.window->renderer, value);
}

bool tdn_utils_stbtt_font_update_texture_2d_array_layer(int window, int font, int texture,
                                                        unsigned long long layer) {
    FontTarget t = tdn::fonts::find_scene_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    // Any id that names no texture passes none; the core says why it refuses.
    tdc::Node* n = t.window->registry ? tdn::scene_registry_get_core_node(t.window->registry.get(),
                                                                          static_cast<u32>(texture))
                                      : nullptr;
    // The type is compared before the cast, so the id of a node of another type, say a font,
    // becomes a null texture and is never treated as a texture.
    tdc::Texture* array =
        n && n->get_type() == tdc::NODE_TYPE_TEXTURE ? static_cast<tdc::Texture*>(n) : nullptr;
    return t.font->stbttf_add_layer_to_texture_2d_array(t.window->renderer, array, layer);
}

bool tdn_utils_stbtt_font_get_texture(int window, int font, int* texture) {
    // The output pointer is tested first, so nothing is published when the id could not be handed
    // back.
    if (!texture) return TDN_FAIL("no texture pointer");
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    tdc::Texture* atlas = t.font->stbttf_get_texture();
    if (!atlas) return TDN_FAIL("font %d has no TrueType atlas", font);
    // The atlas belongs to the font and needs an id before a script can name it. Id 0 means that
    // publishing failed; the caller's variable is written only after that test, so a failed call
    // leaves it as it was.
    const u32 id = tdn::fonts::publish_font_texture(t.window, atlas);
    if (!id) return TDN_FAIL("the atlas of font %d cannot be published", font);
    *texture = static_cast<int>(id);
    return true;
}

bool tdn_utils_stbtt_font_kill(int window, int font) {
    FontTarget t = tdn::fonts::find_scene_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    // This cleans the font up with its window's renderer. The function itself does not remove the
    // font's node.
    t.font->cleanup(t.window->renderer);
    return true;
}

// The draw entries take no renderer: they hand text to the font, which keeps it in a list. The
// renderer comes in with tdn_utils_stbtt_font_update and tdn_utils_stbtt_font_render, so text
// added after the last update is not yet part of what that update prepared.
bool tdn_utils_stbtt_font_draw_text_2d(int window, int font, int x, int y, float r, float g, float b, float a,
                                       const char* text) {
    if (!text) return TDN_FAIL("no text");
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    // Only a string past the list's limit is refused.
    return t.font->bm_draw_text_2d(x, y, r, g, b, a, text);
}

bool tdn_utils_stbtt_font_draw_wtext_2d(int window, int font, int x, int y, float r, float g, float b,
                                        float a, const wchar_t* text) {
    if (!text) return TDN_FAIL("no text");
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    // Only a string past the list's limit is refused.
    return t.font->bm_draw_wtext_2d(x, y, r, g, b, a, text);
}

// The integer position is fixed at 0, 0 and the real position goes on as floats, so x = 10.5 keeps
// its half pixel; the int parameters of tdn_utils_stbtt_font_draw_text_2d would cut it to 10. No
// colour is passed, only alpha.
bool tdn_utils_stbtt_font_draw_text_2d_v2(int window, int font, float x, float y, float scale, float alpha,
                                          const char* text) {
    if (!text) return TDN_FAIL("no text");
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    // Only a string past the list's limit is refused.
    return t.font->bm_draw_text_2d_v2(0, 0, x, y, scale, alpha, false, text);
}

// Same fixed arguments as the narrow version, for wchar_t text.
bool tdn_utils_stbtt_font_draw_wtext_2d_v2(int window, int font, float x, float y, float scale, float alpha,
                                           const wchar_t* text) {
    if (!text) return TDN_FAIL("no text");
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    // Only a string past the list's limit is refused.
    return t.font->bm_draw_wtext_2d_v2(0, 0, x, y, scale, alpha, false, text);
}

// Works on the font's text list alone, so it needs neither the renderer nor the render window.
bool tdn_utils_stbtt_font_draw_reset(int window, int font) {
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    t.font->bm_draw_reset();
    return true;
}

bool tdn_utils_stbtt_font_update(int window, int font, int flag) {
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    // Only the value 1 turns the flag on: 0, 2 and -1 all pass false. The state arguments of
    // tdn_utils_stbttf_set_dynamic_state and tdn_utils_font_map_gpu_memory_for_update differ, as
    // there any non-zero value counts as true.
    t.font->stbtt_update_vb(t.window->renderer, flag == 1, t.window->render_window);
    return true;
}

bool tdn_utils_stbtt_font_render(int window, int font) {
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    t.font->stbtt_render_vb(t.window->renderer, t.window->render_window);
    // True means that the font was found; the drawing call reports no result of its own here.
    return true;
}

bool tdn_utils_stbttf_set_dynamic_state(int window, int font, int state) {
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    t.font->set_dynamic_state(state != 0);
    return true;
}

bool tdn_utils_font_map_gpu_memory_for_update(int window, int font, int state) {
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    t.font->map_gpu_memory_for_update(state != 0);
    return true;
}

bool tdn_utils_stbttf_get_string_width(int window, int font, const char* text, unsigned long long* width) {
    if (!text) return TDN_FAIL("no text");
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    // A null width is allowed: nothing is measured and the call still returns true, so it then
    // only tells whether the font exists. On a failure the width is left untouched.
    if (width) *width = t.font->stbttf_get_string_width_v1(text);
    return true;
}

bool tdn_utils_stbttf_get_string_width_w(int window, int font, const wchar_t* text,
                                         unsigned long long* width) {
    if (!text) return TDN_FAIL("no text");
    FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    // The width is optional here too; the text is measured as wide characters.
    if (width) *width = t.font->stbttf_get_string_width_w1(text);
    return true;
}
