// The file browser's model: one directory listed through std::filesystem's error codes (nothing
// here throws), its entries ordered and filtered by type.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "tdc/imgui_file_browser.h"

namespace tdc::imgui {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string text) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 may be in a signed char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The path as the file layer reads it: a backslash is a separator on every system.
fs::path path_of(std::string text) {
#ifndef _WIN32
    std::replace(text.begin(), text.end(), '\\', '/');
#endif
    return fs::path(text);
}

// The local time of the last write, such as "2024-03-05 14:07". It is empty when the time cannot
// be read or converted, so the entry is listed without a date.
std::string date_of(const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_time_type when = entry.last_write_time(ec);
    if (ec) return {};
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(when));
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0) return {};
#else
    if (!localtime_r(&t, &local)) return {};
#endif
    char text[32];
    return std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local) ? text : "";
}

}  // namespace

BrowserModel::BrowserModel() {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    // Falls back to the root when the working directory cannot be read, so the model starts with
    // some directory to list.
    directory_ = ec ? std::string("/") : here.string();
    refresh();
}

// All checks work on a local path, so a refusal leaves the directory and its listing as they were.
// why may be null.
bool BrowserModel::set_directory(const std::string& path, std::string* why) {
    if (path.empty()) {
        if (why) *why = "an empty path";
        return false;
    }
    std::error_code ec;
    fs::path p = fs::absolute(path_of(path), ec);
    // Resolves "..", "." and links, so the directory kept is a plain absolute path that up() can
    // shorten one step at a time.
    if (!ec) p = fs::weakly_canonical(p, ec);
    if (ec || !fs::is_directory(p, ec)) {
        if (why) *why = ec ? ec.message() : std::string("no directory");
        return false;
    }
    directory_ = p.string();
    refresh();
    return true;
}

void BrowserModel::refresh() {
    listed_.clear();
    error_.clear();
    std::error_code ec;
    fs::directory_iterator it(fs::path(directory_), fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        error_ = ec.message();
        // The old listing is already cleared, so this empties the shown entries as well.
        apply_filter();
        return;
    }
    // A failed increment sets ec and turns the iterator into the end, which leaves the loop; the
    // error is picked up after it.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (listed_.size() >= kMaxBrowserEntries) {
            error_ = "more than " + std::to_string(kMaxBrowserEntries) + " entries: the first " +
                     std::to_string(kMaxBrowserEntries) + " are listed";
            break;
        }
        BrowserEntry e;
        e.name = it->path().filename().string();
        // Kept apart from ec so that one unreadable entry does not end the listing. Such an entry
        // counts as a file, with size 0 if its size cannot be read.
        std::error_code entry_ec;
        e.directory = it->is_directory(entry_ec);
        if (!e.directory) {
            const std::uintmax_t size = it->file_size(entry_ec);
            e.size = entry_ec ? 0 : static_cast<u64>(size);
        }
        e.date = date_of(*it);
        listed_.push_back(std::move(e));
    }
    if (ec && error_.empty()) error_ = ec.message();
    // Directories come first, then names by byte value, so "Zoo" stands before "apple".
    std::sort(listed_.begin(), listed_.end(), [](const BrowserEntry& a, const BrowserEntry& b) {
        if (a.directory != b.directory) return a.directory;
        return a.name < b.name;
    });
    apply_filter();
}

// Accepts only directories in the current listing, whether or not a filter is chosen. The iterator
// leaves out "..", so that name is refused here; up() does that step.
bool BrowserModel::enter(const std::string& name) {
    for (const BrowserEntry& e : listed_)
        if (e.directory && e.name == name)
            return set_directory((fs::path(directory_) / name).string(), nullptr);
    return false;
}

bool BrowserModel::up() {
    const fs::path here(directory_);
    const fs::path parent = here.parent_path();
    // The root is its own parent, which ends the climb.
    if (parent.empty() || parent == here) return false;
    return set_directory(parent.string(), nullptr);
}

// Brings the spellings to one form: "*.PNG", ".png" and "png" all become ".png", while null, "*"
// and "*.*" become the empty filter that passes every file. A repeated filter counts as success;
// false means the table is full.
bool BrowserModel::add_filter(const char* filter) {
    std::string f = filter ? lower(filter) : std::string();
    if (f == "*" || f == ".*" || f == "*.*") f.clear();
    if (!f.empty() && f[0] == '*') f.erase(0, 1);
    if (!f.empty() && f[0] != '.') f.insert(0, 1, '.');
    if (std::find(filters_.begin(), filters_.end(), f) != filters_.end()) return true;
    if (filters_.size() >= kMaxBrowserFilters) return false;
    filters_.push_back(f);
    // With none chosen, the first filter in the list takes effect at once.
    if (chosen_ < 0) chosen_ = 0;
    apply_filter();
    return true;
}

void BrowserModel::clear_filters() {
    filters_.clear();
    chosen_ = -1;
    apply_filter();
}

void BrowserModel::choose_filter(int index) {
    // Any index outside the list means no filter, so chosen_ is -1 or a valid index for passes().
    chosen_ = index >= 0 && static_cast<size_t>(index) < filters_.size() ? index : -1;
    apply_filter();
}

bool BrowserModel::passes(const BrowserEntry& e) const {
    if (e.directory || chosen_ < 0) return true;
    const std::string& f = filters_[static_cast<size_t>(chosen_)];
    if (f.empty()) return true;
    const std::string name = lower(e.name);
    // A suffix test that needs at least one character before it: "a.PNG" passes ".png", but a file
    // named just ".png" does not.
    return name.size() > f.size() && name.compare(name.size() - f.size(), f.size(), f) == 0;
}

// Rebuilds the shown entries from the full listing, so changing filters needs no new read of the
// disk. Whatever changes listed_, filters_ or chosen_ has to end with it.
void BrowserModel::apply_filter() {
    shown_.clear();
    for (const BrowserEntry& e : listed_)
        if (passes(e)) shown_.push_back(e);
}

}  // namespace tdc::imgui
