/*
 * Reads and writes single values in INI text, working on the whole file in memory. Both calls
 * split the text into lines and let locate walk them, with classify deciding what each line is,
 * until the pair's line or the spot for a new pair is known. A read copies the value or the
 * fallback to the caller; a write builds the complete new text and hands it to the file layer in
 * one call. Names, values and lines are views into the loaded text, so that string must stay alive
 * and unchanged while they are in use.
 */
#include "tdc/ini.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "os/files.h"
#include "tdc/text.h"

namespace tdc::utils {

namespace {

std::string_view trimmed(std::string_view text) {
    // The line feed is not in the set because split_lines has already taken it out; '\r' is, so
    // the end of a CRLF line does not become part of a value.
    const char* blanks = " \t\r\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Folds just A to Z, whatever the locale; bytes above 127 have to match exactly.
        const auto lx = x >= 'A' && x <= 'Z' ? x + 32 : x, ly = y >= 'A' && y <= 'Z' ? y + 32 : y;
        if (lx != ly) return false;
    }
    return true;
}

// One line of the file as it reads.
struct Line {
    enum Kind { other, section, pair } kind = other;
    std::string_view name;   // the section's or the key's, trimmed
    std::string_view value;  // a pair's, trimmed
};

// Blank lines, comments, a '[' without its ']' and text without '=' all stay `other`, which locate
// passes over without ending the section.
Line classify(std::string_view raw) {
    const std::string_view text = trimmed(raw);
    Line line;
    if (text.empty() || text[0] == ';' || text[0] == '#') return line;
    if (text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return line;
        line.kind = Line::section;
        line.name = trimmed(text.substr(1, close - 1));
        return line;
    }
    // The first '=' divides the pair, so "a = b=c" gives the name "a" and the value "b=c".
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return line;
    line.kind = Line::pair;
    line.name = trimmed(text.substr(0, equals));
    line.value = trimmed(text.substr(equals + 1));
    return line;
}

// The file's lines, split at line feeds; each keeps whatever else it holds ('\r' included).
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The file's text; a missing file reads empty when `missing_ok`. False for anything the file layer
// refuses or cannot read.
bool read_text(const char* path, std::string* text, bool missing_ok, std::string* error) {
    os::FileReadFailure failure;
    if (os::read_file(path, text, &failure)) return true;
    // Only a path that names nothing is a missing file; a name too long to look up is a failure.
    std::error_code ignored;
    if (missing_ok && std::filesystem::status(os::native_path(path), ignored).type() ==
                          std::filesystem::file_type::not_found)
        return true;
    if (error) *error = failure.reason;
    return false;
}

// Where the key of the section lies: the line of its pair, or where a new pair of it goes.
struct Place {
    bool section_found = false;
    bool key_found = false;
    size_t line = 0;  // the pair's line, or the line after which a new pair goes
    std::string_view value;
};

Place locate(const std::vector<std::string_view>& lines, std::string_view section, std::string_view key) {
    Place place;
    // An empty section name stands for the pairs ahead of the first header, so it counts as found
    // even in an empty file.
    bool inside = section.empty();
    place.section_found = inside;
    size_t last_content = 0;  // the header or last pair of the section, plus one
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line line = classify(lines[i]);
        if (line.kind == Line::section) {
            if (inside) break;  // the section ended; a repeated section is not read
            inside = same_name(line.name, section);
            if (inside) {
                place.section_found = true;
                last_content = i + 1;
            }
            continue;
        }
        if (!inside || line.kind != Line::pair) continue;
        last_content = i + 1;
        if (same_name(line.name, key)) {
            place.key_found = true;
            place.line = i;
            place.value = line.value;
            return place;
        }
    }
    // A new pair goes right behind the section's last pair, or its header, and not behind trailing
    // blanks or comments. For "[a]", "x=1", "", "[b]" and a new key in a, this is 2, ahead of the
    // blank line.
    place.line = last_content;
    return place;
}

bool refuse(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

bool has_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool ini_file_read(const char* path, const char* section, const char* key, const char* fallback, char* out,
                   u64 capacity, std::string* error) {
    const auto give = [&](std::string_view text) {
        if (out && capacity > 0) copy_text_to_caller(out, static_cast<size_t>(capacity), text);
    };
    std::string text;
    if (!path || !*path || !section || !key || !read_text(path, &text, true, error)) {
        give(fallback ? fallback : "");
        return false;
    }
    const Place place = locate(split_lines(text), trimmed(section), trimmed(key));
    give(place.key_found ? place.value : std::string_view(fallback ? fallback : ""));
    // A key with an empty value still counts as found: the caller gets "" and true, not the
    // fallback.
    return place.key_found;
}

bool ini_file_write(const char* path, const char* section, const char* key, const char* value,
                    std::string* error) {
    if (!path || !*path) return refuse(error, "no file name");
    if (!section || !key || !value) return refuse(error, "no section, key or value");
    const std::string_view s = trimmed(section), k = trimmed(key), v = trimmed(value);
    // classify ends a section name at the first ']', so such a name would read back shorter. The
    // break test takes the untrimmed argument, since trimming would hide a '\r' at either end.
    if (has_break(section) || s.find(']') != std::string_view::npos)
        return refuse(error, "a section name that no line can hold");
    // Each of these would read back as something else: "a=b" as the key "a", a leading '[' as a
    // header, a leading ';' or '#' as a comment.
    if (k.empty() || has_break(key) || k.find('=') != std::string_view::npos || k[0] == '[' || k[0] == ';' ||
        k[0] == '#')
        return refuse(error, "a key name that no line can hold");
    if (has_break(value)) return refuse(error, "a value holding a line break");

    std::string text;
    if (!read_text(path, &text, true, error)) return false;
    const std::vector<std::string_view> lines = split_lines(text);
    const std::string_view end_of_line = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const std::string pair = std::string(k) + "=" + std::string(v);
    const Place place = locate(lines, s, k);

    std::string out;
    out.reserve(text.size() + pair.size() + s.size() + 8);
    const auto put = [&](std::string_view line) {
        out.append(line);
        out.append(end_of_line);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        if (place.key_found && i == place.line) {
            put(pair);
            continue;
        }
        if (place.section_found && !place.key_found && i == place.line) put(pair);
        put(lines[i]);
    }
    // The loop stops before index lines.size(), so a pair that belongs behind the very last line
    // is added here. This also serves an empty file with an empty section name, where both sides
    // are 0.
    if (place.section_found && !place.key_found && place.line == lines.size()) put(pair);
    if (!place.section_found) {
        // Sets the new section off with a blank line, unless the file is empty or already ends in
        // one. The name cannot be empty here, because locate reports the empty section as found.
        if (!lines.empty() && !trimmed(lines.back()).empty()) out.append(end_of_line);
        put("[" + std::string(s) + "]");
        put(pair);
    }
    return os::write_file_replacing(path, out.data(), out.size(), error);
}

}  // namespace tdc::utils
