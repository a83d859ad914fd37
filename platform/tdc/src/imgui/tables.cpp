// GUI tables: ImGui's tables behind the layer's guards. ImGui asserts on nearly every misuse of a
// table (an end after a failed begin, a column past the count, a set-up after the first row), so
// the layer keeps its own stack of the tables begun in the frame and checks each call against it
// and against ImGui's current table before handing it on.

#include <cmath>
#include <vector>

#include "gui_calls.h"
#include "gui_widget_checks.h"
#include "tdc/imgui_tables.h"

namespace tdc::imgui {

namespace {

// ImGui keeps the sizing policy as a number from 1 to 4 in a field that starts at this bit, not as
// a bit for each policy; 0 leaves the choice to ImGui.
constexpr int kSizingShift = 13;
constexpr int kSizingPolicies = 4;
// The most that table_setup_scroll_freeze hands on. A call past either limit is refused whole, not
// cut down to it.
constexpr int kMaxFrozenColumns = 63;
constexpr int kMaxFrozenRows = 127;
constexpr int kRowFlagsKnown = ImGuiTableRowFlags_Headers;

// A begin of the frame: the table's index in ImGui's pool (tables move when the pool grows), or
// none when the begin answered false.
struct Begun {
    int index = -1;
    // Only open entries have a partner in the context's pair count, which is what stack_of
    // compares against.
    bool open = false;
};

// Kept for each context. The frame starts at -1, which is no frame of ImGui's, so the first use
// always takes the new-frame path.
struct TableSlot : ContextSlot {
    std::vector<Begun> stack;
    int frame = -1;
};

// The context's stack as it stands now: emptied at a new frame, and cut to the tables that are
// still open when a window's end closed some inside it (ImGui ends those itself).
std::vector<Begun>& stack_of(Context& c) {
    TableSlot& s = context_slot<TableSlot>(c);
    if (s.frame != GImGui->FrameCount) {
        s.stack.clear();
        s.frame = GImGui->FrameCount;
    }
    // Refused begins never entered the pair count, so only the open entries may be measured
    // against it.
    size_t open = 0;
    for (const Begun& b : s.stack) open += b.open ? 1 : 0;
    const u32 depth = c.depths[static_cast<size_t>(Pair::table)];
    // Drops entries from the innermost end until the open ones match the count, and refused begins
    // lying above a closed table go with it. With open A, open B and refused C on the stack and a
    // depth of 1, C and then B are dropped and A stays.
    while (open > depth && !s.stack.empty()) {
        open -= s.stack.back().open ? 1 : 0;
        s.stack.pop_back();
    }
    return s.stack;
}

// ImGui's pool is read through its fields: its templates' members, made here, would be exported
// from the library with ImGui's names.
ImGuiTable* table_at(int index) {
    // The pointer holds only until the pool grows, so callers look it up again from the index on
    // each call. The bounds check also turns the -1 of a refused begin into null.
    const ImVector<ImGuiTable>& pool = GImGui->Tables.Buf;
    return index >= 0 && index < pool.Size ? pool.Data + index : nullptr;
}

// The inverse of table_at; the table has to be an element of the pool, as ImGui's current table
// is.
int index_of(const ImGuiTable* table) { return static_cast<int>(table - GImGui->Tables.Buf.Data); }

const ImGuiTable* table_of_id(ImGuiID id) {
    // An id that the map does not hold gives -1, which table_at answers with null.
    const int index = GImGui->Tables.Map.GetInt(id, -1);
    return table_at(index);
}

// The table the call builds: the innermost begin answered true, it is ImGui's current table, and
// the current window is its own.
ImGuiTable* table_here(Context& c, const char* site) {
    std::vector<Begun>& stack = stack_of(c);
    // Only the innermost begin counts. If it was refused there is no table here, even when an
    // outer one is open; otherwise the rows and cells meant for the refused table would land in
    // the outer one.
    ImGuiTable* t = stack.empty() || !stack.back().open ? nullptr : table_at(stack.back().index);
    // Tested before the comparison with the current table, so that a window left open in a cell
    // gets its own message and not the general one.
    if (t && GImGui->CurrentWindow != t->InnerWindow) {
        fail(site, "a window begun inside the table is still open");
        return nullptr;
    }
    if (!t || t != GImGui->CurrentTable) {
        fail(site, "no table is being built here (none begun, or its begin answered false)");
        return nullptr;
    }
    return t;
}

// Taking one away clears the lowest set bit and sets those below it, so the result is 0 for a
// single bit: 4 & 3 is 0, while 6 & 5 is 4. No bit at all passes as well, which lets a script
// leave the policy out.
bool at_most_one_bit(int bits) { return (bits & (bits - 1)) == 0; }

// A column of the table, -1 standing for the current one; -1 (traced) when outside it.
int column_of(const char* site, const ImGuiTable& t, int column) {
    // The current column is itself -1 before the first cell of a row, so asking for it there fails
    // like any other column outside the table. The message shows the number the script passed.
    const int c = column == -1 ? t.CurrentColumn : column;
    if (c >= 0 && c < t.ColumnsCount) return c;
    fail(site, "column %d of a table of %d columns", column, t.ColumnsCount);
    return -1;
}

// Runs as a frame-end hook and closes what the script left open, from the innermost table
// outwards, because ImGui can end only its current table.
void end_left_tables(Context& c) {
    std::vector<Begun>& stack = stack_of(c);
    size_t ended = 0;
    while (!stack.empty()) {
        // Copied, as the pop destroys the entry. Popping first also makes sure that the loop moves
        // on whichever branch is taken.
        const Begun b = stack.back();
        stack.pop_back();
        if (!b.open) continue;
        ImGuiTable* t = table_at(b.index);
        // One with a window still open in a cell is left to ImGui's recovery, which ends that first.
        if (!t || t != GImGui->CurrentTable ||
            (GImGui->CurrentWindow != t->OuterWindow && GImGui->CurrentWindow != t->InnerWindow))
            break;
        // Ending a table makes the one around it current again, so the next round's comparison
        // with the current table can succeed.
        ImGui::EndTable();
        ++ended;
    }
    stack.clear();
    // One message for all of them, written only when something was really ended; refused begins
    // are not counted.
    if (ended) fail("end_table", "%zu table(s) were left open at frame end: ended", ended);
}

// Registers the hook while the program's static objects are initialised. The comma expression
// gives the constant a value whatever the registration returns.
[[maybe_unused]] const bool hooked = (add_frame_end_hook("tables", end_left_tables), true);

// Checks what ImGui would assert on before anything is begun. The flags are read and written back,
// so begin_table passes on the value that known_flags returned.
bool begin_checked(const char* site, const char* label, int columns, int* flags, const float* outer_size,
                   float inner_width) {
    if (!label) return fail(site, "a table needs a label");
    if (columns < 1 || columns > kMaxTableColumns)
        return fail(site, "%d columns: 1 to %d", columns, kMaxTableColumns);
    *flags = known_flags(site, *flags, kTableFlagsKnown, "table flags");
    // The field is compared as a number: policies 1 and 4 combined read as 5, which is no policy,
    // and are refused.
    if (((*flags & ImGuiTableFlags_SizingMask_) >> kSizingShift) > kSizingPolicies)
        return fail(site, "table flags 0x%x hold more than one sizing policy", static_cast<unsigned>(*flags));
    if (outer_size && !(coord_ok(outer_size[0]) && coord_ok(outer_size[1])))
        return fail(site, "an outer size of %g x %g", static_cast<double>(outer_size[0]),
                    static_cast<double>(outer_size[1]));
    // A negative inner width is refused only together with horizontal scrolling, where ImGui
    // asserts on it; without scrolling it is let through.
    if (!coord_ok(inner_width) || ((*flags & ImGuiTableFlags_ScrollX) && inner_width < 0.0f))
        return fail(site, "an inner width of %g", static_cast<double>(inner_width));
    // ImGui takes one label begun twice in a frame as two instances of one table.
    const ImGuiTable* same = table_of_id(ImGui::GetID(label));
    // The column count matters only within a frame, since both begins would share one table's
    // columns. A begin with 3 columns and then one with 4 under the same label is refused, but in
    // a later frame the table may change its count.
    if (same && same->LastFrameActive == GImGui->FrameCount && same->ColumnsCount != columns)
        return fail(site, "table \"%s\" was begun in this frame with %d columns, now with %d", label,
                    same->ColumnsCount, columns);
    return true;
}

}  // namespace

bool begin_table(const char* label, int columns, int flags, const float* outer_size, float inner_width) {
    static constexpr const char* kSite = "begin_table";
    journal_call(kSite, "%s %d %d %s %g", text_or_null(label), columns, flags,
                 floats_text(outer_size, 2).c_str(), static_cast<double>(inner_width));
    // A prepared answer ends the call before ImGui or the stack is touched, so such a begin leaves
    // no entry behind. The call has been journalled by then in either case.
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    // Fetched before the begin, so that old entries are cut away while the pair count still
    // describes only the tables around this one.
    std::vector<Begun>& stack = stack_of(scope.context());
    bool open = false;
    // The pair check comes last and ImGui is called only if both agree, so a refusal leaves
    // ImGui's state as it was.
    if (begin_checked(kSite, label, columns, &flags, outer_size, inner_width) && pair_can_enter(kSite)) {
        const ImVec2 size = outer_size ? ImVec2(outer_size[0], outer_size[1]) : ImVec2(0, 0);
        open = ImGui::BeginTable(label, columns, flags, size, inner_width);
    }
    // A refused begin is kept as one that answered false, so that the script's end_table ends
    // nothing else.
    Begun b;
    b.open = open;
    if (open) {
        // Taken at once, while the table just begun is still the current one. The pair is entered
        // only for an open table; counting a refused begin would break the comparison in stack_of.
        b.index = index_of(GImGui->CurrentTable);
        pair_enter(Pair::table);
    }
    stack.push_back(b);
    return open;
}

void end_table() {
    static constexpr const char* kSite = "end_table";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    std::vector<Begun>& stack = stack_of(scope.context());
    if (stack.empty()) {
        fail(kSite, "no table is begun");
        return;
    }
    // Takes away the refused begin alone: when an inner begin answered false, its end_table leaves
    // the outer table open and still on the stack.
    if (!stack.back().open) {
        stack.pop_back();
        fail(kSite, "the table's begin answered false: there is nothing to end");
        return;
    }
    ImGuiTable* t = table_at(stack.back().index);
    // The entry is removed because no later call could end a table that no longer exists, and it
    // would block the tables below it.
    if (!t) {
        stack.pop_back();
        fail(kSite, "the table begun is gone from the GUI");
        return;
    }
    // The outer and the inner window are different when the table scrolls, and either is accepted.
    // The entry is kept on failure, so that the script can end the window and then call end_table
    // again.
    if (GImGui->CurrentWindow != t->OuterWindow && GImGui->CurrentWindow != t->InnerWindow) {
        fail(kSite, "a window begun inside the table is still open");
        return;
    }
    if (t != GImGui->CurrentTable) {
        fail(kSite, "the table is not the GUI's current one");
        return;
    }
    // Asked before the pop and ImGui's end: if the pair cannot be left here, the stack and the GUI
    // both stay unchanged and in step.
    if (!pair_leave(Pair::table, kSite)) return;
    stack.pop_back();
    ImGui::EndTable();
}

void table_next_row(int flags, float min_height) {
    static constexpr const char* kSite = "table_next_row";
    journal_call(kSite, "%d %g", flags, static_cast<double>(min_height));
    GuiScope scope(kSite, true);
    // The table check writes its own message, so the call can simply return.
    if (!scope || !table_here(scope.context(), kSite)) return;
    ImGui::TableNextRow(known_flags(kSite, flags, kRowFlagsKnown, "row flags"),
                        checked_coord(kSite, min_height));
}

bool table_next_column() {
    static constexpr const char* kSite = "table_next_column";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    if (!scope || !table_here(scope.context(), kSite)) return false;
    // ImGui answers whether the column is visible, so false here can also mean a hidden or clipped
    // cell whose contents may be skipped.
    return ImGui::TableNextColumn();
}

bool table_set_column_index(int column) {
    static constexpr const char* kSite = "table_set_column_index";
    journal_call(kSite, "%d", column);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    ImGuiTable* t = table_here(scope.context(), kSite);
    if (!t) return false;
    // Checked here and not through column_of, because -1 does not stand for the current column in
    // this call.
    if (column < 0 || column >= t->ColumnsCount)
        return fail(kSite, "column %d of a table of %d columns", column, t->ColumnsCount);
    return ImGui::TableSetColumnIndex(column);
}

void table_setup_column(const char* label, int flags, float width_or_weight, unsigned int user_id) {
    static constexpr const char* kSite = "table_setup_column";
    journal_call(kSite, "%s %d %g %u", text_or_null(label), flags, static_cast<double>(width_or_weight),
                 user_id);
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGuiTable* t = table_here(scope.context(), kSite);
    if (!t) return;
    // ImGui locks the layout when the first row starts, and columns set up after that would come
    // too late for the widths.
    if (t->IsLayoutLocked) {
        fail(kSite, "columns are set up before the table's first row");
        return;
    }
    // Counts the columns set up so far: in a table of 3 the fourth call is refused, before ImGui
    // would write past the last column.
    if (t->DeclColumnsCount >= t->ColumnsCount) {
        fail(kSite, "all %d columns of the table are set up already", t->ColumnsCount);
        return;
    }
    flags = known_flags(kSite, flags, kColumnFlagsKnown, "column flags");
    // Looks at the flags after known_flags, so bits it dropped cannot cause a refusal. Width and
    // indent are judged apart: one of each is allowed.
    if (!at_most_one_bit(flags & ImGuiTableColumnFlags_WidthMask_) ||
        !at_most_one_bit(flags & ImGuiTableColumnFlags_IndentMask_)) {
        fail(kSite, "column flags 0x%x hold two width or two indent policies", static_cast<unsigned>(flags));
        return;
    }
    ImGui::TableSetupColumn(label_text(label), flags, checked_coord(kSite, width_or_weight), user_id);
}

void table_setup_scroll_freeze(int columns, int rows) {
    static constexpr const char* kSite = "table_setup_scroll_freeze";
    journal_call(kSite, "%d %d", columns, rows);
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGuiTable* t = table_here(scope.context(), kSite);
    if (!t) return;
    if (columns < 0 || columns > kMaxFrozenColumns || rows < 0 || rows > kMaxFrozenRows) {
        fail(kSite, "%d columns and %d rows: 0 to %d and 0 to %d", columns, rows, kMaxFrozenColumns,
             kMaxFrozenRows);
        return;
    }
    // Frozen rows and columns are part of the layout, so the same limit applies as for setting up
    // columns.
    if (t->IsLayoutLocked) {
        fail(kSite, "scrolling is frozen before the table's first row");
        return;
    }
    ImGui::TableSetupScrollFreeze(columns, rows);
}

void table_headers_row() {
    static constexpr const char* kSite = "table_headers_row";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (scope && table_here(scope.context(), kSite)) ImGui::TableHeadersRow();
}

void table_header(const char* label) {
    static constexpr const char* kSite = "table_header";
    journal_call(kSite, "%s", text_or_null(label));
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGuiTable* t = table_here(scope.context(), kSite);
    if (!t) return;
    // Both are needed: a row may be begun with no cell entered yet, and then the current column is
    // still -1.
    if (t->CurrentColumn < 0 || !t->IsInsideRow) {
        fail(kSite, "a header goes into a cell: no row is begun");
        return;
    }
    ImGui::TableHeader(label_text(label));
}

// Draws the slanted labels by hand: it measures the longest name, begins a header row tall enough
// for it, then writes each name flat and turns its vertices about the cell's lower left corner.
void table_angled_headers_row() {
    static constexpr const char* kSite = "table_angled_headers_row";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGuiTable* t = table_here(scope.context(), kSite);
    if (!t) return;
    constexpr float kTurn = 0.70710678f;  // cos and sin of 45 degrees
    const float line = ImGui::GetTextLineHeight();
    const ImVec2 pad = ImGui::GetStyle().CellPadding;
    float longest = 0.0f;
    // Every name has to be measured before the row begins, because the row's height is given at
    // its start.
    for (int c = 0; c < t->ColumnsCount; ++c)
        longest = ImMax(longest, ImGui::CalcTextSize(ImGui::TableGetColumnName(c)).x);
    // Text of width w and height h turned by 45 degrees is (w + h) * 0.7071 tall. A longest name
    // of 80 on a line of 13 gives 65.8, rounded up to 66, and a padding of 2 above and below makes
    // 70.
    const float height = std::ceil((longest + line) * kTurn) + 2.0f * pad.y;
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers, height);
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
    for (int c = 0; c < t->ColumnsCount; ++c) {
        // False means the column is not visible, so no label is drawn for it.
        if (!ImGui::TableSetColumnIndex(c)) continue;
        const char* name = ImGui::TableGetColumnName(c);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The cursor stands one padding below the row's top. Taking that off, adding the height
        // and taking off the lower padding gives the text's baseline corner: with a padding of 2
        // and a height of 70 it is 68 below the top.
        const ImVec2 base(at.x, at.y - pad.y + height - pad.y);
        // The label rises past its column to the right: clipped by the window, not the cell.
        const ImRect& window_clip = t->InnerWindow->ClipRect;
        // The final false stops ImGui from intersecting this rectangle with the cell's own clip,
        // which would cut the label at the column's edge.
        list->PushClipRect(ImVec2(at.x, base.y - height), ImVec2(window_clip.Max.x, base.y + pad.y), false);
        // Remembered as an index, not a pointer, as adding the text may move the buffer. Only
        // vertices from here on belong to this label, and only they are turned.
        const int first = list->VtxBuffer.Size;
        list->AddText(ImVec2(base.x, base.y - line), colour, name);
        for (int v = first; v < list->VtxBuffer.Size; ++v) {
            ImDrawVert& vert = list->VtxBuffer[v];
            const float dx = vert.pos.x - base.x, dy = vert.pos.y - base.y;
            // Turns the point by 45 degrees, upwards to the right since y grows downwards: a point
            // 10 along the flat text lands about 7.07 right and 7.07 up.
            vert.pos = ImVec2(base.x + (dx + dy) * kTurn, base.y + (dy - dx) * kTurn);
        }
        list->PopClipRect();
    }
}

