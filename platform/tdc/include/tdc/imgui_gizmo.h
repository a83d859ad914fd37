#pragma once
// The transform gizmo's matrix parts (tdc/imgui.h includes this): pure functions, valid anywhere.
// Matrices are 16 floats, column-major (translation in elements 12 to 14). Components are three
// triples: translation x, y, z; rotation as angles in degrees about x, y and z, with R = Rz * Ry * Rx;
// scale x, y, z.

namespace tdc::imgui {

// The components of the matrix: the scale is the length of each axis column (a mirrored matrix
// gives x a negative scale), the angles those of the axes left; an axis of length 0 gives scale 0
// and angles that are never NaN. False, traced, for a null matrix; outputs left null are skipped.
bool gizmo_decompose_matrix_to_components(const float* matrix, float* translation, float* rotation,
                                          float* scale);
// The matrix T * R * S of the components, as decomposition reads it. False, traced, writing
// nothing, for a null input or output or a component that is not finite.
bool gizmo_recompose_matrix_from_components(const float* translation, const float* rotation,
                                            const float* scale, float* matrix);

}  // namespace tdc::imgui
