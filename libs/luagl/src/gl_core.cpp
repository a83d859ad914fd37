// Primitives, transforms, rasterisation state, display lists, selection and attribute stacks.

#include <new>

#include "args.h"
#include "client_arrays.h"
#include "constants.h"
#include "functions.h"
#include "gl_api.h"

namespace luagl {

// ---- Primitives ----

int gl_Begin(lua_State* L) {
    // The mode is read before arrays_begin, so a rejected argument leaves the array state
    // untouched. arrays_begin has to precede glBegin, because few GL calls are legal between
    // glBegin and glEnd.
    Gl gl(L);
    const GLenum mode = check_enum(L, 1);
    arrays_begin(gl);
    GL_CALL(gl, glBegin)(mode);
    return 0;
}

// Closes what gl_Begin opened in reverse order: glEnd first, then arrays_end, which runs once
// ordinary GL calls are legal again.
int gl_End(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glEnd)();
    arrays_end(gl);
    return 0;
}

// Takes two to four coordinates. Missing ones keep the defaults z = 0 and w = 1, so Vertex(3, 4)
// reaches GL as (3, 4, 0, 1) and one entry point serves each size.
int gl_Vertex(lua_State* L) {
    Gl gl(L);
    double v[4] = {0, 0, 0, 1};
    check_vector(L, 1, 2, 4, v);
    GL_CALL(gl, glVertex4d)(v[0], v[1], v[2], v[3]);
    return 0;
}

// The fourth default is the alpha, so a colour of three components is opaque: Color(1, 0, 0)
// becomes (1, 0, 0, 1).
int gl_Color(lua_State* L) {
    Gl gl(L);
    double v[4] = {0, 0, 0, 1};
    check_vector(L, 1, 3, 4, v);
    GL_CALL(gl, glColor4d)(v[0], v[1], v[2], v[3]);
    return 0;
}

// Exactly three components are required, since a normal has no meaningful default for a missing
// one.
int gl_Normal(lua_State* L) {
    Gl gl(L);
    double v[3] = {};
    check_vector(L, 1, 3, 3, v);
    GL_CALL(gl, glNormal3d)(v[0], v[1], v[2]);
    return 0;
}

// One to four coordinates, filled up like a vertex: TexCoord(0.5) becomes (0.5, 0, 0, 1). The last
// default must be 1 because GL divides by q.
int gl_TexCoord(lua_State* L) {
    Gl gl(L);
    double v[4] = {0, 0, 0, 1};
    check_vector(L, 1, 1, 4, v);
    GL_CALL(gl, glTexCoord4d)(v[0], v[1], v[2], v[3]);
    return 0;
}

// The position goes through the current matrices as a vertex does, so w defaults to 1 here too.
int gl_RasterPos(lua_State* L) {
    Gl gl(L);
    double v[4] = {0, 0, 0, 1};
    check_vector(L, 1, 2, 4, v);
    GL_CALL(gl, glRasterPos4d)(v[0], v[1], v[2], v[3]);
    return 0;
}

int gl_Index(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glIndexd)(check_number(L, 1));
    return 0;
}

int gl_EdgeFlag(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glEdgeFlag)(check_flag(L, 1));
    return 0;
}

// Rect(x1, y1, x2, y2) or Rect(v1, v2) with two corner tables.
int gl_Rect(lua_State* L) {
    Gl gl(L);
    double a[2] = {}, b[2] = {};
    // The type of the first argument alone picks the form; the two forms cannot be mixed.
    if (lua_type(L, 1) == LUA_TTABLE) {
        check_vector(L, 1, 2, 2, a);
        // check_vector also accepts loose numbers, so without this test a call such as Rect({0,
        // 0}, 3, 4) could pass as two corners.
        luaL_checktype(L, 2, LUA_TTABLE);
        check_vector(L, 2, 2, 2, b);
    } else {
        a[0] = check_number(L, 1);
        a[1] = check_number(L, 2);
        b[0] = check_number(L, 3);
        b[1] = check_number(L, 4);
    }
    GL_CALL(gl, glRectd)(a[0], a[1], b[0], b[1]);
    return 0;
}

// ---- Transforms ----

