// GUI trees, collapsing headers, tab bars, menus and popups: the layer's operations over ImGui's,
// each end allowed only after its begin answered true, and what a script left open closed at frame
// end.

#include "gui_widget_checks.h"

namespace tdc::imgui {

namespace {

// Asked only after end_pair has closed the pair, so the default can only be the list box.
const char* left_open_name(Pair p) {
    switch (p) {
        case Pair::tree:
            return "a tree node";
        case Pair::tab_item:
            return "a tab item";
        case Pair::tab_bar:
            return "a tab bar";
        case Pair::menu:
            return "a menu";
        case Pair::menu_bar:
            return "a menu bar";
        case Pair::main_menu_bar:
            return "the main menu bar";
        case Pair::popup:
            return "a popup";
        default:
            return "a list box";
    }
}

// The ends of the pairs this family opens, as ImGui wants them.
bool end_pair(Pair p) {
    switch (p) {
        case Pair::tree:
            ImGui::TreePop();
            return true;
        case Pair::tab_item:
            ImGui::EndTabItem();
            return true;
        case Pair::tab_bar:
            ImGui::EndTabBar();
            return true;
        case Pair::menu:
            ImGui::EndMenu();
            return true;
        case Pair::menu_bar:
            ImGui::EndMenuBar();
            return true;
        case Pair::main_menu_bar:
            ImGui::EndMainMenuBar();
            return true;
        case Pair::popup:
            ImGui::EndPopup();
            return true;
        case Pair::list_box:
            ImGui::EndListBox();
            return true;
        default:
            return false;
    }
}

// At frame end: what the family opened and a script left open, innermost first, up to the first
// pair of another family (ImGui's recovery closes the rest).
void close_left_open(Context& c) {
    // With a tab bar, its tab item and a tree node left open, the tree is closed first, then the
    // item, then the bar. With a tree, a group and a menu, the menu is closed and the group ends
    // the loop, so the tree stays for ImGui's recovery.
    while (!c.pairs.empty()) {
        const Pair p = c.pairs.back();
        if (!end_pair(p)) break;
        fail("frame_end", "%s was left open: closed", left_open_name(p));
        c.pairs.pop_back();
        // The count per kind is kept beside the list, so both have to drop together.
        --c.depths[static_cast<size_t>(p)];
    }
}

struct WidgetHook {
    WidgetHook() { add_frame_end_hook("widgets", close_left_open); }
};
const WidgetHook g_widget_hook;

// Enters the pair when the begin answered true.
bool entered(bool open, Pair p) {
    // For these widgets ImGui allows the end only when the begin returned true, so a false one
    // must leave nothing for the script to end.
    if (open) pair_enter(p);
    return open;
}

// A tree node by its flags: it owes a tree_pop when open and pushed.
bool node(const char* site, const char* label, int flags) {
    // Asked before the node is drawn: once ImGui has pushed a tree level, a refusal would leave a
    // level that no pair stands for.
    if (!pair_can_enter(site)) return false;
    GuiScope scope(site, true);
    if (!scope) return false;
    const int f = known_flags(site, flags, kTreeNodeFlags, "tree-node flags");
    const bool open = ImGui::TreeNodeEx(Label(site, label).get(), f);
    // With NoTreePushOnOpen an open node pushes no level, so a tree_pop for it would take away
    // another node's. `f` is tested and not `flags`, as `f` is what ImGui was given.
    if (open && !(f & ImGuiTreeNodeFlags_NoTreePushOnOpen)) pair_enter(Pair::tree);
    return open;
}

// The end of a pair that the innermost of `nested` in the current window must be.
bool leave_innermost(const char* site, Pair p, std::initializer_list<Pair> nested, const char* what) {
    GuiScope scope(site, true);
    if (!scope) return false;
    // `nested` holds the kinds that must close in order, so with a tab item open in its bar the
    // result is the item, and ending the bar is refused with `what`. Pair::count is none of these
    // kinds; it goes on to pair_leave, which decides.
    const Pair inner = innermost_in_window(scope.context(), nested);
    if (inner != p && inner != Pair::count) return fail(site, "%s", what);
    return pair_leave(p, site);
}

// Returns false both for a refusal and for a bar ImGui does not show; in neither case is a
// tab_bar_end owed.
bool open_tab_bar(const char* site, const char* label, int flags) {
    if (!pair_can_enter(site)) return false;
    GuiScope scope(site, true);
    if (!scope) return false;
    int f = known_flags(site, flags, kTabBarFlags, "tab-bar flags");
    // ImGui takes one policy at a time, so the call goes on with what is left after Scroll is
    // cleared and is not refused.
    if ((f & ImGuiTabBarFlags_FittingPolicyMask_) == ImGuiTabBarFlags_FittingPolicyMask_) {
        fail(site, "a tab bar has one fitting policy: the second is cleared");
        f &= ~ImGuiTabBarFlags_FittingPolicyScroll;
    }
    return entered(ImGui::BeginTabBar(Label(site, label).get(), f), Pair::tab_bar);
}

// Whether the innermost tab bar of the current window is open and no tab item of it is.
bool in_tab_bar(const char* site) {
    GuiScope scope(site, true);
    if (!scope) return false;
    // Both kinds are looked for so that the nearer one wins: an open tab item hides its bar, and a
    // second tab_item_begin before the tab_item_end is refused. CurrentTabBar is tested too,
    // because ImGui's tab calls work on it.
    if (innermost_in_window(scope.context(), {Pair::tab_bar, Pair::tab_item}) == Pair::tab_bar &&
        GImGui->CurrentTabBar)
        return true;
    return fail(site, "no tab bar is open here (or its tab item is not ended)");
}

}  // namespace

bool tree_node(const char* label) {
    static constexpr const char* kSite = "tree_node";
    journal_call(kSite, "%s", text_or_null(label));
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    return node(kSite, label, 0);
}

bool tree_node_ex(const char* label, int flags) {
    static constexpr const char* kSite = "tree_node_ex";
    journal_call(kSite, "%s %d", text_or_null(label), flags);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    return node(kSite, label, flags);
}

// A leaf has no arrow and counts as open, so it owes a tree_pop like another open node.
bool tree_node_leaf(const char* label) {
    static constexpr const char* kSite = "tree_node_leaf";
    journal_call(kSite, "%s", text_or_null(label));
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    return node(kSite, label, ImGuiTreeNodeFlags_Leaf);
}

void tree_pop() {
    static constexpr const char* kSite = "tree_pop";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::tree, kSite)) ImGui::TreePop();
}

