// GUI texts, links, bullets and tooltips, and the GUI clipboard: the layer's operations over
// ImGui's. No text reaches ImGui as a format.

#include <atomic>
#include <string>

#include "gui_widget_checks.h"
#include "os/process.h"
#include "tdc/clipboard.h"

namespace tdc::imgui {

namespace {

bool default_launcher(const char* address) { return os::open_address(address); }

std::atomic<AddressLauncher> g_launcher{nullptr};

// Opens the address outside the GUI lock, traced when the launcher cannot.
void open_address(const char* site, const char* address) {
    AddressLauncher launch = g_launcher.load(std::memory_order_acquire);
    if (!launch) launch = default_launcher;
    if (!address || !*address) {
        fail(site, "a link without an address opens nothing");
        return;
    }
    if (!launch(address)) fail(site, "the address \"%.256s\" could not be opened", address);
}

// The link of text_link, text_link_open_url and url, drawn as a text item that answers clicks.
// The caller holds the scope. `hovered` tells whether the mouse is over it.
bool link(const char* site, const char* label, bool* hovered) {
    *hovered = false;
    // As ImGui::GetCurrentWindow, which is inline and would be exported from here.
    ImGuiWindow* window = GImGui->CurrentWindow;
    window->WriteAccessed = true;
    if (window->SkipItems) return false;
    const ShownText shown(site, label);
    const char* text = label_text(shown.get());
    const ImGuiID id = window->GetID(widget_label(shown.get()));
    const ImVec2 size = ImGui::CalcTextSize(text, nullptr, false);
    const ImVec2 pos = window->DC.CursorPos;
    const ImRect box(pos, ImVec2(pos.x + size.x, pos.y + size.y));
    ImGui::ItemSize(size, 0.0f);
    if (!ImGui::ItemAdd(box, id)) return false;
    bool held = false;
    const bool pressed = ImGui::ButtonBehavior(box, id, hovered, &held);
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_ButtonActive);
    window->DrawList->AddText(box.Min, colour, text);
    if (*hovered) {
        window->DrawList->AddLine(ImVec2(box.Min.x, box.Max.y - 1.0f), ImVec2(box.Max.x, box.Max.y - 1.0f),
                                  colour, 1.0f);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    return pressed;
}

// The plain texts: unformatted, inside the frame.
void draw_text(const char* site, const char* text) {
    GuiScope scope(site, true);
    if (scope) ImGui::TextUnformatted(label_text(ShownText(site, text).get()));
}

}  // namespace

void set_address_launcher(AddressLauncher launcher) { g_launcher.store(launcher, std::memory_order_release); }

void text(const char* text) {
    static constexpr const char* kSite = "text";
    journal_call(kSite, "%s", text_or_null(text));
    if (find_answer(kSite)) return;
    draw_text(kSite, text);
}

void text_rgba(const char* text, float r, float g, float b, float a) {
    static constexpr const char* kSite = "text_rgba";
    journal_call(kSite, "%s %g %g %g %g", text_or_null(text), static_cast<double>(r), static_cast<double>(g),
                 static_cast<double>(b), static_cast<double>(a));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    const f32 rgba[4] = {r, g, b, a};
    ImGui::PushStyleColor(ImGuiCol_Text, colour_of(kSite, rgba));
    ImGui::TextUnformatted(label_text(ShownText(kSite, text).get()));
    ImGui::PopStyleColor();
}

void text_wrapped(const char* text) {
    static constexpr const char* kSite = "text_wrapped";
    journal_call(kSite, "%s", text_or_null(text));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(label_text(ShownText(kSite, text).get()));
    ImGui::PopTextWrapPos();
}

void text_unformatted(const char* text, const char* second) {
    static constexpr const char* kSite = "text_unformatted";
    journal_call(kSite, "%s %s", text_or_null(text), text_or_null(second));
    if (find_answer(kSite)) return;
    if (!second) return draw_text(kSite, text);
    GuiScope scope(kSite, true);
    if (!scope) return;
    const std::string both = std::string(label_text(text)) + second;
    ImGui::TextUnformatted(ShownText(kSite, both.c_str()).get());
}

void bullet() {
    static constexpr const char* kSite = "bullet";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::Bullet();
}

bool text_link(const char* label) {
    static constexpr const char* kSite = "text_link";
    journal_call(kSite, "%s", text_or_null(label));
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    bool hovered = false;
    return scope && link(kSite, label, &hovered);
}

void text_link_open_url(const char* label, const char* url) {
    static constexpr const char* kSite = "text_link_open_url";
    journal_call(kSite, "%s %s", text_or_null(label), text_or_null(url));
    bool clicked = false;
    if (const Answer* a = find_answer(kSite)) {
        clicked = a->boolean;
    } else {
        GuiScope scope(kSite, true);
        bool hovered = false;
        clicked = scope && link(kSite, label, &hovered);
    }
    if (clicked) open_address(kSite, url ? url : label);
}

bool url(const char* label, const char* address, const char* tooltip) {
    static constexpr const char* kSite = "url";
    journal_call(kSite, "%s %s %s", text_or_null(label), text_or_null(address), text_or_null(tooltip));
    bool clicked = false;
    if (const Answer* a = find_answer(kSite)) {
        clicked = a->boolean;
    } else {
        GuiScope scope(kSite, true);
        if (!scope) return false;
        bool hovered = false;
        clicked = link(kSite, label, &hovered);
        if (hovered && tooltip) ImGui::SetTooltip("%s", tooltip);
    }
    if (clicked) open_address(kSite, address ? address : label);
    return clicked;
}

void underline(float* rgba) {
    static constexpr const char* kSite = "underline";
    journal_call(kSite, "%s", floats_text(rgba, 4).c_str());
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    if (!rgba) {
        fail(kSite, "no colour is given");
        return;
    }
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), max,
                                        ImGui::ColorConvertFloat4ToU32(colour_of(kSite, rgba)), 1.0f);
}

void set_tooltip(const char* text) {
    static constexpr const char* kSite = "set_tooltip";
    journal_call(kSite, "%s", text_or_null(text));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::SetTooltip("%s", label_text(text));
}

void clipboard_set_text(const char* text) {
    static constexpr const char* kSite = "clipboard_set_text";
    journal_call(kSite, "%.256s", text_or_null(text));
    clipboard::set_text(text);
}

bool clipboard_get_text(std::string* out, size_t max) {
    static constexpr const char* kSite = "clipboard_get_text";
    journal_call(kSite, "%zu", max);
    return clipboard::get_text_prefix(out, max);
}

}  // namespace tdc::imgui
