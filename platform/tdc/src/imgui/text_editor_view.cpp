// The colour text editor's table and view: the editors live in a table of their own, and render
// draws one as a child region, taking the keyboard and mouse while it has the focus.

#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstring>

#include "editor_tables.h"
#include "gui_calls.h"
#include "gui_widget_checks.h"
#include "tdc/clipboard.h"
#include "tdc/imgui_editors.h"

namespace tdc::imgui {

namespace {

// The bytes of every editor's text together, held to kMaxEditorsText.
std::atomic<u64> g_text_total{0};

// Not copyable because the destructor gives back this editor's share of the total; a copy would
// give the same bytes back twice.
struct TextEditor {
    TextEditor() = default;
    TextEditor(const TextEditor&) = delete;
    TextEditor& operator=(const TextEditor&) = delete;
    ~TextEditor() { g_text_total.fetch_sub(counted); }

    TextEditorModel model = text_model_make();
    std::string text_out, selected_out, line_out;  // handed out until the editor changes
    // Kept from frame to frame, since finding it means a walk over all the lines; draw() measures
    // again when the text has changed.
    size_t longest = 0;                            // bytes of the longest line
    // Set by a click inside the editor and kept until the button is released, so a drag goes on
    // selecting when the mouse leaves the region.
    bool dragging = false;
    u64 counted = 0;  // this editor's part of g_text_total
};

// Counts the editor's text again after an edit; the texts handed out before go with the change.
void account(TextEditor& e) {
    // The total is moved by the difference alone, so editors can be counted one by one. Going from
    // 10 bytes to 4 adds the unsigned form of -6.
    const u64 now = text_bytes(e.model);
    if (now == e.counted) return;
    g_text_total.fetch_add(now - e.counted);  // wraps back for a smaller text
    e.counted = now;
    // Swapping with a fresh string gives the memory back, where clear() would usually keep it.
    // Pointers handed out from these strings end here.
    for (std::string* out : {&e.text_out, &e.selected_out, &e.line_out}) std::string().swap(*out);
}

// Whether `more` bytes of text fit beside every editor's, this one's `replaced` bytes let go.
bool text_room(u64 more, u64 replaced) { return g_text_total.load() - replaced + more <= kMaxEditorsText; }

// Asked before the action runs, because a false from text_clipboard_action may also mean that a
// read-only editor refused; with this the caller can report just the unknown words.
bool clipboard_word(const char* w) {
    return w && (std::strcmp(w, "copy") == 0 || std::strcmp(w, "paste") == 0 || std::strcmp(w, "cut") == 0 ||
                 std::strcmp(w, "delete") == 0);
}

// A paste through the clipboard, refused when its text would pass the editors' total.
bool paste(TextEditor& e) {
    // An empty-handed clipboard counts as done, not as a failure.
    std::string text;
    if (!clipboard::get_text_prefix(&text, kMaxEditorText)) return true;
    // The selection that the paste replaces is not taken off here, so this check is the stricter
    // one. text_insert then applies the limit of the single editor.
    return text_room(text.size(), 0) && text_insert(e.model, text);
}

// Made on first use and never deleted, so no destructor of it runs at the program's exit, when
// other statics may already be gone.
EditorTable<TextEditor>& editors() {
    static auto* table = new EditorTable<TextEditor>;
    return *table;
}

bool unknown(const char* site, int id) {
    return fail(site, "text editor %d is none (never made, or killed)", id);
}

// fn(TextEditor&) on the editor; false, traced after the lock is let go, for an unknown id.
template <class Fn>
bool with_editor(const char* site, int id, Fn&& fn) {
    return editors().with(id, fn) || unknown(site, id);
}

// The palette holds plain floats from 0 to 1; the draw list wants them packed into one 32-bit
// colour.
ImU32 colour(const TextEditorModel& m, TextColor c) {
    const auto& f = m.palette[static_cast<size_t>(c)];
    return ImGui::ColorConvertFloat4ToU32(ImVec4(f[0], f[1], f[2], f[3]));
}

// Counts bytes, not pixels: draw() multiplies the result by the width of a space to get the
// scrolling width.
void measure(TextEditor& e) {
    e.longest = 0;
    for (const std::string& l : e.model.lines) e.longest = std::max(e.longest, l.size());
}

// The x offset of a column of the line from its start, tabs to the next tab stop.
float x_of(const TextEditorModel& m, const std::string& s, int column, float space) {
    // The text is measured in the runs between tabs, because a tab's width depends on where it
    // starts and the font cannot know that. The column is in bytes and must not exceed the line's
    // length.
    float x = 0.0f;
    const ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    size_t from = 0;
    const size_t to = static_cast<size_t>(column);
    while (from < to) {
        const size_t tab = s.find('\t', from);
        // A tab at or after the wanted column has no part in the offset, so the run ends at the
        // column instead.
        const size_t end = tab == std::string::npos || tab >= to ? to : tab;
        x += font->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data() + from, s.data() + end).x;
        if (end == tab && tab < to) {
            const float stop = space * static_cast<float>(m.tab_size);
            // Moves to the next stop strictly to the right. With a space of 7 and a tab size of 4
            // the stops are 28 apart: 30 goes to 56, and so does exactly 28, so a tab has some
            // width wherever it starts.
            x = (std::floor(x / stop) + 1.0f) * stop;
            from = tab + 1;
        } else {
            from = end;
        }
    }
    return x;
}

// The measures of one frame, filled in by draw() and shared with position_at, so that a click
// lands on the character that was drawn there.
struct Layout {
    ImVec2 origin;  // the first line's top left, scrolled
    float line = 0.0f;
    float space = 0.0f;
    // From the origin to the first character: room for the line numbers, or a margin of one space
    // without them.
    float gutter = 0.0f;
};

// Turns a point on the screen into a place in the text, the reverse of x_of. Points above or below
// the text give the first or the last line, which lets a drag run past the edges.
TextPos position_at(const TextEditorModel& m, const Layout& l, ImVec2 at) {
    TextPos p;
    p.line = std::clamp(static_cast<int>(std::floor((at.y - l.origin.y) / l.line)), 0,
                        static_cast<int>(m.lines.size()) - 1);
    const std::string& s = m.lines[static_cast<size_t>(p.line)];
    const float x = at.x - l.origin.x - l.gutter;
    int column = 0;
    while (column < static_cast<int>(s.size())) {
        // Steps over a whole UTF-8 character, so the column found is the start of one or the
        // line's end.
        int next = column + 1;
        while (next < static_cast<int>(s.size()) &&
               (static_cast<unsigned char>(s[static_cast<size_t>(next)]) & 0xc0) == 0x80)
            ++next;
        // The boundary is the middle of the character. With characters 8 wide, x = 11 is left of
        // 12 and gives column 1, while x = 13 gives column 2. A point left of the text gives 0 and
        // one past the end gives the line's length.
        const float a = x_of(m, s, column, l.space), b = x_of(m, s, next, l.space);
        if (x < (a + b) * 0.5f) break;
        column = next;
    }
    p.column = column;
    return p;
}

// The keys and characters of a focused editor; true when the cursor moved or the text changed.
bool take_keyboard(TextEditor& e, int page_lines) {
    TextEditorModel& m = e.model;
    ImGuiIO& io = ImGui::GetIO();
    const bool shift = io.KeyShift, ctrl = io.KeyCtrl;
    // IsKeyPressed repeats by default, so a key held down goes on moving or deleting.
    const auto pressed = [](ImGuiKey k) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(k)); };
    // A handled key counts even if the model had nothing to do or refused; a typed character
    // counts only if it went in. In the loop over the characters text_type stands before the "or",
    // since the other way round an earlier success would skip the call.
    bool acted = false;
    // Ctrl makes a difference for Home and End alone, which then go to the ends of the text; the
    // other rows name the same move twice.
    const struct {
        ImGuiKey key;
        TextMove move;
        TextMove with_ctrl;
    } moves[] = {
        {ImGuiKey_LeftArrow, TextMove::left, TextMove::left},
        {ImGuiKey_RightArrow, TextMove::right, TextMove::right},
        {ImGuiKey_UpArrow, TextMove::up, TextMove::up},
        {ImGuiKey_DownArrow, TextMove::down, TextMove::down},
        {ImGuiKey_Home, TextMove::home, TextMove::top},
        {ImGuiKey_End, TextMove::end, TextMove::bottom},
        {ImGuiKey_PageUp, TextMove::page_up, TextMove::page_up},
        {ImGuiKey_PageDown, TextMove::page_down, TextMove::page_down},
    };
    for (const auto& mv : moves)
        if (pressed(mv.key)) {
            text_move(m, ctrl ? mv.with_ctrl : mv.move, shift, page_lines);
            acted = true;
        }
    if (ctrl) {
        if (pressed(ImGuiKey_A)) text_select_all(m), acted = true;
        if (pressed(ImGuiKey_C)) text_clipboard_action(m, "copy"), acted = true;
        if (pressed(ImGuiKey_X)) text_clipboard_action(m, "cut"), acted = true;
        // Goes through paste() and not the model's own "paste", which knows the limit of one
        // editor but not the total of them all.
        if (pressed(ImGuiKey_V)) paste(e), acted = true;
    } else {
        if (pressed(ImGuiKey_Delete)) text_delete(m), acted = true;
        if (pressed(ImGuiKey_Backspace)) text_backspace(m), acted = true;
        // Enter and Tab are taken as keys. The loop below passes over characters under 32, so the
        // same press cannot insert twice if it also arrives as a character.
        if (pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeyPadEnter)) text_enter(m), acted = true;
        if (pressed(ImGuiKey_Tab)) text_tab(m), acted = true;
        // The typed characters are this editor's alone.
        for (ImWchar c : io.InputQueueCharacters)
            if (c >= 32) acted = text_type(m, c) || acted;
        io.InputQueueCharacters.resize(0);
    }
    return acted;
}

