#pragma once
// The four ways the scene families find their window, over the window-id rule (engine/window3d.h):
// 0 names the only window, or else the calling thread's; any other id the listed window with it.
// Each family says which one it follows; the id out-pointer of a creator stays the caller's, since
// some creators require it and others take an optional one.

#include "engine/failure_trace.h"
#include "tdn/types.h"

namespace tdn {

class Kernel;
class RegistryRecord;
struct Window3d;

// Creators that need the window's renderer at once (the shape meshes): the window is found first,
// and without it, or without its renderer, nothing may be created. The miss is traced as the
// caller's failure.
Window3d* scene_shape_window(Kernel* kernel, u32 window_id, const CallSite& site = CallSite::current());

// The other creators: the record is in the scene registry already (the node factories register
// it); it also goes into the copy of the window that the id names, with that window's id as its
// owner key. Answers that window; null when there is none or it has no copy, and the record then
// stays in the scene registry only, which is no failure (the creators answer true, the skybox
// false).
Window3d* scene_plain_register(Kernel* kernel, u32 window_id, RegistryRecord* record);

// A creator whose core node failed to initialise takes its record out again, before the record
// went into any window's copy: nothing of it is left.
void scene_discard_record(Kernel* kernel, RegistryRecord* record);

// Functions without a window argument, or that ignore theirs: the window that 0 names.
Window3d* scene_current_window(Kernel* kernel, const CallSite& site = CallSite::current());

// Functions that take a window: the window-id rule as it stands.
Window3d* scene_argument_window(Kernel* kernel, u32 window_id, const CallSite& site = CallSite::current());

}  // namespace tdn
