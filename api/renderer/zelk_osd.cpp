// The zelk on-screen display: the engine finds the window, turns a command-list id into the
// renderer's object (untested) and forwards; the renderer owns the display.

#include "tdn/zelk_osd.h"

#include "api/renderer/renderer_access.h"
#include "tdc/renderer.h"

namespace {

using tdn::CallSite;

// The window's renderer with the list of the id (none for an id it does not know) handed to `op`;
// false without a window.
template <class Op>
bool on_list(int window, int id, Op op, const CallSite& site = CallSite::current()) {
    tdc::Renderer* r = tdn::renderer_or_fail(window, site);
    return r && op(*r, r->command_list_get_by_id(static_cast<tdc::u32>(id)));
}

}  // namespace

bool tdn_renderer_zelk_osd_init(int window, int command_list_id, const char* font_name, float font_size) {
    const bool font = font_name && *font_name;
    return on_list(window, command_list_id, [&](tdc::Renderer& r, tdc::CommandList* list) {
        return r.zelk_osd_init(list, font ? font_name : nullptr, font ? font_size : 0.0f);
    });
}

bool tdn_renderer_zelk_osd_terminate(int window) {
    return tdn::on_renderer(window, [](tdc::Renderer& r) { r.zelk_osd_terminate(); });
}

bool tdn_renderer_zelk_osd_text_reset(int window) {
    return tdn::on_renderer(window, [](tdc::Renderer& r) { r.zelk_osd_text_reset(); });
}

bool tdn_renderer_zelk_osd_text2d(int window, int a, int b, float c, float d, float e, float f,
                                  const char* text) {
    if (!text) return TDN_FAIL("no text for the display (%s)", tdn::window3d_label(window).c_str());
    return tdn::on_renderer(window, [&](tdc::Renderer& r) { r.zelk_osd_text2d(a, b, c, d, e, f, text); });
}

bool tdn_renderer_zelk_osd_draw_font(int window, int command_list_id, int a, int b) {
    return on_list(window, command_list_id, [&](tdc::Renderer& r, tdc::CommandList* list) {
        return r.zelk_osd_draw_font(list, a, b);
    });
}

bool tdn_renderer_zelk_osd_draw_traingle(int window, int command_list_id) {
    return on_list(window, command_list_id,
                   [](tdc::Renderer& r, tdc::CommandList* list) { return r.zelk_osd_draw_traingle(list); });
}
