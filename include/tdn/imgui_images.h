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
