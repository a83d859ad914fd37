#pragma once
// One opened media file: its demuxer and the decoders of its best video stream and (when asked
// for) its best audio stream. Files only: every open passes the protocol whitelist "file", which
// nested opens (a playlist's entries) inherit. Not thread-safe: its owner locks around it.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ffmpeg_plugin {

struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// Signed 16-bit interleaved samples of decoded sound, at the rate and channel count of `Sound`.
using SoundSink = std::function<void(const short* samples, int frames)>;

class MediaFile {
public:
    MediaFile() = default;
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;
    ~MediaFile();

    // False with the reason in *error. `threads` 0 is FFmpeg's choice.
    bool open(const char* path, bool with_audio, int threads, std::string* error);

    int video_index() const { return video_ >= 0 ? static_cast<int>(fmt_->streams[video_]->index) : -1; }
    int audio_index() const { return audio_ >= 0 ? static_cast<int>(fmt_->streams[audio_]->index) : -1; }
    // What the file says of itself, read once when it opens: callers read it while another thread
    // decodes.
    int width() const { return info_.width; }
    int height() const { return info_.height; }
    double frame_rate() const { return info_.rate; }
    int duration_ms() const { return info_.duration_ms; }
    int frame_count() const { return info_.frames; }
    float rotation() const { return info_.rotation; }
    const char* video_codec() const { return info_.video_codec; }
    const char* audio_codec() const { return info_.audio_codec; }
    // The rate and channel count (1 or 2) of the sound handed to the sink; 0 without audio.
    int sound_rate() const { return sound_rate_; }
    int sound_channels() const { return sound_channels_; }

    // The next decoded video frame into *frame (its time in seconds to *time): 1; 0 at the end; -1
    // on an error. Sound decoded on the way goes to `sink` (when set).
    int next_video_frame(AVFrame* frame, double* time, const SoundSink& sink);
    // Goes to the first frame at or after `ms`; false when the time lies past the end.
    bool seek_ms(long long ms);

private:
    struct Info {
        int width = 0, height = 0;
        double rate = 0;
        int duration_ms = 0, frames = 0;
        float rotation = 0;
        const char* video_codec = "";
        const char* audio_codec = "";
    };
    double read_frame_rate() const;
    int read_duration_ms() const;
    int read_frame_count() const;
    float read_rotation() const;
    bool open_decoder(int stream, AVCodecContext** ctx, int threads, std::string* error);
    bool setup_resampler(std::string* error);
    void deliver_sound(AVFrame* frame, const SoundSink& sink);
    void drain_audio(const SoundSink& sink);

    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* vdec_ = nullptr;
    AVCodecContext* adec_ = nullptr;
    SwrContext* swr_ = nullptr;
    int video_ = -1;
    int audio_ = -1;
    int sound_rate_ = 0;
    int sound_channels_ = 0;
    bool video_flushed_ = false;
    bool audio_flushed_ = false;
    bool at_end_ = false;
    AVPacket* packet_ = nullptr;
    Info info_;
    FramePtr audio_frame_;
    std::vector<short> samples_;
    double skip_before_ = -1;  // after a seek: frames before this time are decoded and dropped
};

// Converts decoded frames to one pixel layout at the frame's size, into planes the caller holds.
class FrameConverter {
public:
    ~FrameConverter();
    FrameConverter() = default;
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;
    bool convert(const AVFrame* frame, AVPixelFormat format, unsigned char* const planes[],
                 const int strides[]);

private:
    SwsContext* sws_ = nullptr;
};

// The text of an FFmpeg error code.
inline std::string av_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace ffmpeg_plugin
