// Script library td_vb: its registration table in registration order.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/vertex_buffer.h"

namespace {

using namespace tdn::lua;

// The pointer and the size, both null and 0 when the buffer does not map.
int map(lua_State* L) {
    // Starting at zero keeps the size defined even if the map call returns without writing it.
    u64 size = 0;
    // The leading 0 fills the window parameter, which the table's other entries fill through
    // current_window. Argument 1 is the buffer id; the text in argument 2 is handed on without
    // being checked here.
    void* mapped = tdn_vertex_buffer_map(0, arg_i32(L, 1), arg_string(L, 2), &size);
    // The size is tied to the pointer: whatever the call left in it is replaced by 0 when the
    // pointer is null. A script therefore has two results to unpack in either case and can test
    // either one.
    return push_values(L, mapped, mapped ? size : u64{0});
}

// Most entries adapt a function directly; map is written by hand because its second result depends
// on its first. The adapters are positional, so entries that look alike still differ: draw_points
// ends after two u32 values, while draw_lines and draw_triangles take one more i32. The last
// function, particles_update_color_alpha, has no window parameter, so adding current_window there
// would shift every argument.
const tdn::lua::LibEntry entries[] = {
    // The vertex count and size are read whole: one that does not fit is refused, never wrapped.
    {"create", entry<tdn_vertex_buffer_create, current_window, out_i32, in_size<u64, "td_vb.create">,
                     in_size<u64, "td_vb.create">>},
    {"kill", entry<tdn_vertex_buffer_kill, current_window, in_i32>},
    {"bind", entry<tdn_vertex_buffer_bind, current_window, in_i32>},
    {"unbind", entry<tdn_vertex_buffer_unbind, current_window, in_i32>},
    {"draw_points", entry<tdn_vertex_buffer_draw_points, current_window, in_i32, in_u32, in_u32>},
    {"draw_lines", entry<tdn_vertex_buffer_draw_lines, current_window, in_i32, in_u32, in_u32, in_i32>},
    {"draw_triangles",
     entry<tdn_vertex_buffer_draw_triangles, current_window, in_i32, in_u32, in_u32, in_i32>},
    {"set_vertex_attrib_data", entry<tdn_vertex_buffer_set_vertex_attrib_data, current_window, in_i32,
                                     in_count, in_u32, in_i32, in_i32, in_i32, in_i32>},
    {"set_vertex_attrib_instancing_divisor",
     entry<tdn_vertex_buffer_set_vertex_attrib_instancing_divisor, current_window, in_i32, in_count, in_i32>},
    {"map", map},
    {"unmap", entry<tdn_vertex_buffer_unmap, current_window, in_i32>},
    {"set_value_1f", entry<tdn_vertex_buffer_set_value_1f, current_window, in_i32, in_count, in_f32>},
    {"set_value_2f", entry<tdn_vertex_buffer_set_value_2f, current_window, in_i32, in_count, in_f32, in_f32>},
    {"set_value_3f",
     entry<tdn_vertex_buffer_set_value_3f, current_window, in_i32, in_count, in_f32, in_f32, in_f32>},
    {"set_value_4f",
     entry<tdn_vertex_buffer_set_value_4f, current_window, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"set_value_4x4f",
     entry<tdn_vertex_buffer_set_value_4x4f, current_window, in_i32, in_count, in_f32s<16>>},
    {"set_value_1ui", entry<tdn_vertex_buffer_set_value_1ui, current_window, in_i32, in_count, in_u32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"particles_update_color_alpha",
     entry<tdn_vertex_buffer_particles_update_color_alpha, in_i32, in_i32, in_i32, in_i32, in_f32>},
    {nullptr, nullptr},
};

}  // namespace

// Only the library name and the table differ from the other openers; the prefix is the caller's
// choice.
bool luaopen_td_vb(lua_State* L, const char* prefix) {
    // A function missing from the table above is not registered by this call, however it is
    // defined in the file.
    return tdn::lua::register_lua_lib(L, prefix, "vb", entries);
}
