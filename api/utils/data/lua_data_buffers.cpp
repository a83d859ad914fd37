// The td_utils entries of data buffers that touch bytes: each checks its range first.

#include <cstring>
#include <string>
#include <vector>

#include "api/utils/data/lua_data.h"
#include "scripting/lua/data_range.h"
#include "tdn/data_buffers.h"
#include "tdn/script_utils.h"

namespace tdn::lua_data {

namespace {

using namespace tdn::lua;

// The values start as zeros, so a refused range still pushes N numbers. The bytes go through
// memcpy because a script's offset need not be aligned for a float.
template <size_t N>
int read_floats(lua_State* L, const char* entry) {
    float values[N] = {};
    with_data_range(L, 1, arg_count(L, 2), N * sizeof(float), entry,
                    [&](u8* bytes) { std::memcpy(values, bytes, sizeof(values)); });
    for (float v : values) lua_pushnumber(L, static_cast<lua_Number>(v));
    return static_cast<int>(N);
}

// The numbers are arguments 3 to N + 2, gathered before the range is opened, so the callback is
// one memcpy and either all N floats are written or none.
template <size_t N>
int write_floats(lua_State* L, const char* entry) {
    float values[N];
    for (size_t i = 0; i < N; ++i) values[i] = arg_float(L, 3 + static_cast<int>(i));
    with_data_range(L, 1, arg_count(L, 2), sizeof(values), entry,
                    [&](u8* bytes) { std::memcpy(bytes, values, sizeof(values)); });
    return 0;
}

// The width bytes at the offset, copied out under the buffers' lock.
bool copy_out(lua_State* L, int index, u64 offset, u64 width, const char* entry, std::vector<u8>* copy) {
    // False when the range is refused, with `copy` left as it was. The callers go on working with
    // `copy` after the lock is released.
    return with_data_range(L, index, offset, width, entry,
                           [&](u8* bytes) { copy->assign(bytes, bytes + width); });
}

}  // namespace

int buffer_kill(lua_State* L) {
    tdn_utils_buffer_kill(static_cast<unsigned char*>(arg_pointer(L, 1)));
    return 0;
}

// The arguments are source, its offset, destination, its offset and the count. Going through
// `copy` also makes overlapping ranges come out right: 8 bytes moved from offset 0 to offset 4 of
// one buffer arrive as they were before the write.
int buffer_copy(lua_State* L) {
    static constexpr const char* kEntry = "td_utils.buffer_copy";
    const u64 count = arg_count(L, 5);
    std::vector<u8> copy;
    // Source first, then destination, each under its own check: one may be a block, the other a
    // data buffer, and the lock is never held twice.
    if (!copy_out(L, 1, arg_count(L, 2), count, kEntry, &copy)) return 0;
    with_data_range(L, 3, arg_count(L, 4), count, kEntry, [&](u8* bytes) {
        // An empty vector may give a null data(), which memcpy does not accept even for 0 bytes.
        if (count) std::memcpy(bytes, copy.data(), static_cast<size_t>(count));
    });
    return 0;
}

int buffer_read_byte(lua_State* L) {
    u8 value = 0;
    with_data_range(L, 1, arg_count(L, 2), 1, "td_utils.buffer_read_byte",
                    [&](u8* bytes) { value = *bytes; });
    push_int(L, value);
    return 1;
}

int buffer_write_byte(lua_State* L) {
    // The low 8 bits are kept: 300 is written as 44 and -1 as 255.
    const auto value = static_cast<unsigned char>(arg_int(L, 3));
    with_data_range(L, 1, arg_count(L, 2), 1, "td_utils.buffer_write_byte",
                    [&](u8* bytes) { *bytes = value; });
    return 0;
}

int buffer_read_u32(lua_State* L) {
    unsigned int value = 0;
    // `bytes` already points at the script's offset, so the export gets 0; passing the offset
    // again would count it twice.
    with_data_range(L, 1, arg_count(L, 2), 4, "td_utils.buffer_read_u32",
                    [&](u8* bytes) { tdn_utils_buffer_read_u32(bytes, 0, &value); });
    push_int(L, value);
    return 1;
}

int buffer_write_u32(lua_State* L) {
    // The low 32 bits are kept, so -1 is stored as 0xFFFFFFFF.
    const auto value = static_cast<unsigned int>(arg_int(L, 3));
    with_data_range(L, 1, arg_count(L, 2), 4, "td_utils.buffer_write_u32",
                    [&](u8* bytes) { tdn_utils_buffer_write_u32(bytes, 0, value); });
    return 0;
}

int buffer_read_1f(lua_State* L) { return read_floats<1>(L, "td_utils.buffer_read_1f"); }
int buffer_read_2f(lua_State* L) { return read_floats<2>(L, "td_utils.buffer_read_2f"); }
int buffer_read_3f(lua_State* L) { return read_floats<3>(L, "td_utils.buffer_read_3f"); }
int buffer_read_4f(lua_State* L) { return read_floats<4>(L, "td_utils.buffer_read_4f"); }
int buffer_write_1f(lua_State* L) { return write_floats<1>(L, "td_utils.buffer_write_1f"); }
int buffer_write_2f(lua_State* L) { return write_floats<2>(L, "td_utils.buffer_write_2f"); }
int buffer_write_3f(lua_State* L) { return write_floats<3>(L, "td_utils.buffer_write_3f"); }
int buffer_write_4f(lua_State* L) { return write_floats<4>(L, "td_utils.buffer_write_4f"); }

// Takes a string or a number, which lua_tolstring turns into text; another type pushes 0. The text
// is cut to the maximum in argument 4 and no terminator is added: "abcdef" with a maximum of 4
// writes "abcd" and pushes 4. A refused range also pushes 0.
int buffer_write_string(lua_State* L) {
    size_t length = 0;
    const char* text = lua_type(L, 3) == LUA_TSTRING || lua_type(L, 3) == LUA_TNUMBER
                           ? lua_tolstring(L, 3, &length)
                           : nullptr;
    u64 n = 0;
    if (text) {
        // Up to the text's first zero byte, as the export copies it.
        const u64 maximum = arg_count(L, 4);
        const u64 chars = strnlen(text, length);
        const u64 want = chars < maximum ? chars : maximum;
        if (with_data_range(L, 1, arg_count(L, 2), want, "td_utils.buffer_write_string", [&](u8* bytes) {
                if (want) std::memcpy(bytes, text, static_cast<size_t>(want));
            }))
            n = want;
    }
    push_int(L, static_cast<i64>(n));
    return 1;
}

// Pushes the text and its length. The search for the zero byte is held to the smaller of the
// maximum and the bytes left: with 10 bytes left and a maximum of 64, a text without a terminator
// ends after 10.
int buffer_read_string(lua_State* L) {
    const u64 maximum = arg_count(L, 3);
    std::string text;
    // The largest maximum (-1 from a script) reads nothing.
    if (maximum != ~0ull)
        with_data_rest(L, 1, arg_count(L, 2), "td_utils.buffer_read_string", [&](const u8* bytes, u64 left) {
            const u64 bound = left < maximum ? left : maximum;
            const auto* at = reinterpret_cast<const char*>(bytes);
            text.assign(at, strnlen(at, static_cast<size_t>(bound)));
        });
    // Pushed from the local copy after the callback has returned, because lua_pushlstring
    // allocates and can raise a Lua error, which must not happen with the lock held.
    lua_pushlstring(L, text.data(), text.size());
    push_int(L, static_cast<i64>(text.size()));
    return 2;
}

// Takes the buffer, its size and an offset; pushes the line without its feed and the step to the
// next one. For "ab\ncd" of size 5, offset 0 gives "ab" and 3, offset 3 gives "cd" and 3, and
// offset 6 gives an empty text and 0. An empty line has step 1, so a step of 0 is what tells a
// script to stop.
int buffer_read_line(lua_State* L) {
    const u64 size = arg_count(L, 2), offset = arg_count(L, 3);
    std::string line;
    u64 step = 0;
    // Testing offset < size first keeps the unsigned size - offset from wrapping to a huge width.
    if (arg_pointer(L, 1) && offset < size)
        with_data_range(L, 1, offset, size - offset, "td_utils.buffer_read_line", [&](u8* bytes) {
            const u64 left = size - offset;
            const void* feed = std::memchr(bytes, '\n', static_cast<size_t>(left));
            const u64 n = feed ? static_cast<u64>(static_cast<const u8*>(feed) - bytes) : left;
            line.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
            // The feed is stepped over. A last line without one gets the same + 1, which puts the
            // next offset past the end.
            step = n + 1;
        });
    lua_pushlstring(L, line.data(), line.size());
    push_int(L, static_cast<i64>(step));
    return 2;
}

int buffer_to_file(lua_State* L) {
    static constexpr const char* kEntry = "td_utils.buffer_to_file";
    const u64 size = arg_count(L, 2);
    const char* name = arg_string(L, 3);
    std::vector<u8> copy;
    // Written from a copy: the buffers' lock is not held over a file write.
    bool ok = name && copy_out(L, 1, 0, size, kEntry, &copy);
    if (ok) {
        // Gives the export a non-null address when there are 0 bytes, since an empty vector's
        // data() may be null.
        static u8 none = 0;
        ok = tdn_utils_buffer_to_file(copy.empty() ? &none : copy.data(), copy.size(), name);
    }
    push_bool(L, ok);
    return 1;
}

int execute_from_buffer(lua_State* L) {
    const u64 size = arg_count(L, 2);
    std::vector<u8> copy;
    // The chunk runs once copy_out has returned and released the lock, so it can call the buffer
    // entries itself. A refused range skips the run and pushes false.
    bool ok = copy_out(L, 1, 0, size, "td_utils.execute_from_buffer", &copy) &&
              tdn_utils_execute_from_buffer(0, copy.data(), copy.size(), tdn::SCRIPT_LANGUAGE_LUA);
    push_bool(L, ok);
    return 1;
}

}  // namespace tdn::lua_data
