// The image plugin on Magick++: texture operations on a 1024 x 1024 RGBA image through the engine
// (the export, the typed texture lookup, the plugin file, its lock and the write-back into the
// texture's CPU image) beside the same Magick++ calls on the same image here, each with the same
// copy of the pixels out; and the resize of a 2048 x 2048 PNG file through the engine (our file
// layer, a blob of an allowlisted format each way) beside Magick::Image's read, resize and write
// of the same file. Both sides run after the plugin set ImageMagick's resource limits (one thread).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cassert>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "tdn/imagemagick.h"

// Last: Magick++ includes assert.h inside a namespace of its own, which hides it from any header
// that includes it later.
#include <Magick++.h>

namespace {

namespace fs = std::filesystem;

constexpr size_t kSide = 1024, kHalf = kSide / 2, kFileSide = 2048;
constexpr double kBlurWidth = 4, kBlurSigma = 2, kSwirl = 30;

// A smooth gradient with a fine pattern over it, opaque: neither flat nor noise.
Magick::Image made_image(size_t side) {
    std::vector<std::uint8_t> pixels(side * side * 4);
    for (size_t y = 0; y < side; ++y)
        for (size_t x = 0; x < side; ++x) {
            std::uint8_t* p = &pixels[(y * side + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / side);
            p[1] = static_cast<std::uint8_t>(y * 255 / side);
            p[2] = static_cast<std::uint8_t>(((x / 8) ^ (y / 8)) & 1 ? 200 : 40);
            p[3] = 255;
        }
    return Magick::Image(side, side, "RGBA", Magick::CharPixel, pixels.data());
}

std::string png_of(Magick::Image image) {
    Magick::Blob blob;
    image.write(&blob, "PNG");
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

// The plugin loaded (and with it ImageMagick started within its limits) and a window; the PNG
// bytes of the 1024 x 1024 image.
bool ready(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    static const bool loaded = e.register_plugin_filename("ImageMagick", TDN_IMAGEMAGICK_PLUGIN) &&
                               tdn_imagemagick_load_plugin() && bench::new_null_window() != 0;
    if (!loaded) state.SkipWithError("no ImageMagick plugin or window");
    return loaded;
}

const std::string& image_png() {
    static const std::string bytes = png_of(made_image(kSide));
    return bytes;
}

Magick::Image decoded() {
    Magick::Image image;
    image.magick("PNG");
    image.read(Magick::Blob(image_png().data(), image_png().size()));
    return image;
}

// A texture of the window whose plugin image is the 1024 x 1024 image; 0 on failure.
int engine_texture() {
    std::string bytes = image_png();
    int id = 0;
    if (!tdn_imagemagick_texture_create_from_buffer(0, &id, reinterpret_cast<unsigned char*>(bytes.data()),
                                                    bytes.size(), 0, false, false, false))
        return 0;
    return id;
}

void copy_out(Magick::Image& image) {
    const size_t width = image.columns(), height = image.rows();
    std::vector<std::uint8_t> pixels(width * height * 4);
    image.write(0, 0, width, height, "RGBA", Magick::CharPixel, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
}

void engine_resize(benchmark::State& state) {
    if (!ready(state)) return;
    const int id = engine_texture();
    for (auto _ : state) {
        state.PauseTiming();
        const bool reset = tdn_imagemagick_texture_resize(0, id, kSide, kSide, nullptr);
        state.ResumeTiming();
        if (!reset || !tdn_imagemagick_texture_resize(0, id, kHalf, kHalf, nullptr)) {
            state.SkipWithError("texture_resize failed");
            break;
        }
    }
}
BENCHMARK(engine_resize)->Name("ImageMagick/texture_resize_1024_to_512")->Unit(benchmark::kMillisecond);

void magick_resize(benchmark::State& state) {
    if (!ready(state)) return;
    Magick::Image image = decoded();
    Magick::Geometry full(kSide, kSide), half(kHalf, kHalf);
    full.aspect(true);
    half.aspect(true);
    for (auto _ : state) {
        state.PauseTiming();
        image.resize(full);
        state.ResumeTiming();
        image.resize(half);
        copy_out(image);
    }
}
BENCHMARK(magick_resize)->Name("ImageMagick/magick_resize_1024_to_512")->Unit(benchmark::kMillisecond);

// Operations that keep the image's size, repeated on the same texture or image.
bool blur_texture(int id) { return tdn_imagemagick_texture_gaussian_blur(0, id, kBlurWidth, kBlurSigma); }
bool swirl_texture(int id) { return tdn_imagemagick_texture_swirl(0, id, kSwirl, nullptr); }
void blur_image(Magick::Image& image) { image.gaussianBlur(kBlurWidth, kBlurSigma); }
void swirl_image(Magick::Image& image) { image.swirl(kSwirl); }

void engine_in_place(benchmark::State& state, bool (*op)(int)) {
    if (!ready(state)) return;
    const int id = engine_texture();
    for (auto _ : state)
        if (!op(id)) {
            state.SkipWithError("the texture operation failed");
            break;
        }
}

void magick_in_place(benchmark::State& state, void (*op)(Magick::Image&)) {
    if (!ready(state)) return;
    Magick::Image image = decoded();
    for (auto _ : state) {
        op(image);
        copy_out(image);
    }
}
BENCHMARK_CAPTURE(engine_in_place, gaussian_blur, blur_texture)
    ->Name("ImageMagick/texture_gaussian_blur_1024")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(magick_in_place, gaussian_blur, blur_image)
    ->Name("ImageMagick/magick_gaussian_blur_1024")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(engine_in_place, swirl, swirl_texture)
    ->Name("ImageMagick/texture_swirl_1024")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(magick_in_place, swirl, swirl_image)
    ->Name("ImageMagick/magick_swirl_1024")
    ->Unit(benchmark::kMillisecond);

// The 2048 x 2048 PNG in a folder of this run's own, and the output's path beside it.
struct Files {
    fs::path dir = fs::temp_directory_path() / ("tdn_magick_bench_" + std::to_string(::getpid()));
    std::string in = (dir / "in.png").string(), out = (dir / "out.png").string();
    Files() {
        fs::create_directories(dir);
        made_image(kFileSide).write(in);
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void engine_file_resize(benchmark::State& state) {
    if (!ready(state)) return;
    const Files files;
    for (auto _ : state)
        if (!tdn_imagemagick_file_resize(files.in.c_str(), files.out.c_str(), kSide, kSide, nullptr)) {
            state.SkipWithError("file_resize failed");
            break;
        }
}
BENCHMARK(engine_file_resize)->Name("ImageMagick/file_resize_2048")->Unit(benchmark::kMillisecond);

void magick_file_resize(benchmark::State& state) {
    if (!ready(state)) return;
    const Files files;
    Magick::Geometry size(kSide, kSide);
    size.aspect(true);
    for (auto _ : state) {
        Magick::Image image;
        image.read(files.in);
        image.resize(size);
        image.write(files.out);
    }
}
BENCHMARK(magick_file_resize)->Name("ImageMagick/magick_file_resize_2048")->Unit(benchmark::kMillisecond);

}  // namespace
