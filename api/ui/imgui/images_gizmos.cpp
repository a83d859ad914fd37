// GUI images: their exports, resolving the texture id in the current window before the core
// library's GUI layer shows it.

#include <cstring>
#include "api/ui/imgui/gui_textures.h"
#include "api/ui/imgui/imgui_select.h"
#include "engine/failure_trace.h"

#include "tdc/camera.h"
#include "tdc/node.h"
#include "tdn/imgui.h"

namespace {

// The current window with its GUI selected, and the texture of the id in it; null, traced, when
// either is missing.
tdc::Texture* image_texture(int texture, tdn::Window3d** window,
                            const tdn::CallSite& site = tdn::CallSite::current()) {
    *window = tdn::imgui_select_window(0);
    // The test must come before the texture lookup, which dereferences the window.
    if (!*window) {
        tdn::fail_at(site, "no engine or no current window");
        return nullptr;
    }
    // The three callers use this pointer just as a null test; what they hand to the GUI is a
    // resolver built from the window's id and the texture id.
    return tdn::imgui_texture(**window, texture, site);
}

}  // namespace

// The texture is looked up before anything is drawn, so a false return means nothing was given to
// the GUI. After a non-null lookup w is set as well, which is why w->id needs no test of its own.
bool tdn_imgui_image(int texture, float width, float height) {
    tdn::Window3d* w = nullptr;
    if (!image_texture(texture, &w)) return false;
    tdc::imgui::image(tdn::imgui_texture_resolver(w->id, static_cast<tdc::u32>(texture)), width, height);
    return true;
}

bool tdn_imgui_image_with_bg(int texture, float width, float height, float* background, float* tint) {
    tdn::Window3d* w = nullptr;
    if (!image_texture(texture, &w)) return false;
    tdc::imgui::image_with_bg(tdn::imgui_texture_resolver(w->id, static_cast<tdc::u32>(texture)), width,
                              height, background, tint);
    return true;
}

// False has two meanings here: the window or texture was missing, which is traced, or the GUI's
// button itself returned false. The texture id goes in twice, once inside the resolver and once as
// an argument of its own.
bool tdn_imgui_image_button(int texture, float width, float height, int padding) {
    tdn::Window3d* w = nullptr;
    if (!image_texture(texture, &w)) return false;
    return tdc::imgui::image_button(tdn::imgui_texture_resolver(w->id, static_cast<tdc::u32>(texture)),
                                    static_cast<tdc::u32>(texture), width, height, padding);
}

namespace {

// The 3D object of the id in the current window; null, traced, without one.
tdc::Object* gizmo_object(int object, const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Window3d* w = tdn::imgui_select_window(0);
    if (!w) {
        tdn::fail_at(site, "no engine or no current window");
        return nullptr;
    }
    // A null node stays null through the cast, so callers need to test just the result.
    return static_cast<tdc::Object*>(w->node(static_cast<tdc::u32>(object), tdc::NODE_TYPE_OBJECT, site));
}

}  // namespace

// The parts are split into local arrays first, so a caller may pass null for those it does not
// want. When the object is missing the outputs are left untouched.
bool tdn_imgui_gizmo_decompose_matrix_to_components(int object, float* translation, float* rotation,
                                                    float* scale) {
    tdc::Object* o = gizmo_object(object);
    if (!o) return false;
    float t[3] = {}, r[3] = {}, s[3] = {};
    tdc::imgui::gizmo_decompose_matrix_to_components(o->get_transform_float_ptr(), t, r, s);
    for (int i = 0; i < 3; ++i) {
        if (translation) translation[i] = t[i];
        if (rotation) rotation[i] = r[i];
        if (scale) scale[i] = s[i];
    }
    return true;
}

bool tdn_imgui_gizmo_recompose_matrix_from_components(int object, float* translation, float* rotation,
                                                      float* scale) {
    tdc::Object* o = gizmo_object(object);
    if (!o) return false;
    // The matrix is built here and not in the object, so a refused recompose leaves the object's
    // transform as it was.
    float m[16] = {};
    // Null or non-finite components change nothing.
    if (!tdc::imgui::gizmo_recompose_matrix_from_components(translation, rotation, scale, m)) return false;
    o->set_transform(m);
    return true;
}

// Feeds the object's own orientation to the gizmo and writes the turned one back. Both arrays hold
// x, y, z, w in that order, and the set call below relies on it.
bool tdn_imgui_imguizmoquat3d_v1(const char* label, float size, int mode, int object) {
    tdc::Object* o = gizmo_object(object);
    if (!o) return false;
    const tdc::quat& now = o->get_orientation();
    float q[4] = {now.x, now.y, now.z, now.w}, out[4] = {};
    tdc::imgui::imguizmoquat_gizmo3d(label, q, size, mode, out, nullptr);
    // Outside a frame the gizmo gives nothing (all zero): the object keeps its orientation.
    if (out[0] == 0.0f && out[1] == 0.0f && out[2] == 0.0f && out[3] == 0.0f) return true;
    tdc::quat turned;
    turned.set(out[0], out[1], out[2], out[3]);
    o->set_orientation(turned);
    return true;
}

