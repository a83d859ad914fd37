// Script library td_polyline: its registration table in registration order.

#include <vector>

#include "api/scene/points_lookup.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/polyline.h"
#include "tdn/polyline.h"

namespace {

using namespace tdn::lua;

// The vectors of a table walk: grown, never shrunk, and each thread's own, so that script threads
// filling polylines at once never share one; it goes with its thread.
std::vector<tdc::vec4>& scratch(u64 count) {
    thread_local std::vector<tdc::vec4> vectors;
    if (vectors.size() < count) vectors.resize(count);
    std::fill_n(vectors.begin(), count, tdc::vec4());
    return vectors;
}

// The vertices of a table's {x, y, z, w} records from `first` on; slots the table does not fill
// are zeros. A count that does not fit the polyline changes nothing and allocates nothing.
template <bool (*Set)(int, const float*, u64, u64)>
int set_vertices(lua_State* L) {
    luaL_checktype(L, 4, LUA_TTABLE);
    const int id = arg_i32(L, 1);
    const u64 first = arg_count(L, 2);
    const u64 count = arg_count(L, 3);
    tdc::Polyline* p = tdn::points_lookup::find_polyline(id);
    if (!p || first > p->get_num_vertices() || count > p->get_num_vertices() - first) return 0;
    std::vector<tdc::vec4>& v = scratch(count);
    walk_xyzw_table(L, 4, count, [&](u64 i, const f32* xyzw) {
        v[i] = {xyzw[0], xyzw[1], xyzw[2], xyzw[3]};
    });
    Set(id, count ? &v[0].x : nullptr, first, count);
    return 0;
}

// The point's index, -1 when the polyline is missing or full.
int wideline_add_point(lua_State* L) {
    const in_f32s<4> position(L, 2);
    const in_f32s<4> color(L, 6);
    int result = -1;
    tdn_polyline_wideline_add_point(arg_i32(L, 1), position.arg(), color.arg(), &result);
    push_int(L, result);
    return 1;
}

const tdn::lua::LibEntry entries[] = {
    {"create_v2", entry<tdn_polyline_create_v2, current_window, out_i32, in_count, in_i32>},
    {"set_vertex_color",
     entry<tdn_polyline_set_vertex_color, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"get_vertex_color", entry<tdn_polyline_get_vertex_color, in_i32, in_count, out_f32s<4>>},
    {"get_vertex_position", entry<tdn_polyline_get_vertex_position, in_i32, in_count, out_f32s<4>>},
    {"set_vertex_draw_range", entry<tdn_polyline_set_vertex_draw_range, in_i32, in_i32, in_i32>},
    {"set_vertex_offsets", entry<tdn_polyline_set_vertex_offsets, in_i32, in_i32, in_i32>},
    {"set_vertex_position",
     entry<tdn_polyline_set_vertex_position, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"set_vertex_position_color",
     entry<tdn_polyline_set_vertex_position_color, in_i32, in_count, in_f32s<4>, in_f32s<4>>},
    {"wideline_add_point", wideline_add_point},
    {"wideline_create",
     entry<tdn_polyline_wideline_create, current_window, out_i32, in_count, fixed_f32<f32_bits(2.0f)>>},
    {"wideline_set_line_width", entry<tdn_polyline_wideline_set_line_width, in_i32, in_f32>},
    {"wideline_reset_points", entry<tdn_polyline_wideline_reset_points, in_i32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"create", entry<tdn_polyline_create, current_window, out_i32>},
    {"set_vertices_position", set_vertices<tdn_polyline_set_vertices_position>},
    {"set_vertices_color", set_vertices<tdn_polyline_set_vertices_color>},
    {"set_vertices_color_v2",
     entry<tdn_polyline_set_vertices_color_v2, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_polyline(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "polyline", entries);
}
