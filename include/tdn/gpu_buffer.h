#pragma once
// GPU buffers, exported to hosts and native plugins: uniform, shader-storage and atomic-counter
// buffers, kept as registry records of the scene and named by record id. Every function takes
// the window by id (0: the current window) and finds the buffer in that window's registry copy.
// Without that window or buffer, or for a null pointer, a function answers false (null for the
// map forms) and does nothing; otherwise it answers whether the buffer did what was asked: a
// transfer past the buffer's size or a binding point past the renderer's is refused.

#include "tdn/export.h"

// Kinds: "UNIFORM", "SHADER_STORAGE" (or "STORAGE"), "ATOMIC_COUNTER", compared exactly; any other
// text makes a uniform buffer. Usages: the nine "GL_<STATIC|DYNAMIC|STREAM>_<DRAW|READ|COPY>"
// names; null or empty is "GL_STATIC_READ". The id goes into *id only when the buffer was
// allocated; a size of 0, or one past the renderer's limit, allocates nothing.
TDN_API bool tdn_gpu_buffer_create(int window, int* id, const char* type, const char* usage, unsigned int size,
                                   const char* state);
// A uniform buffer sized for uniform block `block_index` of the GPU program.
TDN_API bool tdn_gpu_buffer_create_uniform(int window, int* id, const char* usage, int program,
                                           unsigned int block_index, const char* state);

TDN_API bool tdn_gpu_buffer_bind(int window, int buffer);
TDN_API bool tdn_gpu_buffer_unbind(int window, int buffer);
TDN_API bool tdn_gpu_buffer_bind_base(int window, int buffer, unsigned int index);
TDN_API bool tdn_gpu_buffer_bind_range(int window, int buffer, unsigned int index, int offset, unsigned int size);
// The buffer's bytes until unmap. *size (when given) is the buffer's size, written whenever the
// buffer is found. Access: "GL_READ_ONLY", "GL_WRITE_ONLY", "GL_READ_WRITE"; null reads and writes.
TDN_API unsigned char* tdn_gpu_buffer_map(int window, int buffer, const char* access, unsigned long long* size);
TDN_API unsigned char* tdn_gpu_buffer_map_range(int window, int buffer, unsigned long long offset,
                                                unsigned long long length, const char* access,
                                                unsigned long long* size);
TDN_API bool tdn_gpu_buffer_unmap(int window, int buffer);

// Bytes at a byte offset: 4, 8, 12 or 16 of the values.
TDN_API bool tdn_gpu_buffer_sub_data_write_1f(int window, int buffer, unsigned long long offset, float* values);
TDN_API bool tdn_gpu_buffer_sub_data_write_2f(int window, int buffer, unsigned long long offset, float* values);
TDN_API bool tdn_gpu_buffer_sub_data_write_3f(int window, int buffer, unsigned long long offset, float* values);
TDN_API bool tdn_gpu_buffer_sub_data_write_4f(int window, int buffer, unsigned long long offset, float* values);
TDN_API bool tdn_gpu_buffer_sub_data_write_1ui(int window, int buffer, unsigned long long offset,
                                               unsigned int* value);
// The values are written only when the read was done.
TDN_API bool tdn_gpu_buffer_sub_data_read_1f(int window, int buffer, unsigned long long offset, float* values);
TDN_API bool tdn_gpu_buffer_sub_data_read_2f(int window, int buffer, unsigned long long offset, float* values);
TDN_API bool tdn_gpu_buffer_sub_data_read_3f(int window, int buffer, unsigned long long offset, float* values);
TDN_API bool tdn_gpu_buffer_sub_data_read_4f(int window, int buffer, unsigned long long offset, float* values);
TDN_API bool tdn_gpu_buffer_sub_data_read_1ui(int window, int buffer, unsigned long long offset,
                                              unsigned int* value);

TDN_API bool tdn_gpu_buffer_set_value_1ui(int window, int buffer, unsigned long long offset, unsigned int value);
TDN_API bool tdn_gpu_buffer_set_value_1f(int window, int buffer, unsigned long long offset, float x);
TDN_API bool tdn_gpu_buffer_set_value_2f(int window, int buffer, unsigned long long offset, float x, float y);
TDN_API bool tdn_gpu_buffer_set_value_3f(int window, int buffer, unsigned long long offset, float x, float y,
                                         float z);
TDN_API bool tdn_gpu_buffer_set_value_4f(int window, int buffer, unsigned long long offset, float x, float y,
                                         float z, float w);
// As _4f without an answer.
TDN_API void tdn_gpu_buffer_set_value_4f_v2(int window, int buffer, unsigned long long offset, float x, float y,
                                            float z, float w);
TDN_API bool tdn_gpu_buffer_get_value_1f(int window, int buffer, unsigned long long offset, float* x);
TDN_API bool tdn_gpu_buffer_get_value_2f(int window, int buffer, unsigned long long offset, float* x, float* y);
TDN_API bool tdn_gpu_buffer_get_value_3f(int window, int buffer, unsigned long long offset, float* x, float* y,
                                         float* z);
TDN_API bool tdn_gpu_buffer_get_value_4f(int window, int buffer, unsigned long long offset, float* x, float* y,
                                         float* z, float* w);
// Sixteen floats in the core's matrix element order.
TDN_API bool tdn_gpu_buffer_set_value_4x4f(int window, int buffer, unsigned long long offset, float* m);
// The texture's 64-bit bindless handle.
TDN_API bool tdn_gpu_buffer_set_value_1ui64_bindless_texture(int window, int buffer, unsigned long long offset,
                                                             int texture);
// A matrix of a camera or 3D object chosen by keyword: a keyword holding "camera" takes a
// camera and "view_projection_vk", "view_projection", "inv_view", "view", "inv_projection_vk",
// "projection_vk", "inv_projection" or "projection" (the first contained wins; the _vk forms
// give Vulkan clip space); one holding "object" takes any 3D object and "local_transform",
// "global_transform_inv_transp", "global_transform_inv" or "global_transform".
TDN_API bool tdn_gpu_buffer_set_matrix4x4(int window, int buffer, unsigned long long offset, int node,
                                          const char* keyword);
// The u32 counter at the byte offset.
TDN_API bool tdn_gpu_buffer_atomic_counter_set_value(int window, int buffer, unsigned long long offset,
                                                     unsigned int value);
TDN_API bool tdn_gpu_buffer_atomic_counter_get_value(int window, int buffer, unsigned long long offset,
                                                     unsigned int* value);
