#include "engine/script_passes.h"

#include "engine/window3d.h"

namespace tdn {

// Scripts do not run in windows yet: the pass has nothing to run.
bool run_terminate_scripts(Kernel* kernel, Window3d* window) {
    return window != nullptr;
}

}  // namespace tdn
