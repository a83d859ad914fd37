// The GUI's colour text editors and memory editors: their exports, and the memory editor's own
// data paths from textures and files.

#include <string>
#include <vector>

#include "api/ui/imgui/gui_textures.h"
#include "api/ui/imgui/imgui_select.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/library_teardown.h"
#include "tdc/file_utils.h"
#include "tdc/imgui_editors.h"
#include "tdc/texture.h"
#include "tdn/imgui_editors.h"

namespace {

// The editors outlive demos and windows; what is left goes at unload.
[[maybe_unused]] const bool teardown = (tdn::library_teardown_add(&tdc::imgui::editors_free_all), true);

}  // namespace

bool tdn_imgui_color_text_editor_create(int* id) {
    // Tested before anything is made, so no editor can exist whose id was never handed out. An id
    // of 0 from the core means failure, and then the caller's variable keeps its old value.
    if (!id) return TDN_FAIL("no place for the text editor's id");
    const int made = tdc::imgui::color_text_editor_create();
    if (!made) return false;
    *id = made;
    return true;
}

bool tdn_imgui_color_text_editor_kill(int id) { return tdc::imgui::color_text_editor_kill(id); }

// Drawing needs a GUI frame, so this call selects the current window. The other text editor
// exports work on the editor's own state by id and select none.
void tdn_imgui_color_text_editor_render(int id, const char* title, float width, float height, bool border) {
    tdn::imgui_select_window(0);
    tdc::imgui::color_text_editor_render(id, title, width, height, border);
}

// The pointer is the core layer's own, passed on without a copy; the caller must not free it.
const char* tdn_imgui_color_text_editor_get_text(int id) {
    return tdc::imgui::color_text_editor_get_text(id);
}

bool tdn_imgui_color_text_editor_set_text(int id, const char* text) {
    return tdc::imgui::color_text_editor_set_text(id, text);
}

bool tdn_imgui_color_text_editor_set_language(int id, const char* name) {
    return tdc::imgui::color_text_editor_set_language(id, name);
}

bool tdn_imgui_color_text_editor_set_palette(int id, const char* name) {
    return tdc::imgui::color_text_editor_set_palette(id, name);
}

bool tdn_imgui_color_text_editor_set_property_bool(int id, const char* name, bool value) {
    return tdc::imgui::color_text_editor_set_property_bool(id, name, value);
}

bool tdn_imgui_color_text_editor_set_property_int(int id, const char* name, int value) {
    return tdc::imgui::color_text_editor_set_property_int(id, name, value);
}

int tdn_imgui_color_text_editor_get_total_lines(int id) {
    return tdc::imgui::color_text_editor_get_total_lines(id);
}

const char* tdn_imgui_color_text_editor_get_selected_text(int id) {
    return tdc::imgui::color_text_editor_get_selected_text(id);
}

const char* tdn_imgui_color_text_editor_get_current_line_text(int id) {
    return tdc::imgui::color_text_editor_get_current_line_text(id);
}

void tdn_imgui_color_text_editor_get_cursor_position(int id, int* pair) {
    tdc::imgui::color_text_editor_get_cursor_position(id, pair);
}

void tdn_imgui_color_text_editor_palette_set_color(int id, const char* name, float* rgba) {
    tdc::imgui::color_text_editor_palette_set_color(id, name, rgba);
}

void tdn_imgui_color_text_editor_palette_get_color(int id, const char* name, float* rgba) {
    tdc::imgui::color_text_editor_palette_get_color(id, name, rgba);
}

void tdn_imgui_color_text_editor_copy_paste_cut(int id, const char* word) {
    tdc::imgui::color_text_editor_copy_paste_cut(id, word);
}

void tdn_imgui_color_text_editor_selection(int id, const char* word) {
    tdc::imgui::color_text_editor_selection(id, word);
}

bool tdn_imgui_color_text_editor_is_text_changed(int id) {
    return tdc::imgui::color_text_editor_is_text_changed(id);
}

bool tdn_imgui_memory_editor_create(tdc::u64 size, int* id) {
    // Same order as for the text editor: the place for the id is tested first, and it is written
    // only once an editor exists.
    if (!id) return TDN_FAIL("no place for the memory editor's id");
    const int made = tdc::imgui::memory_editor_create(size);
    if (!made) return false;
    *id = made;
    return true;
}

bool tdn_imgui_memory_editor_kill(int id) { return tdc::imgui::memory_editor_kill(id); }

bool tdn_imgui_memory_editor_resize(int id, tdc::u64 size) {
    return tdc::imgui::memory_editor_resize(id, size);
}

bool tdn_imgui_memory_editor_set_data(int id, char* bytes, tdc::u64 size) {
    return tdc::imgui::memory_editor_set_data(id, bytes, size);
}

// "Read" is seen from the editor: the bytes go from the caller's buffer into the editor. This is
// the same operation as tdn_imgui_memory_editor_set_data, with an unsigned pointer type.
bool tdn_imgui_memory_editor_read_data_from_buffer(int id, unsigned char* bytes, tdc::u64 size) {
    return tdc::imgui::memory_editor_set_data(id, bytes, size);
}

void tdn_imgui_memory_editor_set_data_1u8(int id, tdc::u64 offset, unsigned char value) {
    tdc::imgui::memory_editor_set_data_1u8(id, offset, value);
}

