// Script library td_utils: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "api/hardware/lua_gml.h"
#include "api/ui/lua_font.h"
#include "engine/window3d.h"
#include "scripting/lua_app.h"
#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

// In a shape string a letter stands for one result, in order, and the value push_neutral returns
// is the result count that Lua reads. "si" therefore gives a string and then an integer, as in
// "text, code = f()". Adding, dropping or reordering letters changes what existing scripts
// receive.
int l_clipboard_get_text(lua_State* L) { return push_neutral(L, "si"); }
// The setter reports one integer, while the getter above puts its integer second, after the text.
int l_clipboard_set_text(lua_State* L) { return push_neutral(L, "i"); }
// The neighbouring table names cpu_get_mem_size_mb and cpu_get_name point into tdn::lua_gml, so
// changes to those two belong there and not in this group.
int l_cpu_get_mem_available_size_mb(lua_State* L) { return push_neutral(L, "i"); }
int l_cpu_get_speed_mhz(lua_State* L) { return push_neutral(L, "i"); }
// The parameter has no name because the body does not use the state. Returning 0 tells Lua that
// there are no results, so "x = f()" leaves x nil. The other one-line entries that return 0 work
// the same way.
int l_cpu_usage_cleanup(lua_State*) { return 0; }
int l_cpu_usage_get_core_count(lua_State* L) { return push_neutral(L, "i"); }
int l_cpu_usage_get_physical_core_count(lua_State* L) { return push_neutral(L, "i"); }
// A number and not an integer, so a fractional load has room; the two core counts above are
// integers.
int l_cpu_usage_get_core_usage(lua_State* L) { return push_neutral(L, "n"); }
// Of the three calls that manage the usage counters this is the one with a result; update and
// cleanup give nothing back.
int l_cpu_usage_init(lua_State* L) { return push_neutral(L, "i"); }
int l_cpu_usage_update(lua_State*) { return 0; }
// The six do_screenshot forms all give no result, so a script can move between them without
// changing how it handles the return.
int l_do_screenshot(lua_State*) { return 0; }
int l_do_screenshot_v2(lua_State*) { return 0; }
int l_do_screenshot_v3(lua_State*) { return 0; }
int l_do_screenshot_v4(lua_State*) { return 0; }
int l_do_screenshot_v5(lua_State*) { return 0; }
int l_do_screenshot_v6(lua_State*) { return 0; }
int l_screenshot_kill_image_saving_thread(lua_State*) { return 0; }
// One integer, although the name speaks of stats; a second variable on the left of the assignment
// would be nil.
int l_screenshot_threaded_get_stats(lua_State* L) { return push_neutral(L, "i"); }
// Unlike most resets in this table it hands back a value, so it must keep pushing one integer.
int l_screenshot_reset_num_image_saved_counter(lua_State* L) { return push_neutral(L, "i"); }
// An integer count that goes with the by-index getters below, which give one string per call.
int l_drop_files_get_num_files(lua_State* L) { return push_neutral(L, "i"); }
int l_drop_files_get_file_by_index(lua_State* L) { return push_neutral(L, "s"); }
// Lua has a single string type made of bytes, so the _w getter has the same "s" shape as the plain
// one. The same goes for the other _w and wstr getters in this file.
int l_drop_files_get_file_by_index_w(lua_State* L) { return push_neutral(L, "s"); }
// In entries[] the bare name means this function from the unnamed namespace.
// tdn::lua_utils::l_do_file_from_zip is a separate function that also gives one result, and the
// two should keep the same result count.
int l_do_file_from_zip(lua_State* L) { return push_neutral(L, "i"); }
int l_do_file_from_sqlite3_blob(lua_State* L) { return push_neutral(L, "i"); }
int l_exe_string(lua_State* L) { return push_neutral(L, "i"); }
// Registered under two names, execute_from_buffer and exe_from_buffer, so a change here reaches
// scripts that use either one.
int l_execute_from_buffer(lua_State* L) { return push_neutral(L, "i"); }
// The three exe_script forms give no result, whereas exe_string and execute_from_buffer give one
// integer.
int l_exe_script(lua_State*) { return 0; }
int l_exe_script_v2(lua_State*) { return 0; }
int l_exe_script_v3(lua_State*) { return 0; }
// Compilation check and update from file have the same shape: one integer, with the message text
// left to the two error getters below.
int l_script_check_file_compilation(lua_State* L) { return push_neutral(L, "i"); }
int l_script_update_from_file(lua_State* L) { return push_neutral(L, "i"); }
// The text is the single result, with no integer beside it, so the string itself is all that a
// script can test.
int l_script_get_error_message(lua_State* L) { return push_neutral(L, "s"); }
int l_scripting_get_last_error_message(lua_State* L) { return push_neutral(L, "s"); }
// The four file-name and directory helpers give one string each; l_extract_filename_from_path
// further down gives two.
int l_extract_file_name(lua_State* L) { return push_neutral(L, "s"); }
int l_extract_file_name_w(lua_State* L) { return push_neutral(L, "s"); }
int l_extract_dir_from_filename(lua_State* L) { return push_neutral(L, "s"); }
int l_extract_dir_from_filename_w(lua_State* L) { return push_neutral(L, "s"); }
// An integer first and a string second, for the file, buffer and plain forms alike. A script that
// writes "a = f()" keeps the integer, and needs "a, b = f()" to get the string as well.
int l_file_crc32(lua_State* L) { return push_neutral(L, "is"); }
int l_buffer_crc32(lua_State* L) { return push_neutral(L, "is"); }
int l_crc32(lua_State* L) { return push_neutral(L, "is"); }
// Two integers here, where the crc32 group has an integer and a string; the second result of one
// cannot be handled like that of the other.
int l_file_checksum(lua_State* L) { return push_neutral(L, "ii"); }
int l_buffer_checksum(lua_State* L) { return push_neutral(L, "ii"); }
int l_checksum(lua_State* L) { return push_neutral(L, "ii"); }
// From here to the sha512 group a digest is one string, whether the source is a file, a buffer or
// a direct argument.
int l_file_md5(lua_State* L) { return push_neutral(L, "s"); }
int l_buffer_md5(lua_State* L) { return push_neutral(L, "s"); }
int l_md5(lua_State* L) { return push_neutral(L, "s"); }
int l_file_sha1(lua_State* L) { return push_neutral(L, "s"); }
int l_buffer_sha1(lua_State* L) { return push_neutral(L, "s"); }
int l_sha1(lua_State* L) { return push_neutral(L, "s"); }
int l_file_sha256(lua_State* L) { return push_neutral(L, "s"); }
int l_buffer_sha256(lua_State* L) { return push_neutral(L, "s"); }
int l_sha256(lua_State* L) { return push_neutral(L, "s"); }
// The _v0 forms keep the shape of the plain sha256 forms, so a script can swap one for the other
// without changing how it takes the result. Both sets stay registered under their own names.
int l_file_sha256_v0(lua_State* L) { return push_neutral(L, "s"); }
int l_buffer_sha256_v0(lua_State* L) { return push_neutral(L, "s"); }
int l_sha256_v0(lua_State* L) { return push_neutral(L, "s"); }
int l_file_sha512(lua_State* L) { return push_neutral(L, "s"); }
int l_buffer_sha512(lua_State* L) { return push_neutral(L, "s"); }
int l_sha512(lua_State* L) { return push_neutral(L, "s"); }
// A single integer, with no second result that could tell an empty file from a failure.
int l_file_size(lua_State* L) { return push_neutral(L, "i"); }
// In Lua a 0 counts as true, so a script has to compare this integer with a number; "if f() then"
// takes the branch for any integer. The same holds for the other integer results used as flags.
int l_file_check(lua_State* L) { return push_neutral(L, "i"); }
int l_file_create(lua_State* L) { return push_neutral(L, "i"); }
// The contents come first and the integer second, so a script that takes one value keeps the text.
// l_file_write gives the integer alone.
int l_file_read(lua_State* L) { return push_neutral(L, "si"); }
int l_file_write(lua_State* L) { return push_neutral(L, "i"); }
// The read gives one string without an accompanying integer, unlike l_file_read, and the write
// gives one integer.
int l_ini_file_read(lua_State* L) { return push_neutral(L, "s"); }
int l_ini_file_write(lua_State* L) { return push_neutral(L, "i"); }
// The create call gives an integer while the render and viewport calls give nothing; l_font_getptr
// further down covers the pointer form.
int l_font_create(lua_State* L) { return push_neutral(L, "i"); }
int l_font_render(lua_State*) { return 0; }
int l_font_render3d(lua_State*) { return 0; }
int l_font_set_viewport_info(lua_State*) { return 0; }
int l_ftgl_font_add_text2d(lua_State*) { return 0; }
int l_ftgl_font_add_text3d(lua_State*) { return 0; }
int l_ftgl_font_clear(lua_State*) { return 0; }
// Among the ftgl calls, create and texture_load are the two with a result, an integer in both
// cases. The drawing, clearing and kill calls return none.
int l_ftgl_font_create(lua_State* L) { return push_neutral(L, "i"); }
int l_ftgl_font_kill(lua_State*) { return 0; }
int l_ftgl_font_render(lua_State*) { return 0; }
int l_ftgl_font_texture_kill(lua_State*) { return 0; }
int l_ftgl_font_texture_load(lua_State* L) { return push_neutral(L, "i"); }
// Three integers for the Lua version but four for the application version below, so the two need a
// different number of variables on the left.
int l_get_lua_version(lua_State* L) { return push_neutral(L, "iii"); }
int l_get_app_version(lua_State* L) { return push_neutral(L, "iiii"); }
int l_get_app_build_date(lua_State* L) { return push_neutral(L, "s"); }
// Also registered as get_host_app_dir near the end of the table, so both names give the same
// directory result.
int l_get_app_dir(lua_State* L) { return push_neutral(L, "s"); }
int l_get_app_name(lua_State* L) { return push_neutral(L, "s"); }
int l_get_command_line(lua_State* L) { return push_neutral(L, "s"); }
// Also registered as get_scenegraph_dir, so changing this entry changes both script names.
int l_get_demo_dir(lua_State* L) { return push_neutral(L, "s"); }
int l_get_demo_zip_filename(lua_State* L) { return push_neutral(L, "s"); }
int l_get_time(lua_State* L) { return push_neutral(L, "n"); }
// The microsecond form is a number like l_get_time and not an integer, so scripts can do the same
// arithmetic on both.
int l_get_time_microseconds(lua_State* L) { return push_neutral(L, "n"); }
// The calling thread's window's elapsed time (kept by its frames); 0 without a window.
int l_get_elapsed_time(lua_State* L) {
    // Id 0 is the same window number that the entries in lua_script_utils.cpp use. The lookup can
    // give null, which the next line handles.
    const tdn::Window3d* window = tdn::window3d_get_by_id(0);
    // The test runs before the member is read, so a null window is not dereferenced. One number is
    // pushed on both paths to match the return of 1; with nothing pushed, Lua would hand back
    // whatever lay on top of the stack, such as the script's own last argument.
    lua_pushnumber(L, window ? window->elapsed_time : 0.0f);
    return 1;
}
int l_get_hw_platform(lua_State* L) { return push_neutral(L, "s"); }
// Shared by the names get_lib_dir and get_scripting_libs_dir.
int l_get_lib_dir(lua_State* L) { return push_neutral(L, "s"); }
// Two strings followed by three integers. The order is part of the contract, since scripts pick
// results by position.
int l_get_os_info(lua_State* L) { return push_neutral(L, "ssiii"); }
// get_platform and get_platform_id are bound to separate functions of the same shape, so a change
// to one has to be repeated in the other if they are to agree. The name getter gives a string.
int l_get_platform(lua_State* L) { return push_neutral(L, "i"); }
int l_get_platform_id(lua_State* L) { return push_neutral(L, "i"); }
int l_get_platform_name(lua_State* L) { return push_neutral(L, "s"); }
// A number, so a fraction of a second has room, while the frame counter and both fps getters below
// are integers.
int l_get_time_step(lua_State* L) { return push_neutral(L, "n"); }
int l_get_uptime(lua_State* L) { return push_neutral(L, "n"); }
int l_get_frame_counter(lua_State* L) { return push_neutral(L, "i"); }
int l_get_fps_avg(lua_State* L) { return push_neutral(L, "i"); }
int l_get_fps_cur(lua_State* L) { return push_neutral(L, "i"); }
// Both sizes come from one call as two integers and not as a table.
int l_get_desktop_resolution(lua_State* L) { return push_neutral(L, "ii"); }
// Create gives one integer; the six grid setters after it give nothing.
int l_grid_create(lua_State* L) { return push_neutral(L, "i"); }
int l_grid_set_display_lines_options(lua_State*) { return 0; }
int l_grid_set_geometry_params(lua_State*) { return 0; }
int l_grid_set_lines_color(lua_State*) { return 0; }
int l_grid_set_main_lines_color(lua_State*) { return 0; }
int l_grid_set_main_x_axis_color(lua_State*) { return 0; }
int l_grid_set_main_z_axis_color(lua_State*) { return 0; }
// Three separate numbers, so a call placed last in an argument list passes all three on to the
// outer call.
int l_hex_color_to_rgb(lua_State* L) { return push_neutral(L, "nnn"); }
// This check has a function of its own, while is_luajit, is_rpi, is_tinker_board and is_sbc in the
// table go straight to tdn::lua::push_zero.
int l_is_64bit(lua_State* L) { return push_neutral(L, "i"); }
int l_math_sqrt(lua_State* L) { return push_neutral(L, "n"); }
// The vector comes back as three results, not as a table. Lua keeps all three when the call is the
// last item of a list and cuts it to the first anywhere else: {f(), 1} holds two values, and {1,
// f()} holds four.
int l_math_normalize_vec3(lua_State* L) { return push_neutral(L, "nnn"); }
int l_math_length_vec3(lua_State* L) { return push_neutral(L, "n"); }
// Four numbers for a quaternion. The vector, lookat and matrix forms below share this shape, so
// code that takes one can take the others.
int l_math_quat_from_euler_angles(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_math_quat_from_vectors_rotation(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_math_quat_from_lookat(lua_State* L) { return push_neutral(L, "nnnn"); }
// Nine numbers for a 3x3 matrix, handed back flat. Nested as the last argument of another call,
// all nine are passed on in order.
int l_math_from_to_rotation_matrix3x3(lua_State* L) { return push_neutral(L, "nnnnnnnnn"); }
int l_math_quat_from_rotation_matrix3x3(lua_State* L) { return push_neutral(L, "nnnn"); }
// The three dialogs share one shape, a string and then an integer, the same as
// l_clipboard_get_text. A script that wants the integer has to name the string first.
int l_nfd_open_dialog(lua_State* L) { return push_neutral(L, "si"); }
int l_nfd_save_dialog(lua_State* L) { return push_neutral(L, "si"); }
int l_nfd_pick_folder(lua_State* L) { return push_neutral(L, "si"); }
// Neither print form gives a result, so using the call inside an expression yields nil.
int l_printc(lua_State*) { return 0; }
int l_printc_w(lua_State*) { return 0; }
// These two give nothing back, like the percent and caption setters further down, so the caller
// cannot read the position through them.
int l_progress_bar_inc(lua_State*) { return 0; }
int l_progress_bar_set(lua_State*) { return 0; }
// Two numbers in both versions, one for each axis of the 2D position.
int l_project_3d_to_2d_v1(lua_State* L) { return push_neutral(L, "nn"); }
int l_project_3d_to_2d_v2(lua_State* L) { return push_neutral(L, "nn"); }
// random, random32 and random16 all have a number shape, although two of the names carry a bit
// width; of the random calls, l_random_uniform_int is the one with an integer.
int l_random(lua_State* L) { return push_neutral(L, "n"); }
int l_random32(lua_State* L) { return push_neutral(L, "n"); }
int l_random16(lua_State* L) { return push_neutral(L, "n"); }
// Neither srandom nor random_init gives a result, so a script that needs its seed later has to
// keep it itself.
int l_srandom(lua_State*) { return 0; }
int l_random_init(lua_State*) { return 0; }
int l_random_uniform_real(lua_State* L) { return push_neutral(L, "n"); }
int l_random_uniform_int(lua_State* L) { return push_neutral(L, "i"); }
int l_random_poisson(lua_State* L) { return push_neutral(L, "n"); }
int l_random_normal(lua_State* L) { return push_neutral(L, "n"); }
// The integer stands before the four numbers, so "hit = f()" keeps the integer and drops the rest.
// The v2 form has the same order.
int l_raycast_cast_ray(lua_State* L) { return push_neutral(L, "innnn"); }
int l_raycast_cast_ray_v2(lua_State* L) { return push_neutral(L, "innnn"); }
// Six numbers with no leading integer, unlike the cast calls above; code written for one group
// would be off by one position with the other.
int l_raycast_get_ray(lua_State* L) { return push_neutral(L, "nnnnnn"); }
int l_raycast_get_ray_ortho_cam(lua_State* L) { return push_neutral(L, "nnnnnn"); }
// No result, in step with tdn::lua_utils::l_set_new_scene_data, which also returns 0.
int l_set_new_scene_data(lua_State*) { return 0; }
// Plain and array variables have separate create calls of the same shape, one integer each; kill
// gives nothing.
int l_shared_variable_create(lua_State* L) { return push_neutral(L, "i"); }
int l_shared_variable_create_array(lua_State* L) { return push_neutral(L, "i"); }
// An integer and not a Lua boolean, so a script has to compare it with a number, because 0 counts
// as true.
int l_shared_variable_is_exist(lua_State* L) { return push_neutral(L, "i"); }
int l_shared_variable_kill(lua_State*) { return 0; }
// The array getters give one element per call, and the letter follows the suffix: "n" for 1f, "i"
// for 1i, "s" for str and wstr, "p" for ptr. The array setters further down return nothing.
int l_shared_variable_get_array_value_1f(lua_State* L) { return push_neutral(L, "n"); }
int l_shared_variable_get_array_value_1i(lua_State* L) { return push_neutral(L, "i"); }
int l_shared_variable_get_array_value_str(lua_State* L) { return push_neutral(L, "s"); }
int l_shared_variable_get_array_value_wstr(lua_State* L) { return push_neutral(L, "s"); }
int l_shared_variable_get_array_value_ptr(lua_State* L) { return push_neutral(L, "p"); }
// The four components come back together, so a script that needs just the third still has to name
// the first two, as in "local _, _, z = f()".
int l_shared_variable_get_value_4f(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_shared_variable_set_array_value_1f(lua_State*) { return 0; }
int l_shared_variable_set_array_value_1i(lua_State*) { return 0; }
int l_shared_variable_set_array_value_str(lua_State*) { return 0; }
int l_shared_variable_set_array_value_wstr(lua_State*) { return 0; }
int l_shared_variable_set_array_value_ptr(lua_State*) { return 0; }
// The setters of this family return no results, in both the first forms and the _v2 forms, so
// success cannot be read from the call.
int l_shared_variable_set_value_4f(lua_State*) { return 0; }
int l_shared_variable_get_value_str(lua_State* L) { return push_neutral(L, "s"); }
int l_shared_variable_set_value_str(lua_State*) { return 0; }
int l_shared_variable_get_value_wstr(lua_State* L) { return push_neutral(L, "s"); }
int l_shared_variable_set_value_wstr(lua_State*) { return 0; }
int l_shared_variable_set_value_buffer(lua_State*) { return 0; }
// The pointer comes first and an integer follows. l_shared_variable_get_value_ptr gives a pointer
// alone, so the two are not interchangeable for a script that needs the second value.
int l_shared_variable_get_value_buffer(lua_State* L) { return push_neutral(L, "pi"); }
int l_shared_variable_get_value_ptr(lua_State* L) { return push_neutral(L, "p"); }
int l_shared_variable_set_value_ptr(lua_State*) { return 0; }
// A single integer; it is the one entry of the family whose name asks for an id.
int l_shared_variable_get_id(lua_State* L) { return push_neutral(L, "i"); }
int l_shared_variable_set_value_4f_v2(lua_State*) { return 0; }
// The _v2 getters repeat the shapes of their first forms, here "nnnn" as in
// l_shared_variable_get_value_4f. If a shape is changed in one set, scripts that move to the other
// would see a different number of results.
int l_shared_variable_get_value_4f_v2(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_shared_variable_set_value_4i_v2(lua_State*) { return 0; }
// Four integers instead of four numbers. The first form of this getter stands apart from its
// family, near the end of the function list.
int l_shared_variable_get_value_4i_v2(lua_State* L) { return push_neutral(L, "iiii"); }
int l_shared_variable_set_value_str_v2(lua_State*) { return 0; }
int l_shared_variable_get_value_str_v2(lua_State* L) { return push_neutral(L, "s"); }
int l_shared_variable_set_value_wstr_v2(lua_State*) { return 0; }
int l_shared_variable_get_value_wstr_v2(lua_State* L) { return push_neutral(L, "s"); }
int l_shared_variable_set_value_ptr_v2(lua_State*) { return 0; }
int l_shared_variable_get_value_ptr_v2(lua_State* L) { return push_neutral(L, "p"); }
int l_shared_variable_set_array_value_1f_v2(lua_State*) { return 0; }
// The array getters of the _v2 set alternate with their setters here, while the first forms are
// listed as all getters and then all setters. The shapes are the same in both sets.
int l_shared_variable_get_array_value_1f_v2(lua_State* L) { return push_neutral(L, "n"); }
int l_shared_variable_set_array_value_1i_v2(lua_State*) { return 0; }
int l_shared_variable_get_array_value_1i_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_shared_variable_set_array_value_str_v2(lua_State*) { return 0; }
int l_shared_variable_get_array_value_str_v2(lua_State* L) { return push_neutral(L, "s"); }
int l_shared_variable_set_array_value_wstr_v2(lua_State*) { return 0; }
int l_shared_variable_get_array_value_wstr_v2(lua_State* L) { return push_neutral(L, "s"); }
int l_shared_variable_set_array_value_ptr_v2(lua_State*) { return 0; }
// A pointer result, as in the first form; it is a light value with no size beside it.
int l_shared_variable_get_array_value_ptr_v2(lua_State* L) { return push_neutral(L, "p"); }
// Neither URL form reports an outcome, so the script goes on without a value to check.
int l_open_url(lua_State*) { return 0; }
int l_open_url_w(lua_State*) { return 0; }
// This gives one integer, whereas the similarly named sys_exec and shell_exe calls give nothing. A
// script that changes from one to the other loses its result.
int l_system_exe(lua_State* L) { return push_neutral(L, "i"); }
int l_sys_exec(lua_State*) { return 0; }
int l_sys_exec_w(lua_State*) { return 0; }
int l_shell_exe(lua_State*) { return 0; }
int l_shell_exe_w(lua_State*) { return 0; }
int l_shell_exe_v2(lua_State*) { return 0; }
int l_shell_exe_v2_w(lua_State*) { return 0; }
// The plain and _w forms both give an integer, as does the is_running call. Close gives nothing.
int l_process_create(lua_State* L) { return push_neutral(L, "i"); }
int l_process_create_w(lua_State* L) { return push_neutral(L, "i"); }
int l_process_is_running(lua_State* L) { return push_neutral(L, "i"); }
int l_process_close(lua_State*) { return 0; }
// The string comes before the three integers, so a script that wants just the integers has to skip
// the first result: "local _, h, m, s = f()".
int l_time_to_hour_min_sec(lua_State* L) { return push_neutral(L, "siii"); }
// Both date forms give one string; they are bound to separate functions, so an edit to one leaves
// the other as it is.
int l_get_date_str(lua_State* L) { return push_neutral(L, "s"); }
int l_get_date_str_v2(lua_State* L) { return push_neutral(L, "s"); }
int l_thread_sleep(lua_State*) { return 0; }
// The three trace forms, like l_trace_v2 further down, give no result.
int l_trace(lua_State*) { return 0; }
int l_trace_w(lua_State*) { return 0; }
int l_trace_mt(lua_State*) { return 0; }
// The scale setter and the object versions of this call stand near the end of the list; none of
// the four gives a result.
int l_tripod_visualizer_camera_render(lua_State*) { return 0; }
int l_vendor_id_to_vendor_name(lua_State* L) { return push_neutral(L, "s"); }
// The create, start and grab calls give an integer that a script can check. The stop, kill and
// texture update calls give nothing.
int l_webcam_create(lua_State* L) { return push_neutral(L, "i"); }
// Two integers from one call, so both sizes belong to the same request.
int l_webcam_get_frame_size(lua_State* L) { return push_neutral(L, "ii"); }
int l_webcam_get_name(lua_State* L) { return push_neutral(L, "s"); }
// Same single string as the plain name getter; the difference between the two does not show in the
// result type.
int l_webcam_get_name_w(lua_State* L) { return push_neutral(L, "s"); }
int l_webcam_get_num(lua_State* L) { return push_neutral(L, "i"); }
int l_webcam_grab_frame(lua_State* L) { return push_neutral(L, "i"); }
int l_webcam_kill(lua_State*) { return 0; }
int l_webcam_start(lua_State* L) { return push_neutral(L, "i"); }
// A second start form with the same one-integer shape, registered beside the first and not in
// place of it.
int l_webcam_start_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_webcam_stop(lua_State*) { return 0; }
int l_webcam_update_texture(lua_State*) { return 0; }
// The zip and buffer writers share one shape, a single integer.
int l_zip_to_file(lua_State* L) { return push_neutral(L, "i"); }
int l_buffer_to_file(lua_State* L) { return push_neutral(L, "i"); }
// A pointer and then an integer. A script must name both results to keep the integer, because "p =
// f()" drops it.
int l_zip_buffer_create(lua_State* L) { return push_neutral(L, "pi"); }
// Bound to both zip_buffer_kill and file_buffer_kill, so it has to accept what l_zip_buffer_create
// and l_file_buffer_create hand out. Buffers from l_buffer_create go with l_buffer_kill, a
// separate function.
int l_zip_buffer_kill(lua_State*) { return 0; }
int l_file_buffer_create(lua_State* L) { return push_neutral(L, "pi"); }
// The pointer alone, unlike the zip and file forms, which add an integer; a script that needs the
// size of this buffer has to remember it.
int l_buffer_create(lua_State* L) { return push_neutral(L, "p"); }
int l_buffer_kill(lua_State*) { return 0; }
// Copy and the byte, u32 and float writers give no result, so a script cannot learn from the call
// how much was written.
int l_buffer_copy(lua_State*) { return 0; }
int l_buffer_read_byte(lua_State* L) { return push_neutral(L, "i"); }
int l_buffer_write_byte(lua_State*) { return 0; }
int l_buffer_read_u32(lua_State* L) { return push_neutral(L, "i"); }
int l_buffer_write_u32(lua_State*) { return 0; }
// The one buffer_write call that gives a result, an integer; a script can use it where the other
// writers offer nothing.
int l_buffer_write_string(lua_State* L) { return push_neutral(L, "i"); }
// Text first, integer second, the same order as l_buffer_read_line and l_file_read.
int l_buffer_read_string(lua_State* L) { return push_neutral(L, "si"); }
// In the four float readers the digit in the name is the number of results: 1f gives one number
// and 4f gives four. A new width should keep to this rule.
int l_buffer_read_1f(lua_State* L) { return push_neutral(L, "n"); }
int l_buffer_read_2f(lua_State* L) { return push_neutral(L, "nn"); }
int l_buffer_read_3f(lua_State* L) { return push_neutral(L, "nnn"); }
int l_buffer_read_4f(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_buffer_write_1f(lua_State*) { return 0; }
int l_buffer_write_2f(lua_State*) { return 0; }
int l_buffer_write_3f(lua_State*) { return 0; }
int l_buffer_write_4f(lua_State*) { return 0; }
int l_buffer_read_line(lua_State* L) { return push_neutral(L, "si"); }
// Open and close each give one integer, but close_all gives nothing.
int l_memory_zip_open(lua_State* L) { return push_neutral(L, "i"); }
int l_memory_zip_close(lua_State* L) { return push_neutral(L, "i"); }
int l_memory_zip_close_all(lua_State*) { return 0; }
// Packing gives one integer and unpacking gives four, so the result of pack fits as a single value
// and unpack needs four names on the left.
int l_pack_rgba_u8(lua_State* L) { return push_neutral(L, "i"); }
int l_unpack_rgba_u8(lua_State* L) { return push_neutral(L, "iiii"); }
// Both alignment helpers give one integer.
int l_align_up(lua_State* L) { return push_neutral(L, "i"); }
int l_align_down(lua_State* L) { return push_neutral(L, "i"); }
// These three colour calls each give three numbers, so one can be nested as the last argument of
// another and pass all its components on.
int l_hsv2rgb(lua_State* L) { return push_neutral(L, "nnn"); }
int l_rgb2hsv(lua_State* L) { return push_neutral(L, "nnn"); }
int l_rgb_change_saturation(lua_State* L) { return push_neutral(L, "nnn"); }
// The scale is a number, which leaves room for a value such as 1.25, while the DPI getters below
// use integers.
int l_get_dpi_scale(lua_State* L) { return push_neutral(L, "n"); }
int l_get_system_dpi(lua_State* L) { return push_neutral(L, "i"); }
int l_get_dpi_for_window(lua_State* L) { return push_neutral(L, "i"); }
// Two integers here and in the v2 form, where the system and window forms give one. Taking a
// single value keeps just the first.
int l_get_dpi_for_monitor(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_dpi_for_monitor_v2(lua_State* L) { return push_neutral(L, "ii"); }
// Reports one integer, unlike the toolbar resize below, which reports nothing.
int l_window_resize(lua_State* L) { return push_neutral(L, "i"); }
// Init and create are the two calls of this group that give a result; terminate, define, kill and
// resize return none.
int l_twbar_init(lua_State* L) { return push_neutral(L, "i"); }
int l_twbar_terminate(lua_State*) { return 0; }
int l_twbar_define(lua_State*) { return 0; }
int l_twbar_create(lua_State* L) { return push_neutral(L, "i"); }
int l_twbar_kill(lua_State*) { return 0; }
int l_twbar_resize(lua_State*) { return 0; }
// From here to the quaternion form, the add calls give nothing, so a script gets no handle for a
// single item and works with the bar as a whole.
int l_twbar_add_separator(lua_State*) { return 0; }
int l_twbar_add_caption(lua_State*) { return 0; }
int l_twbar_add_var_float(lua_State*) { return 0; }
int l_twbar_add_var_integer(lua_State*) { return 0; }
int l_twbar_add_var_boolean(lua_State*) { return 0; }
int l_twbar_add_var_xyz(lua_State*) { return 0; }
int l_twbar_add_var_rgba(lua_State*) { return 0; }
int l_twbar_add_var_dir3f(lua_State*) { return 0; }
int l_twbar_add_var_quat4f(lua_State*) { return 0; }
int l_twbar_update(lua_State*) { return 0; }
int l_twbar_draw(lua_State*) { return 0; }
// Box, sphere, circle and line follow one pattern: the create call gives an integer and the calls
// that change the shape give nothing.
int l_box_create(lua_State* L) { return push_neutral(L, "i"); }
int l_box_update_size(lua_State*) { return 0; }
int l_box_update_size_from_bv(lua_State*) { return 0; }
int l_sphere_create(lua_State* L) { return push_neutral(L, "i"); }
int l_sphere_update_radius(lua_State*) { return 0; }
int l_sphere_update_radius_from_bv(lua_State*) { return 0; }
int l_circle_create(lua_State* L) { return push_neutral(L, "i"); }
// A second create form next to the first, with the same integer result; a single update call
// follows the two.
int l_circle_create_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_circle_update_radius(lua_State*) { return 0; }
int l_line_create(lua_State* L) { return push_neutral(L, "i"); }
// The line has one setter for each end and for each colour, four in all, and none of them gives a
// result.
int l_line_set_start_position(lua_State*) { return 0; }
int l_line_set_end_position(lua_State*) { return 0; }
int l_line_set_start_color(lua_State*) { return 0; }
int l_line_set_end_color(lua_State*) { return 0; }
int l_spline_create(lua_State* L) { return push_neutral(L, "i"); }
// Adding a keyframe gives an integer, while setting one gives nothing, so a script should keep the
// value from the add call if it needs it.
int l_spline_add_keyframe(lua_State* L) { return push_neutral(L, "i"); }
int l_spline_set_keyframe(lua_State*) { return 0; }
// Three numbers per call, to be taken as "x, y, z = f()".
int l_spline_get_value(lua_State* L) { return push_neutral(L, "nnn"); }
int l_trackball_init(lua_State*) { return 0; }
// Four numbers, the same shape as the quaternion helpers above; the init call gives nothing.
int l_trackball_get_orientation(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_script_plugin_set_param_1i(lua_State*) { return 0; }
// The names set_thread_affinity_mask and thread_set_affinity_mask lead to two separate functions,
// so a change to one does not reach the other.
int l_set_thread_affinity_mask(lua_State*) { return 0; }
int l_thread_set_affinity_mask(lua_State*) { return 0; }
int l_thread_get_id(lua_State* L) { return push_neutral(L, "i"); }
// A pointer, where the id above is an integer. The two are different Lua types, and arithmetic on
// the pointer raises an error.
int l_thread_get_handle(lua_State* L) { return push_neutral(L, "p"); }
// Suspend and resume both give an integer, but terminate gives nothing.
int l_thread_suspend(lua_State* L) { return push_neutral(L, "i"); }
int l_thread_resume(lua_State* L) { return push_neutral(L, "i"); }
int l_thread_terminate(lua_State*) { return 0; }
// Create gives the integer; acquire and release give nothing, and the one kill call in this group
// is the one for all locks.
int l_thread_lock_create(lua_State* L) { return push_neutral(L, "i"); }
int l_thread_lock_kill_all(lua_State*) { return 0; }
int l_thread_lock_acquire(lua_State*) { return 0; }
int l_thread_lock_release(lua_State*) { return 0; }
// The integer stands first and the value second, an integer for the dword form and a string for
// the string form. The first result therefore has the same type in both, and a script can check it
// the same way.
int l_win_registry_read_value_dword(lua_State* L) { return push_neutral(L, "ii"); }
int l_win_registry_read_value_string(lua_State* L) { return push_neutral(L, "is"); }
// The write, create and delete calls give one integer, with no second value as in the reads.
int l_win_registry_write_value_dword(lua_State* L) { return push_neutral(L, "i"); }
int l_win_registry_write_value_string(lua_State* L) { return push_neutral(L, "i"); }
int l_win_registry_create_key(lua_State* L) { return push_neutral(L, "i"); }
int l_win_registry_delete_key(lua_State* L) { return push_neutral(L, "i"); }
int l_temp_directory_path(lua_State* L) { return push_neutral(L, "s"); }
// Both directions of the conversion give one integer and no data, so the converted bytes do not
// come back as a result.
int l_spirv_to_smolv(lua_State* L) { return push_neutral(L, "i"); }
int l_smolv_to_spirv(lua_State* L) { return push_neutral(L, "i"); }
// Begin and process give nothing; the single integer comes from l_hash_end, which is listed
// between them.
int l_hash_begin(lua_State*) { return 0; }
int l_hash_end(lua_State* L) { return push_neutral(L, "i"); }
int l_hash_process(lua_State*) { return 0; }
int l_shmem_linux_set_key_gen_mode(lua_State*) { return 0; }
int l_shmem_create(lua_State* L) { return push_neutral(L, "i"); }
// This kill gives an integer, whereas the kill calls of the thread lock, webcam and twbar groups
// give none.
int l_shmem_kill(lua_State* L) { return push_neutral(L, "i"); }
int l_shmem_is_available(lua_State* L) { return push_neutral(L, "i"); }
// Map gives a pointer and unmap gives nothing, while create, kill and the availability check use
// integers.
int l_shmem_map(lua_State* L) { return push_neutral(L, "p"); }
int l_shmem_unmap(lua_State*) { return 0; }
int l_win32_audio_volume_control(lua_State*) { return 0; }
// The string comes first and a run of integers follows, so a script that needs just the text can
// write "text = f()". The generator below gives one integer.
int l_qr_code_scan(lua_State* L) { return push_neutral(L, "siiiiiiiii"); }
int l_qr_code_gen(lua_State* L) { return push_neutral(L, "i"); }
// This is the reading half; set_app_title_bar is bound to tdn::lua_app::l_set_title_bar. Whoever
// changes how the title is kept has to look at both places.
int l_get_app_title_bar(lua_State* L) { return push_neutral(L, "s"); }
// The file form gives one integer and the buffer form below a pointer, so they cannot share the
// same check in a script.
int l_curl_download_file_v1(lua_State* L) { return push_neutral(L, "i"); }
// The pointer comes without a size, unlike the "pi" buffer calls above.
int l_curl_download_file_in_buffer(lua_State* L) { return push_neutral(L, "p"); }
int l_curl_free_buffer(lua_State*) { return 0; }
// Three results of three types: an integer, a number and a string, in that order. Taking just two
// of them loses the string.
int l_curl_get_file_time_and_size(lua_State* L) { return push_neutral(L, "ins"); }
// Data as a string and then an integer. As a Lua string the data is managed by the collector, so
// it needs no free call on the script's side.
int l_curl_get_data_v1(lua_State* L) { return push_neutral(L, "si"); }
// All five calls of this group give one integer, the kill call included.
int l_spout_create_sender(lua_State* L) { return push_neutral(L, "i"); }
int l_spout_kill_sender(lua_State* L) { return push_neutral(L, "i"); }
int l_spout_send_texture(lua_State* L) { return push_neutral(L, "i"); }
int l_spout_send_texture_rt(lua_State* L) { return push_neutral(L, "i"); }
int l_spout_register_directshow_filter(lua_State* L) { return push_neutral(L, "i"); }
int l_dnd_set_check_scene_file(lua_State*) { return 0; }
// Same one-integer shape as the three check_for_new_version calls below, which sit after the
// stop_dump row in the table.
int l_check_tordane_new_version(lua_State* L) { return push_neutral(L, "i"); }
int l_get_mac_address(lua_State* L) { return push_neutral(L, "s"); }
// Reached by the name get_cpu_name. The similar name cpu_get_name is bound to
// tdn::lua_gml::l_get_cpu_name, so the two names do not share code.
int l_get_cpu_name(lua_State* L) { return push_neutral(L, "s"); }
int l_check_for_new_version(lua_State* L) { return push_neutral(L, "i"); }
int l_check_for_new_version_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_check_for_new_version_v3(lua_State* L) { return push_neutral(L, "i"); }
// No result, the same count as its counterpart in tdn::lua_utils. In the table it comes after the
// stop_dump row.
int l_dump_all_funcs(lua_State*) { return 0; }
int l_sanitize_string(lua_State* L) { return push_neutral(L, "s"); }
// One integer, the counterpart of the success flag that tdn::lua_utils::l_preload_plugin pushes.
int l_preload_plugin(lua_State* L) { return push_neutral(L, "i"); }
int l_set_keyboard_key_enabled_state(lua_State*) { return 0; }
int l_convert_file_to_bin(lua_State*) { return 0; }
int l_zip_set_decypher_key(lua_State*) { return 0; }
// Both directions give one integer, so a script can check the two steps in the same way.
int l_cypher_file(lua_State* L) { return push_neutral(L, "i"); }
int l_decypher_file(lua_State* L) { return push_neutral(L, "i"); }
int l_exe_lua_script_dynlib(lua_State*) { return 0; }
// The allocate and set calls of the four array kinds give nothing. The getters differ by element:
// an integer for int and int64, a number for float and a string for char.
int l_global_array_int_alloc(lua_State*) { return 0; }
int l_global_array_int_get(lua_State* L) { return push_neutral(L, "i"); }
int l_global_array_int_set(lua_State*) { return 0; }
int l_global_array_int64_alloc(lua_State*) { return 0; }
int l_global_array_int64_get(lua_State* L) { return push_neutral(L, "i"); }
int l_global_array_int64_set(lua_State*) { return 0; }
int l_global_array_float_alloc(lua_State*) { return 0; }
int l_global_array_float_get(lua_State* L) { return push_neutral(L, "n"); }
int l_global_array_float_set(lua_State*) { return 0; }
int l_global_array_char_alloc(lua_State*) { return 0; }
int l_global_array_char_set(lua_State*) { return 0; }
// A string and not a character code, so a script can join it to other text directly.
int l_global_array_char_get(lua_State* L) { return push_neutral(L, "s"); }
int l_tripod_visualizer_camera_set_scale(lua_State*) { return 0; }
int l_tripod_visualizer_object_render(lua_State*) { return 0; }
int l_tripod_visualizer_object_set_scale(lua_State*) { return 0; }
int l_shared_variable_set_value_4i(lua_State*) { return 0; }
// The first-form counterpart of l_shared_variable_get_value_4i_v2, with the same four integers.
int l_shared_variable_get_value_4i(lua_State* L) { return push_neutral(L, "iiii"); }
// Bound to progress_bar_set_percent and to set_progress_bar_percent, so both word orders work in
// scripts.
int l_progress_bar_set_percent(lua_State*) { return 0; }
// As with the percent setter, two names lead here: progress_bar_set_caption and
// set_progress_bar_caption.
int l_progress_bar_set_caption(lua_State*) { return 0; }
// Setup, draw and finish are three separate entries with no result, so a script gets no value from
// one stage to pass to the next.
int l_ftgl_font_render_setup(lua_State*) { return 0; }
int l_ftgl_font_render_draw(lua_State*) { return 0; }
int l_ftgl_font_render_finish(lua_State*) { return 0; }
int l_ftgl_font_texture_killall(lua_State*) { return 0; }
// Two strings, where l_extract_file_name and l_extract_dir_from_filename give one each. A script
// needs two names on the left to keep both.
int l_extract_filename_from_path(lua_State* L) { return push_neutral(L, "ss"); }
int l_trace_v2(lua_State*) { return 0; }
int l_messagebox_info(lua_State*) { return 0; }
int l_messagebox_warning(lua_State*) { return 0; }
int l_messagebox_error(lua_State*) { return 0; }
// The one message box with a result, since a question has an answer to report; info, warning and
// error give nothing.
int l_messagebox_question(lua_State* L) { return push_neutral(L, "i"); }
// A pointer in place of the integer from l_font_create. The three _ptr calls below have names that
// match it and return no results.
int l_font_getptr(lua_State* L) { return push_neutral(L, "p"); }
int l_font_render3d_ptr(lua_State*) { return 0; }
int l_font_render_ptr(lua_State*) { return 0; }
int l_font_set_viewport_info_ptr(lua_State*) { return 0; }
int l_post_signal_to_core3d(lua_State*) { return 0; }
int l_get_signal_from_core3d(lua_State* L) { return push_neutral(L, "i"); }
// Text and then number, the order in which tdn::lua_utils::l_get_messagefrom_core3d pushes its two
// results; the two functions have to agree on it.
int l_get_messagefrom_core3d(lua_State* L) { return push_neutral(L, "sn"); }
int l_post_message_to_core3d(lua_State*) { return 0; }
int l_get_vertex_size(lua_State* L) { return push_neutral(L, "i"); }
// The three demo calls give no result.
int l_ftgl_demo_start(lua_State*) { return 0; }
int l_ftgl_demo_stop(lua_State*) { return 0; }
int l_ftgl_demo_render(lua_State*) { return 0; }
// One integer, as in tdn::lua_utils::l_dylib_load, where 0 stands for a failed load. The start,
// stop, frame, resize and set_message calls below also give one integer.
int l_dylib_load(lua_State* L) { return push_neutral(L, "i"); }
int l_dylib_unload(lua_State*) { return 0; }
int l_dylib_start(lua_State* L) { return push_neutral(L, "i"); }
int l_dylib_stop(lua_State* L) { return push_neutral(L, "i"); }
int l_dylib_frame(lua_State* L) { return push_neutral(L, "i"); }
int l_dylib_resize(lua_State* L) { return push_neutral(L, "i"); }
int l_dylib_set_message(lua_State* L) { return push_neutral(L, "i"); }
// A string, while the matching set call gives an integer.
int l_dylib_get_message(lua_State* L) { return push_neutral(L, "s"); }
// The integer comes first and the string second, the reverse of l_file_read and
// l_buffer_read_line, so variables copied from those calls would be swapped.
int l_network_message_pop(lua_State* L) { return push_neutral(L, "is"); }
// Both create forms and the charset texture getter give an integer, and the drawing calls give
// nothing. The scale setter of this group is tdn::lua_font::l_set_scale, bound directly in the
// table.
int l_font_bm_create(lua_State* L) { return push_neutral(L, "i"); }
int l_font_bm_create_from_dynlib(lua_State* L) { return push_neutral(L, "i"); }
int l_font_bm_get_charset_texture(lua_State* L) { return push_neutral(L, "i"); }
int l_font_bm_draw_text_2d(lua_State*) { return 0; }
int l_font_bm_draw_text_3d(lua_State*) { return 0; }
int l_font_bm_draw_reset(lua_State*) { return 0; }
int l_font_bm_update(lua_State*) { return 0; }
int l_font_bm_render(lua_State*) { return 0; }
// Pointer shape, matching the light userdata that tdn::lua_utils::l_renderer_getptr pushes.
int l_renderer_getptr(lua_State* L) { return push_neutral(L, "p"); }
int l_render_window_getptr(lua_State* L) { return push_neutral(L, "p"); }

// Pairs the script-visible name with the function to call, and the names need not match:
// file_buffer_kill leads to l_zip_buffer_kill, and "nop" to the same function as the stop_dump
// row. Renaming a C++ function is harmless to scripts, but changing a string here is not. The
// registration order is kept, so the rows are not sorted or grouped by family throughout. The row
// of two nulls closes the table and has to stay last.
const tdn::lua::LibEntry entries[] = {
    {"clipboard_get_text", l_clipboard_get_text},
    {"clipboard_set_text", l_clipboard_set_text},
    {"cpu_get_mem_available_size_mb", l_cpu_get_mem_available_size_mb},
    {"cpu_get_mem_size_mb", tdn::lua_gml::l_get_cpu_mem_size},
    {"cpu_get_name", tdn::lua_gml::l_get_cpu_name},
    {"cpu_get_speed_mhz", l_cpu_get_speed_mhz},
    {"cpu_usage_cleanup", l_cpu_usage_cleanup},
    {"cpu_usage_get_core_count", l_cpu_usage_get_core_count},
    {"cpu_usage_get_physical_core_count", l_cpu_usage_get_physical_core_count},
    {"cpu_usage_get_core_usage", l_cpu_usage_get_core_usage},
    {"cpu_usage_init", l_cpu_usage_init},
    {"cpu_usage_update", l_cpu_usage_update},
    {"do_screenshot", l_do_screenshot},
    {"do_screenshot_v2", l_do_screenshot_v2},
    {"do_screenshot_v3", l_do_screenshot_v3},
    {"do_screenshot_v4", l_do_screenshot_v4},
    {"do_screenshot_v5", l_do_screenshot_v5},
    {"do_screenshot_v6", l_do_screenshot_v6},
    {"screenshot_kill_image_saving_thread", l_screenshot_kill_image_saving_thread},
    {"screenshot_threaded_get_stats", l_screenshot_threaded_get_stats},
    {"screenshot_reset_num_image_saved_counter", l_screenshot_reset_num_image_saved_counter},
    {"drop_files_get_num_files", l_drop_files_get_num_files},
    {"drop_files_get_file_by_index", l_drop_files_get_file_by_index},
    {"drop_files_get_file_by_index_w", l_drop_files_get_file_by_index_w},
    {"do_file_from_zip", l_do_file_from_zip},
    {"do_file_from_sqlite3_blob", l_do_file_from_sqlite3_blob},
    {"exe_string", l_exe_string},
    {"execute_from_buffer", l_execute_from_buffer},
    {"exe_from_buffer", l_execute_from_buffer},
    {"exe_script", l_exe_script},
    {"exe_script_v2", l_exe_script_v2},
    {"exe_script_v3", l_exe_script_v3},
    {"script_check_file_compilation", l_script_check_file_compilation},
    {"script_update_from_file", l_script_update_from_file},
    {"script_get_error_message", l_script_get_error_message},
    {"scripting_get_last_error_message", l_scripting_get_last_error_message},
    {"extract_file_name", l_extract_file_name},
    {"extract_file_name_w", l_extract_file_name_w},
    {"extract_dir_from_filename", l_extract_dir_from_filename},
    {"extract_dir_from_filename_w", l_extract_dir_from_filename_w},
    {"file_crc32", l_file_crc32},
    {"buffer_crc32", l_buffer_crc32},
    {"crc32", l_crc32},
    {"file_checksum", l_file_checksum},
    {"buffer_checksum", l_buffer_checksum},
    {"checksum", l_checksum},
    {"file_md5", l_file_md5},
    {"buffer_md5", l_buffer_md5},
    {"md5", l_md5},
    {"file_sha1", l_file_sha1},
    {"buffer_sha1", l_buffer_sha1},
    {"sha1", l_sha1},
    {"file_sha256", l_file_sha256},
    {"buffer_sha256", l_buffer_sha256},
    {"sha256", l_sha256},
    {"file_sha256_v0", l_file_sha256_v0},
    {"buffer_sha256_v0", l_buffer_sha256_v0},
    {"sha256_v0", l_sha256_v0},
    {"file_sha512", l_file_sha512},
    {"buffer_sha512", l_buffer_sha512},
    {"sha512", l_sha512},
    {"file_size", l_file_size},
    {"file_check", l_file_check},
    {"file_create", l_file_create},
    {"file_read", l_file_read},
    {"file_write", l_file_write},
    {"ini_file_read", l_ini_file_read},
    {"ini_file_write", l_ini_file_write},
    {"font_create", l_font_create},
    {"font_render", l_font_render},
    {"font_render3d", l_font_render3d},
    {"font_set_viewport_info", l_font_set_viewport_info},
    {"ftgl_font_add_text2d", l_ftgl_font_add_text2d},
    {"ftgl_font_add_text3d", l_ftgl_font_add_text3d},
    {"ftgl_font_clear", l_ftgl_font_clear},
    {"ftgl_font_create", l_ftgl_font_create},
    {"ftgl_font_kill", l_ftgl_font_kill},
    {"ftgl_font_render", l_ftgl_font_render},
    {"ftgl_font_texture_kill", l_ftgl_font_texture_kill},
    {"ftgl_font_texture_load", l_ftgl_font_texture_load},
    {"get_lua_version", l_get_lua_version},
    {"get_app_version", l_get_app_version},
    {"get_app_build_date", l_get_app_build_date},
    {"get_app_dir", l_get_app_dir},
    {"get_app_name", l_get_app_name},
    {"get_command_line", l_get_command_line},
    {"get_demo_dir", l_get_demo_dir},
    {"get_demo_zip_filename", l_get_demo_zip_filename},
    {"get_time", l_get_time},
    {"get_time_microseconds", l_get_time_microseconds},
    {"get_elapsed_time", l_get_elapsed_time},
    {"get_hw_platform", l_get_hw_platform},
    {"get_lib_dir", l_get_lib_dir},
    {"get_os_info", l_get_os_info},
    {"get_platform", l_get_platform},
    {"get_platform_id", l_get_platform_id},
    {"get_platform_name", l_get_platform_name},
    {"get_time_step", l_get_time_step},
    {"get_uptime", l_get_uptime},
    {"get_frame_counter", l_get_frame_counter},
    {"get_fps_avg", l_get_fps_avg},
    {"get_fps_cur", l_get_fps_cur},
    {"get_desktop_resolution", l_get_desktop_resolution},
    {"grid_create", l_grid_create},
    {"grid_set_display_lines_options", l_grid_set_display_lines_options},
    {"grid_set_geometry_params", l_grid_set_geometry_params},
    {"grid_set_lines_color", l_grid_set_lines_color},
    {"grid_set_main_lines_color", l_grid_set_main_lines_color},
    {"grid_set_main_x_axis_color", l_grid_set_main_x_axis_color},
    {"grid_set_main_z_axis_color", l_grid_set_main_z_axis_color},
    {"hex_color_to_rgb", l_hex_color_to_rgb},
    {"is_luajit", tdn::lua::push_zero},
    {"is_rpi", tdn::lua::push_zero},
    {"is_tinker_board", tdn::lua::push_zero},
    {"is_sbc", tdn::lua::push_zero},
    {"is_64bit", l_is_64bit},
    {"math_sqrt", l_math_sqrt},
    {"math_normalize_vec3", l_math_normalize_vec3},
    {"math_length_vec3", l_math_length_vec3},
    {"math_quat_from_euler_angles", l_math_quat_from_euler_angles},
    {"math_quat_from_vectors_rotation", l_math_quat_from_vectors_rotation},
    {"math_quat_from_lookat", l_math_quat_from_lookat},
    {"math_from_to_rotation_matrix3x3", l_math_from_to_rotation_matrix3x3},
    {"math_quat_from_rotation_matrix3x3", l_math_quat_from_rotation_matrix3x3},
    {"nfd_open_dialog", l_nfd_open_dialog},
    {"nfd_save_dialog", l_nfd_save_dialog},
    {"nfd_pick_folder", l_nfd_pick_folder},
    {"printc", l_printc},
    {"printc_w", l_printc_w},
    {"progress_bar_inc", l_progress_bar_inc},
    {"progress_bar_set", l_progress_bar_set},
    {"project_3d_to_2d_v1", l_project_3d_to_2d_v1},
    {"project_3d_to_2d_v2", l_project_3d_to_2d_v2},
    {"random", l_random},
    {"random32", l_random32},
    {"random16", l_random16},
    {"srandom", l_srandom},
    {"random_init", l_random_init},
    {"random_uniform_real", l_random_uniform_real},
    {"random_uniform_int", l_random_uniform_int},
    {"random_poisson", l_random_poisson},
    {"random_normal", l_random_normal},
    {"raycast_cast_ray", l_raycast_cast_ray},
    {"raycast_cast_ray_v2", l_raycast_cast_ray_v2},
    {"raycast_get_ray", l_raycast_get_ray},
    {"raycast_get_ray_ortho_cam", l_raycast_get_ray_ortho_cam},
    {"set_new_scene_data", l_set_new_scene_data},
    {"shared_variable_create", l_shared_variable_create},
    {"shared_variable_create_array", l_shared_variable_create_array},
    {"shared_variable_is_exist", l_shared_variable_is_exist},
    {"shared_variable_kill", l_shared_variable_kill},
    {"shared_variable_get_array_value_1f", l_shared_variable_get_array_value_1f},
    {"shared_variable_get_array_value_1i", l_shared_variable_get_array_value_1i},
    {"shared_variable_get_array_value_str", l_shared_variable_get_array_value_str},
    {"shared_variable_get_array_value_wstr", l_shared_variable_get_array_value_wstr},
    {"shared_variable_get_array_value_ptr", l_shared_variable_get_array_value_ptr},
    {"shared_variable_get_value_4f", l_shared_variable_get_value_4f},
    {"shared_variable_set_array_value_1f", l_shared_variable_set_array_value_1f},
    {"shared_variable_set_array_value_1i", l_shared_variable_set_array_value_1i},
    {"shared_variable_set_array_value_str", l_shared_variable_set_array_value_str},
    {"shared_variable_set_array_value_wstr", l_shared_variable_set_array_value_wstr},
    {"shared_variable_set_array_value_ptr", l_shared_variable_set_array_value_ptr},
    {"shared_variable_set_value_4f", l_shared_variable_set_value_4f},
    {"shared_variable_get_value_str", l_shared_variable_get_value_str},
    {"shared_variable_set_value_str", l_shared_variable_set_value_str},
    {"shared_variable_get_value_wstr", l_shared_variable_get_value_wstr},
    {"shared_variable_set_value_wstr", l_shared_variable_set_value_wstr},
    {"shared_variable_set_value_buffer", l_shared_variable_set_value_buffer},
    {"shared_variable_get_value_buffer", l_shared_variable_get_value_buffer},
    {"shared_variable_get_value_ptr", l_shared_variable_get_value_ptr},
    {"shared_variable_set_value_ptr", l_shared_variable_set_value_ptr},
    {"shared_variable_get_id", l_shared_variable_get_id},
    {"shared_variable_set_value_4f_v2", l_shared_variable_set_value_4f_v2},
    {"shared_variable_get_value_4f_v2", l_shared_variable_get_value_4f_v2},
    {"shared_variable_set_value_4i_v2", l_shared_variable_set_value_4i_v2},
    {"shared_variable_get_value_4i_v2", l_shared_variable_get_value_4i_v2},
    {"shared_variable_set_value_str_v2", l_shared_variable_set_value_str_v2},
    {"shared_variable_get_value_str_v2", l_shared_variable_get_value_str_v2},
    {"shared_variable_set_value_wstr_v2", l_shared_variable_set_value_wstr_v2},
    {"shared_variable_get_value_wstr_v2", l_shared_variable_get_value_wstr_v2},
    {"shared_variable_set_value_ptr_v2", l_shared_variable_set_value_ptr_v2},
    {"shared_variable_get_value_ptr_v2", l_shared_variable_get_value_ptr_v2},
    {"shared_variable_set_array_value_1f_v2", l_shared_variable_set_array_value_1f_v2},
    {"shared_variable_get_array_value_1f_v2", l_shared_variable_get_array_value_1f_v2},
    {"shared_variable_set_array_value_1i_v2", l_shared_variable_set_array_value_1i_v2},
    {"shared_variable_get_array_value_1i_v2", l_shared_variable_get_array_value_1i_v2},
    {"shared_variable_set_array_value_str_v2", l_shared_variable_set_array_value_str_v2},
    {"shared_variable_get_array_value_str_v2", l_shared_variable_get_array_value_str_v2},
    {"shared_variable_set_array_value_wstr_v2", l_shared_variable_set_array_value_wstr_v2},
    {"shared_variable_get_array_value_wstr_v2", l_shared_variable_get_array_value_wstr_v2},
    {"shared_variable_set_array_value_ptr_v2", l_shared_variable_set_array_value_ptr_v2},
    {"shared_variable_get_array_value_ptr_v2", l_shared_variable_get_array_value_ptr_v2},
    {"open_url", l_open_url},
    {"open_url_w", l_open_url_w},
    {"system_exe", l_system_exe},
    {"sys_exec", l_sys_exec},
    {"sys_exec_w", l_sys_exec_w},
    {"shell_exe", l_shell_exe},
    {"shell_exe_w", l_shell_exe_w},
    {"shell_exe_v2", l_shell_exe_v2},
    {"shell_exe_v2_w", l_shell_exe_v2_w},
    {"process_create", l_process_create},
    {"process_create_w", l_process_create_w},
    {"process_is_running", l_process_is_running},
    {"process_close", l_process_close},
    {"time_to_hour_min_sec", l_time_to_hour_min_sec},
    {"get_date_str", l_get_date_str},
    {"get_date_str_v2", l_get_date_str_v2},
    {"thread_sleep", l_thread_sleep},
    {"trace", l_trace},
    {"trace_w", l_trace_w},
    {"trace_mt", l_trace_mt},
    {"tripod_visualizer_camera_render", l_tripod_visualizer_camera_render},
    {"vendor_id_to_vendor_name", l_vendor_id_to_vendor_name},
    {"webcam_create", l_webcam_create},
    {"webcam_get_frame_size", l_webcam_get_frame_size},
    {"webcam_get_name", l_webcam_get_name},
    {"webcam_get_name_w", l_webcam_get_name_w},
    {"webcam_get_num", l_webcam_get_num},
    {"webcam_grab_frame", l_webcam_grab_frame},
    {"webcam_kill", l_webcam_kill},
    {"webcam_start", l_webcam_start},
    {"webcam_start_v2", l_webcam_start_v2},
    {"webcam_stop", l_webcam_stop},
    {"webcam_update_texture", l_webcam_update_texture},
    {"zip_to_file", l_zip_to_file},
    {"buffer_to_file", l_buffer_to_file},
    {"zip_buffer_create", l_zip_buffer_create},
    {"zip_buffer_kill", l_zip_buffer_kill},
    {"file_buffer_create", l_file_buffer_create},
    {"file_buffer_kill", l_zip_buffer_kill},
    {"buffer_create", l_buffer_create},
    {"buffer_kill", l_buffer_kill},
    {"buffer_copy", l_buffer_copy},
    {"buffer_read_byte", l_buffer_read_byte},
    {"buffer_write_byte", l_buffer_write_byte},
    {"buffer_read_u32", l_buffer_read_u32},
    {"buffer_write_u32", l_buffer_write_u32},
    {"buffer_write_string", l_buffer_write_string},
    {"buffer_read_string", l_buffer_read_string},
    {"buffer_read_1f", l_buffer_read_1f},
    {"buffer_read_2f", l_buffer_read_2f},
    {"buffer_read_3f", l_buffer_read_3f},
    {"buffer_read_4f", l_buffer_read_4f},
    {"buffer_write_1f", l_buffer_write_1f},
    {"buffer_write_2f", l_buffer_write_2f},
    {"buffer_write_3f", l_buffer_write_3f},
    {"buffer_write_4f", l_buffer_write_4f},
    {"buffer_read_line", l_buffer_read_line},
    {"memory_zip_open", l_memory_zip_open},
    {"memory_zip_close", l_memory_zip_close},
    {"memory_zip_close_all", l_memory_zip_close_all},
    {"pack_rgba_u8", l_pack_rgba_u8},
    {"unpack_rgba_u8", l_unpack_rgba_u8},
    {"align_up", l_align_up},
    {"align_down", l_align_down},
    {"hsv2rgb", l_hsv2rgb},
    {"rgb2hsv", l_rgb2hsv},
    {"rgb_change_saturation", l_rgb_change_saturation},
    {"get_dpi_scale", l_get_dpi_scale},
    {"get_system_dpi", l_get_system_dpi},
    {"get_dpi_for_window", l_get_dpi_for_window},
    {"get_dpi_for_monitor", l_get_dpi_for_monitor},
    {"get_dpi_for_monitor_v2", l_get_dpi_for_monitor_v2},
    {"window_resize", l_window_resize},
    {"twbar_init", l_twbar_init},
    {"twbar_terminate", l_twbar_terminate},
    {"twbar_define", l_twbar_define},
    {"twbar_create", l_twbar_create},
    {"twbar_kill", l_twbar_kill},
    {"twbar_resize", l_twbar_resize},
    {"twbar_add_separator", l_twbar_add_separator},
    {"twbar_add_caption", l_twbar_add_caption},
    {"twbar_add_var_float", l_twbar_add_var_float},
    {"twbar_add_var_integer", l_twbar_add_var_integer},
    {"twbar_add_var_boolean", l_twbar_add_var_boolean},
    {"twbar_add_var_xyz", l_twbar_add_var_xyz},
    {"twbar_add_var_rgba", l_twbar_add_var_rgba},
    {"twbar_add_var_dir3f", l_twbar_add_var_dir3f},
    {"twbar_add_var_quat4f", l_twbar_add_var_quat4f},
    {"twbar_update", l_twbar_update},
    {"twbar_draw", l_twbar_draw},
    {"box_create", l_box_create},
    {"box_update_size", l_box_update_size},
    {"box_update_size_from_bv", l_box_update_size_from_bv},
    {"sphere_create", l_sphere_create},
    {"sphere_update_radius", l_sphere_update_radius},
    {"sphere_update_radius_from_bv", l_sphere_update_radius_from_bv},
    {"circle_create", l_circle_create},
    {"circle_create_v2", l_circle_create_v2},
    {"circle_update_radius", l_circle_update_radius},
    {"line_create", l_line_create},
    {"line_set_start_position", l_line_set_start_position},
    {"line_set_end_position", l_line_set_end_position},
    {"line_set_start_color", l_line_set_start_color},
    {"line_set_end_color", l_line_set_end_color},
    {"spline_create", l_spline_create},
    {"spline_add_keyframe", l_spline_add_keyframe},
    {"spline_set_keyframe", l_spline_set_keyframe},
    {"spline_get_value", l_spline_get_value},
    {"trackball_init", l_trackball_init},
    {"trackball_get_orientation", l_trackball_get_orientation},
    {"stop_demo", tdn::lua_app::l_stop_demo},
    {"script_plugin_set_param_1i", l_script_plugin_set_param_1i},
    {"set_thread_affinity_mask", l_set_thread_affinity_mask},
    {"thread_set_affinity_mask", l_thread_set_affinity_mask},
    {"thread_get_id", l_thread_get_id},
    {"thread_get_handle", l_thread_get_handle},
    {"thread_suspend", l_thread_suspend},
    {"thread_resume", l_thread_resume},
    {"thread_terminate", l_thread_terminate},
    {"thread_lock_create", l_thread_lock_create},
    {"thread_lock_kill_all", l_thread_lock_kill_all},
    {"thread_lock_acquire", l_thread_lock_acquire},
    {"thread_lock_release", l_thread_lock_release},
    {"win_registry_read_value_dword", l_win_registry_read_value_dword},
    {"win_registry_read_value_string", l_win_registry_read_value_string},
    {"win_registry_write_value_dword", l_win_registry_write_value_dword},
    {"win_registry_write_value_string", l_win_registry_write_value_string},
    {"win_registry_create_key", l_win_registry_create_key},
    {"win_registry_delete_key", l_win_registry_delete_key},
    {"temp_directory_path", l_temp_directory_path},
    {"spirv_to_smolv", l_spirv_to_smolv},
    {"smolv_to_spirv", l_smolv_to_spirv},
    {"hash_begin", l_hash_begin},
    {"hash_end", l_hash_end},
    {"hash_process", l_hash_process},
    {"shmem_linux_set_key_gen_mode", l_shmem_linux_set_key_gen_mode},
    {"shmem_create", l_shmem_create},
    {"shmem_kill", l_shmem_kill},
    {"shmem_is_available", l_shmem_is_available},
    {"shmem_map", l_shmem_map},
    {"shmem_unmap", l_shmem_unmap},
    {"win32_audio_volume_control", l_win32_audio_volume_control},
    {"qr_code_scan", l_qr_code_scan},
    {"qr_code_gen", l_qr_code_gen},
    {"set_app_title_bar", tdn::lua_app::l_set_title_bar},
    {"get_app_title_bar", l_get_app_title_bar},
    {"curl_download_file_v1", l_curl_download_file_v1},
    {"curl_download_file_in_buffer", l_curl_download_file_in_buffer},
    {"curl_free_buffer", l_curl_free_buffer},
    {"curl_get_file_time_and_size", l_curl_get_file_time_and_size},
    {"curl_get_data_v1", l_curl_get_data_v1},
    {"spout_create_sender", l_spout_create_sender},
    {"spout_kill_sender", l_spout_kill_sender},
    {"spout_send_texture", l_spout_send_texture},
    {"spout_send_texture_rt", l_spout_send_texture_rt},
    {"spout_register_directshow_filter", l_spout_register_directshow_filter},
    {"dnd_set_check_scene_file", l_dnd_set_check_scene_file},
    {"check_tordane_new_version", l_check_tordane_new_version},
    {"get_mac_address", l_get_mac_address},
    {"get_cpu_name", l_get_cpu_name},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"check_for_new_version", l_check_for_new_version},
    {"check_for_new_version_v2", l_check_for_new_version_v2},
    {"check_for_new_version_v3", l_check_for_new_version_v3},
    {"dump_all_funcs", l_dump_all_funcs},
    {"sanitize_string", l_sanitize_string},
    {"preload_plugin", l_preload_plugin},
    {"set_keyboard_key_enabled_state", l_set_keyboard_key_enabled_state},
    {"convert_file_to_bin", l_convert_file_to_bin},
    {"zip_set_decypher_key", l_zip_set_decypher_key},
    {"cypher_file", l_cypher_file},
    {"decypher_file", l_decypher_file},
    {"exe_lua_script_dynlib", l_exe_lua_script_dynlib},
    {"nop", tdn::lua::stop_dump},
    {"global_array_int_alloc", l_global_array_int_alloc},
    {"global_array_int_get", l_global_array_int_get},
    {"global_array_int_set", l_global_array_int_set},
    {"global_array_int64_alloc", l_global_array_int64_alloc},
    {"global_array_int64_get", l_global_array_int64_get},
    {"global_array_int64_set", l_global_array_int64_set},
    {"global_array_float_alloc", l_global_array_float_alloc},
    {"global_array_float_get", l_global_array_float_get},
    {"global_array_float_set", l_global_array_float_set},
    {"global_array_char_alloc", l_global_array_char_alloc},
    {"global_array_char_set", l_global_array_char_set},
    {"global_array_char_get", l_global_array_char_get},
    {"tripod_visualizer_camera_set_scale", l_tripod_visualizer_camera_set_scale},
    {"tripod_visualizer_object_render", l_tripod_visualizer_object_render},
    {"tripod_visualizer_object_set_scale", l_tripod_visualizer_object_set_scale},
    {"shared_variable_set_value_4i", l_shared_variable_set_value_4i},
    {"shared_variable_get_value_4i", l_shared_variable_get_value_4i},
    {"progress_bar_set_percent", l_progress_bar_set_percent},
    {"progress_bar_set_caption", l_progress_bar_set_caption},
    {"get_scripting_libs_dir", l_get_lib_dir},
    {"get_host_app_dir", l_get_app_dir},
    {"ftgl_font_render_setup", l_ftgl_font_render_setup},
    {"ftgl_font_render_draw", l_ftgl_font_render_draw},
    {"ftgl_font_render_finish", l_ftgl_font_render_finish},
    {"ftgl_font_texture_killall", l_ftgl_font_texture_killall},
    {"extract_filename_from_path", l_extract_filename_from_path},
    {"set_progress_bar_percent", l_progress_bar_set_percent},
    {"set_progress_bar_caption", l_progress_bar_set_caption},
    {"trace_v2", l_trace_v2},
    {"messagebox_info", l_messagebox_info},
    {"messagebox_warning", l_messagebox_warning},
    {"messagebox_error", l_messagebox_error},
    {"messagebox_question", l_messagebox_question},
    {"font_getptr", l_font_getptr},
    {"font_render3d_ptr", l_font_render3d_ptr},
    {"font_render_ptr", l_font_render_ptr},
    {"font_set_viewport_info_ptr", l_font_set_viewport_info_ptr},
    {"post_signal_to_core3d", l_post_signal_to_core3d},
    {"get_signal_from_core3d", l_get_signal_from_core3d},
    {"get_messagefrom_core3d", l_get_messagefrom_core3d},
    {"post_message_to_core3d", l_post_message_to_core3d},
    {"get_vertex_size", l_get_vertex_size},
    {"get_scenegraph_dir", l_get_demo_dir},
    {"ftgl_demo_start", l_ftgl_demo_start},
    {"ftgl_demo_stop", l_ftgl_demo_stop},
    {"ftgl_demo_render", l_ftgl_demo_render},
    {"dylib_load", l_dylib_load},
    {"dylib_unload", l_dylib_unload},
    {"dylib_start", l_dylib_start},
    {"dylib_stop", l_dylib_stop},
    {"dylib_frame", l_dylib_frame},
    {"dylib_resize", l_dylib_resize},
    {"dylib_set_message", l_dylib_set_message},
    {"dylib_get_message", l_dylib_get_message},
    {"network_message_pop", l_network_message_pop},
    {"font_bm_create", l_font_bm_create},
    {"font_bm_create_from_dynlib", l_font_bm_create_from_dynlib},
    {"font_bm_get_charset_texture", l_font_bm_get_charset_texture},
    {"font_bm_set_scale", tdn::lua_font::l_set_scale},
    {"font_bm_draw_text_2d", l_font_bm_draw_text_2d},
    {"font_bm_draw_text_3d", l_font_bm_draw_text_3d},
    {"font_bm_draw_reset", l_font_bm_draw_reset},
    {"font_bm_update", l_font_bm_update},
    {"font_bm_render", l_font_bm_render},
    {"renderer_getptr", l_renderer_getptr},
    {"render_window_getptr", l_render_window_getptr},
    {nullptr, nullptr},
};

}  // namespace

// Has external linkage so that other source files can call it, while the functions and table above
// stay private to this file. That privacy also lets names such as entries and l_exe_script exist
// elsewhere without a clash.
bool luaopen_td_utils(lua_State* L, const char* prefix) {
    // Passes the bare name "utils", without td_, and the caller's prefix unchanged. The bool that
    // comes back is the registration's own result.
    return tdn::lua::register_lua_lib(L, prefix, "utils", entries);
}