int gl_MatrixMode(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glMatrixMode)(check_enum(L, 1));
    return 0;
}

int gl_LoadIdentity(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glLoadIdentity)();
    return 0;
}

// Needs all 16 numbers, in GL's column-major order: the translation sits in elements 13 to 15 of
// the Lua sequence, m[12] to m[14] here.
int gl_LoadMatrix(lua_State* L) {
    Gl gl(L);
    double m[16] = {};
    check_vector(L, 1, 16, 16, m);
    GL_CALL(gl, glLoadMatrixd)(m);
    return 0;
}

// Multiplies on the right of the current matrix, so the transform given last is the first to act
// on a vertex.
int gl_MultMatrix(lua_State* L) {
    Gl gl(L);
    double m[16] = {};
    check_vector(L, 1, 16, 16, m);
    GL_CALL(gl, glMultMatrixd)(m);
    return 0;
}

// Copies the top of the stack chosen by MatrixMode. Each push needs a PopMatrix under the same
// mode, as every mode has its own stack.
int gl_PushMatrix(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glPushMatrix)();
    return 0;
}

int gl_PopMatrix(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glPopMatrix)();
    return 0;
}

int gl_Ortho(lua_State* L) {
    Gl gl(L);
    // C++ leaves the order in which these arguments are evaluated open. The values are unaffected,
    // but with several bad arguments it is not fixed which one is reported.
    GL_CALL(gl, glOrtho)
    (check_number(L, 1), check_number(L, 2), check_number(L, 3), check_number(L, 4), check_number(L, 5),
     check_number(L, 6));
    return 0;
}

// GL requires near and far, the last two arguments, to be positive and different; otherwise it
// records an error and leaves the matrix alone.
int gl_Frustum(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glFrustum)
    (check_number(L, 1), check_number(L, 2), check_number(L, 3), check_number(L, 4), check_number(L, 5),
     check_number(L, 6));
    return 0;
}

int gl_Translate(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glTranslated)(check_number(L, 1), check_number(L, 2), check_number(L, 3));
    return 0;
}

// The angle comes first and is in degrees, followed by the axis, which GL normalises.
int gl_Rotate(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glRotated)(check_number(L, 1), check_number(L, 2), check_number(L, 3), check_number(L, 4));
    return 0;
}

int gl_Scale(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glScaled)(check_number(L, 1), check_number(L, 2), check_number(L, 3));
    return 0;
}

// The corner may be negative and goes through check_int; width and height go through check_size,
// as GL has no negative sizes.
int gl_Viewport(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glViewport)(check_int(L, 1), check_int(L, 2), check_size(L, 3), check_size(L, 4));
    return 0;
}

int gl_DepthRange(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glDepthRange)(check_number(L, 1), check_number(L, 2));
    return 0;
}

// GL transforms the equation by the inverse of the modelview matrix at the time of this call, so
// the matrix must be set beforehand; later changes to it do not move the plane.
int gl_ClipPlane(lua_State* L) {
    Gl gl(L);
    const GLenum plane = check_enum(L, 1);
    double equation[4] = {};
    check_vector(L, 2, 4, 4, equation);
    GL_CALL(gl, glClipPlane)(plane, equation);
    return 0;
}

// ---- Capabilities and hints ----

int gl_Enable(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glEnable)(check_enum(L, 1));
    return 0;
}

int gl_Disable(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glDisable)(check_enum(L, 1));
    return 0;
}

int gl_IsEnabled(lua_State* L) {
    Gl gl(L);
    // Comparing with GL_TRUE turns the GLboolean into a real Lua boolean. A pushed number would be
    // true in Lua even when it is 0.
    lua_pushboolean(L, GL_CALL(gl, glIsEnabled)(check_enum(L, 1)) == GL_TRUE);
    return 1;
}

int gl_Hint(lua_State* L) {
    Gl gl(L);
    // Held in a local so that argument 1 is checked before argument 2. Functions here that mix an
    // enum with further arguments follow the same pattern.
    const GLenum target = check_enum(L, 1);
    GL_CALL(gl, glHint)(target, check_enum(L, 2));
    return 0;
}

