// Script library td_camera: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_bind(lua_State*) { return 0; }
int l_bind_v2(lua_State*) { return 0; }
int l_create_ortho(lua_State* L) { return push_neutral(L, "i"); }
int l_create_orthographic(lua_State* L) { return push_neutral(L, "i"); }
int l_create_persp(lua_State* L) { return push_neutral(L, "i"); }
int l_create_persp_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_persp_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_create_perspective(lua_State* L) { return push_neutral(L, "i"); }
int l_create_perspective_vk(lua_State* L) { return push_neutral(L, "i"); }
int l_update_perspective_vk(lua_State*) { return 0; }
int l_frustum_check_object_aa_box(lua_State* L) { return push_neutral(L, "i"); }
int l_frustum_check_object_sphere(lua_State* L) { return push_neutral(L, "i"); }
int l_frustum_check_point(lua_State* L) { return push_neutral(L, "i"); }
int l_frustum_check_sphere(lua_State* L) { return push_neutral(L, "i"); }
int l_frustum_update(lua_State*) { return 0; }
int l_get_euler_angles(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_fov(lua_State* L) { return push_neutral(L, "n"); }
int l_get_position(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_view(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_view_vector(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_up_vector(lua_State* L) { return push_neutral(L, "nnn"); }
int l_get_view_quaternion(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_set_view_matrix(lua_State*) { return 0; }
int l_get_view_matrix(lua_State* L) { return push_neutral(L, "nnnnnnnnnnnnnnnn"); }
int l_set_projection_matrix(lua_State*) { return 0; }
int l_get_projection_matrix(lua_State* L) { return push_neutral(L, "nnnnnnnnnnnnnnnn"); }
int l_reset_reflection_matrix(lua_State*) { return 0; }
int l_set_fov(lua_State*) { return 0; }
int l_set_lookat(lua_State*) { return 0; }
int l_set_orientation_cubemap(lua_State*) { return 0; }
int l_set_pitch(lua_State*) { return 0; }
int l_set_position(lua_State*) { return 0; }
int l_set_reflection_matrix_v1(lua_State*) { return 0; }
int l_set_reflection_matrix_v2(lua_State*) { return 0; }
int l_set_reflection_matrix_v3(lua_State*) { return 0; }
int l_set_roll(lua_State*) { return 0; }
int l_set_up_vec(lua_State*) { return 0; }
int l_set_viewport(lua_State*) { return 0; }
int l_set_yaw(lua_State*) { return 0; }
int l_update_ortho(lua_State*) { return 0; }
int l_update_persp(lua_State*) { return 0; }
int l_update_persp_v2(lua_State*) { return 0; }
int l_load_gl2_matrix(lua_State*) { return 0; }
int l_load_fixed_mvp_matrices(lua_State*) { return 0; }
int l_setlookat(lua_State*) { return 0; }
int l_setpos(lua_State*) { return 0; }
int l_setupvec(lua_State*) { return 0; }
int l__load_fixed_mvp_matrices_ptr(lua_State*) { return 0; }
int l__load_gl2_matrix_ptr(lua_State*) { return 0; }
int l__set_viewport_ptr(lua_State*) { return 0; }
int l__bind_ptr(lua_State*) { return 0; }
int l__spline(lua_State*) { return 0; }
int l__update_ortho_ptr(lua_State*) { return 0; }
int l__update_persp_ptr(lua_State*) { return 0; }
int l_set_view_matrix_4x4(lua_State*) { return 0; }
int l_set_projection_matrix_4x4(lua_State*) { return 0; }
int l_set_upvec(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"bind", l_bind},
    {"bind_v2", l_bind_v2},
    {"create_ortho", l_create_ortho},
    {"create_orthographic", l_create_orthographic},
    {"create_persp", l_create_persp},
    {"create_persp_v2", l_create_persp_v2},
    {"create_persp_v3", l_create_persp_v3},
    {"create_perspective", l_create_perspective},
    {"create_perspective_vk", l_create_perspective_vk},
    {"update_perspective_vk", l_update_perspective_vk},
    {"frustum_check_object_aa_box", l_frustum_check_object_aa_box},
    {"frustum_check_object_sphere", l_frustum_check_object_sphere},
    {"frustum_check_point", l_frustum_check_point},
    {"frustum_check_sphere", l_frustum_check_sphere},
    {"frustum_update", l_frustum_update},
    {"get_euler_angles", l_get_euler_angles},
    {"get_fov", l_get_fov},
    {"get_position", l_get_position},
    {"get_view", l_get_view},
    {"get_view_vector", l_get_view_vector},
    {"get_up_vector", l_get_up_vector},
    {"get_view_quaternion", l_get_view_quaternion},
    {"set_view_matrix", l_set_view_matrix},
    {"get_view_matrix", l_get_view_matrix},
    {"set_projection_matrix", l_set_projection_matrix},
    {"get_projection_matrix", l_get_projection_matrix},
    {"reset_reflection_matrix", l_reset_reflection_matrix},
    {"set_fov", l_set_fov},
    {"set_lookat", l_set_lookat},
    {"set_orientation_cubemap", l_set_orientation_cubemap},
    {"set_pitch", l_set_pitch},
    {"set_position", l_set_position},
    {"set_reflection_matrix_v1", l_set_reflection_matrix_v1},
    {"set_reflection_matrix_v2", l_set_reflection_matrix_v2},
    {"set_reflection_matrix_v3", l_set_reflection_matrix_v3},
    {"set_roll", l_set_roll},
    {"set_up_vec", l_set_up_vec},
    {"set_viewport", l_set_viewport},
    {"set_yaw", l_set_yaw},
    {"update_ortho", l_update_ortho},
    {"update_persp", l_update_persp},
    {"update_persp_v2", l_update_persp_v2},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"load_gl2_matrix", l_load_gl2_matrix},
    {"load_fixed_mvp_matrices", l_load_fixed_mvp_matrices},
    {"setlookat", l_setlookat},
    {"setpos", l_setpos},
    {"setupvec", l_setupvec},
    {"_load_fixed_mvp_matrices_ptr", l__load_fixed_mvp_matrices_ptr},
    {"_load_gl2_matrix_ptr", l__load_gl2_matrix_ptr},
    {"_set_viewport_ptr", l__set_viewport_ptr},
    {"_bind_ptr", l__bind_ptr},
    {"_spline", l__spline},
    {"_update_ortho_ptr", l__update_ortho_ptr},
    {"_update_persp_ptr", l__update_persp_ptr},
    {"set_view_matrix_4x4", l_set_view_matrix_4x4},
    {"set_projection_matrix_4x4", l_set_projection_matrix_4x4},
    {"set_upvec", l_set_upvec},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_camera(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "camera", entries);
}
