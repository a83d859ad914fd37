#pragma once
// GUI images: textures of the scene shown in the open GUI frame (tdc/imgui.h, which includes this).
// An image enters its resolver in the frame's GUI texture table (add_texture), which looks the
// texture up again when the frame is drawn: one gone by then is skipped, the frame drawn without
// it. Sizes must pass coord_ok and be above 0; an image given others draws nothing, traced.

#include "tdc/types.h"

namespace tdc::imgui {

// The image over the whole texture (uv 0, 0 to 1, 1).
void image(const TextureResolver& texture, float width, float height);
// The same over a filled background of the first colour, tinted by the second (four floats each;
// null: a transparent background and a white tint).
void image_with_bg(const TextureResolver& texture, float width, float height, const float* background,
                   const float* tint);
// A button showing the image with `padding` pixels around it (below 0: the style's frame padding;
// at most 1,000); true when pressed. `identity` (the texture's id) tells buttons apart.
bool image_button(const TextureResolver& texture, u32 identity, float width, float height, int padding);

}  // namespace tdc::imgui
