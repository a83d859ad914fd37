// One 256 x 256 Julia 4D frame through the engine (tdn_demolib_julia4d_compute: the demo-library
// plugin file runs the shipped kernel on pocl, reads the image back and writes it into the
// window's texture) beside the same kernel built, run and read back by plain OpenCL here, the
// image converted to the texture's floats and uploaded by the same renderer call. Both on the
// recording renderer's window.

#include <CL/cl.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"
#include "tdn/demolib.h"
#include "tdn/texture.h"

namespace {

// Measures the time to compute an image with OpenCL and get it into a texture, once through the
// engine's exports and once by hand. Both benchmarks start from window_with_texture, do their
// setup before the timed loop and release what they made after it. In the loop the engine side
// makes a single compute call, while the direct side sets the kernel arguments, runs the kernel,
// reads the bytes back, converts them and updates the texture.
constexpr int kSide = 256;

// Returns the window's id and writes the texture's id through the pointer; 0 means that either
// step failed, so callers need to test only the result.
int window_with_texture(int* texture) {
    const tdc::u32 window = bench::new_null_window();
    if (!window || !tdn_texture_create_2d(static_cast<int>(window), texture, kSide, kSide, 3, false))
        return 0;
    return static_cast<int>(window);
}

void Julia4dFrame_engine(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    int texture = 0;
    const int window = window_with_texture(&texture);
    // The order matters: || stops at the first failure, so the plugin file is registered before
    // the first julia4d call, and nothing is initialised without a window.
    if (!window || !e.register_plugin_filename("DemoLib", TDN_DEMOLIB_PLUGIN) ||
        !tdn_demolib_julia4d_init_from_file(window, 0, kSide, kSide, TDN_JULIA4D_KERNEL, 1, 0, texture,
                                            0.0f)) {
        state.SkipWithError("no demo-library plugin, OpenCL platform or window");
        return;
    }
    for (auto _ : state)
        if (!tdn_demolib_julia4d_compute(window, 0.1f, texture)) {
            state.SkipWithError("the compute failed");
            break;
        }
    tdn_demolib_julia4d_cleanup(window);
}

void Julia4dFrame_direct(benchmark::State& state) {
    int texture = 0;
    const int window = window_with_texture(&texture);
    // A failed step leaves null for the next one, so the single test of t below covers the window,
    // its lookup and the texture.
    tdn::Window3d* w = window ? tdn::window3d_get_by_id(static_cast<tdc::u32>(window)) : nullptr;
    auto* t = w ? static_cast<tdc::Texture*>(w->get_texture_node(static_cast<tdc::u32>(texture))) : nullptr;
    std::ifstream in(TDN_JULIA4D_KERNEL);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // can't be opened gives an empty text, which is rejected below.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cl_platform_id platform = nullptr;
    cl_device_id device = nullptr;
    if (!t || text.empty() || clGetPlatformIDs(1, &platform, nullptr) != CL_SUCCESS ||
        clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, nullptr) != CL_SUCCESS) {
        state.SkipWithError("no OpenCL device or window");
        return;
    }
    cl_int err = CL_SUCCESS;
    cl_context context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    const char* source = text.c_str();
    const size_t length = text.size();
    cl_program program = clCreateProgramWithSource(context, 1, &source, &length, &err);
    clBuildProgram(program, 1, &device, "-cl-fp32-correctly-rounded-divide-sqrt", nullptr, nullptr);
    cl_kernel kernel = clCreateKernel(program, "julia4d", &err);
    cl_command_queue queue = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
    cl_mem out = clCreateBuffer(context, CL_MEM_WRITE_ONLY, kSide * kSide * 4, nullptr, &err);
    std::vector<tdc::u8> rgba(kSide * kSide * 4);
    // clSetKernelArg copies raw bytes by size, so these need OpenCL's own types to match the
    // kernel's parameters.
    const cl_int side = kSide, iterations = 32;
    const cl_float4 mu = {{-0.2f, 0.6f, 0.2f, 0.2f}}, camera = {{0, 0, 0, 0.1f}},
                    light = {{1.0f, 0.8f, 0.4f, 0}};
    const cl_float epsilon = 0.01f;
    for (auto _ : state) {
        clSetKernelArg(kernel, 0, sizeof(out), &out);
        clSetKernelArg(kernel, 1, sizeof(side), &side);
        clSetKernelArg(kernel, 2, sizeof(side), &side);
        clSetKernelArg(kernel, 3, sizeof(mu), &mu);
        clSetKernelArg(kernel, 4, sizeof(camera), &camera);
        clSetKernelArg(kernel, 5, sizeof(light), &light);
        clSetKernelArg(kernel, 6, sizeof(epsilon), &epsilon);
        clSetKernelArg(kernel, 7, sizeof(iterations), &iterations);
        const size_t global[2] = {kSide, kSide};
        // The enqueue doesn't wait for the kernel. The queue is in order and the read below is
        // blocking (CL_TRUE), so rgba is complete before the conversion starts.
        clEnqueueNDRangeKernel(queue, kernel, 2, nullptr, global, nullptr, 0, nullptr, nullptr);
        clEnqueueReadBuffer(queue, out, CL_TRUE, 0, rgba.size(), rgba.data(), 0, nullptr, nullptr);
        auto* floats = reinterpret_cast<float*>(t->get_layer_pixels(0));
        // Four bytes per pixel become three floats, dropping the fourth: pixel 2 reads bytes 8 to
        // 10 and writes floats 6 to 8, and a byte of 51 becomes 0.2.
        for (size_t i = 0; i < static_cast<size_t>(kSide * kSide); ++i)
            for (int c = 0; c < 3; ++c) floats[i * 3 + c] = static_cast<float>(rgba[i * 4 + c]) / 255.0f;
        if (!t->gpu_memory_update(w->renderer)) {
            state.SkipWithError("the upload failed");
            break;
        }
    }
    // Also reached after a failed upload, since break leaves only the loop.
    clReleaseMemObject(out);
    clReleaseCommandQueue(queue);
    clReleaseKernel(kernel);
    clReleaseProgram(program);
    clReleaseContext(context);
}

}  // namespace

BENCHMARK(Julia4dFrame_engine)->Name("Julia4dFrame/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(Julia4dFrame_direct)->Name("Julia4dFrame/direct")->Unit(benchmark::kMillisecond);
