// Script library td_camera: its registration table in registration order.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/node.h"
#include "tdn/camera.h"

namespace {

using namespace tdn::lua;

// The camera and object of a `_ptr` entry: a live camera (or 3D object), or none.
template <Literal Entry>
using in_camera = in_live_node<tdc::NODE_TYPE_CAMERA, Entry>;
// The literal is the entry's script name and has to be spelled out at each use. An alias shares
// the literal of the binding it points to: _load_fixed_mvp_matrices_ptr carries the name
// td_camera._load_gl2_matrix_ptr.
template <Literal Entry>
using in_object = in_live_node<tdc::NODE_TYPE_OBJECT, Entry>;
using none_f32s = fixed<static_cast<const f32*>(nullptr)>;
using out_xyz = out_f32_ref;

// Entries listed under more than one name.
constexpr lua_CFunction set_view_matrix = entry<tdn_camera_set_view_matrix, in_i32, in_f32s<16>>;
// Sixteen numbers follow the camera id, so a script passes the matrix element by element and not
// as one value.
constexpr lua_CFunction set_projection_matrix = entry<tdn_camera_set_projection_matrix, in_i32, in_f32s<16>>;
// The script passes the id alone; the three out parameters come back as results. They use
// out_f32_ref, while get_euler_angles uses out_f32, so the two kinds must be matched to the
// exported signature when an entry is added.
constexpr lua_CFunction get_view = entry<tdn_camera_get_view, in_i32, out_xyz, out_xyz, out_xyz>;
// Four numbers follow the id here and in set_up, against three in set_position. A script that
// moves from one to the other has to add or drop the fourth.
constexpr lua_CFunction set_lookat = entry<tdn_camera_set_lookat, in_i32, in_f32, in_f32, in_f32, in_f32>;
// Shared by set_position and setpos. The fourth component is not a script argument.
constexpr lua_CFunction set_position = entry<tdn_camera_set_position, in_i32, in_f32, in_f32, in_f32>;
// Three script names lead here: set_up_vec, setupvec and set_upvec. A change of the argument list
// changes them together.
constexpr lua_CFunction set_up = entry<tdn_camera_set_up, in_i32, in_f32, in_f32, in_f32, in_f32>;
// current_window fills the first parameter without taking a script argument, so a script passes
// four values: camera id, projection flag, view flag and object id. An object id that names no 3D
// object still loads the plain view.
constexpr lua_CFunction load_gl2_matrix =
    entry<TDN_C_Camera_Load_GL2_Matrix, current_window, in_i32, in_flag, in_flag, in_i32>;
// The renderer and the two nodes are checked by their descriptors, which matters because the
// exported function merely casts the pointers. An object of none reaches it as null and selects
// the plain view, while a null camera or renderer makes it return false.
constexpr lua_CFunction load_gl2_matrix_ptr =
    entry<TDN_C_Camera_Load_GL2_Matrix_ptr, in_listed_renderer<"td_camera._load_gl2_matrix_ptr">,
          in_camera<"td_camera._load_gl2_matrix_ptr">, in_flag, in_flag,
          in_object<"td_camera._load_gl2_matrix_ptr">>;

// The descriptors of a row follow the parameter order of the exported function, not the order seen
// by the script: in_ kinds take script arguments from left to right, out_ kinds become results,
// and fixed kinds take nothing. So create_ortho has out_i32 first, yet a script passes six numbers
// and gets the id back. reset_reflection_matrix passes two null pointers to the function behind
// set_reflection_matrix_v1, and a script gives it the id alone. Keep the rows in order and the
// null pair last, as it ends the table.
const tdn::lua::LibEntry entries[] = {
    {"bind", entry<tdn_camera_bind, current_window, in_i32>},
    {"bind_v2",
     entry<tdn_camera_bind_v2, current_window, in_i32, in_flag, in_flag, in_flag, in_flag, in_flag>},
    {"create_ortho",
     entry<TDN_C_Camera_Create_Ortho, out_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"create_orthographic", entry<TDN_C_Camera_Create_Ortho_Default_Settings, out_i32>},
    {"create_persp", entry<TDN_C_Camera_Create_Perspective, out_i32, in_f32, in_f32, in_f32, in_f32>},
    {"create_persp_v2",
     entry<TDN_C_Camera_Create_Perspective_v2, out_i32, in_f32, in_flag, in_f32, in_f32, in_f32>},
    {"create_persp_v3",
     entry<TDN_C_Camera_Create_Perspective_v3, out_i32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"create_perspective", entry<TDN_C_Camera_Create_Perspective_Default_Settings, out_i32, in_f32, in_f32,
                                 in_f32, in_f32, in_f32, in_f32>},
    {"create_perspective_vk",
     entry<tdn_camera_create_perspective_projection_vk, out_i32, in_f32, in_f32, in_f32, in_f32>},
    {"update_perspective_vk",
     entry<tdn_camera_update_perspective_projection_vk, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"frustum_check_object_aa_box", entry<tdn_camera_frustum_check_object_aa_box, in_i32, in_i32, out_i32>},
    {"frustum_check_object_sphere", entry<tdn_camera_frustum_check_object_sphere, in_i32, in_i32, out_i32>},
    {"frustum_check_point", entry<tdn_camera_frustum_check_point, in_i32, in_f32, in_f32, in_f32, out_i32>},
    {"frustum_check_sphere",
     entry<tdn_camera_frustum_check_sphere, in_i32, in_f32, in_f32, in_f32, in_f32, out_i32>},
    {"frustum_update", entry<tdn_camera_frustum_update, in_i32>},
    {"get_euler_angles", entry<tdn_camera_get_euler_angles, in_i32, out_f32, out_f32, out_f32>},
    {"get_fov", entry<TDN_C_Camera_Get_FOV, in_i32, out_f32>},
    {"get_position", entry<tdn_camera_get_position, in_i32, out_xyz, out_xyz, out_xyz>},
    {"get_view", get_view},
    {"get_view_vector", get_view},  // same as get_view
    {"get_up_vector", entry<tdn_camera_get_up, in_i32, out_xyz, out_xyz, out_xyz>},
    {"get_view_quaternion", entry<tdn_camera_get_view_quaternion, in_i32, out_f32s<4>>},
    {"set_view_matrix", set_view_matrix},
    {"get_view_matrix", entry<tdn_camera_get_view_matrix, in_i32, out_f32s<16>>},
    {"set_projection_matrix", set_projection_matrix},
    {"get_projection_matrix", entry<tdn_camera_get_projection_matrix, in_i32, out_f32s<16>>},
    {"reset_reflection_matrix", entry<tdn_camera_set_reflection_matrix_v1, in_i32, none_f32s, none_f32s>},
    {"set_fov", entry<TDN_C_Camera_Set_FOV, in_i32, in_f32>},
    {"set_lookat", set_lookat},
    {"set_orientation_cubemap", entry<tdn_camera_set_orientation_cubemap, in_i32, in_i32>},
    {"set_pitch", entry<tdn_camera_set_pitch, in_i32, in_f32>},
    {"set_position", set_position},
    {"set_reflection_matrix_v1", entry<tdn_camera_set_reflection_matrix_v1, in_i32, in_f32s<3>, in_f32s<3>>},
    {"set_reflection_matrix_v2", entry<tdn_camera_set_reflection_matrix_v2, in_i32, in_f32s<4>>},
    {"set_reflection_matrix_v3", entry<tdn_camera_set_reflection_matrix_v3, in_i32, in_f32s<16>>},
    {"set_roll", entry<tdn_camera_set_roll, in_i32, in_f32>},
    {"set_up_vec", set_up},
    {"set_viewport", entry<TDN_C_Camera_Set_Viewport, in_i32, in_i32, in_i32, in_i32, in_i32>},
    {"set_yaw", entry<tdn_camera_set_yaw, in_i32, in_f32>},
    {"update_ortho",
     entry<TDN_C_Camera_Update_Ortho, in_i32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"update_persp", entry<TDN_C_Camera_Update_Perspective, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"update_persp_v2",
     entry<TDN_C_Camera_Update_Perspective_v2, in_i32, in_f32, in_flag, in_f32, in_f32, in_f32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"load_gl2_matrix", load_gl2_matrix},
    {"load_fixed_mvp_matrices", load_gl2_matrix},           // same as load_gl2_matrix
    {"setlookat", set_lookat},                              // same as set_lookat
    {"setpos", set_position},                               // same as set_position
    {"setupvec", set_up},                                   // same as set_up_vec
    {"_load_fixed_mvp_matrices_ptr", load_gl2_matrix_ptr},  // same as _load_gl2_matrix_ptr
    {"_load_gl2_matrix_ptr", load_gl2_matrix_ptr},
    {"_set_viewport_ptr", entry<tdn_camera_set_viewport_ptr, in_camera<"td_camera._set_viewport_ptr">, in_i32,
                                in_i32, in_i32, in_i32>},
    {"_bind_ptr",
     entry<tdn_camera_bind_ptr, in_listed_renderer<"td_camera._bind_ptr">, in_camera<"td_camera._bind_ptr">>},
    {"_spline", entry<tdn_camera_spline, in_i32, in_f32>},
    {"_update_ortho_ptr", entry<TDN_C_Camera_Update_Ortho_ptr, in_camera<"td_camera._update_ortho_ptr">,
                                in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"_update_persp_ptr", entry<TDN_C_Camera_Update_Perspective_ptr, in_camera<"td_camera._update_persp_ptr">,
                                in_f32, in_f32, in_f32, in_f32>},
    {"set_view_matrix_4x4", set_view_matrix},              // same as set_view_matrix
    {"set_projection_matrix_4x4", set_projection_matrix},  // same as set_projection_matrix
    {"set_upvec", set_up},                                 // same as set_up_vec
    {nullptr, nullptr},
};

}  // namespace

// The library name given here is "camera", without the td_ part, while the literals in the `_ptr`
// rows spell out td_camera; renaming the library means changing both.
bool luaopen_td_camera(lua_State* L, const char* prefix) {
    // The table has static storage, so its names and function pointers stay valid after this call
    // returns.
    return tdn::lua::register_lua_lib(L, prefix, "camera", entries);
}