// Blocks until GL has completed all earlier commands, unlike gl_Flush, which only makes sure they
// get under way.
int gl_Finish(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glFinish)();
    return 0;
}

int gl_Flush(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glFlush)();
    return 0;
}

// ---- Framebuffer operations ----

int gl_Clear(lua_State* L) {
    Gl gl(L);
    // The argument is a mask of buffer bits rather than one constant, yet it is read by check_enum
    // like the others, so that helper must keep accepting combined values.
    GL_CALL(gl, glClear)(check_enum(L, 1));
    return 0;
}

int gl_ClearColor(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glClearColor)(check_float(L, 1), check_float(L, 2), check_float(L, 3), check_float(L, 4));
    return 0;
}

int gl_ClearAccum(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glClearAccum)(check_float(L, 1), check_float(L, 2), check_float(L, 3), check_float(L, 4));
    return 0;
}

int gl_ClearDepth(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glClearDepth)(check_number(L, 1));
    return 0;
}

int gl_ClearIndex(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glClearIndex)(check_float(L, 1));
    return 0;
}

int gl_ClearStencil(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glClearStencil)(check_int(L, 1));
    return 0;
}

int gl_Accum(lua_State* L) {
    Gl gl(L);
    const GLenum op = check_enum(L, 1);
    GL_CALL(gl, glAccum)(op, check_float(L, 2));
    return 0;
}

int gl_AlphaFunc(lua_State* L) {
    Gl gl(L);
    const GLenum func = check_enum(L, 1);
    GL_CALL(gl, glAlphaFunc)(func, check_float(L, 2));
    return 0;
}

int gl_BlendFunc(lua_State* L) {
    Gl gl(L);
    const GLenum source = check_enum(L, 1);
    GL_CALL(gl, glBlendFunc)(source, check_enum(L, 2));
    return 0;
}

int gl_LogicOp(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glLogicOp)(check_enum(L, 1));
    return 0;
}

int gl_ColorMask(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glColorMask)(check_flag(L, 1), check_flag(L, 2), check_flag(L, 3), check_flag(L, 4));
    return 0;
}

int gl_DepthFunc(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glDepthFunc)(check_enum(L, 1));
    return 0;
}

// The mask also governs Clear: with depth writes off, clearing the depth buffer has no effect.
int gl_DepthMask(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glDepthMask)(check_flag(L, 1));
    return 0;
}

int gl_IndexMask(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glIndexMask)(check_uint(L, 1));
    return 0;
}

// GL masks both sides before comparing. With ref 5 and mask 3, the value compared is 5 & 3 = 1,
// against the stored stencil value & 3.
int gl_StencilFunc(lua_State* L) {
    Gl gl(L);
    const GLenum func = check_enum(L, 1);
    const GLint ref = check_int(L, 2);
    GL_CALL(gl, glStencilFunc)(func, ref, check_uint(L, 3));
    return 0;
}

int gl_StencilMask(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glStencilMask)(check_uint(L, 1));
    return 0;
}

// The three actions are for a failed stencil test, a failed depth test, and both passed, in that
// order.
int gl_StencilOp(lua_State* L) {
    Gl gl(L);
    const GLenum fail = check_enum(L, 1);
    const GLenum depth_fail = check_enum(L, 2);
    GL_CALL(gl, glStencilOp)(fail, depth_fail, check_enum(L, 3));
    return 0;
}

int gl_DrawBuffer(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glDrawBuffer)(check_enum(L, 1));
    return 0;
}

int gl_ReadBuffer(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glReadBuffer)(check_enum(L, 1));
    return 0;
}

int gl_Scissor(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glScissor)(check_int(L, 1), check_int(L, 2), check_size(L, 3), check_size(L, 4));
    return 0;
}

// ---- Rasterisation ----

int gl_CullFace(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glCullFace)(check_enum(L, 1));
    return 0;
}

int gl_FrontFace(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glFrontFace)(check_enum(L, 1));
    return 0;
}

int gl_PolygonMode(lua_State* L) {
    Gl gl(L);
    const GLenum face = check_enum(L, 1);
    GL_CALL(gl, glPolygonMode)(face, check_enum(L, 2));
    return 0;
}

int gl_PolygonOffset(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glPolygonOffset)(check_float(L, 1), check_float(L, 2));
    return 0;
}

