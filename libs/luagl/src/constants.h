#pragma once
// OpenGL constants by name: the arguments of gl functions name them ("TRIANGLES", or bit flags
// joined by commas, "COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT") or give their numbers.

#include <GL/gl.h>

#include <lua.hpp>

namespace luagl {

// The constant argument `arg`: a name, names joined by commas (their bits or'ed) or a number from 0
// to 0xFFFFFFFF. Anything else raises a Lua argument error.
GLenum check_enum(lua_State* L, int arg);

// The first name of `value` among the constants; null when none has it.
const char* constant_name(GLenum value);

// The name of an error code of glGetError; null for a code that OpenGL does not define.
const char* error_name(GLenum code);

// Sets every constant as a number field of the table at `index`.
void set_constants(lua_State* L, int index);

}  // namespace luagl
