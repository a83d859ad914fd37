/*
 * Reads arguments from a Lua stack as C++ values, pushes plain results back and registers native
 * functions in Lua modules. The readers answer a value they cannot use with 0, null or a
 * substitute text, and the checking ones that are given an entry name also record a failure under
 * it. Addresses from scripts can be checked against Lua's own block sizes or against the engine's
 * data buffers, live nodes, renderers and render windows, which arg_pointer alone does not do.
 */
#include "scripting/lua/binding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "engine/data_buffers.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "scripting/lua_libs.h"
#include "tdc/node.h"

namespace tdn::lua {

// Lua's conversion accepts whole floats and numeric strings, so 7.0 and "7" read as 7. A fraction
// such as 2.5 does not convert and gives 0, as do nil and booleans.
i64 arg_int(lua_State* L, int index) {
    int ok = 0;
    lua_Integer v = lua_tointegerx(L, index, &ok);
    return ok ? static_cast<i64>(v) : 0;
}

f64 arg_number(lua_State* L, int index) {
    int ok = 0;
    lua_Number v = lua_tonumberx(L, index, &ok);
    return ok ? static_cast<f64>(v) : 0.0;
}

// Drops the fraction and lets negative values wrap around: 3.7 gives 3, and -1 gives 2^64 - 1.
u64 arg_count(lua_State* L, int index) {
    f64 v = arg_number(L, index);
    if (std::isnan(v)) return 0;
    constexpr f64 two_64 = 18446744073709551616.0;
    f64 magnitude = std::trunc(std::fabs(v));
    // Converting a double of 2^64 or more to u64 is undefined, so such magnitudes are capped
    // before the cast.
    u64 m = magnitude >= two_64 ? ~u64{0} : static_cast<u64>(magnitude);
    return v < 0 ? u64{0} - m : m;
}

bool arg_size(lua_State* L, int index, u64 max, const char* entry, u64* size) {
    *size = 0;
    char asked[64];
    int is_integer = 0;
    // Integers are tried first because a double holds them exactly only up to 2^53; larger sizes
    // could be rounded on the other path.
    const lua_Integer whole = lua_tointegerx(L, index, &is_integer);
    if (is_integer) {
        if (whole >= 0 && static_cast<u64>(whole) <= max) {
            *size = static_cast<u64>(whole);
            return true;
        }
        std::snprintf(asked, sizeof(asked), "%lld", static_cast<long long>(whole));
    } else {
        const f64 v = arg_number(L, index);
        const f64 t = std::trunc(v);  // -0.5 gives -0.0, which is 0
        constexpr f64 two_64 = 18446744073709551616.0;
        // The order matters: the first two tests turn away NaN, infinities and anything the cast
        // to u64 could not represent.
        if (t >= 0 && t < two_64 && static_cast<u64>(t) <= max) {
            *size = static_cast<u64>(t);
            return true;
        }
        // As Lua prints the number; a NaN's sign bit would only confuse.
        if (std::isnan(v))
            std::snprintf(asked, sizeof(asked), "nan");
        else
            std::snprintf(asked, sizeof(asked), "%.14g", v);
    }
    fail_as(CallSite::current(), entry, "argument %d is %s, not a size from 0 to %llu", index, asked,
            static_cast<unsigned long long>(max));
    return false;
}

// Clamps to the range instead of cutting off high bits: 3000000000 gives 2147483647, where a plain
// cast would typically turn negative.
i32 arg_saturated_i32(lua_State* L, int index) {
    constexpr i64 kLow = std::numeric_limits<i32>::min(), kHigh = std::numeric_limits<i32>::max();
    int ok = 0;
    const lua_Integer v = lua_tointegerx(L, index, &ok);
    if (ok) return static_cast<i32>(std::clamp<i64>(v, kLow, kHigh));
    // Numbers past 64 bits (all of them whole); a fraction or NaN reads 0 as with arg_int.
    const f64 n = arg_number(L, index);
    // Whole values below 2^63 have already converted above, so what reaches this limit is too
    // large for 64 bits and only its sign matters. NaN fails the comparison.
    if (std::fabs(n) >= 9.2e18) return static_cast<i32>(n > 0 ? kHigh : kLow);
    return 0;
}

// For a number, lua_tolstring replaces the stack value itself with a string, so do not use this on
// a key during lua_next. The pointer belongs to Lua and is good only while that string is alive.
const char* arg_string(lua_State* L, int index) {
    int t = lua_type(L, index);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return nullptr;
    return lua_tolstring(L, index, nullptr);
}

// Takes real numbers only: the string "5" gives 0 here but 5 with arg_int.
i64 arg_optional_int(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TNUMBER ? arg_int(L, index) : 0;
}

bool arg_frame_flag(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) != 0;
        case LUA_TNONE:
            return false;
        // Everything else follows the integer rule: nil, 0.5 and "abc" give false, 1 and "1" give
        // true.
        default:
            return arg_int(L, index) != 0;
    }
}

