#pragma once
// What the recording renderer keeps for the explicit APIs: its pipeline states and command lists
// by id, the answers a test set, and the frame values scripts set.

#include <map>
#include <memory>
#include <mutex>

#include "null_renderer.h"

namespace tdc {

struct NullExplicitState {
    NullExplicitState();
    ~NullExplicitState();
    NullExplicitState(const NullExplicitState&) = delete;
    NullExplicitState& operator=(const NullExplicitState&) = delete;

    std::mutex mutex;
    std::map<u32, std::unique_ptr<PipelineStateRecord>> pipelines;
    std::map<u32, std::unique_ptr<CommandList>> lists;
    u32 next_pipeline = 1;
    u32 next_list = 1;
    NullRenderer::ExplicitAnswers answers;
    u32 max_frames = 0;
    i32 active_frame = 0;
    int destroy_listener = 0;
};

}  // namespace tdc