// ImGui's header pushes no tree level, so no pair is entered and no tree_pop is owed, also when it
// returns true.
bool collapsing_header(const char* label, int flags) {
    static constexpr const char* kSite = "collapsing_header";
    journal_call(kSite, "%s %d", text_or_null(label), flags);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    return scope && ImGui::CollapsingHeader(Label(kSite, label).get(),
                                            known_flags(kSite, flags, kTreeNodeFlags, "tree-node flags"));
}

void tab_bar_begin(const char* label) {
    static constexpr const char* kSite = "tab_bar_begin";
    journal_call(kSite, "%s", text_or_null(label));
    if (find_answer(kSite)) return;
    open_tab_bar(kSite, label, 0);
}

bool tab_bar_begin_v2(const char* label, int flags) {
    static constexpr const char* kSite = "tab_bar_begin_v2";
    journal_call(kSite, "%s %d", text_or_null(label), flags);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    return open_tab_bar(kSite, label, flags);
}

void tab_bar_end() {
    static constexpr const char* kSite = "tab_bar_end";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && leave_innermost(kSite, Pair::tab_bar, {Pair::tab_bar, Pair::tab_item},
                                 "the tab bar's open tab item is ended first"))
        ImGui::EndTabBar();
}

// `open` may be null, and then the tab has no close button. Otherwise ImGui clears it when the
// button is pressed, and a tab whose flag is already false is not shown and returns false.
bool tab_item_begin(const char* label, bool* open, int flags) {
    static constexpr const char* kSite = "tab_item_begin";
    journal_call(kSite, "%s %s %d", text_or_null(label), open ? (*open ? "1" : "0") : "-", flags);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    if (!pair_can_enter(kSite)) return false;
    GuiScope scope(kSite, true);
    if (!scope || !in_tab_bar(kSite)) return false;
    int f = known_flags(kSite, flags, kTabItemFlags, "tab-item flags");
    if ((f & ImGuiTabItemFlags_Leading) && (f & ImGuiTabItemFlags_Trailing)) {
        fail(kSite, "a tab is leading or trailing, not both: trailing is cleared");
        f &= ~ImGuiTabItemFlags_Trailing;
    }
    return entered(ImGui::BeginTabItem(Label(kSite, label).get(), open, f), Pair::tab_item);
}

void tab_item_end() {
    static constexpr const char* kSite = "tab_item_end";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    // With a second tab bar opened inside the item, that bar is the innermost of the two kinds, so
    // the outer item cannot end until the inner bar has.
    if (scope && leave_innermost(kSite, Pair::tab_item, {Pair::tab_bar, Pair::tab_item},
                                 "the innermost tab bar has no tab item open"))
        ImGui::EndTabItem();
}

