// Script library td_dl: its registration table in registration order. The init, render and compute
// entries call the exports with window 0; the others call the loaded plugin's slot themselves
// (nothing is loaded, nothing traced) with their outputs zeroed first, so that without a plugin
// they push zeros and empty strings. Indices, counts and sizes are numbers truncated toward zero
// into 64 bits; the run values of drennix_init are integers handed on as floats.

#include <cstring>

#include "api/hardware/demolib_access.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/demolib.h"

namespace {

using namespace tdn::lua;
namespace demolib = tdn::demolib;

// A float holds integers exactly only up to 16777216, so 16777217 arrives as 16777216.
f32 arg_int_float(lua_State* L, int index) { return static_cast<f32>(arg_int(L, index)); }
using in_int_float = in_arg<arg_int_float>;

// Written by hand because the export wants a text size that the script does not pass. The script
// gives seven arguments, and the size is worked out from the fourth.
int l_julia4d_init_from_memory(lua_State* L) {
    const u64 platform = arg_count(L, 1), width = arg_count(L, 2), height = arg_count(L, 3);
    const char* text = arg_string(L, 4);
    const int flag = arg_i32(L, 5), texture = arg_i32(L, 6);
    const f32 weight = arg_float(L, 7);
    // Up to the text's first zero byte.
    const u64 size = text ? std::strlen(text) : 0;
    // A text of "ab", a zero byte and "cd" is sent with size 2, so binary data is cut at its first
    // zero. A missing text goes on as a null pointer with size 0, and it is left to the export to
    // answer that.
    return push_values(L, tdn_demolib_julia4d_init_from_memory(0, platform, width, height, text, size, flag,
                                                               texture, weight));
}

// Returning 0 tells Lua that no values were pushed, so the script cannot see whether the cleanup
// ran.
int l_drennix_cleanup(lua_State*) {
    tdc::DemoLibPlugin* p = demolib::loaded_quietly();
    tdn::Window3d* w = tdn::window3d_get_by_id(0);
    // Both checks are needed: the renderer is read from the window, and either the window or the
    // plugin may be absent.
    if (p && w) p->drennix_cleanup(w->renderer);
    return 0;
}

// Works like the drennix cleanup, and likewise does nothing without a window, because the plugin
// needs that window's renderer.
int l_julia4d_cleanup(lua_State*) {
    tdc::DemoLibPlugin* p = demolib::loaded_quietly();
    tdn::Window3d* w = tdn::window3d_get_by_id(0);
    if (p && w) p->julia4d_cleanup(w->renderer);
    return 0;
}

int l_julia4d_get_num_cl_platforms(lua_State* L) {
    u64 count = 0;
    // The plugin writes through the pointer. Without a plugin the count keeps its 0, so a script
    // cannot tell that from a plugin that found no platforms.
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly()) p->julia4d_get_num_cl_platforms(&count);
    return push_values(L, count);
}

int l_julia4d_get_cl_platform_name(lua_State* L) {
    const u64 platform = arg_count(L, 1);
    // One byte more than the 128 characters that are pushed, and zeroed, so a name that fills all
    // 128 is still followed by a zero.
    char name[129] = {};
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly()) p->julia4d_get_cl_platform_name(platform, name);
    // The length is measured up to the first zero byte and capped at 128, so "GPU" is pushed as 3
    // characters. Lua makes its own copy, which is why a stack buffer will do.
    lua_pushlstring(L, name, strnlen(name, 128));
    return 1;
}

int l_julia4d_get_num_cl_devices(lua_State* L) {
    // Arguments are read before the plugin is looked up, so they are handled alike with and
    // without a plugin.
    const u64 platform = arg_count(L, 1);
    u64 count = 0;
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly()) p->julia4d_get_num_cl_devices(platform, &count);
    return push_values(L, count);
}

int l_julia4d_cl_get_num_devices_by_type(lua_State* L) {
    const u64 platform = arg_count(L, 1);
    const int type = arg_i32(L, 2);
    u64 count = 0;
    // The type is passed on as the script gave it. No set of valid values is enforced here.
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly())
        p->julia4d_cl_get_num_devices_by_type(platform, type, &count);
    return push_values(L, count);
}

