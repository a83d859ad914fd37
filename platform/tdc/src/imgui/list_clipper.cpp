// The list clipper: ImGui's clippers kept in a table per context, begun, stepped and ended so that
// ImGui's own clipper stack stays balanced whatever a script does; and the mouse queries.

#include <memory>

#include "gui_calls.h"

namespace tdc::imgui {

namespace {

// Held by unique_ptr in the slot, so its address stays the same while the table grows and the raw
// pointers in the begun list remain valid.
struct Clipper {
    int id = 0;
    ImGuiListClipper clipper;
    bool begun = false;
};

// One table per GUI context. A clipper's begun flag is true exactly while its pointer is in the
// begun list, and each method that changes one changes the other. The list only points into alive,
// which owns the clippers.
struct ClipperSlot : ContextSlot {
    std::vector<std::unique_ptr<Clipper>> alive;
    std::vector<Clipper*> begun;  // ImGui's stack order, innermost last
    int next_id = 1;
    // The body runs before the members are destroyed, so the clippers are ended while they still
    // exist.
    ~ClipperSlot() override { end_all(); }

    Clipper* find(int id) {
        for (auto& c : alive)
            if (c->id == id) return c.get();
        return nullptr;
    }
    // Ends the clipper and every one begun inside it, innermost first; with the context current.
    void end_from(Clipper* clipper) {
        // With 1, 2 and 3 begun in that order, ending 2 ends 3, then 2, and leaves 1. The loop
        // stops when it reaches the given clipper and clears its flag; for one that is not begun
        // it does nothing.
        while (clipper->begun && !begun.empty()) {
            Clipper* inner = begun.back();
            begun.pop_back();
            inner->clipper.End();
            inner->begun = false;
        }
    }
    // Starting from the outermost clipper takes everything inside it along, so a single pass
    // empties the list.
    void end_all() {
        while (!begun.empty()) end_from(begun.front());
    }
};

ClipperSlot& clippers_of(Context& c) { return context_slot<ClipperSlot>(c); }

// The clipper of the id, traced under the site when there is none.
Clipper* clipper_of(Context& c, int id, const char* site) {
    Clipper* clipper = clippers_of(c).find(id);
    if (!clipper) fail(site, "list clipper %d is none", id);
    return clipper;
}

// Runs at frame end for scripts that left a stepping loop early. The clippers are ended but not
// removed, so their ids can be begun again in the next frame.
void end_left_clippers(Context& c) {
    ClipperSlot& slot = clippers_of(c);
    if (slot.begun.empty()) return;
    fail("list_clipper_end", "%zu list clipper(s) were left begun at frame end: ended", slot.begun.size());
    slot.end_all();
}

// Registers the hook during static initialization; the comma expression exists to give the call a
// value that a constant can hold.
[[maybe_unused]] const bool hooked = (add_frame_end_hook("list clipper", end_left_clippers), true);

}  // namespace

// Adds a clipper that is alive but not begun. Ids count up from 1 within a context and are not
// handed out again after a kill, so a stale id finds nothing rather than someone else's clipper.
bool list_clipper_create(int* id) {
    static constexpr const char* kSite = "list_clipper_create";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) {
        if (id) *id = static_cast<int>(a->integer);
        return a->boolean;
    }
    GuiScope scope(kSite, true);
    if (!scope) return false;
    if (!id) return fail(kSite, "no place for the clipper's id");
    ClipperSlot& s = clippers_of(scope.context());
    if (s.alive.size() >= kMaxClippers)
        return fail(kSite, "at most %u list clippers are alive", kMaxClippers);
    if (s.next_id <= 0) return fail(kSite, "no list clipper ids are left in this GUI context");
    auto made = std::make_unique<Clipper>();
    made->id = s.next_id++;
    *id = made->id;
    s.alive.push_back(std::move(made));
    return true;
}

bool list_clipper_kill(int id) {
    static constexpr const char* kSite = "list_clipper_kill";
    journal_call(kSite, "%d", id);
    GuiScope scope(kSite, false);
    if (!scope) return false;
    Clipper* clipper = clipper_of(scope.context(), id, kSite);
    if (!clipper) return false;
    ClipperSlot& s = clippers_of(scope.context());
    // Ended before it is erased, or the begun list would keep a pointer to a destroyed clipper.
    // Clippers begun inside it are ended too but stay alive.
    s.end_from(clipper);
    std::erase_if(s.alive, [&](const auto& c) { return c.get() == clipper; });
    return true;
}

