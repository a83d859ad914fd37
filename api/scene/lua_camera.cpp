// Script library td_camera: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"bind", nothing},
    {"bind_v2", nothing},
    {"create_ortho", neutral<"i">},
    {"create_orthographic", neutral<"i">},
    {"create_persp", neutral<"i">},
    {"create_persp_v2", neutral<"i">},
    {"create_persp_v3", neutral<"i">},
    {"create_perspective", neutral<"i">},
    {"create_perspective_vk", neutral<"i">},
    {"update_perspective_vk", nothing},
    {"frustum_check_object_aa_box", neutral<"i">},
    {"frustum_check_object_sphere", neutral<"i">},
    {"frustum_check_point", neutral<"i">},
    {"frustum_check_sphere", neutral<"i">},
    {"frustum_update", nothing},
    {"get_euler_angles", neutral<"nnn">},
    {"get_fov", neutral<"n">},
    {"get_position", neutral<"nnn">},
    {"get_view", neutral<"nnn">},
    {"get_view_vector", neutral<"nnn">},
    {"get_up_vector", neutral<"nnn">},
    {"get_view_quaternion", neutral<"nnnn">},
    {"set_view_matrix", nothing},
    {"get_view_matrix", neutral<"nnnnnnnnnnnnnnnn">},
    {"set_projection_matrix", nothing},
    {"get_projection_matrix", neutral<"nnnnnnnnnnnnnnnn">},
    {"reset_reflection_matrix", nothing},
    {"set_fov", nothing},
    {"set_lookat", nothing},
    {"set_orientation_cubemap", nothing},
    {"set_pitch", nothing},
    {"set_position", nothing},
    {"set_reflection_matrix_v1", nothing},
    {"set_reflection_matrix_v2", nothing},
    {"set_reflection_matrix_v3", nothing},
    {"set_roll", nothing},
    {"set_up_vec", nothing},
    {"set_viewport", nothing},
    {"set_yaw", nothing},
    {"update_ortho", nothing},
    {"update_persp", nothing},
    {"update_persp_v2", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"load_gl2_matrix", nothing},
    {"load_fixed_mvp_matrices", nothing},
    {"setlookat", nothing},
    {"setpos", nothing},
    {"setupvec", nothing},
    {"_load_fixed_mvp_matrices_ptr", nothing},
    {"_load_gl2_matrix_ptr", nothing},
    {"_set_viewport_ptr", nothing},
    {"_bind_ptr", nothing},
    {"_spline", nothing},
    {"_update_ortho_ptr", nothing},
    {"_update_persp_ptr", nothing},
    {"set_view_matrix_4x4", nothing},
    {"set_projection_matrix_4x4", nothing},
    {"set_upvec", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_camera(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "camera", entries);
}