// Runs one frame of the editor: input first, then the drawing, so that an edit is seen in the
// frame it was made in. The region is laid out as one empty item of the text's size, and the text
// is painted over it by hand.
void draw(TextEditor& e, int id, const char* title, ImVec2 size, bool border) {
    TextEditorModel& m = e.model;
    // Covers edits made between two frames, such as a new text set by a call. Edits made during
    // this frame are measured again further down.
    if (m.changed) measure(e);
    // Cleared here and not at the end, so that an edit made by this frame's keys can still be seen
    // by color_text_editor_is_text_changed until the next render.
    m.changed = false;
    // Two editors drawn with the same title, or with none, would otherwise share one child region
    // with its scroll and focus.
    ImGui::PushID(id);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, colour(m, TextColor::background));
    ImGui::BeginChild(title && *title ? title : "##text editor", size, border,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoMove);
    Layout l;
    l.line = ImGui::GetTextLineHeight();
    l.space = ImGui::CalcTextSize(" ").x;
    const int lines = static_cast<int>(m.lines.size());
    if (m.show_line_numbers) {
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%d", lines);
        // Room for at least three digits and two spaces: 45 lines give 5 widths and 1200 lines
        // give 6. The text thus does not shift until the count reaches four digits.
        l.gutter = l.space * static_cast<float>(std::max<size_t>(3, std::strlen(digits)) + 2);
    } else {
        l.gutter = l.space;
    }
    // Already moved by the scrolling, so adding a line's height times its number gives its place
    // on the screen. It must be read before Dummy, which moves the layout cursor.
    l.origin = ImGui::GetCursorScreenPos();
    const bool focused = ImGui::IsWindowFocused();
    const float view_height = ImGui::GetWindowHeight();
    // One line less than fits, so that a page move keeps a line of the old view: a height of 300
    // with lines of 15 gives 19.
    const int page = std::max(1, static_cast<int>(view_height / l.line) - 1);

    bool moved = false;
    if (focused && m.handle_keyboard) moved = take_keyboard(e, page);
    if (m.handle_mouse) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0)) {
            // With Shift the anchor stays and the click extends the selection; without it both
            // ends go to the clicked place.
            text_place(m, position_at(m, l, mouse), ImGui::GetIO().KeyShift);
            e.dragging = true;
        } else if (e.dragging && ImGui::IsMouseDown(0)) {
            // The anchor stays where the click put it. There is no test for hovering, so the
            // selection follows the mouse outside the region too.
            text_place(m, position_at(m, l, mouse), true);
        }
        if (!ImGui::IsMouseDown(0)) e.dragging = false;
    }
    // The flag was cleared above, so here it stands for this frame's own edits. The total of all
    // editors is brought up to date at once.
    if (m.changed) {
        measure(e);
        account(e);
    }
    if (moved) {
        const float y = static_cast<float>(m.cursor.line) * l.line, scroll = ImGui::GetScrollY();
        if (y < scroll)
            ImGui::SetScrollY(y);
        else if (y + l.line > scroll + view_height)
            ImGui::SetScrollY(y + l.line - view_height);
    }

    // An item that draws nothing but tells ImGui how large the contents are, which is what gives
    // the region its scroll bars. The width is an estimate, from the longest line's bytes and the
    // width of a space.
    ImGui::Dummy(
        ImVec2(l.gutter + static_cast<float>(e.longest + 2) * l.space, static_cast<float>(lines) * l.line));
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float scroll = ImGui::GetScrollY();
    const int first = std::clamp(static_cast<int>(scroll / l.line), 0, lines);
    // The 2 extra lines make up for the ones partly visible at the top and the bottom, which the
    // whole-number division leaves out.
    const int last = std::min(lines, first + static_cast<int>(view_height / l.line) + 2);
    const bool selection = text_has_selection(m);
    // The selection's ends in text order, whichever way it was made. Without a selection both are
    // the cursor.
    const TextPos s0 = selection && (m.anchor.line < m.cursor.line ||
                                     (m.anchor.line == m.cursor.line && m.anchor.column < m.cursor.column))
                           ? m.anchor
                           : m.cursor;
    const TextPos s1 = s0 == m.anchor ? m.cursor : m.anchor;
    const float text_x = l.origin.x + l.gutter;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowWidth();
    for (int line = first; line < last; ++line) {
        const std::string& s = m.lines[static_cast<size_t>(line)];
        const float y = l.origin.y + static_cast<float>(line) * l.line;
        if (focused && !selection && line == m.cursor.line)
            list->AddRectFilled(ImVec2(ImGui::GetWindowPos().x, y), ImVec2(right, y + l.line),
                                colour(m, TextColor::current_line));
        // The rectangle goes down before the line's text, which would otherwise be covered. Lines
        // between the two ends are filled from their start.
        if (selection && line >= s0.line && line <= s1.line) {
            const float a = line == s0.line ? x_of(m, s, s0.column, l.space) : 0.0f;
            // A line whose newline is selected gets one extra space of width, so that even an
            // empty line shows as selected.
            const float b = line == s1.line ? x_of(m, s, s1.column, l.space)
                                            : x_of(m, s, static_cast<int>(s.size()), l.space) + l.space;
            list->AddRectFilled(ImVec2(text_x + a, y), ImVec2(text_x + b, y + l.line),
                                colour(m, TextColor::selection));
        }
        if (m.show_line_numbers) {
            char number[16];
            std::snprintf(number, sizeof(number), "%d", line + 1);
            // The number is measured so that it ends one space before the text, which lines the
            // numbers up on the right.
            const float w = ImGui::CalcTextSize(number).x;
            list->AddText(ImVec2(text_x - l.space - w, y), colour(m, TextColor::line_number), number);
        }
        const std::vector<TextColor> colours = text_colours(m, line);
        // Draws the line in runs of one colour, so that neighbouring characters share one call. A
        // tab is a run of its own and is not drawn; the run after it finds its place through x_of.
        size_t from = 0;
        while (from < s.size()) {
            size_t to = from + 1;
            while (to < s.size() && colours[to] == colours[from] && s[to] != '\t' && s[from] != '\t') ++to;
            if (s[from] != '\t') {
                const float x = x_of(m, s, static_cast<int>(from), l.space);
                list->AddText(ImVec2(text_x + x, y), colour(m, colours[from]), s.data() + from,
                              s.data() + to);
            }
            from = to;
        }
        if (m.show_whitespaces)
            for (size_t i = 0; i < s.size(); ++i)
                if (s[i] == ' ' || s[i] == '\t') {
                    // The dot stands half a space in, for a tab as well, so it marks the tab's
                    // start and not its middle.
                    const float x = x_of(m, s, static_cast<int>(i), l.space) + l.space * 0.5f;
                    list->AddCircleFilled(ImVec2(text_x + x, y + l.line * 0.5f), 1.0f,
                                          colour(m, TextColor::line_number));
                }
    }
    // Shown in the first half of each second: at a time of 12.3 it is visible, at 12.7 it is not.
    if (focused && std::fmod(ImGui::GetTime(), 1.0) < 0.5) {
        const std::string& s = m.lines[static_cast<size_t>(m.cursor.line)];
        const float x = text_x + x_of(m, s, m.cursor.column, l.space);
        const float y = l.origin.y + static_cast<float>(m.cursor.line) * l.line;
        list->AddRectFilled(ImVec2(x, y), ImVec2(x + 1.0f, y + l.line), colour(m, TextColor::cursor));
    }
    // EndChild is due whatever BeginChild answered, and the pops undo the pushes in reverse order.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopID();
}

