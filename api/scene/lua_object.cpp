// Script library td_object: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_add_material(lua_State*) { return 0; }
int l_average_vertices_normal(lua_State*) { return 0; }
int l_bounding_volume_get_center_radius(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_bounding_volume_get_size(lua_State* L) { return push_neutral(L, "nnn"); }
int l_bounding_volume_set_aabb_max(lua_State*) { return 0; }
int l_bounding_volume_set_aabb_min(lua_State*) { return 0; }
int l_bounding_volume_set_radius(lua_State*) { return 0; }
int l_bounding_volume_update(lua_State*) { return 0; }
int l_compute_faces_normal(lua_State*) { return 0; }
int l_compute_vertices_normal(lua_State*) { return 0; }
int l_copy_transform(lua_State*) { return 0; }
int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_dump_vertices_faces(lua_State*) { return 0; }
int l_flip_faces(lua_State*) { return 0; }
int l_flip_vertex_normals(lua_State*) { return 0; }
int l_get_absolute_orientation(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_absolute_orientation_euler_angles(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_absolute_orientation_vectors(lua_State* L) { return push_neutral(L, "nnnnnnnnn"); }
int l_get_absolute_orientation_vector_z(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_absolute_position(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_distance(lua_State* L) { return push_neutral(L, "n"); }
int l_get_material(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_faces(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_faces_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_materials(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_vertices(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_vertices_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_get_orientation(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_orientation_euler_angles(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_orientation_vectors(lua_State* L) { return push_neutral(L, "nnnnnnnnn"); }
int l_get_orientation_vector_z(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_plane_equation(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_position(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_transform(lua_State* L) { return push_neutral(L, "nnnnnnnnnnnnnnnn"); }
int l_remove_material(lua_State*) { return 0; }
int l_remove_all_materials(lua_State*) { return 0; }
int l_render(lua_State*) { return 0; }
int l_render_geometry(lua_State*) { return 0; }
int l_render_geometry_draw(lua_State*) { return 0; }
int l_render_geometry_finish(lua_State*) { return 0; }
int l_render_geometry_prepare(lua_State*) { return 0; }
int l_rotate(lua_State*) { return 0; }
int l_rotate_vertices_position(lua_State*) { return 0; }
int l_rotate_vertices_position_euler_xyz(lua_State*) { return 0; }
int l_scale_vertices_position(lua_State*) { return 0; }
int l_set_absolute_transform_update_mode(lua_State*) { return 0; }
int l_set_automatic_uniform_state(lua_State*) { return 0; }
int l_set_euler_angles(lua_State*) { return 0; }
int l_set_materials_texture_unit_offset(lua_State*) { return 0; }
int l_set_orientation(lua_State*) { return 0; }
int l_set_orientation_v2(lua_State*) { return 0; }
int l_set_position(lua_State*) { return 0; }
int l_set_scale(lua_State*) { return 0; }
int l_set_tessellation_state(lua_State*) { return 0; }
int l_set_transform(lua_State*) { return 0; }
int l_set_transform_order(lua_State*) { return 0; }
int l_set_vertices_color(lua_State*) { return 0; }
int l_transform_update_scale(lua_State*) { return 0; }
int l_translate_vertices_position(lua_State*) { return 0; }
int l_update_automatic_uniforms(lua_State*) { return 0; }
int l_display_tripod(lua_State*) { return 0; }
int l_set_grid_params(lua_State*) { return 0; }
int l_display_grid(lua_State*) { return 0; }
int l_set_display_grid_state(lua_State*) { return 0; }
int l_set_display_tripod_state(lua_State*) { return 0; }
int l_set_tripod_size(lua_State*) { return 0; }
int l_update_bounding_volume(lua_State*) { return 0; }
int l_get_bounding_box_size(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_bounding_sphere_center(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_bounding_sphere_radius(lua_State* L) { return push_neutral(L, "n"); }
int l_get_global_bounding_box_size(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_global_bounding_sphere_center(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_global_bounding_sphere_radius(lua_State* L) { return push_neutral(L, "n"); }
int l_use_opengl21(lua_State*) { return 0; }
int l_use_generic_va(lua_State*) { return 0; }
int l_display_tripod_ptr(lua_State*) { return 0; }
int l_set_display_tripod_state_ptr(lua_State*) { return 0; }
int l_set_tripod_size_ptr(lua_State*) { return 0; }
int l_set_grid_params_ptr(lua_State*) { return 0; }
int l_display_grid_ptr(lua_State*) { return 0; }
int l_set_display_grid_state_ptr(lua_State*) { return 0; }
int l_set_tessellation_state_ptr(lua_State*) { return 0; }
int l_get_num_vertices_ptr(lua_State* L) { return push_neutral(L, "i"); }
int l_render_ptr(lua_State*) { return 0; }
int l_render_geometry_ptr(lua_State*) { return 0; }
int l_upload_to_renderer_ptr(lua_State*) { return 0; }
int l_get_num_faces_ptr(lua_State* L) { return push_neutral(L, "i"); }
int l_use_fixed_mvp_matrices(lua_State*) { return 0; }
int l_use_old_gl2_rendering(lua_State*) { return 0; }
int l_setpos_ptr(lua_State*) { return 0; }
int l_get_position_ptr(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_absolute_position_ptr(lua_State* L) { return push_neutral(L, "nnn"); }
int l_set_euler_angles_ptr(lua_State*) { return 0; }
int l_set_scale_ptr(lua_State*) { return 0; }
int l_use_fixed_mvp_matrices_ptr(lua_State*) { return 0; }
int l_use_old_gl2_rendering_ptr(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"add_material", l_add_material},
    {"average_vertices_normal", l_average_vertices_normal},
    {"bounding_volume_get_center_radius", l_bounding_volume_get_center_radius},
    {"bounding_volume_get_size", l_bounding_volume_get_size},
    {"bounding_volume_set_aabb_max", l_bounding_volume_set_aabb_max},
    {"bounding_volume_set_aabb_min", l_bounding_volume_set_aabb_min},
    {"bounding_volume_set_radius", l_bounding_volume_set_radius},
    {"bounding_volume_update", l_bounding_volume_update},
    {"compute_faces_normal", l_compute_faces_normal},
    {"compute_vertices_normal", l_compute_vertices_normal},
    {"copy_transform", l_copy_transform},
    {"create", l_create},
    {"dump_vertices_faces", l_dump_vertices_faces},
    {"flip_faces", l_flip_faces},
    {"flip_vertex_normals", l_flip_vertex_normals},
    {"get_absolute_orientation", l_get_absolute_orientation},
    {"get_absolute_orientation_euler_angles", l_get_absolute_orientation_euler_angles},
    {"get_absolute_orientation_vectors", l_get_absolute_orientation_vectors},
    {"get_absolute_orientation_vector_z", l_get_absolute_orientation_vector_z},
    {"get_absolute_position", l_get_absolute_position},
    {"get_distance", l_get_distance},
    {"get_material", l_get_material},
    {"get_num_faces", l_get_num_faces},
    {"get_num_faces_v2", l_get_num_faces_v2},
    {"get_num_materials", l_get_num_materials},
    {"get_num_vertices", l_get_num_vertices},
    {"get_num_vertices_v2", l_get_num_vertices_v2},
    {"get_orientation", l_get_orientation},
    {"get_orientation_euler_angles", l_get_orientation_euler_angles},
    {"get_orientation_vectors", l_get_orientation_vectors},
    {"get_orientation_vector_z", l_get_orientation_vector_z},
    {"get_plane_equation", l_get_plane_equation},
    {"get_position", l_get_position},
    {"get_transform", l_get_transform},
    {"remove_material", l_remove_material},
    {"remove_all_materials", l_remove_all_materials},
    {"render", l_render},
    {"render_geometry", l_render_geometry},
    {"render_geometry_draw", l_render_geometry_draw},
    {"render_geometry_finish", l_render_geometry_finish},
    {"render_geometry_prepare", l_render_geometry_prepare},
    {"rotate", l_rotate},
    {"rotate_vertices_position", l_rotate_vertices_position},
    {"rotate_vertices_position_euler_xyz", l_rotate_vertices_position_euler_xyz},
    {"scale_vertices_position", l_scale_vertices_position},
    {"set_absolute_transform_update_mode", l_set_absolute_transform_update_mode},
    {"set_automatic_uniform_state", l_set_automatic_uniform_state},
    {"set_euler_angles", l_set_euler_angles},
    {"set_materials_texture_unit_offset", l_set_materials_texture_unit_offset},
    {"set_orientation", l_set_orientation},
    {"set_orientation_v2", l_set_orientation_v2},
    {"set_position", l_set_position},
    {"set_scale", l_set_scale},
    {"set_tessellation_state", l_set_tessellation_state},
    {"set_transform", l_set_transform},
    {"set_transform_order", l_set_transform_order},
    {"set_vertices_color", l_set_vertices_color},
    {"smooth_vertices_normal", l_average_vertices_normal},
    {"transform_update_scale", l_transform_update_scale},
    {"translate_vertices_position", l_translate_vertices_position},
    {"update_automatic_uniforms", l_update_automatic_uniforms},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"upload_to_renderer", l_render_geometry_prepare},
    {"display_tripod", l_display_tripod},
    {"set_grid_params", l_set_grid_params},
    {"display_grid", l_display_grid},
    {"set_display_grid_state", l_set_display_grid_state},
    {"set_display_tripod_state", l_set_display_tripod_state},
    {"set_tripod_size", l_set_tripod_size},
    {"update_bounding_volume", l_update_bounding_volume},
    {"get_bounding_box_size", l_get_bounding_box_size},
    {"get_bounding_sphere_center", l_get_bounding_sphere_center},
    {"get_bounding_sphere_radius", l_get_bounding_sphere_radius},
    {"get_global_bounding_box_size", l_get_global_bounding_box_size},
    {"get_global_bounding_sphere_center", l_get_global_bounding_sphere_center},
    {"get_global_bounding_sphere_radius", l_get_global_bounding_sphere_radius},
    {"rotate_vertices", l_rotate_vertices_position},
    {"rotate_vertices_euler_xyz", l_rotate_vertices_position_euler_xyz},
    {"update_built_in_uniforms", l_update_automatic_uniforms},
    {"use_opengl21", l_use_opengl21},
    {"use_generic_va", l_use_generic_va},
    {"display_tripod_ptr", l_display_tripod_ptr},
    {"set_display_tripod_state_ptr", l_set_display_tripod_state_ptr},
    {"set_tripod_size_ptr", l_set_tripod_size_ptr},
    {"set_grid_params_ptr", l_set_grid_params_ptr},
    {"display_grid_ptr", l_display_grid_ptr},
    {"set_display_grid_state_ptr", l_set_display_grid_state_ptr},
    {"set_tessellation_state_ptr", l_set_tessellation_state_ptr},
    {"get_num_vertices_ptr", l_get_num_vertices_ptr},
    {"render_ptr", l_render_ptr},
    {"render_geometry_ptr", l_render_geometry_ptr},
    {"upload_to_renderer_ptr", l_upload_to_renderer_ptr},
    {"get_num_faces_ptr", l_get_num_faces_ptr},
    {"use_fixed_mvp_matrices", l_use_fixed_mvp_matrices},
    {"use_old_gl2_rendering", l_use_old_gl2_rendering},
    {"use_gl2_vertex_array", l_use_old_gl2_rendering},
    {"use_old_opengl", l_use_opengl21},
    {"setpos", l_set_position},
    {"setpos_ptr", l_setpos_ptr},
    {"set_position_ptr", l_setpos_ptr},
    {"get_position_ptr", l_get_position_ptr},
    {"get_absolute_position_ptr", l_get_absolute_position_ptr},
    {"set_euler_angles_ptr", l_set_euler_angles_ptr},
    {"set_scale_ptr", l_set_scale_ptr},
    {"use_fixed_mvp_matrices_ptr", l_use_fixed_mvp_matrices_ptr},
    {"use_old_gl2_rendering_ptr", l_use_old_gl2_rendering_ptr},
    {"use_gl2_vertex_array_ptr", l_use_old_gl2_rendering_ptr},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_object(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "object", entries);
}
