// Parameter families: lights, materials, fog, texture environment, coordinate generation and
// texture parameters. A parameter is a number, a boolean, a constant name or a table of numbers;
// the query answers one number, a constant name, or a table for several values.

#include "args.h"
#include "constants.h"
#include "functions.h"
#include "gl_api.h"

namespace luagl {

namespace {

// Texture parameters whose values are constants, answered by name.
bool has_enum_value(GLenum pname) {
    // The getters below branch on this: a parameter in this list is read through the integer query
    // and answered as a name, any other is read as floats or doubles and answered as numbers. A
    // constant-valued parameter left out would reach the script as a bare number.
    switch (pname) {
        case GL_TEXTURE_MIN_FILTER:
        case GL_TEXTURE_MAG_FILTER:
        case GL_TEXTURE_WRAP_S:
        case GL_TEXTURE_WRAP_T:
        case GL_TEXTURE_WRAP_R:
        case GL_TEXTURE_ENV_MODE:
        case GL_TEXTURE_GEN_MODE:
            return true;
        default:
            return false;
    }
}

// Calls the vector, integer or float form of a setter, as the parameter at `arg` asks.
template <typename Vector, typename Int, typename Float, typename... Head>
void set_param(lua_State* L, int arg, GLenum pname, Vector vector, Int integer, Float real, Head... head) {
    // The parameter is checked before any setter runs. The Lua type of the argument then decides
    // the form: a table goes to the vector setter whatever its length, a constant to the integer
    // setter, the rest to the float setter. `head` holds the GL arguments that come before
    // `pname`, such as the light or the target, and may be empty.
    const Param p = check_param(L, arg, param_size(pname));
    if (lua_type(L, arg) == LUA_TTABLE)
        vector(head..., pname, p.values);
    else if (p.is_enum)
        integer(head..., pname, p.enum_value);
    else
        real(head..., pname, p.values[0]);
}

}  // namespace

// Light(light, pname, param): `light` is passed last here but set_param puts it first in the GL
// call.
int gl_Light(lua_State* L) {
    Gl gl(L);
    const GLenum light = check_enum(L, 1);
    const GLenum pname = check_enum(L, 2);
    set_param(L, 3, pname, GL_CALL(gl, glLightfv), GL_CALL(gl, glLighti), GL_CALL(gl, glLightf), light);
    return 0;
}

int gl_GetLight(lua_State* L) {
    Gl gl(L);
    const GLenum light = check_enum(L, 1);
    const GLenum pname = check_enum(L, 2);
    // Zeroed so that a query GL rejects, which writes nothing, answers zeros and not stack
    // garbage.
    GLfloat v[16] = {};
    GL_CALL(gl, glGetLightfv)(light, pname, v);
    push_values(L, v, static_cast<size_t>(param_size(pname)));
    return 1;
}

// Material(face, pname, param): GL_AMBIENT_AND_DIFFUSE can be set here in one call, but GL has no
// query for the pair, so GetMaterial must ask for each colour.
int gl_Material(lua_State* L) {
    Gl gl(L);
    const GLenum face = check_enum(L, 1);
    const GLenum pname = check_enum(L, 2);
    set_param(L, 3, pname, GL_CALL(gl, glMaterialfv), GL_CALL(gl, glMateriali), GL_CALL(gl, glMaterialf),
              face);
    return 0;
}

// GetMaterial(face, pname): GL answers for GL_FRONT or GL_BACK only; GL_FRONT_AND_BACK is valid
// for setting, not for this query.
int gl_GetMaterial(lua_State* L) {
    Gl gl(L);
    const GLenum face = check_enum(L, 1);
    const GLenum pname = check_enum(L, 2);
    GLfloat v[16] = {};
    GL_CALL(gl, glGetMaterialfv)(face, pname, v);
    push_values(L, v, static_cast<size_t>(param_size(pname)));
    return 1;
}

// LightModel(pname, param): GL takes no target here, so the head is empty and the parameter sits
// at argument 2.
int gl_LightModel(lua_State* L) {
    Gl gl(L);
    const GLenum pname = check_enum(L, 1);
    set_param(L, 2, pname, GL_CALL(gl, glLightModelfv), GL_CALL(gl, glLightModeli),
              GL_CALL(gl, glLightModelf));
    return 0;
}

// ColorMaterial(face, mode): both arguments are constants, so there is no parameter for set_param
// to sort out.
int gl_ColorMaterial(lua_State* L) {
    Gl gl(L);
    const GLenum face = check_enum(L, 1);
    GL_CALL(gl, glColorMaterial)(face, check_enum(L, 2));
    return 0;
}

// Fog(pname, param): a GL_FOG_MODE constant goes through glFogi, a density through glFogf and a
// colour table through glFogfv.
int gl_Fog(lua_State* L) {
    Gl gl(L);
    const GLenum pname = check_enum(L, 1);
    set_param(L, 2, pname, GL_CALL(gl, glFogfv), GL_CALL(gl, glFogi), GL_CALL(gl, glFogf));
    return 0;
}

// TexEnv(pname, param): the environment of TEXTURE_ENV, the only target of OpenGL 1.1.
int gl_TexEnv(lua_State* L) {
    Gl gl(L);
    const GLenum pname = check_enum(L, 1);
    set_param(L, 2, pname, GL_CALL(gl, glTexEnvfv), GL_CALL(gl, glTexEnvi), GL_CALL(gl, glTexEnvf),
              GLenum{GL_TEXTURE_ENV});
    return 0;
}

// GetTexEnv(pname): the mode comes back as a name, the environment colour as a table of numbers.
int gl_GetTexEnv(lua_State* L) {
    Gl gl(L);
    const GLenum pname = check_enum(L, 1);
    if (has_enum_value(pname)) {
        GLint v[16] = {};
        GL_CALL(gl, glGetTexEnviv)(GL_TEXTURE_ENV, pname, v);
        push_enum(L, static_cast<GLenum>(v[0]));
    } else {
        GLfloat v[16] = {};
        GL_CALL(gl, glGetTexEnvfv)(GL_TEXTURE_ENV, pname, v);
        push_values(L, v, static_cast<size_t>(param_size(pname)));
    }
    return 1;
}

// TexGen(coord, pname, param) repeats the branches of set_param because it reads `p.doubles`:
// set_param passes on `p.values`, which would cut plane coefficients to float precision.
int gl_TexGen(lua_State* L) {
    Gl gl(L);
    const GLenum coord = check_enum(L, 1);
    const GLenum pname = check_enum(L, 2);
    const Param p = check_param(L, 3, param_size(pname));
    if (lua_type(L, 3) == LUA_TTABLE)
        GL_CALL(gl, glTexGendv)(coord, pname, p.doubles);
    else if (p.is_enum)
        GL_CALL(gl, glTexGeni)(coord, pname, p.enum_value);
    else
        GL_CALL(gl, glTexGend)(coord, pname, p.doubles[0]);
    return 0;
}

// GetTexGen(coord, pname): planes are read as doubles to match TexGen. GL transforms an eye plane
// by the inverse modelview matrix when it is set, so the answer can differ from the numbers the
// script gave.
int gl_GetTexGen(lua_State* L) {
    Gl gl(L);
    const GLenum coord = check_enum(L, 1);
    const GLenum pname = check_enum(L, 2);
    if (has_enum_value(pname)) {
        GLint v[16] = {};
        GL_CALL(gl, glGetTexGeniv)(coord, pname, v);
        push_enum(L, static_cast<GLenum>(v[0]));
    } else {
        GLdouble v[16] = {};
        GL_CALL(gl, glGetTexGendv)(coord, pname, v);
        push_values(L, v, static_cast<size_t>(param_size(pname)));
    }
    return 1;
}

// TexParameter(target, pname, param): a filter or wrap constant takes the integer form, a border
// colour table the vector form.
int gl_TexParameter(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLenum pname = check_enum(L, 2);
    set_param(L, 3, pname, GL_CALL(gl, glTexParameterfv), GL_CALL(gl, glTexParameteri),
              GL_CALL(gl, glTexParameterf), target);
    return 0;
}

int gl_GetTexParameter(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLenum pname = check_enum(L, 2);
    if (has_enum_value(pname)) {
        GLint v[16] = {};
        GL_CALL(gl, glGetTexParameteriv)(target, pname, v);
        // The parameters has_enum_value lists hold a single constant, so only the first slot
        // matters.
        push_enum(L, static_cast<GLenum>(v[0]));
    } else {
        GLfloat v[16] = {};
        GL_CALL(gl, glGetTexParameterfv)(target, pname, v);
        push_values(L, v, static_cast<size_t>(param_size(pname)));
    }
    return 1;
}

// GetTexLevelParameter(target, level, pname): every answer is one number, so even an internal
// format comes back as its numeric value and not as a name.
int gl_GetTexLevelParameter(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLint level = check_int(L, 2);
    const GLenum pname = check_enum(L, 3);
    GLfloat v[16] = {};
    GL_CALL(gl, glGetTexLevelParameterfv)(target, level, pname, v);
    push_number(L, v[0]);
    return 1;
}

}  // namespace luagl
