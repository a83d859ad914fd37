#pragma once
// The lenient argument reader of every script library: arguments are read by position and a value
// that is missing or cannot be converted reads as 0 (numbers) or as no text (strings), without a
// Lua error. Results go back as plain numbers and strings; booleans as the integers 0 and 1.

#include <lua.hpp>

#include <cstddef>

#include "tdn/types.h"

namespace tdn::lua {

// An integer as lua_tointegerx gives it (a float with a fraction, a boolean, nil: 0).
i64 arg_int(lua_State* L, int index);
// A number as lua_tonumberx gives it (a string that converts, else 0).
f64 arg_number(lua_State* L, int index);
inline f32 arg_float(lua_State* L, int index) { return static_cast<f32>(arg_number(L, index)); }
// A count or size: a number truncated toward zero into 64 bits; negative values wrap around, so
// as an index they are always out of range.
u64 arg_count(lua_State* L, int index);
// A string, or a number converted to its Lua text; anything else is null.
const char* arg_string(lua_State* L, int index);
// Only a value of type string; numbers and anything else are null.
const char* arg_name(lua_State* L, int index);
// A light userdata's pointer or a full userdata's block; anything else is null.
void* arg_pointer(lua_State* L, int index);

inline void push_bool(lua_State* L, bool value) { lua_pushinteger(L, value ? 1 : 0); }

// The neutral results of a function whose family is not built yet, one character per result:
// 'i' integer 0, 'n' number 0.0, 's' the empty string, 'p' a light userdata holding null,
// 'b' the boolean false, 't' an empty table. Returns the number of results pushed.
int push_neutral(lua_State* L, const char* shape);

// A library entry of such a function, written in its table: neutral<"ii"> pushes two integer
// zeros, nothing pushes no result.
template <size_t N>
struct NeutralShape {
    char text[N];
    constexpr NeutralShape(const char (&shape)[N]) {  // implicit: the literal in neutral<"..."> converts
        for (size_t i = 0; i < N; ++i) text[i] = shape[i];
    }
};
template <NeutralShape S>
int neutral(lua_State* L) {
    return push_neutral(L, S.text);
}
inline int nothing(lua_State*) { return 0; }

}  // namespace tdn::lua
