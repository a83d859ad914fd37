// Media costs beside their baselines: a synchronous PNG screenshot of a 1920 x 1080 OpenGL window
// against the bare stbi_write_png_to_func of the same pixels, and a QR code of a 300-byte text at
// level M drawn into a texture's CPU image against QRcode_encodeString with the module-to-pixel
// expansion written inline. scripts/bench.sh turns each pair into a ratio.

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "tdc/qrcode.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"
#include "tdn/app_engine.h"
#include "tdn/screenshot.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Two pairs of timings, each pair starting from the same data. The screenshot pair uses one frame
// that shot_window draws and presents once: sync_png sends it through the engine to a file, while
// bare_png reads it back before timing and encodes it into memory. The QR pair encodes the string
// kept by qr_text, through the library call on one side and a plain pixel loop on the other. A
// failed screenshot or gen_v1 call reports an error and ends its loop.
constexpr int kWidth = 1920, kHeight = 1080;

// One presented frame of a 1920 x 1080 OpenGL window with some detail in it; 0 without one.
int shot_window() {
    // The initialiser runs on the first call, so both screenshot benchmarks share one window and
    // one frame. A failure is kept too: later calls return 0 without a retry.
    static int id = [] {
        tdn::AppEngine& e = bench::engine();
        const int w = static_cast<int>(e.core3d_create_window3d_v5(
            nullptr, nullptr, nullptr, false, -1, kWidth, kHeight, 32, 24, nullptr, false, 0, 0, false, false,
            false, false, false, false, false, false, 0, nullptr));
        tdn::Window3d* window = tdn::kernel_get_window3d(&bench::kernel(), static_cast<tdc::u32>(w));
        if (!window || !e.core3d_render_frame_begin(w, 0.0f, true)) return 0;
        for (int i = 0; i < 32; ++i) {
            // The rectangles step from (0, 0) to (1550, 930) at i = 31, while red climbs from 0 to
            // 0.93 and green falls from 1 to 0.07.
            window->renderer->set_viewport(window->gpu, i * 50, i * 30, 400, 300);
            window->renderer->clear_color_buffer_4f(0.03f * i, 1.0f - 0.03f * i, 0.5f, 1.0f);
        }
        return e.core3d_render_frame_end(w, 0.0f) ? w : 0;
    }();
    return id;
}

std::string shot_file() {
    return (std::filesystem::temp_directory_path() / "tdn_media_bench_shot.png").string();
}

void sync_png(benchmark::State& state) {
    const int w = shot_window();
    if (!w) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    const std::string file = shot_file();
    for (auto _ : state)
        if (!tdn_do_screenshot_v4(w, file.c_str(), 0, 0, 0, 0, false, "png", "")) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the screenshot was not written");
            break;
        }
}
BENCHMARK(sync_png)->Name("Screenshot/sync_png_1920x1080")->Unit(benchmark::kMillisecond)->UseRealTime();

// The context is the string passed as &bytes; appending keeps the output whole however many pieces
// the encoder delivers.
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

void bare_png(benchmark::State& state) {
    const int w = shot_window();
    tdn::Window3d* window = tdn::kernel_get_window3d(&bench::kernel(), static_cast<tdc::u32>(w));
    tdc::PresentedImage image;
    if (!window || !window->renderer->read_presented_image(window->render_window, &image)) {
        state.SkipWithError("no presented image");
        return;
    }
    for (auto _ : state) {
        std::string bytes;
        // Rows are 1920 * 4 = 7680 bytes without padding, so image.rgba has to hold 7680 * 1080 =
        // 8,294,400 bytes.
        stbi_write_png_to_func(append, &bytes, kWidth, kHeight, 4, image.rgba.data(), kWidth * 4);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(bare_png)->Name("Screenshot/bare_stbi_png_1920x1080")->Unit(benchmark::kMillisecond)->UseRealTime();

const std::string& qr_text() {
    static const std::string text = [] {
        std::string t;
        while (t.size() < 300) t += "Tordane QR payload 0123456789 ";
        // The phrase has 30 characters, so ten copies already make 300; the resize matters once a
        // phrase of another length overshoots.
        t.resize(300);
        return t;
    }();
    return text;
}

void qr_gen_v1(benchmark::State& state) {
    tdc::Texture texture;
    for (auto _ : state)
        if (!tdc::qrcode::gen_v1(qr_text().c_str(), &texture, 1)) {
            state.SkipWithError("no code");
            break;
        }
}
BENCHMARK(qr_gen_v1)->Name("QrCode/gen_v1_300_bytes_M")->Unit(benchmark::kMicrosecond);

void qr_inline(benchmark::State& state) {
    for (auto _ : state) {
        // Version 0 lets the library pick the smallest symbol that fits the text.
        QRcode* code = QRcode_encodeString(qr_text().c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
        // Four light modules border each side, at 8 pixels a module: 69 modules would give (69 +
        // 8) * 8 = 616 pixels a side.
        const int modules = code->width, n = (modules + 8) * 8;
        // Starting from opaque white means that just the dark modules need writing, and alpha
        // stays 255.
        std::vector<unsigned char> rgba(static_cast<size_t>(n) * n * 4, 255);
        for (int my = 0; my < modules; ++my)
            for (int mx = 0; mx < modules; ++mx)
                if (code->data[my * modules + mx] & 1)
                    for (int y = (my + 4) * 8; y < (my + 5) * 8; ++y)
                        for (int x = (mx + 4) * 8; x < (mx + 5) * 8; ++x) {
                            unsigned char* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
                            p[0] = p[1] = p[2] = 0;
                        }
        QRcode_free(code);
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(qr_inline)->Name("QrCode/bare_qrencode_inline")->Unit(benchmark::kMicrosecond);

}  // namespace