void table_get_sort_specs() {
    static constexpr const char* kSite = "table_get_sort_specs";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    // For a sortable table this call also makes ImGui settle the layout if no row has done so, so
    // the columns have to be set up before it. The specs themselves are not handed to the caller.
    if (scope && table_here(scope.context(), kSite)) ImGui::TableGetSortSpecs();
}

int table_get_column_count() {
    static constexpr const char* kSite = "table_get_column_count";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return static_cast<int>(a->integer);
    GuiScope scope(kSite, true);
    if (!scope) return 0;
    ImGuiTable* t = table_here(scope.context(), kSite);
    // Outside a table the answer is 0, so a loop over the columns does nothing.
    return t ? t->ColumnsCount : 0;
}

int table_get_column_index() {
    static constexpr const char* kSite = "table_get_column_index";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return static_cast<int>(a->integer);
    GuiScope scope(kSite, true);
    if (!scope) return -1;
    ImGuiTable* t = table_here(scope.context(), kSite);
    // -1 stands both for no table and for a table in which no cell has been entered yet; only the
    // first is traced.
    return t ? t->CurrentColumn : -1;
}

int table_get_row_index() {
    static constexpr const char* kSite = "table_get_row_index";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return static_cast<int>(a->integer);
    GuiScope scope(kSite, true);
    if (!scope) return -1;
    ImGuiTable* t = table_here(scope.context(), kSite);
    // Likewise -1 before the table's first row; rows count from 0.
    return t ? t->CurrentRow : -1;
}

