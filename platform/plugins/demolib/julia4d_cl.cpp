// The fractal's OpenCL side: enumeration, the build for the listed devices and one run per device.

#include "julia4d_cl.h"

#include "cl_info.h"

namespace demolib_plugin {

namespace {

// Runs a caller's OpenCL kernel over an image on the devices that a platform's index list names.
// enumerate fills platforms_ once but leaves the index lists empty; build turns one platform's
// list into a context, a program, a kernel and, per listed device, a queue and an output buffer.
// run takes a position in that list, not a device index, since queues_, buffers_ and listed_ share
// their order. The image size and kernel stay fixed until the next build or release, while the
// parameters are passed anew to each run.
std::string build_log(cl_program program, cl_device_id device) {
    size_t size = 0;
    if (clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &size) != CL_SUCCESS ||
        size == 0)
        return {};
    std::string log(size, '\0');
    if (clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, size, log.data(), nullptr) != CL_SUCCESS)
        return {};
    // The reported size counts the terminating zero, so the text is cut at its first zero byte
    // before it joins an error message.
    log.resize(strnlen(log.c_str(), size));
    return log.size() > 2000 ? log.substr(0, 2000) : log;
}

}  // namespace

bool JuliaCl::enumerate() {
    if (enumerated_) return true;
    cl_info::keep_icd_loader();
    cl_uint count = 0;
    // Set before the first query, so a failed enumeration is remembered as well: later calls
    // return true with the list as it stands and do not ask the loader again.
    enumerated_ = true;
    // No ICD answers an error: no platforms.
    if (clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS || count == 0) return true;
    std::vector<cl_platform_id> ids(count);
    if (clGetPlatformIDs(count, ids.data(), nullptr) != CL_SUCCESS) return true;
    for (cl_platform_id id : ids) {
        ClPlatform p;
        p.id = id;
        p.name = cl_info::platform_text(id, CL_PLATFORM_NAME);
        cl_uint n = 0;
        // A platform whose device query fails or finds none is still added, with an empty device
        // list, so platform indices follow the loader's order without gaps.
        if (clGetDeviceIDs(id, CL_DEVICE_TYPE_ALL, 0, nullptr, &n) == CL_SUCCESS && n > 0) {
            std::vector<cl_device_id> devices(n);
            if (clGetDeviceIDs(id, CL_DEVICE_TYPE_ALL, n, devices.data(), nullptr) == CL_SUCCESS)
                for (cl_device_id d : devices)
                    p.devices.push_back(
                        {d, cl_info::device_text(d, CL_DEVICE_NAME),
                         cl_info::type_code(cl_info::device_value<cl_device_type>(d, CL_DEVICE_TYPE)),
                         cl_info::device_value<cl_uint>(d, CL_DEVICE_MAX_COMPUTE_UNITS),
                         cl_info::device_value<size_t>(d, CL_DEVICE_MAX_WORK_GROUP_SIZE)});
        }
        platforms_.push_back(std::move(p));
    }
    return true;
}

bool JuliaCl::build(tdc::u64 platform, tdc::u64 width, tdc::u64 height, const char* text, tdc::u64 size,
                    bool relaxed_math, std::string* why) {
    // The previous build goes first, even if the checks below then refuse the new one; after a
    // failure built() is false.
    release();
    ClPlatform* p = this->platform(platform);
    if (!p) return *why = "no such platform", false;
    if (!text || size == 0) return *why = "no kernel text", false;
    if (width == 0 || height == 0 || width > kJuliaMaxSide || height > kJuliaMaxSide)
        return *why = "the image must be 1 to " + std::to_string(kJuliaMaxSide) + " pixels a side", false;
    std::vector<cl_device_id> devices;
    // The list's order becomes the run positions: a list of 2, 0 puts device 2 at position 0 and
    // device 0 at position 1.
    for (tdc::u64 index : p->indices) {
        if (index >= p->devices.size())
            return *why = "the device list names a device that does not exist", false;
        devices.push_back(p->devices[index].id);
        listed_.push_back(index);
    }
    if (devices.empty()) return release(), *why = "the platform's device list is empty", false;
    text_.assign(text, static_cast<size_t>(size));
    width_ = width;
    height_ = height;
    cl_int err = CL_SUCCESS;
    const cl_context_properties props[] = {CL_CONTEXT_PLATFORM,
                                           reinterpret_cast<cl_context_properties>(p->id), 0};
    context_ =
        clCreateContext(props, static_cast<cl_uint>(devices.size()), devices.data(), nullptr, nullptr, &err);
    if (!context_) return release(), *why = "no OpenCL context (" + std::to_string(err) + ")", false;
    const char* source = text_.c_str();
    const size_t length = text_.size();
    program_ = clCreateProgramWithSource(context_, 1, &source, &length, &err);
    if (!program_)
        return release(), *why = "the kernel text was refused (" + std::to_string(err) + ")", false;
    // Correctly rounded division unless the caller asks for relaxed maths.
    const char* options = relaxed_math ? "-cl-fast-relaxed-math" : "-cl-fp32-correctly-rounded-divide-sqrt";
    if (clBuildProgram(program_, static_cast<cl_uint>(devices.size()), devices.data(), options, nullptr,
                       nullptr) != CL_SUCCESS) {
        *why = "the kernel did not build: " + build_log(program_, devices[0]);
        release();
        return false;
    }
    kernel_ = clCreateKernel(program_, "julia4d", &err);
    if (!kernel_) return release(), *why = "the kernel text has no kernel julia4d", false;
    for (cl_device_id d : devices) {
        // Null properties give an in-order queue, which run relies on to have the kernel finish
        // before its read starts.
        cl_command_queue q = clCreateCommandQueueWithProperties(context_, d, nullptr, &err);
        if (!q) return release(), *why = "no command queue (" + std::to_string(err) + ")", false;
        queues_.push_back(q);
        // Four bytes per pixel: 1920 x 1080 takes 8294400 bytes, and the largest image takes 8192
        // * 8192 * 4 = 268435456. Write-only describes the kernel's access; the host can still
        // read the buffer back.
        cl_mem b = clCreateBuffer(context_, CL_MEM_WRITE_ONLY, static_cast<size_t>(width * height * 4),
                                  nullptr, &err);
        if (!b) return release(), *why = "no output buffer (" + std::to_string(err) + ")", false;
        buffers_.push_back(b);
    }
    return true;
}

