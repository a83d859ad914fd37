// Video textures: one stream per texture, decoded to RGBA8 on the caller's thread.

#include <climits>
#include <cmath>
#include <vector>

#include "tdc/texture.h"
#include "video_plugin.h"

namespace ffmpeg_plugin {

// The counterpart of find for textures, with the same promise: the stream stays alive for the
// caller after the lock is released.
std::shared_ptr<VideoStream> VideoPlugin::stream(tdc::Texture* texture, const char* op) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(texture);
    if (it != streams_.end()) return it->second;
    refuse(op, "the texture plays no video");
    return nullptr;
}

// Does everything that can be refused before touching the map. A failed open therefore leaves a
// video already playing on the texture as it was, and a successful one replaces it.
bool VideoPlugin::video_stream_open(tdc::Renderer*, tdc::Texture* texture, const char* path, int mode) {
    if (!texture) return refuse("video_stream_open", "no texture");
    if (mode != 1 && mode != 2) return refuse("video_stream_open", "mode %d (1 plays once, 2 loops)", mode);
    int threads = 1;
    {
        std::lock_guard lock(mutex_);
        threads = threads_;
    }
    auto s = std::make_shared<VideoStream>();
    std::string error;
    // The false asks for no sound: texture streams are picture only, whatever the "audio" option
    // says.
    if (!s->media.open(path, false, threads, &error))
        return refuse("video_stream_open", "%s: %s", path ? path : "(null)", error.c_str());
    s->frame.reset(av_frame_alloc());
    if (!s->frame) return refuse("video_stream_open", "out of memory");
    s->mode = mode;
    std::lock_guard lock(mutex_);
    streams_[texture] = std::move(s);
    return true;
}

// Reads the next picture, converts it to RGBA8 and uploads it, all under the stream's lock so that
// a seek cannot cut in. The end of a video played once gives false without a refusal, as that is
// no error.
bool VideoPlugin::video_stream_grab_frame(tdc::Renderer* renderer, tdc::Texture* texture) {
    auto s = stream(texture, "video_stream_grab_frame");
    if (!s) return false;
    if (!renderer) return refuse("video_stream_grab_frame", "no renderer");
    std::lock_guard lock(s->mutex);
    double time = 0;
    av_frame_unref(s->frame.get());
    int r = s->media.next_video_frame(s->frame.get(), &time, nullptr);
    // Here 1 means a frame and 0 means none is left. A looping stream rewinds and reads once more;
    // a second 0 is not retried, so the call cannot spin.
    if (r == 0 && s->mode == 2 && s->decoded > 0 && s->media.seek_ms(0))
        r = s->media.next_video_frame(s->frame.get(), &time, nullptr);
    if (r != 1) return false;
    ++s->decoded;
    const AVFrame* f = s->frame.get();
    // The size comes from the frame itself, not from the opening of the file. Widening before
    // multiplying keeps the product out of int: 640 by 360 gives 921600 bytes.
    std::vector<unsigned char> rgba(static_cast<size_t>(f->width) * static_cast<size_t>(f->height) * 4);
    // RGBA is packed into one plane, so only the first entries are set, with a row of 640 pixels
    // taking 2560 bytes; the rest are zero.
    unsigned char* planes[4] = {rgba.data()};
    const int strides[4] = {f->width * 4};
    if (!s->converter.convert(f, AV_PIX_FMT_RGBA, planes, strides))
        return refuse("video_stream_grab_frame", "the frame cannot be converted");
    texture->set_rgba8_image(static_cast<unsigned>(f->width), static_cast<unsigned>(f->height),
                             std::move(rgba));
    return texture->upload(renderer, 0, 0);
}

int VideoPlugin::video_get_duration(tdc::Texture* texture) {
    auto s = stream(texture, "video_get_duration");
    return s ? s->media.duration_ms() : 0;
}

double VideoPlugin::video_get_framerate(tdc::Texture* texture) {
    auto s = stream(texture, "video_get_framerate");
    return s ? s->media.frame_rate() : 0.0;
}

// Rounds down to the frame on show at that time: 500 ms at 25 frames a second is 12.5, so frame
// 12.
int VideoPlugin::video_convert_frame_time_to_frame_number(tdc::Texture* texture, int time) {
    auto s = stream(texture, "video_convert_frame_time_to_frame_number");
    if (!s) return 0;
    const double frame = std::floor(static_cast<double>(time) * s->media.frame_rate() / 1000.0);
    // The range is tested while the value is still a double, as casting one that does not fit is
    // undefined. A NaN fails both comparisons and gives 0.
    return frame >= INT_MIN && frame <= INT_MAX ? static_cast<int>(frame) : 0;
}

bool VideoPlugin::video_seek_frame_time(tdc::Texture* texture, int time) {
    auto s = stream(texture, "video_seek_frame_time");
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    return s->media.seek_ms(time) || refuse("video_seek_frame_time", "no frame at %d ms", time);
}

bool VideoPlugin::video_seek_frame(tdc::Texture* texture, int frame) {
    auto s = stream(texture, "video_seek_frame");
    if (!s) return false;
    const double rate = s->media.frame_rate();
    // Also keeps a rate of zero out of the division below.
    if (frame < 0 || rate <= 0) return refuse("video_seek_frame", "no frame %d", frame);
    // Frame 50 at 25 frames a second becomes 2000 ms. The type is long long because a high frame
    // number times 1000 does not fit an int.
    const auto ms = static_cast<long long>(std::floor(static_cast<double>(frame) * 1000.0 / rate));
    std::lock_guard lock(s->mutex);
    return s->media.seek_ms(ms) || refuse("video_seek_frame", "no frame %d", frame);
}

// A texture with no stream is ignored without a refusal. A grab under way on another thread keeps
// its stream until it returns.
void VideoPlugin::video_stream_close(tdc::Texture* texture) {
    std::lock_guard lock(mutex_);
    streams_.erase(texture);
}

}  // namespace ffmpeg_plugin
