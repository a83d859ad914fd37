// GUI windows and child windows, and scrolling: the layer's operations over ImGui's, with the
// guards that keep every begin matched by its end.

#include <algorithm>
#include <cmath>

#include "gui_calls.h"
#include "gui_widget_checks.h"

namespace tdc::imgui {

namespace {

// The bits ImGui keeps for itself (child, tooltip, popup, modal, child menu) are never a caller's;
// the navigation-flattened flag belongs to child windows only.
constexpr int kCallerChildFlags = (1 << 24) - 1;
// A caller's bit outside the mask is dropped without a report: 0x1000001 reaches ImGui as 0x1.
constexpr int kCallerWindowFlags = kCallerChildFlags & ~ImGuiWindowFlags_NavFlattened;

// Child flags of begin_child_v2 that the layer reads.
constexpr int kChildBorder = 1 << 0;
// Bits 0, 1 and 7 sit where ImGui's own child flags have them. BeginChild is called here with a
// plain border bool, so begin_child_v2 turns each bit into that bool, a window flag or a pushed
// style.
constexpr int kChildWindowPadding = 1 << 1;
constexpr int kChildFrameStyle = 1 << 7;

// Journal text for an optional in/out bool. The dash keeps a null pointer apart from a pointer to
// false, which is written as 0.
const char* flag_word(const bool* open) { return open ? (*open ? "1" : "0") : "-"; }

// An answered opener: its result, and the close button's effect when the answer asks for it.
bool answered_begin(const Answer& a, bool* open) {
    // The answer can only close: *open is set to false or left as it was, never set to true. The
    // returned visibility is read separately, so an answer may report a visible window and close
    // it in the same call.
    if (open && a.integer == 1) *open = false;
    return a.boolean;
}

// Shared tail of begin and begin_v2. Both guards come before ImGui::Begin, so a refused call opens
// nothing and records no pair. A false result therefore means either a refusal or a window that is
// collapsed or clipped, and the caller cannot tell which from the result alone.
bool open_window(const char* site, const char* name, int flags, bool* open) {
    if (!pair_can_enter(site)) return false;
    GuiScope scope(site, true);
    if (!scope) return false;
    const bool visible = ImGui::Begin(window_name(name), open, flags & kCallerWindowFlags);
    // Recorded even when visible is false, because ImGui wants an End for every Begin whatever it
    // returned. Making this depend on visible would leave collapsed windows without their End.
    pair_enter(Pair::window);
    return visible;
}

// Keeps the scroll ratio within what ImGui accepts, reporting under the caller's site: 1.5 becomes
// 1 and -0.2 becomes 0.
f32 held_ratio(const char* site, f32 ratio) {
    // NaN fails both comparisons, so it is reported as well. It then needs its own case, since
    // std::clamp would hand NaN straight back; it becomes 0.
    if (ratio >= 0.0f && ratio <= 1.0f) return ratio;
    fail(site, "the ratio %g is held to 0..1", static_cast<double>(ratio));
    return std::isnan(ratio) ? 0.0f : std::clamp(ratio, 0.0f, 1.0f);
}

}  // namespace

// Sets up the size and position of the next window, then opens it through open_window. The size is
// set on every accepted condition, so it replaces one left by set_next_window_size, while an
// earlier set_next_window_pos survives when x or y is negative. The reserved argument is journaled
// and has no other effect.
bool begin(const char* name, int width, int height, int x, int y, int flags, int condition, int reserved,
           bool* open) {
    static constexpr const char* kSite = "begin";
    journal_call(kSite, "%s %d %d %d %d %d %d %d %s", text_or_null(name), width, height, x, y, flags,
                 condition, reserved, flag_word(open));
    if (const Answer* a = find_answer(kSite)) return answered_begin(*a, open);
    if (!need_frame(kSite)) return false;
    // A refused condition skips the size and position only; the window is still opened below, so
    // the caller's matching end still has something to close.
    if (condition_ok(kSite, condition)) {
        // Held for this block alone and released before open_window takes its own scope.
        ThreadLockGuard lock(gui_lock());
        // Zero means first use here, so a size or position the user has changed is not overwritten
        // on each frame. The set_next_window calls below pass zero on unchanged, and ImGui takes
        // that as always.
        const ImGuiCond cond = condition ? condition : ImGuiCond_FirstUseEver;
        // Zero on an axis asks ImGui to fit that axis to the content. Width 300 with height -1
        // thus gives a window 300 wide and as tall as its content.
        const f32 w = width > 0 ? checked_coord(kSite, static_cast<f32>(width)) : 0.0f;
        const f32 h = height > 0 ? checked_coord(kSite, static_cast<f32>(height)) : 0.0f;
        ImGui::SetNextWindowSize(ImVec2(w, h), cond);
        // Both coordinates must be 0 or more, or neither is used: (10, 0) places the window, while
        // (10, -1) leaves the placement to ImGui.
        if (x >= 0 && y >= 0)
            ImGui::SetNextWindowPos(
                ImVec2(checked_coord(kSite, static_cast<f32>(x)), checked_coord(kSite, static_cast<f32>(y))),
                cond);
    }
    return open_window(kSite, name, flags, open);
}

// Opens a window with no size or position of its own, so whatever the set_next_window calls left
// pending applies to it.
bool begin_v2(const char* name, int flags, bool* open) {
    static constexpr const char* kSite = "begin_v2";
    journal_call(kSite, "%s %d %s", text_or_null(name), flags, flag_word(open));
    if (const Answer* a = find_answer(kSite)) return answered_begin(*a, open);
    return open_window(kSite, name, flags, open);
}

// Closes the window that open_window recorded. It belongs after a begin that returned false for a
// collapsed window too, since the pair was recorded there as well.
void end() {
    static constexpr const char* kSite = "end";
    journal_call(kSite);
    // An answered begin enters no pair and opens no ImGui window, so an answered end must leave
    // both alone.
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    // pair_leave is asked first, and its refusal keeps ImGui::End from running; ImGui asserts on
    // an End that has no Begin.
    if (scope && pair_leave(Pair::window, kSite)) ImGui::End();
}

// Unlike begin, this passes negative coordinates on to the coordinate check instead of reading
// them as no position.
void set_next_window_pos(int x, int y, int condition) {
    static constexpr const char* kSite = "set_next_window_pos";
    journal_call(kSite, "%d %d %d", x, y, condition);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope || !condition_ok(kSite, condition)) return;
    ImGui::SetNextWindowPos(
        ImVec2(checked_coord(kSite, static_cast<f32>(x)), checked_coord(kSite, static_cast<f32>(y))),
        condition);
}

