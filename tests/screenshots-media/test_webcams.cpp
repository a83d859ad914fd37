// Webcams on a scripted capture source: the eight slots, starts, frames and names, frames copied
// into textures (read back from the GPU), a kill while another thread grabs, and the system's
// source and its frame conversion.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "lua-libs/script_state.h"
#include "os/capture.h"
#include "screenshot_fixture.h"
#include "tdn/media_utils.h"
#include "tdn/texture.h"

namespace screenshots_test {
namespace {

// Frames of a test pattern: texel (x, y) of frame n is (x, y, n, 255), all modulo 256.
class ScriptedSource : public os::CaptureSource {
public:
    // Keeps a reference to its source, so the source must outlive every device it has opened. The
    // fixture sees to that by running the cleanup while its source member is still alive.
    class Device : public os::CaptureDevice {
    public:
        Device(ScriptedSource& source, std::uint32_t w, std::uint32_t h) : source_(source), w_(w), h_(h) {}
        // Ignores its first argument and succeeds on every call, so a grab that fails in these
        // tests was refused before it reached the device.
        bool grab(int, std::vector<std::uint8_t>* rgba, std::uint32_t* width,
                  std::uint32_t* height) override {
            // The delay is read from the source at each grab. It is 0 except in the kill test,
            // which needs grabs that last a while.
            std::this_thread::sleep_for(std::chrono::milliseconds(source_.grab_ms));
            // Counted before the pattern is written, so the first frame carries 1 in its blue
            // channel, not 0. The counter starts again with every device opened.
            ++frame_;
            rgba->resize(static_cast<size_t>(w_) * h_ * 4);
            for (std::uint32_t y = 0; y < h_; ++y)
                for (std::uint32_t x = 0; x < w_; ++x) {
                    std::uint8_t* p = rgba->data() + (static_cast<size_t>(y) * w_ + x) * 4;
                    // The cast keeps the low eight bits: column 300 of a wide frame is stored as
                    // 44.
                    p[0] = static_cast<std::uint8_t>(x);
                    p[1] = static_cast<std::uint8_t>(y);
                    p[2] = static_cast<std::uint8_t>(frame_);
                    p[3] = 255;
                }
            *width = w_;
            *height = h_;
            return true;
        }
        void stop() override { ++source_.stops; }

    private:
        ScriptedSource& source_;
        std::uint32_t w_, h_;
        int frame_ = 0;
    };

    std::vector<std::string> devices() override { return names; }
    // Notes every request as "index width height" before checking the index, so refused opens are
    // noted too, with negative sizes as they came in. The error pointer is written without a check
    // and must not be null when the index is out of range.
    std::unique_ptr<os::CaptureDevice> open(std::size_t index, int width, int height,
                                            std::string* error) override {
        {
            std::lock_guard lock(mutex);
            opened.push_back(std::to_string(index) + " " + std::to_string(width) + " " +
                             std::to_string(height));
        }
        if (index >= names.size()) {
            *error = "no such device";
            return nullptr;
        }
        // Each dimension gets its default separately: -1 and -1 open at 640x480, while -1 and 240
        // would open at 640x240.
        return std::make_unique<Device>(*this, width < 0 ? 640u : static_cast<std::uint32_t>(width),
                                        height < 0 ? 480u : static_cast<std::uint32_t>(height));
    }

