// Script library td_mesh: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_set_vertex_alloc_params_separate_vertex_arrays(lua_State*) { return 0; }
int l_set_vertex_alloc_params_force_face_u32(lua_State*) { return 0; }
int l_set_vertex_alloc_params(lua_State*) { return 0; }
int l_set_vertex_alloc_params_v2(lua_State*) { return 0; }
int l_create_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_alloc_mesh_data(lua_State* L) { return push_neutral(L, "i"); }
int l_copy_vertex_data(lua_State*) { return 0; }
int l_copy_face_data(lua_State*) { return 0; }
int l_create_plane(lua_State* L) { return push_neutral(L, "i"); }
int l_create_plane_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_resize_plane(lua_State*) { return 0; }
int l_create_quad(lua_State* L) { return push_neutral(L, "i"); }
int l_resize_quad(lua_State*) { return 0; }
int l_create_triangle(lua_State* L) { return push_neutral(L, "i"); }
int l_create_torus(lua_State* L) { return push_neutral(L, "i"); }
int l_create_pqtorus(lua_State* L) { return push_neutral(L, "i"); }
int l_create_platonic_solid(lua_State* L) { return push_neutral(L, "i"); }
int l_create_platonic_solid_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_trefoil_knot(lua_State* L) { return push_neutral(L, "i"); }
int l_create_klein_bottle(lua_State* L) { return push_neutral(L, "i"); }
int l_create_parametric_sphere(lua_State* L) { return push_neutral(L, "i"); }
int l_create_rock(lua_State* L) { return push_neutral(L, "i"); }
int l_create_subdivided_sphere(lua_State* L) { return push_neutral(L, "i"); }
int l_create_lsystem(lua_State* L) { return push_neutral(L, "i"); }
int l_create_icosphere(lua_State* L) { return push_neutral(L, "i"); }
int l_create_sphere(lua_State* L) { return push_neutral(L, "i"); }
int l_create_cylinder(lua_State* L) { return push_neutral(L, "i"); }
int l_create_cylinder_xyz(lua_State* L) { return push_neutral(L, "i"); }
int l_create_ellipse(lua_State* L) { return push_neutral(L, "i"); }
int l_create_disc(lua_State* L) { return push_neutral(L, "i"); }
int l_create_box(lua_State* L) { return push_neutral(L, "i"); }
int l_create_box_8v(lua_State* L) { return push_neutral(L, "i"); }
int l_resize_box(lua_State*) { return 0; }
int l_create_gear(lua_State* L) { return push_neutral(L, "i"); }
int l_create_terrain(lua_State* L) { return push_neutral(L, "i"); }
int l_ribbon_create(lua_State* L) { return push_neutral(L, "i"); }
int l_ribbon_add_point(lua_State* L) { return push_neutral(L, "i"); }
int l_ribbon_add_point_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_ribbon_set_cross_vector(lua_State*) { return 0; }
int l_instancing_attrib_buffer_get(lua_State* L) { return push_neutral(L, "pi"); }
int l_instancing_attrib_buffer_update_needed(lua_State*) { return 0; }
int l_instancing_set_num_instances_to_render(lua_State*) { return 0; }
int l_instancing_init(lua_State* L) { return push_neutral(L, "i"); }
int l_instancing_set_position(lua_State*) { return 0; }
int l_instancing_set_position_v2(lua_State*) { return 0; }
int l_instancing_set_position_rotation(lua_State*) { return 0; }
int l_instancing_set_orientation(lua_State*) { return 0; }
int l_instancing_set_axis_angle(lua_State*) { return 0; }
int l_instancing_set_orientation_v2(lua_State*) { return 0; }
int l_instancing_set_color(lua_State*) { return 0; }
int l_instancing_set_scale(lua_State*) { return 0; }
int l_instancing_get_position(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_instancing_get_orientation(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_instancing_get_color(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_instancing_get_scale(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_instancing_set_position_update_range(lua_State*) { return 0; }
int l_instancing_set_rotation_update_range(lua_State*) { return 0; }
int l_instancing_set_color_update_range(lua_State*) { return 0; }
int l_instancing_set_scale_update_range(lua_State*) { return 0; }
int l_user_geometry_add_vertex(lua_State* L) { return push_neutral(L, "i"); }
int l_user_geometry_add_vertex_ptr(lua_State* L) { return push_neutral(L, "i"); }
int l_user_geometry_set_vertex_position(lua_State*) { return 0; }
int l_user_geometry_set_vertex_color(lua_State*) { return 0; }
int l_user_geometry_set_vertex_normal(lua_State*) { return 0; }
int l_user_geometry_set_vertex_uv0(lua_State*) { return 0; }
int l_user_geometry_set_vertex_position_ptr(lua_State*) { return 0; }
int l_user_geometry_set_vertex_color_ptr(lua_State*) { return 0; }
int l_user_geometry_set_vertex_normal_ptr(lua_State*) { return 0; }
int l_user_geometry_set_vertex_uv0_ptr(lua_State*) { return 0; }
int l_user_geometry_add_face(lua_State*) { return 0; }
int l_user_geometry_add_face_ptr(lua_State*) { return 0; }
int l_build(lua_State*) { return 0; }
int l_build_ptr(lua_State*) { return 0; }
int l_set_vertex_position(lua_State*) { return 0; }
int l_set_vertex_position_w(lua_State*) { return 0; }
int l_set_vertices_color(lua_State*) { return 0; }
int l_set_vertex_color(lua_State*) { return 0; }
int l_set_vertex_normal(lua_State*) { return 0; }
int l_set_vertex_tangent(lua_State*) { return 0; }
int l_set_vertex_attrib_element(lua_State*) { return 0; }
int l_set_vertex_uv(lua_State*) { return 0; }
int l_get_vertex_position(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_vertex_color(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_vertex_tangent(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_vertex_position_ptr(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_vertex_uv(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_vertex_attrib_element(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_vertex_normal(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_face_normal(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_vertex_absolute_position(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_vertex_absolute_normal(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_vertex_absolute_position_ptr(lua_State* L) { return push_neutral(L, "nnn"); }
int l_set_face_vertex_indices(lua_State*) { return 0; }
int l_get_face_vertex_indices(lua_State* L) { return push_neutral(L, "iii"); }
int l_set_vertex_particle(lua_State*) { return 0; }
int l_set_vertex_particle_w(lua_State*) { return 0; }
int l_set_vertices_particle_w(lua_State*) { return 0; }
int l_vertex_particle_attach_border(lua_State*) { return 0; }
int l_update_vertex_particle_from_position(lua_State*) { return 0; }
int l_share_mesh_data(lua_State* L) { return push_neutral(L, "i"); }
int l_share_mesh_data_ptr(lua_State* L) { return push_neutral(L, "i"); }
int l_do_linear_tweening(lua_State*) { return 0; }
int l_subset_init(lua_State* L) { return push_neutral(L, "i"); }
int l_subset_get_num(lua_State* L) { return push_neutral(L, "i"); }
int l_subset_render(lua_State*) { return 0; }
int l_subset_render_geometry(lua_State*) { return 0; }
int l_subset_render_geometry_draw(lua_State*) { return 0; }
int l_set_render_wireframe_quad_state(lua_State*) { return 0; }
int l_get_render_wireframe_quad_state(lua_State* L) { return push_neutral(L, "i"); }
int l_assign_vertex_attrib_name_and_location(lua_State*) { return 0; }
int l_voxelize(lua_State* L) { return push_neutral(L, "i"); }
int l_optimize_faces(lua_State*) { return 0; }
int l_meshlet_generate(lua_State* L) { return push_neutral(L, "i"); }
int l_meshlet_get_count(lua_State* L) { return push_neutral(L, "i"); }
int l_meshlet_get_vertex_count(lua_State* L) { return push_neutral(L, "i"); }
int l_meshlet_get_index_count(lua_State* L) { return push_neutral(L, "i"); }
int l_meshlet_get_vertex(lua_State* L) { return push_neutral(L, "i"); }
int l_meshlet_get_index(lua_State* L) { return push_neutral(L, "i"); }
int l_mega_geometry_create(lua_State* L) { return push_neutral(L, "i"); }
int l_mega_geometry_kill(lua_State*) { return 0; }
int l_mega_geometry_bind(lua_State*) { return 0; }
int l_mega_geometry_unbind(lua_State*) { return 0; }
int l_mega_geometry_upload(lua_State*) { return 0; }
int l_mega_geometry_add_mesh(lua_State* L) { return push_neutral(L, "i"); }
int l_mega_geometry_draw_mesh(lua_State*) { return 0; }
int l_vertices_to_gpu_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_vertices_position_to_gpu_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_vertices_from_gpu_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_vertices_position_from_gpu_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_set_vertex_source(lua_State*) { return 0; }
int l_alloc_params_set_vertex_attrib_dim(lua_State*) { return 0; }
int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_dynlib(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_dynlib_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_plane_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_update_plane_size(lua_State*) { return 0; }
int l_update_quad_size(lua_State*) { return 0; }
int l_update_quad_size_ptr(lua_State*) { return 0; }
int l_create_torus_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_pqtorus_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_sphere_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_cylinder_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_ellipse_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_disc_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_box_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_update_box_size(lua_State*) { return 0; }
int l_update_box_face_uv_tiling(lua_State*) { return 0; }
int l_create_terrain_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_clear_cpu_gpu_data(lua_State*) { return 0; }
int l_init_instancing(lua_State* L) { return push_neutral(L, "i"); }
int l_init_instancing_ptr(lua_State*) { return 0; }
int l_set_instance_position(lua_State*) { return 0; }
int l_set_instance_position_ptr(lua_State*) { return 0; }
int l_set_instance_orientation(lua_State*) { return 0; }
int l_set_instance_axis_angle(lua_State*) { return 0; }
int l_set_instance_orientation_ptr(lua_State*) { return 0; }
int l_set_instance_color(lua_State*) { return 0; }
int l_set_instance_scale(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"set_vertex_alloc_params_separate_vertex_arrays", l_set_vertex_alloc_params_separate_vertex_arrays},
    {"set_vertex_alloc_params_force_face_u32", l_set_vertex_alloc_params_force_face_u32},
    {"set_vertex_alloc_params", l_set_vertex_alloc_params},
    {"set_vertex_alloc_params_v2", l_set_vertex_alloc_params_v2},
    {"create_v2", l_create_v2},
    {"alloc_mesh_data", l_alloc_mesh_data},
    {"copy_vertex_data", l_copy_vertex_data},
    {"copy_face_data", l_copy_face_data},
    {"create_plane", l_create_plane},
    {"create_plane_v3", l_create_plane_v3},
    {"resize_plane", l_resize_plane},
    {"create_quad", l_create_quad},
    {"resize_quad", l_resize_quad},
    {"create_triangle", l_create_triangle},
    {"create_torus", l_create_torus},
    {"create_pqtorus", l_create_pqtorus},
    {"create_platonic_solid", l_create_platonic_solid},
    {"create_platonic_solid_v2", l_create_platonic_solid_v2},
    {"create_trefoil_knot", l_create_trefoil_knot},
    {"create_klein_bottle", l_create_klein_bottle},
    {"create_parametric_sphere", l_create_parametric_sphere},
    {"create_rock", l_create_rock},
    {"create_subdivided_sphere", l_create_subdivided_sphere},
    {"create_lsystem", l_create_lsystem},
    {"create_icosphere", l_create_icosphere},
    {"create_sphere", l_create_sphere},
    {"create_cylinder", l_create_cylinder},
    {"create_cylinder_xyz", l_create_cylinder_xyz},
    {"create_ellipse", l_create_ellipse},
    {"create_disc", l_create_disc},
    {"create_box", l_create_box},
    {"create_box_8v", l_create_box_8v},
    {"resize_box", l_resize_box},
    {"create_gear", l_create_gear},
    {"create_terrain", l_create_terrain},
    {"ribbon_create", l_ribbon_create},
    {"ribbon_add_point", l_ribbon_add_point},
    {"ribbon_add_point_v2", l_ribbon_add_point_v2},
    {"ribbon_set_cross_vector", l_ribbon_set_cross_vector},
    {"instancing_attrib_buffer_get", l_instancing_attrib_buffer_get},
    {"instancing_attrib_buffer_update_needed", l_instancing_attrib_buffer_update_needed},
    {"instancing_set_num_instances_to_render", l_instancing_set_num_instances_to_render},
    {"instancing_init", l_instancing_init},
    {"instancing_set_position", l_instancing_set_position},
    {"instancing_set_position_v2", l_instancing_set_position_v2},
    {"instancing_set_position_rotation", l_instancing_set_position_rotation},
    {"instancing_set_orientation", l_instancing_set_orientation},
    {"instancing_set_axis_angle", l_instancing_set_axis_angle},
    {"instancing_set_orientation_v2", l_instancing_set_orientation_v2},
    {"instancing_set_color", l_instancing_set_color},
    {"instancing_set_scale", l_instancing_set_scale},
    {"instancing_get_position", l_instancing_get_position},
    {"instancing_get_orientation", l_instancing_get_orientation},
    {"instancing_get_color", l_instancing_get_color},
    {"instancing_get_scale", l_instancing_get_scale},
    {"instancing_set_position_update_range", l_instancing_set_position_update_range},
    {"instancing_set_rotation_update_range", l_instancing_set_rotation_update_range},
    {"instancing_set_color_update_range", l_instancing_set_color_update_range},
    {"instancing_set_scale_update_range", l_instancing_set_scale_update_range},
    {"user_geometry_add_vertex", l_user_geometry_add_vertex},
    {"user_geometry_add_vertex_ptr", l_user_geometry_add_vertex_ptr},
    {"user_geometry_set_vertex_position", l_user_geometry_set_vertex_position},
    {"user_geometry_set_vertex_color", l_user_geometry_set_vertex_color},
    {"user_geometry_set_vertex_normal", l_user_geometry_set_vertex_normal},
    {"user_geometry_set_vertex_uv0", l_user_geometry_set_vertex_uv0},
    {"user_geometry_set_vertex_position_ptr", l_user_geometry_set_vertex_position_ptr},
    {"user_geometry_set_vertex_color_ptr", l_user_geometry_set_vertex_color_ptr},
    {"user_geometry_set_vertex_normal_ptr", l_user_geometry_set_vertex_normal_ptr},
    {"user_geometry_set_vertex_uv0_ptr", l_user_geometry_set_vertex_uv0_ptr},
    {"user_geometry_add_face", l_user_geometry_add_face},
    {"user_geometry_add_face_ptr", l_user_geometry_add_face_ptr},
    {"build", l_build},
    {"build_ptr", l_build_ptr},
    {"set_vertex_position", l_set_vertex_position},
    {"set_vertex_position_w", l_set_vertex_position_w},
    {"set_vertices_color", l_set_vertices_color},
    {"set_vertex_color", l_set_vertex_color},
    {"set_vertex_normal", l_set_vertex_normal},
    {"set_vertex_tangent", l_set_vertex_tangent},
    {"set_vertex_attrib_element", l_set_vertex_attrib_element},
    {"set_vertex_uv", l_set_vertex_uv},
    {"get_vertex_position", l_get_vertex_position},
    {"get_vertex_color", l_get_vertex_color},
    {"get_vertex_tangent", l_get_vertex_tangent},
    {"get_vertex_position_ptr", l_get_vertex_position_ptr},
    {"get_vertex_uv", l_get_vertex_uv},
    {"get_vertex_attrib_element", l_get_vertex_attrib_element},
    {"get_vertex_normal", l_get_vertex_normal},
    {"get_face_normal", l_get_face_normal},
    {"get_vertex_absolute_position", l_get_vertex_absolute_position},
    {"get_vertex_absolute_normal", l_get_vertex_absolute_normal},
    {"get_vertex_absolute_position_ptr", l_get_vertex_absolute_position_ptr},
    {"set_face_vertex_indices", l_set_face_vertex_indices},
    {"get_face_vertex_indices", l_get_face_vertex_indices},
    {"set_vertex_particle", l_set_vertex_particle},
    {"set_vertex_particle_w", l_set_vertex_particle_w},
    {"set_vertices_particle_w", l_set_vertices_particle_w},
    {"vertex_particle_attach_border", l_vertex_particle_attach_border},
    {"update_vertex_particle_from_position", l_update_vertex_particle_from_position},
    {"share_mesh_data", l_share_mesh_data},
    {"share_mesh_data_ptr", l_share_mesh_data_ptr},
    {"do_linear_tweening", l_do_linear_tweening},
    {"subset_init", l_subset_init},
    {"init_subsets", l_subset_init},
    {"subset_get_num", l_subset_get_num},
    {"get_num_subsets", l_subset_get_num},
    {"subset_render", l_subset_render},
    {"render_subset", l_subset_render},
    {"subset_render_geometry", l_subset_render_geometry},
    {"render_subset_geometry", l_subset_render_geometry},
    {"subset_render_geometry_draw", l_subset_render_geometry_draw},
    {"render_subset_geometry_draw", l_subset_render_geometry_draw},
    {"set_render_wireframe_quad_state", l_set_render_wireframe_quad_state},
    {"get_render_wireframe_quad_state", l_get_render_wireframe_quad_state},
    {"assign_vertex_attrib_name_and_location", l_assign_vertex_attrib_name_and_location},
    {"voxelize", l_voxelize},
    {"optimize_faces", l_optimize_faces},
    {"meshlet_generate", l_meshlet_generate},
    {"meshlet_get_count", l_meshlet_get_count},
    {"meshlet_get_vertex_count", l_meshlet_get_vertex_count},
    {"meshlet_get_index_count", l_meshlet_get_index_count},
    {"meshlet_get_vertex", l_meshlet_get_vertex},
    {"meshlet_get_index", l_meshlet_get_index},
    {"mega_geometry_create", l_mega_geometry_create},
    {"mega_geometry_kill", l_mega_geometry_kill},
    {"mega_geometry_bind", l_mega_geometry_bind},
    {"mega_geometry_unbind", l_mega_geometry_unbind},
    {"mega_geometry_upload", l_mega_geometry_upload},
    {"mega_geometry_add_mesh", l_mega_geometry_add_mesh},
    {"mega_geometry_draw_mesh", l_mega_geometry_draw_mesh},
    {"vertices_to_gpu_buffer", l_vertices_to_gpu_buffer},
    {"vertices_position_to_gpu_buffer", l_vertices_position_to_gpu_buffer},
    {"vertices_from_gpu_buffer", l_vertices_from_gpu_buffer},
    {"vertices_position_from_gpu_buffer", l_vertices_position_from_gpu_buffer},
    {"set_vertex_source", l_set_vertex_source},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"alloc_params_set_vertex_attrib_dim", l_alloc_params_set_vertex_attrib_dim},
    {"create", l_create},
    {"create_from_dynlib", l_create_from_dynlib},
    {"create_from_dynlib_v2", l_create_from_dynlib_v2},
    {"create_plane_v2", l_create_plane_v2},
    {"update_plane_size", l_update_plane_size},
    {"update_quad_size", l_update_quad_size},
    {"update_quad_size_ptr", l_update_quad_size_ptr},
    {"create_torus_v2", l_create_torus_v2},
    {"create_pqtorus_v2", l_create_pqtorus_v2},
    {"create_sphere_v2", l_create_sphere_v2},
    {"create_cylinder_v2", l_create_cylinder_v2},
    {"create_ellipse_v2", l_create_ellipse_v2},
    {"create_disc_v2", l_create_disc_v2},
    {"create_box_v2", l_create_box_v2},
    {"update_box_size", l_update_box_size},
    {"update_box_face_uv_tiling", l_update_box_face_uv_tiling},
    {"create_terrain_v2", l_create_terrain_v2},
    {"clear_cpu_gpu_data", l_clear_cpu_gpu_data},
    {"init_instancing", l_init_instancing},
    {"init_instancing_ptr", l_init_instancing_ptr},
    {"set_instance_position", l_set_instance_position},
    {"set_instance_position_ptr", l_set_instance_position_ptr},
    {"set_instance_orientation", l_set_instance_orientation},
    {"set_instance_axis_angle", l_set_instance_axis_angle},
    {"set_instance_orientation_ptr", l_set_instance_orientation_ptr},
    {"set_instance_color", l_set_instance_color},
    {"set_instance_scale", l_set_instance_scale},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_mesh(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "mesh", entries);
}
