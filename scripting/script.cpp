/*
 * Gives a script record ownership of its C-string texts: copying a Script duplicates each text,
 * and the destructor releases them. The setters and both update functions build the new text
 * before they free the old one, so a failed allocation leaves the record as it was; set_error_msg
 * is the exception and frees first. Source text arrives through the setter, from another record or
 * from a file, and each way sets source_code_len together with the pointer.
 */
#include "tdn/script.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "os/files.h"

namespace tdn {

namespace {

// The one place where the record's texts are made and released. Allocation failures give null
// (no exception leaves the record); callers then keep what they had.
char* text_copy(const char* text, size_t length, size_t zeros) {
    // With length 5 and zeros 2 this allocates 7 bytes: the text, then its terminators. A length
    // of 0 still yields a buffer, so an empty text can be told from a failed copy.
    char* copy = new (std::nothrow) char[length + zeros];
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, text, length);
    std::memset(copy + length, 0, zeros);
    return copy;
}

void text_free(char*& text) {
    delete[] text;
    text = nullptr;
}

// Replaces `field` with a copy of a non-empty text; anything else leaves it.
void text_replace(char*& field, const char* text) {
    if (!text || !*text) return;
    char* copy = text_copy(text, std::strlen(text), 1);
    if (!copy) return;
    text_free(field);
    field = copy;
}

char* text_dup(const char* text) { return text ? text_copy(text, std::strlen(text), 1) : nullptr; }

}  // namespace

Script::Script() = default;

Script::Script(const Script& other) { copy_from(other); }

Script& Script::operator=(const Script& other) {
    // Self-assignment would otherwise free the texts that copy_from is about to read.
    if (this != &other) {
        cleanup();
        copy_from(other);
    }
    return *this;
}

Script::~Script() { cleanup(); }

// Overwrites the text pointers without freeing them, so the record must hold no texts at this
// point; operator= calls cleanup first for that reason. lua_state is copied as a bare pointer,
// which cleanup does not release.
void Script::copy_from(const Script& other) {
    run_mode = other.run_mode;
    language = other.language;
    name = text_dup(other.name);
    filename = text_dup(other.filename);
    zip_filename = text_dup(other.zip_filename);
    absolute_path = other.absolute_path;
    std::memcpy(window3d_name, other.window3d_name, sizeof(window3d_name));
    // The source may hold zero bytes (read from a file): copy its whole length.
    source_code = other.source_code
                      ? text_copy(other.source_code, static_cast<size_t>(other.source_code_len), 2)
                      : nullptr;
    // A failed copy must not leave a length beside a null pointer.
    source_code_len = source_code ? other.source_code_len : 0;
    lua_state = other.lua_state;
    override_lua_state = other.override_lua_state;
    new_lua_state = other.new_lua_state;
    compiled = other.compiled;
    error_count = other.error_count;
    errors_state = other.errors_state;
    error_msg = text_dup(other.error_msg);
    live_coding = other.live_coding;
    live_coding_interval = other.live_coding_interval;
    live_coding_time = other.live_coding_time;
    live_coding_last_update = other.live_coding_last_update;
    update_from_file_pending = other.update_from_file_pending;
}

bool Script::cleanup() {
    text_free(source_code);
    source_code_len = 0;
    text_free(zip_filename);
    text_free(filename);
    text_free(name);
    text_free(error_msg);
    return true;
}

void Script::set_name(const char* text) { text_replace(name, text); }
void Script::set_filename(const char* text) { text_replace(filename, text); }
void Script::set_zip_filename(const char* text) { text_replace(zip_filename, text); }

void Script::set_window3d_name(const char* text) {
    if (!text) return;
    std::memset(window3d_name, 0, sizeof(window3d_name));
    // Stops one byte short of the array, whose last byte stays zero from the memset. Longer names
    // are cut, and an empty text clears the name.
    std::memcpy(window3d_name, text, strnlen(text, sizeof(window3d_name) - 1));
}

void Script::set_source_code(const char* text) {
    if (!text || !*text) return;
    size_t length = std::strlen(text);
    char* copy = text_copy(text, length, 2);
    if (!copy) return;
    text_free(source_code);
    source_code = copy;
    source_code_len = length;
    errors_state = 0;  // a compile failure belonged to the old text
}

void Script::set_error_msg(const char* text) {
    text_free(error_msg);
    if (text && *text) error_msg = text_dup(text);
}

bool Script::update(const Script* other) {
    if (!other || !other->source_code || !other->source_code[0]) return false;
    size_t length = std::strlen(other->source_code);
    char* copy = text_copy(other->source_code, length, 2);
    if (!copy) return false;
    text_free(source_code);
    source_code = copy;
    source_code_len = length;
    compiled = 0;
    errors_state = 0;
    return true;
}

bool Script::update_from_file(const char* path) {
    const char* file = path ? path : filename;
    if (!file) return false;
    std::string bytes;
    // An empty or oversized file counts as a failed read, and the current source stays.
    if (!os::read_file(file, &bytes) || bytes.empty() || bytes.size() > INT32_MAX) return false;
    char* text = text_copy(bytes.data(), bytes.size(), 1);
    if (!text) return false;
    text_free(source_code);
    source_code = text;
    source_code_len = bytes.size();
    cleanup_crlf(source_code);
    return true;
}

// Rewrites in place without changing the length, so source_code_len stays valid. A lone \r becomes
// a blank, but after a backslash the two trade places: backslash, \r, \n turns into blank,
// backslash, \n. That keeps the backslash directly before the newline, where a line continuation
// needs it. The scan ends at the first zero byte.
void Script::cleanup_crlf(char* text) {
    if (!text) return;
    for (size_t i = 0; text[i]; ++i) {
        if (text[i] != '\r') continue;
        if (i > 0 && text[i - 1] == '\\') {
            text[i - 1] = ' ';
            text[i] = '\\';
        } else {
            text[i] = ' ';
        }
    }
}

}  // namespace tdn
