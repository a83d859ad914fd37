#pragma once
// The core's GPU-facing data objects (programs, buffers, textures, meshes) tell whoever keeps
// their address, the renderers above all, that they are being destroyed: a renderer that holds
// one in a pipeline state or a descriptor set drops it instead of following it later.

#include <functional>

#include "tdc/types.h"

namespace tdc {

// NODE: every tdc::Node, told when its Node part goes (its subclass parts are gone by then).
enum class ResourceKind : u32 { GPU_PROGRAM, GPU_BUFFER, TEXTURE, MESH, NODE };

using DestroyListener = std::function<void(ResourceKind, const void*)>;

// Listeners run on the destroying thread, under the listener list's lock: they take their own
// locks and do not add or remove listeners.
int resource_add_destroy_listener(DestroyListener listener);
void resource_remove_destroy_listener(int handle);

// A member of a data object, placed first so that it goes last: its destructor tells every
// listener the object's address.
class DestroyNotice {
public:
    DestroyNotice(ResourceKind kind, const void* object) : kind_(kind), object_(object) {}
    ~DestroyNotice();
    DestroyNotice(const DestroyNotice&) = delete;
    DestroyNotice& operator=(const DestroyNotice&) = delete;

private:
    ResourceKind kind_;
    const void* object_;
};

}  // namespace tdc
