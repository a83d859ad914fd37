#pragma once
// Vulkan device information, exported to hosts and native plugins.
//
// Window-less (tdn_vk_*): the core library's window-less Vulkan renderer, made by tdn_vk_init and
// released by tdn_vk_cleanup (or at the engine's shutdown), is fetched again on every call; every
// getter answers false (or 0) without it. The first int argument is accepted and ignored: it is
// not a window id. GPUs are named by a zero-based index.
//
// Window-bound (tdn_renderer_vk_*): the window that the id names by the window-id rule (0: the
// only window, else the calling thread's), its renderer, and that renderer's GPU of the index. No
// window answers false, 0 or 0.0; a renderer of another API answers as one without Vulkan.
//
// Names are copied into a buffer of at least 64 bytes: exactly its first 63 bytes are written, at
// most 62 characters of the name and then zero bytes, so that it is always terminated; byte 63 is
// left as it was. Feature names, limit names and the driver text are written by the renderer into
// the first 127 bytes of the caller's buffer. A null name argument answers false (or 0) and never
// reaches the renderer.
//
// Limit type codes and their texts (four characters and a terminating zero): 0 "1u32", 1 "1s32",
// 2 "1u64", 3 "1f32", 4 "3u32", 5 "2u32", 6 "2f32". Values are read with the getter of their
// element type.

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API bool tdn_vk_init(const char* text);
TDN_API bool tdn_vk_cleanup();

// 1 with the count written, 0 without a renderer or a place for the count.
TDN_API unsigned long long tdn_vk_instance_get_num_layers(int, unsigned long long* count);
TDN_API bool tdn_vk_instance_get_layer_name(int, unsigned long long index, char* name);
TDN_API unsigned long long tdn_vk_instance_get_num_extensions(int, unsigned long long* count);
TDN_API bool tdn_vk_instance_get_extension_name(int, unsigned long long index, char* name);
TDN_API bool tdn_vk_get_num_gpus(int, unsigned long long* count);
TDN_API bool tdn_vk_gpu_get_name(int, unsigned long long gpu, char* name);
// Either pointer may be null.
TDN_API bool tdn_vk_gpu_get_device_id(int, unsigned long long gpu, unsigned long long* vendor_id,
                                      unsigned long long* device_id);
TDN_API bool tdn_vk_gpu_get_num_extensions(int, unsigned long long gpu, unsigned long long* count);
TDN_API bool tdn_vk_gpu_get_extension_name(int, unsigned long long gpu, unsigned long long index, char* name);
TDN_API bool tdn_vk_gpu_get_num_layers(int, unsigned long long gpu, unsigned long long* count);
TDN_API bool tdn_vk_gpu_get_layer_name(int, unsigned long long gpu, unsigned long long index, char* name);
TDN_API bool tdn_vk_gpu_get_api_version(int, unsigned long long gpu, unsigned int* major, unsigned int* minor,
                                        unsigned int* patch);
TDN_API bool tdn_vk_gpu_get_nvidia_driver_version(int, unsigned long long gpu, unsigned int* a,
                                                  unsigned int* b, unsigned int* c, unsigned int* d);
TDN_API unsigned long long tdn_vk_gpu_get_num_memory_heaps(int, unsigned long long gpu);
// In MiB.
TDN_API unsigned int tdn_vk_gpu_get_heap_size(int, unsigned long long gpu, unsigned long long heap);
TDN_API bool tdn_vk_gpu_properties_get_device_type(int, unsigned long long gpu, unsigned int* type);
TDN_API bool tdn_vk_shader_core_properties_amd_get_value(int, unsigned long long gpu, const char* name,
                                                         unsigned int* value);
// A property is numeric (into `value`) or a text (into `text`); either pointer may be null.
TDN_API bool tdn_vk_driver_properties_khr_get_value(int, unsigned long long gpu, const char* name, int* value,
                                                    char* text);
TDN_API bool tdn_vk_gpu_get_num_physical_device_features(int, unsigned long long gpu,
                                                         unsigned long long* count);
TDN_API bool tdn_vk_gpu_get_physical_device_feature_vulkan_version(int, unsigned long long gpu,
                                                                   unsigned long long index,
                                                                   unsigned int* major, unsigned int* minor);
TDN_API bool tdn_vk_gpu_get_physical_device_feature_value(int, unsigned long long gpu,
                                                          unsigned long long index, unsigned int* value);
TDN_API bool tdn_vk_gpu_get_physical_device_feature_name(int, unsigned long long gpu,
                                                         unsigned long long index, char* name);
TDN_API bool tdn_vk_gpu_get_physical_device_feature_index(int, unsigned long long gpu, const char* name,
                                                          unsigned long long* index);
TDN_API bool tdn_vk_gpu_get_num_physical_device_limits(int, unsigned long long gpu,
                                                       unsigned long long* count);
// The type text of a limit into at least 5 bytes; false, nothing written, when the renderer does not
// answer or answers a code outside 0 to 6.
TDN_API bool tdn_vk_gpu_get_physical_device_limit_type(int, unsigned long long gpu, unsigned long long index,
                                                       char* type);
TDN_API bool tdn_vk_gpu_get_physical_device_limit_name(int, unsigned long long gpu, unsigned long long index,
                                                       char* name);
TDN_API bool tdn_vk_gpu_get_physical_device_limit_index(int, unsigned long long gpu, const char* name,
                                                        unsigned long long* index);
TDN_API bool tdn_vk_gpu_get_physical_device_limit_3u32(int, unsigned long long gpu, unsigned long long index,
                                                       unsigned int* x, unsigned int* y, unsigned int* z);
TDN_API bool tdn_vk_gpu_get_physical_device_limit_3s32(int, unsigned long long gpu, unsigned long long index,
                                                       int* x, int* y, int* z);
TDN_API bool tdn_vk_gpu_get_physical_device_limit_3f32(int, unsigned long long gpu, unsigned long long index,
                                                       float* x, float* y, float* z);
TDN_API bool tdn_vk_gpu_get_physical_device_limit_3u64(int, unsigned long long gpu, unsigned long long index,
                                                       unsigned long long* x, unsigned long long* y,
                                                       unsigned long long* z);
TDN_API bool tdn_vk_gpu_is_extension_supported(int, unsigned long long gpu, const char* name);

TDN_API unsigned int tdn_renderer_vk_get_feature_state(int window, unsigned long long gpu, const char* name);
TDN_API unsigned int tdn_renderer_vk_gpu_get_limit_ui32(int window, unsigned long long gpu, const char* name);
TDN_API float tdn_renderer_vk_gpu_get_limit_f32(int window, unsigned long long gpu, const char* name);
// Into the caller's array of four.
TDN_API bool tdn_renderer_vk_gpu_get_limit_4ui32(int window, unsigned long long gpu, const char* name,
                                                 unsigned int* values);
TDN_API bool tdn_renderer_vk_gpu_get_limit_4f32(int window, unsigned long long gpu, const char* name,
                                                float* values);
TDN_API bool tdn_renderer_vk_mesh_shader_get_property_value_nv(int window, unsigned long long gpu,
                                                               const char* name, unsigned int* x,
                                                               unsigned int* y, unsigned int* z);
TDN_API bool tdn_renderer_vk_shader_core_properties_amd_get_value(int window, unsigned long long gpu,
                                                                  const char* name, unsigned int* value);
TDN_API bool tdn_renderer_vk_gpu_is_extension_supported(int window, unsigned long long gpu, const char* name);