int gl_LineWidth(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glLineWidth)(check_float(L, 1));
    return 0;
}

int gl_LineStipple(lua_State* L) {
    Gl gl(L);
    const GLint factor = check_int(L, 1);
    // The range check keeps the cast to 16 bits from dropping anything. Bits are used from the
    // lowest up, each repeated factor times: 0x00FF with factor 2 draws 16 fragments and skips 16.
    GL_CALL(gl, glLineStipple)(factor, static_cast<GLushort>(check_integer(L, 2, 0, 0xFFFF)));
    return 0;
}

int gl_PointSize(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glPointSize)(check_float(L, 1));
    return 0;
}

int gl_ShadeModel(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glShadeModel)(check_enum(L, 1));
    return 0;
}

// ---- Display lists ----

int gl_GenLists(lua_State* L) {
    Gl gl(L);
    // Returns the first name of a consecutive block, so GenLists(3) giving 5 reserves 5, 6 and 7.
    // A result of 0 means that no block was made.
    lua_pushinteger(L, GL_CALL(gl, glGenLists)(check_size(L, 1)));
    return 1;
}

namespace {

// The display list a state has open, and the context that compiles it. A state closed with the
// list still open ends it when that context is current on the closing thread; the renderer ends
// any list still open when a frame ends, and before a context goes.
struct OpenList {
    // Kept so that closing can ask for entry points of this very context; a list number means
    // nothing in an unrelated one.
    void* context = nullptr;
    // 0 means that no list is open, which works because GL never uses 0 as a list name.
    GLuint list = 0;
};
// Only its address matters: it is a registry key that no other code can produce by accident. The
// value is not read.
const char kOpenListKey = 0;

// The __gc handler of the OpenList record, which Lua passes as argument 1. It does nothing when no
// list is recorded.
int end_open_list(lua_State* L) {
    auto* open = static_cast<OpenList*>(lua_touserdata(L, 1));
    if (!open || !open->list) return 0;
    // Either pointer can come back null, notably when the recorded context is not the current one.
    // Both uses are guarded, and GL is then left alone.
    auto get = reinterpret_cast<decltype(&::glGetIntegerv)>(entry_if_current(open->context, k_glGetIntegerv));
    auto end = reinterpret_cast<decltype(&::glEndList)>(entry_if_current(open->context, k_glEndList));
    GLint compiling = 0;
    if (get) get(GL_LIST_INDEX, &compiling);
    // Ends the list only if the context is still compiling the recorded one. With 5 recorded and 7
    // being compiled, list 7 belongs to someone else and stays open. If the query could not run,
    // compiling is still 0 and nothing is ended.
    if (end && compiling > 0 && static_cast<GLuint>(compiling) == open->list) end();
    open->list = 0;
    return 0;
}

// The state's record; made, with its closing, on first use when `make` is set.
OpenList* open_list(lua_State* L, bool make) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kOpenListKey);
    // An unset registry entry reads as nil, for which lua_touserdata gives null; that is how first
    // use is recognised.
    auto* open = static_cast<OpenList*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (open || !make) return open;
    // Lua owns this memory and frees it after the __gc handler. OpenList has a trivial destructor,
    // so the handler need not call one.
    open = new (lua_newuserdatauv(L, sizeof(OpenList), 0)) OpenList;
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, end_open_list);
    // The __gc field must be in the table before lua_setmetatable, because Lua marks an object for
    // finalisation only if the field is there at that moment.
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    // Pops the record and anchors it in the registry, so it stays alive, and the returned pointer
    // valid, until the state closes.
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kOpenListKey);
    return open;
}

}  // namespace

int gl_NewList(lua_State* L) {
    Gl gl(L);
    const GLuint list = check_uint(L, 1);
    const GLenum mode = check_enum(L, 2);
    // Made before glNewList, because creating the record allocates and may raise a Lua error.
    // Raised afterwards, it would leave a list open that nothing had recorded.
    OpenList* open = open_list(L, true);
    GL_CALL(gl, glNewList)(list, mode);
    GLint compiling = 0;
    GL_CALL(gl, glGetIntegerv)(GL_LIST_INDEX, &compiling);
    // glNewList returns no status, so the list being compiled is read back. If list 5 is open and
    // NewList(7) is refused, GL still reports 5, the test fails and the record for 5 stands.
    if (compiling > 0 && static_cast<GLuint>(compiling) == list) *open = {gl.context(), list};
    return 0;
}