const char* table_get_column_name(int column) {
    static constexpr const char* kSite = "table_get_column_name";
    journal_call(kSite, "%d", column);
    GuiScope scope(kSite, true);
    if (!scope) return nullptr;
    ImGuiTable* t = table_here(scope.context(), kSite);
    // The table is tested first, since column_of takes a reference and cannot be given a null
    // table.
    const int c = t ? column_of(kSite, *t, column) : -1;
    // The text belongs to ImGui and may move or be overwritten when columns are set up again, so a
    // caller that needs it longer has to copy it.
    return c >= 0 ? ImGui::TableGetColumnName(c) : nullptr;
}

int table_get_column_flags(int column) {
    static constexpr const char* kSite = "table_get_column_flags";
    journal_call(kSite, "%d", column);
    if (const Answer* a = find_answer(kSite)) return static_cast<int>(a->integer);
    GuiScope scope(kSite, true);
    if (!scope) return 0;
    ImGuiTable* t = table_here(scope.context(), kSite);
    const int c = t ? column_of(kSite, *t, column) : -1;
    // 0 is the answer for a failed look-up, the same value as no flags set.
    return c >= 0 ? ImGui::TableGetColumnFlags(c) : 0;
}

void table_set_bg_color(int target, const float* rgba, int column) {
    static constexpr const char* kSite = "table_set_bg_color";
    journal_call(kSite, "%d %s %d", target, floats_text(rgba, 4).c_str(), column);
    GuiScope scope(kSite, true);
    if (!scope) return;
    if (target < ImGuiTableBgTarget_RowBg0 || target > ImGuiTableBgTarget_CellBg) {
        fail(kSite, "background target %d: 1 and 2 the row's, 3 a cell's", target);
        return;
    }
    // Tested before colour_of is given the pointer further down.
    if (!rgba) {
        fail(kSite, "no colour");
        return;
    }
    ImGuiTable* t = table_here(scope.context(), kSite);
    if (!t) return;
    if (!t->IsInsideRow) {
        fail(kSite, "a background is set inside a row: none is begun");
        return;
    }
    // A row's colour has no column: ImGui asserts on one, and scripts pass 0 when they give none.
    int c = -1;
    // The column is looked up only for a cell's background. For target 1 with column 0, c stays -1
    // and the 0 is ignored; for target 3 a column of -1 means the current cell, and one outside
    // the table ends the call.
    if (target == ImGuiTableBgTarget_CellBg && (c = column_of(kSite, *t, column)) < 0) return;
    ImGui::TableSetBgColor(target, ImGui::ColorConvertFloat4ToU32(colour_of(kSite, rgba)), c);
}

void table_set_column_enabled(int column, bool enabled) {
    static constexpr const char* kSite = "table_set_column_enabled";
    journal_call(kSite, "%d %d", column, enabled ? 1 : 0);
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGuiTable* t = table_here(scope.context(), kSite);
    if (!t) return;
    // Without this flag ImGui does not let columns be hidden and asserts on the attempt.
    if (!(t->Flags & ImGuiTableFlags_Hideable)) {
        fail(kSite, "the table's columns can be hidden only with the hideable flag (4)");
        return;
    }
    const int c = column_of(kSite, *t, column);
    // ImGui applies the change in the next frame, so the cells of the current one are still laid
    // out as before.
    if (c >= 0) ImGui::TableSetColumnEnabled(c, enabled);
}

}  // namespace tdc::imgui
