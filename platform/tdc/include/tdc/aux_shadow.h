#pragma once
// The texture matrix of shadow mapping, which shadow-map passes use to look a point up in the
// shadow camera's depth texture.

#include "tdc/math.h"

namespace tdc {
class GpuProgramData;
}

namespace tdc::aux {

// The matrix B·P·V·W, where P and V are the shadow camera's projection and view, W the inverse of
// the view camera's view matrix `view` (left out when null: points then come in world space) and
// B maps clip coordinates -1..1 to texture coordinates 0..1. With program data it is recorded in
// the program under `name` as a mat4 (sent with the program's recorded values); without, nothing
// is set. `reserved` is null. The matrix is answered in every case.
mat4 shadow_mapping_compute_texture_matrix(const mat4& projection, const mat4& view, const mat4* view_matrix,
                                           GpuProgramData* data, const char* name, const char* reserved);

}  // namespace tdc::aux
