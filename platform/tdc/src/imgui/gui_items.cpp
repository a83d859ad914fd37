// GUI layout, cursor and items, clip rectangles and disabled blocks: the layer's operations over
// ImGui's, with the checks of what ImGui asserts on.

#include <cmath>
#include <map>

#include "gui_calls.h"

namespace tdc::imgui {

namespace {

constexpr int kMaxColumns = 64;
// is_item_clicked takes buttons from 0 to one below this; ImGui asserts on an index outside its
// mouse buttons.
constexpr int kMouseButtons = 5;

// What each window was indented by in the frame: ImGui lets an unindent move the cursor left of
// the window's start. Forgotten at frame end, as ImGui starts each window's indent again.
struct Indents : ContextSlot {
    // A window not in the map reads as 0, the indent it starts the frame with. Child windows have
    // ids of their own, so they are counted apart from their parent.
    std::map<ImGuiID, f32> by_window;  // by window id
};

// Runs per context through the hook below. Without it an indent that a script never undid would
// carry over, and the next frame's unindent would be let past the window's start.
void forget_indents(Context& c) { context_slot<Indents>(c).by_window.clear(); }

// Registered once, before the first frame can end.
struct IndentHook {
    IndentHook() { add_frame_end_hook("layout", forget_indents); }
};
// Constructing this object is what registers the hook, while the program starts; nothing else
// refers to it.
const IndentHook g_indent_hook;

// The amount and the total the window's indent becomes; false (traced) below 0.
bool move_indent(Context& c, const char* site, f32 width, f32 sign) {
    // A width of 0 stands for the style's indent spacing, as it does in ImGui's Indent and
    // Unindent, so the total moves by what ImGui will really use. The style is read at each call:
    // indent(0) at a spacing of 20, then a spacing of 30 and unindent(0), would make the total -10
    // and is refused.
    const f32 amount = sign * (width == 0.0f ? ImGui::GetStyle().IndentSpacing : width);
    f32& total = context_slot<Indents>(c).by_window[GImGui->CurrentWindow->ID];
    // Tested before the total changes, so a refused call leaves it as it was, like ImGui's own
    // indent. A total of 20 with an amount of -30 is refused and traced as 10 left of the start;
    // -20 gives exactly 0 and passes.
    if (total + amount < 0.0f)
        return fail(site, "the indent would go %g left of the window's start",
                    static_cast<double>(-(total + amount)));
    total += amount;
    return true;
}

// The columns of the current window, traced under `site` when there are none.
ImGuiOldColumns* current_columns(const char* site) {
    ImGuiOldColumns* columns = GImGui->CurrentWindow->DC.CurrentColumns;
    if (!columns) fail(site, "no columns are open");
    return columns;
}

// Index -1 (the current column) or one of the columns.
bool column_index_ok(const char* site, int index) {
    const ImGuiOldColumns* columns = current_columns(site);
    if (!columns) return false;
    // With 3 columns, -1 to 2 pass and 3 does not. ImGui's column array has one entry more than
    // Count, for the right edge, and that entry is not offered here.
    if (index >= -1 && index < columns->Count) return true;
    return fail(site, "column %d is not one of the %d columns (or -1)", index, columns->Count);
}

}  // namespace

// With an offset of 0 the next item follows the last one by the spacing; with another it is placed
// from the start of the line. A finite negative spacing, say -7, is passed as -1, while NaN and
// infinities go to checked_coord.
void same_line(float offset, float spacing) {
    static constexpr const char* kSite = "same_line";
    journal_call(kSite, "%g %g", static_cast<double>(offset), static_cast<double>(spacing));
    // Journaled before the answer is looked up, so a test sees the call even when ImGui is not
    // reached; the operations below keep this order.
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // ImGui reads a negative spacing as "the style's".
    const f32 s = std::isfinite(spacing) && spacing < 0.0f ? -1.0f : checked_coord(kSite, spacing);
    ImGui::SameLine(checked_coord(kSite, offset), s);
}

void separator() {
    static constexpr const char* kSite = "separator";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::Separator();
}

void spacing() {
    static constexpr const char* kSite = "spacing";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::Spacing();
}

void add_dummy(float width, float height) {
    static constexpr const char* kSite = "add_dummy";
    journal_call(kSite, "%g %g", static_cast<double>(width), static_cast<double>(height));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::Dummy(ImVec2(checked_coord(kSite, width), checked_coord(kSite, height)));
}

void indent(float width) {
    static constexpr const char* kSite = "indent";
    journal_call(kSite, "%g", static_cast<double>(width));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    const f32 w = checked_coord(kSite, width);
    // ImGui is moved only when the total was, and both get the same `w`; a checked width for one
    // and the raw width for the other could set the two apart.
    if (move_indent(scope.context(), kSite, w, 1.0f)) ImGui::Indent(w);
}

void unindent(float width) {
    static constexpr const char* kSite = "unindent";
    journal_call(kSite, "%g", static_cast<double>(width));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    const f32 w = checked_coord(kSite, width);
    if (move_indent(scope.context(), kSite, w, -1.0f)) ImGui::Unindent(w);
}

// Written straight into the context's style, with no pop to undo it: it also sets what a width of
// 0 means to later indent and unindent calls.
void set_indent_spacing(float spacing) {
    static constexpr const char* kSite = "set_indent_spacing";
    journal_call(kSite, "%g", static_cast<double>(spacing));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::GetStyle().IndentSpacing = checked_coord(kSite, spacing);
}

void group_begin() {
    static constexpr const char* kSite = "group_begin";
    journal_call(kSite);
    // Refused before ImGui opens the group, so a pair that cannot be recorded is not begun. An
    // answered call enters no pair either, so a group_end that is not answered as well has no pair
    // from it to leave.
    if (find_answer(kSite) || !pair_can_enter(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGui::BeginGroup();
    pair_enter(Pair::group);
}

void group_end() {
    static constexpr const char* kSite = "group_end";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::group, kSite)) ImGui::EndGroup();
}

// A count of 1 ends the set that is open and returns to a single column, after which the other
// column operations are refused.
void columns(int count, bool border) {
    static constexpr const char* kSite = "columns";
    journal_call(kSite, "%d %d", count, border ? 1 : 0);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    if (count < 1 || count > kMaxColumns) {
        fail(kSite, "%d columns: 1 to %d are possible", count, kMaxColumns);
        return;
    }
    ImGui::Columns(count, nullptr, border);
}

void column_next() {
    static constexpr const char* kSite = "column_next";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && current_columns(kSite)) ImGui::NextColumn();
}

