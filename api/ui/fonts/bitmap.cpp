// The exported Windows bitmap font family: fonts made from a system face at a pixel size, their
// viewport, and texts drawn at once in 2D or at a 3D point, by id or on core objects.
#include "api/ui/fonts/builtin_faces.h"
#include "api/ui/fonts/font_records.h"
#include "engine/engine_state.h"
#include "engine/window3d.h"
#include "tdc/font.h"
#include "tdn/font.h"

namespace {

// Whatever program was current is set aside for the draw and made current again after it.
class ProgramSetAside {
public:
    explicit ProgramSetAside(tdc::Renderer* renderer)
        : renderer_(renderer), program_(renderer->get_current_gpu_program_data()) {
        // The current program was read in the initialiser list, which must come first: after this
        // call the renderer no longer knows it.
        renderer_->set_current_gpu_program(nullptr);
    }
    ~ProgramSetAside() {
        // If no program was current at the start, there is nothing to put back.
        if (program_) renderer_->set_current_gpu_program(program_);
    }
    // A copy would make the program current a second time, at the end of its own scope.
    ProgramSetAside(const ProgramSetAside&) = delete;
    ProgramSetAside& operator=(const ProgramSetAside&) = delete;

private:
    tdc::Renderer* renderer_;
    tdc::GpuProgramData* program_;
};

bool bitmap_draw_2d(tdc::Font* font, tdc::Renderer* renderer, tdc::RenderWindow* window, int x, int y,
                    const float colour[4], const char* text, u64 length) {
    // Must be a named local: it lives until the function returns, so the caller's program comes
    // back only after the text is drawn.
    ProgramSetAside aside(renderer);
    font->bitmap_font_win32_render(renderer, window, x, y, colour[0], colour[1], colour[2], colour[3], text,
                                   length);
    return true;
}

// values holds x, y, z and then r, g, b, a, in the order in which they are passed on below. The
// uniforms are bound after the program has been set aside and before the text is drawn.
bool bitmap_draw_3d(tdc::Renderer* renderer, tdc::Font* font, const float values[7], const char* text,
                    u64 length) {
    ProgramSetAside aside(renderer);
    // The font's own transformation places the text (the fixed-matrix state of object drawing).
    font->bind_gpu_program_uniforms(renderer, nullptr, true);
    renderer->bitmap_font_render_3d(font->get_font_data(), values[0], values[1], values[2], values[3],
                                    values[4], values[5], values[6], text, length);
    return true;
}

// The name must match an entry of the built-in face table; otherwise this is null and fonts are
// created without fallback bytes.
const tdn::fonts::BuiltinFace* fallback_face() { return tdn::fonts::builtin_face("roboto_medium"); }
}  // namespace

bool TDN_C_Utils_BitmapFontCreate(int window, int* font, const char* face, int size) {
    tdn::fonts::FontCreation c = tdn::fonts::font_create(static_cast<u32>(window));
    if (!c) return false;
    const tdn::fonts::BuiltinFace* fallback = fallback_face();
    // The requested face and the built-in bytes go into the same call, so the choice between them
    // is made there. A failure is only noted here, because font_create_finish has to run in both
    // cases.
    const bool loaded =
        c.font->bitmap_font_win32_create(c.window->renderer, c.window->render_window, face, size,
                                         fallback ? fallback->bytes : nullptr, fallback ? fallback->size : 0);
    tdc::RenderWindow* rw = c.window->render_window;
    // The viewport starts as the whole window, for example 0, 0, 1280, 720, or with zero size when
    // there is no render window. It is a snapshot: after a resize the caller has to set it again.
    c.font->set_viewport_info(0, 0, rw ? static_cast<int>(rw->get_width()) : 0,
                              rw ? static_cast<int>(rw->get_height()) : 0);
    return tdn::fonts::font_create_finish(c, loaded, font);
}

bool TDN_C_Utils_BitmapFontSetViewportInfo(int window, int font, int x, int y, int width, int height) {
    tdn::fonts::FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    t.font->set_viewport_info(x, y, width, height);
    return true;
}

// The pointer is cast straight to tdc::Font, so it must have been exactly that type when it became
// void*.
bool TDN_C_Utils_BitmapFontSetViewportInfo_ptr(void* font, int x, int y, int width, int height) {
    if (!font) return TDN_FAIL("no font");
    static_cast<tdc::Font*>(font)->set_viewport_info(x, y, width, height);
    return true;
}

bool TDN_C_Utils_BitmapFontRender(int window, int font, int x, int y, float r, float g, float b, float a,
                                  const char* text, unsigned long long length) {
    tdn::fonts::FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    // Tested before drawing because ProgramSetAside uses the renderer at once, in its initialiser
    // list.
    if (!t.window->renderer) return TDN_FAIL("window %d has no renderer", window);
    const float colour[4] = {r, g, b, a};
    return bitmap_draw_2d(t.font, t.window->renderer, t.window->render_window, x, y, colour, text, length);
}

bool TDN_C_Utils_BitmapFontRender_Ptr(void* font, void* renderer, void* render_window, int x, int y, float r,
                                      float g, float b, float a, const char* text,
                                      unsigned long long length) {
    if (!font || !renderer || !render_window)
        return TDN_FAIL("a font, a renderer and a render window are needed");
    // The colour is packed so that this form and the one by id share bitmap_draw_2d, and with it
    // the saving and restoring of the program.
    const float colour[4] = {r, g, b, a};
    return bitmap_draw_2d(static_cast<tdc::Font*>(font), static_cast<tdc::Renderer*>(renderer),
                          static_cast<tdc::RenderWindow*>(render_window), x, y, colour, text, length);
}

bool tdn_utils_bitmap_font_render_3d(int window, int font, float x, float y, float z, float r, float g,
                                     float b, float a, const char* text, unsigned long long length) {
    tdn::fonts::FontTarget t = tdn::fonts::find_window_font(static_cast<u32>(window), static_cast<u32>(font));
    if (!t) return false;
    if (!t.window->renderer) return TDN_FAIL("window %d has no renderer", window);
    const float values[7] = {x, y, z, r, g, b, a};
    return bitmap_draw_3d(t.window->renderer, t.font, values, text, length);
}

// The renderer comes before the font here, while the 2D pointer form takes the font first. Both
// are void*, so the compiler accepts them swapped.
bool tdn_utils_bitmap_font_render_3d_ptr(void* renderer, void* font, float x, float y, float z, float r,
                                         float g, float b, float a, const char* text,
                                         unsigned long long length) {
    if (!renderer || !font) return TDN_FAIL("a renderer and a font are needed");
    const float values[7] = {x, y, z, r, g, b, a};
    return bitmap_draw_3d(static_cast<tdc::Renderer*>(renderer), static_cast<tdc::Font*>(font), values, text,
                          length);
}

// Looks in the scene by id alone, without a window. True means that the lookup was made, not that
// a font was found, so the caller must check *out. On the two failures *out is not written.
bool TDN_C_Utils_GetFontPtr(int font, void** out) {
    if (!out) return TDN_FAIL("no pointer to write the font to");
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return TDN_FAIL("there is no engine");
    *out = tdn::fonts::scene_font(k, static_cast<u32>(font));
    return true;
}
