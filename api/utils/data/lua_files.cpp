// The td_utils entries of files, ini files, memory zips, the file cipher and paths.

#include <cstring>

#include "api/utils/data/lua_data.h"
#include "scripting/lua/binding.h"
#include "tdc/file_utils.h"
#include "tdn/files.h"
#include "tdn/memory_zip.h"

namespace tdn::lua_data {

namespace {

using namespace tdn::lua;

// The key text's bytes up to its first zero byte; a missing key is null with length 0.
struct Key {
    unsigned char* bytes = nullptr;
    unsigned int length = 0;
    // `bytes` points into the Lua string itself, not at a copy. It holds while the argument is on
    // the stack, so a Key must not outlive the entry that made it.
    Key(lua_State* L, int index) {
        const char* text = arg_string(L, index);
        if (!text) return;
        bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(text));
        const size_t n = std::strlen(text);
        // Held to the 32-bit maximum, because a plain cast would wrap: a length of 0x100000000
        // would become 0.
        length = n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(n);
    }
};

using CipherFn = bool (*)(const char*, const char*, unsigned char*, unsigned int);

// Pushes one boolean. Without an input or output name the && stops before `fn` is called; a
// missing key is still passed on, as null with length 0, for `fn` to judge.
int cipher(lua_State* L, CipherFn fn) {
    const char* input = arg_string(L, 1);
    const char* output = arg_string(L, 2);
    const Key key(L, 3);
    push_bool(L, input && output && fn(input, output, key.bytes, key.length));
    return 1;
}

}  // namespace

// The name is argument 2. Pushes the text, or nil when nothing was read, and the size as the
// export reports it, which can exceed the text's length when the file holds a zero byte.
int file_read(lua_State* L) {
    unsigned long long size = 0;
    unsigned char* bytes = tdn_utils_file_read(arg_string(L, 2), &size);
    if (bytes)
        lua_pushstring(L, reinterpret_cast<const char*>(bytes));  // up to its first zero byte
    else
        lua_pushnil(L);
    // Freed after the push, since lua_pushstring makes its own copy from these bytes. A failed
    // read comes here with null.
    tdn_utils_file_free_buffer(bytes);
    push_int(L, static_cast<i64>(size));
    return 2;
}

int file_write(lua_State* L) {
    const char* name = arg_string(L, 1);
    const char* text = arg_string(L, 2);
    push_bool(L, name && text &&
                     tdn_utils_file_write(name, reinterpret_cast<unsigned char*>(const_cast<char*>(text)),
                                          std::strlen(text)));
    return 1;
}

int ini_file_read(lua_State* L) {
    const char* name = arg_string(L, 1);
    char value[256] = {};
    bool found = false;
    // Without a file name the export is skipped, and the zeroed `value` is pushed as an empty
    // string with false.
    if (name && *name)
        found = tdn_utils_ini_file_read(name, arg_string(L, 2), arg_string(L, 3), arg_string(L, 4), value,
                                        sizeof(value));
    lua_pushstring(L, value);
    push_bool(L, found);
    return 2;
}

int memory_zip_open(lua_State* L) {
    const char* name = arg_string(L, 1);
    size_t size = 0;
    // Numbers are not accepted as an archive. The length comes from Lua rather than strlen, so
    // zero bytes inside the archive are kept.
    const char* archive = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &size) : nullptr;
    // The memory zip keeps a copy, so the string may be collected once this returns.
    push_bool(L, tdn_utils_memory_zip_open(name, reinterpret_cast<unsigned char*>(const_cast<char*>(archive)),
                                           size));
    return 1;
}

int zip_set_decypher_key(lua_State* L) {
    // A missing key is passed on as null with length 0.
    const Key key(L, 1);
    tdn_utils_zip_set_decypher_key(key.bytes, key.length);
    return 0;
}

int cypher_file(lua_State* L) { return cipher(L, tdn_utils_cypher_file); }
int decypher_file(lua_State* L) { return cipher(L, tdn_utils_decypher_file); }

int extract_filename_from_path(lua_State* L) {
    char dir[2048] = {};
    char name[1024] = {};
    tdc::ExtractFilenameFromPath(arg_name(L, 1), dir, sizeof(dir), name, sizeof(name));
    // The results come name first, then directory, the reverse of the order in which the areas are
    // passed.
    lua_pushstring(L, name);
    lua_pushstring(L, dir);
    return 2;
}

}  // namespace tdn::lua_data