// A zero axis is passed on as zero, which ImGui takes as a request to fit that axis to the
// content.
void set_next_window_size(int width, int height, int condition) {
    static constexpr const char* kSite = "set_next_window_size";
    journal_call(kSite, "%d %d %d", width, height, condition);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope || !condition_ok(kSite, condition)) return;
    ImGui::SetNextWindowSize(
        ImVec2(checked_coord(kSite, static_cast<f32>(width)), checked_coord(kSite, static_cast<f32>(height))),
        condition);
}

// Limits how far the next window can be resized. Equal minimum and maximum fix an axis, and -1 for
// both, which ImGui reads as keeping the current size, passes the check too. An axis without an
// upper limit needs FLT_MAX, since infinity is refused.
void set_next_window_size_constraints(float min_width, float min_height, float max_width, float max_height) {
    static constexpr const char* kSite = "set_next_window_size_constraints";
    journal_call(kSite, "%g %g %g %g", static_cast<double>(min_width), static_cast<double>(min_height),
                 static_cast<double>(max_width), static_cast<double>(max_height));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // Tested apart from the ordering because every comparison with NaN is false: min_width >
    // max_width alone would let a NaN through. With finite values, a minimum of 100 against a
    // maximum of 50 is caught by the ordering test.
    const bool finite = std::isfinite(min_width) && std::isfinite(min_height) && std::isfinite(max_width) &&
                        std::isfinite(max_height);
    if (!finite || min_width > max_width || min_height > max_height) {
        fail(kSite, "size constraints must be finite with each minimum at most its maximum");
        return;
    }
    ImGui::SetNextWindowSizeConstraints(ImVec2(min_width, min_height), ImVec2(max_width, max_height));
}

void set_next_window_collapsed(bool collapsed, int condition) {
    static constexpr const char* kSite = "set_next_window_collapsed";
    journal_call(kSite, "%d %d", collapsed ? 1 : 0, condition);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && condition_ok(kSite, condition)) ImGui::SetNextWindowCollapsed(collapsed, condition);
}

void set_next_window_focus() {
    static constexpr const char* kSite = "set_next_window_focus";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::SetNextWindowFocus();
}

void set_next_window_bg_alpha(float alpha) {
    static constexpr const char* kSite = "set_next_window_bg_alpha";
    journal_call(kSite, "%g", static_cast<double>(alpha));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::SetNextWindowBgAlpha(checked_coord(kSite, alpha));
}

void set_next_window_scroll(float x, float y) {
    static constexpr const char* kSite = "set_next_window_scroll";
    journal_call(kSite, "%g %g", static_cast<double>(x), static_cast<double>(y));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::SetNextWindowScroll(ImVec2(checked_coord(kSite, x), checked_coord(kSite, y)));
}

