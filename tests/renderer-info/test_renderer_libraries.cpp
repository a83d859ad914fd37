// td_renderer and td_vk whole: what the function-list dump shows of each, the prefix rule, and the
// names that are one function (aliases, and td_vk's entries that are td_renderer's functions).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lua-libs/lua_test_state.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using StatePtr = std::unique_ptr<lua_State, tdn::test::StateCloser>;

// Builds a fresh Lua state with the engine's own libraries first and then the script libraries
// under `prefix`, so a prefix of "my_" gives tables such as my_renderer. The checks are EXPECT
// because gtest's ASSERT needs a function returning void. A failed registration is therefore
// recorded, but the state is still returned and the later lookups fail too.
StatePtr opened(const char* prefix) {
    StatePtr s{luaL_newstate()};
    EXPECT_TRUE(lua_host_register_libraries(nullptr, s.get(), false));
    EXPECT_TRUE(lua_host_register_td_libraries(s.get(), prefix));
    return s;
}

// Runs the dump on a copy of one library's entry list and gives back the traces it wrote. The
// capture has to exist before the dump, since the lines are only read from what it collected. The
// "td_" here is fixed and no Lua state is involved, so the result does not depend on the prefix
// given to opened().
std::vector<std::string> dumped(const char* word) {
    tdn::test::TraceCapture traces;
    tdn::lua::LibCopy copy = tdn::lua::lib_copy(word);
    tdn::lua::dump_lua_lib_funcs(copy.count, copy.entries.data(), "td_", word, 0);
    return traces.lines;
}

// Matches whole lines, so the caller passes the full "td_renderer.name" form. A name that merely
// begins another entry's name does not count as found.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(RendererLibraries, TheRendererDumpEndsBeforeTheMarkerAndVkListsAll) {
    StatePtr s = opened("td_");
    const std::vector<std::string> renderer = dumped("renderer");
    // The size is asserted before back() is called, because back() on an empty vector is
    // undefined. Adding or removing a listed entry changes this count, and a new last entry
    // changes the next line as well.
    ASSERT_EQ(renderer.size(), 229u);
    EXPECT_EQ(renderer.back(), "td_renderer.gl_get_integeri_1i");
    // These names are registered but not listed. The first check shows that the dump leaves them
    // out, the second that a script can still call them. Testing only the dump would also pass if
    // the entries had disappeared altogether.
    for (const char* unlisted : {"osd_init", "osd_draw_triangle", "set_current_gpu", "set_viewport_ptr",
                                 "update_fixed_mvp_matrices_ptr", "vk_render_pass_begin",
                                 "vk_command_buffer_create", "vk_command_buffer_execute_secondary_cmd"}) {
        SCOPED_TRACE(unlisted);
        EXPECT_FALSE(contains(renderer, std::string("td_renderer.") + unlisted));
        EXPECT_EQ(tdn::test::eval(s.get(), std::string("return type(td_renderer.") + unlisted + ")"),
                  "function");
    }
    const std::vector<std::string> vk = dumped("vk");
    // Asserted for the same reason as the renderer's count: front() and back() need at least one
    // line.
    ASSERT_EQ(vk.size(), 159u);
    EXPECT_EQ(vk.front(), "td_vk.set_current_gpu");
    EXPECT_EQ(vk.back(), "td_vk.get_msaa_samples");
    EXPECT_TRUE(contains(vk, "td_vk.raytracing_raytrace"));
}

TEST(RendererLibraries, AnotherPrefixReachesBoth) {
    StatePtr s = opened("my_");
    // The three type names are joined into one string. Two "function" parts show that the tables
    // exist under "my_", and the closing "nil" shows that td_vk is not registered beside my_vk.
    EXPECT_EQ(tdn::test::eval(s.get(),
                              "return type(my_renderer.osd_init) .. type(my_vk.raytracing_new) .. "
                              "type(td_vk)"),
              "functionfunctionnil");
}

