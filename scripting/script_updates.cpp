/*
 * Succeeds exactly when a kernel is given; the scene goes unused.
 */
#include "scripting/script_updates.h"

namespace tdn {

bool script_apply_queued_updates(Kernel* kernel, Scene3d*) {
    return kernel != nullptr;
}

}  // namespace tdn