// The size of the scrollable content, without title bar or padding, so it sets the scrollbars'
// range rather than the window's outer size. ImGui leaves an axis given as 0 automatic.
void set_next_window_content_size(float width, float height) {
    static constexpr const char* kSite = "set_next_window_content_size";
    journal_call(kSite, "%g %g", static_cast<double>(width), static_cast<double>(height));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope)
        ImGui::SetNextWindowContentSize(ImVec2(checked_coord(kSite, width), checked_coord(kSite, height)));
}

// Moves a window by name, at any point in the frame, rather than the next one begun. ImGui ignores
// a name it has no window for, so the call has no effect before the window's first begin. The name
// goes through label_text here, while set_window_focus hands over the raw pointer because null has
// a meaning there.
void set_window_pos(const char* name, float x, float y, int condition) {
    static constexpr const char* kSite = "set_window_pos";
    journal_call(kSite, "%s %g %g %d", text_or_null(name), static_cast<double>(x), static_cast<double>(y),
                 condition);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && condition_ok(kSite, condition))
        ImGui::SetWindowPos(label_text(name), ImVec2(checked_coord(kSite, x), checked_coord(kSite, y)),
                            condition);
}

void set_window_size(const char* name, float width, float height, int condition) {
    static constexpr const char* kSite = "set_window_size";
    journal_call(kSite, "%s %g %g %d", text_or_null(name), static_cast<double>(width),
                 static_cast<double>(height), condition);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && condition_ok(kSite, condition))
        ImGui::SetWindowSize(label_text(name),
                             ImVec2(checked_coord(kSite, width), checked_coord(kSite, height)), condition);
}

void set_window_collapsed(const char* name, bool collapsed, int condition) {
    static constexpr const char* kSite = "set_window_collapsed";
    journal_call(kSite, "%s %d %d", text_or_null(name), collapsed ? 1 : 0, condition);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && condition_ok(kSite, condition))
        ImGui::SetWindowCollapsed(label_text(name), collapsed, condition);
}

void set_window_focus(const char* name) {
    static constexpr const char* kSite = "set_window_focus";
    journal_call(kSite, "%s", text_or_null(name));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    // Null is ImGui's own meaning here: no window keeps the focus.
    if (scope) ImGui::SetWindowFocus(name);
}

bool is_window_hovered() {
    static constexpr const char* kSite = "is_window_hovered";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    return scope && ImGui::IsWindowHovered();
}

// The flag widens the test from the current window, which is_window_hovered asks about, to every
// ImGui window.
bool is_any_window_hovered() {
    static constexpr const char* kSite = "is_any_window_hovered";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    return scope && ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow);
}

// Without an answer or a usable scope the result is 0, so a caller dividing by the width has to
// allow for that.
float get_window_width() {
    static constexpr const char* kSite = "get_window_width";
    journal_call(kSite);
    f32 value = 0.0f;
    if (answer_float(kSite, &value)) return value;
    GuiScope scope(kSite, true);
    return scope ? ImGui::GetWindowWidth() : 0.0f;
}

float get_window_height() {
    static constexpr const char* kSite = "get_window_height";
    journal_call(kSite);
    f32 value = 0.0f;
    if (answer_float(kSite, &value)) return value;
    GuiScope scope(kSite, true);
    return scope ? ImGui::GetWindowHeight() : 0.0f;
}

// Fills whichever outputs are wanted. When the scope is refused nothing is written and the
// caller's variables keep their old values.
void get_window_pos_size(float* x, float* y, float* width, float* height) {
    static constexpr const char* kSite = "get_window_pos_size";
    // Journals which pairs were asked for, not the values, as these are outputs. With only y given
    // the line reads "1 0".
    journal_call(kSite, "%d %d", x || y ? 1 : 0, width || height ? 1 : 0);
    if (answer_floats(kSite, {x, y, width, height})) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    write_pair(ImGui::GetWindowPos(), x, y);
    write_pair(ImGui::GetWindowSize(), width, height);
}

