#pragma once
// The script entries that the PhysX libraries share and that do more than call one export: templates
// over the kinds' traits (api/physics/physx_family.h). Each library's table names them for its kind;
// its other rows call the kind's exports through the binding kit.

#include "api/physics/physx_common.h"
#include "scripting/lua/binding.h"

namespace tdn::lua_physx {

// read_physx_info: a Lua boolean, false without the plugin.
template <class T>
int l_read_physx_info(lua_State* L) {
    physx::Plugin<T>* p = physx::loaded<T>();
    lua_pushboolean(L, p && p->read_physx_info() ? 1 : 0);
    return 1;
}

template <class T>
int l_get_version(lua_State* L) {
    int v[3] = {};
    if (physx::Plugin<T>* p = physx::loaded<T>()) p->get_version(v);
    return lua::push_values(L, v[0], v[1], v[2]);
}

template <class T>
int l_get_physx_version(lua_State* L) {
    physx::Plugin<T>* p = physx::loaded<T>();
    lua::push_int(L, p ? p->get_physx_version() : 0u);
    return 1;
}

// The gpu_* entries read the information operations: the name without a "CPU" fallback, the
// figures as the plugin gives them (the memory in KB, not divided).
template <class T>
int l_gpu_get_name(lua_State* L) {
    physx::Plugin<T>* p = physx::loaded<T>();
    const char* name = p ? p->physx_info_get_cuda_gpu_name() : nullptr;
    lua_pushlstring(L, name ? name : "", name ? strnlen(name, physx::kNameBytes - 1) : 0);
    return 1;
}

template <class T>
int l_gpu_get_num_multiprocessors(lua_State* L) {
    physx::Plugin<T>* p = physx::loaded<T>();
    lua::push_int(L, p ? p->physx_info_get_cuda_gpu_num_multiprocessors() : 0);
    return 1;
}

template <class T>
int l_gpu_get_clock_frequency_khz(lua_State* L) {
    physx::Plugin<T>* p = physx::loaded<T>();
    lua::push_int(L, p ? p->physx_info_get_cuda_gpu_clock_frequency_khz() : 0);
    return 1;
}

template <class T>
int l_gpu_get_total_memory_size_mb(lua_State* L) {
    physx::Plugin<T>* p = physx::loaded<T>();
    lua::push_int(L, p ? p->physx_info_get_cuda_gpu_total_memory_size_kb() : 0);
    return 1;
}

// 1 when the information's multiprocessor count is above 0.
template <class T>
int l_gpu_is_supported(lua_State* L) {
    physx::Plugin<T>* p = physx::loaded<T>();
    lua::push_bool(L, p && p->physx_info_get_cuda_gpu_num_multiprocessors() > 0);
    return 1;
}

template <class T>
int l_gpu_is_dedicated(lua_State* L) {
    physx::Plugin<T>* p = physx::loaded<T>();
    lua::push_bool(L, p && p->physx_info_get_cuda_gpu_is_dedicated());
    return 1;
}

template <class T>
int l_gpu_is_arch_sm_supported(lua_State* L) {
    const char* arch = lua::arg_string(L, 1);
    physx::Plugin<T>* p = physx::loaded<T>();
    lua::push_bool(L, p && p->physx_info_get_cuda_gpu_support_arch(arch));
    return 1;
}

// The builders of the first form: the description built in the entry, the id pushed unchanged.
template <class T>
int push_scene(lua_State* L, const tdc::PhysXSceneDesc& desc) {
    lua::push_int(L, physx::create_scene_from_desc<T>(desc));
    return 1;
}

// create_scene(gpu, value)
template <class T>
int l_create_scene(lua_State* L) {
    const int gpu = lua::arg_i32(L, 1);
    const float value = lua::arg_float(L, 2);
    return push_scene<T>(L, physx::builder_desc(value, 0, 0, 1, gpu, tdc::kPhysXBroadphaseSap));
}

// create_scene_v2(gpu, value, option0)
template <class T>
int l_create_scene_v2(lua_State* L) {
    const int gpu = lua::arg_i32(L, 1);
    const float value = lua::arg_float(L, 2);
    const int option0 = lua::arg_i32(L, 3);
    return push_scene<T>(L, physx::builder_desc(value, option0, 0, 1, gpu, tdc::kPhysXBroadphaseSap));
}

// create_scene_broadphase_<code>(value, option0, option2, option3): `Gpu` sets the GPU byte.
template <class T, u32 Code, int Gpu>
int l_create_scene_broadphase(lua_State* L) {
    const float value = lua::arg_float(L, 1);
    const int o0 = lua::arg_i32(L, 2), o2 = lua::arg_i32(L, 3), o3 = lua::arg_i32(L, 4);
    return push_scene<T>(L, physx::builder_desc(value, o0, o2, o3, Gpu, Code));
}

// create_scene_broadphase_mbp(value, option0, option2, option3, min x, y, z, max x, y, z)
template <class T>
int l_create_scene_broadphase_mbp(lua_State* L) {
    const float value = lua::arg_float(L, 1);
    const int o0 = lua::arg_i32(L, 2), o2 = lua::arg_i32(L, 3), o3 = lua::arg_i32(L, 4);
    float lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = lua::arg_float(L, 5 + i);
        hi[i] = lua::arg_float(L, 8 + i);
    }
    return push_scene<T>(L, physx::builder_desc(value, o0, o2, o3, 0, tdc::kPhysXBroadphaseMbp, lo, hi));
}

// The mesh creators' script forms over a kind's two mesh exports: the first always with the flag
// false, the others with the flag last in Lua, handed to the export right after the mesh id.
template <auto Mesh>
bool mesh_v1(int scene, int* actor, int mesh, float x, float y, float z, float density, int material) {
    return Mesh(scene, actor, mesh, 0, x, y, z, density, material);
}
template <auto Mesh>
bool mesh_v2(int scene, int* actor, int mesh, float x, float y, float z, float density, int material,
             int flag) {
    return Mesh(scene, actor, mesh, flag, x, y, z, density, material);
}
template <auto MeshWithoutScene>
bool mesh_v3(int* actor, int mesh, float x, float y, float z, float density, int material, int flag) {
    return MeshWithoutScene(actor, mesh, flag, x, y, z, density, material);
}

}  // namespace tdn::lua_physx