bool JuliaCl::run(size_t position, const JuliaParams& params, std::vector<tdc::u8>* rgba, std::string* why) {
    if (!kernel_ || position >= queues_.size()) return *why = "the fractal is not initialised", false;
    const cl_int w = static_cast<cl_int>(width_), h = static_cast<cl_int>(height_);
    const cl_float4 mu = {{params.mu[0], params.mu[1], params.mu[2], params.mu[3]}};
    const cl_float4 camera = {{params.camera[0], params.camera[1], params.camera[2], params.camera[3]}};
    const cl_float4 light = {{params.light[0], params.light[1], params.light[2], params.light[3]}};
    const cl_float epsilon = params.epsilon;
    const cl_int iterations = params.iterations;
    // One kernel object serves all the queues, so every run sets the full argument list again,
    // starting with its own position's buffer. OpenCL copies the values during the call, so locals
    // are enough.
    cl_int err = clSetKernelArg(kernel_, 0, sizeof(cl_mem), &buffers_[position]);
    err |= clSetKernelArg(kernel_, 1, sizeof(w), &w);
    err |= clSetKernelArg(kernel_, 2, sizeof(h), &h);
    err |= clSetKernelArg(kernel_, 3, sizeof(mu), &mu);
    err |= clSetKernelArg(kernel_, 4, sizeof(camera), &camera);
    err |= clSetKernelArg(kernel_, 5, sizeof(light), &light);
    err |= clSetKernelArg(kernel_, 6, sizeof(epsilon), &epsilon);
    err |= clSetKernelArg(kernel_, 7, sizeof(iterations), &iterations);
    // The codes were combined with |=, which shows only that some call failed, not which code it
    // gave; the message therefore carries no number.
    if (err != CL_SUCCESS) return *why = "the kernel's arguments do not match julia4d's", false;
    // The first dimension is the column and the second the row, one work item per pixel; the null
    // local size leaves the grouping to the OpenCL implementation.
    const size_t global[2] = {static_cast<size_t>(width_), static_cast<size_t>(height_)};
    err =
        clEnqueueNDRangeKernel(queues_[position], kernel_, 2, nullptr, global, nullptr, 0, nullptr, nullptr);
    if (err != CL_SUCCESS) return *why = "the kernel did not run (" + std::to_string(err) + ")", false;
    rgba->resize(static_cast<size_t>(width_ * height_ * 4));
    // The blocking read returns once the pixels are in rgba, which was resized first because the
    // call writes straight into its storage.
    err = clEnqueueReadBuffer(queues_[position], buffers_[position], CL_TRUE, 0, rgba->size(), rgba->data(),
                              0, nullptr, nullptr);
    if (err != CL_SUCCESS) return *why = "the image was not read back (" + std::to_string(err) + ")", false;
    return true;
}

// May be called at any stage of a build and more than once: only handles that exist are released,
// and all are then cleared. platforms_ and its index lists stay, so build can follow without
// another enumeration.
void JuliaCl::release() {
    for (cl_mem b : buffers_) clReleaseMemObject(b);
    for (cl_command_queue q : queues_) clReleaseCommandQueue(q);
    buffers_.clear();
    queues_.clear();
    listed_.clear();
    if (kernel_) clReleaseKernel(kernel_);
    if (program_) clReleaseProgram(program_);
    if (context_) clReleaseContext(context_);
    kernel_ = nullptr;
    program_ = nullptr;
    context_ = nullptr;
    text_.clear();
    width_ = height_ = 0;
}

}  // namespace demolib_plugin
