// The GUI's look: borders, roundings, the colour table, the named colour styles and the stacks of
// style variables and colours, with the index and shape checks ImGui asserts on.

#include <algorithm>
#include <cctype>

#include "gui_calls.h"

namespace tdc::imgui {

namespace {

static_assert(ImGuiStyleVar_COUNT == 25 && ImGuiCol_COUNT == 53, "the style tables are ImGui 1.86's");

// How many floats each style variable holds, by ImGuiStyleVar.
constexpr u8 kStyleVarFloats[ImGuiStyleVar_COUNT] = {
    1,  // Alpha
    1,  // DisabledAlpha
    2,  // WindowPadding
    1,  // WindowRounding
    1,  // WindowBorderSize
    2,  // WindowMinSize
    2,  // WindowTitleAlign
    1,  // ChildRounding
    1,  // ChildBorderSize
    1,  // PopupRounding
    1,  // PopupBorderSize
    2,  // FramePadding
    1,  // FrameRounding
    1,  // FrameBorderSize
    2,  // ItemSpacing
    2,  // ItemInnerSpacing
    1,  // IndentSpacing
    2,  // CellPadding
    1,  // ScrollbarSize
    1,  // ScrollbarRounding
    1,  // GrabMinSize
    1,  // GrabRounding
    1,  // TabRounding
    2,  // ButtonTextAlign
    2,  // SelectableTextAlign
};

bool style_var_ok(const char* site, int index, u8 floats) {
    if (index < 0 || index >= ImGuiStyleVar_COUNT)
        return fail(site, "style variable %d: 0 to %d are", index, ImGuiStyleVar_COUNT - 1);
    if (kStyleVarFloats[index] != floats)
        return fail(site, "style variable %d holds %s", index,
                    kStyleVarFloats[index] == 1 ? "one float" : "two floats");
    return true;
}

// Names compared without case.
bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

bool color_ok(const char* site, int index) {
    if (index >= 0 && index < ImGuiCol_COUNT) return true;
    return fail(site, "colour %d: 0 to %d are", index, ImGuiCol_COUNT - 1);
}

ImVec4 checked_color(const char* site, f32 r, f32 g, f32 b, f32 a) {
    return ImVec4(checked_coord(site, r), checked_coord(site, g), checked_coord(site, b),
                  checked_coord(site, a));
}

// A style field set between frames as well as inside one.
template <class Set>
void set_style(const char* site, Set&& set) {
    GuiScope scope(site, false);
    if (scope) set(ImGui::GetStyle());
}

}  // namespace

void set_frame_border_size(float size) {
    static constexpr const char* kSite = "set_frame_border_size";
    journal_call(kSite, "%g", static_cast<double>(size));
    if (find_answer(kSite)) return;
    set_style(kSite, [&](ImGuiStyle& s) { s.FrameBorderSize = checked_coord(kSite, size); });
}

void set_frame_rounding(float rounding) {
    static constexpr const char* kSite = "set_frame_rounding";
    journal_call(kSite, "%g", static_cast<double>(rounding));
    if (find_answer(kSite)) return;
    set_style(kSite, [&](ImGuiStyle& s) { s.FrameRounding = checked_coord(kSite, rounding); });
}

void set_window_border_size(float size) {
    static constexpr const char* kSite = "set_window_border_size";
    journal_call(kSite, "%g", static_cast<double>(size));
    if (find_answer(kSite)) return;
    set_style(kSite, [&](ImGuiStyle& s) { s.WindowBorderSize = checked_coord(kSite, size); });
}

void set_window_rounding(float rounding) {
    static constexpr const char* kSite = "set_window_rounding";
    journal_call(kSite, "%g", static_cast<double>(rounding));
    if (find_answer(kSite)) return;
    set_style(kSite, [&](ImGuiStyle& s) { s.WindowRounding = checked_coord(kSite, rounding); });
}

bool set_rounding(const char* name, float value) {
    static constexpr const char* kSite = "set_rounding";
    journal_call(kSite, "%s %g", name ? name : "(null)", static_cast<double>(value));
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, false);
    if (!scope) return false;
    ImGuiStyle& s = ImGui::GetStyle();
    const struct {
        const char* name;
        f32 ImGuiStyle::*field;
    } roundings[] = {
        {"window", &ImGuiStyle::WindowRounding},
        {"child", &ImGuiStyle::ChildRounding},
        {"frame", &ImGuiStyle::FrameRounding},
        {"popup", &ImGuiStyle::PopupRounding},
        {"scrollbar", &ImGuiStyle::ScrollbarRounding},
        {"grab", &ImGuiStyle::GrabRounding},
        {"tab", &ImGuiStyle::TabRounding},
    };
    if (!name) return fail(kSite, "no rounding named");
    const bool all = same_name(name, "all");
    bool set = false;
    const f32 v = checked_coord(kSite, value);
    for (const auto& r : roundings)
        if (all || same_name(name, r.name)) {
            s.*r.field = v;
            set = true;
        }
    return set || fail(kSite, "no rounding is named \"%.64s\"", name);
}

