// The file browser's dialog: one per GUI context, in the context's add-on slot.

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <map>

#include "gui_calls.h"
#include "tdc/imgui_file_browser.h"

namespace tdc::imgui {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 400;
constexpr int kMaxSide = 16384;
constexpr size_t kNameBytes = 256;

struct BrowserSlot : ContextSlot {
    BrowserModel model;
    // Shown as the window's title and also part of its Dear ImGui identity; see
    // file_browser_display.
    std::string title = "file browser";
    int flags = 0;
    // Whether the dialog is shown. Drawing code clears it to ask for closing, and
    // file_browser_display acts on that.
    bool open = false;
    bool opening = false;  // a modal dialog is opened at the next display
    // Tells a finished pick from a cancel: both clear open, but only pick() sets this.
    bool has_selected = false;
    std::string selected;
    std::string highlighted;  // the entry a click chose
    // Edited in place by the name field and filled by a click on a file; OK reads it when files
    // are being picked.
    char typed[kNameBytes] = {};
    // Keyed by the bare entry name, without the brackets a directory is shown in, and holding only
    // rows that were drawn.
    std::map<std::string, ImRect> rows;  // of the last display
};

BrowserSlot& browser_of(Context& c) { return context_slot<BrowserSlot>(c); }

// Picks the path and closes the dialog.
void pick(BrowserSlot& b, const std::string& path) {
    b.selected = path;
    b.has_selected = true;
    // The modal popup itself is closed by file_browser_display once the contents are drawn.
    b.open = false;
}

std::string in_directory(const BrowserSlot& b, const std::string& name) {
    // The path's / operator lets an absolute name replace the directory, so a typed "/tmp/a" gives
    // "/tmp/a" on POSIX systems.
    return (std::filesystem::path(b.model.directory()) / name).string();
}

std::string size_text(u64 size) {
    char text[32];
    if (size < 1024)
        std::snprintf(text, sizeof(text), "%" PRIu64 " B", size);
    else if (size < (u64{1} << 20))
        std::snprintf(text, sizeof(text), "%.1f KiB", static_cast<double>(size) / 1024.0);
    else
        std::snprintf(text, sizeof(text), "%.1f MiB", static_cast<double>(size) / 1048576.0);
    return text;
}

// The dialog's contents; what a double-click asks is done after the table is drawn.
void draw_contents(BrowserSlot& b) {
    ImGui::TextUnformatted(b.model.directory().c_str());
    // Holds the directory to enter until the table is finished, because entering rebuilds the
    // entries that the rows refer to.
    std::string enter;
    // Remembered for the same reason and carried out at the end of this function.
    bool go_up = ImGui::Button("Up");
    if (!b.model.error().empty()) {
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", b.model.error().c_str());
    }
    // Room kept below the table: one line for the filter and buttons, and a second for the name
    // field when it is shown.
    const float footer =
        ImGui::GetFrameHeightWithSpacing() * ((b.flags & kBrowserEnterNewName) ? 2.0f : 1.0f);
    // Emptied before each drawing, so rows scrolled out of view or from another directory are not
    // found by file_browser_row_rect.
    b.rows.clear();
    const int table_flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuter |
                            ImGuiTableFlags_Resizable | ImGuiTableFlags_NoSavedSettings;
    // A negative height makes the table fill the window except for the footer. EndTable may be
    // called only when this returned true.
    if (ImGui::BeginTable("##entries", 3, table_flags, ImVec2(0.0f, -footer))) {
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("size", ImGuiTableColumnFlags_WidthFixed, 90.0f);
        ImGui::TableSetupColumn("date", ImGuiTableColumnFlags_WidthFixed, 130.0f);
        ImGui::TableHeadersRow();
        // Only the rows in view are built, which keeps long directories cheap to draw.
        ImGuiListClipper clipper;
        const auto& entries = b.model.entries();
        clipper.Begin(static_cast<int>(entries.size()));
        while (clipper.Step())
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const BrowserEntry& e = entries[static_cast<size_t>(i)];
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                // The index keeps the row's identity unique even if two labels agree, such as a
                // file named "[a]" beside a directory "a".
                ImGui::PushID(i);
                const std::string label = e.directory ? "[" + e.name + "]" : e.name;
                if (ImGui::Selectable(
                        label.c_str(), b.highlighted == e.name,
                        ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
                    b.highlighted = e.name;
                    // A single click on a file offers its name to OK, even when the name field is
                    // hidden.
                    if (!e.directory) std::snprintf(b.typed, sizeof(b.typed), "%s", e.name.c_str());
                    // A double-click enters a directory or picks a file. When directories are
                    // being picked, a double-clicked file is only highlighted.
                    if (ImGui::IsMouseDoubleClicked(0)) {
                        if (e.directory)
                            enter = e.name;
                        else if (!b.model.select_directories)
                            pick(b, in_directory(b, e.name));
                    }
                }
                b.rows[e.name] = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
                ImGui::PopID();
                ImGui::TableNextColumn();
                if (!e.directory) ImGui::TextUnformatted(size_text(e.size).c_str());
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(e.date.c_str());
            }
        ImGui::EndTable();
    }
    if (b.flags & kBrowserEnterNewName) {
        ImGui::SetNextItemWidth(-1.0f);
        ImGui::InputText("##name", b.typed, sizeof(b.typed));
    }
    const auto& filters = b.model.filters();
    if (!filters.empty()) {
        const int chosen = b.model.chosen_filter();
        // The index is tested before it is used, since chosen is -1 when no filter applies; that
        // case and the empty filter share one label.
        const char* shown = chosen < 0 || filters[static_cast<size_t>(chosen)].empty()
                                ? "every file"
                                : filters[static_cast<size_t>(chosen)].c_str();
        ImGui::SetNextItemWidth(160.0f);
        if (ImGui::BeginCombo("##filter", shown)) {
            for (size_t i = 0; i < filters.size(); ++i)
                if (ImGui::Selectable(filters[i].empty() ? "every file" : filters[i].c_str(),
                                      static_cast<int>(i) == chosen))
                    b.model.choose_filter(static_cast<int>(i));
            ImGui::EndCombo();
        }
        ImGui::SameLine();
    }
    if (ImGui::Button("OK")) {
        // With nothing highlighted, OK picks the directory being browsed. When files are being
        // picked and no name is typed, OK does nothing and the dialog stays open.
        if (b.model.select_directories)
            pick(b, b.highlighted.empty() ? b.model.directory() : in_directory(b, b.highlighted));
        else if (b.typed[0])
            pick(b, in_directory(b, b.typed));
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) b.open = false;
    if ((b.flags & kBrowserCloseOnEscape) && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
        b.open = false;
    // The table has ended and the entries are no longer in use, so the model may be rebuilt from
    // here on.
    if (go_up) b.model.up();
    if (!enter.empty()) {
        b.model.enter(enter);
        // The name belonged to the directory just left, and OK would otherwise join it to the new
        // one.
        b.highlighted.clear();
    }
}

}  // namespace

// Starts afresh: sets the flags and forgets the title, the picks and the typed name. The directory
// and type filters stay, as they have calls of their own.
void file_browser_init(int flags) {
    static constexpr const char* kSite = "file_browser_init";
    journal_call(kSite, "%d", flags);
    GuiScope scope(kSite, false);
    if (!scope) return;
    if (flags & ~kBrowserFlagsKnown) {
        fail(kSite, "browser flags 0x%x hold bits it does not know: dropped",
             static_cast<unsigned>(flags & ~kBrowserFlagsKnown));
        // The known bits still take effect; one unknown bit does not refuse the call.
        flags &= kBrowserFlagsKnown;
    }
    BrowserSlot& b = browser_of(scope.context());
    b.flags = flags;
    // The model carries its own copy of this choice, which the drawing code reads instead of the
    // flag.
    b.model.select_directories = (flags & kBrowserSelectDirectory) != 0;
    b.open = b.opening = b.has_selected = false;
    b.selected.clear();
    b.highlighted.clear();
    b.typed[0] = 0;
    b.title = "file browser";
}

// The title set here holds until the next file_browser_init puts the default back.
void file_browser_set_title(const char* title) {
    static constexpr const char* kSite = "file_browser_set_title";
    journal_call(kSite, "%s", text_or_null(title));
    GuiScope scope(kSite, false);
    if (scope) browser_of(scope.context()).title = label_text(title);
}

void file_browser_set_current_directory(const char* directory) {
    static constexpr const char* kSite = "file_browser_set_current_directory";
    journal_call(kSite, "%s", text_or_null(directory));
    GuiScope scope(kSite, false);
    if (!scope) return;
    std::string why;
    // The model checks the path before changing anything, so a refusal keeps both the directory
    // and its listing.
    if (!browser_of(scope.context()).model.set_directory(label_text(directory), &why))
        fail(kSite, "\"%s\" is no directory to browse (%s): the current one is kept", label_text(directory),
             why.c_str());
}

void file_browser_clear_type_filters() {
    static constexpr const char* kSite = "file_browser_clear_type_filters";
    journal_call(kSite);
    GuiScope scope(kSite, false);
    if (scope) browser_of(scope.context()).model.clear_filters();
}

void file_browser_add_type_filter(const char* filter) {
    static constexpr const char* kSite = "file_browser_add_type_filter";
    journal_call(kSite, "%s", text_or_null(filter));
    GuiScope scope(kSite, false);
    if (!scope) return;
    if (!filter) {
        fail(kSite, "no filter text");
        return;
    }
    // False means the filter list is full; a filter already held is accepted without a trace.
    if (!browser_of(scope.context()).model.add_filter(filter))
        fail(kSite, "%zu type filters are held: \"%.64s\" is not added", kMaxBrowserFilters, filter);
}

void file_browser_open() {
    static constexpr const char* kSite = "file_browser_open";
    journal_call(kSite);
    GuiScope scope(kSite, false);
    if (!scope) return;
    BrowserSlot& b = browser_of(scope.context());
    // opening lasts until the next modal display, where the popup can be opened inside a frame.
    b.open = b.opening = true;
    b.has_selected = false;
    b.selected.clear();
    // The disk may have changed since the last listing. The directory, filters and typed name are
    // kept.
    b.model.refresh();
}

bool file_browser_is_opened() {
    static constexpr const char* kSite = "file_browser_is_opened";
    journal_call(kSite);
    // An answer found for this site is returned before any GUI scope is taken, so it does not
    // depend on a context.
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, false);
    return scope && browser_of(scope.context()).open;
}

