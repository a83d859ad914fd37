#pragma once
// The exported PhysX 3 family: scenes made from a description, global settings, stepping, and the
// plugin's version and GPU information, answered by the plugin of kind "PhysX3"
// (tdc/physx_plugins.h says what the engine's own plugin file accepts). Scenes are int ids that the
// plugin makes; the engine keeps none of them and passes them on as given.
//
// The functions marked "loads" obtain the plugin on first use, loading the file registered for
// "PhysX3" (a failed load is tried again on the next call); every other one reads the engine's cache
// and answers false until a loading one has loaded it. Without the plugin every function answers
// false and calls nothing. Otherwise a function answers true once the plugin was called, or the
// plugin's answer where its line says so. Null out-pointers answer false before the plugin is
// called.

#include "tdn/export.h"
#include "tdn/physx_scene.h"

// Loads: the plugin is there.
TDN_API bool tdn_physx3_load_plugin();
// Loads; hands the renderer context of window 0 to the plugin, then starts it (its answer). False
// without a window or renderer, the plugin staying loaded.
TDN_API bool tdn_physx3_start();
// The plugin's answer; never loads.
TDN_API bool tdn_physx3_stop();
// Loads: three version numbers.
TDN_API bool tdn_physx3_get_version(int* version);
TDN_API bool tdn_physx3_get_physx_version(unsigned int* version);

// Loads. The plugin's information about its CUDA GPU: read_physx_info answers the plugin's answer;
// the name is false when the plugin reports none (the buffer, 128 bytes, untouched).
TDN_API bool tdn_physx3_read_physx_info();
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_name(char* name);
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_num_multiprocessors(int* count);
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_clock_frequency_khz(int* frequency);
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_total_memory_size_kb(int* size);
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_is_dedicated(int* dedicated);
TDN_API bool tdn_physx3_physx_info_get_cuda_gpu_support_arch(const char* arch, int* supported);

// Loads. The GPU queries: the name is "CPU" when the plugin reports no GPU; the memory size is the
// plugin's KB figure in whole MB. is_gpu_supported, gpu_is_dedicated and gpu_is_arch_sm_supported
// answer the plugin's answer.
TDN_API bool tdn_physx3_is_gpu_supported();
TDN_API bool tdn_physx3_gpu_get_name(char* name);
// Also false without a kernel state.
TDN_API bool tdn_physx3_gpu_get_num_multiprocessors(unsigned long long* count);
TDN_API bool tdn_physx3_gpu_get_clock_frequency_khz(unsigned long long* frequency);
TDN_API bool tdn_physx3_gpu_get_total_memory_size_mb(unsigned long long* size);
TDN_API bool tdn_physx3_gpu_is_dedicated();
TDN_API bool tdn_physx3_gpu_is_arch_sm_supported(const char* arch);

// Loads: settings for the scenes made after them. set_simulation_scales answers the plugin's
// answer.
TDN_API bool tdn_physx3_set_simulation_scales(float length, float mass, float speed);
TDN_API bool tdn_physx3_set_gpu_mem_size_factor(int factor);
TDN_API bool tdn_physx3_set_solver_iteration_counts(int position, int velocity);
TDN_API bool tdn_physx3_set_max_depenetration_velocity(float velocity);
TDN_API bool tdn_physx3_set_contact_rest_offset(float contact, float rest);

// A scene from the record (see tdn/physx_scene.h): the id is written when the out-pointer is not
// null, 0 and below included; true only for a scene made. A null record answers false.
TDN_API bool tdn_physx3_create_scene(int* scene, const physx3_scene_config* record);
// The plugin's answers.
TDN_API bool tdn_physx3_set_scene_gravity(int scene, float x, float y, float z);
// Takes as many fixed steps as the elapsed time holds (see tdc/physx_plugins.h).
TDN_API bool tdn_physx3_run_simulation(int scene, float elapsed, float fixed_step);
TDN_API bool tdn_physx3_run_simulation_step(int scene, float dt);
TDN_API bool tdn_physx3_fetch_results(int scene);
TDN_API bool tdn_physx3_check_results(int scene);
// The scene id is not used: the plugin moves the bound objects of every scene, or forgets every
// scene's contacts.
TDN_API bool tdn_physx3_scene_sync_3d_objects(int scene);
TDN_API bool tdn_physx3_scene_reset_all_contacts(int scene);
// The visual debugger; the plugin's answers (the engine's own plugin file has none: false).
TDN_API bool tdn_physx3_pvd_connect(const char* address, int port);
TDN_API bool tdn_physx3_pvd_disconnect();
