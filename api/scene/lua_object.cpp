// Script library td_object: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

int l_set_scale(lua_State*) { return 0; }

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
    {"copy_transform", nothing},
    {"create", neutral<"i">},
    {"dump_vertices_faces", nothing},
    {"flip_faces", nothing},
    {"flip_vertex_normals", nothing},
    {"get_absolute_orientation", neutral<"nnnn">},
    {"get_absolute_orientation_euler_angles", neutral<"nnn">},
    {"get_absolute_orientation_vectors", neutral<"nnnnnnnnn">},
    {"get_absolute_orientation_vector_z", neutral<"nnn">},
    {"get_absolute_position", neutral<"nnn">},
    {"get_distance", neutral<"n">},
    {"get_material", neutral<"i">},
    {"get_num_faces", neutral<"i">},
    {"get_num_faces_v2", neutral<"i">},
    {"get_num_materials", neutral<"i">},
    {"get_num_vertices", neutral<"i">},
    {"get_num_vertices_v2", neutral<"i">},
    {"get_orientation", neutral<"nnnn">},
    {"get_orientation_euler_angles", neutral<"nnn">},
    {"get_orientation_vectors", neutral<"nnnnnnnnn">},
    {"get_orientation_vector_z", neutral<"nnn">},
    {"get_plane_equation", neutral<"nnnn">},
    {"get_position", neutral<"nnn">},
    {"get_transform", neutral<"nnnnnnnnnnnnnnnn">},
    {"remove_material", nothing},
    {"remove_all_materials", nothing},
    {"render", nothing},
    {"render_geometry", nothing},
    {"render_geometry_draw", nothing},
    {"render_geometry_finish", nothing},
    {"render_geometry_prepare", nothing},
    {"rotate", nothing},
    {"rotate_vertices_position", nothing},
    {"rotate_vertices_position_euler_xyz", nothing},
    {"scale_vertices_position", nothing},
    {"set_absolute_transform_update_mode", nothing},
    {"set_automatic_uniform_state", nothing},
    {"set_euler_angles", nothing},
    {"set_materials_texture_unit_offset", nothing},
    {"set_orientation", nothing},
    {"set_orientation_v2", nothing},
    {"set_position", nothing},
    {"set_scale", l_set_scale},
    {"set_tessellation_state", nothing},
    {"set_transform", nothing},
    {"set_transform_order", nothing},
    {"set_vertices_color", nothing},
    {"smooth_vertices_normal", nothing},  // same as average_vertices_normal
    {"transform_update_scale", nothing},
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
    {"rotate_vertices", nothing},  // same as rotate_vertices_position
    {"rotate_vertices_euler_xyz", nothing},  // same as rotate_vertices_position_euler_xyz
    {"update_built_in_uniforms", nothing},  // same as update_automatic_uniforms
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
    {"use_old_opengl", nothing},  // same as use_opengl21
    {"setpos", nothing},  // same as set_position
    {"setpos_ptr", nothing},
    {"set_position_ptr", nothing},  // same as setpos_ptr
    {"get_position_ptr", neutral<"nnn">},
    {"get_absolute_position_ptr", neutral<"nnn">},
    {"set_euler_angles_ptr", nothing},
    {"set_scale_ptr", nothing},
    {"use_fixed_mvp_matrices_ptr", nothing},
    {"use_old_gl2_rendering_ptr", nothing},
    {"use_gl2_vertex_array_ptr", nothing},  // same as use_old_gl2_rendering_ptr
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_object(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "object", entries);
}