namespace {

// Shared tail of both child openers, guarded in the same order as open_window. It returns nothing,
// so a script cannot learn from it that the child is clipped and must call end_child regardless.
void open_child(const char* site, const char* name, float width, float height, bool border, int flags,
                bool frame_style) {
    if (!pair_can_enter(site)) return;
    GuiScope scope(site, true);
    if (!scope) return;
    // ImGui reads 0 on an axis as all the space left in the parent, and a negative value as that
    // space less the given amount.
    const ImVec2 size(checked_coord(site, width), checked_coord(site, height));
    if (frame_style) {
        // The look is taken when the child begins: pushed around its begin only.
        const ImGuiStyle& style = ImGui::GetStyle();
        // The style is a live reference, but the three values read are the frame's and the three
        // pushed over are the child's, so no push alters what a later one reads.
        ImGui::PushStyleColor(ImGuiCol_ChildBg, style.Colors[ImGuiCol_FrameBg]);
        ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, style.FrameRounding);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, style.FramePadding);
        // ImGui ignores WindowPadding for a child without a border unless this flag is set, so the
        // padding pushed above would otherwise be lost.
        flags |= ImGuiWindowFlags_AlwaysUseWindowPadding;
    }
    // The mask is applied last, over the caller's bits and those added on the way.
    // AlwaysUseWindowPadding lies below bit 24 and survives it.
    ImGui::BeginChild(widget_label(name), size, border, flags & kCallerChildFlags);
    if (frame_style) {
        // Two style variables and one colour, matching the pushes above. Popping before the
        // child's content is submitted keeps the frame look away from the widgets and nested
        // children inside.
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor();
    }
    // As with windows, EndChild is owed whatever BeginChild returned, so the pair is recorded
    // unconditionally.
    pair_enter(Pair::child);
}

}  // namespace

void begin_child(const char* name, float width, float height, bool border, int flags) {
    static constexpr const char* kSite = "begin_child";
    journal_call(kSite, "%s %g %g %d %d", text_or_null(name), static_cast<double>(width),
                 static_cast<double>(height), border ? 1 : 0, flags);
    if (find_answer(kSite)) return;
    open_child(kSite, name, width, height, border, flags, false);
}

// Translates child flags into the border, window flag and frame style that open_child takes.
void begin_child_v2(const char* name, float width, float height, int child_flags, int flags) {
    static constexpr const char* kSite = "begin_child_v2";
    journal_call(kSite, "%s %g %g %d %d", text_or_null(name), static_cast<double>(width),
                 static_cast<double>(height), child_flags, flags);
    if (find_answer(kSite)) return;
    constexpr int kKnown = kChildBorder | kChildWindowPadding | kChildFrameStyle;
    // Unknown bits are reported but do not stop the child from opening. For 0x85 the known mask is
    // 0x83, so 0x4 is reported while the border and the frame style still apply.
    if (child_flags & ~kKnown)
        fail(kSite, "child flags 0x%x are not supported and ignored", child_flags & ~kKnown);
    if (child_flags & kChildWindowPadding) flags |= ImGuiWindowFlags_AlwaysUseWindowPadding;
    open_child(kSite, name, width, height, (child_flags & kChildBorder) != 0, flags,
               (child_flags & kChildFrameStyle) != 0);
}

void end_child() {
    static constexpr const char* kSite = "end_child";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::child, kSite)) ImGui::EndChild();
}

void get_scroll(float* x, float* y) {
    static constexpr const char* kSite = "get_scroll";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImVec2(ImGui::GetScrollX(), ImGui::GetScrollY()), x, y);
}

void get_scroll_max(float* x, float* y) {
    static constexpr const char* kSite = "get_scroll_max";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImVec2(ImGui::GetScrollMaxX(), ImGui::GetScrollMaxY()), x, y);
}

// Scrolls the current window, which inside a child is the child itself. ImGui keeps these as
// targets and applies them when the window is next begun, so get_scroll in the same frame still
// returns the old position.
void set_scroll(float x, float y) {
    static constexpr const char* kSite = "set_scroll";
    journal_call(kSite, "%g %g", static_cast<double>(x), static_cast<double>(y));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGui::SetScrollX(checked_coord(kSite, x));
    ImGui::SetScrollY(checked_coord(kSite, y));
}

// Scrolls so that the current cursor position shows at the ratio of the window's height: 0 at the
// top, 0.5 in the middle, 1 at the bottom. It has to be called next to the item meant to be
// visible.
void set_scroll_here_y(float ratio) {
    static constexpr const char* kSite = "set_scroll_here_y";
    journal_call(kSite, "%g", static_cast<double>(ratio));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::SetScrollHereY(held_ratio(kSite, ratio));
}

// As set_scroll_here_y, but for a given position measured from the window's top edge instead of
// the cursor.
void set_scroll_from_pos_y(float local_y, float ratio) {
    static constexpr const char* kSite = "set_scroll_from_pos_y";
    journal_call(kSite, "%g %g", static_cast<double>(local_y), static_cast<double>(ratio));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::SetScrollFromPosY(checked_coord(kSite, local_y), held_ratio(kSite, ratio));
}

}  // namespace tdc::imgui
