/*
 * Turns Lua arguments into range-checked C values and C results into Lua values. A bad argument
 * leaves through luaL_argerror, which does not return, so the code after a check can rely on it.
 * Numbers inside tables are read through array_number, which the vector, name and parameter
 * readers share. The readers leave the stack as they found it, while the push functions add one
 * value.
 */
#include "args.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "constants.h"

namespace luagl {

// The comparison is made on the full lua_Integer, so a caller that passes the limits of a narrower
// type can cast the result without loss.
lua_Integer check_integer(lua_State* L, int arg, lua_Integer min, lua_Integer max) {
    const lua_Integer v = luaL_checkinteger(L, arg);
    if (v < min || v > max)
        luaL_argerror(L, arg, lua_pushfstring(L, "%I is out of range (%I to %I)", v, min, max));
    return v;
}

GLfloat to_float(double v) {
    // Casting a finite double outside the float range is undefined in C++, so 1e39 is turned into
    // infinity by hand. NaN and infinities go through the plain cast.
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return v > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<GLfloat>(v);
}

GLboolean check_flag(lua_State* L, int arg) {
    if (lua_type(L, arg) == LUA_TBOOLEAN) return lua_toboolean(L, arg) ? GL_TRUE : GL_FALSE;
    return luaL_checknumber(L, arg) != 0 ? GL_TRUE : GL_FALSE;
}

size_t check_array(lua_State* L, int arg) {
    luaL_checktype(L, arg, LUA_TTABLE);
    return lua_rawlen(L, arg);
}

double array_number(lua_State* L, int arg, size_t i) {
    lua_rawgeti(L, arg, static_cast<lua_Integer>(i));
    int ok = 0;
    // ok tells a real 0 from a failed conversion. Strings that read as numbers, such as "12", are
    // converted too.
    const double v = lua_tonumberx(L, -1, &ok);
    if (!ok)
        luaL_argerror(L, arg,
                      lua_pushfstring(L, "entry %I of the table is a %s, not a number",
                                      static_cast<lua_Integer>(i), luaL_typename(L, -1)));
    lua_pop(L, 1);
    return v;
}

bool is_name(double v) {
    // NaN fails the first comparison, and the bounds make the cast to GLuint in array_name exact.
    return v >= 0 && v <= 0xFFFFFFFF && v == std::floor(v);
}

GLuint array_name(lua_State* L, int arg, size_t i) {
    const double v = array_number(L, arg, i);
    if (!is_name(v))
        luaL_argerror(L, arg, lua_pushfstring(L, "entry %I is not a name", static_cast<lua_Integer>(i)));
    return static_cast<GLuint>(v);
}

GLubyte to_ubyte(double v) {
    // Written as a negation so that NaN gives 0 as well. Fractions are cut off: 254.9 gives 254.
    if (!(v > 0)) return 0;
    return v >= 255 ? 255 : static_cast<GLubyte>(v);
}

int check_vector(lua_State* L, int arg, int min, int max, double* out) {
    int n = 0;
    if (lua_type(L, arg) == LUA_TTABLE) {
        // The length is checked before the first write, so out needs room for max values and no
        // more.
        const size_t length = lua_rawlen(L, arg);
        if (length < static_cast<size_t>(min) || length > static_cast<size_t>(max))
            luaL_argerror(L, arg, lua_pushfstring(L, "a table of %d to %d numbers expected", min, max));
        n = static_cast<int>(length);
        for (int i = 0; i < n; ++i) out[i] = array_number(L, arg, static_cast<size_t>(i) + 1);
        return n;
    }
    // Everything up to the top of the stack counts, so a vector given as numbers must come last:
    // with arg 2 and four arguments, three are read.
    const int given = lua_gettop(L) - arg + 1;
    if (given < min || given > max)
        luaL_argerror(L, arg, lua_pushfstring(L, "%d to %d numbers or a table expected", min, max));
    for (int i = 0; i < given; ++i) out[i] = luaL_checknumber(L, arg + i);
    return given;
}

int param_size(GLenum pname) {
    switch (pname) {
        case GL_AMBIENT:
        case GL_DIFFUSE:
        case GL_SPECULAR:
        case GL_POSITION:
        case GL_EMISSION:
        case GL_AMBIENT_AND_DIFFUSE:
        case GL_LIGHT_MODEL_AMBIENT:
        case GL_FOG_COLOR:
        case GL_TEXTURE_ENV_COLOR:
        case GL_OBJECT_PLANE:
        case GL_EYE_PLANE:
        case GL_TEXTURE_BORDER_COLOR:
            return 4;
        case GL_SPOT_DIRECTION:
        case GL_COLOR_INDEXES:
            return 3;
        default:
            return 1;
    }
}

Param check_param(lua_State* L, int arg, int expected) {
    Param p;
    switch (lua_type(L, arg)) {
        case LUA_TTABLE: {
            const size_t length = lua_rawlen(L, arg);
            // 16 is the capacity of Param's arrays. Entries beyond expected are accepted and show
            // up in count.
            if (length < static_cast<size_t>(expected) || length > 16)
                luaL_argerror(L, arg, lua_pushfstring(L, "a table of %d to 16 numbers expected", expected));
            p.count = static_cast<int>(length);
            for (int i = 0; i < p.count; ++i) {
                p.doubles[i] = array_number(L, arg, static_cast<size_t>(i) + 1);
                p.values[i] = to_float(p.doubles[i]);
            }
            break;
        }
        // lua_type does not convert, so even a string of digits is handled here as a constant name
        // and not as a number.
        case LUA_TSTRING:
            p.count = 1;
            p.is_enum = true;
            p.enum_value = static_cast<GLint>(check_enum(L, arg));
            p.values[0] = static_cast<GLfloat>(p.enum_value);
            p.doubles[0] = p.enum_value;
            break;
        case LUA_TBOOLEAN:
            p.count = 1;
            p.doubles[0] = lua_toboolean(L, arg) ? 1 : 0;
            p.values[0] = static_cast<GLfloat>(p.doubles[0]);
            break;
        default:
            p.count = 1;
            p.doubles[0] = luaL_checknumber(L, arg);
            p.values[0] = to_float(p.doubles[0]);
            break;
    }
    // A table that is too short has already raised above, so this catches a lone number, boolean
    // or name where several values are needed.
    if (p.count == 1 && expected > 1)
        luaL_argerror(L, arg, lua_pushfstring(L, "a table of %d numbers expected", expected));
    return p;
}

void push_number(lua_State* L, double v) {
    // Below 2^53 whole doubles are exact and fit a lua_Integer. Infinity equals its own floor but
    // fails the size test, and NaN fails the equality, so both stay floats.
    if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0)
        lua_pushinteger(L, static_cast<lua_Integer>(v));
    else
        lua_pushnumber(L, v);
}

void push_enum(lua_State* L, GLenum value) {
    if (const char* name = constant_name(value))
        lua_pushstring(L, name);
    else
        lua_pushinteger(L, static_cast<lua_Integer>(value));
}

void* push_buffer(lua_State* L, size_t bytes) {
    // Lua's collector owns the memory, so an error raised later cannot leak it. The pointer is
    // good only while the userdata stays reachable, for instance on the stack.
    void* p = lua_newuserdatauv(L, bytes ? bytes : 1, 0);
    std::memset(p, 0, bytes ? bytes : 1);
    return p;
}

}  // namespace luagl
