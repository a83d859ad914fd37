// One frame of a 1280 x 720 window on the Vulkan renderer (frame begin, a clear, frame end, present
// with its read-back into the presented image) beside the same frame on the core OpenGL renderer,
// both headless on the machine's software devices. scripts/bench.sh turns the pair into a ratio.

#include <benchmark/benchmark.h>

#include <memory>

#include "gl_renderer.h"
#include "vk_renderer.h"

namespace {

void frame(benchmark::State& state, bool vulkan) {
    std::unique_ptr<tdc::Renderer> r;
    if (vulkan)
        r = std::make_unique<tdc::VkRenderer>();
    else
        r = std::make_unique<tdc::GlRenderer>();
    if (!r->init()) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    tdc::RenderWindow* w = r->render_window_obtain();
    tdc::RenderWindowData data;
    data.width = 1280;
    data.height = 720;
    tdc::RendererGpu* gpu = r->get_default_gpu();
    if (!r->render_window_create(w, data, nullptr) || !r->make_current(w, true)) {
        state.SkipWithError("no render window");
        r->render_window_dispose(w);
        return;
    }
    float shade = 0.0f;
    for (auto _ : state) {
        r->frame_begin(gpu, w);
        shade = shade > 1.0f ? 0.0f : shade + 0.01f;
        r->clear_color_buffer_4f(shade, 0.5f, 1.0f - shade, 1.0f);
        r->frame_end(gpu, w);
        if (!r->present(gpu, w)) {
            state.SkipWithError("present failed");
            break;
        }
    }
    r->make_current(w, false);
    r->render_window_dispose_final(w);
    r->render_window_dispose(w);
}

}  // namespace

BENCHMARK_CAPTURE(frame, vulkan, true)->Name("RendererFrame/vulkan_1280x720")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, opengl, false)->Name("RendererFrame/opengl_1280x720")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
