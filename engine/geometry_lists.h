#pragma once
// The geometry storage the kernel keeps for meshes: its vertex buffers and mega geometries. Each
// list owns its entries and guards itself, since script threads add to them.

#include <memory>

#include "engine/owned_list.h"
#include "tdc/geometry.h"

namespace tdn {

class Kernel;
struct Window3d;

using VertexBufferList = OwnedList<tdc::VertexBuffer>;
using MegaGeometryList = OwnedList<tdc::MegaGeometry>;

// The first entry whose core id is `id`; null when none is (or without a kernel).
tdc::MegaGeometry* kernel_get_mega_geometry(Kernel* kernel, tdc::u32 id);
// Takes Kernel::script_lists_lock for the search only: a caller that goes on to use the buffer
// holds that lock (it is recursive) across the lookup and the use, since another thread may kill
// the buffer (see api/scene/vertex_buffer.cpp).
tdc::VertexBuffer* kernel_get_vertex_buffer(Kernel* kernel, tdc::u32 id);

// How a mega geometry goes: its slabs are killed, it is cleaned up with the window's renderer when
// there is a window, then freed.
void mega_geometry_release(std::unique_ptr<tdc::MegaGeometry> geometry, const Window3d* window);

// The kernel's cleanup, with the calling thread's window (or none): every mega geometry goes.
// Vertex buffers need a renderer to free their GPU side: without a window they stay listed.
void kernel_release_geometry(Kernel* kernel, const Window3d* window);

}  // namespace tdn