namespace {
// The text rules' one formatter into a zeroed buffer: strings as they are, numbers "%f" of the
// single-precision value (cut to the buffer), nil and booleans as the rule says, anything else (an
// absent value too) `other`. A null `boolean` formats booleans by the integer rule.
const char* formatted_text(lua_State* L, int index, char (&buffer)[kTextRuleBytes], const char* nil,
                           const char* boolean, const char* other) {
    // The result can point into this buffer, into a Lua string or to a literal, so callers must
    // keep both the buffer and the stack value until they are done with it.
    std::memset(buffer, 0, sizeof(buffer));
    switch (lua_type(L, index)) {
        case LUA_TSTRING:
            return lua_tolstring(L, index, nullptr);
        case LUA_TNUMBER:
            // Bounded: a number of 1e24 and more has a longer text than the buffer holds.
            std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(arg_float(L, index)));
            return buffer;
        case LUA_TNIL:
            return nil;
        case LUA_TBOOLEAN:
            if (boolean) return boolean;
            // Lua does not convert booleans to integers, so true and false both print as "0" here.
            std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(arg_int(L, index)));
            return buffer;
        default:
            return other;
    }
}
}  // namespace

const char* arg_text(lua_State* L, int index, char (&buffer)[kTextRuleBytes]) {
    return formatted_text(L, index, buffer, "[nil]", "[_NOT_ALLOWED_]", "[_NOT_ALLOWED_]");
}

const char* arg_plain_text(lua_State* L, int index, char (&buffer)[kTextRuleBytes]) {
    return formatted_text(L, index, buffer, "nil", nullptr, "");
}

const char* arg_utils_text(lua_State* L, int index, char (&buffer)[kTextRuleBytes]) {
    return formatted_text(L, index, buffer, "nil", nullptr, "[_NOT_ALLOWED_]");
}

// Stricter than arg_string: a number gives null and is not turned into a string on the stack.
const char* arg_name(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TSTRING) return nullptr;
    return lua_tolstring(L, index, nullptr);
}

void* arg_pointer(lua_State* L, int index) { return lua_touserdata(L, index); }

// Reports only a shortage it can prove. A block has a length known to Lua and an address inside a
// data buffer has a known rest; for other addresses and types the answer is true, so true does not
// mean the bytes exist.
bool pointer_holds(lua_State* L, int index, u64 size, const char* entry) {
    const unsigned long long wanted = size;
    switch (lua_type(L, index)) {
        case LUA_TUSERDATA:
            if (size <= lua_rawlen(L, index)) return true;
            fail_as(CallSite::current(), entry, "%llu bytes from a block of %llu", wanted,
                    static_cast<unsigned long long>(lua_rawlen(L, index)));
            return false;
        case LUA_TLIGHTUSERDATA: {
            const void* address = lua_touserdata(L, index);
            u64 left = 0;
            // The order of the tests matters: `left` is set by the callback, so it can be compared
            // only after the lookup has succeeded.
            if (!address ||
                !data_buffer_with_rest(engine_kernel(), address, 0,
                                       [&](const u8*, u64 rest) { left = rest; }) ||
                size <= left)
                return true;
            fail_as(CallSite::current(), entry,
                    "%llu bytes from a data buffer with %llu left at that address", wanted,
                    static_cast<unsigned long long>(left));
            return false;
        }
        default:
            return true;
    }
}

// The strict counterpart of pointer_holds: whatever cannot be shown to hold the range is refused.
// On success it returns the argument's own address, so the caller still has to add `offset`.
const void* arg_data_range(lua_State* L, int index, u64 offset, u64 width, const char* entry) {
    const void* address = lua_touserdata(L, index);
    const unsigned long long o = offset, w = width;
    switch (lua_type(L, index)) {
        case LUA_TLIGHTUSERDATA:
            if (address && data_buffer_range(engine_kernel(), address, offset, width)) return address;
            fail_as(CallSite::current(), entry,
                    "argument %d does not hold %llu bytes at %llu in a live data buffer", index, w, o);
            return nullptr;
        case LUA_TUSERDATA: {
            const u64 size = lua_rawlen(L, index);
            // Written as a subtraction because offset + width can wrap: with size 16, offset 8 and
            // width 2^64 - 4 the sum would be 4 and seem to fit, while the width is compared with
            // 8 here.
            if (address && offset <= size && width <= size - offset) return address;
            fail_as(CallSite::current(), entry, "argument %d is a block of %llu bytes, not %llu at %llu",
                    index, static_cast<unsigned long long>(size), w, o);
            return nullptr;
        }
        default:
            fail_as(CallSite::current(), entry, "argument %d is a %s, not a data buffer's pointer", index,
                    luaL_typename(L, index));
            return nullptr;
    }
}

// The address is only looked up among the live nodes, never read through, so a stale pointer gives
// null and a failure. A null or non-pointer argument gives null without one.
tdc::Node* arg_live_node(lua_State* L, int index, u32 type, const char* entry) {
    const void* address = arg_pointer(L, index);
    if (!address) return nullptr;
    if (tdc::Node* node = tdc::LiveNodes::get().find(address, type)) return node;
    if (type == 0)
        fail_as(CallSite::current(), entry, "argument %d is no live node", index);
    else
        fail_as(CallSite::current(), entry, "argument %d is no live node of type %u", index, type);
    return nullptr;
}