// Puts the clipper innermost on the stack. Zero items are accepted, while a negative count is
// refused before any state changes.
bool list_clipper_begin(int id, int items) {
    static constexpr const char* kSite = "list_clipper_begin";
    journal_call(kSite, "%d %d", id, items);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    Clipper* clipper = clipper_of(scope.context(), id, kSite);
    if (!clipper) return false;
    if (items < 0) return fail(kSite, "%d items: 0 or more", items);
    ClipperSlot& s = clippers_of(scope.context());
    // Beginning twice would put the same clipper on the list twice. Ending it first also ends
    // those begun inside it.
    if (clipper->begun) {
        fail(kSite, "list clipper %d was begun already: it is ended and begun again", id);
        s.end_from(clipper);
    }
    // Rows of one text line each: ImGui would otherwise measure the first row and abort when it
    // did not move the cursor.
    clipper->clipper.Begin(items, ImGui::GetTextLineHeightWithSpacing());
    clipper->begun = true;
    s.begun.push_back(clipper);
    return true;
}

// Gives the next range of rows to draw, meant to be called until it returns false. The end is
// exclusive: 40 and 60 mean rows 40 to 59.
bool list_clipper_step(int id, int* first, int* end) {
    static constexpr const char* kSite = "list_clipper_step";
    journal_call(kSite, "%d", id);
    if (const Answer* a = find_answer(kSite)) {
        if (first) *first = a->floats.size() > 0 ? static_cast<int>(a->floats[0]) : 0;
        if (end) *end = a->floats.size() > 1 ? static_cast<int>(a->floats[1]) : 0;
        return a->boolean;
    }
    const auto rows = [&](int f, int e) {
        if (first) *first = f;
        if (end) *end = e;
    };
    // Written before the checks, so a refused call leaves an empty range and a loop over the rows
    // draws nothing, instead of repeating the previous ones.
    rows(0, 0);
    GuiScope scope(kSite, true);
    if (!scope) return false;
    Clipper* clipper = clipper_of(scope.context(), id, kSite);
    if (!clipper) return false;
    ClipperSlot& s = clippers_of(scope.context());
    if (!clipper->begun) return fail(kSite, "list clipper %d is not begun", id);
    // A begun clipper is in the list, so back() has an element here. Only the innermost may step,
    // because ImGui's clippers nest and an outer one cannot advance past an unfinished inner one.
    if (s.begun.back() != clipper) return fail(kSite, "list clipper %d has another begun inside it", id);
    if (clipper->clipper.Step()) {
        rows(clipper->clipper.DisplayStart, clipper->clipper.DisplayEnd);
        return true;
    }
    // The last step ended it.
    clipper->begun = false;
    // The check above ensured that the last entry is this clipper, so popping it keeps the list in
    // step with ImGui.
    s.begun.pop_back();
    return false;
}

void list_clipper_end(int id) {
    static constexpr const char* kSite = "list_clipper_end";
    journal_call(kSite, "%d", id);
    GuiScope scope(kSite, true);
    if (!scope) return;
    Clipper* clipper = clipper_of(scope.context(), id, kSite);
    if (!clipper) return;
    // A clipper stepped until false has already ended and is reported here. This call is for
    // leaving the loop before that.
    if (!clipper->begun) {
        fail(kSite, "list clipper %d is not begun", id);
        return;
    }
    ClipperSlot& s = clippers_of(scope.context());
    if (s.begun.back() != clipper) fail(kSite, "list clipper %d had others begun inside it: ended first", id);
    s.end_from(clipper);
}

bool is_mouse_clicked(int button) {
    static constexpr const char* kSite = "is_mouse_clicked";
    journal_call(kSite, "%d", button);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    // Checked first because ImGui uses the button as an index into fixed arrays.
    if (button < 0 || button >= ImGuiMouseButton_COUNT) return fail(kSite, "mouse button %d: 0 to 4", button);
    return ImGui::IsMouseClicked(button);
}

// ImGui reports -FLT_MAX on both axes when there is no mouse position, so callers should expect
// values far outside the screen.
void get_mouse_pos(float* x, float* y) {
    static constexpr const char* kSite = "get_mouse_pos";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImGui::GetMousePos(), x, y);
}

// Where the mouse was when the current popup opened, which keeps a context menu tied to the spot
// clicked. Outside a popup ImGui returns the present mouse position.
void get_mouse_pos_on_opening_current_popup(float* x, float* y) {
    static constexpr const char* kSite = "get_mouse_pos_on_opening_current_popup";
    journal_call(kSite);
    if (answer_floats(kSite, {x, y})) return;
    GuiScope scope(kSite, true);
    if (scope) write_pair(ImGui::GetMousePosOnOpeningCurrentPopup(), x, y);
}

}  // namespace tdc::imgui
