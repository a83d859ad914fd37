#pragma once
// Renderer information, capabilities, raw integer state, GPU queries and GPU timers, exported to
// hosts and native plugins.
//
// A window id names a window by the window-id rule (0: the calling thread's window). A null
// out-pointer or buffer that a function needs gives false before the window is looked up; then no
// window or no renderer gives false (0 for the functions that answer a number). What codes, names,
// query types and timer values mean is the renderer's.
//
// Texts without a size argument go into a caller's buffer of at least 128 bytes: exactly its first
// 127 bytes are written, at most 126 characters and then zero bytes, so the text is always
// terminated; byte 127 is left as it was.

#include "tdn/export.h"
#include "tdn/types.h"

// The API's error code, cleared as it is read.
TDN_API bool tdn_renderer_get_opengl_error(int window, int* error);
// The code's name into `size` bytes: at most size - 1 characters, then zero bytes. False for a
// null buffer, a size of 0 or a code the renderer has no name for.
TDN_API bool tdn_renderer_get_opengl_error_code_str(int window, int code, char* buffer, unsigned long long size);
TDN_API bool tdn_renderer_get_api_version(int window, char* buffer);
// True without a text too, the buffer then left as it was.
TDN_API bool tdn_renderer_get_renderer_model(int window, char* buffer);
TDN_API bool tdn_renderer_get_renderer_vendor(int window, char* buffer);
TDN_API bool tdn_renderer_get_shading_language_version(int window, char* buffer);
TDN_API bool tdn_renderer_get_api_version_major(int window, int* major);
TDN_API bool tdn_renderer_get_api_version_minor(int window, int* minor);
TDN_API bool tdn_renderer_is_opengl_es(int window);

// OpenGL extensions of the window's render window (false without one).
TDN_API bool tdn_renderer_get_num_opengl_extensions(int window, unsigned long long* count);
TDN_API bool tdn_renderer_get_opengl_extension(int window, unsigned long long index, char* buffer);
// Writes 1 for an offered extension, else 0.
TDN_API bool tdn_renderer_check_opengl_extension(int window, const char* name, int* supported);

// GLX (0 and false on renderers without it).
TDN_API unsigned long long tdn_renderer_glx_get_server_num_extensions(int window);
TDN_API bool tdn_renderer_glx_get_server_extension(int window, unsigned long long index, char* buffer);
TDN_API unsigned long long tdn_renderer_glx_get_client_num_extensions(int window);
TDN_API bool tdn_renderer_glx_get_client_extension(int window, unsigned long long index, char* buffer);
// The attribute's value, 0 when the renderer gives none.
TDN_API int tdn_renderer_glx_get_renderer_info_int(int window, int attribute);
// The renderer writes into the buffer itself, within its first 127 bytes.
TDN_API bool tdn_renderer_glx_get_renderer_info_str(int window, int attribute, char* buffer);

// The drivers' GPU-memory figures in kilobytes. The NVIDIA availability and usage figures report 0
// or less as -1; the dedicated figure is written as given. The four AMD figures without a GPU
// argument need the window's render window.
TDN_API bool tdn_renderer_get_gpu_memory_dedicated_vidmem_kb_nv(int window, int* kb);
TDN_API bool tdn_renderer_get_gpu_memory_total_available_kb_nv(int window, int* kb);
TDN_API bool tdn_renderer_get_gpu_memory_current_available_kb_nv(int window, int* kb);
TDN_API bool tdn_renderer_get_gpu_memory_usage_kb_nv(int window, int* kb);
TDN_API bool tdn_renderer_get_gpu_free_texture_memory_kb_amd(int window, int* kb);
TDN_API bool tdn_renderer_get_gpu_free_vbo_memory_kb_amd(int window, int* kb);
TDN_API bool tdn_renderer_get_gpu_free_renderbuffer_memory_kb_amd(int window, int* kb);
TDN_API bool tdn_renderer_get_gpu_memory_usage_kb_amd(int window, int* kb);
TDN_API bool tdn_renderer_get_num_gpus_amd(int window, unsigned long long* count);
TDN_API bool tdn_renderer_get_gpu_memory_total_available_kb_amd(int window, unsigned long long gpu,
                                                                unsigned long long* kb);

// The renderer's capability table of named integer limits.
TDN_API bool tdn_renderer_get_num_capabilities(int window, unsigned long long* count);
TDN_API bool tdn_renderer_get_capability_name(int window, unsigned long long index, char* buffer);
TDN_API bool tdn_renderer_check_capability(int window, const char* name);
// Up to four values of a capability; any of the four pointers may be null.
TDN_API bool tdn_renderer_get_capability_4i(int window, const char* name, int* x, int* y, int* z, int* w);
// The first value of "GL_MAX_SUBROUTINES" and "GL_MAX_VERTEX_ATTRIBS"; 0 with success for a
// capability the renderer does not know.
TDN_API bool tdn_renderer_get_max_subroutines(int window, int* value);
TDN_API bool tdn_renderer_get_max_vertex_attribs(int window, int* value);
// Raw integer state by the API's pname. The single-value forms refuse a null pointer; the
// four-value form writes through the non-null ones.
TDN_API bool tdn_renderer_gl_get_integerv_1i(int window, int pname, int* value);
TDN_API bool tdn_renderer_gl_get_integerv_4i(int window, int pname, int* x, int* y, int* z, int* w);
TDN_API bool tdn_renderer_gl_get_integeri_1i(int window, int pname, int index, int* value);

// GPU queries by type name, and GPU timers; the ids are the renderer's.
TDN_API bool tdn_renderer_query_create(int window, unsigned int* id);
TDN_API bool tdn_renderer_query_kill(int window, unsigned int id);
TDN_API bool tdn_renderer_query_start(int window, unsigned int id, const char* type);
TDN_API bool tdn_renderer_query_stop(int window, unsigned int id, const char* type);
TDN_API bool tdn_renderer_query_is_available(int window, unsigned int id, bool* available);
TDN_API bool tdn_renderer_query_get(int window, unsigned int id, int* value);
TDN_API bool tdn_renderer_gpu_timer_start(int window, unsigned int* id);
TDN_API bool tdn_renderer_gpu_timer_stop(int window, unsigned int id);
// Asks for the value in any case; writes it only through a non-null pointer.
TDN_API bool tdn_renderer_gpu_timer_read(int window, unsigned int id, unsigned int* value);
