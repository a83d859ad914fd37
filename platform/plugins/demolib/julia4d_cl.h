#pragma once
// The Julia 4D fractal of the demo-library plugin on OpenCL: the platforms and devices of the ICD
// loader, the per-platform device-index lists, the caller's kernel built for the listed devices,
// one output buffer per device, and the read-back that the plugin writes into textures.
//
// The kernel is called `julia4d` and takes (__global uchar4* out, int width, int height, float4 mu,
// float4 camera_position, float4 light, float epsilon, int iterations), one work item per pixel,
// out[y * width + x] its colour (rows from the top). The shipped kernel (demos/julia4d/julia4d.cl)
// iterates q = q * q + mu over quaternions from the 4D point camera_position + (x + 0.5 - width / 2,
// y + 0.5 - height / 2, 0, 0) * epsilon and colours a pixel light.xyz * n / iterations for n
// iterations before |q|^2 exceeds 4.

#include <CL/cl.h>

#include <string>
#include <vector>

#include "tdc/types.h"

namespace demolib_plugin {

// The largest side of the fractal's image.
inline constexpr tdc::u64 kJuliaMaxSide = 8192;

struct ClDevice {
    cl_device_id id = nullptr;
    std::string name;
    int type = 0;
    tdc::u64 compute_units = 0, work_group_size = 0;
};

struct ClPlatform {
    cl_platform_id id = nullptr;
    std::string name;
    std::vector<ClDevice> devices;
    std::vector<tdc::u64> indices;  // the device-index list
};

// The kernel's parameters, as the update slots set them.
struct JuliaParams {
    float mu[4] = {-0.2f, 0.6f, 0.2f, 0.2f};
    float camera[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float target[3] = {0.0f, 0.0f, 0.0f};
    float light[4] = {1.0f, 0.8f, 0.4f, 0.0f};
    float epsilon = 0.01f;
    int iterations = 32;
};

class JuliaCl {
public:
    ~JuliaCl() { release(); }

    // Enumerates platforms and devices once; true when the ICD loader answered (maybe with none).
    bool enumerate();
    std::vector<ClPlatform>& platforms() { return platforms_; }
    ClPlatform* platform(tdc::u64 index) { return index < platforms_.size() ? &platforms_[index] : nullptr; }

    // Builds the kernel for the listed devices of the platform and makes one output buffer per
    // listed device; the text is copied. False with a reason in *why.
    bool build(tdc::u64 platform, tdc::u64 width, tdc::u64 height, const char* text, tdc::u64 size,
               bool relaxed_math, std::string* why);
    bool built() const { return kernel_ != nullptr; }
    // Runs the kernel on listed device `position` and reads its image back into `rgba` (width x
    // height x 4 bytes).
    bool run(size_t position, const JuliaParams& params, std::vector<tdc::u8>* rgba, std::string* why);
    size_t device_count() const { return queues_.size(); }
    tdc::u64 device_at(size_t position) const { return listed_[position]; }
    tdc::u64 width() const { return width_; }
    tdc::u64 height() const { return height_; }
    void release();

private:
    bool enumerated_ = false;
    std::vector<ClPlatform> platforms_;
    cl_context context_ = nullptr;
    cl_program program_ = nullptr;
    cl_kernel kernel_ = nullptr;
    std::vector<cl_command_queue> queues_;
    std::vector<cl_mem> buffers_;
    std::vector<tdc::u64> listed_;
    std::string text_;
    tdc::u64 width_ = 0, height_ = 0;
};

}  // namespace demolib_plugin
