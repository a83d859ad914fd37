// GUI images: scene textures shown through the frame's GUI texture table, plain, over a background
// and as buttons.

#include <cmath>

#include "gui_calls.h"
#include "gui_widget_checks.h"

namespace tdc::imgui {

namespace {

// Largest padding in pixels that image_button accepts before it clamps.
constexpr int kMaxPadding = 1000;

// NaN and infinity fail coord_ok, so they are refused along with zero and negative sides.
bool size_ok(const char* site, f32 width, f32 height) {
    if (coord_ok(width) && coord_ok(height) && width > 0.0f && height > 0.0f) return true;
    return fail(site, "an image of %g x %g: each side above 0 and at most 1,000,000",
                static_cast<double>(width), static_cast<double>(height));
}

// The frame's index of the texture as ImGui's texture id; null when the table is full.
ImTextureID texture_id(const TextureResolver& texture, const char* site) {
    // The id is a small number carried in a pointer type, not an address. Index 0 converts to
    // null, which is how the callers recognise a refused texture.
    const u32 index = add_texture(texture, site);
    return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(index));
}

}  // namespace

// The size is checked before the texture is added, so a refused image takes no place in the
// frame's table.
void image(const TextureResolver& texture, float width, float height) {
    static constexpr const char* kSite = "image";
    journal_call(kSite, "%g %g", static_cast<double>(width), static_cast<double>(height));
    GuiScope scope(kSite, true);
    if (!scope || !size_ok(kSite, width, height)) return;
    if (ImTextureID id = texture_id(texture, kSite)) ImGui::Image(id, ImVec2(width, height));
}

void image_with_bg(const TextureResolver& texture, float width, float height, const float* background,
                   const float* tint) {
    static constexpr const char* kSite = "image_with_bg";
    journal_call(kSite, "%g %g %s %s", static_cast<double>(width), static_cast<double>(height),
                 background ? "bg" : "-", tint ? "tint" : "-");
    GuiScope scope(kSite, true);
    if (!scope || !size_ok(kSite, width, height)) return;
    ImTextureID id = texture_id(texture, kSite);
    if (!id) return;
    // A null background means fully transparent, and a null tint means opaque white, which leaves
    // the texture's colours unchanged.
    const ImVec4 bg = background ? colour_of(kSite, background) : ImVec4(0, 0, 0, 0);
    const ImVec4 tinted = tint ? colour_of(kSite, tint) : ImVec4(1, 1, 1, 1);
    // The position is read before Image advances the cursor, and the fill enters the draw list
    // first so that it lies beneath the image. At (10, 20) a 64 x 32 image fills up to (74, 52).
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + width, at.y + height),
                                              ImGui::ColorConvertFloat4ToU32(bg));
    ImGui::Image(id, ImVec2(width, height), ImVec2(0, 0), ImVec2(1, 1), tinted);
}

// Returns true when the button is pressed; a refused size or texture gives false and draws
// nothing.
bool image_button(const TextureResolver& texture, u32 identity, float width, float height, int padding) {
    static constexpr const char* kSite = "image_button";
    journal_call(kSite, "%u %g %g %d", identity, static_cast<double>(width), static_cast<double>(height),
                 padding);
    GuiScope scope(kSite, true);
    if (!scope || !size_ok(kSite, width, height)) return false;
    ImTextureID id = texture_id(texture, kSite);
    if (!id) return false;
    if (padding > kMaxPadding) {
        fail(kSite, "a padding of %d pixels is taken as %d", padding, kMaxPadding);
        padding = kMaxPadding;
    }
    // A negative padding selects the style's FramePadding, while 0 really means no padding. A
    // value such as 5000 has already been reduced to 1000 above.
    const ImVec2 pad = padding >= 0 ? ImVec2(static_cast<f32>(padding), static_cast<f32>(padding))
                                    : ImGui::GetStyle().FramePadding;
    // As ImGui's ImageButton, with the texture's own id in place of the frame's table index.
    ImGui::PushID(static_cast<int>(identity));
    // GetID hashes the label with the id stack, so the pushed identity becomes part of the result
    // and can be popped at once. A frame index may differ from one frame to the next, and a button
    // keyed by it would lose its hover and press state. Two buttons in the same id scope need
    // different identities.
    const ImGuiID button = GImGui->CurrentWindow->GetID("#image");
    ImGui::PopID();
    return ImGui::ImageButtonEx(button, id, ImVec2(width, height), ImVec2(0, 0), ImVec2(1, 1), pad,
                                ImVec4(0, 0, 0, 0), ImVec4(1, 1, 1, 1));
}

}  // namespace tdc::imgui
