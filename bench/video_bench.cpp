// The video plugin on FFmpeg: 100 frames of a 640 x 360 MPEG-4 clip decoded, converted to RGB24
// and uploaded to a texture through the engine (tdn_av_process_frame and
// tdn_av_video_update_texture_rgb24: the exports, the typed texture lookup, the plugin file, its
// frame queue and locks) beside the same decode, swscale conversion and upload by plain libav and
// renderer calls here. Each iteration opens the clip anew on both sides.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"
#include "tdn/av.h"
#include "tdn/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// Shows what the engine's video path costs on top of plain libav. Both benchmarks call ready
// first, which has the clip made, the plugin loaded and a window opened once, outside the timed
// loops. engine_decode then works through exported calls with a decoder id and a texture id, while
// libav_decode borrows the renderer of the engine's window and does the demuxing, decoding,
// conversion and upload itself. An iteration that yields fewer than kFrames frames ends the
// benchmark with an error.
constexpr int kFrames = 100;

// The clip, made once by the ffmpeg tool; empty when it cannot be made.
const std::string& clip() {
    // The lambda runs once, and an empty result is kept as well, so a failed attempt is not
    // repeated.
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "tdn_video_bench_640x360.mp4").string();
        // 25 frames per second over 4 seconds give exactly the 100 frames of kFrames, so a larger
        // kFrames needs a longer duration here. The quotes keep a path with spaces in one piece.
        const std::string cmd = std::string(TDN_FFMPEG) +
                                " -v error -y -f lavfi -i testsrc=size=640x360:rate=25:duration=4"
                                " -c:v mpeg4 -q:v 3 -pix_fmt yuv420p '" +
                                p + "'";
        return std::system(cmd.c_str()) == 0 ? p : std::string();
    }();
    return path;
}

bool ready(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    // The plugin's file name is registered before the plugin is loaded. The outcome is kept for
    // later calls, and each benchmark that finds it false reports the error for itself.
    static const bool loaded = !clip().empty() && e.register_plugin_filename("FFmpeg", TDN_FFMPEG_PLUGIN) &&
                               tdn_ffmpeg_load_plugin() && bench::new_null_window() != 0;
    if (!loaded) state.SkipWithError("no clip, video plugin or window");
    return loaded;
}

void engine_decode(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        int d = 0, t = 0;
        if (!tdn_av_decoder_open(0, clip().c_str(), false, &d) ||
            !tdn_av_video_init_texture_rgb24(0, d, &t)) {
            state.SkipWithError("the decoder does not open");
            break;
        }
        for (int f = 0; f < kFrames; ++f)
            if (!tdn_av_process_frame(0, d, false, false) || !tdn_av_video_update_texture_rgb24(0, d, t)) {
                state.SkipWithError("a frame is missing");
                // Leaves only the frame loop, so the decoder is still closed below.
                break;
            }
        tdn_av_decoder_close(0, d);
    }
}
BENCHMARK(engine_decode)->Name("Video/engine_100_frames_rgb24")->Unit(benchmark::kMillisecond);

void libav_decode(benchmark::State& state) {
    if (!ready(state)) return;
    // Looks up window 0, the same id that the engine calls above are given. If there is none, the
    // renderer stays null and the loop skips the benchmark.
    tdn::Window3d* w = tdn::kernel_get_window3d(&bench::kernel(), 0);
    tdc::Renderer* renderer = w ? w->renderer : nullptr;
    tdc::Texture texture;
    for (auto _ : state) {
        AVFormatContext* fmt = nullptr;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        if (!renderer || avformat_open_input(&fmt, clip().c_str(), nullptr, &options) < 0) {
            av_dict_free(&options);
            state.SkipWithError("the clip does not open");
            break;
        }
        // avformat_open_input leaves the options it did not use in the dictionary, so it is freed
        // on success as well as on failure.
        av_dict_free(&options);
        avformat_find_stream_info(fmt, nullptr);
        const int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        // The stream's parameters have to be in the context before avcodec_open2, since the
        // decoder is set up from them.
        avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar);
        avcodec_open2(ctx, codec, nullptr);
        const int width = ctx->width, height = ctx->height;
        texture.create_2d(static_cast<unsigned>(width), static_cast<unsigned>(height), tdc::PF_R8G8B8, false);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        SwsContext* sws = nullptr;
        int made = 0;
        while (made < kFrames && av_read_frame(fmt, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(ctx, packet) == 0)
                while (made < kFrames && avcodec_receive_frame(ctx, frame) == 0) {
                    // Creates the converter on the first frame and returns the same one as long as
                    // size and format stay unchanged.
                    sws = sws_getCachedContext(sws, width, height, static_cast<AVPixelFormat>(frame->format),
                                               width, height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr,
                                               nullptr);
                    // The buffer is moved into the texture below, so each frame needs a new one:
                    // 640 x 360 x 3 = 691,200 bytes.
                    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) *
                                                   3);
                    unsigned char* planes[4] = {rgb.data()};
                    // Rows are packed without padding, 640 x 3 = 1920 bytes each.
                    const int strides[4] = {width * 3};
                    sws_scale(sws, frame->data, frame->linesize, 0, height, planes, strides);
                    texture.set_image(3, false, std::move(rgb));
                    renderer->texture_upload(&texture);
                    av_frame_unref(frame);
                    ++made;
                }
            // Each packet read holds a reference that has to be dropped, also when it belongs to
            // another stream.
            av_packet_unref(packet);
        }
        // sws is still null if no frame was decoded, which sws_freeContext accepts.
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&ctx);
        avformat_close_input(&fmt);
        // Checked only after everything is freed, so a short clip takes the same cleanup as a full
        // one.
        if (made < kFrames) {
            state.SkipWithError("a frame is missing");
            break;
        }
    }
}
BENCHMARK(libav_decode)->Name("Video/libav_100_frames_rgb24")->Unit(benchmark::kMillisecond);

}  // namespace
