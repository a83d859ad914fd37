// Script library td_vertex_pool: its registration table in registration order.

#include <algorithm>
#include <vector>

#include "api/scene/points_lookup.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/vertex_pool.h"
#include "tdn/vertex_pool.h"

namespace {

using namespace tdn::lua;
// A compile-time constant, because in_pool below needs the node type as a template argument.
constexpr u32 kPool = tdc::NODE_TYPE_VERTEX_POOL;

// Takes the id from Lua argument 1 and looks in window 0. The result can be null, and both
// templates that call this test it before touching the record.
tdn::VertexPoolRecord* nbody_record(lua_State* L) {
    return tdn::points_lookup::find_nbody_record(0, arg_i32(L, 1));
}

// The records of the table into the CPU storage, floats [first, first + 4) of each vertex from 0
// on; the walk ends at the count or the pool's end. The storage then goes to the GPU before the
// next draw.
template <u32 First>
int update_vertices(lua_State* L) {
    // Raises a Lua error for anything but a table, before the pool is looked up or changed.
    luaL_checktype(L, 3, LUA_TTABLE);
    // A null pool here is not an error for the script: the function just returns without results.
    tdc::VertexPool* p = tdn::points_lookup::find_vertex_pool(0, arg_i32(L, 1));
    // Null stands for two cases at once, no such pool and a pool without CPU storage, so the
    // single test below covers both.
    auto* v = p ? static_cast<tdc::PoolVertex*>(p->get_pool_ptr()) : nullptr;
    if (!v) return 0;
    // The smaller number bounds the writes into the pool. With a count of 10 and a pool of 4, at
    // most vertices 0 to 3 are written.
    const u64 count = std::min(arg_count(L, 2), p->get_pool_size());
    // Writes go straight into the storage, with no cleared copy in between, so vertices the walk
    // does not reach keep their old values. The n-body setters below behave differently.
    walk_xyzw_table(L, 3, count, [&](u64 i, const f32* xyzw) {
        // First counts floats, not bytes: 0 covers bytes 0 to 15 of a vertex and 12 covers bytes
        // 48 to 63. The index steps by whole PoolVertex values, so a change to that struct's
        // layout must be matched by the offsets used in the table below.
        std::copy(xyzw, xyzw + 4, reinterpret_cast<f32*>(&v[i]) + First);
    });
    // Set even when no record was written, for example with a count of 0. Without the flag the new
    // values would stay in the CPU storage.
    p->get_vertex_pool_data()->set_dirty(true);
    return 0;
}

// {x, y, z, w} records into the first min(count, n) entries of an n-body array; slots no record
// fills become zero vectors.
template <tdc::vec4* (*Field)(tdn::VertexPoolRecord&)>
int nbody_vectors(lua_State* L) {
    // Checked before the record is looked up, so a wrong third argument raises an error even when
    // the id names nothing.
    luaL_checktype(L, 3, LUA_TTABLE);
    tdn::VertexPoolRecord* r = nbody_record(L);
    if (!r) return 0;
    // Argument 2 is read before the vector below exists, and the result never exceeds the length
    // of the body arrays.
    const u64 count = std::min(arg_count(L, 2), r->nbody_count);
    // Value-initialised, which is what clears the slots without a record. With a count of 5, 8
    // bodies and 3 records, bodies 0 to 2 take the records, 3 and 4 become zero, and 5 to 7 stay
    // as they were.
    std::vector<tdc::vec4> taken(count);
    walk_xyzw_table(L, 3, count, [&](u64 i, const f32* xyzw) {
        taken[i] = {xyzw[0], xyzw[1], xyzw[2], xyzw[3]};
    });
    // The body array is written only here, after the walk has finished. Field must return an array
    // with room for nbody_count entries.
    std::copy(taken.begin(), taken.end(), Field(*r));
    return 0;
}

// Plain numbers the same way: every value takes a slot, one that does not convert reads 0. A
// third argument that is no table does nothing.
template <f32* (*Field)(tdn::VertexPoolRecord&)>
int nbody_numbers(lua_State* L) {
    // Unlike nbody_vectors, which raises an error at this point, a wrong argument is ignored
    // silently.
    if (lua_type(L, 3) != LUA_TTABLE) return 0;
    tdn::VertexPoolRecord* r = nbody_record(L);
    if (!r) return 0;
    const u64 count = std::min(arg_count(L, 2), r->nbody_count);
    // The zeros remain in slots past the end of a short table, so bodies within the count but
    // without a value are reset to 0.
    std::vector<f32> taken(count, 0.0f);
    // The walk holds a key and a value at the same time, which makes two slots at its peak.
    luaL_checkstack(L, 2, nullptr);
    // A nil key tells lua_next to start at the first entry.
    lua_pushnil(L);
    // The loop has two exits because they leave the stack in different states: at the table's end
    // lua_next has already popped the key, while a stop at the count leaves it there.
    for (u64 i = 0;; ++i) {
        // Tested before the next value is fetched, so taken[count] is never written. With a count
        // of 0 this pops the initial nil at once.
        if (i == count) {
            lua_pop(L, 1);  // the key of a walk that stops before the table's end
            break;
        }
        // Keys are not looked at: values fill slots in the order lua_next yields them, so {[5] =
        // 2.0} fills slot 0, not slot 5.
        if (!lua_next(L, 3)) break;
        // With no flag pointer given, a value that does not convert simply yields 0. {1, "x", 3}
        // therefore gives 1, 0, 3, and the text "1.5" gives 1.5.
        taken[i] = static_cast<f32>(lua_tonumberx(L, -1, nullptr));
        // Removes the value but keeps the key, which the next lua_next call needs to continue.
        lua_pop(L, 1);
    }
    std::copy(taken.begin(), taken.end(), Field(*r));
    return 0;
}

using namespace tdn::points_lookup;

// One body per call: the id, the body index, then x, y, z and w from arguments 3 to 6.
template <bool (*Set)(int, int, u64, const tdc::vec4&)>
int nbody_set_vector(lua_State* L) {
    // The bool result is dropped, so a script cannot tell a refused call from a successful one.
    Set(0, arg_i32(L, 1), arg_count(L, 2),
        {arg_float(L, 3), arg_float(L, 4), arg_float(L, 5), arg_float(L, 6)});
    return 0;
}

// The pointer and the vertex count, null and 0 when it does not map.
int vb_map(lua_State* L) {
    // Passed by address and meaningful only if the mapping succeeds; the return below ignores it
    // otherwise.
    u64 count = 0;
    void* mapped = tdn_vertex_pool_map_vb(0, arg_i32(L, 1), &count);
    return push_values(L, mapped, mapped ? count : u64{0});
}

// Stands in for a getter in the table, returning as many numbers as the vb_get entries do, so
// scripts can unpack four values from either.
int four_zeros(lua_State* L) { return push_zeros(L, 4); }

// Entry is the text naming the Lua function. Each wrapper spells its own, so a new one must not
// copy a neighbour's literal.
template <Literal Entry>
using in_pool = in_live_node<kPool, Entry>;

// Named so that the table can register one function under two names without the two drifting
// apart.
constexpr lua_CFunction vertex_set_color =
    entry<TDN_C_VertexPool_SetVertexColor, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>;
constexpr lua_CFunction vertex_set_position =
    entry<TDN_C_VertexPool_SetVertexPosition, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>;
// Takes a pool node where vertex_set_position takes an id. Both Lua names that share this constant
// also share its literal, td_vertex_pool.vertex_setpos_ptr.
constexpr lua_CFunction vertex_setpos_ptr =
    entry<TDN_C_VertexPool_SetVertexPosition_ptr, in_pool<"td_vertex_pool.vertex_setpos_ptr">, in_count,
          in_f32, in_f32, in_f32, in_f32>;
constexpr lua_CFunction vertex_setcol_ptr =
    entry<TDN_C_VertexPool_SetVertexColor_ptr, in_pool<"td_vertex_pool.vertex_setcol_ptr">, in_count, in_f32,
          in_f32, in_f32, in_f32>;

// Get has to accept window, id, index and four separate float outputs, in that order; a function
// returning its colour through one array does not fit here.
template <auto Get>
constexpr lua_CFunction vb_get =
    entry<Get, current_window, in_i32, in_count, out_f32, out_f32, out_f32, out_f32>;
template <auto Set>
constexpr lua_CFunction vb_set = entry<Set, current_window, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>;

// Three entries share TDN_C_VertexPool_Init and differ in its middle arguments. create(n) passes
// false, false and 3, so it makes the same call as create_v2(n, false, 3); nbody_create passes
// true for the first flag, which create_v2 cannot reach. The template arguments 0 and 12 of
// update_vertices are float offsets into a vertex.
const tdn::lua::LibEntry entries[] = {
    {"create", entry<TDN_C_VertexPool_Init, in_count, fixed<false>, fixed<false>, fixed<3>, out_i32>},
    {"create_v2", entry<TDN_C_VertexPool_Init, in_count, fixed<false>, in_flag, in_i32, out_i32>},
    {"render", entry<TDN_C_VertexPool_Render, current_window, in_i32, in_i32, in_i32>},
    {"set_vertex_source", entry<tdn_vertex_pool_set_vertex_source, current_window, in_i32, in_i32>},
    {"set_vertex_source_v2", entry<tdn_vertex_pool_set_vertex_source_v2, current_window, in_i32, in_i32>},
    {"update_vertices_position", update_vertices<0>},
    {"update_vertices_color", update_vertices<12>},
    {"vertex_get_color", entry<tdn_vertex_pool_get_vertex_color, in_i32, in_count, out_f32s<4>>},
    {"vertex_get_position", entry<tdn_vertex_pool_get_vertex_position, in_i32, in_count, out_f32s<4>>},
    {"vertex_set_color", vertex_set_color},
    {"vertex_setcol", vertex_set_color},  // same as vertex_set_color
    {"vertex_set_position", vertex_set_position},
    {"vertex_setpos", vertex_set_position},  // same as vertex_set_position
    {"vb_get_vertex_color", vb_get<tdn_vertex_pool_vb_get_color>},
    {"vb_get_vertex_position", vb_get<tdn_vertex_pool_vb_get_position>},
    {"vb_get_vertex_normal", vb_get<tdn_vertex_pool_vb_get_normal>},
    {"vb_get_vertex_tangent", four_zeros},
    {"vb_map", vb_map},
    {"vb_set_vertex_color", vb_set<tdn_vertex_pool_vb_set_color>},
    {"vb_set_vertex_normal", vb_set<tdn_vertex_pool_vb_set_normal>},
    {"vb_set_vertex_position", vb_set<tdn_vertex_pool_vb_set_position>},
    {"vb_set_vertex_tangent", nothing},
    {"vb_unmap", entry<tdn_vertex_pool_unmap_vb, current_window, in_i32>},
    {"vertices_from_gpu_buffer",
     answer<tdn_vertex_pool_vertices_from_gpu_buffer, current_window, in_i32, in_i32>},
    {"vertices_to_gpu_buffer",
     answer<tdn_vertex_pool_vertices_to_gpu_buffer, current_window, in_i32, in_i32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"set_point_sprite_state", entry<tdn_vertex_pool_set_point_sprite_state, current_window, in_i32, in_i32>},
    {"nbody_create", entry<TDN_C_VertexPool_Init, in_count, fixed<true>, fixed<false>, fixed<3>, out_i32>},
    {"vertex_set_position_fast",
     entry<tdn_vertexpool_set_vertex_position_fast, in_i32, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"vertex_setpos_ptr", vertex_setpos_ptr},
    {"vertex_set_position_ptr", vertex_setpos_ptr},  // same as vertex_setpos_ptr
    {"vertex_setcol_ptr", vertex_setcol_ptr},
    {"vertex_set_color_ptr", vertex_setcol_ptr},  // same as vertex_setcol_ptr
    {"vb_set_vertex_position_ptr",
     entry<tdn_vertex_pool_vb_set_position_ptr, in_pool<"td_vertex_pool.vb_set_vertex_position_ptr">,
           in_count, in_f32, in_f32, in_f32, in_f32>},
    {"vb_set_vertex_color_ptr",
     entry<tdn_vertex_pool_vb_set_color_ptr, in_pool<"td_vertex_pool.vb_set_vertex_color_ptr">, in_count,
           in_f32, in_f32, in_f32, in_f32>},
    {"vb_get_vertex_position_ptr",
     entry<tdn_vertex_pool_vb_get_position_ptr, in_pool<"td_vertex_pool.vb_get_vertex_position_ptr">,
           in_count, out_f32, out_f32, out_f32, out_f32>},
    {"vb_get_vertex_color_ptr",
     entry<tdn_vertex_pool_vb_get_color_ptr, in_pool<"td_vertex_pool.vb_get_vertex_color_ptr">, in_count,
           out_f32, out_f32, out_f32, out_f32>},
    {"nbody_run_gravitational_simulation_step",
     entry<tdn_vertexpool_nbody_run_gravitational_simulation_step, current_window, in_i32, in_f32, in_f32>},
    {"nbody_set_positions", nbody_vectors<nbody_positions>},
    {"nbody_set_velocities", nbody_vectors<nbody_velocities>},
    {"nbody_set_masses", nbody_numbers<nbody_masses>},
    {"nbody_set_vel_damping", nbody_numbers<nbody_vel_damping>},
    {"nbody_set_position", nbody_set_vector<tdn_vertexpool_nbody_set_position>},
    {"nbody_set_velocity", nbody_set_vector<tdn_vertexpool_nbody_set_velocity>},
    {"nbody_set_mass", entry<tdn_vertexpool_nbody_set_mass, current_window, in_i32, in_count, in_f32>},
    {nullptr, nullptr},
};

}  // namespace

// Everything above has internal linkage, so this function is the file's only way out to the rest
// of the program.
bool luaopen_td_vertex_pool(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "vertex_pool", entries);
}
