/*
 * Builds the matrix that takes a position to shadow-map texture coordinates, the bias turning
 * projected -1..1 into 0..1 (-1 * 0.5 + 0.5 = 0), and records it as a uniform when both data and
 * name are given.
 */
#include "tdc/aux_shadow.h"

#include "tdc/gpu_program.h"

namespace tdc::aux {

mat4 shadow_mapping_compute_texture_matrix(const mat4& projection, const mat4& view, const mat4* view_matrix,
                                           GpuProgramData* data, const char* name, const char*) {
    mat4 bias;
    bias.init_scale(0.5f, 0.5f, 0.5f);
    bias.set_translate(0.5f, 0.5f, 0.5f);
    mat4 m = bias * projection * view;
    // The inverse is applied to a position first, so the input is then in that view's space.
    if (view_matrix) m = m * view_matrix->inverse();
    if (data && name) data->record_uniform(name, UNIFORM_TYPE_MAT4, 16, 1, m.data());
    return m;
}

}  // namespace tdc::aux
