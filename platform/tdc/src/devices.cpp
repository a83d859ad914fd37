/*
 * Drives one capture device: start opens it by index, grab_frame fetches a picture from it and
 * stop releases it. Both start and the destructor go through stop, so a device is given up before
 * another is opened.
 */
#include "tdc/devices.h"

#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/text.h"
#include "tdc/thread.h"

namespace tdc {

WebcamWin32::WebcamWin32() : id_(GenId::next()) {}
WebcamWin32::~WebcamWin32() { stop(); }

u64 WebcamWin32::get_num_webcams() { return os::capture_source().devices().size(); }

bool WebcamWin32::start(i32 index, i32 width, i32 height) {
    // Because this comes first, a failed start leaves the previous device closed as well.
    stop();
    auto fail = [&](const std::string& why) {
        LogMgr::get().tracef_error("tdc::WebcamWin32: device %d does not start: %s", index, why.c_str());
        return false;
    };
    if (index < 0) return fail("no such capture device");
    // A size of -1 is passed on to the capture source; 0 and lower values are refused.
    if (width < -1 || height < -1 || width == 0 || height == 0)
        return fail("a size of -1 or more than 0 is needed");
    os::CaptureSource& source = os::capture_source();
    const std::vector<std::string> names = source.devices();
    if (static_cast<size_t>(index) >= names.size()) return fail("no such capture device");
    std::string error;
    device_ = source.open(static_cast<size_t>(index), width, height, &error);
    if (!device_) return fail(error);
    name_ = names[static_cast<size_t>(index)];
    return true;
}

void WebcamWin32::stop() {
    journal("webcam.stop");
    if (device_) device_->stop();
    device_.reset();
    name_.clear();
}

bool WebcamWin32::grab_frame() {
    if (!device_) return false;
    std::vector<u8> frame;
    u32 w = 0, h = 0;
    // A frame must have exactly four bytes per pixel, so 640 x 480 needs 1,228,800. Anything else
    // leaves the last good frame and its size in place.
    if (!device_->grab(kGrabWaitMs, &frame, &w, &h) || frame.size() != static_cast<size_t>(w) * h * 4)
        return false;
    frame_.swap(frame);
    width_ = w;
    height_ = h;
    return true;
}

std::wstring WebcamWin32::get_device_name_w() const { return utils::utf8_to_wide(name_, 126); }

}  // namespace tdc
