#pragma once
// What the recording renderer keeps for the explicit APIs: its pipeline states and command lists
// by id, the answers a test set, and the frame values scripts set.

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "null_renderer.h"

namespace tdc {

namespace explicit_words {

// Words of the journal: ids ("none" for no object), numbers (enums by their value), floats as %g,
// texts already shown as they are.
inline void word(std::string& out, const std::string& shown) { out += shown; }
inline void word(std::string& out, const PipelineStateRecord* p) {
    out += p ? std::to_string(p->id) : "none";
}
inline void word(std::string& out, const CommandList* l) { out += l ? std::to_string(l->id) : "none"; }
inline void word(std::string& out, const RendererGpu* g) { out += g ? std::to_string(g->index) : "none"; }
inline void word(std::string& out, const TextureSampler* s) { out += s ? std::to_string(s->id) : "none"; }
inline void word(std::string& out, f32 v) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", v);
    out += buf;
}
inline void word(std::string& out, bool v) { out += v ? "1" : "0"; }
template <typename T>
requires std::is_integral_v<T> || std::is_enum_v<T>
void word(std::string& out, T v) {
    if constexpr (std::is_enum_v<T>)
        out += std::to_string(static_cast<std::underlying_type_t<T>>(v));
    else
        out += std::to_string(v);
}

template <typename... Args>
std::string words(const Args&... args) {
    std::string out;
    ((out += out.empty() ? "" : " ", word(out, args)), ...);
    return out;
}

}  // namespace explicit_words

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
    struct DescriptorSet {
        std::vector<NullRenderer::DescriptorResource> resources;
        std::vector<std::array<u64, 3>> ranges;  // offset, size, stages
        bool built = false;
    };
    std::map<u32, DescriptorSet> sets;
    u32 next_set = 1;
    std::map<u32, std::unique_ptr<TextureSampler>> samplers;
    std::vector<NullRenderer::Push> pushes;
    u32 max_frames = 0;
    i32 active_frame = 0;
    int destroy_listener = 0;
};

}  // namespace tdc
