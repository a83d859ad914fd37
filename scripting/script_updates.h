#pragma once
// Queued updates of script sources, applied in every window's frame right after the queued shader
// updates.

namespace tdn {

class Kernel;
class Scene3d;

// Applies the queued script updates to the scene (the kernel's when null). Nothing queues script
// updates yet, so there is nothing to apply; true with a kernel.
bool script_apply_queued_updates(Kernel* kernel, Scene3d* scene);

}  // namespace tdn