void set_color(int index, float r, float g, float b, float a) {
    static constexpr const char* kSite = "set_color";
    journal_call(kSite, "%d %g %g %g %g", index, static_cast<double>(r), static_cast<double>(g),
                 static_cast<double>(b), static_cast<double>(a));
    if (find_answer(kSite)) return;
    set_style(kSite, [&](ImGuiStyle& s) {
        if (color_ok(kSite, index)) s.Colors[index] = checked_color(kSite, r, g, b, a);
    });
}

void get_color(int index, float* rgba) {
    static constexpr const char* kSite = "get_color";
    journal_call(kSite, "%d", index);
    if (!rgba) return;
    if (answer_floats(kSite, {rgba, rgba + 1, rgba + 2, rgba + 3})) return;
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0.0f;
    set_style(kSite, [&](ImGuiStyle& s) {
        if (!color_ok(kSite, index)) return;
        const ImVec4& c = s.Colors[index];
        rgba[0] = c.x;
        rgba[1] = c.y;
        rgba[2] = c.z;
        rgba[3] = c.w;
    });
}

void set_style_colors(const char* name) {
    static constexpr const char* kSite = "set_style_colors";
    journal_call(kSite, "%s", name ? name : "(null)");
    if (find_answer(kSite)) return;
    set_style(kSite, [&](ImGuiStyle& s) {
        if (name && same_name(name, "dark"))
            ImGui::StyleColorsDark(&s);
        else if (name && same_name(name, "light"))
            ImGui::StyleColorsLight(&s);
        else if (name && same_name(name, "classic"))
            ImGui::StyleColorsClassic(&s);
        else
            fail(kSite, "no colour style is named \"%.64s\" (dark, light, classic)", name ? name : "(null)");
    });
}

void push_style_var_1f(int index, float value) {
    static constexpr const char* kSite = "push_style_var_1f";
    journal_call(kSite, "%d %g", index, static_cast<double>(value));
    if (find_answer(kSite) || !pair_can_enter(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope || !style_var_ok(kSite, index, 1)) return;
    ImGui::PushStyleVar(index, checked_coord(kSite, value));
    pair_enter(Pair::style_var);
}

void push_style_var_2f(int index, float x, float y) {
    static constexpr const char* kSite = "push_style_var_2f";
    journal_call(kSite, "%d %g %g", index, static_cast<double>(x), static_cast<double>(y));
    if (find_answer(kSite) || !pair_can_enter(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope || !style_var_ok(kSite, index, 2)) return;
    ImGui::PushStyleVar(index, ImVec2(checked_coord(kSite, x), checked_coord(kSite, y)));
    pair_enter(Pair::style_var);
}

void pop_style_var(int count) {
    static constexpr const char* kSite = "pop_style_var";
    journal_call(kSite, "%d", count);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // A script's pop_style_var() pops one; more than is pushed pops what is.
    if (count == 0) count = 1;
    if (count < 0) {
        fail(kSite, "a count of %d pops nothing", count);
        return;
    }
    const u32 pushed = pair_depth(Pair::style_var);
    if (static_cast<u32>(count) > pushed)
        fail(kSite, "%d style variables to pop, %u are pushed", count, pushed);
    for (u32 i = 0, n = std::min(static_cast<u32>(count), pushed); i < n; ++i)
        if (pair_leave(Pair::style_var, kSite)) ImGui::PopStyleVar();
}

void push_style_color(int index, const float* rgba) {
    static constexpr const char* kSite = "push_style_color";
    journal_call(kSite, "%d %g %g %g %g", index, rgba ? static_cast<double>(rgba[0]) : 0.0,
                 rgba ? static_cast<double>(rgba[1]) : 0.0, rgba ? static_cast<double>(rgba[2]) : 0.0,
                 rgba ? static_cast<double>(rgba[3]) : 0.0);
    if (find_answer(kSite) || !pair_can_enter(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope || !color_ok(kSite, index)) return;
    if (!rgba) {
        fail(kSite, "no colour to push");
        return;
    }
    ImGui::PushStyleColor(index, checked_color(kSite, rgba[0], rgba[1], rgba[2], rgba[3]));
    pair_enter(Pair::style_color);
}

void pop_style_color() {
    static constexpr const char* kSite = "pop_style_color";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::style_color, kSite)) ImGui::PopStyleColor();
}

}  // namespace tdc::imgui
