#pragma once
// The objects of the explicit graphics APIs that the engine and the renderers share: pipeline
// states, whose fields the engine writes itself, and command lists, whose id it reads. The
// renderer allocates, owns and releases both.

#include "tdc/types.h"

namespace tdc {

class GpuProgramData;

// A pipeline state. Fields follow the order the engine knows; the marked ones are the renderer's.
// Booleans are 0 or 1. The program data is cleared by the renderer when the data is destroyed
// (gpu_program_data_on_destroy), so it is either live or null.
struct PipelineStateRecord {
    u32 id = 0;
    char name[128] = {};
    i32 primitive_type = 4;  // the seam's primitive codes (tdc/vertex_layout.h)
    u8 blending = 0;
    i32 blend_factor_source = 1;  // the renderer's blend-factor codes
    i32 blend_factor_destination = 0;
    i32 fill_mode = 2;  // 0 points, 1 lines, 2 filled
    // The renderer's: the values of the last build.
    i32 build_value_1 = 0;
    i32 build_value_2 = 0;
    i32 cull_mode = 0;  // 0 none, 1 back, 2 front, 3 both
    u8 ccw = 1;
    f32 line_width = 1.0f;
    f32 depth_bias = 0.0f;
    f32 depth_bias_clamp = 0.0f;
    f32 depth_bias_slope_scaled = 0.0f;
    // The renderer's: whether a build succeeded since the last change it saw.
    u8 built = 0;
    u8 depth_test = 0;
    u8 depth_read_only = 0;
    // The renderer's: the program revision the build used.
    u32 built_revision = 0;
    u8 sample_shading = 0;
    f32 min_sample_shading = 0.0f;
    u8 has_vertex_binding = 0;
    GpuProgramData* program_data = nullptr;
};

// A command list (command buffer). Type 0 is a primary list, 1 a bundle (a secondary list).
class CommandList {
public:
    virtual ~CommandList() = default;
    u32 id = 0;
    i32 type = 0;
    u32 swapchain_buffer_index = 0;
};

// A texture sampler; the engine reads only its id, the first field.
class TextureSampler {
public:
    virtual ~TextureSampler() = default;
    u32 id = 0;
};

inline constexpr i32 kCommandListPrimary = 0;
inline constexpr i32 kCommandListBundle = 1;

}  // namespace tdc
