// Client-side vertex arrays from tables: VertexPointer({{x, y, z}, ...}) or a flat table with its
// size, VertexPointer({x1, y1, z1, x2, ...}, 3). The data is copied into memory LuaGL keeps for the
// context (see client_arrays.h); draws are checked against it.

#include <cstring>

#include "args.h"
#include "client_arrays.h"
#include "constants.h"
#include "functions.h"
#include "gl_api.h"

namespace luagl {

namespace {

// The numbers of an array argument: a table of tuples, or a flat table whose tuple size comes from
// `size_arg` (or is `fixed`, for arrays of one shape).
struct Tuples {
    size_t count = 0;
    int size = 0;
};

// Settles the shape before any memory is taken. Entry 1 alone decides between nested and flat; the
// values themselves are checked later, as they are copied. Six numbers with size 3 give count 2,
// and so do two tables of three.
Tuples check_tuples(lua_State* L, int arg, int size_arg, int min, int max, int fixed) {
    const size_t n = check_array(L, arg);
    Tuples t;
    lua_rawgeti(L, arg, 1);
    const bool nested = lua_type(L, -1) == LUA_TTABLE;
    const size_t inner = nested ? lua_rawlen(L, -1) : 0;
    lua_pop(L, 1);
    if (nested) {
        // A length above `max` becomes max + 1, so it cannot overflow the int and still fails the
        // range check below: seven numbers where 4 is the most give 5.
        t.size = inner > static_cast<size_t>(max) ? max + 1 : static_cast<int>(inner);
        t.count = n;
    } else {
        t.size =
            lua_isnoneornil(L, size_arg) ? fixed : static_cast<int>(check_integer(L, size_arg, min, max));
        // A `fixed` of 0 means that a flat array has no default size. Stopping here also keeps the
        // remainder below from dividing by zero.
        if (t.size == 0) luaL_argerror(L, size_arg, "the size of a flat array expected");
        if (n % static_cast<size_t>(t.size) != 0)
            luaL_argerror(L, arg, lua_pushfstring(L, "the number of values is not a multiple of %d", t.size));
        t.count = n / static_cast<size_t>(t.size);
    }
    if (t.size < min || t.size > max)
        luaL_argerror(L, arg, lua_pushfstring(L, "tuples of %d to %d numbers expected", min, max));
    // With at most four floats a tuple, 2^26 tuples need no more than 2^30 bytes, so the size
    // computed in float_block cannot overflow.
    if (t.count > (size_t{1} << 26)) luaL_argerror(L, arg, "array too large");
    return t;
}

// Value `j` (from 0) of tuple `i` (from 0) of the array argument.
double tuple_value(lua_State* L, int arg, const Tuples& t, size_t i, int j, bool nested) {
    // Lua counts from 1: with tuples of 3, value 2 of tuple 1 is entry 1 * 3 + 2 + 1 = 6.
    if (!nested) return array_number(L, arg, i * static_cast<size_t>(t.size) + static_cast<size_t>(j) + 1);
    lua_rawgeti(L, arg, static_cast<lua_Integer>(i) + 1);
    // check_tuples measured only the first tuple. A later one of another length would leave the
    // block's layout wrong, so each is measured as it is read.
    if (lua_type(L, -1) != LUA_TTABLE || lua_rawlen(L, -1) != static_cast<size_t>(t.size))
        luaL_argerror(L, arg,
                      lua_pushfstring(L, "entry %I is not a table of %d numbers",
                                      static_cast<lua_Integer>(i) + 1, t.size));
    const double v = array_number(L, lua_gettop(L), static_cast<size_t>(j) + 1);
    lua_pop(L, 1);
    return v;
}

// A block of floats holding the tuples of the array argument.
ArrayBlock float_block(lua_State* L, int arg, const Tuples& t) {
    // Tuples does not record whether the table is nested, so entry 1 is tested again, in the same
    // way as in check_tuples.
    lua_rawgeti(L, arg, 1);
    const bool nested = lua_type(L, -1) == LUA_TTABLE;
    lua_pop(L, 1);
    ArrayBlock block = new_array_block(L, t.count * static_cast<size_t>(t.size) * sizeof(GLfloat));
    auto* out = reinterpret_cast<GLfloat*>(block.data.get());
    for (size_t i = 0; i < t.count; ++i)
        for (int j = 0; j < t.size; ++j) *out++ = to_float(tuple_value(L, arg, t, i, j, nested));
    return block;
}

// The shared path of the float arrays: check, copy, keep, point OpenGL at the copy, then free what
// is no longer used. `set` receives the tuple size and the kept data, and ignores the size where
// the OpenGL call has no such parameter.
template <typename Set>
void set_float_array(const Gl& gl, int size_arg, int min, int max, int fixed, Set set) {
    lua_State* L = gl.state();
    const Tuples t = check_tuples(L, 1, size_arg, min, max, fixed);
    const void* data = keep_array_block(gl, float_block(L, 1, t));
    set(t.size, data);
    // Has to follow `set`: until then OpenGL still points at the old block, and no array points at
    // the new one yet.
    release_unused_array_blocks(gl);
}

// What an interleaved format holds per vertex, in order: texture coordinates, colour, normal and
// position; a colour of four unsigned bytes takes the room of one float.
struct InterleavedFormat {
    GLenum format;
    int texcoords, colours;
    bool colour_bytes;
    int normals, positions;
};

// Counts are values in the Lua table, not floats in memory. GL_T2F_C4UB_V3F takes 2 + 4 + 3 = 9
// values per vertex but only 24 bytes: 8 for the texture coordinates, 4 for the colour and 12 for
// the position.
constexpr InterleavedFormat kInterleaved[] = {
    {GL_V2F, 0, 0, false, 0, 2},
    {GL_V3F, 0, 0, false, 0, 3},
    {GL_C4UB_V2F, 0, 4, true, 0, 2},
    {GL_C4UB_V3F, 0, 4, true, 0, 3},
    {GL_C3F_V3F, 0, 3, false, 0, 3},
    {GL_N3F_V3F, 0, 0, false, 3, 3},
    {GL_C4F_N3F_V3F, 0, 4, false, 3, 3},
    {GL_T2F_V3F, 2, 0, false, 0, 3},
    {GL_T4F_V4F, 4, 0, false, 0, 4},
    {GL_T2F_C4UB_V3F, 2, 4, true, 0, 3},
    {GL_T2F_C3F_V3F, 2, 3, false, 0, 3},
    {GL_T2F_N3F_V3F, 2, 0, false, 3, 3},
    {GL_T2F_C4F_N3F_V3F, 2, 4, false, 3, 3},
    {GL_T4F_C4F_N3F_V4F, 4, 4, false, 3, 4},
};

}  // namespace

// Enabling an array that has no data is not refused here; the draws find it through
// array_vertex_limit.
int gl_EnableClientState(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glEnableClientState)(check_enum(L, 1));
    return 0;
}

