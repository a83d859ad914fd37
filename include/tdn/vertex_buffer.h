#pragma once
// The exported vertex-buffer family: raw vertex buffers that the kernel lists (no registry
// records), found by their core id. The window argument selects the renderer of the call by the
// window-id rule; a window that is not found, or an id that is not listed, fails (false, null for
// the map) and changes nothing. Each call holds the kernel's list lock across its lookup and its
// use, so a buffer cannot be killed by another thread while a call uses it.

#include "tdn/export.h"
#include "tdn/types.h"

// A buffer of a vertices of b bytes (tdc::VertexBuffer::alloc) listed with its id written; false,
// with nothing listed and no id written, for a null id, a missing window or a failed alloc.
TDN_API bool tdn_vertex_buffer_create(int window, int* id, u64 a, u64 b);
TDN_API bool tdn_vertex_buffer_kill(int window, int id);
TDN_API bool tdn_vertex_buffer_bind(int window, int id);
TDN_API bool tdn_vertex_buffer_unbind(int window, int id);
TDN_API bool tdn_vertex_buffer_draw_points(int window, int id, u32 a, u32 b);
// `mode` is a tdc::LINE_RENDER_MODE, `type` a tdc::PRIMITIVE_TYPE of triangles.
TDN_API bool tdn_vertex_buffer_draw_lines(int window, int id, u32 a, u32 b, int mode);
TDN_API bool tdn_vertex_buffer_draw_triangles(int window, int id, u32 a, u32 b, int type);
// The window is not used: these need no renderer.
TDN_API bool tdn_vertex_buffer_set_vertex_attrib_data(int window, int id, u64 index, u32 components, int type,
                                                      int normalized, int stride, int offset);
TDN_API bool tdn_vertex_buffer_set_vertex_attrib_instancing_divisor(int window, int id, u64 index,
                                                                    int divisor);
// The mapped storage for the access name ("GL_WRITE_ONLY" ...), null when it does not map; the
// buffer's size goes to `size` when given.
TDN_API void* tdn_vertex_buffer_map(int window, int id, const char* mode, u64* size);
TDN_API bool tdn_vertex_buffer_unmap(int window, int id);
// Values at the 32-bit word `index`; writes past the size fail.
TDN_API bool tdn_vertex_buffer_set_value_1f(int window, int id, u64 index, float x);
TDN_API bool tdn_vertex_buffer_set_value_2f(int window, int id, u64 index, float x, float y);
TDN_API bool tdn_vertex_buffer_set_value_3f(int window, int id, u64 index, float x, float y, float z);
TDN_API bool tdn_vertex_buffer_set_value_4f(int window, int id, u64 index, float x, float y, float z,
                                            float w);
TDN_API bool tdn_vertex_buffer_set_value_4x4f(int window, int id, u64 index, const float* matrix);
TDN_API bool tdn_vertex_buffer_set_value_1ui(int window, int id, u64 index, u32 value);
// Fades `count` colours of a particle buffer, mapped for reading and writing with the current
// window's renderer: the alpha at byte offset + i * stride + 12 goes down by `decrement`, never
// below 0. When an access would lie outside the mapping, nothing is written, the buffer is unmapped
// and the answer is false; a count below 1 only maps and unmaps.
TDN_API bool tdn_vertex_buffer_particles_update_color_alpha(int id, int count, int offset, int stride,
                                                            float decrement);
