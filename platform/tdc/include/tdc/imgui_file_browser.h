#pragma once
// The GUI file browser: one per GUI context, kept in the context's add-on slot, on the calling
// thread's selected context (tdc/imgui.h). Every operation journals "imgui.<operation>
// <arguments>"; display needs the open frame, the others a context.
//
// The browser lists one directory: its current directory (the process's current directory at
// first), read with std::filesystem through error codes, at most kMaxBrowserEntries entries
// (directories first, then files, each group by name); an unreadable directory lists nothing and
// the dialog shows why. Type filters narrow the files shown: "png", ".png" and "*.png" are one
// filter, compared without case; "", "*" and ".*" or none at all show every file. The dialog shows
// the path, an up button, the entries in a table (name, size, date), the filter choice, and OK
// and Cancel; a double-click enters a directory or picks a file.

#include <cstddef>
#include <string>
#include <vector>

#include "tdc/types.h"

namespace tdc::imgui {

inline constexpr size_t kMaxBrowserEntries = 100000;
inline constexpr size_t kMaxBrowserFilters = 64;

// init's flags.
inline constexpr int kBrowserSelectDirectory = 1;  // pick a directory instead of a file
inline constexpr int kBrowserEnterNewName = 2;     // the user may type a file name that is not there
inline constexpr int kBrowserNoModal = 4;          // a plain window instead of a modal dialog
inline constexpr int kBrowserCloseOnEscape = 8;    // Escape closes it
inline constexpr int kBrowserFlagsKnown = 15;

// Resets the browser to the flags (other bits dropped, traced): closed, nothing picked, the title
// "file browser", the filters kept.
void file_browser_init(int flags);
// Null is the empty title.
void file_browser_set_title(const char* title);
// An existing directory becomes the current one; anything else leaves it, traced.
void file_browser_set_current_directory(const char* directory);
void file_browser_clear_type_filters();
// Null, or a new filter past kMaxBrowserFilters, is refused, traced.
void file_browser_add_type_filter(const char* filter);
// Shows the dialog from the next display, re-reading the directory; forgets what was picked.
void file_browser_open();
bool file_browser_is_opened();
void file_browser_close();
// Draws the open dialog at that size in pixels (0 or less: 640 by 400).
void file_browser_display(int width, int height);
// True from a pick until the next open or close.
bool file_browser_has_selected();
// The picked path, absolute; the browser's own text, valid until the next open. Null when none.
const char* file_browser_get_selected();

// Test seam: the screen rectangle (x0, y0, x1, y1) of the named entry's row in the selected
// context's last display; false when it was not drawn.
bool file_browser_row_rect(const char* name, float* rect);

// ---- The browser's model, used without a GUI ----

struct BrowserEntry {
    std::string name;
    bool directory = false;
    u64 size = 0;
    std::string date;  // "YYYY-MM-DD HH:MM", local time; empty when unknown
};

class BrowserModel {
public:
    BrowserModel();
    // Sets and lists the directory; false (the current one kept) when it is none.
    bool set_directory(const std::string& path, std::string* why);
    // Lists the current directory again.
    void refresh();
    // Into a listed directory by name; up to the parent (false at the root).
    bool enter(const std::string& name);
    bool up();
    const std::string& directory() const { return directory_; }
    // The entries shown under the chosen filter; why the directory could not be read (else empty).
    const std::vector<BrowserEntry>& entries() const { return shown_; }
    const std::string& error() const { return error_; }

    // Filters as added, normalised (".png"); the empty text stands for every file. False when
    // kMaxBrowserFilters are held and the filter is new: it is not added.
    bool add_filter(const char* filter);
    void clear_filters();
    const std::vector<std::string>& filters() const { return filters_; }
    // -1 every file; otherwise an index into filters().
    void choose_filter(int index);
    int chosen_filter() const { return chosen_; }
    bool passes(const BrowserEntry& e) const;

    bool select_directories = false;

private:
    void apply_filter();
    std::string directory_;
    std::string error_;
    std::vector<BrowserEntry> listed_;
    std::vector<BrowserEntry> shown_;
    std::vector<std::string> filters_;
    int chosen_ = -1;
};

}  // namespace tdc::imgui