int gl_DisableClientState(lua_State* L) {
    Gl gl(L);
    GL_CALL(gl, glDisableClientState)(check_enum(L, 1));
    return 0;
}

// VertexPointer(vertexArray[, size])
int gl_VertexPointer(lua_State* L) {
    Gl gl(L);
    // Fetched before the table is read, so a driver without the function raises its error before
    // anything is copied. The stride of 0 passed below tells OpenGL that the tuples are tightly
    // packed.
    auto set = GL_CALL(gl, glVertexPointer);
    set_float_array(gl, 2, 2, 4, 0, [&](int size, const void* data) { set(size, GL_FLOAT, 0, data); });
    return 0;
}

// ColorPointer(colorArray[, size])
int gl_ColorPointer(lua_State* L) {
    Gl gl(L);
    auto set = GL_CALL(gl, glColorPointer);
    set_float_array(gl, 2, 3, 4, 0, [&](int size, const void* data) { set(size, GL_FLOAT, 0, data); });
    return 0;
}

// TexCoordPointer(texCoordArray[, size])
int gl_TexCoordPointer(lua_State* L) {
    Gl gl(L);
    auto set = GL_CALL(gl, glTexCoordPointer);
    set_float_array(gl, 2, 1, 4, 0, [&](int size, const void* data) { set(size, GL_FLOAT, 0, data); });
    return 0;
}

