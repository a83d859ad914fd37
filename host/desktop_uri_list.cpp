/*
 * Turns the text of a dropped URI list into plain file paths. files_of_uri_list cuts the list into
 * lines, local_path takes the path out of a line that names a file of this machine, and
 * percent_decode turns that path into the bytes of the name. A line that fails either step is
 * skipped and the others still count, so the result may be empty.
 */
#include "desktop_uri_list.h"

namespace host {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// False for a name holding an encoded NUL; a '%' without two hex digits stays as it is.
bool percent_decode(std::string_view text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a '%' among the last two characters is kept as
        // it stands. For "%2F", high is 2 and low is 15, which gives 2 * 16 + 15 = 47, the '/'.
        const int high = text[i] == '%' && i + 2 < text.size() ? hex_value(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_value(text[i + 2]) : -1;
        if (low < 0) {
            *out += text[i];
            continue;
        }
        const char c = static_cast<char>(high * 16 + low);
        if (c == '\0') return false;
        *out += c;
        i += 2;
    }
    return true;
}

// The path of a file: URI of this machine; empty for any other URI.
std::string_view local_path(std::string_view uri, std::string_view this_host) {
    constexpr std::string_view kScheme = "file:";
    if (uri.substr(0, kScheme.size()) != kScheme) return {};
    uri.remove_prefix(kScheme.size());
    // Without "//" there is no host part: "file:/a" gives "/a", while "file:a" is not absolute and
    // gives nothing.
    if (uri.substr(0, 2) != "//") return uri.substr(0, 1) == "/" ? uri : std::string_view();
    uri.remove_prefix(2);
    const size_t slash = uri.find('/');
    if (slash == std::string_view::npos) return {};
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost" && host != this_host) return {};
    return uri.substr(slash);
}

}  // namespace

std::vector<std::string> files_of_uri_list(std::string_view list, std::string_view this_host) {
    std::vector<std::string> files;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // The last line may lack a line end; npos + 1 would wrap to 0, remove nothing and keep the
        // loop running forever.
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::string_view path = local_path(line, this_host);
        std::string name;
        if (!path.empty() && percent_decode(path, &name)) files.push_back(std::move(name));
    }
    return files;
}

}  // namespace host
