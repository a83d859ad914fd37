// Script library td_mesh: its registration table in registration order.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/node.h"
#include "tdn/mesh.h"
#include "tdn/mesh_dynlib.h"
#include "tdn/mesh_instancing.h"
#include "tdn/mesh_mega_geometry.h"
#include "tdn/mesh_processing.h"
#include "tdn/mesh_transfer.h"
#include "tdn/utils.h"

namespace {

using namespace tdn::lua;

// The 32-bit-faces switch comes last here, fifth in the exported function.
int set_vertex_alloc_params_v2(lua_State* L) {
    // The arguments are read by explicit index, so the reordering is visible here. A script call
    // with (1, 2, 3, 4, 5, 1) reaches the exported function as (0, 1, 2, 3, 1, 4, 5): window 0
    // goes first, the sixth argument moves to fifth place, and the fourth and fifth follow it. The
    // shorter set_vertex_alloc_params row puts a fixed 0 in that same place.
    tdn_mesh_set_vertex_alloc_params(0, arg_i32(L, 1), arg_count(L, 2), arg_i32(L, 3), arg_i32(L, 6),
                                     arg_i32(L, 4), arg_i32(L, 5));
    // For Lua the return value of a C function is its number of results, so 0 means that the
    // script gets nothing back.
    return 0;
}

// The old spelling of a creator: a warning on every call, then the creator itself.
template <Literal Shape, lua_CFunction Creator>
int deprecated(lua_State* L) {
    // Shape.text fills both placeholders. For "plane" the message names td_mesh.create_plane_v2()
    // as the old function and td_mesh.create_plane() as the one to use, so the literal must be the
    // bare shape name, without create_ or _v2.
    tdn::Utils::tracef_warning(
        "td_mesh.create_%s_v2() is DEPRECATED - use td_mesh.set_vertex_alloc_params() + "
        "td_mesh.create_%s().",
        Shape.text, Shape.text);
    // The Lua stack has not been touched, so the creator reads the same arguments from index 1,
    // and its result count is passed on unchanged. An old name therefore returns exactly what the
    // new one does.
    return Creator(L);
}

// The channel comes last here, third in the exported function.
int set_vertex_uv(lua_State* L) {
    // A script call with (m, 10, 0.5, 0.25, 0, 0, 1) becomes (m, 10, 1, 0.5, 0.25, 0, 0): the
    // seventh argument moves to third place and the four numbers shift behind it. A plain entry
    // row could not do this, since its descriptors read the script arguments in order.
    tdn_mesh_set_vertex_uv(arg_i32(L, 1), arg_count(L, 2), arg_count(L, 7), arg_float(L, 3), arg_float(L, 4),
                           arg_float(L, 5), arg_float(L, 6));
    // No result is pushed; the script cannot tell from this call whether the vertex was changed.
    return 0;
}

// The flag is true for exactly 1.
template <bool (*Copy)(int, int, bool)>
int copy_data(lua_State* L) {
    // The third argument is compared with 1 and not with 0, so 2 or -1 counts as false. Copy is a
    // template argument, which lets vertex and face copying share this body. Its Boolean result is
    // dropped.
    Copy(arg_i32(L, 1), arg_i32(L, 2), arg_int(L, 3) == 1);
    return 0;
}

// The creators' counts: one too large to build stays too large rather than wrapping around.
using in_shape_count = in_saturated_i32;

// Creators and updates listed under two names.
constexpr lua_CFunction create_plane =
    entry<TDN_C_Mesh_Create_Plane, fixed<0>, out_i32, in_f32, in_f32, in_shape_count, in_shape_count,
          fixed_f32<f32_bits(0.0f)>, fixed_f32<f32_bits(0.0f)>, fixed_f32<f32_bits(0.0f)>>;
// Window 0 is fixed and the id is the result, so a script passes two numbers and one count. The
// creators down to create_terrain are constexpr because deprecated takes them as template
// arguments for the _v2 names.
constexpr lua_CFunction create_torus =
    entry<TDN_C_Mesh_Create_Torus, fixed<0>, out_i32, in_f32, in_f32, in_shape_count>;
// One number and two counts. The counts use the saturating kind: 3000000000 stays a large positive
// number, where a plain wrap to 32 bits would make it -1294967296 and hide that the request was
// too large.
constexpr lua_CFunction create_sphere =
    entry<TDN_C_Mesh_Create_Sphere, fixed<0>, out_i32, in_f32, in_shape_count, in_shape_count>;
// The fixed 2 fills the parameter that create_cylinder_xyz takes from the script, so this entry
// behaves like create_cylinder_xyz with 2 as its first argument. The script passes two numbers and
// two counts.
constexpr lua_CFunction create_cylinder = entry<TDN_C_Mesh_Create_Cylinder, fixed<0>, out_i32, fixed<2>,
                                                in_f32, in_f32, in_shape_count, in_shape_count>;
// Has the same argument list as create_torus, two numbers and one count, but a different exported
// function behind it.
constexpr lua_CFunction create_disc =
    entry<TDN_C_Mesh_Create_Disc, fixed<0>, out_i32, in_f32, in_f32, in_shape_count>;
// Three numbers come first and then three counts, six arguments in all. The groups must not be
// mixed, as the two kinds are converted differently.
constexpr lua_CFunction create_box = entry<TDN_C_Mesh_Create_Box, fixed<0>, out_i32, in_f32, in_f32, in_f32,
                                           in_shape_count, in_shape_count, in_shape_count>;
// Eleven script arguments: two integers and then nine numbers. The integers are read with in_i32
// and not with the saturating count kind, so the rule for counts that are too large does not apply
// to this shape.
constexpr lua_CFunction create_pqtorus =
    entry<TDN_C_Mesh_Create_PQTorus, fixed<0>, out_i32, in_i32, in_i32, in_f32, in_f32, in_f32, in_f32,
          in_f32, in_f32, in_f32, in_f32, in_f32>;
// The last argument is a number that follows the two counts, so a script has to pass five values
// in the order number, number, count, count, number.
constexpr lua_CFunction create_ellipse = entry<TDN_C_Mesh_Create_Ellipse, fixed<0>, out_i32, in_f32, in_f32,
                                               in_shape_count, in_shape_count, in_f32>;
// Of the two integers at the front, the second is a saturating count and the first a plain 32-bit
// integer. Three numbers follow.
constexpr lua_CFunction create_terrain =
    entry<tdn_mesh_create_terrain, fixed<0>, out_i32, in_i32, in_shape_count, in_f32, in_f32, in_f32>;
// The mesh of a `_ptr` entry: a live mesh, or none.
template <Literal Entry>
using in_mesh = in_live_node<tdc::NODE_TYPE_MESH, Entry>;

// Serves resize_plane and update_plane_size. The exported function has no window parameter, so the
// row starts with the mesh id and has no fixed 0, unlike the creators above.
constexpr lua_CFunction resize_plane = entry<tdn_mesh_update_plane_size, in_i32, in_f32, in_f32>;
// Serves resize_quad and update_quad_size by id. The pointer form, update_quad_size_ptr, is
// stricter than the other `_ptr` rows: it asks for a live node of the quad type and not for a mesh
// in general.
constexpr lua_CFunction resize_quad = entry<TDN_C_Mesh_Update_Quad_Size, in_i32, in_f32, in_f32>;
// Takes three sizes where the plane and the quad take two. It serves both resize_box and
// update_box_size.
constexpr lua_CFunction resize_box = entry<tdn_mesh_update_box_size, in_i32, in_f32, in_f32, in_f32>;

// Instancing. The count is a 32-bit signed integer widened with its sign, so a negative one is
// refused as too large.
u64 arg_widened_i32(lua_State* L, int index) { return static_cast<u64>(static_cast<i64>(arg_i32(L, index))); }
// A count of -1 is widened to 18446744073709551615, far beyond what can be allocated, so the
// request is refused; without the sign it would become 4294967295. The row init_instancing_ptr
// reads its count with in_count instead.
constexpr lua_CFunction init_instancing =
    answer<TDN_C_Mesh_InitInstancing, fixed<0>, in_i32, in_arg<arg_widened_i32>>;
// The script passes mesh id, instance index and three numbers; window 0 is added in front. Both
// instancing_set_position and set_instance_position lead here, while instancing_set_position_v2
// takes a fourth number and has its own export.
constexpr lua_CFunction set_instance_position =
    entry<TDN_C_Mesh_SetInstancePosition, fixed<0>, in_i32, in_count, in_f32, in_f32, in_f32>;
// The three-number form of an instance's rotation. Despite its name, instancing_set_orientation_v2
// does not lead here but to the axis-angle setter below.
constexpr lua_CFunction set_instance_orientation =
    entry<TDN_C_Mesh_SetInstanceOrientation, fixed<0>, in_i32, in_count, in_f32, in_f32, in_f32>;
// Takes four numbers after the index. Three script names share it: instancing_set_axis_angle,
// instancing_set_orientation_v2 and set_instance_axis_angle, so a change of its arguments reaches
// callers that use the orientation name.
constexpr lua_CFunction set_instance_axis_angle =
    entry<TDN_C_Mesh_SetInstanceAxisAngle, fixed<0>, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>;
// Four numbers follow the index. The matching getter, instancing_get_color, returns four results,
// so a value that was read can be passed straight back.
constexpr lua_CFunction set_instance_color =
    entry<TDN_C_Mesh_SetInstanceColor, fixed<0>, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>;
// Takes three numbers, while instancing_get_scale returns four; a script that copies a scale from
// one instance to another has to drop the last one.
constexpr lua_CFunction set_instance_scale =
    entry<TDN_C_Mesh_SetInstanceScale, fixed<0>, in_i32, in_count, in_f32, in_f32, in_f32>;

// Subsets: the count, 0 for an id that names no mesh.
constexpr lua_CFunction subset_init = entry<tdn_mesh_init_subsets, in_i32, out<u64>>;
// Returns the count as a 64-bit result, as subset_init does. The script passes the mesh id alone.
constexpr lua_CFunction subset_get_num = entry<tdn_mesh_get_num_subsets, in_i32, out<u64>>;
// The second argument is the subset index, read with in_count, which truncates a fraction toward
// zero: 2.9 selects subset 2. The three render entries share this argument list and differ in the
// exported function they call.
constexpr lua_CFunction subset_render = entry<tdn_mesh_render_subset, in_i32, in_count>;
// Reached as subset_render_geometry and render_subset_geometry; the subset names come in such
// pairs, with the verb last or first.
constexpr lua_CFunction subset_render_geometry = entry<tdn_mesh_render_subset_geometry, in_i32, in_count>;
// The third of the render variants. Giving both of its names one constant keeps them from drifting
// apart.
constexpr lua_CFunction subset_render_geometry_draw =
    entry<tdn_mesh_render_subset_geometry_draw, in_i32, in_count>;

// A row lists its descriptors in the exported function's parameter order. fixed and current_window
// take no script argument, so the indices a script sees start at the first in_ descriptor. Out
// values become results wherever they stand: create_from_dynlib has its id last, create_box right
// after the window. ribbon_add_point passes 1.0 four times where ribbon_add_point_v2 reads four
// numbers. In a `_ptr` row the literal must repeat the row's own name. The ending _v2 alone does
// not mark an old name: create_v2 and create_platonic_solid_v2 are direct bindings without the
// warning. The null pair ends the table.
const tdn::lua::LibEntry entries[] = {
    {"set_vertex_alloc_params_separate_vertex_arrays",
     entry<tdn_mesh_set_vertex_alloc_params_separate_vertex_arrays, fixed<0>, in_i32>},
    {"set_vertex_alloc_params_force_face_u32",
     entry<tdn_mesh_set_vertex_alloc_params_force_face_u32, fixed<0>, in_i32>},
    // Five arguments: 32-bit faces go off.
    {"set_vertex_alloc_params",
     entry<tdn_mesh_set_vertex_alloc_params, fixed<0>, in_i32, in_count, in_i32, fixed<0>, in_i32, in_i32>},
    {"set_vertex_alloc_params_v2", set_vertex_alloc_params_v2},
    {"create_v2", entry<tdn_mesh_create_v2, fixed<0>, out_i32>},
    {"alloc_mesh_data", answer<tdn_mesh_alloc_mesh_data, in_i32, in_count, in_count>},
    {"copy_vertex_data", copy_data<tdn_mesh_copy_vertex_data>},
    {"copy_face_data", copy_data<tdn_mesh_copy_face_data>},
    {"create_plane", create_plane},
    {"create_plane_v3", entry<TDN_C_Mesh_Create_Plane, fixed<0>, out_i32, in_f32, in_f32, in_shape_count,
                              in_shape_count, in_f32, in_f32, in_f32>},
    {"resize_plane", resize_plane},
    {"create_quad", entry<TDN_C_Mesh_Create_Quad, fixed<0>, out_i32, in_f32, in_f32>},
    {"resize_quad", resize_quad},
    {"create_triangle", entry<TDN_C_Mesh_Create_Triangle, fixed<0>, out_i32>},
    {"create_torus", create_torus},
    {"create_pqtorus", create_pqtorus},
    {"create_platonic_solid", entry<tdn_mesh_create_platonic_solid, fixed<0>, out_i32, in_string>},
    {"create_platonic_solid_v2", entry<tdn_mesh_create_platonic_solid_v2, fixed<0>, out_i32, in_i32, in_f32>},
    {"create_trefoil_knot",
     entry<tdn_mesh_create_trefoil_knot, fixed<0>, out_i32, in_shape_count, in_shape_count>},
    {"create_klein_bottle",
     entry<tdn_mesh_create_klein_bottle, fixed<0>, out_i32, in_shape_count, in_shape_count>},
    {"create_parametric_sphere",
     entry<tdn_mesh_create_parametric_sphere, fixed<0>, out_i32, in_shape_count, in_shape_count>},
    {"create_rock", entry<tdn_mesh_create_rock, fixed<0>, out_i32, in_i32, in_shape_count>},
    {"create_subdivided_sphere", entry<tdn_mesh_create_subdivided_sphere, fixed<0>, out_i32, in_shape_count>},
    {"create_lsystem", entry<tdn_mesh_create_lsystem, fixed<0>, out_i32, in_shape_count, in_i32, in_string>},
    {"create_icosphere", entry<tdn_mesh_create_icosphere, fixed<0>, out_i32, in_f32, in_shape_count>},
    {"create_sphere", create_sphere},
    {"create_cylinder", create_cylinder},
    {"create_cylinder_xyz", entry<TDN_C_Mesh_Create_Cylinder, fixed<0>, out_i32, in_i32, in_f32, in_f32,
                                  in_shape_count, in_shape_count>},
    {"create_ellipse", create_ellipse},
    {"create_disc", create_disc},
    {"create_box", create_box},
    {"create_box_8v", entry<tdn_mesh_create_box_8v, fixed<0>, out_i32, in_f32, in_f32, in_f32>},
    {"resize_box", resize_box},
    {"create_gear",
     entry<tdn_mesh_create_gear, fixed<0>, out_i32, in_f32, in_f32, in_f32, in_shape_count, in_f32>},
    {"create_terrain", create_terrain},
    {"ribbon_create", entry<tdn_mesh_create_ribbon, fixed<0>, out_i32, in_f32>},
    {"ribbon_add_point", entry<tdn_mesh_ribbon_add_point, fixed<0>, in_i32, in_f32, in_f32, in_f32, in_f32,
                               fixed_f32<f32_bits(1.0f)>, fixed_f32<f32_bits(1.0f)>,
                               fixed_f32<f32_bits(1.0f)>, fixed_f32<f32_bits(1.0f)>, out<u64>>},
    {"ribbon_add_point_v2", entry<tdn_mesh_ribbon_add_point, fixed<0>, in_i32, in_f32, in_f32, in_f32, in_f32,
                                  in_f32, in_f32, in_f32, in_f32, out<u64>>},
    {"ribbon_set_cross_vector",
     entry<tdn_mesh_ribbon_set_cross_vector, fixed<0>, in_i32, in_f32, in_f32, in_f32>},
    {"instancing_attrib_buffer_get",
     answer<tdn_mesh_instancing_attrib_buffer_get, fixed<0>, in_i32, in_count, out<u64>>},
    {"instancing_attrib_buffer_update_needed",
     entry<tdn_mesh_instancing_attrib_buffer_update_needed, fixed<0>, in_i32, in_count>},
    {"instancing_set_num_instances_to_render",
     entry<tdn_mesh_set_num_instances_to_render, fixed<0>, in_i32, in_count>},
    {"instancing_init", init_instancing},
    {"instancing_set_position", set_instance_position},
    {"instancing_set_position_v2",
     entry<tdn_mesh_set_instance_position_v2, fixed<0>, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"instancing_set_position_rotation",
     entry<tdn_mesh_set_instance_position_rotation, fixed<0>, in_i32, in_count, in_f32s<4>, in_f32s<4>>},
    {"instancing_set_orientation", set_instance_orientation},
    {"instancing_set_axis_angle", set_instance_axis_angle},
    {"instancing_set_orientation_v2", set_instance_axis_angle},
    {"instancing_set_color", set_instance_color},
    {"instancing_set_scale", set_instance_scale},
    {"instancing_get_position",
     entry<tdn_mesh_get_instance_position, fixed<0>, in_i32, in_count, out_f32s<4>>},
    {"instancing_get_orientation",
     entry<tdn_mesh_get_instance_orientation, fixed<0>, in_i32, in_count, out_f32s<4>>},
    {"instancing_get_color", entry<tdn_mesh_get_instance_color, fixed<0>, in_i32, in_count, out_f32s<4>>},
    {"instancing_get_scale", entry<tdn_mesh_get_instance_scale, fixed<0>, in_i32, in_count, out_f32s<4>>},
    {"instancing_set_position_update_range",
     entry<tdn_mesh_set_instance_position_update_range, fixed<0>, in_i32, in_int, in_int>},
    {"instancing_set_rotation_update_range",
     entry<tdn_mesh_set_instance_rotation_update_range, fixed<0>, in_i32, in_int, in_int>},
    {"instancing_set_color_update_range",
     entry<tdn_mesh_set_instance_color_update_range, fixed<0>, in_i32, in_int, in_int>},
    {"instancing_set_scale_update_range",
     entry<tdn_mesh_set_instance_scale_update_range, fixed<0>, in_i32, in_int, in_int>},
    {"user_geometry_add_vertex",
     entry<tdn_mesh_user_geometry_add_vertex, in_i32, out<u64>, in_f32, in_f32, in_f32>},
    {"user_geometry_add_vertex_ptr",
     entry<tdn_mesh_user_geometry_add_vertex_ptr, in_mesh<"td_mesh.user_geometry_add_vertex_ptr">, out<u64>,
           in_f32, in_f32, in_f32>},
    {"user_geometry_set_vertex_position",
     entry<tdn_mesh_user_geometry_set_vertex_position, in_i32, in_count, in_f32, in_f32, in_f32>},
    {"user_geometry_set_vertex_color",
     entry<tdn_mesh_user_geometry_set_vertex_color, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"user_geometry_set_vertex_normal",
     entry<tdn_mesh_user_geometry_set_vertex_normal, in_i32, in_count, in_f32, in_f32, in_f32>},
    {"user_geometry_set_vertex_uv0",
     entry<tdn_mesh_user_geometry_set_vertex_uv0, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"user_geometry_set_vertex_position_ptr",
     entry<tdn_mesh_user_geometry_set_vertex_position_ptr,
           in_mesh<"td_mesh.user_geometry_set_vertex_position_ptr">, in_count, in_f32, in_f32, in_f32>},
    {"user_geometry_set_vertex_color_ptr",
     entry<tdn_mesh_user_geometry_set_vertex_color_ptr, in_mesh<"td_mesh.user_geometry_set_vertex_color_ptr">,
           in_count, in_f32, in_f32, in_f32, in_f32>},
    {"user_geometry_set_vertex_normal_ptr",
     entry<tdn_mesh_user_geometry_set_vertex_normal_ptr,
           in_mesh<"td_mesh.user_geometry_set_vertex_normal_ptr">, in_count, in_f32, in_f32, in_f32>},
    {"user_geometry_set_vertex_uv0_ptr",
     entry<tdn_mesh_user_geometry_set_vertex_uv0_ptr, in_mesh<"td_mesh.user_geometry_set_vertex_uv0_ptr">,
           in_count, in_f32, in_f32, in_f32, in_f32>},
    {"user_geometry_add_face", entry<tdn_mesh_user_geometry_add_face32, in_i32, in_u32, in_u32, in_u32>},
    {"user_geometry_add_face_ptr",
     entry<tdn_mesh_user_geometry_add_face32_ptr, in_mesh<"td_mesh.user_geometry_add_face_ptr">, in_u32,
           in_u32, in_u32>},
    {"build", entry<tdn_mesh_build, in_i32>},
    {"build_ptr", entry<tdn_mesh_build_ptr, in_mesh<"td_mesh.build_ptr">>},
    {"set_vertex_position",
     entry<tdn_mesh_set_vertex_position, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"set_vertex_position_w", entry<tdn_mesh_set_vertex_position_w, in_i32, in_count, in_f32>},
    {"set_vertices_color", entry<tdn_mesh_set_vertices_color, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"set_vertex_color", entry<tdn_mesh_set_vertex_color, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"set_vertex_normal", entry<tdn_mesh_set_vertex_normal, in_i32, in_count, in_f32, in_f32, in_f32>},
    {"set_vertex_tangent",
     entry<tdn_mesh_set_vertex_tangent, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"set_vertex_attrib_element",
     entry<tdn_mesh_set_vertex_attrib_element, in_i32, in_count, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"set_vertex_uv", set_vertex_uv},
    {"get_vertex_position",
     entry<tdn_mesh_get_vertex_position, in_i32, in_count, out_f32, out_f32, out_f32, out_f32>},
    {"get_vertex_color",
     entry<tdn_mesh_get_vertex_color, in_i32, in_count, out_f32, out_f32, out_f32, out_f32>},
    {"get_vertex_tangent",
     entry<tdn_mesh_get_vertex_tangent, in_i32, in_count, out_f32, out_f32, out_f32, out_f32>},
    {"get_vertex_position_ptr",
     entry<tdn_mesh_get_vertex_position_ptr, in_mesh<"td_mesh.get_vertex_position_ptr">, in_count, out_f32,
           out_f32, out_f32, out_f32>},
    {"get_vertex_uv",
     entry<tdn_mesh_get_vertex_uv, in_i32, in_count, in_count, out_f32, out_f32, out_f32, out_f32>},
    {"get_vertex_attrib_element", entry<tdn_mesh_get_vertex_attrib_element, in_i32, in_count, in_count,
                                        out_f32, out_f32, out_f32, out_f32>},
    {"get_vertex_normal", entry<tdn_mesh_get_vertex_normal, in_i32, in_count, out_f32, out_f32, out_f32>},
    {"get_face_normal", entry<tdn_mesh_get_face_normal, in_i32, in_count, out_f32, out_f32, out_f32>},
    {"get_vertex_absolute_position",
     entry<tdn_mesh_get_vertex_absolute_position, in_i32, in_count, out_f32, out_f32, out_f32>},
    {"get_vertex_absolute_normal",
     entry<tdn_mesh_get_vertex_absolute_normal, in_i32, in_count, out_f32, out_f32, out_f32>},
    {"get_vertex_absolute_position_ptr",
     entry<tdn_mesh_get_vertex_absolute_position_ptr, in_mesh<"td_mesh.get_vertex_absolute_position_ptr">,
           in_count, out_f32, out_f32, out_f32>},
    // The indices are numbers truncated toward zero.
    {"set_face_vertex_indices",
     entry<tdn_mesh_set_face_indexes, in_i32, in_count, in_count, in_count, in_count>},
    {"get_face_vertex_indices",
     entry<tdn_mesh_get_face_indexes, in_i32, in_count, out_u32, out_u32, out_u32>},
    // The four values come as four numbers.
    {"set_vertex_particle", entry<tdn_mesh_set_vertex_particle, in_i32, in_count, in_f32s<4>>},
    {"set_vertex_particle_w", entry<tdn_mesh_set_vertex_particle_w, in_i32, in_count, in_f32>},
    {"set_vertices_particle_w", entry<tdn_mesh_set_vertices_particle_w, in_i32, in_f32>},
    {"vertex_particle_attach_border", entry<tdn_mesh_vertex_particle_attach_border, in_i32, in_i32, in_i32>},
    {"update_vertex_particle_from_position", entry<tdn_mesh_update_vertex_particle_from_position, in_i32>},
    {"share_mesh_data", answer<tdn_mesh_share_mesh_data, fixed<0>, in_i32, in_i32>},
    {"share_mesh_data_ptr",
     answer<tdn_mesh_share_mesh_data_ptr, in_listed_renderer<"td_mesh.share_mesh_data_ptr">,
            in_mesh<"td_mesh.share_mesh_data_ptr">, in_mesh<"td_mesh.share_mesh_data_ptr">>},
    {"do_linear_tweening", entry<tdn_mesh_do_linear_tweening, in_i32, in_i32, in_i32, in_f32>},
    {"subset_init", subset_init},
    {"init_subsets", subset_init},
    {"subset_get_num", subset_get_num},
    {"get_num_subsets", subset_get_num},
    {"subset_render", subset_render},
    {"render_subset", subset_render},
    {"subset_render_geometry", subset_render_geometry},
    {"render_subset_geometry", subset_render_geometry},
    {"subset_render_geometry_draw", subset_render_geometry_draw},
    {"render_subset_geometry_draw", subset_render_geometry_draw},
    {"set_render_wireframe_quad_state", entry<tdn_mesh_set_render_wireframe_quad_state, in_i32, in_i32>},
    {"get_render_wireframe_quad_state", entry<tdn_mesh_get_render_wireframe_quad_state, in_i32, out_i32>},
    {"assign_vertex_attrib_name_and_location",
     entry<tdn_mesh_assign_vertex_attrib_name_and_location, in_id, in_count, in_string, in_i32>},
    {"voxelize", answer<tdn_mesh_voxelize, in_id, in_f32, in_f32, in_f32, in_f32>},
    {"optimize_faces", entry<tdn_mesh_optimize_faces, in_i32, in_i32>},
    {"meshlet_generate", answer<tdn_mesh_meshlet_generate, in_i32, in_u32, in_u32>},
    {"meshlet_get_count", entry<tdn_mesh_meshlet_get_count, in_i32, out<u64>>},
    {"meshlet_get_vertex_count", entry<tdn_mesh_meshlet_get_vertex_count, in_i32, in_count, out<u64>>},
    {"meshlet_get_index_count", entry<tdn_mesh_meshlet_get_index_count, in_i32, in_count, out<u64>>},
    {"meshlet_get_vertex", entry<tdn_mesh_meshlet_get_vertex, in_i32, in_count, in_count, out<u64>>},
    {"meshlet_get_index", entry<tdn_mesh_meshlet_get_index, in_i32, in_count, in_count, out<u64>>},
    {"mega_geometry_create", entry<tdn_mesh_mega_geometry_alloc, fixed<0>, out_i32, in_count, in_count>},
    {"mega_geometry_kill", entry<tdn_mesh_mega_geometry_free, fixed<0>, in_i32>},
    {"mega_geometry_bind", entry<tdn_mesh_mega_geometry_bind, fixed<0>, in_i32>},
    {"mega_geometry_unbind", entry<tdn_mesh_mega_geometry_unbind, fixed<0>, in_i32>},
    {"mega_geometry_upload", entry<tdn_mesh_mega_geometry_upload, fixed<0>, in_i32>},
    {"mega_geometry_add_mesh", answer<tdn_mesh_mega_geometry_upload_mesh, fixed<0>, in_i32, in_i32>},
    {"mega_geometry_draw_mesh", entry<tdn_mesh_mega_geometry_draw_mesh, fixed<0>, in_i32, in_i32, in_flag>},
    {"vertices_to_gpu_buffer",
     answer<tdn_mesh_vertices_to_gpu_buffer, fixed<0>, in_i32, in_i32, in_i32, in_count>},
    {"vertices_position_to_gpu_buffer",
     answer<tdn_mesh_vertices_position_to_gpu_buffer, fixed<0>, in_i32, in_i32, in_i32, in_i32>},
    {"vertices_from_gpu_buffer",
     answer<tdn_mesh_vertices_from_gpu_buffer, fixed<0>, in_i32, in_i32, in_i32, in_count, in_flag, in_flag>},
    {"vertices_position_from_gpu_buffer", answer<tdn_mesh_vertices_position_from_gpu_buffer, fixed<0>, in_i32,
                                                 in_i32, in_i32, in_i32, in_count, in_flag, in_flag>},
    {"set_vertex_source", entry<tdn_mesh_set_vertex_source, current_window, in_id, in_id>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"alloc_params_set_vertex_attrib_dim",
     entry<tdn_mesh_alloc_params_set_vertex_attrib_dim, fixed<0>, in_count, in_i32>},
    {"create", entry<TDN_C_Mesh_Create, fixed<0>, out_i32, in_i32, in_i32, in_i32>},
    {"create_from_dynlib",
     entry<tdn_mesh_create_from_dynlib, current_window, in_string, in_flag, in_string, out_i32>},
    {"create_from_dynlib_v2",
     entry<tdn_mesh_create_from_dynlib_v2, current_window, in_string, in_string, out_i32>},
    {"create_plane_v2", deprecated<"plane", create_plane>},
    {"update_plane_size", resize_plane},
    {"update_quad_size", resize_quad},
    {"update_quad_size_ptr",
     entry<TDN_C_Mesh_Update_Quad_Size_ptr,
           in_live_node<tdc::NODE_TYPE_MESH_QUAD, "td_mesh.update_quad_size_ptr">, in_f32, in_f32>},
    {"create_torus_v2", deprecated<"torus", create_torus>},
    {"create_pqtorus_v2", deprecated<"pqtorus", create_pqtorus>},
    {"create_sphere_v2", deprecated<"sphere", create_sphere>},
    {"create_cylinder_v2", deprecated<"cylinder", create_cylinder>},
    {"create_ellipse_v2", deprecated<"ellipse", create_ellipse>},
    {"create_disc_v2", deprecated<"disc", create_disc>},
    {"create_box_v2", deprecated<"box", create_box>},
    {"update_box_size", resize_box},
    {"update_box_face_uv_tiling",
     entry<tdn_mesh_update_box_face_uv_tiling, in_i32, in_count, in_f32, in_f32>},
    {"create_terrain_v2", deprecated<"terrain", create_terrain>},
    {"clear_cpu_gpu_data", entry<tdn_mesh_clear_cpu_gpu_data, fixed<0>, in_i32, in_flag, in_flag>},
    {"init_instancing", init_instancing},
    {"init_instancing_ptr",
     entry<TDN_C_Mesh_InitInstancing_ptr, in_mesh<"td_mesh.init_instancing_ptr">, in_count>},
    {"set_instance_position", set_instance_position},
    {"set_instance_position_ptr",
     entry<TDN_C_Mesh_SetInstancePosition_ptr, in_mesh<"td_mesh.set_instance_position_ptr">, in_count, in_f32,
           in_f32, in_f32>},
    {"set_instance_orientation", set_instance_orientation},
    {"set_instance_axis_angle", set_instance_axis_angle},
    {"set_instance_orientation_ptr",
     entry<TDN_C_Mesh_SetInstanceOrientation_ptr, in_mesh<"td_mesh.set_instance_orientation_ptr">, in_count,
           in_f32, in_f32, in_f32>},
    {"set_instance_color", set_instance_color},
    {"set_instance_scale", set_instance_scale},
    {nullptr, nullptr},
};

}  // namespace

// Called with the Lua state and a prefix chosen by the caller; the Boolean result is that of the
// registration.
bool luaopen_td_mesh(lua_State* L, const char* prefix) {
    // The name "mesh" goes without td_, whereas the literals in the table and the deprecation text
    // spell out td_mesh. These strings are not derived from the prefix, so another prefix leaves
    // them as they are.
    return tdn::lua::register_lua_lib(L, prefix, "mesh", entries);
}
