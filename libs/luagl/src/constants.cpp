/*
 * Turns OpenGL constant names into numbers and numbers back into names. One macro list expands
 * into a table kept in list order; a sorted copy, built on the first lookup, serves the binary
 * search behind argument parsing. Going from a number to a name scans the unsorted table, so the
 * order of the list decides which of several equal values is named. Neither table changes once
 * built, so lookups take no lock of their own.
 */
#include "constants.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "constants.inc"

namespace luagl {

namespace {

struct Constant {
    const char* name;
    GLenum value;
};

constexpr Constant kConstants[] = {
#define LUAGL_CONSTANT(name) {#name, GL_##name},
    LUAGL_CONSTANTS(LUAGL_CONSTANT)
#undef LUAGL_CONSTANT
};

constexpr size_t kConstantCount = sizeof(kConstants) / sizeof(kConstants[0]);

// The constants sorted by name, once, by a thread-safe static; no allocation, so nothing can throw
// inside a Lua call.
const std::array<Constant, kConstantCount>& by_name() {
    static const std::array<Constant, kConstantCount> sorted = [] {
        std::array<Constant, kConstantCount> a{};
        std::copy(std::begin(kConstants), std::end(kConstants), a.begin());
        std::sort(a.begin(), a.end(), [](const Constant& x, const Constant& y) {
            return std::string_view(x.name) < std::string_view(y.name);
        });
        return a;
    }();
    return sorted;
}

// lower_bound stops at the first name not below the one sought, which can be another name
// ("TRIANGLE" may stop at "TRIANGLES"), so the equality test decides. The comparison has to order
// names just as the sort in by_name does.
const Constant* find_constant(std::string_view name) {
    const auto& sorted = by_name();
    const auto it =
        std::lower_bound(sorted.begin(), sorted.end(), name,
                         [](const Constant& c, std::string_view n) { return std::string_view(c.name) < n; });
    return it != sorted.end() && std::string_view(it->name) == name ? &*it : nullptr;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

GLenum check_enum(lua_State* L, int arg) {
    switch (lua_type(L, arg)) {
        case LUA_TNUMBER: {
            int exact = 0;
            const lua_Integer v = lua_tointegerx(L, arg, &exact);
            // 4.0 passes as 4 while 4.5 leaves `exact` at 0; the range test keeps the cast to 32
            // bits from dropping bits.
            if (!exact || v < 0 || v > 0xFFFFFFFF) luaL_argerror(L, arg, "not an OpenGL constant");
            return static_cast<GLenum>(v);
        }
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, arg, &length);
            const std::string_view all(text, length);
            GLenum value = 0;
            size_t start = 0;
            // For "COLOR_BUFFER_BIT, DEPTH_BUFFER_BIT" the first comma is at 16, the blank after
            // it is trimmed, and 0x4000 | 0x100 gives 0x4100. A trailing comma leaves an empty
            // name, which raises the error below.
            while (true) {
                const size_t comma = all.find(',', start);
                const size_t end = comma == std::string_view::npos ? all.size() : comma;
                size_t b = start, e = end;
                while (b < e && is_blank(all[b])) ++b;
                while (e > b && is_blank(all[e - 1])) --e;
                const std::string_view name = all.substr(b, e - b);
                const Constant* c = find_constant(name);
                if (!c) {
                    // The name is a slice of the argument without a zero at its end, so %s needs
                    // this terminated copy.
                    lua_pushlstring(L, name.data(), name.size());
                    luaL_argerror(L, arg,
                                  lua_pushfstring(L, "unknown OpenGL constant '%s'", lua_tostring(L, -1)));
                }
                value |= c->value;
                if (comma == std::string_view::npos) return value;
                start = comma + 1;
            }
        }
        default:
            return static_cast<GLenum>(luaL_typeerror(L, arg, "OpenGL constant name or number"));
    }
}

const char* constant_name(GLenum value) {
    for (const Constant& c : kConstants)
        if (c.value == value) return c.name;
    return nullptr;
}

// Does not go through constant_name: 0 is the value of several OpenGL names, not just NO_ERROR.
const char* error_name(GLenum code) {
    switch (code) {
        case GL_NO_ERROR:
            return "NO_ERROR";
        case GL_INVALID_ENUM:
            return "INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "INVALID_OPERATION";
        case GL_STACK_OVERFLOW:
            return "STACK_OVERFLOW";
        case GL_STACK_UNDERFLOW:
            return "STACK_UNDERFLOW";
        case GL_OUT_OF_MEMORY:
            return "OUT_OF_MEMORY";
        // Codes of later versions that a driver of today answers as well.
        case 0x0506:
            return "INVALID_FRAMEBUFFER_OPERATION";
        case 0x0507:
            return "CONTEXT_LOST";
        default:
            return nullptr;
    }
}

void set_constants(lua_State* L, int index) {
    // The pushes below would shift a negative index: -1 would then mean the number, not the table.
    index = lua_absindex(L, index);
    for (const Constant& c : kConstants) {
        lua_pushinteger(L, static_cast<lua_Integer>(c.value));
        lua_setfield(L, index, c.name);
    }
}

}  // namespace luagl
