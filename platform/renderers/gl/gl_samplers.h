#pragma once
// OpenGL sampler objects made from the seam's filter and address codes, by id; bound on texture
// unit 0 of the current context. A sampler's name belongs to the context group it was made in.

#include <map>
#include <memory>
#include <mutex>

#include "tdc/explicit_api.h"

namespace tdc {

class GlRenderWindow;

class GlSamplers {
public:
    TextureSampler* create(i32 filter, i32 address, f32 anisotropy);
    TextureSampler* get(u32 id);
    bool kill(TextureSampler* sampler);
    bool bind(TextureSampler* sampler);
    // Deletes the names of the window's group and forgets every sampler.
    void release(const GlRenderWindow* w);

private:
    struct Sampler : TextureSampler {
        u32 name = 0;
        u32 share_group = 0;
    };
    Sampler* find(TextureSampler* sampler, const char* operation);

    std::mutex mutex_;
    std::map<u32, std::unique_ptr<Sampler>> samplers_;
    u32 next_ = 1;
};

}  // namespace tdc
