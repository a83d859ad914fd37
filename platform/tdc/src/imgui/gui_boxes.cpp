// GUI combo and list boxes kept under handles per context, and selectables.

#include <string>
#include <vector>

#include "gui_widget_checks.h"

namespace tdc::imgui {

namespace {

// Keeps combo and list boxes, each a label and its items, in a list per context and hands out
// numeric handles to them. A box is created, filled with combo_box_add_item and then drawn by
// handle; one box can be drawn either way, since draw_box picks the ImGui call. find_box checks
// each handle against the selected context before use. The selected index stays with the caller,
// who passes it in and gets the new one back. list_box_begin and list_box_end must pair up, and
// selectable needs no box.
struct Box {
    std::string label;
    std::vector<std::string> items;
};

// The context's boxes; a handle is the context's serial in the high 32 bits and the slot + 1 in
// the low ones.
struct Boxes : ContextSlot {
    // Boxes are only appended, so a slot, and with it a handle, keeps its meaning.
    std::vector<Box> boxes;
    // Makes a full context trace its failure once rather than at every further attempt.
    bool full_traced = false;
};

// Serial 3 and slot 0 give 0x300000001. The + 1 keeps the low half from being 0 for the first box.
u64 handle_of(const Context& c, size_t slot) { return (c.serial << 32) | static_cast<u64>(slot + 1); }

// The box of the handle in the selected context; null, traced, for one that is 0, of another
// context or never given.
Box* find_box(Context& c, const char* site, u64 handle) {
    auto& boxes = context_slot<Boxes>(c).boxes;
    // A low half of 0 wraps round to the largest u64 and so fails the size check below.
    const u64 slot = (handle & 0xFFFFFFFFu) - 1;
    // The pointer is good only until another box is created, since the vector may then move its
    // elements.
    if (handle != 0 && handle >> 32 == c.serial && slot < boxes.size()) return &boxes[slot];
    fail(site, "%llu is no combo or list box of this GUI", static_cast<unsigned long long>(handle));
    return nullptr;
}

// ImGui's callback for one row: data is the box's item vector, and the text handed out points into
// it, so the items must not change during the draw.
bool item_text(void* data, int index, const char** out) {
    const auto* items = static_cast<const std::vector<std::string>*>(data);
    if (index < 0 || static_cast<size_t>(index) >= items->size()) return false;
    *out = (*items)[static_cast<size_t>(index)].c_str();
    return true;
}

// A height in items: -1 (or 0) the toolkit's; below -1 is traced.
int box_height(const char* site, int height) {
    if (height > 0) return std::min(height, static_cast<int>(kMaxBoxItems));
    // Too low a height is traced but still draws, at the toolkit's height.
    if (height < -1) fail(site, "a height of %d items: -1 is the toolkit's", height);
    return -1;
}

template <bool List>
int draw_box(const char* site, u64 handle, int current, int height) {
    journal_call(site, "%llu %d %d", static_cast<unsigned long long>(handle), current, height);
    if (const Answer* a = find_answer(site)) return static_cast<int>(a->integer);
    GuiScope scope(site, true);
    // Without a scope or a box the caller's index comes back unchanged, so a failed draw does not
    // lose the selection.
    if (!scope) return current;
    Box* box = find_box(scope.context(), site, handle);
    if (!box) return current;
    const int count = static_cast<int>(box->items.size());
    const int h = box_height(site, height);
    if constexpr (List)
        ImGui::ListBox(widget_label(box->label.c_str()), &current, item_text, &box->items, count, h);
    else
        ImGui::Combo(widget_label(box->label.c_str()), &current, item_text, &box->items, count, h);
    // ImGui wrote any new choice into this local copy through the pointer.
    return current;
}

}  // namespace

u64 combo_box_create(const char* label) {
    static constexpr const char* kSite = "combo_box_create";
    journal_call(kSite, "%s", text_or_null(label));
    if (const Answer* a = find_answer(kSite)) return static_cast<u64>(a->integer);
    GuiScope scope(kSite, false);
    if (!scope) return 0;
    Boxes& b = context_slot<Boxes>(scope.context());
    if (b.boxes.size() >= kMaxBoxes) {
        if (!b.full_traced) fail(kSite, "this GUI holds %u combo and list boxes already", kMaxBoxes);
        b.full_traced = true;
        // No handle is ever 0, so 0 tells the caller that there is no box.
        return 0;
    }
    b.boxes.push_back({label_text(ShownText(kSite, label).get()), {}});
    return handle_of(scope.context(), b.boxes.size() - 1);
}

void combo_box_add_item(u64 handle, const char* item) {
    static constexpr const char* kSite = "combo_box_add_item";
    journal_call(kSite, "%llu %s", static_cast<unsigned long long>(handle), text_or_null(item));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, false);
    if (!scope) return;
    Box* box = find_box(scope.context(), kSite, handle);
    if (!box) return;
    if (box->items.size() >= kMaxBoxItems) {
        fail(kSite, "the box holds %u items already", kMaxBoxItems);
        return;
    }
    const char* text = label_text(item);
    // strnlen cuts a longer item at kMaxBoxItemChars bytes.
    box->items.emplace_back(text, strnlen(text, kMaxBoxItemChars));
}

int combo_box_draw(u64 handle, int current, int height) {
    return draw_box<false>("combo_box_draw", handle, current, height);
}

int list_box_draw_v2(u64 handle, int current, int height) {
    return draw_box<true>("list_box_draw_v2", handle, current, height);
}

bool list_box_begin(u64 handle, float width, float height) {
    static constexpr const char* kSite = "list_box_begin";
    journal_call(kSite, "%llu %g %g", static_cast<unsigned long long>(handle), static_cast<double>(width),
                 static_cast<double>(height));
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    // Asked before ImGui is called, so a refusal leaves no list box open.
    if (!pair_can_enter(kSite)) return false;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    const Box* box = find_box(scope.context(), kSite, handle);
    if (!box) return false;
    // Only the label is used: the stored items are not drawn here, and the caller submits its own
    // rows.
    const bool open = ImGui::BeginListBox(widget_label(box->label.c_str()),
                                          ImVec2(checked_coord(kSite, width), checked_coord(kSite, height)));
    // Entered only when open, because ImGui wants EndListBox only after a BeginListBox that
    // returned true.
    if (open) pair_enter(Pair::list_box);
    return open;
}

void list_box_end() {
    static constexpr const char* kSite = "list_box_end";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    // pair_leave has to agree first, so an end without a matching begin does not reach ImGui.
    if (scope && pair_leave(Pair::list_box, kSite)) ImGui::EndListBox();
}

bool selectable(const char* label, bool selected, int flags, float* size) {
    static constexpr const char* kSite = "selectable";
    journal_call(kSite, "%s %d %d %s", text_or_null(label), selected ? 1 : 0, flags,
                 floats_text(size, 2).c_str());
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    // A null size becomes (0, 0), which lets ImGui choose the size.
    const ImVec2 s =
        size ? ImVec2(checked_coord(kSite, size[0]), checked_coord(kSite, size[1])) : ImVec2(0, 0);
    // selected is passed by value, so a click is only reported; the caller changes its own state.
    return ImGui::Selectable(Label(kSite, label).get(), selected,
                             known_flags(kSite, flags, kSelectableFlags, "selectable flags"), s);
}

}  // namespace tdc::imgui
