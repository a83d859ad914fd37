// Script library td_flex: its registration table in registration order. Every entry calls the
// exported function of the same access (include/tdn/flex.h), which writes what the entry pushes:
// without the plugin the outputs stay zeroed. Maps push 1 once an array was mapped and never hand
// its address to scripts; shape placements always pass a position whose fourth float is 1.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/flex.h"

namespace {

using tdn::lua::answer;
using tdn::lua::entry;
using tdn::lua::f32_bits;
using tdn::lua::fixed;
using tdn::lua::fixed_f32;
using tdn::lua::in_f32;
using tdn::lua::in_flag;
using tdn::lua::in_i32;
using tdn::lua::in_int;
using tdn::lua::in_string;
using tdn::lua::out_f32s;
using tdn::lua::out_i32;
using tdn::lua::out_text;
using in_quat = tdn::lua::in_f32s<4>;
using in_angles = tdn::lua::in_f32s<3>;
using in_vec3 = tdn::lua::in_f32s<3>;

// Three numbers handed over as a position of four floats, the fourth 1.
struct in_position : tdn::lua::kind {
    // This counts the script arguments consumed, not the floats handed on, so it must agree with
    // the constructor's loop and stay 3 although value holds four. In shapes_set_box six single
    // numbers come first, so the position takes arguments 7 to 9 and the rotation starts at 10.
    static constexpr int reads = 3;
    float value[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // index is the place of the first coordinate among the script's arguments. value is already
    // filled by its initializer when this body runs, so leaving the fourth float alone is what
    // keeps it at 1.
    in_position(lua_State* L, int index) {
        // Stops at 3, not 4: a fourth read would take the first number of the rotation that
        // follows in every shape row and overwrite the fixed 1.
        for (int i = 0; i < 3; ++i) value[i] = tdn::lua::arg_float(L, index + i);
    }
    // The pointer leads into this object, so it is good only while the object lives, and the
    // exported call has to finish before then.
    const float* arg() const { return value; }
};

// Where a map's address would go: scripts never see it.
template <class T>
using no_address = fixed<static_cast<T**>(nullptr)>;

// Held in a constant because two rows use it: solver_write_shapes and, near the end of the table,
// solver_set_shapes. Both names then lead to one and the same function, and a change to the
// argument kinds reaches both.
constexpr auto solver_write_shapes = entry<tdn_flex_solver_set_shapes, in_i32, in_i32>;
// Shared by solver_write_particles and solver_set_particles. Both numbers are inputs, so a script
// passes two integers and gets no value from an out kind.
constexpr auto solver_write_particles = entry<tdn_flex_solver_set_particles, in_i32, in_i32>;
// Shared by solver_read_particles and solver_get_particles. Although it reads from the solver,
// both kinds are inputs: the particles themselves don't come back to the script as numbers.
constexpr auto solver_read_particles = entry<tdn_flex_solver_get_particles, in_i32, in_i32>;

// After the export, a row lists one kind for each parameter in the export's order, or one for
// several numbers passed as an array. Kinds starting with in_ use up script arguments; out_ and
// fixed kinds don't. So shapes_set_sphere takes seven numbers from the script and supplies the
// eighth parameter, 1.0, itself, written as bits so that it can be a template argument. The names
// behind the stop_dump row repeat earlier entries. The null pair closes the table and has to stay
// last.
const tdn::lua::LibEntry entries[] = {
    {"start", answer<tdn_flex_start>},
    {"stop", answer<tdn_flex_stop>},
    {"get_version", entry<tdn_flex_get_version, out_i32>},
    {"set_device_index", entry<tdn_flex_set_device_index, in_i32>},
    {"get_compute_device_name", entry<tdn_flex_get_compute_device_name, out_text<128>>},
    {"solver_create", entry<tdn_flex_solver_create, in_i32, out_i32>},
    {"solver_kill", entry<tdn_flex_solver_kill, in_i32>},
    {"solver_write_shapes", solver_write_shapes},
    {"solver_write_particles", solver_write_particles},
    {"solver_read_particles", solver_read_particles},
    {"solver_set_num_active_particles", entry<tdn_flex_solver_set_num_active_particles, in_i32, in_i32>},
    {"solver_update", entry<tdn_flex_solver_update, in_i32, in_f32, in_i32>},
    {"solver_set_param_1f", entry<tdn_flex_solver_set_param_1f, in_i32, in_string, in_f32>},
    {"solver_set_param_3f", entry<tdn_flex_solver_set_param_3f, in_i32, in_string, in_f32, in_f32, in_f32>},
    {"solver_set_param_collision_plane",
     entry<tdn_flex_solver_set_param_collision_plane, in_i32, in_i32, in_f32, in_f32, in_f32, in_f32>},
    {"solver_set_param_1i", entry<tdn_flex_solver_set_param_1i, in_i32, in_string, in_i32>},
    {"solver_update_params", entry<tdn_flex_solver_update_params, in_i32>},
    {"particles_create", entry<tdn_flex_particles_create, in_i32, out_i32>},
    {"particles_kill", entry<tdn_flex_particles_kill, in_i32>},
    {"particles_set_num_active_indices", entry<tdn_flex_particles_set_num_active_indices, in_i32, in_i32>},
    {"particles_map_active_indices", entry<tdn_flex_particles_map_active_indices, in_i32, no_address<int>>},
    {"particles_unmap_active_indices", entry<tdn_flex_particles_unmap_active_indices, in_i32>},
    {"particles_set_active_index", entry<tdn_flex_particles_set_active_index, in_i32, in_i32, in_i32>},
    {"particles_update_active", entry<tdn_flex_particles_update_active, in_i32, in_i32>},
    {"particles_copy_to_vb", entry<tdn_flex_particles_copy_to_vb, in_i32, in_string, in_i32, in_i32, in_i32,
                                   in_i32, in_flag, in_f32>},
    {"particles_copy_position_to_vb_fast",
     entry<tdn_flex_particles_copy_position_to_vb_fast, in_i32, in_i32, in_i32>},
    {"particles_map_position", answer<tdn_flex_particles_map_position, in_i32, no_address<float>>},
    {"particles_unmap_position", entry<tdn_flex_particles_unmap_position, in_i32>},
    {"particles_set_position", entry<tdn_flex_particles_set_position, in_i32, in_int, tdn::lua::in_f32s<4>>},
    {"particles_get_position", entry<tdn_flex_particles_get_position, in_i32, in_int, out_f32s<4>>},
    {"particles_map_velocity", answer<tdn_flex_particles_map_velocity, in_i32, no_address<float>>},
    {"particles_unmap_velocity", entry<tdn_flex_particles_unmap_velocity, in_i32>},
    {"particles_set_velocity", entry<tdn_flex_particles_set_velocity, in_i32, in_int, in_vec3>},
    {"particles_get_velocity", entry<tdn_flex_particles_get_velocity, in_i32, in_int, out_f32s<3>>},
    {"particles_map_phase", answer<tdn_flex_particles_map_phase, in_i32, no_address<int>>},
    {"particles_unmap_phase", entry<tdn_flex_particles_unmap_phase, in_i32>},
    {"particles_set_phase", entry<tdn_flex_particles_set_phase, in_i32, in_int, in_i32>},
    {"particles_get_phase", entry<tdn_flex_particles_get_phase, in_i32, in_int, out_i32>},
    {"make_phase", entry<tdn_flex_make_phase, in_i32, in_i32, in_i32, out_i32>},
    {"shapes_create", entry<tdn_flex_shapes_create, in_i32, out_i32>},
    {"shapes_kill", entry<tdn_flex_shapes_kill, in_i32>},
    {"shapes_map", entry<tdn_flex_shapes_map, in_i32>},
    {"shapes_unmap", entry<tdn_flex_shapes_unmap, in_i32>},
    {"shapes_set_sphere", entry<tdn_flex_shapes_set_sphere, in_i32, in_i32, in_i32, in_f32, in_f32, in_f32,
                                in_f32, fixed_f32<f32_bits(1.0f)>>},
    {"shapes_set_box",
     entry<tdn_flex_shapes_set_box, in_i32, in_i32, in_i32, in_f32, in_f32, in_f32, in_position, in_quat>},
    {"shapes_set_box_v2", entry<tdn_flex_shapes_set_box_v2, in_i32, in_i32, in_i32, in_f32, in_f32, in_f32,
                                in_position, in_angles>},
    {"shapes_set_mesh",
     entry<tdn_flex_shapes_set_mesh, in_i32, in_i32, in_i32, in_i32, in_position, in_quat>},
    {"shapes_set_mesh_v2",
     entry<tdn_flex_shapes_set_mesh_v2, in_i32, in_i32, in_i32, in_i32, in_position, in_angles>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"solver_get_particles", solver_read_particles},   // same as solver_read_particles
    {"solver_set_particles", solver_write_particles},  // same as solver_write_particles
    {"solver_set_shapes", solver_write_shapes},        // same as solver_write_shapes
    {nullptr, nullptr},
};

}  // namespace

// Registers the table in the given Lua state and hands the outcome of the registration back to the
// caller. The table has static storage, so its rows and name strings stay valid after this
// returns.
bool luaopen_td_flex(lua_State* L, const char* prefix) {
    // Only the library's own part of the name is given here; the part before it is the caller's
    // prefix, so td_ isn't written into this call.
    return tdn::lua::register_lua_lib(L, prefix, "flex", entries);
}