// A text made of the editor into its own storage, handed out until the editor changes.
template <class Make>
const char* hand_out(const char* site, int id, std::string TextEditor::*slot, Make make) {
    // Stays null for an unknown id. Each kind of text has a slot of its own, so asking for the
    // selection leaves a text fetched earlier alone, while asking for the same kind again rewrites
    // its slot.
    const char* out = nullptr;
    with_editor(site, id, [&](TextEditor& e) {
        e.*slot = make(e.model);
        out = (e.*slot).c_str();
    });
    return out;
}

}  // namespace

void text_editors_free_all() { editors().clear(); }

int color_text_editor_create() {
    static constexpr const char* kSite = "color_text_editor_create";
    journal_call(kSite);
    // An id of 0 stands for no editor and tells the caller that the table was full.
    const int id = editors().add(std::make_unique<TextEditor>());
    if (!id) fail(kSite, "at most %zu text editors are alive", kMaxEditors);
    return id;
}

bool color_text_editor_kill(int id) {
    static constexpr const char* kSite = "color_text_editor_kill";
    journal_call(kSite, "%d", id);
    return editors().kill(id) || unknown(kSite, id);
}

void color_text_editor_render(int id, const char* title, float width, float height, bool border) {
    static constexpr const char* kSite = "color_text_editor_render";
    journal_call(kSite, "%d %s %g %g %d", id, text_or_null(title), static_cast<double>(width),
                 static_cast<double>(height), border ? 1 : 0);
    GuiScope scope(kSite, true);
    if (!scope || !pair_can_enter(kSite)) return;
    // The sizes are dealt with before the editor is looked up, so just the drawing runs under the
    // table's lock.
    const ImVec2 size(checked_coord(kSite, width), checked_coord(kSite, height));
    with_editor(kSite, id, [&](TextEditor& e) { draw(e, id, title, size, border); });
}

