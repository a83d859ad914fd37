#include "tdc/geometry.h"

#include "tdc/journal.h"
#include "tdc/thread.h"

namespace tdc {

VertexBuffer::VertexBuffer() : id_(GenId::next()) {}
VertexBuffer::~VertexBuffer() { journal("vertex_buffer.delete"); }
void VertexBuffer::free(Renderer*) { journal("vertex_buffer.free"); }

MegaGeometry::MegaGeometry() : id_(GenId::next()) {}
MegaGeometry::~MegaGeometry() { journal("mega_geometry.delete"); }
void MegaGeometry::killall_slabs() { journal("mega_geometry.killall_slabs"); }
void MegaGeometry::cleanup(Renderer*) { journal("mega_geometry.cleanup"); }

}  // namespace tdc
