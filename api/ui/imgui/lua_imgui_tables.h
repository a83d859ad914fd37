#pragma once
// The td_imgui entries of the file browser and tables: each name that stands twice in the table
// (file_browser_open; begin_table and table_begin; end_table and table_end) is one function here.

#include "scripting/lua/binding.h"
#include "tdn/imgui_tables.h"

namespace tdn::lua {

// The outer size of two numbers fills the two-float array in order; missing ones read 0.
inline constexpr lua_CFunction imgui_begin_table =
    answer<tdn_imgui_begin_table, in_string, in_i32, in_i32, in_f32s<2>, in_f32>;
inline constexpr lua_CFunction imgui_end_table = entry<tdn_imgui_end_table>;
inline constexpr lua_CFunction imgui_file_browser_open = entry<tdn_imgui_file_browser_open>;

}  // namespace tdn::lua
