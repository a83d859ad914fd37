/*
 * Shows a file dialog by running zenity as a child process and reading the chosen path from its
 * output. zenity_file_dialog_arguments builds the command line from the dialog kind, the start
 * path and the filter, whose entries are split at ';' and their patterns at ','.
 * zenity_file_dialog runs it and sorts the exit status into chosen, cancelled or failed.
 */
#include "file_dialog_zenity.h"

#include "os/files.h"
#include "os/process.h"

namespace host {

namespace {

// More than any path; the engine keeps 1023 characters of it.
constexpr size_t kMaxOutput = 64 * 1024;
constexpr int kChosen = 0;
constexpr int kCancelled = 1;

// Makes a glob of one filter item: "png" and ".png" both become "*.png", while an item that
// already has a '*' is kept. A blank item comes back empty and the caller drops it.
std::string pattern_of(std::string item) {
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (item.empty() || item.find('*') != std::string::npos) return item;
    if (item.front() == '.') item.erase(item.begin());
    return "*." + item;
}

// The filter entry's patterns, blank-separated as zenity reads them.
std::string patterns_of(const std::string& entry) {
    // For "png, jpg" the result is "*.png *.jpg"; empty items leave no extra blanks.
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t comma = entry.find(',', from);
        const std::string p =
            pattern_of(entry.substr(from, comma == std::string::npos ? comma : comma - from));
        if (!p.empty()) out += (out.empty() ? "" : " ") + p;
        if (comma == std::string::npos) return out;
        from = comma + 1;
    }
}

}  // namespace

std::vector<std::string> zenity_file_dialog_arguments(os::Desktop::FileDialog kind, const std::string& filter,
                                                      const std::string& default_path) {
    std::vector<std::string> args{"zenity", "--file-selection"};
    if (kind == os::Desktop::FileDialog::save) args.emplace_back("--save");
    if (kind == os::Desktop::FileDialog::folder) args.emplace_back("--directory");
    if (!default_path.empty()) {
        std::string start = default_path;
        // With the slash the dialog opens inside the directory; without it, the directory would be
        // an entry selected in its parent.
        if (os::file_kind(start) == os::FileKind::directory && start.back() != '/') start += '/';
        // The "=" form: a path that begins with "-" is still a value.
        args.push_back("--filename=" + start);
    }
    if (kind != os::Desktop::FileDialog::folder) {
        // Each entry becomes a filter of its own: "png,jpg;txt" gives "--file-filter=*.png *.jpg"
        // and "--file-filter=*.txt". An empty filter adds no option.
        size_t from = 0;
        for (;;) {
            const size_t semicolon = filter.find(';', from);
            const std::string entry =
                filter.substr(from, semicolon == std::string::npos ? semicolon : semicolon - from);
            const std::string patterns = patterns_of(entry);
            if (!patterns.empty()) args.push_back("--file-filter=" + patterns);
            if (semicolon == std::string::npos) break;
            from = semicolon + 1;
        }
    }
    return args;
}

bool zenity_file_dialog(os::Desktop::FileDialog kind, const std::string& filter,
                        const std::string& default_path, std::string* chosen, std::string* why) {
    int status = 0;
    std::string output;
    if (!os::run_and_capture(zenity_file_dialog_arguments(kind, filter, default_path), &status, &output,
                             kMaxOutput, why))
        return false;
    // A cancelled dialog is no error: it returns false and sets no reason here, unlike the
    // unexpected status below.
    if (status == kCancelled) return false;
    if (status != kChosen) {
        *why = "zenity ended with status " + std::to_string(status);
        return false;
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    // A chosen dialog without a path counts as no choice, so on success `chosen` is never empty.
    if (output.empty()) return false;
    *chosen = output;
    return true;
}

}  // namespace host
