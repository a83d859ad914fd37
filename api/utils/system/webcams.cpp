// Webcams in the kernel's slots: every operation finds its webcam and uses it under the slots'
// lock, so that a kill from another script thread never frees one in use.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/webcams.h"
#include "engine/window3d.h"
#include "tdc/devices.h"
#include "tdc/pixel_format.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"
#include "tdn/media_utils.h"

namespace {

// Both limits leave out the terminator, so callers must provide 256 char here and 127 wchar_t for
// the wide name.
constexpr size_t kNameMax = 255;
constexpr size_t kWideNameMax = 126;

// `use` on the webcam of that id; 0 (traced) for no kernel or an unknown id.
template <class Use>
int with_webcam(int id, Use&& use, const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return 0;
    // Stays 0 unless `use` runs. A 0 that `use` itself returns is passed on without a trace from
    // here.
    int result = 0;
    if (!k->webcams.with(static_cast<tdc::u32>(id), [&](tdc::WebcamWin32& w) { result = use(w); }))
        return tdn::fail_at(site, "no webcam %d", id);
    return result;
}

}  // namespace

// The count is a static call, yet it is made while a probe webcam exists. The probe needs a free
// slot, so this fails when all are taken, even though the caller creates no webcam.
int tdn_utils_webcam_get_num(int, unsigned long long* count) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return 0;
    const tdc::u32 probe = tdn::webcam_create(k);
    if (!probe) return TDN_FAIL("every webcam slot is taken");
    const unsigned long long n = tdc::WebcamWin32::get_num_webcams();
    // Gives the probe's slot back; an early return added between creation and this line would keep
    // the slot occupied.
    tdn::webcam_kill(k, probe);
    if (count) *count = n;
    return 1;
}

// `*id` is written in both outcomes: a failed creation leaves 0 there, which is never a valid
// webcam id.
int tdn_utils_webcam_create(int, int* id) {
    if (!id) return TDN_FAIL("no id output");
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return 0;
    *id = static_cast<int>(tdn::webcam_create(k));
    return *id != 0;
}

// Goes to the kernel directly, since with_webcam hands its callback only the webcam and not the
// slot that has to be emptied.
int tdn_utils_webcam_kill(int, int id) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return 0;
    return tdn::webcam_kill(k, static_cast<tdc::u32>(id)) ? 1 : TDN_FAIL("no webcam %d", id);
}

// A 0 means either an unknown id or a device that did not start; only the first is traced here.
int tdn_utils_webcam_start(int, int id, int device, int width, int height) {
    return with_webcam(id, [&](tdc::WebcamWin32& w) { return w.start(device, width, height) ? 1 : 0; });
}

int tdn_utils_webcam_stop(int, int id) {
    return with_webcam(id, [](tdc::WebcamWin32& w) {
        w.stop();
        return 1;
    });
}

int tdn_utils_webcam_grab_frame(int, int id) {
    return with_webcam(id, [](tdc::WebcamWin32& w) { return w.grab_frame() ? 1 : 0; });
}

// For an unknown id neither output is written, so the caller's old values remain.
int tdn_utils_webcam_get_frame_size(int, int id, int* width, int* height) {
    return with_webcam(id, [&](tdc::WebcamWin32& w) {
        if (width) *width = w.get_frame_width();
        if (height) *height = w.get_frame_height();
        return 1;
    });
}

int tdn_utils_webcam_get_name(int, int id, char* name) {
    if (!name) return TDN_FAIL("no name buffer");
    return with_webcam(id, [&](tdc::WebcamWin32& w) {
        const std::string& n = w.get_device_name();
        // A name of 300 bytes is cut to 255, and the terminator lands at name[255], the last place
        // of a 256-byte buffer.
        const size_t count = std::min(n.size(), kNameMax);
        std::memcpy(name, n.data(), count);
        name[count] = '\0';
        return 1;
    });
}

int tdn_utils_webcam_get_name_w(int, int id, wchar_t* name) {
    if (!name) return TDN_FAIL("no name buffer");
    return with_webcam(id, [&](tdc::WebcamWin32& w) {
        const std::wstring n = w.get_device_name_w();
        // Counted in wchar_t, not bytes: a name of 200 is cut to 126 and ends at name[126].
        const size_t count = std::min(n.size(), kWideNameMax);
        std::wmemcpy(name, n.data(), count);
        name[count] = L'\0';
        return 1;
    });
}

// The texture, the window's renderer and the pixel format are all checked before the slots' lock
// is taken, so a bad request never holds up other webcam calls.
int tdn_utils_webcam_update_texture(int window, int id, int texture) {
    auto* t = static_cast<tdc::Texture*>(tdn::window3d_node(
        static_cast<tdc::u32>(window), static_cast<tdc::u32>(texture), tdc::NODE_TYPE_TEXTURE));
    if (!t) return 0;
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w || !w->renderer) return TDN_FAIL("window %d has no renderer", window);
    tdc::u32 channels = 0;
    bool floats = false;
    const tdc::i32 format = t->get_pixel_format();
    // The frame is RGBA8: a texture of more bytes a texel would read past it.
    if (!tdc::texel_layout(static_cast<tdc::PIXEL_FORMAT>(format), &channels, &floats) || channels != 4 ||
        floats)
        return TDN_FAIL("texture %d is not RGBA8 (pixel format %d)", texture, format);
    // The upload stays inside the callback because `frame` points at memory of the webcam, which a
    // kill could free once the lock is released.
    return with_webcam(id, [&](tdc::WebcamWin32& cam) {
        const tdc::u8* frame = cam.get_frame_pixels();
        // The lambda's return type is deduced, so each return must be an int like the final
        // `return 1`; the conditional turns the failure value into 0 of that type.
        if (!frame) return TDN_FAIL("webcam %d has no frame yet", id) ? 1 : 0;
        const tdc::i32 fw = cam.get_frame_width(), fh = cam.get_frame_height();
        // Nothing is scaled or cropped: a 640 x 480 frame needs a texture of exactly 640 x 480.
        // This equality also keeps the upload below, which starts at 0, 0, within the texture.
        if (static_cast<tdc::u32>(fw) != t->get_width() || static_cast<tdc::u32>(fh) != t->get_height())
            return TDN_FAIL("webcam %d's frame is %d x %d, texture %d is %u x %u", id, fw, fh, texture,
                            t->get_width(), t->get_height())
                       ? 1
                       : 0;
        if (!w->renderer->update_gpu_memory_from_buffer(t->get_data_ptr(), 0, 0, fw, fh, format, frame))
            return TDN_FAIL("the renderer did not take webcam %d's frame", id) ? 1 : 0;
        return 1;
    });
}