const char* color_text_editor_get_text(int id) {
    static constexpr const char* kSite = "color_text_editor_get_text";
    journal_call(kSite, "%d", id);
    return hand_out(kSite, id, &TextEditor::text_out, [](const TextEditorModel& m) { return text_get(m); });
}

// Puts the length and the shared total to the test before the model is touched, so a refused text
// leaves the old one in place. A null text empties the editor.
bool color_text_editor_set_text(int id, const char* text) {
    static constexpr const char* kSite = "color_text_editor_set_text";
    journal_call(kSite, "%d", id);
    bool done = false;
    // Bounded by one byte past the limit, which is enough to tell a text that is too long.
    const size_t n = text ? strnlen(text, kMaxEditorText + 1) : 0;
    bool room = true;
    if (!with_editor(kSite, id, [&](TextEditor& e) {
            // The editor's old text is taken off because the new one replaces it: with a total of
            // 1000, of which 200 are this editor's, a text of 300 is judged as 1100.
            room = n <= kMaxEditorText && text_room(n, e.counted);
            done = room && text_set(e.model, text);
            if (done) account(e);
        }))
        return false;
    // Reported here and not inside the function above, so that the lock is no longer held.
    if (!room)
        return fail(kSite, "a text of more than %zu bytes, or past the %zu of all text editors together",
                    kMaxEditorText, kMaxEditorsText);
    return done;
}

