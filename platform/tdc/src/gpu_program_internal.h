#pragma once
// What the GPU program sources share: the node check and the build of a program's stages.

#include "tdc/node.h"
#include "tdc/renderer.h"

namespace tdc::detail {

// The node as a GPU program; null, with a trace naming the operation, for any other node.
GpuProgram* as_gpu_program(Node* node, const char* operation);
// Builds the stages the program's data holds with the renderer; false with a trace without a
// stage or a renderer, or when the renderer refuses the build.
bool build_gpu_program(Renderer* renderer, GpuProgram* program, const char* name);

}  // namespace tdc::detail
