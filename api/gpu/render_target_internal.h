#pragma once
// What the script library does beside the exported render-target functions.

namespace tdn {

// Assigns the colour to the target's optimized clear colour member itself, passing by the
// renderer's setter; false when the current window has no such target.
bool render_target_assign_optimized_clear_color(int render_target_id, float red, float green, float blue,
                                                float alpha);

}  // namespace tdn
