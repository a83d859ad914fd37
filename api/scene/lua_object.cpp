// Script library td_object: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/node.h"
#include "tdn/object.h"

namespace {

using namespace tdn::lua;

// The object of a `_ptr` entry: a live 3D object, or none.
template <Literal Entry>
using in_object = in_live_node<tdc::NODE_TYPE_OBJECT, Entry>;
// A vector of four floats of which scripts see x, y, z.
using out_xyz = out_f32s<4, 3>;

// Entries listed under two names.
constexpr lua_CFunction set_position = entry<TDN_C_Object_Set_Position, in_i32, in_f32, in_f32, in_f32>;
constexpr lua_CFunction setpos_ptr =
    entry<TDN_C_Object_Set_Position_ptr, in_object<"td_object.set_position_ptr">, in_f32, in_f32, in_f32>;

const tdn::lua::LibEntry entries[] = {
    {"add_material", nothing},
    {"average_vertices_normal", nothing},
    {"bounding_volume_get_center_radius", neutral<"nnnn">},
    {"bounding_volume_get_size", neutral<"nnn">},
    {"bounding_volume_set_aabb_max", nothing},
    {"bounding_volume_set_aabb_min", nothing},
    {"bounding_volume_set_radius", nothing},
    {"bounding_volume_update", nothing},
    {"compute_faces_normal", nothing},
    {"compute_vertices_normal", nothing},
    {"copy_transform", entry<tdn_object_copy_transform, in_i32, in_i32>},
    {"create", entry<tdn_object_create, out_i32>},
    {"dump_vertices_faces", nothing},
    {"flip_faces", nothing},
    {"flip_vertex_normals", nothing},
    {"get_absolute_orientation", entry<tdn_object_get_absolute_orientation, in_i32, out_f32s<4>>},
    {"get_absolute_orientation_euler_angles",
     entry<tdn_object_get_absolute_orientation_euler_angles, in_i32, out_f32, out_f32, out_f32>},
    {"get_absolute_orientation_vectors",
     entry<tdn_object_get_absolute_orientation_vectors, in_i32, out_xyz, out_xyz, out_xyz>},
    {"get_absolute_orientation_vector_z",
     entry<tdn_object_get_absolute_orientation_vectors, in_i32, no_f32s, no_f32s, out_xyz>},
    {"get_absolute_position", entry<tdn_object_get_absolute_position, in_i32, out_f32, out_f32, out_f32>},
    {"get_distance", entry<tdn_c_object_get_distance, in_i32, in_i32, out_f32>},
    {"get_material", neutral<"i">},
    {"get_num_faces", neutral<"i">},
    {"get_num_faces_v2", neutral<"i">},
    {"get_num_materials", neutral<"i">},
    {"get_num_vertices", neutral<"i">},
    {"get_num_vertices_v2", neutral<"i">},
    {"get_orientation", entry<tdn_object_get_orientation, in_i32, out_f32, out_f32, out_f32, out_f32>},
    {"get_orientation_euler_angles",
     entry<tdn_object_get_orientation_euler_angles, in_i32, out_f32, out_f32, out_f32>},
    {"get_orientation_vectors", entry<tdn_object_get_orientation_vectors, in_i32, out_xyz, out_xyz, out_xyz>},
    {"get_orientation_vector_z",
     entry<tdn_object_get_orientation_vectors, in_i32, no_f32s, no_f32s, out_xyz>},
    {"get_plane_equation", neutral<"nnnn">},
    {"get_position", entry<tdn_object_get_position, in_i32, out_f32, out_f32, out_f32>},
    {"get_transform", entry<tdn_object_get_transform, in_i32, out_f32s<16>>},
    {"remove_material", nothing},
    {"remove_all_materials", nothing},
    {"render", nothing},
    {"render_geometry", nothing},
    {"render_geometry_draw", nothing},
    {"render_geometry_finish", nothing},
    {"render_geometry_prepare", nothing},
    {"rotate", entry<tdn_object_rotate, in_i32, in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"rotate_vertices_position", nothing},
    {"rotate_vertices_position_euler_xyz", nothing},
    {"scale_vertices_position", nothing},
    {"set_absolute_transform_update_mode",
     entry<tdn_object_set_absolute_transform_update_mode, in_i32, in_i32>},
    {"set_automatic_uniform_state", nothing},
    {"set_euler_angles", entry<TDN_C_Object_Set_Orientation_Euler, in_i32, in_f32, in_f32, in_f32>},
    {"set_materials_texture_unit_offset", nothing},
    {"set_orientation", entry<tdn_object_set_orientation, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"set_orientation_v2",
     entry<tdn_object_set_orientation_v2, in_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"set_position", set_position},
    {"set_scale", entry<TDN_C_Object_Set_Scale, in_i32, in_f32, in_f32, in_f32>},
    {"set_tessellation_state", nothing},
    {"set_transform", entry<tdn_object_set_transform, in_i32, in_f32s<16>>},
    {"set_transform_order", entry<tdn_object_set_transform_order, in_i32, in_i32>},
    {"set_vertices_color", nothing},
    {"smooth_vertices_normal", nothing},  // same as average_vertices_normal
    {"transform_update_scale", entry<tdn_object_transform_update_scale, in_i32, in_f32, in_f32, in_f32>},
    {"translate_vertices_position", nothing},
    {"update_automatic_uniforms", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"upload_to_renderer", nothing},  // same as render_geometry_prepare
    {"display_tripod", nothing},
    {"set_grid_params", nothing},
    {"display_grid", nothing},
    {"set_display_grid_state", nothing},
    {"set_display_tripod_state", nothing},
    {"set_tripod_size", nothing},
    {"update_bounding_volume", nothing},
    {"get_bounding_box_size", neutral<"nnn">},
    {"get_bounding_sphere_center", neutral<"nnn">},
    {"get_bounding_sphere_radius", neutral<"n">},
    {"get_global_bounding_box_size", neutral<"nnn">},
    {"get_global_bounding_sphere_center", neutral<"nnn">},
    {"get_global_bounding_sphere_radius", neutral<"n">},
    {"rotate_vertices", nothing},            // same as rotate_vertices_position
    {"rotate_vertices_euler_xyz", nothing},  // same as rotate_vertices_position_euler_xyz
    {"update_built_in_uniforms", nothing},   // same as update_automatic_uniforms
    {"use_opengl21", nothing},
    {"use_generic_va", nothing},
    {"display_tripod_ptr", nothing},
    {"set_display_tripod_state_ptr", nothing},
    {"set_tripod_size_ptr", nothing},
    {"set_grid_params_ptr", nothing},
    {"display_grid_ptr", nothing},
    {"set_display_grid_state_ptr", nothing},
    {"set_tessellation_state_ptr", nothing},
    {"get_num_vertices_ptr", neutral<"i">},
    {"render_ptr", nothing},
    {"render_geometry_ptr", nothing},
    {"upload_to_renderer_ptr", nothing},
    {"get_num_faces_ptr", neutral<"i">},
    {"use_fixed_mvp_matrices", nothing},
    {"use_old_gl2_rendering", nothing},
    {"use_gl2_vertex_array", nothing},  // same as use_old_gl2_rendering
    {"use_old_opengl", nothing},        // same as use_opengl21
    {"setpos", set_position},           // same as set_position
    {"setpos_ptr", setpos_ptr},
    {"set_position_ptr", setpos_ptr},  // same as setpos_ptr
    {"get_position_ptr",
     entry<tdn_object_get_position_ptr, in_object<"td_object.get_position_ptr">, out_f32, out_f32, out_f32>},
    {"get_absolute_position_ptr",
     entry<tdn_object_get_absolute_position_ptr, in_object<"td_object.get_absolute_position_ptr">, out_f32,
           out_f32, out_f32>},
    {"set_euler_angles_ptr", entry<TDN_C_Object_Set_Orientation_Euler_ptr,
                                   in_object<"td_object.set_euler_angles_ptr">, in_f32, in_f32, in_f32>},
    {"set_scale_ptr",
     entry<TDN_C_Object_Set_Scale_ptr, in_object<"td_object.set_scale_ptr">, in_f32, in_f32, in_f32>},
    {"use_fixed_mvp_matrices_ptr", nothing},
    {"use_old_gl2_rendering_ptr", nothing},
    {"use_gl2_vertex_array_ptr", nothing},  // same as use_old_gl2_rendering_ptr
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_object(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "object", entries);
}