    // The names cover three needs: plain ASCII, a letter outside ASCII for the wide-character
    // conversion, and 300 letters that overflow both name buffers. The count of three is also what
    // the tests expect as the number of devices.
    std::vector<std::string> names{"first camera", "Caméra frontale", std::string(300, 'n')};
    // Held while a request is added to the list below.
    std::mutex mutex;
    std::vector<std::string> opened;
    std::atomic<int> stops{0};
    // A plain int, so it has to be set before a second thread starts to grab.
    int grab_ms = 0;
};

// Puts the scripted source in place of the system's for one test. The order in TearDown matters,
// because webcams still running are stopped through this source.
class Webcams : public ScreenshotTest {
protected:
    void SetUp() override {
        ScreenshotTest::SetUp();
        os::set_capture_source(&source);
    }
    void TearDown() override {
        // The kernel's cleanup stops the webcams left, on this source.
        ScreenshotTest::TearDown();
        // The source is a member and dies with the fixture, so the global pointer to it must be
        // taken back first.
        os::set_capture_source(nullptr);
    }
    // Hides the base fixture's function of the same name, which makes a window. A failed create is
    // reported but does not end the test; 0, which is no webcam's id, is then returned unless the
    // call wrote something else.
    int create() {
        int id = 0;
        EXPECT_EQ(tdn_utils_webcam_create(0, &id), 1);
        return id;
    }
    ScriptedSource source;
};

TEST_F(Webcams, EightSlotsTheNinthCreateAndTheCountFail) {
    unsigned long long count = 9;
    ASSERT_EQ(tdn_utils_webcam_get_num(0, &count), 1);
    EXPECT_EQ(count, 3u);
    std::vector<int> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(create());
    for (int id : ids) EXPECT_NE(id, 0);
    int ninth = -1;
    EXPECT_EQ(tdn_utils_webcam_create(0, &ninth), 0);
    // A refused create overwrites the caller's -1 with 0, unlike the refused count below, which
    // leaves its output as it was.
    EXPECT_EQ(ninth, 0);
    count = 9;
    // The same call gave 3 at the start of the test; what has changed is that all eight slots are
    // taken.
    EXPECT_EQ(tdn_utils_webcam_get_num(0, &count), 0);
    EXPECT_EQ(count, 9u);
    ASSERT_EQ(tdn_utils_webcam_kill(0, ids[2]), 1);
    EXPECT_EQ(tdn_utils_webcam_kill(0, ids[2]), 0);
    // Takes the slot just freed. The killed id stays in the list of unknown ids below, so the new
    // webcam must not answer to it.
    const int refill = create();
    EXPECT_NE(refill, 0);
    EXPECT_EQ(tdn_utils_webcam_create(0, &ninth), 0);
    EXPECT_EQ(tdn_utils_webcam_create(0, nullptr), 0);
    // Unknown ids, the slots' id 0 among them.
    for (int bad : {0, -1, 2147483647, ids[2]}) {
        EXPECT_EQ(tdn_utils_webcam_start(0, bad, 0, -1, -1), 0) << bad;
        EXPECT_EQ(tdn_utils_webcam_grab_frame(0, bad), 0) << bad;
        EXPECT_EQ(tdn_utils_webcam_stop(0, bad), 0) << bad;
        int w = 5;
        EXPECT_EQ(tdn_utils_webcam_get_frame_size(0, bad, &w, nullptr), 0) << bad;
        EXPECT_EQ(w, 5);
    }
}

TEST_F(Webcams, StartsFramesAndNames) {
    const int id = create();
    int w = -1, h = -1;
    // Before any start the size and the name can be asked for with success: they read 0x0 and the
    // empty string.
    ASSERT_EQ(tdn_utils_webcam_get_frame_size(0, id, &w, &h), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    char name[256] = "x";
    ASSERT_EQ(tdn_utils_webcam_get_name(0, id, name), 1);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(tdn_utils_webcam_grab_frame(0, id), 0);  // not started
    // With three devices, 3 is the first index past the end. The third call below has a good index
    // but a width of 0, which is refused although a negative width asks for the default.
    EXPECT_EQ(tdn_utils_webcam_start(0, id, 3, -1, -1), 0);
    EXPECT_EQ(tdn_utils_webcam_start(0, id, -1, -1, -1), 0);
    EXPECT_EQ(tdn_utils_webcam_start(0, id, 0, 0, 240), 0);
    ASSERT_EQ(tdn_utils_webcam_start(0, id, 0, 320, 240), 1);
    ASSERT_EQ(tdn_utils_webcam_grab_frame(0, id), 1);
    ASSERT_EQ(tdn_utils_webcam_get_frame_size(0, id, &w, &h), 1);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    ASSERT_EQ(tdn_utils_webcam_get_name(0, id, name), 1);
    EXPECT_STREQ(name, "first camera");
    // Started again without a stop in between; the webcam then reports the name of the new device.
    ASSERT_EQ(tdn_utils_webcam_start(0, id, 2, -1, -1), 1);
    ASSERT_EQ(tdn_utils_webcam_get_name(0, id, name), 1);
    // The call is given no buffer size, so the caller must provide the full 256 bytes. The 300
    // letters are cut to 255 and a terminator.
    EXPECT_EQ(std::string(name), std::string(255, 'n'));
    wchar_t wide[127];
    // The wide form has a smaller limit: 126 characters and a terminator fill the 127 elements.
    ASSERT_EQ(tdn_utils_webcam_get_name_w(0, id, wide), 1);
    EXPECT_EQ(std::wstring(wide), std::wstring(126, L'n'));
    EXPECT_EQ(tdn_utils_webcam_get_name(0, id, nullptr), 0);
    EXPECT_EQ(tdn_utils_webcam_get_name_w(0, id, nullptr), 0);
    ASSERT_EQ(tdn_utils_webcam_stop(0, id), 1);

    // The script entries: webcam_start passes its integer followed by -1 and -1.
    tdn::test::ScriptState s;
    // Forgets the opens made above, so that the script's start is the only entry.
    source.opened.clear();
    const std::string i = std::to_string(id);
    EXPECT_EQ(s.eval("return td_utils.webcam_start(" + i + ", 1)"), "1");
    ASSERT_EQ(source.opened.size(), 1u);
    // The two -1 reach the source unchanged; choosing a default size is left to the source.
    EXPECT_EQ(source.opened[0], "1 -1 -1");
    EXPECT_EQ(s.eval("return td_utils.webcam_get_name_w(" + i + ")"), "Caméra frontale");
    EXPECT_EQ(s.eval("return td_utils.webcam_get_name(" + i + ")"), "Caméra frontale");
    EXPECT_EQ(s.eval("return td_utils.webcam_start_v2(" + i + ", 0, -1, -1)"), "1");
    EXPECT_EQ(s.eval("return td_utils.webcam_grab_frame(" + i + ")"), "1");
    // This is the source's default, picked because the script's start passed -1 for both
    // dimensions.
    EXPECT_EQ(s.eval("local w, h = td_utils.webcam_get_frame_size(" + i + ") return w .. 'x' .. h"),
              "640x480");
    // 2^31 is one more than the largest int. It must not be taken for a live webcam's id, and the
    // script still gets two numbers.
    EXPECT_EQ(s.eval("local w, h = td_utils.webcam_get_frame_size(2^31) return w .. 'x' .. h"), "0x0");
    // An unknown id has to give an empty string and not nil, since joining a nil would raise an
    // error in Lua.
    EXPECT_EQ(s.eval("return td_utils.webcam_get_name(-1) .. td_utils.webcam_get_name_w(-1)"), "");
    EXPECT_EQ(s.eval("return td_utils.webcam_get_num()"), "3");
    EXPECT_EQ(s.run("td_utils.webcam_stop(" + i + ") td_utils.webcam_kill(" + i + ")"), "");
    // This webcam is never killed here; the cleanup in TearDown takes it.
    EXPECT_EQ(s.eval("local id = td_utils.webcam_create() return id > 0"), "true");
}

// The two unsuitable textures each differ from the good one in a single respect, size or format,
// so each refusal has one possible cause.
TEST_F(Webcams, AFrameGoesIntoAnRgba8TextureOfItsSize) {
    const int id = create();
    ASSERT_EQ(tdn_utils_webcam_start(0, id, 0, 64, 32), 1);
    int same = 0, larger = 0, rgb = 0;
    ASSERT_TRUE(tdn_texture_create_2d(0, &same, 64, 32, 2, false));
    ASSERT_TRUE(tdn_texture_create_2d(0, &larger, 128, 72, 2, false));
    ASSERT_TRUE(tdn_texture_create_2d(0, &rgb, 64, 32, 1, false));
    for (int t : {same, larger, rgb}) ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(0, t, 0, false, false));
    EXPECT_EQ(tdn_utils_webcam_update_texture(0, id, same), 0);  // no frame yet
    // The device's first frame, so every texel has 1 in blue.
    ASSERT_EQ(tdn_utils_webcam_grab_frame(0, id), 1);
    ASSERT_EQ(tdn_utils_webcam_update_texture(0, id, same), 1);
    EXPECT_EQ(tdn_utils_webcam_update_texture(0, id, larger), 0);
    EXPECT_EQ(tdn_utils_webcam_update_texture(0, id, rgb), 0);
    EXPECT_EQ(tdn_utils_webcam_update_texture(0, id, 999999), 0);
    // The texture is good in this call and the next; first the window is unknown, then the webcam.
    EXPECT_EQ(tdn_utils_webcam_update_texture(7, id, same), 0);
    EXPECT_EQ(tdn_utils_webcam_update_texture(0, id + 1000, same), 0);
    ASSERT_TRUE(tdn_texture_write_to_file(0, same, path("same.png").c_str(), true, false, "png", ""));
    ASSERT_TRUE(tdn_texture_write_to_file(0, larger, path("larger.png").c_str(), true, false, "png", ""));
    const Image img = load(dir / "same.png");
    ASSERT_EQ(img.width, 64);
    // Samples 5 rows and 8 columns. Texel (9, 7) must read 9, 7, 1, 255, so a flipped image,
    // swapped axes or exchanged channels would show.
    for (int y = 0; y < 32; y += 7)
        for (int x = 0; x < 64; x += 9) EXPECT_EQ(img.at(x, y), (Rgba{x, y, 1, 255})) << x << "," << y;
    const Image untouched = load(dir / "larger.png");
    ASSERT_EQ(untouched.width, 128);
    // A refused update must not write part of the frame: this texel is still zero, where the frame
    // would have put 5, 5, 1, 255.
    EXPECT_EQ(untouched.at(5, 5), (Rgba{0, 0, 0, 0}));
}

// A kill from a second thread waits for the grab under way on the first; neither touches a freed
// webcam (AddressSanitizer and ThreadSanitizer watch).
TEST_F(Webcams, AKillFromAnotherThreadWaitsForTheGrab) {
    // Set before the second thread exists, since the field is not atomic.
    source.grab_ms = 20;
    const int id = create();
    ASSERT_EQ(tdn_utils_webcam_start(0, id, 0, 16, 8), 1);
    std::atomic<bool> grabbing{false};
    std::atomic<int> grabbed{0};
    std::thread grabber([&] {
        // Raised first, so that the main thread starts its wait only when this thread is running.
        grabbing = true;
        // As a script grabs, once a frame.
        while (tdn_utils_webcam_grab_frame(0, id) == 1) {
            ++grabbed;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    while (!grabbing) std::this_thread::yield();
    // A round takes about 22 ms, 20 for the grab and 2 for the pause, so 50 ms normally leaves
    // room for a finished grab before the kill.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(tdn_utils_webcam_kill(0, id), 1);
    // Returns only because a grab on the killed id answers something other than 1, which ends the
    // loop in the other thread.
    grabber.join();
    EXPECT_GT(grabbed.load(), 0);
    EXPECT_EQ(tdn_utils_webcam_grab_frame(0, id), 0);
}

// Uses no fixture, so the scripted source is not installed. Where a capture device is present the
// test is skipped, because opening index 0 could then succeed.
TEST(WebcamSystemSource, WithoutADeviceThereAreNone) {
    if (!os::capture_source().devices().empty()) GTEST_SKIP() << "this machine has a capture device";
    std::string error;
    EXPECT_EQ(os::capture_source().open(0, -1, -1, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

// Feeds raw frames straight to the conversion, without a device. A case with an empty result
// expects a refusal.
TEST(WebcamSystemSource, YuyvAndRgb24FramesBecomeRgba8) {
    struct Case {
        os::CaptureFormat format;
        std::vector<std::uint8_t> frame;
        std::uint32_t width, height, stride;
        std::vector<std::uint8_t> want;  // empty: refused
    };
    // The stride is the distance in bytes between row starts. In the padded case it is 5: 3 bytes
    // of pixel and 2 to skip, and the last row may end without padding, so 8 bytes are enough. A
    // stride of 0 stands for tightly packed rows, here 2 * 3 = 6 bytes.
    const Case cases[] = {
        // Y U Y V: black and white share their chroma; limited range reaches 0 and 255.
        {os::CaptureFormat::yuyv, {16, 128, 235, 128}, 2, 1, 4, {0, 0, 0, 255, 255, 255, 255, 255}},
        // Pure red in BT.601 limited range: Y 81, U 90, V 240.
        {os::CaptureFormat::yuyv, {81, 90, 81, 240}, 2, 1, 4, {255, 0, 0, 255, 255, 0, 0, 255}},
        // Rows with padding: the stride skips it.
        {os::CaptureFormat::rgb24, {1, 2, 3, 9, 9, 4, 5, 6}, 1, 2, 5, {1, 2, 3, 255, 4, 5, 6, 255}},
        {os::CaptureFormat::rgb24, {10, 20, 30, 40, 50, 60}, 2, 1, 0, {10, 20, 30, 255, 40, 50, 60, 255}},
        {os::CaptureFormat::rgb24, {1, 2, 3}, 2, 1, 6, {}},     // short
        {os::CaptureFormat::yuyv, {16, 128, 16}, 2, 1, 4, {}},  // short
        {os::CaptureFormat::yuyv, {16, 128}, 1, 1, 2, {}},      // YUYV needs an even width
        {os::CaptureFormat::rgb24, {}, 0, 0, 0, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        // An empty frame is passed as a null pointer explicitly, since data() of an empty vector
        // may or may not be null.
        const bool ok = os::capture_to_rgba8(c.format, c.frame.empty() ? nullptr : c.frame.data(),
                                             c.frame.size(), c.width, c.height, c.stride, &out);
        EXPECT_EQ(ok, !c.want.empty()) << "case " << n;
        if (ok) {
            // Stops the test before the loop can index past the shorter of the two vectors.
            ASSERT_EQ(out.size(), c.want.size()) << "case " << n;
            // Allows a difference of one per byte, for rounding in the colour conversion.
            for (size_t i = 0; i < out.size(); ++i)
                EXPECT_LE(std::abs(int(out[i]) - int(c.want[i])), 1) << "case " << n << " byte " << i;
        }
        ++n;
    }
}

}  // namespace
}  // namespace screenshots_test
