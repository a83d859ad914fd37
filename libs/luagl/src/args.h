#pragma once
// Reading gl function arguments and pushing results. A bad argument raises a Lua argument error;
// sizes, counts and names are range-checked before they reach the driver.

#include <GL/gl.h>

#include <cstddef>
#include <lua.hpp>

namespace luagl {

lua_Integer check_integer(lua_State* L, int arg, lua_Integer min, lua_Integer max);
inline GLint check_int(lua_State* L, int arg) {
    return static_cast<GLint>(check_integer(L, arg, -0x7FFFFFFF - 1, 0x7FFFFFFF));
}
// Sizes and counts: not negative.
inline GLsizei check_size(lua_State* L, int arg) {
    return static_cast<GLsizei>(check_integer(L, arg, 0, 0x7FFFFFFF));
}
// Object names and masks: 0 to 0xFFFFFFFF.
inline GLuint check_uint(lua_State* L, int arg) {
    return static_cast<GLuint>(check_integer(L, arg, 0, 0xFFFFFFFF));
}

inline double check_number(lua_State* L, int arg) {
    return luaL_checknumber(L, arg);
}
// A Lua number as a float; values beyond the float range become infinities.
GLfloat to_float(double v);
inline GLfloat check_float(lua_State* L, int arg) {
    return to_float(luaL_checknumber(L, arg));
}

// A boolean, or a number (0 is false).
GLboolean check_flag(lua_State* L, int arg);

// A vector given as one table or as the numbers from `arg` on: between `min` and `max` values into
// `out`; answers how many.
int check_vector(lua_State* L, int arg, int min, int max, double* out);

// The length of the array table `arg` (raw, without metamethods).
size_t check_array(lua_State* L, int arg);
// Entry `i` (from 1) of the array table `arg`, which must be a number.
double array_number(lua_State* L, int arg, size_t i);
// Entry `i` of the array table `arg` as an object name, a whole number from 0 to 0xFFFFFFFF.
GLuint array_name(lua_State* L, int arg, size_t i);

// Whether `v` is a whole number from 0 to 0xFFFFFFFF.
bool is_name(double v);
// A number clamped to 0..255 (NaN is 0).
GLubyte to_ubyte(double v);

// Numbers of a parameter: one number, a boolean, a constant name (`is_enum`), or a table of up to 16.
struct Param {
    int count = 0;
    bool is_enum = false;
    GLint enum_value = 0;
    GLfloat values[16] = {};
    GLdouble doubles[16] = {};
};
// `expected` is how many values the parameter takes as a table; a table with fewer is an error.
Param check_param(lua_State* L, int arg, int expected);
// How many values a parameter of glLight, glMaterial, glFog, glLightModel, glTexEnv, glTexGen and
// glTexParameter takes (1 for scalars).
int param_size(GLenum pname);

// A zeroed scratch buffer of `bytes`, owned by a userdata pushed on the stack.
void* push_buffer(lua_State* L, size_t bytes);

// A number of a result: whole numbers as Lua integers, the others as floats.
void push_number(lua_State* L, double v);

// A new array table of `n` numbers.
template <typename T>
void push_array(lua_State* L, const T* values, size_t n) {
    lua_createtable(L, n > 0x7FFFFFFF ? 0 : static_cast<int>(n), 0);
    for (size_t i = 0; i < n; ++i) {
        push_number(L, static_cast<double>(values[i]));
        lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
    }
}

// One number for one value, an array table for several.
template <typename T>
void push_values(lua_State* L, const T* values, size_t n) {
    if (n == 1)
        push_number(L, static_cast<double>(values[0]));
    else
        push_array(L, values, n);
}

// The name of a constant, or its number when it has none.
void push_enum(lua_State* L, GLenum value);

}  // namespace luagl
