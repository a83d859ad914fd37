// Evaluators. One- and two-dimensional forms share a name and differ in their number of arguments:
// Map(target, u1, u2, points) and Map(target, u1, u2, v1, v2, points).

#include "args.h"
#include "constants.h"
#include "functions.h"
#include "gl_api.h"

namespace luagl {

namespace {

// The shape of an evaluator target: how many parameters its map has, and how many numbers make up
// one control point.
struct MapTarget {
    int dimensions = 0;  // 0: not an evaluator map
    int components = 0;
};

// GL takes and returns control points through bare pointers with no length, so buffer sizes depend
// on this table being right. A target added here with more than four components would also need a
// larger point array in read_points.
MapTarget map_target(GLenum target) {
    switch (target) {
        case GL_MAP1_INDEX:
        case GL_MAP1_TEXTURE_COORD_1:
            return {1, 1};
        case GL_MAP1_TEXTURE_COORD_2:
            return {1, 2};
        case GL_MAP1_NORMAL:
        case GL_MAP1_TEXTURE_COORD_3:
        case GL_MAP1_VERTEX_3:
            return {1, 3};
        case GL_MAP1_COLOR_4:
        case GL_MAP1_TEXTURE_COORD_4:
        case GL_MAP1_VERTEX_4:
            return {1, 4};
        case GL_MAP2_INDEX:
        case GL_MAP2_TEXTURE_COORD_1:
            return {2, 1};
        case GL_MAP2_TEXTURE_COORD_2:
            return {2, 2};
        case GL_MAP2_NORMAL:
        case GL_MAP2_TEXTURE_COORD_3:
        case GL_MAP2_VERTEX_3:
            return {2, 3};
        case GL_MAP2_COLOR_4:
        case GL_MAP2_TEXTURE_COORD_4:
        case GL_MAP2_VERTEX_4:
            return {2, 4};
        default:
            return {};
    }
}

// Turns the zero dimensions of an unknown target into an argument error, so callers can rely on 1
// or 2 dimensions and 1 to 4 components.
MapTarget check_map_target(lua_State* L, int arg, GLenum target) {
    const MapTarget t = map_target(target);
    if (!t.dimensions) luaL_argerror(L, arg, "not an evaluator map");
    return t;
}

// Keeps size products small: the largest map is 64 * 64 points of 4 doubles, or 131072 bytes. The
// message in check_order repeats this number. GL may set a lower limit of its own and report an
// error.
constexpr size_t kMaxOrder = 64;

// The control points of table `index` (each a table of `components` numbers) into `out`.
void read_points(lua_State* L, int arg, int index, size_t order, int components, double* out) {
    for (size_t i = 0; i < order; ++i) {
        // index must be absolute, since this push would shift a negative one. arg serves error
        // messages only, because index may be a row nested inside that argument.
        lua_rawgeti(L, index, static_cast<lua_Integer>(i) + 1);
        double point[4] = {};
        // The length has to match exactly, so a point of the wrong size is reported instead of
        // being padded or cut.
        if (lua_type(L, -1) != LUA_TTABLE || lua_rawlen(L, -1) != static_cast<size_t>(components))
            luaL_argerror(L, arg, lua_pushfstring(L, "control points of %d numbers expected", components));
        check_vector(L, lua_gettop(L), components, components, point);
        lua_pop(L, 1);
        // out moves on through all the points, leaving them packed without gaps, as the strides in
        // gl_Map require.
        for (int c = 0; c < components; ++c) *out++ = point[c];
    }
}

// The length of the table at index, used as the order in one direction. An empty table is refused,
// as GL needs an order of at least 1.
size_t check_order(lua_State* L, int arg, int index) {
    const size_t n = lua_rawlen(L, index);
    if (n == 0 || n > kMaxOrder) luaL_argerror(L, arg, "1 to 64 control points expected");
    return n;
}

}  // namespace

// Map(target, u1, u2, points) with points {{x, y, z}, ...}; or Map(target, u1, u2, v1, v2, points)
// with points[i][j] the point of u index i and v index j.
int gl_Map(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const MapTarget t = check_map_target(L, 1, target);
    // The target, not the number of arguments, decides where the points are expected: argument 4
    // for one dimension, 6 for two.
    const int points_arg = t.dimensions == 1 ? 4 : 6;
    const double u1 = check_number(L, 2), u2 = check_number(L, 3);
    luaL_checktype(L, points_arg, LUA_TTABLE);
    const size_t uorder = check_order(L, points_arg, points_arg);
    const auto k = static_cast<size_t>(t.components);
    if (t.dimensions == 1) {
        auto* points = static_cast<double*>(push_buffer(L, uorder * k * sizeof(double)));
        read_points(L, points_arg, points_arg, uorder, t.components, points);
        // The stride is counted in doubles, not bytes, so packed points are k apart.
        GL_CALL(gl, glMap1d)(target, u1, u2, static_cast<GLint>(k), static_cast<GLint>(uorder), points);
        return 0;
    }
    const double v1 = check_number(L, 4), v2 = check_number(L, 5);
    // The first row fixes the v order; every row is then held to that length in the loop below.
    lua_rawgeti(L, points_arg, 1);
    if (lua_type(L, -1) != LUA_TTABLE) luaL_argerror(L, points_arg, "rows of control points expected");
    const size_t vorder = check_order(L, points_arg, lua_gettop(L));
    lua_pop(L, 1);
    auto* points = static_cast<double*>(push_buffer(L, uorder * vorder * k * sizeof(double)));
    for (size_t i = 0; i < uorder; ++i) {
        lua_rawgeti(L, points_arg, static_cast<lua_Integer>(i) + 1);
        if (lua_type(L, -1) != LUA_TTABLE || lua_rawlen(L, -1) != vorder)
            luaL_argerror(L, points_arg, "rows of equal numbers of control points expected");
        // Row i starts at i * vorder * k. With 3 points of 3 numbers per row, row 2 starts at
        // double 18. The row is passed by its absolute index.
        read_points(L, points_arg, lua_gettop(L), vorder, t.components, points + i * vorder * k);
        lua_pop(L, 1);
    }
    // v varies fastest, so u has the larger stride. For 4 rows of 3 points with 3 numbers each,
    // the u stride is 9, the v stride is 3, and the buffer holds 36 doubles.
    GL_CALL(gl, glMap2d)
    (target, u1, u2, static_cast<GLint>(vorder * k), static_cast<GLint>(uorder), v1, v2,
     static_cast<GLint>(k), static_cast<GLint>(vorder), points);
    return 0;
}

// GetMap(target, query) -> ORDER and DOMAIN as a number or table, COEFF as a flat table of every
// control point's numbers.
int gl_GetMap(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const MapTarget t = check_map_target(L, 1, target);
    const GLenum query = check_enum(L, 2);
    // A one-dimensional map fills only the first entry; the second then stays 1.
    GLint order[2] = {1, 1};
    GL_CALL(gl, glGetMapiv)(target, GL_ORDER, order);
    switch (query) {
        case GL_ORDER:
            push_values(L, order, static_cast<size_t>(t.dimensions));
            return 1;
        case GL_DOMAIN: {
            GLdouble domain[4] = {};
            GL_CALL(gl, glGetMapdv)(target, GL_DOMAIN, domain);
            // Two limits per dimension: u1, u2, and for two dimensions v1, v2 after them.
            push_values(L, domain, 2 * static_cast<size_t>(t.dimensions));
            return 1;
        }
        case GL_COEFF: {
            const size_t u = order[0] > 0 ? static_cast<size_t>(order[0]) : 0;
            // v is 1 for a one-dimensional map, so it drops out of the product. A 4 by 3 map of 3
            // components gives 4 * 3 * 3 = 36 numbers.
            const size_t v = t.dimensions == 2 && order[1] > 0 ? static_cast<size_t>(order[1]) : 1;
            const size_t n = u * v * static_cast<size_t>(t.components);
            auto* coefficients = static_cast<GLdouble*>(push_buffer(L, n * sizeof(GLdouble)));
            if (n > 0) GL_CALL(gl, glGetMapdv)(target, GL_COEFF, coefficients);
            push_array(L, coefficients, n);
            return 1;
        }
        default:
            return luaL_argerror(L, 2, "ORDER, DOMAIN or COEFF expected");
    }
}

// MapGrid(un, u1, u2) or MapGrid(un, u1, u2, vn, v1, v2)
int gl_MapGrid(lua_State* L) {
    Gl gl(L);
    const GLint un = check_int(L, 1);
    const double u1 = check_number(L, 2), u2 = check_number(L, 3);
    // A missing or nil fourth argument selects the one-dimensional grid: MapGrid(20, 0, 1) makes
    // 20 steps from 0 to 1.
    if (lua_isnoneornil(L, 4)) {
        GL_CALL(gl, glMapGrid1d)(un, u1, u2);
        return 0;
    }
    const GLint vn = check_int(L, 4);
    GL_CALL(gl, glMapGrid2d)(un, u1, u2, vn, check_number(L, 5), check_number(L, 6));
    return 0;
}

// EvalCoord(u[, v]), or a table of one or two numbers.
int gl_EvalCoord(lua_State* L) {
    Gl gl(L);
    double v[2] = {};
    // check_vector returns how many numbers it found, and that count picks the form.
    // EvalCoord(0.5) uses the one-dimensional map, while EvalCoord(0.5, 0) uses the
    // two-dimensional one even though v is 0.
    if (check_vector(L, 1, 1, 2, v) == 1)
        GL_CALL(gl, glEvalCoord1d)(v[0]);
    else
        GL_CALL(gl, glEvalCoord2d)(v[0], v[1]);
    return 0;
}

// EvalPoint(i[, j])
int gl_EvalPoint(lua_State* L) {
    Gl gl(L);
    const GLint i = check_int(L, 1);
    // The indices count steps of the grid set by MapGrid, so the grid must have been set with the
    // same number of dimensions.
    if (lua_isnoneornil(L, 2))
        GL_CALL(gl, glEvalPoint1)(i);
    else
        GL_CALL(gl, glEvalPoint2)(i, check_int(L, 2));
    return 0;
}

// EvalMesh(mode, i1, i2) or EvalMesh(mode, i1, i2, j1, j2)
int gl_EvalMesh(lua_State* L) {
    Gl gl(L);
    const GLenum mode = check_enum(L, 1);
    const GLint i1 = check_int(L, 2), i2 = check_int(L, 3);
    // j1 alone picks the form; once it is given, j2 is required as well.
    if (lua_isnoneornil(L, 4)) {
        GL_CALL(gl, glEvalMesh1)(mode, i1, i2);
        return 0;
    }
    const GLint j1 = check_int(L, 4);
    GL_CALL(gl, glEvalMesh2)(mode, i1, i2, j1, check_int(L, 5));
    return 0;
}

}  // namespace luagl
