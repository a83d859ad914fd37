// The exported bitmap charset font family: fonts from description and image files or from a data
// library, and their text functions.
#include <string>

#include "api/ui/fonts/font_records.h"
#include "engine/data_library.h"
#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "tdc/font.h"
#include "tdn/font.h"
#include "tdn/utils.h"

namespace {

using tdn::fonts::FontCreation;
using tdn::fonts::FontTarget;

// Texts joined as they are: a directory is a prefix of the file name (the demo directory ends with
// its own separator).
std::string joined(tdn::Kernel* k, bool absolute, const char* directory, const char* file) {
    std::string path;
    // A relative path goes under the demo directory only when there is an engine with application
    // data; otherwise the texts are joined as given. With a demo directory "/d/", directory
    // "fonts/" and file "a.fnt" the result is "/d/fonts/a.fnt", while "fonts" without its slash
    // gives "/d/fontsa.fnt".
    if (!absolute && k && k->app_data) path = k->app_data->demo_dir;
    if (directory) path += directory;
    if (file) path += file;
    return path;
}

// The default argument is evaluated where find is called, so a missing window or font is traced at
// the exported function and not in this helper.
FontTarget find(int window, int font, const tdn::CallSite& site = tdn::CallSite::current()) {
    return tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font), site);
}

}  // namespace

// The core font does the parsing, so its record has to exist before anything is loaded. Once
// font_create has succeeded, each way out therefore goes through font_create_finish, which
// withdraws the record on failure; a bare return there would leave an unloaded font in the
// registries.
bool tdn_utils_bm_font_create(int window, int* font, const char* file, const char* directory, bool absolute) {
    if (!file) return TDN_FAIL("no file name");
    FontCreation c = tdn::fonts::font_create(static_cast<u32>(window));
    if (!c) return false;
    const std::string description = joined(c.kernel, absolute, directory, file);
    if (!c.font->bm_load_charset(description.c_str())) return tdn::fonts::font_create_finish(c, false, font);
    // The image name comes out of the description just loaded, so the charset must load first. A
    // description that gives no image name counts as a failed load.
    const char* image_name = c.font->bm_get_charset_image_filename();
    if (!image_name) return tdn::fonts::font_create_finish(c, false, font);
    // The image is looked for under `directory`, not beside `file`: with directory "fonts/", file
    // "a/b.fnt" and image name "b.png" the path ends in "fonts/b.png", not "fonts/a/b.png".
    const std::string image = joined(c.kernel, absolute, directory, image_name);
    // The font goes on without its image, as a font that draws nothing.
    if (!c.font->bm_load_charset_texture(c.window->renderer, image.c_str()))
        TDN_FAIL("the charset image %s does not load: the font %s has no texture", image.c_str(),
                 description.c_str());
    // True is passed even when the texture has just failed, so the caller still gets an id and the
    // trace is the only sign of the missing image.
    return tdn::fonts::font_create_finish(c, true, font);
}

bool tdn_utils_bm_font_create_from_dynlib(int window, const char* library, bool absolute, const char* name,
                                          int* font) {
    if (!library || !name) return TDN_FAIL("no data library or font name");
    tdn::Kernel* k = tdn::engine_kernel();
    // The window is checked before the library is opened, so a wrong id costs no file work.
    // font_create looks the window up again, and it runs only once the description block has been
    // found, so the returns before it have no record to withdraw.
    if (!tdn::fonts::font_window(k, static_cast<u32>(window))) return false;
    tdn::DataLibrary lib;
    if (!lib.open(joined(k, absolute, nullptr, library))) return false;
    const void* description = nullptr;
    size_t size = 0;
    if (!lib.block(name, &description, &size))
        return TDN_FAIL("the data library %s has no block %s", library, name);
    FontCreation c = tdn::fonts::font_create(static_cast<u32>(window));
    if (!c) return false;
    if (!c.font->bm_load_charset_from_memory(static_cast<const char*>(description), size)) {
        tdn::Utils::tracef_error("Unable to load the font (%s) from dynlib.", name);
        return tdn::fonts::font_create_finish(c, false, font);
    }
    // The image name is used as a block name in the same library, exactly as the description gives
    // it; no directory is put in front.
    const char* image_name = c.font->bm_get_charset_image_filename();
    if (!image_name) return tdn::fonts::font_create_finish(c, false, font);
    const void* image = nullptr;
    size_t image_size = 0;
    // A library without the image block gives a font without texture.
    const bool loaded = !lib.block(image_name, &image, &image_size) ||
                        c.font->bm_load_charset_texture_from_memory(c.window->renderer, image, image_size);
    // An image block that is present but does not load makes `loaded` false and the font is
    // withdrawn. This is stricter than tdn_utils_bm_font_create, which keeps a font whose image
    // fails.
    return tdn::fonts::font_create_finish(c, loaded, font);
}

