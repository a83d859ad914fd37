// The image-file operations on the real plugin file: results read back through the engine's own
// image loader, the header-only ping, the EXIF properties, and the inputs it refuses (formats off
// its allowlist, oversized headers, cut files, bad rectangles, sizes and names).

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>

#include "magick_fixture.h"

namespace {

using magick_test::RealTest;

// Under each index the two colours differ (10 and 250, 200 and 0, 30 and 128), so swapped halves
// or swapped channels show up in an exact comparison.
constexpr std::uint8_t kA[3] = {10, 200, 30}, kB[3] = {250, 0, 128};

// Every test starts from a newly written 64x32 PNG, kA on the left and kB on the right. The base
// SetUp has to run first, because path() belongs to the base fixture.
class FileTest : public RealTest {
protected:
    void SetUp() override {
        RealTest::SetUp();
        input = path("in.png");
        magick_test::write_bytes(input, magick_test::png_bytes(magick_test::two_colours(64, 32, kA, kB)));
    }
    std::string input;
};

// Each output is checked twice by separate readers: the engine's loader decodes the file, and the
// ping then has to report the same size.
TEST_F(FileTest, GeometryOperationsGiveTheirSizesAndPingAgrees) {
    // The name serves both as the output file's name and as the label in failure messages. Names
    // must stay distinct, or a case could pass on the file an earlier one left behind.
    struct Case {
        const char* name;
        std::function<bool(const char*, const char*)> op;
        std::uint32_t width, height;
    };
    // The expected sizes follow from the 64x32 input. Resize takes the size as given without
    // keeping the aspect, so 128x8 is valid. Crop keeps its last two arguments, 16x8, while chop
    // removes that many columns and rows: 64 - 16 = 48 and 32 - 8 = 24. The others leave the size
    // alone.
    const std::vector<Case> cases = {
        {"resize.png",
         [](const char* i, const char* o) { return tdn_imagemagick_file_resize(i, o, 20, 10, nullptr); }, 20,
         10},
        {"resize_point.png",
         [](const char* i, const char* o) { return tdn_imagemagick_file_resize(i, o, 128, 8, "Point"); }, 128,
         8},
        {"crop.png",
         [](const char* i, const char* o) { return tdn_imagemagick_file_crop(i, o, 8, 4, 16, 8); }, 16, 8},
        {"chop.png",
         [](const char* i, const char* o) { return tdn_imagemagick_file_chop(i, o, 4, 4, 16, 8); }, 48, 24},
        {"posterize.png",
         [](const char* i, const char* o) { return tdn_imagemagick_file_posterize(i, o, 4, nullptr); }, 64,
         32},
        {"blur.bmp", [](const char* i, const char* o) { return tdn_imagemagick_file_blur(i, o, 2, 1); }, 64,
         32},
        {"convert.tga", [](const char* i, const char* o) { return tdn_imagemagick_file_convert(i, o, true); },
         64, 32},
        {"quantize.png",
         [](const char* i, const char* o) {
             return tdn_imagemagick_file_quantize(i, o, 2, "RGB", 0, "None");
         },
         64, 32},
    };
    for (const Case& c : cases) {
        const std::string out = path(c.name);
        // A failed operation ends the whole test here, since the load and the ping below need its
        // output file. The collected warnings are printed to tell why it failed.
        ASSERT_TRUE(c.op(input.c_str(), out.c_str())) << c.name << ::testing::PrintToString(warnings());
        const magick_test::Rgba back = magick_test::load(out);
        EXPECT_EQ(back.width, c.width) << c.name;
        EXPECT_EQ(back.height, c.height) << c.name;
        // Declared inside the loop so each case starts from zeros; a ping that returned true
        // without writing the sizes would otherwise pass on the previous case's values.
        unsigned long long width = 0, height = 0;
        char text[64] = {};
        ASSERT_TRUE(tdn_imagemagick_file_ping(out.c_str(), &width, &height, text)) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        // The text starts with the format name, which varies between cases, so only the size part
        // is searched for, such as 16x8 for the crop. The negate test below pins one complete
        // string.
        EXPECT_NE(std::strstr(text, (std::to_string(c.width) + "x" + std::to_string(c.height)).c_str()),
                  nullptr)
            << c.name << ": " << text;
    }
}

// Every channel must become 255 minus its old value: kA turns into 245, 55, 225 and kB into 5,
// 255, 127. PNG is lossless, so no tolerance is needed.
TEST_F(FileTest, NegateInvertsBothColoursExactly) {
    const std::string out = path("negate.png");
    ASSERT_TRUE(tdn_imagemagick_file_negate(input.c_str(), out.c_str(), false));
    const magick_test::Rgba back = magick_test::load(out);
    ASSERT_EQ(back.width, 64u);
    // Columns 0 and 63 are the outer edges of the two halves, far from the border between them.
    // std::pair deduces a pointer from either array, which gives both pairs one type and lets the
    // braced list compile.
    for (auto [x, colour] : {std::pair{0u, kA}, std::pair{63u, kB}})
        for (int i = 0; i < 3; ++i) EXPECT_EQ(back.at(x, 5)[i], 255 - colour[i]) << x << " " << i;
    char text[64] = {};
    unsigned long long w = 0, h = 0;
    ASSERT_TRUE(tdn_imagemagick_file_ping(input.c_str(), &w, &h, text));
    EXPECT_STREQ(text, "PNG 64x32");
}

// One entry point serves three uses, chosen by its arguments: a count pointer with the
// all-properties index counts, a plain index with two text buffers reads one property, and the
// final flag writes to the log.
TEST_F(FileTest, ExifPropertiesAreCountedAndReadByIndex) {
    const std::string jpeg = path("tags.jpg");
    magick_test::write_bytes(
        jpeg, magick_test::with_exif(magick_test::jpeg_bytes(magick_test::two_colours(16, 16, kA, kB)),
                                     "Tordane", "Bench one"));
    unsigned long long count = 0;
    ASSERT_TRUE(tdn_imagemagick_file_exif_info(jpeg.c_str(), &count, tdc::kExifAllProperties, nullptr,
                                               nullptr, nullptr, nullptr, false));
    EXPECT_EQ(count, 2u);
    char name[128] = {}, value[256] = {};
    // Indexes start at 0 and follow the order of the tags, Make before Model, so with a count of 2
    // the valid ones are 0 and 1.
    ASSERT_TRUE(
        tdn_imagemagick_file_exif_info(jpeg.c_str(), nullptr, 0, name, value, nullptr, nullptr, false));
    EXPECT_STREQ(name, "exif:Make");
    EXPECT_STREQ(value, "Tordane");
    ASSERT_TRUE(
        tdn_imagemagick_file_exif_info(jpeg.c_str(), nullptr, 1, name, value, nullptr, nullptr, false));
    EXPECT_STREQ(name, "exif:Model");
    EXPECT_STREQ(value, "Bench one");
    // Index 2 is the first one past the end. Fresh zeroed buffers are used because name and value
    // still hold the Model property, which would hide whether the failed call wrote anything.
    char past_name[128] = {}, past_value[256] = {};
    EXPECT_FALSE(tdn_imagemagick_file_exif_info(jpeg.c_str(), nullptr, 2, past_name, past_value, nullptr,
                                                nullptr, false));
    EXPECT_STREQ(past_name, "");
    EXPECT_STREQ(past_value, "");
    // The log form traces each property.
    forget_warnings();
    EXPECT_TRUE(tdn_imagemagick_file_exif_info(jpeg.c_str(), nullptr, tdc::kExifAllProperties, nullptr,
                                               nullptr, nullptr, nullptr, true));
}

// Formats off the allowlist, coder prefixes and lists, and bytes that are no image are refused,
// and the output file is not made.
TEST_F(FileTest, InputsOffTheAllowlistAreRefused) {
    const std::string svg = path("image.svg");
    magick_test::write_bytes(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'></svg>");
    // The .png name matches an accepted extension, so the refusal has to come from what the file
    // contains. The PostScript page below works the same way.
    const std::string msl = path("script.png");
    magick_test::write_bytes(msl,
                             "<?xml version=\"1.0\"?><image><read filename=\"in.png\"/>"
                             "<write filename=\"written.png\"/></image>");
    const std::string ps = path("page.png");
    magick_test::write_bytes(ps, "%!PS-Adobe-3.0\nshowpage\n");
    const std::string empty = path("empty.png");
    magick_test::write_bytes(empty, "");
    const std::string noise = path("noise.png");
    std::string random_bytes(4096, '\0');
    // The fixed seed yields the same 4096 bytes on each run, so a failure can be repeated. The
    // cast keeps the low byte of each 32-bit number.
    std::mt19937 gen(7);
    for (char& c : random_bytes) c = static_cast<char>(gen());
    magick_test::write_bytes(noise, random_bytes);
    // ImageMagick reads a leading @ as a file holding a list of names. The path behind it exists,
    // so the refusal can't be blamed on a missing file; the png: case below also names the real
    // input.
    const std::string list = "@" + input;
    for (const std::string& in :
         {svg, msl, ps, empty, noise, std::string("msl:x"), list, std::string("png:") + input}) {
        // All inputs share one output path. That works because none may create it; a file made by
        // one input would fail the checks of those after it as well.
        const std::string out = path("out.png");
        EXPECT_FALSE(tdn_imagemagick_file_convert(in.c_str(), out.c_str(), false)) << in;
        EXPECT_FALSE(std::filesystem::exists(out)) << in;
        unsigned long long w = 0, h = 0;
        EXPECT_FALSE(tdn_imagemagick_file_ping(in.c_str(), &w, &h, nullptr)) << in;
    }
    EXPECT_FALSE(std::filesystem::exists(path("written.png")));
}

TEST_F(FileTest, AnOversizedHeaderIsRefusedBeforeItsPixels) {
    const std::string big = path("big.png");
    // The header announces 100000 x 100000, ten thousand million pixels or about 40 GB at four
    // bytes each, with no pixel data behind it. Refusal must therefore rest on the header alone.
    magick_test::write_bytes(big, magick_test::png_header_only(100000, 100000));
    // The steady clock can't jump when the system time is changed. Five seconds is a loose limit
    // that a slow machine still meets, but that allocating or filling such an image should exceed.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(tdn_imagemagick_file_negate(big.c_str(), path("out.png").c_str(), false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A file cut short answers false.
    const std::string whole = magick_test::read_bytes(input);
    const std::string cut = path("cut.png");
    // The first half still begins as a valid PNG, so this reaches further into decoding than the
    // noise file does.
    magick_test::write_bytes(cut, whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(tdn_imagemagick_file_negate(cut.c_str(), path("out.png").c_str(), false));
}

// The output already exists with three known bytes, so a refused call that truncated, replaced or
// deleted it would be noticed.
TEST_F(FileTest, BadArgumentsAreRefusedAndLeaveTheOutputAsItWas) {
    const std::string out = path("kept.png");
    magick_test::write_bytes(out, "old");
    const char* in = input.c_str();
    const char* o = out.c_str();
    // All bits set, 18446744073709551615, is what -1 becomes in an unsigned 64-bit size. The case
    // names below call it -1 for that reason.
    const unsigned long long huge = ~0ull;
    // The lambdas capture by reference and are called only inside this function, while in, o and
    // huge are alive. The crop at column 60 with width 8 would end at 68, past the 64 columns;
    // chopping the whole 64x32 would leave no image.
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"null input", [&] { return tdn_imagemagick_file_convert(nullptr, o, false); }},
        {"null output", [&] { return tdn_imagemagick_file_convert(in, nullptr, false); }},
        {"svg output", [&] { return tdn_imagemagick_file_convert(in, path("x.svg").c_str(), false); }},
        {"resize 0", [&] { return tdn_imagemagick_file_resize(in, o, 0, 10, nullptr); }},
        {"resize -1", [&] { return tdn_imagemagick_file_resize(in, o, huge, huge, nullptr); }},
        {"unknown filter", [&] { return tdn_imagemagick_file_resize(in, o, 8, 8, "NoSuchFilter"); }},
        {"crop outside", [&] { return tdn_imagemagick_file_crop(in, o, 60, 0, 8, 8); }},
        {"crop negative", [&] { return tdn_imagemagick_file_crop(in, o, -1, 0, 8, 8); }},
        {"crop -1 size", [&] { return tdn_imagemagick_file_crop(in, o, 0, 0, huge, 8); }},
        {"chop empty", [&] { return tdn_imagemagick_file_chop(in, o, 0, 0, 0, 0); }},
        {"chop whole", [&] { return tdn_imagemagick_file_chop(in, o, 0, 0, 64, 32); }},
        {"quantize 0", [&] { return tdn_imagemagick_file_quantize(in, o, 0, nullptr, 0, nullptr); }},
        {"quantize space", [&] { return tdn_imagemagick_file_quantize(in, o, 4, "NoSpace", 0, nullptr); }},
        {"posterize dither", [&] { return tdn_imagemagick_file_posterize(in, o, 4, "NoDither"); }},
        {"blur radius", [&] { return tdn_imagemagick_file_blur(in, o, 1e12, 1); }},
        {"ping null sizes", [&] { return tdn_imagemagick_file_ping(in, nullptr, nullptr, nullptr); }},
    };
    // The file is read again after each call, so damage is reported under the name of the case
    // that caused it.
    for (const auto& [name, call] : cases) {
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(magick_test::read_bytes(out), "old") << name;
    }
    // A relative path is the working directory's, not the demo directory's.
    EXPECT_FALSE(tdn_imagemagick_file_convert("in.png", "out.png", false));
}

}  // namespace