namespace {

// An operation taking one word of the editor: false (traced) for an unknown word or id.
template <class Fn>
bool by_word(const char* site, int id, const char* word, const char* what, Fn&& fn) {
    // The model's answer is the only test, so whatever makes it false is reported as an unknown
    // word. The text is not counted again afterwards: operations sent through here must not change
    // it.
    bool known = false;
    if (!with_editor(site, id, [&](TextEditor& e) { known = fn(e.model); })) return false;
    return known || fail(site, "\"%s\" is no %s of the text editor", text_or_null(word), what);
}

}  // namespace

bool color_text_editor_set_language(int id, const char* name) {
    static constexpr const char* kSite = "color_text_editor_set_language";
    journal_call(kSite, "%d %s", id, text_or_null(name));
    return by_word(kSite, id, name, "language",
                   [&](TextEditorModel& m) { return text_set_language(m, name); });
}

bool color_text_editor_set_palette(int id, const char* name) {
    static constexpr const char* kSite = "color_text_editor_set_palette";
    journal_call(kSite, "%d %s", id, text_or_null(name));
    // Replaces the whole palette, including colours set one by one before.
    return by_word(kSite, id, name, "palette", [&](TextEditorModel& m) { return text_set_palette(m, name); });
}

bool color_text_editor_set_property_bool(int id, const char* name, bool value) {
    static constexpr const char* kSite = "color_text_editor_set_property_bool";
    journal_call(kSite, "%d %s %d", id, text_or_null(name), value ? 1 : 0);
    return by_word(kSite, id, name, "bool property",
                   [&](TextEditorModel& m) { return text_set_property_bool(m, name, value); });
}