// NormalPointer(normalArray)
int gl_NormalPointer(lua_State* L) {
    Gl gl(L);
    auto set = GL_CALL(gl, glNormalPointer);
    // Normals have three numbers, so a flat table needs no size; a second argument, if given,
    // still goes through the check against 3.
    set_float_array(gl, 2, 3, 3, 3, [&](int, const void* data) { set(GL_FLOAT, 0, data); });
    return 0;
}

// IndexPointer(indexArray)
int gl_IndexPointer(lua_State* L) {
    Gl gl(L);
    auto set = GL_CALL(gl, glIndexPointer);
    set_float_array(gl, 2, 1, 1, 1, [&](int, const void* data) { set(GL_FLOAT, 0, data); });
    return 0;
}

// EdgeFlagPointer(flagsArray): booleans or numbers.
int gl_EdgeFlagPointer(lua_State* L) {
    Gl gl(L);
    auto set = GL_CALL(gl, glEdgeFlagPointer);
    const size_t n = check_array(L, 1);
    if (n > (size_t{1} << 26)) luaL_argerror(L, 1, "array too large");
    ArrayBlock block = new_array_block(L, n);
    for (size_t i = 0; i < n; ++i) {
        lua_rawgeti(L, 1, static_cast<lua_Integer>(i) + 1);
        bool flag = false;
        if (lua_type(L, -1) == LUA_TBOOLEAN) {
            flag = lua_toboolean(L, -1);
        } else {
            int ok = 0;
            // lua_tonumberx also converts numeric strings, so "0" counts as false; nil and tables
            // leave `ok` at 0.
            flag = lua_tonumberx(L, -1, &ok) != 0;
            if (!ok)
                luaL_argerror(
                    L, 1, lua_pushfstring(L, "entry %I is not a boolean", static_cast<lua_Integer>(i) + 1));
        }
        lua_pop(L, 1);
        block.data[i] = flag ? GL_TRUE : GL_FALSE;
    }
    set(0, keep_array_block(gl, std::move(block)));
    release_unused_array_blocks(gl);
    return 0;
}

// InterleavedArrays(format, dataArray): a flat table of every vertex's values in the format's order;
// colours of a C4UB format are numbers from 0 to 255.
int gl_InterleavedArrays(lua_State* L) {
    Gl gl(L);
    const GLenum format = check_enum(L, 1);
    const InterleavedFormat* f = nullptr;
    for (const InterleavedFormat& i : kInterleaved)
        if (i.format == format) f = &i;
    if (!f) luaL_argerror(L, 1, "not an interleaved array format");
    const size_t n = check_array(L, 2);
    const int values = f->texcoords + f->colours + f->normals + f->positions;
    const auto per_vertex = static_cast<size_t>(values);
    if (n % per_vertex != 0)
        luaL_argerror(
            L, 2,
            lua_pushfstring(L, "the number of values is not a multiple of %d", static_cast<int>(per_vertex)));
    const size_t vertices = n / per_vertex;
    if (vertices > (size_t{1} << 26)) luaL_argerror(L, 2, "array too large");
    // Four colour bytes fill one float's room, so four values shrink to one: 9 values become 6
    // floats, or 24 bytes, for GL_T2F_C4UB_V3F.
    const size_t floats = per_vertex - (f->colour_bytes ? 3 : 0);
    ArrayBlock block = new_array_block(L, vertices * floats * sizeof(GLfloat));
    std::uint8_t* out = block.data.get();
    size_t next = 1;
    for (size_t v = 0; v < vertices; ++v) {
        for (int i = 0; i < values; ++i) {
            const double value = array_number(L, 2, next++);
            // Colours come right after the texture coordinates: in GL_T2F_C4UB_V3F they are values
            // 2 to 5 of each vertex.
            const bool is_colour = i >= f->texcoords && i < f->texcoords + f->colours;
            if (is_colour && f->colour_bytes) {
                *out++ = to_ubyte(value);
            } else {
                const GLfloat x = to_float(value);
                std::memcpy(out, &x, sizeof(x));
                out += sizeof(x);
            }
        }
    }
    auto set = GL_CALL(gl, glInterleavedArrays);
    set(format, 0, keep_array_block(gl, std::move(block)));
    // One block serves every array of the format; as in set_float_array, it may be released only
    // after OpenGL has the new pointers.
    release_unused_array_blocks(gl);
    return 0;
}