void file_browser_close() {
    static constexpr const char* kSite = "file_browser_close";
    journal_call(kSite);
    GuiScope scope(kSite, false);
    if (!scope) return;
    BrowserSlot& b = browser_of(scope.context());
    // The selected text stays in the slot, but with has_selected false file_browser_get_selected
    // returns null.
    b.open = b.opening = b.has_selected = false;
}

// Call it in each frame while the dialog should be seen; with the dialog closed it draws nothing.
// The result is read afterwards through file_browser_has_selected and file_browser_get_selected.
void file_browser_display(int width, int height) {
    static constexpr const char* kSite = "file_browser_display";
    journal_call(kSite, "%d %d", width, height);
    GuiScope scope(kSite, true);
    if (!scope) return;
    BrowserSlot& b = browser_of(scope.context());
    if (!b.open || !pair_can_enter(kSite)) return;
    // One side of zero or less replaces both: 800 x 0 becomes 640 x 400.
    if (width <= 0 || height <= 0) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    if (width > kMaxSide || height > kMaxSide) {
        fail(kSite, "a dialog of %d x %d: each side at most %d", width, height, kMaxSide);
        width = ImMin(width, kMaxSide);
        height = ImMin(height, kMaxSide);
    }
    // Dear ImGui hides what follows "##" but hashes the whole string, so the dialog stays apart
    // from a window with the same visible title. A new title gives the dialog a new identity.
    const std::string name = b.title + "##tdc file browser";
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)), ImGuiCond_Always);
    if (b.flags & kBrowserNoModal) {
        if (ImGui::Begin(name.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings)) draw_contents(b);
        // End must follow Begin even when Begin returned false.
        ImGui::End();
        return;
    }
    // Opened once per file_browser_open. Asking in every frame would bring the popup back after it
    // had been closed.
    if (b.opening) ImGui::OpenPopup(name.c_str());
    b.opening = false;
    if (ImGui::BeginPopupModal(name.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings)) {
        draw_contents(b);
        // Has to run between BeginPopupModal and EndPopup, where this popup is the current one. It
        // carries out a pick, a cancel or an escape from draw_contents.
        if (!b.open) ImGui::CloseCurrentPopup();
        // Unlike End, EndPopup belongs only to a begin that returned true.
        ImGui::EndPopup();
    } else {
        b.open = false;  // closed by ImGui
    }
}

