#pragma once
// Command lists, render passes, the swapchain and frames in flight of the explicit graphics APIs,
// exported to hosts and native plugins. The window's renderer owns every object and does the work;
// ids that name nothing reach it as no object, and its answer is returned. Window ids follow the
// window-id rule; null out-pointers answer false.

#include "tdn/export.h"

// Type 0 a primary list, 1 a bundle. A null out_id still creates the list.
TDN_API bool tdn_renderer_command_list_create(int window, int* out_id, int type);
// The same on the GPU that the renderer chooses for the index.
TDN_API bool tdn_renderer_vk_command_buffer_create(int window, int gpu_index, int* out_id, int type);
TDN_API bool tdn_renderer_command_list_kill(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_set_current(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_open(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_close(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_reset(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_execute(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_execute_secondary_cmd(int window, int primary_id, int secondary_id);
TDN_API bool tdn_renderer_command_list_execute_all_secondary_cmds(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_render_pass_begin(int window, int command_list_id, int flag);
TDN_API bool tdn_renderer_command_list_render_pass_begin_v2(int window, int command_list_id,
                                                            unsigned int value, int flag);
TDN_API bool tdn_renderer_command_list_render_pass_begin_v3(int window, int command_list_id, float* values,
                                                            unsigned int value, int flag);
TDN_API bool tdn_renderer_command_list_render_pass_end(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_pipeline_barrier(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_frame_begin(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_frame_end(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_bundle_begin(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_bundle_end(int window, int command_list_id);
TDN_API bool tdn_renderer_command_list_set_swapchain_buffer_index(int window, int command_list_id,
                                                                  unsigned int index);
TDN_API bool tdn_renderer_set_next_frame_command_buffer(int window, int command_list_id);
// "begin", "end" or "submit", compared exactly; any other name is false with nothing called.
TDN_API bool tdn_renderer_vk_command_buffer_op(int window, int command_list_id, const char* op);
TDN_API bool tdn_renderer_swapchain_get_buffer_count(int window, unsigned int* count);
TDN_API bool tdn_renderer_swapchain_get_current_buffer_index(int window, unsigned int* index);
TDN_API bool tdn_renderer_swapchain_get_reset_counter(int window, int* counter);
TDN_API bool tdn_renderer_swapchain_has_changed(int window);
TDN_API bool tdn_renderer_vk_frame_get_max_concurrent_frames(int window, unsigned int* count);
TDN_API bool tdn_renderer_vk_frame_set_max_concurrent_frames(int window, unsigned int count);
TDN_API bool tdn_renderer_vk_frame_get_active_command_buffer_index(int window, int* index);
TDN_API bool tdn_renderer_vk_frame_set_active_command_buffer_index(int window, int index);
TDN_API bool tdn_renderer_vk_frame_command_buffer_begin(int window, bool flag_1, bool flag_2);
TDN_API bool tdn_renderer_vk_frame_command_buffer_end(int window, bool flag_1, bool flag_2);
TDN_API bool tdn_renderer_wait_for_gpu_completion(int window);
// Makes the window's render context current on the calling thread, or releases it.
TDN_API bool tdn_renderer_bind_render_window(int window, bool bind);
