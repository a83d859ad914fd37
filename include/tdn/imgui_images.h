#pragma once
// GUI images inside a GUI frame of the current window (tdn/imgui.h): a texture of that window's
// scene, named by its id, shown as an image, over a background, or as a button. False, drawing
// nothing, without a kernel, a current window or a texture of that id (exactly a texture); a
// texture killed before the frame is drawn is left out of it.

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API bool tdn_imgui_image(int texture, float width, float height);
// The first colour fills the background behind the image, the second tints it (four floats each;
// null: a transparent background, a white tint).
TDN_API bool tdn_imgui_image_with_bg(int texture, float width, float height, float* background, float* tint);
// The padding in pixels around the image (below 0: the style's); true when pressed.
TDN_API bool tdn_imgui_image_button(int texture, float width, float height, int padding);

// ---- The transform gizmo's matrix parts ----
// The 3D object's own transform as translation, rotation (degrees about x, y and z, R = Rz * Ry * Rx)
// and scale, three floats each; outputs left null are skipped. False without such an object.
TDN_API bool tdn_imgui_gizmo_decompose_matrix_to_components(int object, float* translation, float* rotation,
                                                            float* scale);
// The object's own transform made from the components. False, changing nothing, without such an
// object or for a null or non-finite component.
TDN_API bool tdn_imgui_gizmo_recompose_matrix_from_components(int object, float* translation, float* rotation,
                                                              float* scale);

// ---- The rotation gizmo ----
// Mode 0 turned axes, 1 a cube, 2 an arrow; size in pixels (not positive: 128). On the 3D object's
// orientation, written back on every call (false without such an object).
TDN_API bool tdn_imgui_imguizmoquat3d_v1(const char* label, float size, int mode, int object);
// On the caller's quaternion (x, y, z, w), turned in place; each output given (four floats, sixteen
// column-major) is filled. False, traced, for a null quaternion.
TDN_API bool tdn_imgui_imguizmoquat3d_v2(const char* label, float size, int mode, float* quaternion,
                                         float* quaternion_out, float* matrix_out);

// ---- The transform gizmo ----
// The gizmo over the 3D object seen through the camera (exactly a camera): operation "translate",
// "rotate" or "scale", mode "world" (the object's absolute transform, world axes) or another (its
// own transform and axes). The object's own transform is written on every call. False without
// such a camera and object.
TDN_API bool tdn_imgui_gizmo_manipulate(int camera, int object, const char* operation, const char* mode);
TDN_API void tdn_imgui_gizmo_begin_frame();
// The current GUI window's draw list for the rest of the frame.
TDN_API void tdn_imgui_gizmo_set_draw_list();
TDN_API void tdn_imgui_gizmo_set_rect(float x, float y, float width, float height);
TDN_API void tdn_imgui_gizmo_enable(bool enable);
TDN_API bool tdn_imgui_gizmo_is_over();
TDN_API bool tdn_imgui_gizmo_is_using();
