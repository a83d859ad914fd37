// The real plugin file over clips made by the ffmpeg tool: what the decoder answers against
// ffprobe, each frame's layouts against ffmpeg's raw frames, the processing thread, the refusal of
// every protocol but files, bad input, video textures, and the sound through the audio plugin.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <thread>

#include "engine/plugins.h"
#include "tdn/audio.h"
#include "video_fixture.h"

namespace {

using video_test::Clip;
using video_test::RealTest;

// The texture's CPU image, as the plugin uploaded it.
std::vector<unsigned char> image_of(tdc::Texture* t) {
    // The bytes are copied, so a later update of the texture does not change an image already
    // taken. A texture without pixels gives an empty vector instead of a read through null.
    const unsigned char* p = t->get_pixels();
    return p ? std::vector<unsigned char>(p, p + t->get_data_size()) : std::vector<unsigned char>();
}

// Only the length of a bounds the loop, so b must hold at least that many bytes. An empty a
// answers 0, which is why the frame loop below checks the image's size before it compares.
int largest_difference(const std::vector<unsigned char>& a, const unsigned char* b) {
    int worst = 0;
    // The bytes widen to int first, so 10 against 250 counts as 240 and does not wrap.
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

TEST_F(RealTest, TheDecoderAnswersWhatFfprobeReads) {
    const Clip clip = video_test::make_clip(dir, "tone.mp4", true);
    // One second at ten frames a second. The other expectations come from what ffprobe read into
    // the clip, so this guards the clip itself.
    ASSERT_EQ(clip.frames, 10);
    int d = 0;
    ASSERT_TRUE(tdn_av_decoder_open(0, clip.path.c_str(), true, &d));
    int width = 0, height = 0, frames = -1, decoded = -1, duration = 0;
    ASSERT_TRUE(tdn_av_video_get_resolution(0, d, &width, &height));
    EXPECT_EQ(width, clip.width);
    EXPECT_EQ(height, clip.height);
    ASSERT_TRUE(tdn_av_get_num_frames(0, d, &frames, &decoded));
    EXPECT_EQ(frames, clip.frames);
    // Opening reads the headers only as far as these answers go; no frame counts as decoded before
    // a process_frame.
    EXPECT_EQ(decoded, 0);
    ASSERT_TRUE(tdn_av_get_duration(0, d, &duration));
    // make_clip cuts the seconds to whole milliseconds, so a rounding difference of one is
    // allowed.
    EXPECT_NEAR(duration, clip.duration_ms, 1);
    char video[128], audio[128];
    ASSERT_TRUE(tdn_av_get_codec_name(0, d, video, audio));
    EXPECT_EQ(std::string(video), clip.video_codec);
    EXPECT_EQ(std::string(audio), clip.audio_codec);
    // -5 is neither an index nor the -1 for a missing stream, so an output left unwritten would
    // show.
    int vi = -5, ai = -5;
    ASSERT_TRUE(tdn_av_video_stream_get_index(0, d, &vi));
    ASSERT_TRUE(tdn_av_audio_stream_get_index(0, d, &ai));
    EXPECT_EQ(vi, 0);
    // make_clip gives ffmpeg the picture as its first input and the sound as its second, hence
    // streams 0 and 1.
    EXPECT_EQ(ai, 1);
    // Without the audio flag the sound is not decoded.
    int quiet = 0;
    ASSERT_TRUE(tdn_av_decoder_open(0, clip.path.c_str(), false, &quiet));
    ASSERT_TRUE(tdn_av_audio_stream_get_index(0, quiet, &ai));
    EXPECT_EQ(ai, -1);
    ASSERT_TRUE(tdn_av_get_codec_name(0, quiet, video, audio));
    EXPECT_STREQ(audio, "");
    EXPECT_FALSE(tdn_av_hw_device_check(0, "cuda"));
    EXPECT_FALSE(tdn_av_hw_decoder_is_initialized(0, d, "cuda"));
    EXPECT_TRUE(tdn_av_decoder_close(0, d));
    // The first close gives the id up, so a second one finds no decoder.
    EXPECT_FALSE(tdn_av_decoder_close(0, d));
}

TEST_F(RealTest, EachFrameEqualsFfmpegsRawFramesInEveryLayout) {
    const Clip clip = video_test::make_clip(dir, "plain.mp4", false);
    const std::vector<unsigned char> rgb = video_test::raw_frames(clip, "rgb24");
    const std::vector<unsigned char> yuv = video_test::raw_frames(clip, "yuv420p");
    const std::vector<unsigned char> nv12 = video_test::raw_frames(clip, "nv12");
    // The chroma sides round up, so an odd width still gets its last column. For the default 64x48
    // clip the chroma planes are 32x24, an RGB frame has 9216 bytes and a YUV frame 3072 + 2 * 768
    // = 4608.
    const size_t w = clip.width, h = clip.height, cw = (w + 1) / 2, ch = (h + 1) / 2;
    const size_t rgb_size = w * h * 3, yuv_size = w * h + 2 * cw * ch;
    // The loop below indexes these buffers by frame number, so a short buffer has to end the test
    // here.
    ASSERT_EQ(rgb.size(), rgb_size * clip.frames);
    ASSERT_EQ(yuv.size(), yuv_size * clip.frames);
    ASSERT_EQ(nv12.size(), yuv_size * clip.frames);

    int a = 0, b = 0, c = 0;
    // Each layout has its own decoder over the same clip, so that all three step through the
    // frames together and each feeds only the textures made for it.
    ASSERT_TRUE(tdn_av_decoder_open(0, clip.path.c_str(), false, &a));
    ASSERT_TRUE(tdn_av_decoder_open(0, clip.path.c_str(), false, &b));
    ASSERT_TRUE(tdn_av_decoder_open(0, clip.path.c_str(), false, &c));
    int t_rgb = 0, y = 0, u = 0, v = 0, ny = 0, nuv = 0;
    ASSERT_TRUE(tdn_av_video_init_texture_rgb24(0, a, &t_rgb));
    ASSERT_TRUE(tdn_av_video_init_texture_yuv420(0, b, &y, &u, &v));
    ASSERT_TRUE(tdn_av_video_init_texture_nv12(0, c, &ny, &nuv));
    EXPECT_EQ(texture(u)->get_width(), cw);
    EXPECT_EQ(texture(u)->get_height(), ch);
    // NV12 keeps U and V interleaved in one plane, so its second texture has two channels at the
    // chroma size.
    EXPECT_EQ(texture(nuv)->get_channels(), 2u);
    // Nothing decoded yet: nothing to upload.
    EXPECT_FALSE(tdn_av_video_update_texture_rgb24(0, a, t_rgb));
    for (int f = 0; f < clip.frames; ++f) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(tdn_av_process_frame(0, a, false, false));
        ASSERT_TRUE(tdn_av_process_frame(0, b, false, false));
        ASSERT_TRUE(tdn_av_process_frame(0, c, false, false));
        ASSERT_TRUE(tdn_av_video_update_texture_rgb24(0, a, t_rgb));
        // A row alignment of 1 keeps the rows packed, so the plane can be compared byte for byte
        // with ffmpeg's output. The 0 given for the NV12 luma plane also leaves it packed.
        ASSERT_TRUE(tdn_av_video_update_texture_yuv420(0, b, y, 1, u, 1, v, 1));
        ASSERT_TRUE(tdn_av_video_update_texture_nv12(0, c, ny, 0, nuv, 1));
        const std::vector<unsigned char> got = image_of(texture(t_rgb));
        ASSERT_EQ(got.size(), rgb_size);
        // The clip is stored as yuv420p, so RGB needs a colour conversion whose rounding may
        // differ by a step or two. The YUV and NV12 planes below involve no such conversion and
        // must match exactly.
        EXPECT_LE(largest_difference(got, &rgb[f * rgb_size]), 2);
        // A raw frame holds all of Y, then U, then V. For frame 1 of a 64x48 clip Y starts at byte
        // 4608, U at 7680 and V at 8448.
        const unsigned char* frame = &yuv[f * yuv_size];
        EXPECT_EQ(image_of(texture(y)), std::vector<unsigned char>(frame, frame + w * h));
        EXPECT_EQ(image_of(texture(u)), std::vector<unsigned char>(frame + w * h, frame + w * h + cw * ch));
        EXPECT_EQ(image_of(texture(v)),
                  std::vector<unsigned char>(frame + w * h + cw * ch, frame + yuv_size));
        // NV12 frames are as large as yuv420p ones, since the interleaved plane holds the same
        // samples as U and V together. That is why yuv_size serves both.
        const unsigned char* n = &nv12[f * yuv_size];
        EXPECT_EQ(image_of(texture(ny)), std::vector<unsigned char>(n, n + w * h));
        EXPECT_EQ(image_of(texture(nuv)), std::vector<unsigned char>(n + w * h, n + yuv_size));
    }
    // The loop took all the frames, and without looping the end of the clip is a false.
    EXPECT_FALSE(tdn_av_process_frame(0, a, false, false));
    int shown = 0, dropped = -1, total = 0, decoded = 0;
    ASSERT_TRUE(tdn_av_get_video_frame_stats(a, &shown, &dropped));
    // Each decoded frame was uploaded before the next was asked for, so all count as shown and
    // none as dropped.
    EXPECT_EQ(shown, clip.frames);
    EXPECT_EQ(dropped, 0);
    ASSERT_TRUE(tdn_av_get_num_frames(0, a, &total, &decoded));
    EXPECT_EQ(decoded, clip.frames);
    float elapsed = 0;
    ASSERT_TRUE(tdn_av_get_elapsed_time(0, a, &elapsed));
    // The elapsed time is that of the last frame: the tenth frame at ten a second starts at 0.9 s,
    // not at the clip's end.
    EXPECT_NEAR(elapsed, 0.9, 1e-3);

    // With looping the decoder starts again; a reset goes back to the first frame.
    EXPECT_TRUE(tdn_av_process_frame(0, a, true, false));
    ASSERT_TRUE(tdn_av_video_update_texture_rgb24(0, a, t_rgb));
    EXPECT_LE(largest_difference(image_of(texture(t_rgb)), &rgb[0]), 2);
    // A wider row alignment pads each row of the plane.
    ASSERT_TRUE(tdn_av_reset_streams(0, b));
    ASSERT_TRUE(tdn_av_process_frame(0, b, false, false));
    ASSERT_TRUE(tdn_av_video_update_texture_yuv420(0, b, y, 1, u, 64, v, 1));
    // The chroma plane is 32 samples wide and its rows round up to 64, so the texture itself takes
    // on the padded width.
    EXPECT_EQ(texture(u)->get_width(), 64u);
    // Only the first byte is compared, because the padding shifts each row after the first away
    // from its place in the packed plane.
    EXPECT_EQ(image_of(texture(u))[0], yuv[w * h]);
    // An alignment past 64, or textures of another layout, are refused.
    ASSERT_TRUE(tdn_av_process_frame(0, b, false, false));
    // A new frame was decoded just above, so a false here comes from the arguments and not from
    // having nothing to upload.
    EXPECT_FALSE(tdn_av_video_update_texture_yuv420(0, b, y, 1, u, 65, v, 1));
    EXPECT_FALSE(tdn_av_video_update_texture_rgb24(0, b, y));
}

TEST_F(RealTest, TheProcessingThreadFillsTheQueueWhileTheCallerUpdates) {
    const Clip clip = video_test::make_clip(dir, "thread.mp4", true);
    const std::vector<unsigned char> yuv = video_test::raw_frames(clip, "yuv420p");
    const size_t w = clip.width, h = clip.height, yuv_size = w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
    int d = 0, y = 0, u = 0, v = 0;
    ASSERT_TRUE(tdn_av_decoder_open(0, clip.path.c_str(), true, &d));
    ASSERT_TRUE(tdn_av_video_init_texture_yuv420(0, d, &y, &u, &v));
    ASSERT_TRUE(tdn_av_start_processing_thread(0, d, false, false));
    // A decoder has at most one processing thread, so a second start is refused while the first
    // runs.
    EXPECT_FALSE(tdn_av_start_processing_thread(0, d, false, false));
    // Frames arrive in their order, each when it is due.
    int next = 0;
    // The limit turns a stalled thread into a failed expectation below instead of a test that
    // hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (next < clip.frames && std::chrono::steady_clock::now() < deadline) {
        // The update answers false as long as no new frame is due, so the loop asks again every 5
        // ms.
        if (tdn_av_video_update_texture_yuv420(0, d, y, 1, u, 1, v, 1)) {
            const std::vector<unsigned char> plane = image_of(texture(y));
            bool matched = false;
            // The search starts at next, so dropped frames are tolerated but a repeated or older
            // frame is not. With next at 3, frame 5 matches and moves next to 6; frame 2 would
            // match nothing.
            for (int f = next; f < clip.frames && !matched; ++f)
                if (std::equal(plane.begin(), plane.end(), yuv.begin() + static_cast<long>(f * yuv_size))) {
                    next = f + 1;
                    matched = true;
                }
            ASSERT_TRUE(matched) << "a frame out of order after frame " << next;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // This needs the clip's last frame to have been shown, even if some before it were skipped.
    EXPECT_EQ(next, clip.frames);
    float elapsed = 0;
    ASSERT_TRUE(tdn_av_get_elapsed_time(0, d, &elapsed));
    // The last frame is due at 0.9 s; the bound leaves 0.05 s below that.
    EXPECT_GE(elapsed, 0.85f);
    // Paused, the clock stands still.
    ASSERT_TRUE(tdn_av_pause(0, d, true));
    ASSERT_TRUE(tdn_av_get_elapsed_time(0, d, &elapsed));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    float later = 0;
    ASSERT_TRUE(tdn_av_get_elapsed_time(0, d, &later));
    // The two floats are compared exactly, since a stopped clock must give the same value and not
    // just a close one.
    EXPECT_EQ(later, elapsed);
    ASSERT_TRUE(tdn_av_pause(0, d, false));
    EXPECT_TRUE(tdn_av_stop_processing_thread(0, d));
    // The first stop ended the thread, so there is none left to stop.
    EXPECT_FALSE(tdn_av_stop_processing_thread(0, d));
    // A looping thread that is closed while it runs is joined first.
    ASSERT_TRUE(tdn_av_reset_streams(0, d));
    ASSERT_TRUE(tdn_av_start_processing_thread(0, d, true, true));
    // Gives the thread time to be at work when the close comes. As it loops, it does not end by
    // itself first.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(tdn_av_decoder_close(0, d));
    // And one that the plugin's unloading stops.
    int e = 0;
    ASSERT_TRUE(tdn_av_decoder_open(0, clip.path.c_str(), true, &e));
    ASSERT_TRUE(tdn_av_start_processing_thread(0, e, true, false));
    // The decoder is deliberately left open with its thread looping, so the unload has to end the
    // thread before the plugin's code goes away.
    engine.plugins_unload_all();
}

// A listener on 127.0.0.1 that tells whether anyone connected.
class Listener {
public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which makes the system choose a free one. Test
        // runs side by side then do not compete for a fixed port.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // The system completes connections up to the backlog by itself, so a client gets through
        // although nothing here calls accept.
        EXPECT_EQ(listen(fd_, 4), 0);
        socklen_t size = sizeof a;
        // The chosen port is known only after the bind, so it is read back, and then converted
        // from network byte order.
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
    }
    ~Listener() { close(fd_); }
    int port() const { return port_; }
    bool connected() const {
        // A listening socket becomes readable when a connection waits in its queue. The call
        // returns at once if there is one and otherwise waits the full 200 ms, which also catches
        // a late arrival.
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 200) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(RealTest, NetworkNamesAndPlaylistsOfOtherProtocolsAreRefusedWithoutAConnection) {
    Listener listener;
    // The address leads to the live listener, so a connection attempt would succeed and be
    // noticed, unlike one to a closed port.
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/x.mp4";
    const std::string playlist = (dir / "list.m3u8").string();
    // The playlist is itself a local file, which may be opened; what must be refused are the http
    // and tcp entries in it. The temporary stream closes at the end of the statement, so the file
    // is complete before it is read.
    std::ofstream(playlist) << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n"
                            << url << "\n#EXTINF:1.0,\ntcp://127.0.0.1:" << listener.port()
                            << "\n#EXT-X-ENDLIST\n";
    const std::string concat = (dir / "list.ffconcat").string();
    std::ofstream(concat) << "ffconcat version 1.0\nfile '" << url << "'\n";
    for (const std::string& name : {url, std::string("http://127.0.0.1:1/x.mp4"), playlist, concat,
                                    std::string("tcp://127.0.0.1:") + std::to_string(listener.port())}) {
        int d = -1;
        EXPECT_FALSE(tdn_av_decoder_open(0, name.c_str(), true, &d)) << name;
        // The two open calls differ on failure: this one writes 0 to the id, while the video
        // stream one leaves the caller's -1 in place.
        EXPECT_EQ(d, 0) << name;
        int id = -1;
        EXPECT_FALSE(tdn_video_stream_open(0, &id, name.c_str(), 1, 1)) << name;
        EXPECT_EQ(id, -1);
    }
    // One check after the loop covers all the names, because nothing accepts connections and an
    // earlier one would still be queued.
    EXPECT_FALSE(listener.connected());
}

TEST_F(RealTest, BadInputAnswersFalseOrZero) {
    const Clip clip = video_test::make_clip(dir, "ok.mp4", true);
    const std::string empty = (dir / "empty.mp4").string();
    std::ofstream(empty).close();
    std::ifstream in(clip.path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string head = (dir / "head.mp4").string(), tail = (dir / "tail.mp4").string();
    // ffmpeg writes an MP4's index after the media data unless told otherwise, so the first half
    // of the file has no index and cannot be opened.
    std::ofstream(head, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    // Losing only the last 200 bytes damages the end of the index. Whether that still opens is
    // left to the demuxer, and the code below accepts both outcomes.
    std::ofstream(tail, std::ios::binary) << bytes.substr(0, bytes.size() - 200);
    for (const std::string& name : {empty, head, (dir / "none.mp4").string(), std::string("")}) {
        int d = -1;
        EXPECT_FALSE(tdn_av_decoder_open(0, name.c_str(), true, &d)) << name;
        EXPECT_EQ(d, 0);
    }
    EXPECT_FALSE(tdn_av_decoder_open(0, nullptr, true, nullptr));
    // A file cut short decodes what it has, or nothing, and ends.
    int cut = 0;
    if (tdn_av_decoder_open(0, tail.c_str(), true, &cut)) {
        // The clip has ten frames, so reaching 100 would mean that the decoder does not notice the
        // end. The cap keeps that from looping forever.
        int frames = 0;
        while (tdn_av_process_frame(0, cut, false, true) && frames < 100) ++frames;
        EXPECT_LT(frames, 100);
    }

    // A decoder id the plugin does not hold.
    int i = 7, wd = 7, ht = 7;
    float f = 7;
    char name[128] = "x";
    EXPECT_FALSE(tdn_av_video_get_resolution(0, 99, &wd, &ht));
    // For an unknown id some getters answer true and write a default: 0, an empty name, -1 or 0.0.
    // The resolution and the calls that act on a decoder answer false. The 7s set above show that
    // the defaults are really written.
    EXPECT_TRUE(tdn_av_get_duration(0, 99, &i));
    EXPECT_EQ(i, 0);
    // The audio name's buffer may be null; the video name is still written.
    EXPECT_TRUE(tdn_av_get_codec_name(0, 99, name, nullptr));
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(tdn_av_video_stream_get_index(0, 99, &i));
    EXPECT_EQ(i, -1);
    EXPECT_TRUE(tdn_av_get_elapsed_time(0, 99, &f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_FALSE(tdn_av_process_frame(0, 99, false, false));
    EXPECT_FALSE(tdn_av_start_processing_thread(0, 99, false, false));
    EXPECT_FALSE(tdn_av_seek_frame_time(0, 99, 0));
    int t = 0;
    EXPECT_FALSE(tdn_av_video_init_texture_rgb24(0, 99, &t));

    int d = 0;
    ASSERT_TRUE(tdn_av_decoder_open(0, clip.path.c_str(), true, &d));
    // Drops the warnings of the steps before, so that the match below can come only from the
    // volume call.
    forget_warnings();
    // A NaN volume is reported by a warning, not by the return value, which stays true.
    EXPECT_TRUE(tdn_av_audio_set_volume(0, d, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(warned("a volume of nan"));
    // Times are in milliseconds, and this one is far past the end of a one-second clip. A negative
    // time is refused as well.
    EXPECT_FALSE(tdn_av_seek_frame_time(0, d, 100000000));
    EXPECT_FALSE(tdn_av_seek_frame_time(0, d, -5));
    EXPECT_TRUE(tdn_av_seek_frame_time(0, d, 500));
    ASSERT_TRUE(tdn_av_video_init_texture_rgb24(0, d, &t));
    // The seek alone shows nothing; the next frame has to be decoded and uploaded. At ten frames a
    // second 500 ms is the start of frame 5, hence the 0.5 s below.
    ASSERT_TRUE(tdn_av_process_frame(0, d, false, false));
    ASSERT_TRUE(tdn_av_video_update_texture_rgb24(0, d, t));
    float elapsed = 0;
    ASSERT_TRUE(tdn_av_get_elapsed_time(0, d, &elapsed));
    EXPECT_NEAR(elapsed, 0.5, 1e-3);
    // Options: the names it knows, each in its range.
    EXPECT_TRUE(tdn_video_set_option_1i("threads", 2));
    EXPECT_FALSE(tdn_video_set_option_1i("threads", -1));
    EXPECT_TRUE(tdn_video_set_option_1i("audio", 0));
    // An unknown option name is refused and not silently accepted.
    EXPECT_FALSE(tdn_video_set_option_1i("colour", 1));
    EXPECT_TRUE(tdn_video_set_option_str("hw_device", "none"));
    EXPECT_FALSE(tdn_video_set_option_str("hw_device", "cuda"));
    EXPECT_FALSE(tdn_video_set_option_str(nullptr, "x"));
}

TEST_F(RealTest, VideoTexturesPlayOnceOrLoop) {
    const Clip clip = video_test::make_clip(dir, "tex.mp4", false);
    const std::vector<unsigned char> rgba = video_test::raw_frames(clip, "rgba");
    const size_t frame = static_cast<size_t>(clip.width) * clip.height * 4;
    // The first stream is opened by its bare name, which is looked up in the demo directory; the
    // second uses the full path.
    ASSERT_TRUE(engine.set_demo_dir(dir.c_str()));
    int once = 0, looped = 0;
    ASSERT_TRUE(tdn_video_stream_open(0, &once, "tex.mp4", 0, 1));
    ASSERT_TRUE(tdn_video_stream_open(0, &looped, clip.path.c_str(), 1, 2));
    double fps = 0;
    int duration = 0, n = 0;
    ASSERT_TRUE(tdn_video_get_framerate(0, once, &fps));
    EXPECT_EQ(fps, 10.0);
    ASSERT_TRUE(tdn_video_get_duration(0, once, &duration));
    EXPECT_NEAR(duration, clip.duration_ms, 1);
    ASSERT_TRUE(tdn_video_convert_frame_time_to_frame_number(0, once, 450, &n));
    // The frame number rounds down: 450 ms at 10 frames a second is 4.5, and frame 4 is the one on
    // show then.
    EXPECT_EQ(n, 4);
    for (int f = 0; f < clip.frames; ++f) {
        ASSERT_TRUE(tdn_video_stream_grab_frame(0, once)) << f;
        // The stream's id is also the id of its texture, so each grab can be checked straight on
        // that node.
        EXPECT_LE(largest_difference(image_of(texture(once)), &rgba[f * frame]), 2) << f;
    }
    EXPECT_FALSE(tdn_video_stream_grab_frame(0, once));
    // With ten frames this makes 23 grabs: two full passes and three frames of a third, so the
    // stream has to wrap twice.
    for (int f = 0; f < 2 * clip.frames + 3; ++f) ASSERT_TRUE(tdn_video_stream_grab_frame(0, looped)) << f;
    // The stream has already ended; the seek makes it playable again, and the next grab delivers
    // frame 6 itself, not the one after it.
    ASSERT_TRUE(tdn_video_seek_frame(0, once, 6));
    ASSERT_TRUE(tdn_video_stream_grab_frame(0, once));
    EXPECT_LE(largest_difference(image_of(texture(once)), &rgba[6 * frame]), 2);
    EXPECT_FALSE(tdn_video_seek_frame_time(0, once, 1000000));
    EXPECT_TRUE(tdn_video_stream_close(0, once));
    EXPECT_FALSE(tdn_video_stream_grab_frame(0, once));
}

// The dominant frequency of a mono or stereo WAV file, by its zero crossings.
double frequency_of(const std::string& path, double* seconds) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // A file that cannot be opened gives 0 and leaves *seconds as it was.
    if (!f) return 0;
    // The samples are interleaved, so a frame has one float per channel. The loops below step by
    // the channel count and look at channel 0 only.
    std::vector<float> samples(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    // Sound only: skip the silence before and after.
    long first = -1, last = -1;
    for (long i = 0; i < info.frames; ++i)
        if (std::fabs(samples[i * info.channels]) > 0.05f) {
            if (first < 0) first = i;
            last = i;
        }
    // A silent file gives 0, which fails the caller's comparison with 440.
    if (first < 0) return 0;
    long crossings = 0;
    // Counts sign changes between neighbouring samples. A sine crosses zero twice per period, so
    // 880 crossings in one second halve to 440 Hz.
    for (long i = first + 1; i <= last; ++i)
        crossings += (samples[(i - 1) * info.channels] < 0) != (samples[i * info.channels] < 0);
    *seconds = static_cast<double>(last - first) / info.samplerate;
    return crossings / 2.0 / *seconds;
}

TEST_F(RealTest, TheClipsSoundArrivesInTheWaveOutputAt440Hz) {
    const Clip clip = video_test::make_clip(dir, "sound.mp4", true);
    const std::filesystem::path out = dir / "out.wav";
    // Both variables have to be set before the audio plugin loads: OpenAL Soft takes its
    // configuration from ALSOFT_CONF, and the output file has to be known when the device opens.
    setenv("ALSOFT_CONF", TDN_AUDIO_WAVE_CONF, 1);
    setenv("TDN_AUDIO_OUT", out.c_str(), 1);
    ASSERT_TRUE(engine.register_plugin_filename("FMOD", TDN_AUDIO_PLUGIN));
    ASSERT_NE(tdn::get_fmod_plugin(), nullptr);
    int d = 0, t = 0;
    ASSERT_TRUE(tdn_av_decoder_open(0, clip.path.c_str(), true, &d));
    ASSERT_TRUE(tdn_av_video_init_texture_rgb24(0, d, &t));
    ASSERT_TRUE(tdn_av_start_processing_thread(0, d, false, false));
    // 1.6 s of real time for a one-second clip, which leaves room for the start and for sound
    // still buffered.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1600);
    while (std::chrono::steady_clock::now() < end) {
        // The result is ignored, since many of these calls come when no new frame is due.
        tdn_av_video_update_texture_rgb24(0, d, t);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(tdn_av_decoder_close(0, d));
    engine.plugins_unload_all();  // closes the output, which writes its sizes
    double seconds = 0;
    // frequency_of also fills seconds, so it has to run before the length is checked. The length
    // spans the first to the last loud sample, so 0.8 asks for most of the one-second tone.
    EXPECT_NEAR(frequency_of(out.string(), &seconds), 440.0, 10.0);
    EXPECT_GT(seconds, 0.8);
}

TEST_F(RealTest, UnloadingTheAudioPluginWhileADecoderPlaysLeavesTheVideoPlaying) {
    const Clip clip = video_test::make_clip(dir, "playing.mp4", true);
    ASSERT_TRUE(engine.register_plugin_filename("FMOD", TDN_AUDIO_PLUGIN));
    tdc::Plugin* audio = tdn::get_fmod_plugin();
    ASSERT_NE(audio, nullptr);
    int d = 0, t = 0;
    ASSERT_TRUE(tdn_av_decoder_open(0, clip.path.c_str(), true, &d));
    ASSERT_TRUE(tdn_av_video_init_texture_rgb24(0, d, &t));
    // The thread loops, because the test waits for 12 frames and the clip has only ten.
    ASSERT_TRUE(tdn_av_start_processing_thread(0, d, true, false));
    // Lets the playback get going, so that the audio plugin is taken away in the middle of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(engine.unload_plugin(audio->get_id()), 1);
    // With the audio plugin gone, setting the volume and unpausing still succeed.
    EXPECT_TRUE(tdn_av_audio_set_volume(0, d, 0.5f));
    EXPECT_TRUE(tdn_av_pause(0, d, false));
    int shown = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shown < 12 && std::chrono::steady_clock::now() < end) {
        // The update's bool adds 1 for each new frame and 0 otherwise. Counting starts after the
        // unload, so all 12 frames are shown without the audio plugin.
        shown += tdn_av_video_update_texture_rgb24(0, d, t);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(shown, 12);
    EXPECT_TRUE(tdn_av_decoder_close(0, d));
}

}  // namespace
