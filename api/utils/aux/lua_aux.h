#pragma once
// The td_utils entries of the auxiliary objects, splines, rays and maths whose results have a
// shape of their own (the plain ones are rows of api/utils/lua_utils.cpp over the binding kit).

#include "scripting/lua/binding.h"

namespace tdn::lua_aux {

// A number truncated toward zero to a whole number, in single precision (the tripod scales:
// 0.5 gives 0, 1.9 gives 1).
f32 arg_whole_f32(lua_State* L, int index);
using in_whole_f32 = tdn::lua::in_arg<arg_whole_f32>;
// The alignments take the kit's unsigned 64-bit integer.
using tdn::lua::in_u64;

// On a hit the index, the distance and the point; on a miss the single integer -1.
int raycast_cast_ray(lua_State* L);
int raycast_cast_ray_v2(lua_State* L);
int math_sqrt(lua_State* L);
int math_from_to_rotation_matrix3x3(lua_State* L);
int pack_rgba_u8(lua_State* L);
int rgb_change_saturation(lua_State* L);
int random(lua_State* L);
int random32(lua_State* L);
int random16(lua_State* L);
int random_uniform_int(lua_State* L);
int random_poisson(lua_State* L);
int random_normal(lua_State* L);

}  // namespace tdn::lua_aux