bool color_text_editor_set_property_int(int id, const char* name, int value) {
    static constexpr const char* kSite = "color_text_editor_set_property_int";
    journal_call(kSite, "%d %s %d", id, text_or_null(name), value);
    // A value out of range gives the same false as a wrong name, so the message names the range as
    // well.
    return by_word(kSite, id, name, "int property (tab_size, 1 to 8)",
                   [&](TextEditorModel& m) { return text_set_property_int(m, name, value); });
}

int color_text_editor_get_total_lines(int id) {
    static constexpr const char* kSite = "color_text_editor_get_total_lines";
    journal_call(kSite, "%d", id);
    // An unknown id gives 0, which no editor with a text gives: even an empty text has one line.
    int n = 0;
    with_editor(kSite, id, [&](TextEditor& e) { n = static_cast<int>(e.model.lines.size()); });
    return n;
}

const char* color_text_editor_get_selected_text(int id) {
    static constexpr const char* kSite = "color_text_editor_get_selected_text";
    journal_call(kSite, "%d", id);
    // With nothing selected this is an empty string; null is kept for an unknown id.
    return hand_out(kSite, id, &TextEditor::selected_out,
                    [](const TextEditorModel& m) { return text_selected(m); });
}

const char* color_text_editor_get_current_line_text(int id) {
    static constexpr const char* kSite = "color_text_editor_get_current_line_text";
    journal_call(kSite, "%d", id);
    // The line comes without its newline. The cursor stays within the lines because the model
    // clamps it when a new text is set or the cursor is placed.
    return hand_out(kSite, id, &TextEditor::line_out,
                    [](const TextEditorModel& m) { return m.lines[static_cast<size_t>(m.cursor.line)]; });
}

