#pragma once
// The sweep over every entry of every script library: each called with arguments of the wrong
// kinds and extreme values. Nothing may crash, and none raises a Lua error, except the standard
// argument error of a table-walking entry whose table argument is not a table.
//
// The GUI's entries are swept in three states of the current window's GUI: none (no context),
// context (init done, no frame open) and frame (each entry called inside frame_begin ... frame_end,
// the frame ended after its calls). The other libraries are swept in the first.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "lua_test_state.h"
#include "os/socket.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace tdn::test {

using StatePtr = std::unique_ptr<lua_State, tdn::test::StateCloser>;

// Calls each function of the td_ libraries with each argument list under pcall; answers the Lua
// errors, one a line.
inline constexpr const char* kSweep = R"(
local args = {
  {},
  {nil, nil, nil},
  {-1, -1, -1, -1, -1, -1},
  {math.maxinteger, math.mininteger, math.maxinteger, math.mininteger},
  {0/0, 1/0, -1/0, 1e308, -1e308},
  {"", "", "", ""},
  {"x", 1, "y", 2, "z", 3},
  {"", 20, 3, 20, 3, 20},
  {{}, {}, {}},
  {true, false, true},
  {string.rep("a", 70000), string.rep("b", 70000)},
  {print, coroutine.create(function() end)},
}
-- The table-walking entries and the position of their table argument.
local walkers = {
  ["td_vertex_pool.update_vertices_position"] = 3,
  ["td_vertex_pool.update_vertices_color"] = 3,
  ["td_vertex_pool.nbody_set_positions"] = 3,
  ["td_vertex_pool.nbody_set_velocities"] = 3,
  ["td_polyline.set_vertices_position"] = 4,
  ["td_polyline.set_vertices_color"] = 4,
  ["td_gpu_program.uniform1iv"] = 4,
  ["td_gpu_program.uniform1fv"] = 4,
  ["td_gpu_program.uniform2fv"] = 4,
  ["td_gpu_program.uniform3fv"] = 4,
  ["td_gpu_program.uniform4fv"] = 4,
  ["td_gpu_program.uniform1ui64v"] = 4,
  ["td_gpu_program.uniform_1ui64v"] = 4,
  ["td_texture.heman_generate_color_gradient"] = 3,
  ["td_texture.heman_generate_island_map"] = 5,
  ["td_texture.heman_generate_planet_map"] = 5,
}
-- The entries that block by design, called only with these argument lists.
local blocking = {
  ["td_utils.thread_sleep"] = {{0}, {1}},
}
-- The GUI state each td_imgui call is made in: made again before every call, since an entry
-- (terminate, a second frame_begin) may change it.
local gui_state = ...
local function enter_gui_state()
  if gui_state == "context" or gui_state == "frame" then td_imgui.init() end
  if gui_state == "frame" then td_imgui.frame_begin(320, 200, 10, 10, false, false, 0.016) end
end
local function leave_gui_state()
  if gui_state == "frame" then td_imgui.frame_end() end
end
-- Only the standard argument error, and only when the table argument is not a table.
local function allowed(name, a, err)
  local at = walkers[name]
  if not at or type(a[at]) == "table" then return false end
  local text = tostring(err)
  return text:find("bad argument #" .. at, 1, true) ~= nil and text:find("table expected", 1, true) ~= nil
end
local failures = {}
local names = {}
for name, lib in pairs(_G) do
  if type(lib) == "table" and name:sub(1, 3) == "td_" then names[#names + 1] = name end
end
table.sort(names)
for _, libname in ipairs(names) do
  local gui = libname == "td_imgui"
  if gui_state == "none" or gui then
  local entries = {}
  for k, v in pairs(_G[libname]) do
    if type(v) == "function" then entries[#entries + 1] = k end
  end
  table.sort(entries)
  for _, entry in ipairs(entries) do
    local name = libname .. "." .. entry
    for _, a in ipairs(blocking[name] or args) do
      if gui then enter_gui_state() end
      local ok, err = pcall(_G[libname][entry], table.unpack(a, 1, 6))
      if gui then leave_gui_state() end
      if not ok and not allowed(name, a, err) then failures[#failures + 1] = name .. ": " .. tostring(err) end
    end
  end
  end
end
return table.concat(failures, "\n")
)";

enum class GuiState { none, context, frame };

// The sweep runs in a scratch working directory: entries write files named by their arguments.
// The loopback seam stays on: the network entries reach no other machine, whatever host they get.
inline std::string sweep(GuiState gui = GuiState::none) {
    os::set_loopback_only(true);
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                          ("tdn_sweep_" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
    std::string out;
    {
        StatePtr s{luaL_newstate()};
        EXPECT_TRUE(lua_host_register_libraries(nullptr, s.get(), false));
        EXPECT_TRUE(lua_host_register_td_libraries(s.get(), "td_"));
        lua_State* L = s.get();
        static const char* const kStates[] = {"none", "context", "frame"};
        if (luaL_loadstring(L, kSweep) != LUA_OK) {
            out = lua_tostring(L, -1);
        } else {
            lua_pushstring(L, kStates[static_cast<int>(gui)]);
            if (lua_pcall(L, 1, 1, 0) != LUA_OK)
                out = std::string("error: ") + lua_tostring(L, -1);
            else
                out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        }
    }
    std::filesystem::current_path(before);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return out;
}

// A family's library swept with its ids: each function of `lib` (but those whose name contains
// one of `skip`) called with each id, and with the first id and each id, each followed by every
// argument list of a fixed set of bad values and the Lua table constructors of `extra_tails`. Then
// `after` (Lua statements, with `ids` in scope) runs. The Lua errors, one a line.
inline std::string sweep_library_with_ids(lua_State* L, const std::string& lib, const std::vector<int>& ids,
                                          const std::vector<std::string>& skip = {},
                                          const std::string& extra_tails = "",
                                          const std::string& after = "") {
    std::string id_list, skip_list;
    for (int id : ids) id_list += std::to_string(id) + ", ";
    for (const std::string& s : skip) skip_list += "\"" + s + "\", ";
    return eval(L, "local lib, ids, skip = " + lib + ", {" + id_list + "}, {" + skip_list + R"(}
        local tails = {
          {}, {-1, -1, -1, -1, -1}, {0/0, 1/0, -1/0, 1e308, -1e308, 0/0, 1/0, -1/0},
          {math.maxinteger, math.mininteger, math.maxinteger}, {"", "x", {}, true, print},
          {string.rep("a", 70000), string.rep("b", 70000)}, {1e30, 1e30, 1e30, 1e30},
          {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, )" +
                       extra_tails + R"(
        }
        local failures = {}
        local names = {}
        for k, v in pairs(lib) do
          local skipped = false
          for _, s in ipairs(skip) do skipped = skipped or k:find(s, 1, true) ~= nil end
          if type(v) == "function" and not skipped then names[#names + 1] = k end
        end
        table.sort(names)
        for _, name in ipairs(names) do
          for _, id in ipairs(ids) do
            for _, tail in ipairs(tails) do
              local ok, err = pcall(lib[name], id, table.unpack(tail))
              if not ok then failures[#failures + 1] = name .. ": " .. tostring(err) end
              ok, err = pcall(lib[name], ids[1], id, table.unpack(tail))
              if not ok then failures[#failures + 1] = name .. ": " .. tostring(err) end
            end
          end
        end
        )" + after + R"(
        return table.concat(failures, "\n"))");
}

}  // namespace tdn::test
