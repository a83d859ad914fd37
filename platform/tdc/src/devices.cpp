#include "tdc/devices.h"

#include "tdc/journal.h"
#include "tdc/thread.h"

namespace tdc {

WebcamWin32::WebcamWin32() : id_(GenId::next()) {}
WebcamWin32::~WebcamWin32() = default;
void WebcamWin32::stop() { journal("webcam.stop"); }

}  // namespace tdc