// Works on the caller's quaternion, with no object involved. A missing window is no failure here:
// the selection's result is ignored and the call goes on with the GUI this thread already had.
bool tdn_imgui_imguizmoquat3d_v2(const char* label, float size, int mode, float* quaternion,
                                 float* quaternion_out, float* matrix_out) {
    tdn::imgui_select_window(0);
    if (!quaternion) return tdn::fail_at(tdn::CallSite::current(), "no quaternion to turn");
    // Both outputs are optional. The gizmo gets null for one the caller left out, and a zeroed
    // local array otherwise.
    float q_out[4] = {}, m_out[16] = {};
    tdc::imgui::imguizmoquat_gizmo3d(label, quaternion, size, mode, quaternion_out ? q_out : nullptr,
                                     matrix_out ? m_out : nullptr);
    // There is no all-zero test as in the v1 call, so the caller receives zeros when the gizmo
    // writes nothing.
    if (quaternion_out)
        for (int i = 0; i < 4; ++i) quaternion_out[i] = q_out[i];
    if (matrix_out)
        for (int i = 0; i < 16; ++i) matrix_out[i] = m_out[i];
    return true;
}

// The camera supplies the view and projection matrices, the object the matrix to edit. The
// object's transform is set on each successful call, whether or not the gizmo moved it.
bool tdn_imgui_gizmo_manipulate(int camera, int object, const char* operation, const char* mode) {
    const tdn::CallSite site = tdn::CallSite::current();
    tdn::Window3d* w = tdn::imgui_select_window(0);
    if (!w) return tdn::fail_at(site, "no engine or no current window");
    tdc::Node* c = w->node(static_cast<tdc::u32>(camera), tdc::NODE_TYPE_CAMERA, site);
    if (!c) return false;
    // The type is checked again before the cast to a camera below, because that cast does no check
    // at run time.
    if (c->get_type() != tdc::NODE_TYPE_CAMERA) return tdn::fail_at(site, "node %d is no camera", camera);
    auto* o = static_cast<tdc::Object*>(w->node(static_cast<tdc::u32>(object), tdc::NODE_TYPE_OBJECT, site));
    if (!o) return false;
    auto* cam = static_cast<tdc::Camera*>(c);
    // The match is exact and case-sensitive; null or other text means the local transform is
    // edited.
    const bool world = mode && std::strcmp(mode, "world") == 0;
    // The local transform is taken before the absolute one is made from it.
    const tdc::mat4 local(o->get_transform_float_ptr());
    const tdc::mat4 absolute(o->get_absolute_transform_float_ptr());
    tdc::mat4 m = world ? absolute : local;
    // The gizmo edits m in place. The last argument is the object id plus one, so object 0 passes
    // 1 rather than 0.
    tdc::imgui::gizmo_manipulate(cam->get_view_matrix_float_ptr(), cam->get_projection_matrix_float_ptr(),
                                 operation, mode, m.data(), nullptr,
                                 static_cast<unsigned long long>(object) + 1);
    // The absolute transform is the parent's times the local one: the local transform that gives
    // the new absolute one is written back, so a child does not take its parent's transform twice.
    if (world) m = local * absolute.inverse() * m;
    // In world mode m is a local transform again by now. With parent P, local L and absolute A = P
    // * L, the product L * inverse(A) is inverse(P), which takes the parent out of the new
    // absolute matrix. For plain shifts along x: parent 10, local 2, absolute 12, dragged to 15,
    // gives 2 - 12 + 15 = 5, and 10 + 5 is 15.
    o->set_transform(m.data());
    return true;
}

// The selection's result is not tested in this and the gizmo calls below: without a current window
// they act on the GUI already selected on this thread.
void tdn_imgui_gizmo_begin_frame() {
    tdn::imgui_select_window(0);
    tdc::imgui::gizmo_begin_frame();
}

void tdn_imgui_gizmo_set_draw_list() {
    tdn::imgui_select_window(0);
    tdc::imgui::gizmo_set_draw_list();
}

void tdn_imgui_gizmo_set_rect(float x, float y, float width, float height) {
    tdn::imgui_select_window(0);
    tdc::imgui::gizmo_set_rect(x, y, width, height);
}

void tdn_imgui_gizmo_enable(bool enable) {
    tdn::imgui_select_window(0);
    tdc::imgui::gizmo_enable(enable);
}

// Asks about the GUI selected on the calling thread, so the answer belongs to the current window's
// gizmo when there is such a window.
bool tdn_imgui_gizmo_is_over() {
    tdn::imgui_select_window(0);
    return tdc::imgui::gizmo_is_over();
}

bool tdn_imgui_gizmo_is_using() {
    tdn::imgui_select_window(0);
    return tdc::imgui::gizmo_is_using();
}
