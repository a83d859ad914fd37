// QR codes: a new texture record holding a generated code, and the scan of a window's texture.

#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/registry_records.h"
#include "engine/window3d.h"
#include "tdc/qrcode.h"
#include "tdc/texture.h"
#include "tdn/media_utils.h"

// Reads a QR code from an existing texture, or draws one into a new texture and hands back its id.
// Scanning looks the texture up under window id 0 and needs the text capacity in the length on
// entry; the same pointer then goes to the scanner. Generating works on the scene's current
// window, which must already have a renderer for the upload.
bool tdn_utils_qr_code_scan(int texture, int option, int* length, char* text, int* points) {
    if (!length || !text || !points) return TDN_FAIL("no length, text or points");
    if (*length < 1) return TDN_FAIL("a text capacity of %d", *length);
    auto* t = static_cast<tdc::Texture*>(
        tdn::window3d_node(0, static_cast<tdn::u32>(texture), tdc::NODE_TYPE_TEXTURE));
    return t && tdc::qrcode::scan_v2(t, option, length, text, points);
}

bool tdn_utils_qr_code_gen(const char* text, int* texture, int option) {
    if (!texture) return TDN_FAIL("no texture output");
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdn::Window3d* w = tdn::scene_current_window(k);
    if (!w) return false;
    if (!w->renderer) return TDN_FAIL("%s has no renderer", tdn::window3d_label(*w).c_str());
    // From here on, each path must either register the record or discard it.
    tdn::TextureRecord* record = tdn::create_texture_record(k);
    if (!record) return TDN_FAIL("there is no scene to make the texture in");
    auto* t = static_cast<tdc::Texture*>(record->core_node());
    // Drawn and uploaded before the record goes into the window's copy, where other threads see it.
    bool done = tdc::qrcode::gen_v1(text, t, option);
    if (done) {
        t->gen_mipmaps(false);
        t->set_gpu_compression_state(false);
        done = t->upload(w->renderer, 0, 0);
        if (!done) TDN_FAIL("the QR code's texture did not upload");
    }
    // Failed drawing and failed upload both end here, with the caller's id left unwritten.
    if (!done) {
        tdn::scene_discard_record(k, record);
        return false;
    }
    tdn::scene_plain_register(k, w->id, record);
    record->compiled = true;
    record->active = true;
    *texture = static_cast<int>(record->id);
    return true;
}
