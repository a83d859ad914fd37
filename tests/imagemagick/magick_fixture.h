#pragma once
// Started engines for the ImageMagick tests: with the recording fake offered in process as
// "ImageMagick.so", or with the real plugin file registered; and image fixtures written by the
// tests themselves.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/imagemagick_plugin.h"
#include "tdc/texture.h"
#include "tdn/imagemagick.h"

TDN_RECORDING_PLUGIN_OF(ImageMagick)

namespace magick_test {

using FakeMagick = test_fakes::RecordingPlugin<tdc::ImageMagickPlugin>;
using EngineTest = test_fakes::PluginEngineTest<tdc::ImageMagickPlugin>;

class FakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tdc::PluginFiles::add("ImageMagick.so", [this]() -> tdc::Plugin* {
            ++loads;
            return new FakeMagick(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("ImageMagick", "ImageMagick.so"));
    }

    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
};

// The real plugin file, loaded; files go to a fresh folder of the test's own.
class RealTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::path(TDN_TEST_BINARY_DIR) / "magick_files" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(engine.register_plugin_filename("ImageMagick", TDN_IMAGEMAGICK_PLUGIN));
        ASSERT_TRUE(tdn_imagemagick_load_plugin()) << ::testing::PrintToString(warnings());
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};

// RGBA8 pixels, rows from the top.
struct Rgba {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const { return &pixels[(y * width + x) * 4]; }
};

// An image whose left half is colour a and right half colour b (opaque).
Rgba two_colours(std::uint32_t width, std::uint32_t height, const std::uint8_t a[3], const std::uint8_t b[3]);
std::string png_bytes(const Rgba& image);
std::string jpeg_bytes(const Rgba& image);
// The JPEG with an EXIF segment (APP1) of two ASCII tags, Make and Model, after its SOI marker.
std::string with_exif(const std::string& jpeg, const char* make, const char* model);
// A PNG signature and header claiming the size, and no pixels.
std::string png_header_only(std::uint32_t width, std::uint32_t height);
void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);
// The file decoded by the engine's own image loader.
Rgba load(const std::string& path);

}  // namespace magick_test