// Takes a title and draws the editor in a window of its own; tdn_imgui_memory_editor_draw_contents
// has no title and draws into the GUI window already open.
bool tdn_imgui_memory_editor_draw_window(int id, const char* title) {
    tdn::imgui_select_window(0);
    return tdc::imgui::memory_editor_draw_window(id, title);
}

bool tdn_imgui_memory_editor_draw_contents(int id) {
    tdn::imgui_select_window(0);
    return tdc::imgui::memory_editor_draw_contents(id);
}

bool tdn_imgui_memory_editor_set_data_from_texture(int id, int texture_id) {
    tdn::Window3d* w = tdn::window3d_or_fail(0);
    if (!w) return false;
    tdc::Texture* t = tdn::imgui_texture(*w, texture_id, tdn::CallSite::current());
    if (!t) return false;
    // Bytes per pixel: four 8-bit channels give 4, four float channels give 16. The product is
    // widened to 64 bits first, since 65536 x 65536 pixels would already wrap to 0 in 32 bits.
    const tdc::u64 pixel = tdc::u64{t->get_channels()} * (t->has_float_channels() ? sizeof(float) : 1);
    const tdc::u64 count = tdc::u64{t->get_width()} * t->get_height() * pixel;
    // Float pixels are shown as their raw bytes, so one channel takes four cells in the editor.
    const tdc::u8* bytes =
        t->has_float_channels() ? reinterpret_cast<const tdc::u8*>(t->get_float_pixels()) : t->get_pixels();
    // The size computed from the dimensions must not exceed what the texture really holds in CPU
    // memory, or the copy would read past its end. A 256 x 256 texture with four 8-bit channels
    // needs 262144 bytes. A larger store is accepted, and only the first count bytes are taken.
    if (!bytes || count == 0 || count > t->get_data_size())
        return TDN_FAIL("texture %d holds %zu bytes of CPU image, not the %llu of %u x %u pixels", texture_id,
                        bytes ? t->get_data_size() : size_t{0}, static_cast<unsigned long long>(count),
                        t->get_width(), t->get_height());
    return tdc::imgui::memory_editor_set_data(id, bytes, count);
}

bool tdn_imgui_memory_editor_read_data_from_file(int id, const char* file_name) {
    if (!file_name || !*file_name) return TDN_FAIL("no file name");
    // The empty callback does no work: the call serves only to find out whether the editor exists,
    // so an unknown id fails before the disk is touched.
    if (!tdc::imgui::memory_editor_with_data(id, [](const tdc::u8*, tdc::u64) {})) return false;
    // The size first: a file past the editor's cap is never read.
    const tdc::u64 size = tdc::utils::file_size(file_name);
    if (size > tdc::imgui::kMaxMemoryEditorBytes)
        return TDN_FAIL("%s holds %llu bytes: a memory editor holds at most %llu", file_name,
                        static_cast<unsigned long long>(size),
                        static_cast<unsigned long long>(tdc::imgui::kMaxMemoryEditorBytes));
    std::string why;
    tdc::u64 read = 0;
    tdc::u8* block = tdc::utils::file_content_read(file_name, &read, &why);
    if (!block) return TDN_FAIL("%s cannot be read: %s", file_name, why.c_str());
    bool done = false;
    // The file may have changed since its size was taken, so the limit is tested again on the
    // bytes really read. The failure is traced but not returned at once, because the block still
    // has to be freed; done stays false.
    if (read > tdc::imgui::kMaxMemoryEditorBytes)
        TDN_FAIL("%s grew past %llu bytes while it was read", file_name,
                 static_cast<unsigned long long>(tdc::imgui::kMaxMemoryEditorBytes));
    else
        done = tdc::imgui::memory_editor_set_data(id, block, read);
    // Both branches meet here, so the block is freed exactly once, and only after the editor call
    // has returned.
    tdc::utils::file_content_free(block);
    return done;
}

bool tdn_imgui_memory_editor_write_data_to_file(int id, const char* file_name) {
    if (!file_name || !*file_name) return TDN_FAIL("no file name");
    bool written = false;
    tdc::u64 size = 0;
    std::string why;
    // The write is made under the editors' lock from the editor's own bytes: no copy of a large
    // buffer, and no edit between the size and the bytes.
    if (!tdc::imgui::memory_editor_with_data(id, [&](const tdc::u8* bytes, tdc::u64 n) {
            size = n;
            if (n) written = tdc::utils::file_content_write(file_name, bytes, n, &why);
        }))
        return false;
    // The empty case is tested before written, which is false here too; otherwise an empty editor
    // would be reported as a write error with no reason. The file is not opened for writing in
    // that case.
    if (size == 0) return TDN_FAIL("memory editor %d holds no bytes: %s is not written", id, file_name);
    if (!written) return TDN_FAIL("%s cannot be written: %s", file_name, why.c_str());
    return true;
}

// The opposite direction to tdn_imgui_memory_editor_read_data_from_buffer: bytes go from the
// editor to the caller's buffer.
bool tdn_imgui_memory_editor_write_data_to_buffer(int id, unsigned char* bytes, tdc::u64 size) {
    return tdc::imgui::memory_editor_get_data(id, bytes, size);
}
