// td_vk's instance entries: each fills the transform arguments of its form, then adds the
// instance (pushing its index) or updates its transform (pushing 1, 0 without a window).

#include "api/renderer/lua_raytracing.h"

namespace tdn::lua_renderer::raytracing {

namespace {

// The transform arguments of one form, read from the script arguments from `at` on.
struct Form {
    int object = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float angles[3] = {0.0f, 0.0f, 0.0f};
    float quaternion[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float matrix[16] = {};
    bool has_angles = false, has_quaternion = false, has_matrix = false;
    int order = 0;
    int next = 0;  // the first argument after the transform

    void read(lua_State* L, int at, float* values, int count) {
        for (int i = 0; i < count; ++i) values[i] = lua::arg_float(L, at + i);
    }
    // The first form: an object id alone; no mesh gives T·R·S of the identities.
    static Form of_object(lua_State* L, int at) {
        Form f;
        f.object = lua::arg_i32(L, at);
        f.next = at + 1;
        return f;
    }
    // Position, then Euler angles (three) or a quaternion (four), then scale and order.
    static Form components(lua_State* L, int at, bool quaternion) {
        Form f;
        f.read(L, at, f.position, 3);
        at += 3;
        if (quaternion) {
            f.read(L, at, f.quaternion, 4);
            f.has_quaternion = true;
            at += 4;
        } else {
            f.read(L, at, f.angles, 3);
            f.has_angles = true;
            at += 3;
        }
        f.read(L, at, f.scale, 3);
        f.order = lua::arg_i32(L, at + 3);
        f.next = at + 4;
        return f;
    }
    static Form elements(lua_State* L, int at) {
        Form f;
        f.read(L, at, f.matrix, 16);
        f.has_matrix = true;
        f.next = at + 16;
        return f;
    }
};

int add(lua_State* L, Form f) {
    unsigned int index = 0;
    tdn_renderer_raytracing_tlas_add_instance_data(
        0, arg_handle(L, 1), f.object, f.has_matrix ? f.matrix : nullptr, f.position,
        f.has_angles ? f.angles : nullptr, f.has_quaternion ? f.quaternion : nullptr, f.scale, f.order,
        lua::arg_u32(L, f.next), lua::arg_u32(L, f.next + 1), lua::arg_u32(L, f.next + 2), &index);
    lua::push_int(L, index);
    return 1;
}

int update(lua_State* L, Form f) {
    const bool done = tdn_renderer_raytracing_tlas_update_instance_transform(
        0, arg_handle(L, 1), lua::arg_u32(L, 2), f.object, f.has_matrix ? f.matrix : nullptr, f.position,
        f.has_angles ? f.angles : nullptr, f.has_quaternion ? f.quaternion : nullptr, f.scale, f.order);
    lua::push_bool(L, done);
    return 1;
}

}  // namespace

int tlas_add_instance_data(lua_State* L) { return add(L, Form::of_object(L, 2)); }
int tlas_add_instance_data_v2(lua_State* L) { return add(L, Form::components(L, 2, false)); }
int tlas_add_instance_data_v3(lua_State* L) { return add(L, Form::components(L, 2, true)); }
int tlas_add_instance_data_v4(lua_State* L) { return add(L, Form::elements(L, 2)); }
int tlas_update_instance_transform(lua_State* L) { return update(L, Form::of_object(L, 3)); }
int tlas_update_instance_transform_v2(lua_State* L) { return update(L, Form::components(L, 3, false)); }
int tlas_update_instance_transform_v3(lua_State* L) { return update(L, Form::components(L, 3, true)); }
int tlas_update_instance_transform_v4(lua_State* L) { return update(L, Form::elements(L, 3)); }

}  // namespace tdn::lua_renderer::raytracing
