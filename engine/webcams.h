#pragma once
// The kernel's webcam slots. They own their webcams, which are stopped before they are freed, and
// guard themselves: script threads create and kill webcams.

#include <array>
#include <memory>

#include "tdc/devices.h"
#include "tdc/thread.h"
#include "tdc/types.h"

namespace tdn {

class Kernel;

inline constexpr tdc::u32 kMaxWebcams = 8;

class WebcamSlots {
public:
    // A new webcam in the first free slot: its id, 0 when every slot is taken.
    tdc::u32 create();
    // Stops and frees the webcam with this id; false when no slot holds it.
    bool kill(tdc::u32 id);
    // Each slot in order: stop, free, clear.
    void stop_all();
    // Runs `use` on the webcam with this id under the slots' lock, so that a kill from another
    // thread waits until it is done; false (and `use` not run) when no slot holds the id.
    template <class Use>
    bool with(tdc::u32 id, Use&& use) {
        if (id == 0) return false;
        tdc::ThreadLockGuard guard(lock_);
        for (Slot& slot : slots_)
            if (slot && slot->getid() == id) {
                use(*slot);
                return true;
            }
        return false;
    }

private:
    struct Stop {
        void operator()(tdc::WebcamWin32* webcam) const;
    };
    using Slot = std::unique_ptr<tdc::WebcamWin32, Stop>;

    tdc::ThreadLock lock_;
    std::array<Slot, kMaxWebcams> slots_;
};

tdc::u32 webcam_create(Kernel* kernel);
bool webcam_kill(Kernel* kernel, tdc::u32 id);

}  // namespace tdn