float column_get_width(int index) {
    static constexpr const char* kSite = "column_get_width";
    journal_call(kSite, "%d", index);
    f32 value = 0.0f;
    if (answer_float(kSite, &value)) return value;
    GuiScope scope(kSite, true);
    return scope && column_index_ok(kSite, index) ? ImGui::GetColumnWidth(index) : 0.0f;
}

void column_set_width(int index, float width) {
    static constexpr const char* kSite = "column_set_width";
    journal_call(kSite, "%d %g", index, static_cast<double>(width));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && column_index_ok(kSite, index)) ImGui::SetColumnWidth(index, checked_coord(kSite, width));
}

float column_get_offset(int index) {
    static constexpr const char* kSite = "column_get_offset";
    journal_call(kSite, "%d", index);
    f32 value = 0.0f;
    if (answer_float(kSite, &value)) return value;
    GuiScope scope(kSite, true);
    return scope && column_index_ok(kSite, index) ? ImGui::GetColumnOffset(index) : 0.0f;
}

void column_set_offset(int index, float x) {
    static constexpr const char* kSite = "column_set_offset";
    journal_call(kSite, "%d %g", index, static_cast<double>(x));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && column_index_ok(kSite, index)) ImGui::SetColumnOffset(index, checked_coord(kSite, x));
}

// Holds for one item, so there is no pair to record; push_item_width is the form that lasts until
// its pop.
void set_next_item_width(float width) {
    static constexpr const char* kSite = "set_next_item_width";
    journal_call(kSite, "%g", static_cast<double>(width));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::SetNextItemWidth(checked_coord(kSite, width));
}

