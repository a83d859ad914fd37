/*
 * Turns exported tdn_renderer functions into Lua C functions at compile time: each constant is an
 * instance of lua::entry, whose template list names one kind per parameter of the exported
 * function, in parameter order. Reader kinds take script arguments from left to right,
 * current_window and none supply a value without using one, and out_handle receives a result and
 * pushes it. Both holds the entries shared by the two libraries and is instantiated once per
 * number reader; Vk inherits its instance and adds more. The constants hold no state between
 * calls.
 */
#pragma once
// The td_renderer (vk_descriptorset_*) and td_vk (descriptorset_*, push_constant_*) entries of
// descriptor sets and push constants. The two libraries read the same arguments but for one
// thing: where td_renderer reads bindings, offsets, sizes, handles and colour indices as numbers
// with the fraction dropped, td_vk reads them as integers (2.7 is binding 2 in one, 0 in the
// other). Add entries push the resource's handle, or kNoHandle when nothing was added; create
// pushes the id or 0; every other entry pushes nothing.

#include "scripting/lua/binding.h"
#include "tdn/descriptor_sets.h"

namespace tdn::lua_renderer::descriptor_sets {

// The largest 32-bit unsigned value, held in 64 bits so that scripts get 4294967295 and not -1
// where lua_Integer is 64 bits wide. Zero is not the mark for a failed add, so scripts must
// compare with this number.
inline constexpr unsigned long long kNoHandle = 4294967295ull;

// The handle an add entry pushes: left as kNoHandle unless the exported function writes it.
struct out_handle : lua::kind {
    // Must match the number of values push() leaves on the stack, since Lua takes a C function's
    // results by count.
    static constexpr int pushes = 1;
    unsigned long long value = kNoHandle;
    // The exported function writes through this pointer, so the object has to live across the call
    // and push() may run only afterwards.
    unsigned long long* arg() { return &value; }
    void push(lua_State* L) const { lua_pushinteger(L, static_cast<lua_Integer>(value)); }
};

using lua::current_window;
using lua::entry;
using lua::in_count;
using lua::in_f32;
using lua::in_i32;
using lua::in_int;
using in_f32x4 = lua::in_f32s<4>;
using in_f32x16 = lua::in_f32s<16>;
using in_i32x4 = lua::in_array<i32, 4, lua::arg_truncated_i32>;
using none = lua::fixed<0>;

// Create, kill, build, update and bind are one function in both libraries.
inline constexpr lua_CFunction create =
    entry<tdn_renderer_descriptorset_create, current_window, lua::out_i32>;
// The set id is a plain integer in both libraries, so 2.7 reads as id 0 here whichever library is
// called; only the N arguments below differ.
inline constexpr lua_CFunction kill = entry<tdn_renderer_descriptorset_kill, current_window, in_i32>;
inline constexpr lua_CFunction build = entry<tdn_renderer_descriptorset_build, current_window, in_i32>;
inline constexpr lua_CFunction update = entry<tdn_renderer_descriptorset_update, current_window, in_i32>;
inline constexpr lua_CFunction bind = entry<tdn_renderer_descriptorset_bind, current_window, in_i32>;

// The entries of both libraries, with `N` the reader of the arguments they read apart.
template <class N>
struct Both {
    // N reads the binding, the third script argument: given 2.7, Renderer passes 2 and Vk passes
    // 0.
    static constexpr lua_CFunction add_resource_gpu_buffer =
        entry<tdn_renderer_descriptorset_add_resource_gpu_buffer, current_window, in_i32, in_i32, N, in_i32,
              out_handle>;
    // Takes the add form's arguments with one N inserted second, for the handle the add entry
    // pushed, and has no out_handle. The texture and colour pairs below keep this pattern, so a
    // change to an add form's arguments belongs in its update form too.
    static constexpr lua_CFunction update_resource_gpu_buffer =
        entry<tdn_renderer_descriptorset_update_resource_gpu_buffer, current_window, in_i32, N, in_i32, N,
              in_i32>;
    static constexpr lua_CFunction add_resource_texture =
        entry<tdn_renderer_descriptorset_add_resource_texture, current_window, in_i32, in_i32, in_i32, N,
              in_i32, out_handle>;
    static constexpr lua_CFunction update_resource_texture =
        entry<tdn_renderer_descriptorset_update_resource_texture, current_window, in_i32, N, in_i32, in_i32,
              N, in_i32>;
    static constexpr lua_CFunction add_resource_rt_color =
        entry<tdn_renderer_descriptorset_add_resource_rt_color, current_window, in_i32, in_i32, N, in_i32, N,
              in_i32, out_handle>;
    static constexpr lua_CFunction update_resource_rt_color =
        entry<tdn_renderer_descriptorset_update_resource_rt_color, current_window, in_i32, N, in_i32, N,
              in_i32, N, in_i32>;
    // Offset and size both go through N, so a size of 16.5 is 16 for Renderer but 0 for Vk.
    static constexpr lua_CFunction add_push_constant_range =
        entry<tdn_renderer_descriptorset_add_push_constant_range, current_window, in_i32, N, N, in_i32>;
    static constexpr lua_CFunction push_constant_1f =
        entry<tdn_renderer_descriptorset_push_constant_1f, current_window, in_i32, in_f32, N, in_i32>;
    static constexpr lua_CFunction push_constant_1i =
        entry<tdn_renderer_descriptorset_push_constant_1i, current_window, in_i32, in_i32, N, in_i32>;
    // The four floats use four script arguments: the set id is argument 1, the values are 2 to 5,
    // N reads 6 and the last integer is 7.
    static constexpr lua_CFunction push_constant_4f =
        entry<tdn_renderer_descriptorset_push_constant_4f, current_window, in_i32, in_f32x4, N, in_i32>;
    // The values drop their fraction in both libraries, unlike the single value of
    // push_constant_1i: 2.7 is stored as 2 here and as 0 there.
    static constexpr lua_CFunction push_constant_4i =
        entry<tdn_renderer_descriptorset_push_constant_4i, current_window, in_i32, in_i32x4, N, in_i32>;
    // Sixteen values fill arguments 2 to 17, which puts N at 18 and the last integer at 19.
    static constexpr lua_CFunction push_constant_4x4f =
        entry<tdn_renderer_descriptorset_push_constant_4x4f, current_window, in_i32, in_f32x16, N, in_i32>;
    // No matrix elements come from the script here or in the two camera entries below, only an
    // integer, so N is argument 3.
    static constexpr lua_CFunction push_constant_object_matrix =
        entry<tdn_renderer_descriptorset_push_constant_object_matrix, current_window, in_i32, in_i32, N,
              in_i32>;
    static constexpr lua_CFunction push_constant_camera_view_matrix =
        entry<tdn_renderer_descriptorset_push_constant_camera_view_matrix, current_window, in_i32, in_i32, N,
              in_i32>;
    static constexpr lua_CFunction push_constant_camera_projection_matrix =
        entry<tdn_renderer_descriptorset_push_constant_camera_projection_matrix, current_window, in_i32,
              in_i32, N, in_i32>;
};
using Renderer = Both<in_count>;

// td_vk's own entries.
struct Vk : Both<in_int> {
    static constexpr lua_CFunction add_resource_empty_texture_array =
        entry<tdn_renderer_descriptorset_add_resource_empty_texture_array, current_window, in_i32,
              lua::in_u32, in_int, in_i32, out_handle>;
    static constexpr lua_CFunction update_resource_texture_array =
        entry<tdn_renderer_descriptorset_update_resource_texture_array, current_window, in_i32, in_int,
              in_int, in_i32, in_i32>;
    // Storage images: (storage image, texture, render target, colour index) with the ones an entry
    // does not take as none.
    static constexpr lua_CFunction add_resource_storage_image =
        entry<tdn_renderer_descriptorset_add_resource_storage_image, current_window, in_i32, in_i32, none,
              none, none, in_count, in_i32, out_handle>;
    // Script arguments (set, texture, binding, last) become the call (window, set, 0, texture, 0,
    // 0, binding, last, &handle).
    static constexpr lua_CFunction add_resource_storage_image_from_texture =
        entry<tdn_renderer_descriptorset_add_resource_storage_image, current_window, in_i32, none, in_i32,
              none, none, in_count, in_i32, out_handle>;
    // The one add form that takes a colour index, as argument 3, so its binding moves to argument
    // 4.
    static constexpr lua_CFunction add_resource_storage_image_from_render_target =
        entry<tdn_renderer_descriptorset_add_resource_storage_image, current_window, in_i32, none, none,
              in_i32, in_count, in_count, in_i32, out_handle>;
    // The handle comes second, then the same four source slots as in the add forms. Handle and
    // binding are read by in_count, not by the in_int of the inherited entries: 2.7 is binding 2
    // here and 0 in add_resource_texture.
    static constexpr lua_CFunction update_resource_storage_image =
        entry<tdn_renderer_descriptorset_update_resource_storage_image, current_window, in_i32, in_count,
              in_i32, none, none, none, in_count, in_i32>;
    static constexpr lua_CFunction update_resource_storage_image_from_texture =
        entry<tdn_renderer_descriptorset_update_resource_storage_image, current_window, in_i32, in_count,
              none, in_i32, none, none, in_count, in_i32>;
    static constexpr lua_CFunction update_resource_storage_image_from_render_target =
        entry<tdn_renderer_descriptorset_update_resource_storage_image, current_window, in_i32, in_count,
              none, none, in_i32, in_count, in_count, in_i32>;
    static constexpr lua_CFunction add_raytracing_storage_image =
        entry<tdn_renderer_descriptorset_add_raytracing_storage_image, current_window, in_i32, in_count,
              in_count, in_i32, out_handle>;
    static constexpr lua_CFunction update_raytracing_storage_image =
        entry<tdn_renderer_descriptorset_update_raytracing_storage_image, current_window, in_i32, in_count,
              in_count, in_count, in_i32>;
    static constexpr lua_CFunction add_raytracing_tlas =
        entry<tdn_renderer_descriptorset_add_raytracing_tlas, current_window, in_i32, in_count, in_count,
              in_i32, out_handle>;
    // Pushes nothing. The two add_all entries below take no geometry id, so their arguments do not
    // choose which cores they cover.
    static constexpr lua_CFunction push_geometry_core =
        entry<tdn_renderer_descriptorset_push_geometry_core, current_window, in_i32, in_i32>;
    static constexpr lua_CFunction add_all_geometry_cores_vertices =
        entry<tdn_renderer_descriptorset_add_all_geometry_cores_vertices, current_window, in_i32, in_count,
              in_i32, out_handle>;
    static constexpr lua_CFunction add_all_geometry_cores_indices =
        entry<tdn_renderer_descriptorset_add_all_geometry_cores_indices, current_window, in_i32, in_count,
              in_i32, out_handle>;
    static constexpr lua_CFunction add_resource_vertex_buffer =
        entry<tdn_renderer_descriptorset_add_resource_vertex_buffer, current_window, in_i32, in_i32, in_count,
              in_i32, out_handle>;
    static constexpr lua_CFunction add_resource_index_buffer =
        entry<tdn_renderer_descriptorset_add_resource_index_buffer, current_window, in_i32, in_i32, in_count,
              in_i32, out_handle>;
    // On a command list by id.
    static constexpr lua_CFunction list_push_constant_1f =
        entry<tdn_renderer_push_constant_1f, current_window, in_i32, in_i32, in_f32, in_int, in_i32>;
    // Two integers precede the value instead of one, so the value is argument 3 and the offset
    // argument 4.
    static constexpr lua_CFunction list_push_constant_1i =
        entry<tdn_renderer_push_constant_1i, current_window, in_i32, in_i32, in_i32, in_int, in_i32>;
    // The values are arguments 3 to 6, the offset is 7 and the last integer 8.
    static constexpr lua_CFunction list_push_constant_4f =
        entry<tdn_renderer_push_constant_4f, current_window, in_i32, in_i32, in_f32x4, in_int, in_i32>;
};

}  // namespace tdn::lua_renderer::descriptor_sets