int l_julia4d_cl_get_device_type(lua_State* L) {
    const u64 platform = arg_count(L, 1), device = arg_count(L, 2);
    int type = 0;
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly())
        p->julia4d_cl_get_device_type(platform, device, &type);
    // A type of 0 is also the result without a plugin.
    return push_values(L, type);
}

int l_julia4d_get_cl_device_name(lua_State* L) {
    const u64 platform = arg_count(L, 1), device = arg_count(L, 2);
    // Same size and zero fill as the platform name buffer; the cap of 128 below depends on it.
    char name[129] = {};
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly())
        p->julia4d_get_cl_device_name(platform, device, name);
    lua_pushlstring(L, name, strnlen(name, 128));
    return 1;
}

int l_julia4d_get_cl_device_config(lua_State* L) {
    const u64 platform = arg_count(L, 1), device = arg_count(L, 2);
    // Both start at 0 and both are pushed, so the script always receives two values, in the order
    // of the plugin's out-pointers.
    u64 a = 0, b = 0;
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly())
        p->julia4d_get_cl_device_config(platform, device, &a, &b);
    return push_values(L, a, b);
}

// Takes a platform and a device, in that order, as the name and type queries do. An id of 0 comes
// back when no plugin is loaded.
int l_julia4d_get_cl_device_texture_id(lua_State* L) {
    const u64 platform = arg_count(L, 1), device = arg_count(L, 2);
    int id = 0;
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly())
        p->julia4d_get_cl_device_texture_id(platform, device, &id);
    return push_values(L, id);
}

// Platform first, then the count. Nothing is returned, so a script that needs to know whether it
// worked has to read the values back.
int l_julia4d_cl_device_indices_init(lua_State* L) {
    const u64 platform = arg_count(L, 1), count = arg_count(L, 2);
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly()) p->julia4d_cl_device_indices_init(platform, count);
    return 0;
}

int l_julia4d_cl_device_indices_set_value(lua_State* L) {
    // All three are 64-bit numbers, so a swapped position and device would compile. The position
    // is not shifted from Lua's usual base of 1; the script must count as the plugin does.
    const u64 platform = arg_count(L, 1), position = arg_count(L, 2), device = arg_count(L, 3);
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly())
        p->julia4d_cl_device_indices_set_value(platform, position, device);
    return 0;
}

int l_julia4d_cl_device_indices_get_value(lua_State* L) {
    const u64 platform = arg_count(L, 1), position = arg_count(L, 2);
    // Without a plugin this stays 0, which looks the same as a stored device index of 0.
    u64 device = 0;
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly())
        p->julia4d_cl_device_indices_get_value(platform, position, &device);
    return push_values(L, device);
}

int l_julia4d_set_current_cl_platform(lua_State* L) {
    const u64 platform = arg_count(L, 1);
    // The index is not checked against the number of platforms here.
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly()) p->julia4d_set_current_cl_platform(platform);
    return 0;
}

int l_julia4d_update_render_params(lua_State* L) {
    // The fifth script argument is a float between integers, so it is read on its own line and the
    // integer reading resumes at 6. The plugin call keeps the script's order.
    const int a = arg_i32(L, 1), b = arg_i32(L, 2), c = arg_i32(L, 3), d = arg_i32(L, 4);
    const f32 e = arg_float(L, 5);
    const int f = arg_i32(L, 6);
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly()) p->julia4d_update_render_params(a, b, c, d, e, f);
    return 0;
}

int l_julia4d_update_global_params(lua_State* L) {
    const int a = arg_i32(L, 1), b = arg_i32(L, 2);
    // The second argument is read as a number and any nonzero value counts as true, so both 1 and
    // 2 switch it on.
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly()) p->julia4d_update_global_params(a, b != 0);
    return 0;
}

// `n` floats from argument `first` on.
template <size_t N>
void read_floats(lua_State* L, int first, f32 (&out)[N]) {
    // N comes from the array's own size, so a read cannot run past it. With first 4 and an array
    // of three, arguments 4, 5 and 6 are read.
    for (size_t i = 0; i < N; ++i) out[i] = arg_float(L, first + static_cast<int>(i));
}

int l_julia4d_update_device_params(lua_State* L) {
    const u64 device = arg_count(L, 1);
    f32 values[4];
    // Fills the array from arguments 2 to 5, which is why the single value that follows is
    // argument 6. Resizing the array would mean moving that index as well.
    read_floats(L, 2, values);
    const f32 value = arg_float(L, 6);
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly())
        p->julia4d_update_device_params(device, values, value);
    return 0;
}

