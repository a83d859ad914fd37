// The tweak-bar entries of td_utils. A bar variable is tied to the Lua global of the same name: the
// global's value is the variable's starting value, and twbar_update writes the bar's values back.
// Globals and their fields are read and written raw, so that no metamethod can raise a script
// error from an entry. A direction or colour whose global is not a table is skipped by the update
// with a warning naming it, and the update goes on.

#include "api/ui/twbar/lua_twbar.h"

#include <string>

#include "engine/failure_trace.h"
#include "scripting/lua/binding.h"
#include "tdc/twbar_plugin.h"
#include "tdn/twbar.h"

namespace tdn::lua_twbar {

namespace {

using namespace tdn::lua;

void push_global(lua_State* L, const char* name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// Pops the top of the stack into the global.
void set_global(lua_State* L, const char* name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

// A field of the table at `table` as a number; 0 when missing or not a number.
float field(lua_State* L, int table, const char* key) {
    lua_pushstring(L, key);
    lua_rawget(L, table);
    int is_number = 0;
    const lua_Number n = lua_tonumberx(L, -1, &is_number);
    lua_pop(L, 1);
    return is_number ? static_cast<float>(n) : 0.0f;
}

void set_field(lua_State* L, int table, const char* key, float value) {
    lua_pushstring(L, key);
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_rawset(L, table);
}

// The arguments of an add_var_ entry, the stack cleared and the named global pushed; false for a
// missing name, which adds nothing and looks nothing up.
struct VarArgs {
    int bar = 0;
    const char* name = nullptr;
    const char* definition = nullptr;
    std::string name_text, definition_text;
};

bool var_args(lua_State* L, VarArgs* a) {
    a->bar = arg_i32(L, 1);
    const char* name = arg_name(L, 2);
    const char* definition = arg_name(L, 3);
    // The texts are copied before the stack that holds them is cleared.
    if (name) a->name_text = name;
    if (definition) a->definition_text = definition;
    a->name = name ? a->name_text.c_str() : nullptr;
    a->definition = definition ? a->definition_text.c_str() : nullptr;
    lua_settop(L, 0);
    if (!a->name) return false;
    push_global(L, a->name);
    return true;
}

// The global is a number, or a text that converts to one (never a boolean).
bool global_number(lua_State* L) { return lua_type(L, -1) != LUA_TBOOLEAN && lua_isnumber(L, -1); }

int integer_of_global(lua_State* L) { return static_cast<int>(lua_tointegerx(L, -1, nullptr)); }

// The four fields of the global table, 0 where missing.
bool table_fields(lua_State* L, const char* const (&keys)[4], int count, float* out) {
    if (!lua_istable(L, -1)) return false;
    const int table = lua_gettop(L);
    for (int i = 0; i < count; ++i) out[i] = field(L, table, keys[i]);
    return true;
}

constexpr const char* kXyzw[4] = {"x", "y", "z", "w"};
constexpr const char* kRgba[4] = {"r", "g", "b", "a"};

}  // namespace

int l_init(lua_State* L) {
    push_bool(L, tdn_twbar_init(arg_flag(L, 1)));
    return 1;
}

int l_terminate(lua_State*) {
    tdn_twbar_terminate();
    return 0;
}

int l_draw(lua_State*) {
    tdn_twbar_draw();
    return 0;
}

int l_define(lua_State* L) {
    tdn_twbar_define(arg_name(L, 1));
    return 0;
}

int l_create(lua_State* L) {
    int bar = 0;
    if (!tdn_twbar_create(arg_name(L, 1), arg_name(L, 2), &bar)) bar = 0;
    push_int(L, bar);
    return 1;
}

int l_kill(lua_State* L) {
    tdn_twbar_kill(arg_i32(L, 1));
    return 0;
}

int l_resize(lua_State* L) {
    tdn_twbar_resize(arg_i32(L, 1), arg_i32(L, 2));
    return 0;
}

int l_add_separator(lua_State* L) {
    tdn_twbar_add_separator(arg_i32(L, 1));
    return 0;
}

int l_add_caption(lua_State* L) {
    tdn_twbar_add_caption(arg_i32(L, 1), arg_name(L, 2));
    return 0;
}

int l_add_var_float(lua_State* L) {
    VarArgs a;
    if (!var_args(L, &a) || !global_number(L)) return 0;
    tdn_twbar_add_var_float(a.bar, a.name, static_cast<float>(lua_tonumberx(L, -1, nullptr)), a.definition);
    return 0;
}

int l_add_var_integer(lua_State* L) {
    VarArgs a;
    if (!var_args(L, &a) || !global_number(L)) return 0;
    tdn_twbar_add_var_integer(a.bar, a.name, integer_of_global(L), a.definition);
    return 0;
}

int l_add_var_boolean(lua_State* L) {
    VarArgs a;
    if (!var_args(L, &a) || !global_number(L)) return 0;
    tdn_twbar_add_var_boolean(a.bar, a.name, integer_of_global(L) != 0, a.definition);
    return 0;
}

int l_add_var_dir3f(lua_State* L) {
    VarArgs a;
    float v[4] = {};
    if (!var_args(L, &a) || !table_fields(L, kXyzw, 3, v)) return 0;
    tdn_twbar_add_var_dir3f(a.bar, a.name, v[0], v[1], v[2], a.definition);
    return 0;
}

int l_add_var_rgba(lua_State* L) {
    VarArgs a;
    float v[4] = {};
    if (!var_args(L, &a) || !table_fields(L, kRgba, 4, v)) return 0;
    tdn_twbar_add_var_rgba(a.bar, a.name, v[0], v[1], v[2], v[3], a.definition);
    return 0;
}

int l_add_var_quat4f(lua_State* L) {
    VarArgs a;
    float v[4] = {};
    if (!var_args(L, &a) || !table_fields(L, kXyzw, 4, v)) return 0;
    tdn_twbar_add_var_quat4f(a.bar, a.name, v[0], v[1], v[2], v[3], a.definition);
    return 0;
}

int l_update(lua_State* L) {
    const CallSite site = CallSite::current(__builtin_FILE(), "td_utils.twbar_update");
    // Counts past the bar's own limits are a plugin's fault; the walk stays bounded.
    unsigned long long bars = tdn_twbar_get_num_bars();
    if (bars > tdc::kTwBarMaxBars) {
        fail_at(site, "the plugin reports %llu bars; the first %llu are written back", bars,
                static_cast<unsigned long long>(tdc::kTwBarMaxBars));
        bars = tdc::kTwBarMaxBars;
    }
    for (unsigned long long b = 0; b < bars; ++b) {
        const int bar = tdn_twbar_get_bar_id(b);
        unsigned long long count = 0;
        if (!tdn_twbar_get_num_vars(bar, &count)) count = 0;
        if (count > tdc::kTwBarMaxVars) {
            fail_about(site, "count", "bar %d reports %llu variables; the first %llu are written back", bar,
                       count, static_cast<unsigned long long>(tdc::kTwBarMaxVars));
            count = tdc::kTwBarMaxVars;
        }
        for (unsigned long long i = 0; i < count; ++i) {
            char* name_pointer = nullptr;
            int type = 0;
            if (!tdn_twbar_get_var_name(bar, i, &name_pointer) || !name_pointer) continue;
            const std::string name = name_pointer;
            if (!tdn_twbar_get_var_type(bar, i, &type)) continue;
            lua_settop(L, 0);
            push_global(L, name.c_str());
            switch (type) {
                case tdc::TWBAR_TYPE_INTEGER: {
                    int v = 0;
                    if (!tdn_twbar_get_var_integer(bar, i, &v)) continue;
                    lua_pushnumber(L, static_cast<lua_Number>(v));
                    break;
                }
                case tdc::TWBAR_TYPE_FLOAT: {
                    float v = 0;
                    if (!tdn_twbar_get_var_float(bar, i, &v)) continue;
                    lua_pushnumber(L, static_cast<lua_Number>(v));
                    break;
                }
                case tdc::TWBAR_TYPE_BOOLEAN: {
                    bool v = false;
                    if (!tdn_twbar_get_var_boolean(bar, i, &v)) continue;
                    lua_pushnumber(L, v ? 1.0 : 0.0);
                    break;
                }
                case tdc::TWBAR_TYPE_DIR3F:
                case tdc::TWBAR_TYPE_RGBA: {
                    const bool four = type == tdc::TWBAR_TYPE_RGBA;
                    if (!lua_istable(L, -1)) {
                        fail_about(site, name.c_str(),
                                   "the global \"%s\" of a %s variable is not a table; it is left as it is",
                                   name.c_str(), four ? "colour" : "direction");
                        continue;
                    }
                    float v[4] = {};
                    if (!(four ? tdn_twbar_get_var_xyzw(bar, i, v) : tdn_twbar_get_var_xyz(bar, i, v)))
                        continue;
                    const int table = lua_gettop(L);
                    const char* const(&keys)[4] = four ? kRgba : kXyzw;
                    for (int k = 0; k < (four ? 4 : 3); ++k) set_field(L, table, keys[k], v[k]);
                    lua_pushvalue(L, table);
                    break;
                }
                default:
                    // Quaternions, RGB colours and codes past the listed ones leave their globals.
                    continue;
            }
            set_global(L, name.c_str());
        }
    }
    lua_settop(L, 0);
    return 0;
}

}  // namespace tdn::lua_twbar