// A count below 1 is declined without a report, one above the limit with it. Testing the sign
// first keeps a negative count from becoming a huge unsigned one.
bool table_count_ok(i64 count, const char* entry) {
    if (count < 1) return false;
    if (static_cast<u64>(count) <= kMaxTableCount) return true;
    fail_as(CallSite::current(), entry, "a count of %llu is more than the %llu elements a table entry takes",
            static_cast<unsigned long long>(count), static_cast<unsigned long long>(kMaxTableCount));
    return false;
}

void read_xyzw(lua_State* L, int index, f32 xyzw[4]) {
    static constexpr const char* kFields[4] = {"x", "y", "z", "w"};
    // Pushing a key shifts relative positions: -1 would then mean the key and no longer the table.
    index = lua_absindex(L, index);
    for (int i = 0; i < 4; ++i) {
        lua_pushstring(L, kFields[i]);
        // A raw read runs no metamethods, but it requires the value at `index` to be a table.
        lua_rawget(L, index);
        xyzw[i] = arg_float(L, -1);
        lua_pop(L, 1);
    }
}

// Returns the number of values pushed, ready to be a native function's result count. If the stack
// cannot grow, luaL_checkstack raises a Lua error.
int push_zeros(lua_State* L, int n) {
    if (n <= 0) return 0;
    luaL_checkstack(L, n, nullptr);
    for (int i = 0; i < n; ++i) lua_pushnumber(L, 0.0);
    return n;
}

namespace {
// A `_ptr` argument that must be what `listed` finds at its address, named `what` in the warning.
template <class T>
T* arg_listed(lua_State* L, int index, const char* entry, T* (*listed)(Kernel*, const void*),
              const char* what, const CallSite& site = CallSite::current()) {
    // The address serves only as a key for `listed`. A null or non-pointer argument gives null
    // without a warning.
    const void* address = arg_pointer(L, index);
    if (!address) return nullptr;
    if (T* found = listed(engine_kernel(), address)) return found;
    fail_as(site, entry, "argument %d is no %s of a window", index, what);
    return nullptr;
}
}  // namespace

tdc::Renderer* arg_renderer(lua_State* L, int index, const char* entry) {
    return arg_listed(L, index, entry, kernel_listed_renderer, "renderer");
}

tdc::RenderWindow* arg_render_window(lua_State* L, int index, const char* entry) {
    return arg_listed(L, index, entry, kernel_listed_render_window, "render window");
}

// Pushes one neutral value per known letter and returns how many: "inb" gives 0, 0.0 and false, so
// 3. A null shape pushes nothing.
int push_neutral(lua_State* L, const char* shape) {
    if (!shape) return 0;
    int n = 0;
    luaL_checkstack(L, 8, nullptr);
    for (const char* c = shape; *c; ++c) {
        switch (*c) {
            case 'i':
                lua_pushinteger(L, 0);
                break;
            case 'n':
                lua_pushnumber(L, 0.0);
                break;
            case 's':
                lua_pushliteral(L, "");
                break;
            case 'p':
                lua_pushlightuserdata(L, nullptr);
                break;
            case 'b':
                lua_pushboolean(L, 0);
                break;
            case 't':
                lua_newtable(L);
                break;
            default:
                // Unknown letters push nothing, so they must skip the count below as well.
                continue;
        }
        ++n;
        // The room reserved so far is used up after every eighth value, so space for the next
        // eight is requested here.
        if (n % 8 == 0) luaL_checkstack(L, 8, nullptr);
    }
    return n;
}

int stop_dump(lua_State*) { return 0; }

int push_zero(lua_State* L) {
    lua_pushinteger(L, 0);
    return 1;
}

int int_sink(lua_State* L) {
    (void)arg_int(L, 1);
    return 0;
}

// Makes the functions of a list, which ends with an entry without a name, available in the module
// named by prefix and word; a null prefix stands for "tdn_".
bool register_lua_lib(lua_State* L, const char* prefix, const char* word, const LibEntry* list) {
    // The closing entry is counted too, so a list of two functions gives 3 and the copy receives
    // its terminator.
    size_t count = 1;
    if (list) {
        while (list[count - 1].name) ++count;
    }
    keep_lib_copy(word, list, list ? count : 0);
    // Without a Lua state only the copy is kept, which is why that step comes first.
    if (!L) return true;
    std::string name = prefix ? prefix : "tdn_";
    if (word) name += word;
    push_module(L, name.c_str());
    for (const LibEntry* e = list; e && e->name; ++e) {
        if (e->func)
            lua_pushcfunction(L, e->func);
        else
            lua_pushboolean(L, 0);
        lua_setfield(L, -2, e->name);
    }
    return true;
}

}  // namespace tdn::lua
