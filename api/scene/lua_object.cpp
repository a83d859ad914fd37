// Script library td_object: its registration table in registration order.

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
// The object comes from in_object rather than a numeric id, and the three floats follow it in the
// order the C function takes them. This one constant is registered as both setpos_ptr and
// set_position_ptr, so the label compiled into the adapter is "td_object.set_position_ptr"
// whichever name a script calls. Separate behaviour or a separate label for setpos_ptr would need
// a second instantiation.
constexpr lua_CFunction setpos_ptr =
    entry<TDN_C_Object_Set_Position_ptr, in_object<"td_object.set_position_ptr">, in_f32, in_f32, in_f32>;

// Drawing entries act with the current window's renderer; `_ptr` ones with a listed window's.
template <Literal Entry>
using in_renderer = in_listed_renderer<Entry>;
// current_window fills the first C parameter without using up a script argument, so a script
// passes just the object id. The table lists this constant as render_geometry_prepare and again as
// upload_to_renderer. A changed signature here therefore changes both script names at once.
constexpr lua_CFunction render_geometry_prepare =
    entry<tdn_object_render_geometry_prepare, current_window, in_i32>;
// Counterpart of render_geometry_prepare for callers that hold pointers: the script supplies the
// renderer first and the object second, where the id form takes the window's renderer implicitly.
// The table offers it as upload_to_renderer_ptr only, with no render_geometry_prepare_ptr name.
// Both adapters carry the entry name as their own template argument, so renaming the entry means
// editing the literal in both places as well as in the table.
constexpr lua_CFunction upload_to_renderer_ptr =
    entry<tdn_object_render_geometry_prepare_ptr, in_renderer<"td_object.upload_to_renderer_ptr">,
          in_object<"td_object.upload_to_renderer_ptr">>;
// Registered as update_automatic_uniforms and, further down the table, as
// update_built_in_uniforms. It needs the window as well as the object id, whereas
// set_automatic_uniform_state, which also deals with automatic uniforms, is bound without one and
// takes only the id, an integer and a string.
constexpr lua_CFunction update_automatic_uniforms =
    entry<tdn_object_update_automatic_uniforms, current_window, in_i32>;
// Takes an object id and a flag and no window, so the call is addressed to one object and not to
// the current renderer. The table lists it as use_opengl21 first and as use_old_opengl later.
constexpr lua_CFunction use_old_opengl = entry<tdn_object_use_old_opengl, in_i32, in_flag>;
// Similar in shape to use_old_opengl but bound to a different C function, so the two must not be
// merged. Its second script name is use_old_gl2_rendering, which is easily confused with
// use_old_opengl: the names containing gl2 lead here, while use_opengl21 and use_old_opengl lead
// to the constant above.
constexpr lua_CFunction use_gl2_vertex_array = entry<tdn_object_use_gl2_vertex_array, in_i32, in_flag>;
// Pointer form of the constant above, and it keeps the same pair of names with _ptr added:
// use_old_gl2_rendering_ptr and use_gl2_vertex_array_ptr. Calls through either one carry the label
// "td_object.use_gl2_vertex_array_ptr", since the label belongs to the instantiation and not to
// the table row.
constexpr lua_CFunction use_gl2_vertex_array_ptr =
    entry<tdn_object_use_gl2_vertex_array_ptr, in_object<"td_object.use_gl2_vertex_array_ptr">, in_flag>;
// Bounding-volume getters over the exported forms, one output each.
template <auto Get, class Size, class Center, class Radius>
constexpr lua_CFunction bounds = entry<Get, in_i32, Size, Center, Radius>;
using out_3 = out_f32s<3>;
using out_u64 = out<u64>;
// Geometry entries listed under two names.
constexpr lua_CFunction average_vertices_normal = entry<tdn_object_average_vertices_normal, in_i32, in_f32>;
// Five script arguments: the object id, then the four quaternion components, handed on in the
// order the script gives them. Nothing here reorders them, so the component order is whatever the
// C function expects. Registered as rotate_vertices_position and rotate_vertices.
constexpr lua_CFunction rotate_vertices =
    entry<tdn_object_rotate_vertices_quaternion, in_i32, in_f32, in_f32, in_f32, in_f32>;
// The Euler variant takes the id and three angles, one argument fewer than the quaternion form, so
// the two cannot be swapped under a script name without breaking its callers. Registered as
// rotate_vertices_position_euler_xyz and rotate_vertices_euler_xyz.
constexpr lua_CFunction rotate_vertices_euler_xyz =
    entry<tdn_object_rotate_vertices_euler_xyz, in_i32, in_f32, in_f32, in_f32>;
