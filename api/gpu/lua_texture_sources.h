#pragma once
// td_texture's entries for data libraries, the heightmap generator and video textures
// (lua_texture_sources.cpp), and the colour byte their tables give.

#include <lua.hpp>

#include "tdn/types.h"

namespace tdn::lua {

// A colour field as a byte: the number narrowed to float, truncated toward zero, its low eight
// bits (300 gives 44, -1 gives 255). NaN, infinities and values past the 64-bit integer range give 0.
u8 colour_byte(f64 value);

int l_create_from_dynlib(lua_State* L);
int l_create_from_dynlib_v2(lua_State* L);
int l_create_cube_from_dynlib(lua_State* L);
int l_heman_generate_color_gradient(lua_State* L);
int l_heman_generate_island_map(lua_State* L);
int l_heman_generate_planet_map(lua_State* L);
int l_video_stream_open(lua_State* L);
int l_video_stream_grab_frame(lua_State* L);
int l_video_stream_close(lua_State* L);
int l_video_get_duration(lua_State* L);
int l_video_get_framerate(lua_State* L);
int l_video_time_to_frame(lua_State* L);
int l_video_seek_frame_time(lua_State* L);
int l_video_seek_frame(lua_State* L);

}  // namespace tdn::lua
