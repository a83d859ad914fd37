#pragma once
// Pipeline states of the explicit graphics APIs, exported to hosts and native plugins. The
// window's renderer owns each pipeline state and names it by id; the engine writes its program,
// name and attributes and forwards build, bind and kill. Window ids follow the window-id rule.
//
// The Vulkan renderer's render passes flip the viewport so that clip-space +y points up, as in
// OpenGL: programs fed the OpenGL-convention matrices (the camera's projection, the built-in
// uniforms) draw upright, and a program written for Vulkan's own convention (y down, or fed the
// "_vk" matrices that flip y) draws upside down.

#include "tdn/export.h"

// The program must be a GPU program node of the window; its data object and the name (at most
// 127 characters; a null or empty name keeps the renderer's) are written; `text` is ignored.
TDN_API bool tdn_renderer_pipeline_state_create(int window, int* out_id, const char* name, int gpu_program_id,
                                                const char* text);
TDN_API bool tdn_renderer_pipeline_state_kill(int window, int pipeline_state_id);
// Builds the pipeline for the program's stages and the attributes set so far. `value` (and
// `value_1`) is the id of the descriptor set whose layout the pipeline takes (0: none);
// `value_2` is the render target it draws into (0: the window's images).
TDN_API bool tdn_renderer_pipeline_state_build(int window, int pipeline_state_id, int value);
TDN_API bool tdn_renderer_pipeline_state_build_v3(int window, int pipeline_state_id, int value_1,
                                                  int value_2);
// Names, compared exactly: "DEPTH_TEST", "DEPTH_READ_ONLY", "BLENDING", "BLENDING_FACTORS_COLOR"
// (x source, y destination), "FILL_MODE", "PRIMITIVE_TYPE", "CULL_MODE", "CCW",
// "HAS_VERTEX_BINDING", "SAMPLE_SHADING". Booleans are stored as 0 or 1.
TDN_API bool tdn_renderer_pipeline_state_set_attrib_4i(int window, int pipeline_state_id, const char* name,
                                                       int x, int y, int z, int w);
// "DEPTH_BIAS", "DEPTH_BIAS_CLAMP", "DEPTH_BIAS_SLOPE_SCALED", "LINE_WIDTH", "MIN_SAMPLE_SHADING".
TDN_API bool tdn_renderer_pipeline_state_set_attrib_4f(int window, int pipeline_state_id, const char* name,
                                                       float x, float y, float z, float w);
TDN_API bool tdn_renderer_pipeline_state_bind(int window, int pipeline_state_id);