void push_item_width(float width) {
    static constexpr const char* kSite = "push_item_width";
    journal_call(kSite, "%g", static_cast<double>(width));
    if (find_answer(kSite) || !pair_can_enter(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGui::PushItemWidth(checked_coord(kSite, width));
    pair_enter(Pair::item_width);
}

void pop_item_width() {
    static constexpr const char* kSite = "pop_item_width";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::item_width, kSite)) ImGui::PopItemWidth();
}

float get_content_region_available_width() {
    static constexpr const char* kSite = "get_content_region_available_width";
    journal_call(kSite);
    f32 value = 0.0f;
    if (answer_float(kSite, &value)) return value;
    GuiScope scope(kSite, true);
    return scope ? ImGui::GetContentRegionAvail().x : 0.0f;
}

// When the scope is refused the outputs keep what the caller had in them, as in the other
// two-value queries here, so they should be set beforehand.
void get_content_region_available(float* width, float* height) {
    static constexpr const char* kSite = "get_content_region_available";
    journal_call(kSite);
    if (answer_floats(kSite, {width, height})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImGui::GetContentRegionAvail(), width, height);
}

// Relative to the window, as is get_cursor_pos; get_cursor_screen_pos gives screen coordinates, so
// its values do not mix with theirs.
void get_cursor_start_pos(float* x, float* y) {
    static constexpr const char* kSite = "get_cursor_start_pos";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImGui::GetCursorStartPos(), x, y);
}

void get_cursor_screen_pos(float* x, float* y) {
    static constexpr const char* kSite = "get_cursor_screen_pos";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImGui::GetCursorScreenPos(), x, y);
}

void get_cursor_pos(float* x, float* y) {
    static constexpr const char* kSite = "get_cursor_pos";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImGui::GetCursorPos(), x, y);
}

// Changes the style in place like set_indent_spacing, so it acts on items laid out after the call
// and stays until it is set again.
void set_item_spacing(float x, float y) {
    static constexpr const char* kSite = "set_item_spacing";
    journal_call(kSite, "%g %g", static_cast<double>(x), static_cast<double>(y));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::GetStyle().ItemSpacing = ImVec2(checked_coord(kSite, x), checked_coord(kSite, y));
}

void get_item_spacing(float* x, float* y) {
    static constexpr const char* kSite = "get_item_spacing";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImGui::GetStyle().ItemSpacing, x, y);
}

float get_text_line_height() {
    static constexpr const char* kSite = "get_text_line_height";
    journal_call(kSite);
    f32 value = 0.0f;
    if (answer_float(kSite, &value)) return value;
    GuiScope scope(kSite, true);
    return scope ? ImGui::GetTextLineHeight() : 0.0f;
}

// The line height with the style's vertical item spacing added, so set_item_spacing changes this
// result and leaves that of get_text_line_height alone.
float get_text_line_height_with_spacing() {
    static constexpr const char* kSite = "get_text_line_height_with_spacing";
    journal_call(kSite);
    f32 value = 0.0f;
    if (answer_float(kSite, &value)) return value;
    GuiScope scope(kSite, true);
    return scope ? ImGui::GetTextLineHeightWithSpacing() : 0.0f;
}

// Speaks of the item submitted last, so it has to follow that item directly; another item in
// between changes the subject. The same holds for is_item_clicked and the rectangle queries.
bool is_item_hovered() {
    static constexpr const char* kSite = "is_item_hovered";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    return scope && ImGui::IsItemHovered();
}

bool is_any_item_hovered() {
    static constexpr const char* kSite = "is_any_item_hovered";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    return scope && ImGui::IsAnyItemHovered();
}

bool is_item_clicked(int button) {
    static constexpr const char* kSite = "is_item_clicked";
    journal_call(kSite, "%d", button);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    if (button < 0 || button >= kMouseButtons) return fail(kSite, "mouse button %d: 0 to 4 are", button);
    return ImGui::IsItemClicked(button);
}

