#pragma once
// One script of a demo: what it is called, its language and run mode, where its text comes from,
// the text itself, the Lua state it runs in, its error bookkeeping and its live-coding settings.
//
// The record owns its texts (name, filename, zip_filename, source_code, error_msg): each is a heap
// copy with a terminating zero, or null for none, and only the record's own operations replace or
// release them. Copies of a record duplicate its texts. The Lua states it points to belong to the
// Lua plugin and are never released here.

#include "tdn/export.h"
#include "tdn/types.h"

struct lua_State;

namespace tdn {

// final: the destructor is not virtual, so nothing may be deleted through a base of this class.
class TDN_API Script final {
public:
    Script();
    Script(const Script& other);
    Script& operator=(const Script& other);
    ~Script();

    virtual bool init() { return true; }
    // Releases the owned texts; the source length becomes 0.
    virtual bool cleanup();

    // A null or empty text leaves the old value.
    void set_name(const char* text);
    void set_filename(const char* text);
    void set_zip_filename(const char* text);
    const char* get_name() const { return name; }
    const char* get_filename() const { return filename; }
    const char* get_zip_filename() const { return zip_filename; }

    // Keeps at most 255 characters; null leaves the field unchanged.
    void set_window3d_name(const char* text);
    const char* get_window3d_name() const { return window3d_name; }

    // A non-empty text replaces the source (followed by two zero bytes); `compiled` is not touched.
    void set_source_code(const char* text);
    const char* get_source_code() const { return source_code; }
    u64 get_source_code_len() const { return source_code_len; }

    void set_run_mode(SCRIPT_RUN_MODE mode) { run_mode = mode; }
    SCRIPT_RUN_MODE get_run_mode() const { return run_mode; }
    void set_language(SCRIPT_LANGUAGE lang) { language = lang; }
    SCRIPT_LANGUAGE get_language() const { return language; }
    void set_errors_state(bool on) { errors_state = on ? 1 : 0; }
    bool get_errors_state() const { return errors_state != 0; }

    // A non-empty text is stored as a copy; null or empty leaves no message.
    void set_error_msg(const char* text);
    const char* get_error_msg() const { return error_msg; }

    // Takes over the other script's source and clears `compiled` and `errors_state`.
    bool update(const Script* other);
    // Reloads the source from `path`, or from `filename` when `path` is null.
    bool update_from_file(const char* path);
    // Turns carriage returns into spaces in place, keeping the length and the line numbers; a
    // backslash before a carriage return moves one place right so that it still ends its line.
    static void cleanup_crlf(char* text);

    SCRIPT_RUN_MODE run_mode = SCRIPT_RUN_MODE_ZOMBIE;
    SCRIPT_LANGUAGE language = SCRIPT_LANGUAGE_LUA;
    char* name = nullptr;
    char* filename = nullptr;
    char* zip_filename = nullptr;
    u8 absolute_path = 0;
    char window3d_name[256] = {};
    char* source_code = nullptr;
    u64 source_code_len = 0;
    lua_State* lua_state = nullptr;
    lua_State* override_lua_state = nullptr;
    u8 new_lua_state = 0;
    u8 compiled = 0;
    i32 error_count = 0;
    u8 errors_state = 0;
    char* error_msg = nullptr;
    u8 live_coding = 0;
    f32 live_coding_interval = 0.2f;
    f32 live_coding_time = 0.0f;
    f32 live_coding_last_update = 0.0f;
    u8 update_from_file_pending = 0;

private:
    void copy_from(const Script& other);
};

}  // namespace tdn
