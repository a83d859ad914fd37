// State queries: Get, GetError, GetString and GetClipPlane.

#include <cmath>
#include <limits>

#include "args.h"
#include "constants.h"
#include "functions.h"
#include "gl_api.h"

namespace luagl {

namespace {

// State whose number of values is another state value; every other state has at most 16 values
// (a matrix), which a buffer of 64 holds with room to spare.
struct CountedState {
    GLenum pname;
    GLenum count;
};
constexpr CountedState kCountedStates[] = {
    {GL_COMPRESSED_TEXTURE_FORMATS, GL_NUM_COMPRESSED_TEXTURE_FORMATS},
    {GL_PROGRAM_BINARY_FORMATS, GL_NUM_PROGRAM_BINARY_FORMATS},
    {GL_SHADER_BINARY_FORMATS, GL_NUM_SHADER_BINARY_FORMATS},
};

constexpr int kGetSlots = 64;

}  // namespace

// Get(pname) -> values: as many numbers as the state has. The buffer starts as NaN, which no
// state value is, so the values the driver wrote are counted without a table of every state.
int gl_Get(lua_State* L) {
    Gl gl(L);
    const GLenum pname = check_enum(L, 1);
    size_t slots = kGetSlots;
    for (const CountedState& s : kCountedStates) {
        if (s.pname != pname) continue;
        GLint n = 0;
        GL_CALL(gl, glGetIntegerv)(s.count, &n);
        if (n > kGetSlots) slots = static_cast<size_t>(n);
    }
    auto* v = static_cast<GLdouble*>(push_buffer(L, slots * sizeof(GLdouble)));
    for (size_t i = 0; i < slots; ++i) v[i] = std::numeric_limits<GLdouble>::quiet_NaN();
    GL_CALL(gl, glGetDoublev)(pname, v);
    size_t n = 0;
    while (n < slots && !std::isnan(v[n])) ++n;
    if (n > 0x7FFFFFFF || !lua_checkstack(L, static_cast<int>(n))) luaL_error(L, "too many values");
    for (size_t i = 0; i < n; ++i) push_number(L, v[i]);
    return static_cast<int>(n);
}

// GetError() -> the name of the error ("NO_ERROR" when there is none).
int gl_GetError(lua_State* L) {
    Gl gl(L);
    const GLenum code = GL_CALL(gl, glGetError)();
    if (const char* name = error_name(code))
        lua_pushstring(L, name);
    else
        lua_pushinteger(L, static_cast<lua_Integer>(code));
    return 1;
}

// GetString(name) -> the text, or nil when the driver answers none.
int gl_GetString(lua_State* L) {
    Gl gl(L);
    const GLubyte* text = GL_CALL(gl, glGetString)(check_enum(L, 1));
    if (text)
        lua_pushstring(L, reinterpret_cast<const char*>(text));
    else
        lua_pushnil(L);
    return 1;
}

int gl_GetClipPlane(lua_State* L) {
    Gl gl(L);
    GLdouble equation[4] = {};
    GL_CALL(gl, glGetClipPlane)(check_enum(L, 1), equation);
    push_array(L, equation, 4);
    return 1;
}

}  // namespace luagl