int l_julia4d_update_light_params(lua_State* L) {
    // Arguments 1 to 3. The array lives only until this function returns, so the pointer given to
    // the plugin is good for that call alone.
    f32 light[3];
    read_floats(L, 1, light);
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly()) p->julia4d_update_light_params(light);
    return 0;
}

int l_julia4d_update_camera_params(lua_State* L) {
    f32 position[3], target[3];
    read_floats(L, 1, position);
    // The target starts at 4 because the position takes arguments 1 to 3. The script passes six
    // plain numbers, not two tables.
    read_floats(L, 4, target);
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly()) p->julia4d_update_camera_params(position, target);
    return 0;
}

int l_julia4d_update_mu_params(lua_State* L) {
    // All four numbers are read before the plugin is looked up, so the array is fully set whenever
    // it is handed over.
    f32 mu[4];
    read_floats(L, 1, mu);
    if (tdc::DemoLibPlugin* p = demolib::loaded_quietly()) p->julia4d_update_mu_params(mu);
    return 0;
}

// Names here are what scripts call, so renaming one breaks existing scripts. In drennix_init the
// window takes no script argument, which makes the two integers converted to float the script's
// eighth and ninth. The julia4d_init_from_file and julia4d_init_from_dynlib types differ after the
// fourth script argument, so one cannot be copied over the other. The null pair must remain the
// last entry.
const LibEntry entries[] = {
    {"drennix_init", answer<tdn_demolib_drennix_init, current_window, in_count, in_count, in_i32, in_i32,
                            in_f32, in_string, in_flag, in_int_float, in_int_float, in_i32, in_f32>},
    {"drennix_cleanup", l_drennix_cleanup},
    {"drennix_render", entry<tdn_demolib_drennix_render, current_window, in_f32, in_i32>},
    {"julia4d_init_from_file", answer<tdn_demolib_julia4d_init_from_file, current_window, in_count, in_count,
                                      in_count, in_string, in_i32, in_i32, in_i32, in_f32>},
    {"julia4d_init_from_dynlib",
     answer<tdn_demolib_julia4d_init_from_dynlib, current_window, in_count, in_count, in_count, in_string,
            in_flag, in_string, in_i32, in_i32, in_f32>},
    {"julia4d_init_from_memory", l_julia4d_init_from_memory},
    {"julia4d_get_num_cl_devices", l_julia4d_get_num_cl_devices},
    {"julia4d_get_cl_device_texture_id", l_julia4d_get_cl_device_texture_id},
    {"julia4d_cl_get_device_type", l_julia4d_cl_get_device_type},
    {"julia4d_cl_device_indices_init", l_julia4d_cl_device_indices_init},
    {"julia4d_cl_device_indices_set_value", l_julia4d_cl_device_indices_set_value},
    {"julia4d_cl_device_indices_get_value", l_julia4d_cl_device_indices_get_value},
    {"julia4d_cleanup", l_julia4d_cleanup},
    {"julia4d_compute", answer<tdn_demolib_julia4d_compute, current_window, in_f32, in_i32>},
    {"julia4d_set_current_cl_platform", l_julia4d_set_current_cl_platform},
    {"julia4d_get_num_cl_platforms", l_julia4d_get_num_cl_platforms},
    {"julia4d_get_cl_platform_name", l_julia4d_get_cl_platform_name},
    {"julia4d_get_cl_device_name", l_julia4d_get_cl_device_name},
    {"julia4d_get_cl_device_config", l_julia4d_get_cl_device_config},
    {"julia4d_cl_get_num_devices_by_type", l_julia4d_cl_get_num_devices_by_type},
    {"julia4d_update_render_params", l_julia4d_update_render_params},
    {"julia4d_update_global_params", l_julia4d_update_global_params},
    {"julia4d_update_device_params", l_julia4d_update_device_params},
    {"julia4d_update_light_params", l_julia4d_update_light_params},
    {"julia4d_update_camera_params", l_julia4d_update_camera_params},
    {"julia4d_update_mu_params", l_julia4d_update_mu_params},
    {nullptr, nullptr},
};

}  // namespace

// Hands back the result of the registration, so the caller learns whether the library was set up.
bool luaopen_td_dl(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "dl", entries);
}