bool file_browser_has_selected() {
    static constexpr const char* kSite = "file_browser_has_selected";
    journal_call(kSite);
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    GuiScope scope(kSite, false);
    return scope && browser_of(scope.context()).has_selected;
}

// Null until something is picked. The pointer leads into the slot's own string, so copy the text
// before the next pick, open or init changes it.
const char* file_browser_get_selected() {
    static constexpr const char* kSite = "file_browser_get_selected";
    journal_call(kSite);
    GuiScope scope(kSite, false);
    if (!scope) return nullptr;
    const BrowserSlot& b = browser_of(scope.context());
    return b.has_selected ? b.selected.c_str() : nullptr;
}

// Gives the row's screen rectangle as left, top, right and bottom. It is false, with rect
// untouched, for a name that was not drawn in the last display, such as a row scrolled out of
// view.
bool file_browser_row_rect(const char* name, float* rect) {
    GuiScope scope("file_browser_row_rect", false);
    if (!scope || !name || !rect) return false;
    const BrowserSlot& b = browser_of(scope.context());
    const auto it = b.rows.find(name);
    if (it == b.rows.end()) return false;
    rect[0] = it->second.Min.x;
    rect[1] = it->second.Min.y;
    rect[2] = it->second.Max.x;
    rect[3] = it->second.Max.y;
    return true;
}

}  // namespace tdc::imgui
