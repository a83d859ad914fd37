#include "tdc/geometry.h"

#include "tdc/journal.h"
#include "tdc/thread.h"

namespace tdc {

VertexBuffer::VertexBuffer() : id_(GenId::next()) {}
VertexBuffer::~VertexBuffer() { journal("vertex_buffer.delete"); }
void VertexBuffer::free(Renderer*) { journal("vertex_buffer.free"); }

}  // namespace tdc