void get_item_rect(float* rect) {
    static constexpr const char* kSite = "get_item_rect";
    journal_call(kSite);
    // Checked before the answers because the list below forms rect + 1 to rect + 3, which a null
    // pointer does not allow.
    if (!rect) return;
    if (answer_floats(kSite, {rect, rect + 1, rect + 2, rect + 3})) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // The order is min x, min y, max x, max y: an item at (10, 20) with a size of 30 by 40 gives
    // 10, 20, 40, 60.
    write_pair(ImGui::GetItemRectMin(), rect, rect + 1);
    write_pair(ImGui::GetItemRectMax(), rect + 2, rect + 3);
}

void get_item_rect_min(float* x, float* y) {
    static constexpr const char* kSite = "get_item_rect_min";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImGui::GetItemRectMin(), x, y);
}

void get_item_rect_max(float* x, float* y) {
    static constexpr const char* kSite = "get_item_rect_max";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImGui::GetItemRectMax(), x, y);
}

void set_item_default_focus() {
    static constexpr const char* kSite = "set_item_default_focus";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::SetItemDefaultFocus();
}

void set_keyboard_focus_here(int offset) {
    static constexpr const char* kSite = "set_keyboard_focus_here";
    journal_call(kSite, "%d", offset);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // 0 is the next item, a positive offset a later part of it, and -1 the item before. Lower ones
    // are refused, since ImGui asserts on them.
    if (offset < -1) {
        fail(kSite, "focus offset %d: -1 or more", offset);
        return;
    }
    ImGui::SetKeyboardFocusHere(offset);
}

void add_widget(int widget) {
    static constexpr const char* kSite = "add_widget";
    journal_call(kSite, "%d", widget);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // The first case opens a window of its own; the others are drawn into the current one. A
    // number outside 1 to 5 draws nothing and is traced.
    switch (widget) {
        case 1:
            ImGui::ShowAboutWindow();
            break;
        case 2:
            ImGui::ShowStyleEditor();
            break;
        case 3:
            ImGui::ShowUserGuide();
            break;
        case 4:
            // ImGui shows a label up to its ## and hashes the whole of it for the id, so this
            // reads "Fonts" and the next one "Colors".
            ImGui::ShowFontSelector("Fonts##Selector");
            break;
        case 5:
            ImGui::ShowStyleSelector("Colors##Selector");
            break;
        default:
            fail(kSite, "%d is no built-in panel (1 to 5)", widget);
            break;
    }
}

void push_clip_rect(float min_x, float min_y, float max_x, float max_y) {
    static constexpr const char* kSite = "push_clip_rect";
    journal_call(kSite, "%g %g %g %g", static_cast<double>(min_x), static_cast<double>(min_y),
                 static_cast<double>(max_x), static_cast<double>(max_y));
    if (find_answer(kSite) || !pair_can_enter(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    // The last argument has ImGui cut the new rectangle with the current one: x from 0 to 100
    // pushed inside x from 50 to 200 clips to 50 to 100. A script can therefore narrow the
    // clipping but not widen it.
    ImGui::PushClipRect(ImVec2(checked_coord(kSite, min_x), checked_coord(kSite, min_y)),
                        ImVec2(checked_coord(kSite, max_x), checked_coord(kSite, max_y)), true);
    pair_enter(Pair::clip_rect);
}

void pop_clip_rect() {
    static constexpr const char* kSite = "pop_clip_rect";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::clip_rect, kSite)) ImGui::PopClipRect();
}

// `disabled` false still opens a block and owes an end_disabled, which lets a caller pair the two
// calls without a condition. Inside a disabled block it does not enable anything again.
void begin_disabled(bool disabled) {
    static constexpr const char* kSite = "begin_disabled";
    journal_call(kSite, "%d", disabled ? 1 : 0);
    if (find_answer(kSite) || !pair_can_enter(kSite)) return;
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGui::BeginDisabled(disabled);
    pair_enter(Pair::disabled);
}

void end_disabled() {
    static constexpr const char* kSite = "end_disabled";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::disabled, kSite)) ImGui::EndDisabled();
}

}  // namespace tdc::imgui
