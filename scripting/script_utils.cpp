// Exported script utilities.
#include "tdn/script_utils.h"

#include "engine/engine_state.h"
#include "engine/script_threads.h"
#include "engine/window3d.h"

bool tdn_utils_execute_script(const char* name, u32 window_id, bool in_thread, bool window_context,
                              u32 affinity_mask) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    return tdn::run_script_in_thread(k, name, tdn::kernel_get_window3d(k, window_id), in_thread,
                                     window_context, affinity_mask);
}