// Takes effect through the open bar, so it is called between tab_bar_begin and the tabs: it tells
// ImGui early that a tab is gone, which spares a frame of flicker.
void tab_item_set_closed(const char* label) {
    static constexpr const char* kSite = "tab_item_set_closed";
    journal_call(kSite, "%s", text_or_null(label));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && in_tab_bar(kSite)) ImGui::SetTabItemClosed(Label(kSite, label).get());
}

bool menu_begin_main_bar() {
    static constexpr const char* kSite = "menu_begin_main_bar";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    if (!pair_can_enter(kSite)) return false;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    // There is one main menu bar for the whole GUI, so its depth is asked; menu_begin_bar looks at
    // the current window instead, as windows may have bars of their own.
    if (pair_depth(Pair::main_menu_bar) > 0) return fail(kSite, "the main menu bar is open already");
    return entered(ImGui::BeginMainMenuBar(), Pair::main_menu_bar);
}

void menu_end_main_bar() {
    static constexpr const char* kSite = "menu_end_main_bar";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::main_menu_bar, kSite)) ImGui::EndMainMenuBar();
}

bool menu_begin_bar() {
    static constexpr const char* kSite = "menu_begin_bar";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    if (!pair_can_enter(kSite)) return false;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    if (innermost_in_window(scope.context(), {Pair::menu_bar}) == Pair::menu_bar)
        return fail(kSite, "the window's menu bar is open already");
    // False for a window made without ImGui's menu-bar flag; then no menu_end_bar is owed.
    return entered(ImGui::BeginMenuBar(), Pair::menu_bar);
}

void menu_end_bar() {
    static constexpr const char* kSite = "menu_end_bar";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::menu_bar, kSite)) ImGui::EndMenuBar();
}

bool menu_begin(const char* label, bool enabled) {
    static constexpr const char* kSite = "menu_begin";
    journal_call(kSite, "%s %d", text_or_null(label), enabled ? 1 : 0);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    if (!pair_can_enter(kSite)) return false;
    GuiScope scope(kSite, true);
    // A closed menu returns false, so its items and its menu_end are skipped.
    return scope && entered(ImGui::BeginMenu(Label(kSite, label).get(), enabled), Pair::menu);
}

void menu_end() {
    static constexpr const char* kSite = "menu_end";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::menu, kSite)) ImGui::EndMenu();
}

// True in the frame in which the item is activated. `selected` only draws the mark and is not
// toggled here, and ImGui shows the shortcut without listening for it.
bool menu_item(const char* label, const char* shortcut, bool selected, bool enabled) {
    static constexpr const char* kSite = "menu_item";
    journal_call(kSite, "%s %s %d %d", text_or_null(label), text_or_null(shortcut), selected ? 1 : 0,
                 enabled ? 1 : 0);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, true);
    return scope &&
           ImGui::MenuItem(Label(kSite, label).get(), ShownText(kSite, shortcut).get(), selected, enabled);
}

// Marks the popup as open; popup_begin draws it. ImGui hashes the label with its current id stack,
// so both calls have to be made at the same level, not one of them inside a tree node.
void popup_open(const char* label) {
    static constexpr const char* kSite = "popup_open";
    journal_call(kSite, "%s", text_or_null(label));
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope) ImGui::OpenPopup(Label(kSite, label).get());
}

// Asked in each frame: it is false while the popup is closed, and popup_end is owed only after
// true.
bool popup_begin(const char* label) {
    static constexpr const char* kSite = "popup_begin";
    journal_call(kSite, "%s", text_or_null(label));
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    if (!pair_can_enter(kSite)) return false;
    GuiScope scope(kSite, true);
    return scope && entered(ImGui::BeginPopup(Label(kSite, label).get()), Pair::popup);
}

bool popup_begin_context(const char* label) {
    static constexpr const char* kSite = "popup_begin_context";
    journal_call(kSite, "%s", text_or_null(label));
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    if (!pair_can_enter(kSite)) return false;
    GuiScope scope(kSite, true);
    if (!scope) return false;
    // Without a label the popup takes the id of the last item, and ImGui asserts when that is 0.
    // With a label the item needs no id, so a text can have a context popup as well.
    if (!label && GImGui->LastItemData.ID == 0)
        return fail(kSite, "the last item has no id (a text has none): give the popup one");
    return entered(ImGui::BeginPopupContextItem(label ? Label(kSite, label).get() : nullptr), Pair::popup);
}

void popup_end() {
    static constexpr const char* kSite = "popup_end";
    journal_call(kSite);
    if (find_answer(kSite)) return;
    GuiScope scope(kSite, true);
    if (scope && pair_leave(Pair::popup, kSite)) ImGui::EndPopup();
}

}  // namespace tdc::imgui