void color_text_editor_get_cursor_position(int id, int* pair) {
    static constexpr const char* kSite = "color_text_editor_get_cursor_position";
    journal_call(kSite, "%d", id);
    if (!pair) {
        fail(kSite, "no place for the position");
        return;
    }
    // Both numbers count from 0 and the column is in bytes. The caller's two ints are left as they
    // were if the id is unknown.
    with_editor(kSite, id, [&](TextEditor& e) {
        pair[0] = e.model.cursor.line;
        pair[1] = e.model.cursor.column;
    });
}

void color_text_editor_palette_set_color(int id, const char* name, const float* rgba) {
    static constexpr const char* kSite = "color_text_editor_palette_set_color";
    journal_call(kSite, "%d %s %s", id, text_or_null(name), floats_text(rgba, 4).c_str());
    TextColor c{};
    if (!text_color_index(name, &c)) {
        fail(kSite, "\"%s\" is no colour of the text editor", text_or_null(name));
        return;
    }
    if (!rgba) {
        fail(kSite, "no colour");
        return;
    }
    // The colour is made ready before the editor is taken. A part that is not finite becomes 0,
    // and this is tested first because clamp would let a NaN through; an infinite part gives 0
    // too, not 1. The rest is held to 0 to 1.
    std::array<f32, 4> v{};
    for (int i = 0; i < 4; ++i)
        v[static_cast<size_t>(i)] = std::isfinite(rgba[i]) ? std::clamp(rgba[i], 0.0f, 1.0f) : 0.0f;
    with_editor(kSite, id, [&](TextEditor& e) { e.model.palette[static_cast<size_t>(c)] = v; });
}

void color_text_editor_palette_get_color(int id, const char* name, float* rgba) {
    static constexpr const char* kSite = "color_text_editor_palette_get_color";
    journal_call(kSite, "%d %s", id, text_or_null(name));
    TextColor c{};
    if (!text_color_index(name, &c)) {
        fail(kSite, "\"%s\" is no colour of the text editor", text_or_null(name));
        return;
    }
    if (!rgba) {
        fail(kSite, "no place for the colour");
        return;
    }
    with_editor(kSite, id, [&](TextEditor& e) {
        // Writes four floats, red to alpha, and nothing at all when the name or the id is unknown.
        for (size_t i = 0; i < 4; ++i) rgba[i] = e.model.palette[static_cast<size_t>(c)][i];
    });
}

void color_text_editor_copy_paste_cut(int id, const char* word) {
    static constexpr const char* kSite = "color_text_editor_copy_paste_cut";
    journal_call(kSite, "%d %s", id, text_or_null(word));
    bool known = false;
    // The word is judged on its own here, so a cut or a paste that the model refuses passes
    // without a message, and an unknown word is reported once the lock is let go.
    if (!with_editor(kSite, id, [&](TextEditor& e) {
            known = clipboard_word(word);
            if (known) {
                if (std::strcmp(word, "paste") == 0)
                    paste(e);
                else
                    text_clipboard_action(e.model, word);
                // Run after each known word. It returns at once when the byte count is the same,
                // as after a copy.
                account(e);
            }
        }))
        return;
    if (!known) fail(kSite, "\"%s\" is no clipboard action of the text editor", text_or_null(word));
}

void color_text_editor_selection(int id, const char* word) {
    static constexpr const char* kSite = "color_text_editor_selection";
    journal_call(kSite, "%d %s", id, text_or_null(word));
    by_word(kSite, id, word, "selection action",
            [&](TextEditorModel& m) { return text_selection_action(m, word); });
}

bool color_text_editor_is_text_changed(int id) {
    static constexpr const char* kSite = "color_text_editor_is_text_changed";
    journal_call(kSite, "%d", id);
    bool changed = false;
    // True from an edit until the next render begins, whether the edit came from the keyboard or a
    // call. Moving the cursor, or changing the language or the palette, does not count.
    with_editor(kSite, id, [&](TextEditor& e) { changed = e.model.changed; });
    return changed;
}

}  // namespace tdc::imgui