using no_f32 = fixed<static_cast<f32*>(nullptr)>;

// Each row pairs a script name with a ready adapter whose template arguments follow the C
// function's parameters: in_ types read script arguments, out_ types become results, and fixed
// values are supplied here. Several getters share one C function and differ only in which outputs
// they keep. For example, get_bounding_sphere_center passes null for size and radius and returns
// three floats for the centre, while get_bounding_sphere_radius passes null for the first two and
// returns one float. Likewise get_orientation_vector_z keeps just the third vector of
// get_orientation_vectors. New rows go before the closing null pair, which must stay last.
const tdn::lua::LibEntry entries[] = {
    {"add_material", entry<tdn_object_add_material, in_i32, in_i32>},
    {"average_vertices_normal", average_vertices_normal},
    {"bounding_volume_get_center_radius",
     entry<tdn_object_bounding_volume_get_center_radius, in_i32, out_f32s<4>>},
    {"bounding_volume_get_size", entry<tdn_object_bounding_volume_get_size, in_i32, out_3>},
    {"bounding_volume_set_aabb_max",
     entry<tdn_object_bounding_volume_set_aabb_max, in_i32, in_f32, in_f32, in_f32>},
    {"bounding_volume_set_aabb_min",
     entry<tdn_object_bounding_volume_set_aabb_min, in_i32, in_f32, in_f32, in_f32>},
    {"bounding_volume_set_radius", entry<tdn_object_bounding_volume_set_radius, in_i32, in_f32>},
    {"bounding_volume_update", entry<tdn_object_bounding_volume_update, in_i32, in_i32>},
    {"compute_faces_normal", entry<tdn_object_compute_faces_normal, in_i32>},
    {"compute_vertices_normal", entry<tdn_object_compute_vertices_normal, in_i32>},
    {"copy_transform", entry<tdn_object_copy_transform, in_i32, in_i32>},
    {"create", entry<tdn_object_create, out_i32>},
    {"dump_vertices_faces", entry<tdn_object_dump_all_vertices_and_faces, in_i32, in_flag, in_flag>},
    {"flip_faces", entry<tdn_object_flip_faces, in_i32>},
    {"flip_vertex_normals", entry<tdn_object_flip_vertex_normals, in_i32>},
    {"get_absolute_orientation", entry<tdn_object_get_absolute_orientation, in_i32, out_f32s<4>>},
    {"get_absolute_orientation_euler_angles",
     entry<tdn_object_get_absolute_orientation_euler_angles, in_i32, out_f32, out_f32, out_f32>},
    {"get_absolute_orientation_vectors",
     entry<tdn_object_get_absolute_orientation_vectors, in_i32, out_xyz, out_xyz, out_xyz>},
    {"get_absolute_orientation_vector_z",
     entry<tdn_object_get_absolute_orientation_vectors, in_i32, no_f32s, no_f32s, out_xyz>},
    {"get_absolute_position", entry<tdn_object_get_absolute_position, in_i32, out_f32, out_f32, out_f32>},
    {"get_distance", entry<tdn_c_object_get_distance, in_i32, in_i32, out_f32>},
    {"get_material", entry<tdn_object_get_material, in_i32, in_count, out_i32>},
    {"get_num_faces", entry<tdn_object_get_num_faces, in_i32, out_u64>},
    {"get_num_faces_v2", entry<tdn_object_get_num_faces_v2, in_i32, out_u64>},
    {"get_num_materials", entry<tdn_object_get_num_materials, in_i32, out_u64>},
    {"get_num_vertices", entry<tdn_object_get_num_vertices, in_i32, out_u64>},
    {"get_num_vertices_v2", entry<tdn_object_get_num_vertices_v2, in_i32, out_u64>},
    {"get_orientation", entry<tdn_object_get_orientation, in_i32, out_f32, out_f32, out_f32, out_f32>},
    {"get_orientation_euler_angles",
     entry<tdn_object_get_orientation_euler_angles, in_i32, out_f32, out_f32, out_f32>},
    {"get_orientation_vectors", entry<tdn_object_get_orientation_vectors, in_i32, out_xyz, out_xyz, out_xyz>},
    {"get_orientation_vector_z",
     entry<tdn_object_get_orientation_vectors, in_i32, no_f32s, no_f32s, out_xyz>},
    {"get_plane_equation", entry<tdn_object_get_plane_equation, in_i32, out_f32, out_f32, out_f32, out_f32>},
    {"get_position", entry<tdn_object_get_position, in_i32, out_f32, out_f32, out_f32>},
    {"get_transform", entry<tdn_object_get_transform, in_i32, out_f32s<16>>},
    {"remove_material", entry<tdn_object_remove_material, in_i32, in_i32>},
    {"remove_all_materials", entry<tdn_object_remove_all_materials, in_i32>},
    {"render", entry<tdn_object_render, current_window, in_i32>},
    {"render_geometry", entry<tdn_object_render_geometry, current_window, in_i32>},
    {"render_geometry_draw", entry<tdn_object_render_geometry_draw, current_window, in_i32>},
    {"render_geometry_finish", entry<tdn_object_render_geometry_finish, current_window, in_i32>},
    {"render_geometry_prepare", render_geometry_prepare},
    {"rotate", entry<tdn_object_rotate, in_i32, in_f32, in_f32, in_f32, in_f32, in_i32>},
    {"rotate_vertices_position", rotate_vertices},
    {"rotate_vertices_position_euler_xyz", rotate_vertices_euler_xyz},
    {"scale_vertices_position", entry<tdn_object_scale_vertices_position, in_i32, in_f32, in_f32, in_f32>},
    {"set_absolute_transform_update_mode",
     entry<tdn_object_set_absolute_transform_update_mode, in_i32, in_i32>},
    {"set_automatic_uniform_state", entry<tdn_object_set_automatic_uniform_state, in_i32, in_i32, in_string>},
    {"set_euler_angles", entry<TDN_C_Object_Set_Orientation_Euler, in_i32, in_f32, in_f32, in_f32>},
    {"set_materials_texture_unit_offset",
     entry<tdn_object_set_all_materials_texture_unit_offset, in_i32, in_count>},
    {"set_orientation", entry<tdn_object_set_orientation, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"set_orientation_v2",
     entry<tdn_object_set_orientation_v2, in_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"set_position", set_position},
    {"set_scale", entry<TDN_C_Object_Set_Scale, in_i32, in_f32, in_f32, in_f32>},
    {"set_tessellation_state", entry<tdn_object_set_tessellation_state, in_i32, in_flag>},
    {"set_transform", entry<tdn_object_set_transform, in_i32, in_f32s<16>>},
    {"set_transform_order", entry<tdn_object_set_transform_order, in_i32, in_i32>},
    {"set_vertices_color", entry<tdn_object_set_vertices_color, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"smooth_vertices_normal", average_vertices_normal},  // same as average_vertices_normal
    {"transform_update_scale", entry<tdn_object_transform_update_scale, in_i32, in_f32, in_f32, in_f32>},
    {"translate_vertices_position",
     entry<tdn_object_translate_vertices_position, in_i32, in_f32, in_f32, in_f32>},
    {"update_automatic_uniforms", update_automatic_uniforms},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"upload_to_renderer", render_geometry_prepare},  // same as render_geometry_prepare
    {"display_tripod", entry<tdn_object_display_tripod, current_window, in_i32, in_f32, in_f32, in_f32>},
    {"set_grid_params",
     entry<tdn_object_set_grid_params, in_i32, in_f32, in_f32, in_i32, in_i32, in_flag, in_flag>},
    {"display_grid", entry<tdn_object_display_grid, current_window, in_i32>},
    {"set_display_grid_state", entry<tdn_object_set_display_grid_state, in_i32, in_flag>},
    {"set_display_tripod_state", entry<tdn_object_set_display_tripod_state, in_i32, in_flag>},
    {"set_tripod_size", entry<tdn_object_set_tripod_size, in_i32, in_f32, in_f32, in_f32>},
    {"update_bounding_volume", entry<tdn_c_object_update_bounding_volume, in_i32>},
    {"get_bounding_box_size", bounds<tdn_c_object_get_bounding_volume, out_3, no_f32, no_f32>},
    {"get_bounding_sphere_center", bounds<tdn_c_object_get_bounding_volume, no_f32, out_3, no_f32>},
    {"get_bounding_sphere_radius", bounds<tdn_c_object_get_bounding_volume, no_f32, no_f32, out_f32>},
    {"get_global_bounding_box_size", bounds<tdn_c_object_get_global_bounding_volume, out_3, no_f32, no_f32>},
    {"get_global_bounding_sphere_center",
     bounds<tdn_c_object_get_global_bounding_volume, no_f32, out_3, no_f32>},
    {"get_global_bounding_sphere_radius",
     bounds<tdn_c_object_get_global_bounding_volume, no_f32, no_f32, out_f32>},
    {"rotate_vertices", rotate_vertices},                      // same as rotate_vertices_position
    {"rotate_vertices_euler_xyz", rotate_vertices_euler_xyz},  // same as rotate_vertices_position_euler_xyz
    {"update_built_in_uniforms", update_automatic_uniforms},   // same as update_automatic_uniforms
    {"use_opengl21", use_old_opengl},
    {"use_generic_va", entry<tdn_object_use_generic_vertex_attribs, in_i32, in_flag>},
    {"display_tripod_ptr", entry<tdn_object_display_tripod_ptr, in_renderer<"td_object.display_tripod_ptr">,
                                 in_object<"td_object.display_tripod_ptr">, in_f32, in_f32, in_f32>},
    {"set_display_tripod_state_ptr", entry<tdn_object_set_display_tripod_state_ptr,
                                           in_object<"td_object.set_display_tripod_state_ptr">, in_flag>},
    {"set_tripod_size_ptr", entry<tdn_object_set_tripod_size_ptr, in_object<"td_object.set_tripod_size_ptr">,
                                  in_f32, in_f32, in_f32>},
    {"set_grid_params_ptr", entry<tdn_object_set_grid_params_ptr, in_object<"td_object.set_grid_params_ptr">,
                                  in_f32, in_f32, in_i32, in_i32, in_flag, in_flag>},
    {"display_grid_ptr", entry<tdn_object_display_grid_ptr, in_renderer<"td_object.display_grid_ptr">,
                               in_object<"td_object.display_grid_ptr">>},
    {"set_display_grid_state_ptr", entry<tdn_object_set_display_grid_state_ptr,
                                         in_object<"td_object.set_display_grid_state_ptr">, in_flag>},
    {"set_tessellation_state_ptr", entry<tdn_object_set_tessellation_state_ptr,
                                         in_object<"td_object.set_tessellation_state_ptr">, in_flag>},
    {"get_num_vertices_ptr",
     entry<tdn_object_get_num_vertices_ptr, in_object<"td_object.get_num_vertices_ptr">, out_u64>},
    {"render_ptr",
     entry<tdn_object_render_ptr, in_renderer<"td_object.render_ptr">, in_object<"td_object.render_ptr">>},
    {"render_geometry_ptr",
     entry<tdn_object_render_geometry_ptr, in_renderer<"td_object.render_geometry_ptr">,
           in_object<"td_object.render_geometry_ptr">>},
    {"upload_to_renderer_ptr", upload_to_renderer_ptr},
    {"get_num_faces_ptr",
     entry<tdn_object_get_num_faces_ptr, in_object<"td_object.get_num_faces_ptr">, out_u64>},
    {"use_fixed_mvp_matrices", entry<tdn_object_set_use_fixed_mvp_matrices_state, in_i32, in_flag>},
    {"use_old_gl2_rendering", use_gl2_vertex_array},
    {"use_gl2_vertex_array", use_gl2_vertex_array},  // same as use_old_gl2_rendering
    {"use_old_opengl", use_old_opengl},              // same as use_opengl21
    {"setpos", set_position},                        // same as set_position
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
    {"use_fixed_mvp_matrices_ptr", entry<tdn_object_set_use_fixed_mvp_matrices_state_ptr,
                                         in_object<"td_object.use_fixed_mvp_matrices_ptr">, in_flag>},
    {"use_old_gl2_rendering_ptr", use_gl2_vertex_array_ptr},
    {"use_gl2_vertex_array_ptr", use_gl2_vertex_array_ptr},  // same as use_old_gl2_rendering_ptr
    {nullptr, nullptr},
};

}  // namespace

// Despite the luaopen_ name, this does not have the lua_CFunction signature: it takes a prefix and
// returns bool instead of a count of results. It therefore cannot be handed to Lua as a module
// opener and has to be called directly from C++. It is also the only way into this code from other
// translation units, because the table and the adapters sit in an unnamed namespace.
bool luaopen_td_object(lua_State* L, const char* prefix) {
    // The library is given as "object" without the td_ part, and the prefix travels separately.
    // The labels inside the _ptr adapters are spelled "td_object." at compile time, so a different
    // prefix would not alter them. The table has static storage, so its rows and name strings stay
    // valid after this call returns. The caller receives the registration result unchanged.
    return tdn::lua::register_lua_lib(L, prefix, "object", entries);
}
