#pragma once
// What the Vulkan renderer keeps for the explicit APIs: pipeline states with their pipelines,
// command lists with their command buffers and fences, and the recording state of every command
// buffer that draws (in a render pass or not, the pipeline bound).

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "tdc/explicit_api.h"
#include "tdc/vertex_layout.h"
#include "vk_device.h"
#include "vk_images.h"

namespace tdc {

struct VkPipelineObject {
    PipelineStateRecord record;
    std::shared_ptr<VkSharedDevice> device;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    bool compute = false;
    u32 primitive = 0;      // the seam's code the pipeline draws
    u32 program_id = 0;     // the data's id at the build
    u32 revision = 0;       // the program's revision at the build
    u32 colour_mask = 0xF;  // the renderer's colour mask at the build
    i32 patch_vertices = 3;
    bool vertex_binding = false;  // built with the vertex input of `vertex_shape`
    VertexLayout vertex_shape;    // the layout's attributes at the build (its buffers not kept)
    VkAttachmentShape shape;      // what it draws into (set before each build)
    VkCompareOp depth_compare = VK_COMPARE_OP_LESS;
    ~VkPipelineObject();
    void release();
};

struct VkCommandListObject : CommandList {
    std::shared_ptr<VkSharedDevice> device;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    bool recording = false;
    bool submitted = false;
    u64 serial = 0;     // creation order
    u64 closed_at = 0;  // bundles: when last closed; 0 while it holds no recording
    u64 opened_at = 0;  // primaries: when last opened
    // Primaries: a bundle it played was recorded anew, reset or killed since; it runs no more
    // until it is recorded again.
    bool stale = false;
    ~VkCommandListObject() override;
    // Waits for a submission still running; the fence is reset.
    void wait();
};

// One command buffer's drawing state while it records.
struct VkRecording {
    bool in_pass = false;
    VkPipelineObject* pipeline = nullptr;
    bool bundle = false;
    bool scene_pass = false;                     // the pass was opened by a scene draw
    VkPipelineObject* scene_pipeline = nullptr;  // what scene draws bound last in it
    VkAttachmentShape pass_shape;                // what the open pass draws into
    // What scripts bound for graphics, put back after a draw of the renderer's own (an overlay):
    // the last descriptor set with its layout, and the pushes by layout, stages, offset and size.
    VkPipelineLayout set_layout = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    std::map<std::tuple<VkPipelineLayout, VkShaderStageFlags, u32, u32>, std::vector<u8>> pushes;
    // The dynamic state scene draws set last, so that a draw sets only what changed; whatever
    // else sets any of it (a pass begun, a pipeline state bound, a draw or a line width of
    // td_vk, a bundle played) makes it unknown.
    struct SceneDynamic {
        bool known = false;
        VkViewport viewport{};
        VkRect2D scissor{};
        f32 line_width = 0.0f;
        VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_MAX_ENUM;
    } scene_dynamic{};
};

// Primitives a pipeline built for one can draw with its topology made dynamic share a class; -1
// for a primitive Vulkan does not offer.
int vk_topology_class(u32 primitive);
VkPrimitiveTopology vk_topology(u32 primitive);
// Records a draw of the primitive (its topology set first), from the first index or vertex.
void vk_record_draw(const VkDeviceFunctions& fn, VkCommandBuffer cb, bool indexed, u32 primitive, u32 first,
                    u32 count, u32 instances);

struct VkExplicitState {
    VkExplicitState();
    ~VkExplicitState();
    VkExplicitState(const VkExplicitState&) = delete;
    VkExplicitState& operator=(const VkExplicitState&) = delete;
    std::mutex mutex;  // the pipelines' program data, against the destroy notice
    std::map<u32, std::unique_ptr<VkPipelineObject>> pipelines;
    std::map<u32, std::unique_ptr<VkCommandListObject>> lists;
    std::map<VkCommandBuffer, VkRecording> recordings;
    u32 next_pipeline = 1;
    u32 next_list = 1;
    u64 clock = 0;  // orders creations, openings and closings
    u32 current_list = 0;
    u32 next_frame_list = 0;
    VkCommandPool pool = VK_NULL_HANDLE;
    std::shared_ptr<VkSharedDevice> pool_device;
    u32 colour_mask = 0xF;
    i32 patch_vertices = 3;
    u32 stipple_factor = 1;
    u16 stipple_pattern = 0xFFFF;  // solid: stipple off
    int destroy_listener = 0;
    // Pipelines of scene draws, by what they were built from (vk_scene_draws.cpp), and the one
    // drawn with last under its key, which the next draw compares before any search.
    std::map<std::vector<u32>, std::unique_ptr<VkPipelineObject>> scene_pipelines;
    std::vector<u32> last_scene_key;
    VkPipelineObject* last_scene_pipeline = nullptr;
    std::set<u32> unprogrammed_told;  // programs (0: none) whose scene draws were refused, told once
    // Waits for every list and frees them, their pipelines and the pool.
    void release();
};

}  // namespace tdc