// DrawArrays(mode, first, count)
int gl_DrawArrays(lua_State* L) {
    Gl gl(L);
    const GLenum mode = check_enum(L, 1);
    const GLint first = static_cast<GLint>(check_integer(L, 2, 0, 0x7FFFFFFF));
    const GLsizei count = check_size(L, 3);
    const std::int64_t limit = array_vertex_limit(gl);
    // The sum is taken in 64 bits, as first + count can exceed an int. With 5 vertices, first 1
    // and count 4 pass, since the last vertex read is 4; first 2 and count 4 give 6 and raise the
    // error.
    if (static_cast<std::int64_t>(first) + count > limit)
        luaL_error(L, "vertices %I to %I are beyond the enabled arrays (%I vertices)",
                   static_cast<lua_Integer>(first), static_cast<lua_Integer>(first) + count - 1,
                   static_cast<lua_Integer>(limit));
    GL_CALL(gl, glDrawArrays)(mode, first, count);
    return 0;
}

// DrawElements(mode, indexArray)
int gl_DrawElements(lua_State* L) {
    Gl gl(L);
    const GLenum mode = check_enum(L, 1);
    const size_t n = check_array(L, 2);
    if (n > 0x7FFFFFFF) luaL_argerror(L, 2, "too many indices");
    GLint element_buffer = 0;
    // With an element buffer bound, OpenGL would take the `indices` pointer for an offset into
    // that buffer.
    GL_CALL(gl, glGetIntegerv)(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element_buffer);
    if (element_buffer != 0) luaL_error(L, "a buffer object is bound to ELEMENT_ARRAY_BUFFER");
    const std::int64_t limit = array_vertex_limit(gl);
    // OpenGL reads the indices during the glDrawElements call, so a temporary buffer is enough;
    // the vertex arrays, read by later draws, have to be kept.
    auto* indices = static_cast<GLuint*>(push_buffer(L, n * sizeof(GLuint)));
    for (size_t i = 0; i < n; ++i) {
        const double v = array_number(L, 2, i + 1);
        // Each index is checked before the draw, so one bad index means nothing is drawn. With 5
        // vertices, 4 passes and 5 raises the error.
        if (!is_name(v) || v >= static_cast<double>(limit))
            luaL_argerror(L, 2,
                          lua_pushfstring(L, "index %f is not a vertex of the enabled arrays (%I vertices)",
                                          v, static_cast<lua_Integer>(limit)));
        indices[i] = static_cast<GLuint>(v);
    }
    GL_CALL(gl, glDrawElements)(mode, static_cast<GLsizei>(n), GL_UNSIGNED_INT, indices);
    return 0;
}

// ArrayElement(i)
int gl_ArrayElement(lua_State* L) {
    Gl gl(L);
    const auto i = static_cast<GLint>(check_integer(L, 1, 0, 0x7FFFFFFF));
    const std::int64_t limit = array_vertex_limit(gl);
    // The limit is a count, so the last valid vertex is limit - 1; with no vertices even 0 is
    // refused.
    if (i >= limit)
        luaL_argerror(L, 1,
                      lua_pushfstring(L, "vertex %d is beyond the enabled arrays (%I vertices)", i,
                                      static_cast<lua_Integer>(limit)));
    GL_CALL(gl, glArrayElement)(i);
    return 0;
}

}  // namespace luagl
