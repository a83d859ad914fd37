#pragma once
// Exported script utilities.

#include "tdn/export.h"
#include "tdn/types.h"

// Runs the named script of the scene at once: on the calling thread, or on a thread of its own
// (with a worker window sharing the window's render context when `window_context` is set, pinned
// to the processors of a non-zero `affinity_mask`). An unknown window id means none. False for an
// unknown script and when nothing ran or started.
TDN_API bool tdn_utils_execute_script(const char* name, u32 window_id, bool in_thread, bool window_context,
                                      u32 affinity_mask);