bool tdn_utils_bm_font_draw_text_2d(int window, int font, int x, int y, float r, float g, float b, float a,
                                    const char* text) {
    if (!text) return TDN_FAIL("no text");
    FontTarget t = find(window, font);
    // Only a string past the list's limit is refused.
    return t && t.font->bm_draw_text_2d(x, y, r, g, b, a, text);
}

// The script entry text_3d also draws through this function, so the null check here covers its
// text as well.
bool tdn_utils_bm_font_draw_text_3d(int window, int font, float x, float y, float z, float r, float g,
                                    float b, float a, const char* text) {
    if (!text) return TDN_FAIL("no text");
    FontTarget t = find(window, font);
    return t && t.font->bm_draw_text_3d(x, y, z, r, g, b, a, text);
}

// The font holds its image as a bare core texture, while callers work with ids.
// publish_font_texture gives the image a record on the first call and returns the same id on later
// ones. The caller's `texture` is written only on success.
bool tdn_utils_bm_font_get_charset_texture(int window, int font, int* texture) {
    if (!texture) return TDN_FAIL("no texture pointer");
    FontTarget t = find(window, font);
    if (!t) return false;
    tdc::Texture* image = t.font->bm_get_charset_texture();
    if (!image) return TDN_FAIL("font %d has no charset image", font);
    const u32 id = tdn::fonts::publish_font_texture(t.window, image);
    if (!id) return TDN_FAIL("the charset image of font %d cannot be published", font);
    *texture = static_cast<int>(id);
    return true;
}

bool tdn_utils_bm_font_set_scale(int window, int font, float scale) {
    FontTarget t = find(window, font);
    if (!t) return false;
    t.font->bm_set_scale(scale);
    return true;
}

bool tdn_utils_bm_font_draw_reset(int window, int font) {
    FontTarget t = find(window, font);
    if (!t) return false;
    t.font->bm_draw_reset();
    return true;
}

bool tdn_utils_bm_font_update(int window, int font, int flag) {
    FontTarget t = find(window, font);
    if (!t) return false;
    // Only a flag of exactly 1 counts as true; 0, 2 and -1 all pass false.
    t.font->bm_update_vb(t.window->renderer, flag == 1, t.window->render_window);
    return true;
}

bool tdn_utils_bm_font_render(int window, int font) {
    FontTarget t = find(window, font);
    if (!t) return false;
    // Renderer and render window come from the window record, so the window id decides where the
    // font is drawn.
    t.font->bm_render_vb(t.window->renderer, t.window->render_window);
    return true;
}

// On a failed lookup `count` keeps its old value, so the caller must check the answer before
// reading it.
bool tdn_utils_bm_font_get_num_strings(int window, int font, unsigned long long* count) {
    if (!count) return TDN_FAIL("no count pointer");
    FontTarget t = find(window, font);
    if (!t) return false;
    *count = t.font->bm_get_num_strings();
    return true;
}

bool tdn_utils_bm_font_get_string_num_chars(int window, int font, unsigned long long string,
                                            unsigned long long* count) {
    if (!count) return TDN_FAIL("no count pointer");
    FontTarget t = find(window, font);
    if (!t) return false;
    *count = t.font->bm_get_string_num_chars(string);
    return true;
}

// The edits answer true once the font is found: an index outside the list is the core's to trace.
template <bool (tdc::Font::*Edit)(tdc::u64, tdc::u64, float, float, float, float)>
bool edit(int window, int font, unsigned long long string, unsigned long long character, float a, float b,
          float c, float d, const tdn::CallSite& site = tdn::CallSite::current()) {
    // The caller's site is passed on, so a miss is traced at the exported setter and not in this
    // template.
    FontTarget t = find(window, font, site);
    if (!t) return false;
    (t.font->*Edit)(string, character, a, b, c, d);
    return true;
}

bool tdn_utils_bm_font_set_string_char_position_offset(int window, int font, unsigned long long string,
                                                       unsigned long long character, float x, float y,
                                                       float z, float w) {
    // The core method is a template argument, fixed at compile time. All three setters share one
    // lookup and differ only in what the four floats mean to that method.
    return edit<&tdc::Font::bm_set_string_char_position_offset>(window, font, string, character, x, y, z, w);
}

bool tdn_utils_bm_font_set_string_char_scale(int window, int font, unsigned long long string,
                                             unsigned long long character, float x, float y, float z,
                                             float w) {
    return edit<&tdc::Font::bm_set_string_char_scale>(window, font, string, character, x, y, z, w);
}

bool tdn_utils_bm_font_set_string_char_color(int window, int font, unsigned long long string,
                                             unsigned long long character, float r, float g, float b,
                                             float a) {
    return edit<&tdc::Font::bm_set_string_char_color>(window, font, string, character, r, g, b, a);
}