int gl_EndList(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glEndList)();
    // Passing false avoids creating a record merely to clear it, when this state has never opened
    // a list.
    if (OpenList* open = open_list(L, false)) open->list = 0;
    return 0;
}

int gl_CallList(lua_State* L) {
    Gl gl(L);
    // The name is used as it is; ListBase applies to CallLists only.
    GL_CALL(gl, glCallList)(check_uint(L, 1));
    return 0;
}

// CallLists(listsArray): the lists of the table, each offset by ListBase.
int gl_CallLists(lua_State* L) {
    Gl gl(L);
    const size_t n = check_array(L, 1);
    // The count is passed on as a signed 32-bit GLsizei, so larger tables are refused before the
    // cast.
    if (n > 0x7FFFFFFF) luaL_argerror(L, 1, "too many lists");
    // The buffer lives on the Lua stack, so an error raised while the names are read leaks
    // nothing.
    auto* lists = static_cast<GLuint*>(push_buffer(L, n * sizeof(GLuint)));
    for (size_t i = 0; i < n; ++i) lists[i] = array_name(L, 1, i + 1);
    // GL adds the list base to every entry: after ListBase(100), the table {1, 2} runs lists 101
    // and 102. GL_UNSIGNED_INT has to match the GLuint elements.
    GL_CALL(gl, glCallLists)(static_cast<GLsizei>(n), GL_UNSIGNED_INT, lists);
    return 0;
}

// Deletes a consecutive range: DeleteLists(5, 3) removes 5, 6 and 7. Names in the range that have
// no list are ignored by GL.
int gl_DeleteLists(lua_State* L) {
    Gl gl(L);
    const GLuint list = check_uint(L, 1);
    GL_CALL(gl, glDeleteLists)(list, check_size(L, 2));
    return 0;
}

int gl_IsList(lua_State* L) {
    Gl gl(L);
    lua_pushboolean(L, GL_CALL(gl, glIsList)(check_uint(L, 1)) == GL_TRUE);
    return 1;
}

int gl_ListBase(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glListBase)(check_uint(L, 1));
    return 0;
}

// ---- Selection and feedback ----

int gl_RenderMode(lua_State* L) {
    Gl gl(L);
    // The result concerns the mode being left: the number of hit records after selection, the
    // number of values after feedback, 0 after plain rendering, and a negative number if the
    // buffer overflowed.
    lua_pushinteger(L, GL_CALL(gl, glRenderMode)(check_enum(L, 1)));
    return 1;
}

// Empties the name stack. LoadName replaces the top entry, so after this a PushName must come
// first. GL ignores these calls outside selection mode.
int gl_InitNames(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glInitNames)();
    return 0;
}

int gl_LoadName(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glLoadName)(check_uint(L, 1));
    return 0;
}

int gl_PushName(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glPushName)(check_uint(L, 1));
    return 0;
}

int gl_PopName(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glPopName)();
    return 0;
}

// Puts a marker into the feedback buffer, and has no effect in the other render modes.
int gl_PassThrough(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glPassThrough)(check_float(L, 1));
    return 0;
}

// ---- Attribute stacks ----

int gl_PushAttrib(lua_State* L) {
    Gl gl(L);
    // A mask of attribute groups, read by check_enum as in gl_Clear. PopAttrib restores just the
    // groups saved by the matching push.
    GL_CALL(gl, glPushAttrib)(check_enum(L, 1));
    return 0;
}

int gl_PopAttrib(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glPopAttrib)();
    return 0;
}

// Uses a stack separate from PushAttrib, for client-side state such as pixel storage and vertex
// arrays. These calls take effect at once and are never compiled into a display list.
int gl_PushClientAttrib(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glPushClientAttrib)(check_enum(L, 1));
    return 0;
}

int gl_PopClientAttrib(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glPopClientAttrib)();
    return 0;
}

}  // namespace luagl
