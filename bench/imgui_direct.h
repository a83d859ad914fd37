#pragma once
// The baselines' own ImGui context: made directly, the default font built, as the GUI layer makes
// one.

#include <imgui.h>

namespace bench {

// A new context of that display size; the current context is left as it was.
inline ImGuiContext* direct_imgui_context(int width, int height) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* c = ImGui::CreateContext();
    ImGui::SetCurrentContext(c);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DeltaTime = 1.0f / 60.0f;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::SetCurrentContext(previous);
    return c;
}

}  // namespace bench
