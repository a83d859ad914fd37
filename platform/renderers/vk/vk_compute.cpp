// Compute dispatches of the Vulkan renderer: the compute pipeline state bound on the current
// command list (with the descriptor set bound there for compute) dispatched there, outside a render
// pass, within the device's work-group counts.

#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "vk_renderer.h"

namespace tdc {

bool VkRenderer::gpu_program_run_compute(GpuProgramData* data, u32 x, u32 y, u32 z) {
    const char* op = "gpu_program_run_compute";
    if (!data) {
        tracef_error("Vulkan renderer: %s: no GPU program", op);
        return false;
    }
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(nullptr, op, &rec);
    if (!cb) return false;
    const VkPipelineObject* p = rec->pipeline;
    const char* refusal = rec->in_pass && !rec->scene_pass ? "a dispatch inside a render pass"
                          : !p || !p->compute              ? "no compute pipeline state is bound"
                          : p->program_id != data->get_id() ? "the bound compute pipeline state runs another program"
                                                            : nullptr;
    const VkLimitEntry* limit = p ? p->device->gpu().limit("maxComputeWorkGroupCount") : nullptr;
    if (!refusal && (!limit || x > limit->u[0] || y > limit->u[1] || z > limit->u[2]))
        refusal = "the counts pass the device's work-group counts";
    if (refusal) {
        tracef_error("Vulkan renderer: %s (program %u, %u x %u x %u) refused: %s", op, data->get_id(), x, y, z,
                     refusal);
        return false;
    }
    end_scene_pass(cb, *rec);
    if (x && y && z) p->device->fn().vkCmdDispatch(cb, x, y, z);
    return true;
}

// The work-group size is the program's own (its local_size): the counts alone are dispatched.
bool VkRenderer::gpu_program_run_compute_group_size(GpuProgramData* data, u32 x, u32 y, u32 z, u32, u32, u32) {
    return gpu_program_run_compute(data, x, y, z);
}

}  // namespace tdc
