#pragma once
// Hardware instancing of a mesh: per-instance position, rotation, colour and scale, each a
// four-component float array read by the vertex shader as an attribute with divisor 1 at the
// locations below (after those of the default attribute table). The arrays are the mesh's
// instance attribute arrays, addressed by their location; every array keeps an update range
// (first instance, instance count) and an update-needed mark, and is uploaded in that range at
// the next draw. Instance indices at or past the instance count are ignored by the setters and
// read zeros.

#include <vector>

#include "tdc/buffer_object.h"
#include "tdc/math.h"
#include "tdc/types.h"

namespace tdc {

class Renderer;
struct VertexLayout;

enum INSTANCE_ATTRIB : u32 {
    INSTANCE_ATTRIB_POSITION = 10,
    INSTANCE_ATTRIB_ROTATION = 11,
    INSTANCE_ATTRIB_COLOR = 12,
    INSTANCE_ATTRIB_SCALE = 13,
};
inline constexpr u32 kInstanceAttribCount = 4;

struct InstancingInitParams {
    // Colour and scale of every instance until it is set: white, unit size.
    vec4 color{1, 1, 1, 1};
    vec4 scale{1, 1, 1, 1};
};

// One attribute array: four floats per instance. `size` is in bytes.
struct VertexAttribArray {
    std::vector<f32> values;
    u64 size = 0;
    bool update_needed = false;
    u64 update_first = 0;
    u64 update_count = 0;  // 0: the whole array
    u8* data() { return reinterpret_cast<u8*>(values.data()); }
};

class MeshInstancing {
public:
    // False for a count of 0 or one past the storage cap.
    bool init(u64 count, const InstancingInitParams& params);
    u64 count() const { return count_; }
    // The count the draws use, bounded by the instance count.
    void set_num_to_render(u64 count) { to_render_ = count; }
    u64 num_to_render() const { return to_render_ < count_ ? to_render_ : count_; }

    // Null for a location that is no instance attribute.
    VertexAttribArray* array(u64 location);
    void set(u32 location, u64 index, const vec4& v);
    vec4 get(u32 location, u64 index) const;
    void set_update_range(u32 location, u64 first, u64 count);

    // Uploads what is marked, in its range, through the renderer and adds the four attributes to
    // the layout; false when a buffer cannot be made or uploaded.
    bool prepare(Renderer* renderer, VertexLayout* layout);
    // Lets every GPU copy go.
    void free_gpu_copies() { copies_.clear(); }

private:
    u64 count_ = 0;
    u64 to_render_ = 0;
    VertexAttribArray arrays_[kInstanceAttribCount];
    BufferObjectCopies copies_;
};

}  // namespace tdc
