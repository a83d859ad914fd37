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

namespace tdc::imgui {

// The rotation gizmo: a square widget of `size` pixels (not positive or not finite: 128; at most
// 2,048) showing a sphere with the turned axes x red, y green, z blue (mode 0), a cube's outline
// (1) or a direction arrow (2; other modes: 0), turned by dragging inside it as a virtual
// trackball. The quaternion (x, y, z, w) is read normalised (zero or not finite: the identity) and
// updated in place; each output given is filled on every call: the quaternion, and the rotation
// matrix column-major. True when a drag turned it in this call; false, traced, outside a frame or
// for a null quaternion.
bool imguizmoquat_gizmo3d(const char* label, float* quaternion, float size, int mode, float* quaternion_out,
                          float* matrix_out);

}  // namespace tdc::imgui

namespace tdc::imgui {

// The transform gizmo: three axis handles (x red, y green, z blue) from the matrix's origin,
// projected through projection * view (column-major, as the camera keeps them) into the gizmo's
// rectangle (gizmo_set_rect; the display until set; a projection whose y points down, as Vulkan's,
// read so); handles behind the camera are not drawn. Operation "translate", "rotate" or "scale" (any
// other: nothing drawn or changed); mode "world" uses the world's axes, anything else the matrix's
// own (scale always the matrix's own). Dragging a handle with the left button moves along its axis
// by the mouse's travel on the handle's screen direction, turns about it by the angle swept around
// the origin, or scales it by the ratio of distances from the origin; the matrix changes in place.
// `identity` tells the manipulated thing apart across frames (0: the matrix's address). True while
// this call's drag changed the matrix; false, traced, outside a frame or for a null matrix.
bool gizmo_manipulate(const float* view, const float* projection, const char* operation, const char* mode,
                      float* matrix, float* delta, unsigned long long identity = 0);
// Starts the gizmo's frame: whether it is over or used resets unless a drag is under way (a frame
// that never calls it behaves the same).
void gizmo_begin_frame();
// The current GUI window's draw list for the rest of the frame, instead of the foreground list.
void gizmo_set_draw_list();
// The screen rectangle the projection maps to, in GUI pixels (sides above 0).
void gizmo_set_rect(float x, float y, float width, float height);
// Off: nothing is drawn and the mouse is ignored.
void gizmo_enable(bool enable);
// Whether the mouse was over a handle, or a handle is dragged, at the last manipulate of the frame.
bool gizmo_is_over();
bool gizmo_is_using();

}  // namespace tdc::imgui
