/*
 * Manages a fixed set of webcam slots under one lock, with the slot's deleter stopping a webcam
 * before it is freed.
 */
#include "engine/webcams.h"

#include "engine/kernel.h"

namespace tdn {

void WebcamSlots::Stop::operator()(tdc::WebcamWin32* webcam) const {
    webcam->stop();
    delete webcam;
}

u32 WebcamSlots::create() {
    tdc::ThreadLockGuard guard(lock_);
    for (Slot& slot : slots_) {
        if (slot) continue;
        slot.reset(new tdc::WebcamWin32);
        return slot->getid();
    }
    return 0;
}

bool WebcamSlots::kill(u32 id) {
    if (id == 0) return false;
    // Declared outside the locked block, so the webcam is stopped and freed after the unlock and
    // other threads need not wait for it.
    Slot gone;
    {
        tdc::ThreadLockGuard guard(lock_);
        for (Slot& slot : slots_)
            if (slot && slot->getid() == id) {
                gone = std::move(slot);
                break;
            }
    }
    return gone != nullptr;
}

void WebcamSlots::stop_all() {
    std::array<Slot, kMaxWebcams> gone;
    {
        tdc::ThreadLockGuard guard(lock_);
        // The swap leaves the slots empty, so create can fill them again at once.
        gone.swap(slots_);
    }
    for (Slot& slot : gone) slot.reset();
}

u32 webcam_create(Kernel* kernel) { return kernel ? kernel->webcams.create() : 0; }

bool webcam_kill(Kernel* kernel, u32 id) { return kernel && kernel->webcams.kill(id); }

}  // namespace tdn