TEST(RendererLibraries, TheTwoEntriesOfTheLibraryItselfDoNothing) {
    StatePtr s = opened("td_");
    // select('#', ...) counts the values a call returns, so it tells returning nothing (0) from
    // returning nil (1). Both calls give 0, and joining the two counts as text makes "00". The
    // arguments 1 and 2 show that surplus values are accepted without an error.
    EXPECT_EQ(tdn::test::eval(s.get(),
                              "return select('#', td_renderer.gl_render_test_triangle(1, 2)) .. "
                              "select('#', td_renderer.update_virtual_screen())"),
              "00");
}

TEST(RendererLibraries, NamesOfOneFunction) {
    StatePtr s = opened("td_");
    // Each row holds two full script names that must reach the same function. A row's order
    // matters little, because the check below only passes when both sides are that one function.
    const char* same[][2] = {
        // Aliases within td_renderer.
        {"td_renderer.vsync", "td_renderer.set_vsync"},
        {"td_renderer.line", "td_renderer.wireframe"},
        {"td_renderer.texture_sampler_d3d12_bind_root", "td_renderer.d3d12_texture_sampler_bind_root"},
        {"td_renderer.vk_command_buffer_kill", "td_renderer.command_list_kill"},
        {"td_renderer.vk_command_buffer_begin", "td_renderer.command_list_open"},
        {"td_renderer.vk_command_buffer_end", "td_renderer.command_list_close"},
        {"td_renderer.vk_command_buffer_reset", "td_renderer.command_list_reset"},
        {"td_renderer.vk_command_buffer_execute", "td_renderer.command_list_execute"},
        {"td_renderer.vk_command_buffer_execute_secondary_cmd",
         "td_renderer.vk_command_list_execute_secondary_cmd"},
        {"td_renderer.vk_render_pass_begin", "td_renderer.vk_command_list_render_pass_begin"},
        {"td_renderer.vk_render_pass_begin_v2", "td_renderer.vk_command_list_render_pass_begin_v2"},
        {"td_renderer.vk_render_pass_end", "td_renderer.vk_command_list_render_pass_end"},
        // Aliases within td_vk.
        {"td_vk.descriptorset_add_geometry", "td_vk.descriptorset_push_geometry_core"},
        {"td_vk.descriptorset_build_geometries_vertices_arrays",
         "td_vk.descriptorset_add_all_geometry_cores_vertices"},
        {"td_vk.descriptorset_build_geometries_indices_arrays",
         "td_vk.descriptorset_add_all_geometry_cores_indices"},
        {"td_vk.frame_get_current_frame_index", "td_vk.frame_get_active_command_buffer_index"},
        {"td_vk.frame_set_current_frame_index", "td_vk.frame_set_active_command_buffer_index"},
    };
    for (const auto& pair : same) {
        SCOPED_TRACE(pair[0]);
        // The type test is needed because two missing names are both nil and rawequal(nil, nil) is
        // true. With the first name known to be a function, equality proves that the second exists
        // too. rawequal compares the values themselves, without any metamethod.
        EXPECT_EQ(
            tdn::test::eval(s.get(), std::string("return type(") + pair[0] + ") == 'function' and rawequal(" +
                                         pair[0] + ", " + pair[1] + ")"),
            "true");
    }
    // td_vk's entries that are td_renderer's functions: by the same name, with "vk_" in front, or
    // under another name.
    const char* same_name[] = {"set_current_gpu", "get_current_gpu",      "get_type",
                               "get_api_name",    "set_viewport_scissor", "clear_color_depth_buffers",
                               "draw_mesh_tasks"};
    // For these the td_renderer name is "vk_" plus the td_vk name: td_vk.descriptorset_create is
    // td_renderer.vk_descriptorset_create. An entry that breaks this pattern belongs in `renamed`
    // instead.
    const char* prefixed[] = {"descriptorset_create",
                              "descriptorset_kill",
                              "descriptorset_bind",
                              "descriptorset_build",
                              "descriptorset_update",
                              "instance_get_num_layers",
                              "instance_get_layer_name",
                              "instance_get_num_extensions",
                              "instance_get_extension_name",
                              "get_num_gpus",
                              "gpu_get_name",
                              "gpu_get_device_id",
                              "gpu_get_num_layers",
                              "gpu_get_layer_name",
                              "gpu_is_extension_supported",
                              "gpu_is_extension_supported_v2",
                              "gpu_get_num_extensions",
                              "gpu_get_extension_name",
                              "gpu_get_api_version",
                              "gpu_get_nvidia_driver_version",
                              "shader_core_properties_amd_get_value",
                              "driver_properties_khr_get_value_1i",
                              "driver_properties_khr_get_value_str",
                              "gpu_get_num_memory_heaps",
                              "gpu_get_heap_size",
                              "gpu_get_device_type",
                              "get_num_physical_device_features",
                              "get_physical_device_feature_vulkan_version",
                              "get_physical_device_feature_state",
                              "get_physical_device_feature_name",
                              "get_physical_device_feature_index",
                              "get_num_physical_device_limits",
                              "get_physical_device_limit_type",
                              "get_physical_device_limit_name",
                              "get_physical_device_limit_index",
                              "get_physical_device_limit_f32",
                              "get_physical_device_limit_s32",
                              "get_physical_device_limit_u32",
                              "get_physical_device_limit_u64",
                              "gpu_get_limit_ui32",
                              "gpu_get_limit_f32",
                              "gpu_get_limit_4ui32",
                              "gpu_get_limit_4f32",
                              "raytracing_get_property_value_nv",
                              "raytracing_get_property_value_nv_v2"};
    // The td_vk name comes first, the td_renderer name second. The numbers at the end of the names
    // need not agree: pipeline_build_v2 is vk_pipeline_state_build_v3. Together with the alias
    // list above, a function can have three names, as render_pass_begin does through
    // vk_render_pass_begin and vk_command_list_render_pass_begin.
    const char* renamed[][2] = {
        {"pipeline_create", "pipeline_state_create"},
        {"pipeline_kill", "pipeline_state_kill"},
        {"pipeline_bind", "pipeline_state_bind"},
        {"pipeline_build", "vk_pipeline_state_build"},
        {"pipeline_build_v2", "vk_pipeline_state_build_v3"},
        {"pipeline_set_attrib_4i", "pipeline_state_set_attrib_4i"},
        {"pipeline_set_attrib_4f", "pipeline_state_set_attrib_4f"},
        {"command_buffer_set_swapchain_image_index", "command_list_set_swapchain_buffer_index"},
        {"render_pass_begin", "vk_render_pass_begin"},
        {"render_pass_end", "vk_render_pass_end"},
        {"render_pass_begin_v2", "vk_render_pass_begin_v2"},
        {"render_pass_begin_v3", "vk_render_pass_begin_v3"},
        {"swapchain_get_image_count", "vk_swapchain_get_buffer_count"},
        {"swapchain_get_current_image_index", "vk_swapchain_get_current_buffer_index"},
        {"swapchain_get_reset_counter", "vk_swapchain_get_reset_counter"},
        {"swapchain_has_changed", "vk_swapchain_has_changed"},
        {"sampler_create", "texture_sampler_create"},
        {"sampler_kill", "texture_sampler_kill"},
        {"sampler_bind", "texture_sampler_bind"},
    };
    // The three lists become one list of (td_vk name, td_renderer name), so that a single loop
    // checks them all the same way.
    std::vector<std::pair<std::string, std::string>> shared;
    for (const char* n : same_name) shared.emplace_back(n, n);
    for (const char* n : prefixed) shared.emplace_back(n, std::string("vk_") + n);
    for (const auto& r : renamed) shared.emplace_back(r[0], r[1]);
    // 7 names kept, 45 prefixed and 19 renamed make 71. The count guards the lists themselves: a
    // row dropped by accident would otherwise just go unchecked. Change it together with the
    // lists.
    ASSERT_EQ(shared.size(), 71u);
    for (const auto& [vk, renderer] : shared) {
        SCOPED_TRACE(vk);
        // The same test as for the aliases, now across the two tables. For sampler_create it asks
        // whether td_vk.sampler_create is a function and rawequal to
        // td_renderer.texture_sampler_create.
        EXPECT_EQ(tdn::test::eval(s.get(), "return type(td_vk." + vk + ") == 'function' and rawequal(td_vk." +
                                               vk + ", td_renderer." + renderer + ")"),
                  "true");
    }
}

}  // namespace
