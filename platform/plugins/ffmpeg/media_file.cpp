// Opening, demuxing, decoding and seeking one media file; converting its frames.

#include "media_file.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <climits>
#include <cmath>

namespace ffmpeg_plugin {

namespace {

// The sound handed on: the source's rate when the audio plugin takes it, else this one.
constexpr int kFallbackRate = 48000;
// Source rates from 8000 to 192000 are kept; others are resampled to kFallbackRate.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
// FFmpeg's time base of durations (AV_TIME_BASE_Q, a C compound literal).
constexpr AVRational kMicroseconds{1, AV_TIME_BASE};

}  // namespace

// The FFmpeg free functions accept null pointers, so this also cleans up after an open that failed
// halfway.
MediaFile::~MediaFile() {
    swr_free(&swr_);
    avcodec_free_context(&vdec_);
    avcodec_free_context(&adec_);
    avformat_close_input(&fmt_);
    av_packet_free(&packet_);
}

// On failure *ctx may hold a context that was allocated but never opened. open frees it for audio,
// and the destructor does for video.
bool MediaFile::open_decoder(int stream, AVCodecContext** ctx, int threads, std::string* error) {
    const AVCodecParameters* par = fmt_->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        *error = std::string("no decoder for the codec ") + avcodec_get_name(par->codec_id);
        return false;
    }
    *ctx = avcodec_alloc_context3(codec);
    if (!*ctx || avcodec_parameters_to_context(*ctx, par) < 0) {
        *error = "the decoder cannot be set up";
        return false;
    }
    (*ctx)->thread_count = threads;
    (*ctx)->pkt_timebase = fmt_->streams[stream]->time_base;
    if (const int r = avcodec_open2(*ctx, codec, nullptr); r < 0) {
        *error = "the decoder does not open: " + av_error_text(r);
        return false;
    }
    return true;
}

bool MediaFile::setup_resampler(std::string* error) {
    // Sources with more than two channels are mixed down to stereo, so 6 become 2, while mono
    // stays mono.
    sound_channels_ = std::min(adec_->ch_layout.nb_channels, 2);
    sound_rate_ =
        adec_->sample_rate >= kMinRate && adec_->sample_rate <= kMaxRate ? adec_->sample_rate : kFallbackRate;
    // The source's own rate is tested, because sound_rate_ has already been replaced by the
    // fallback when that rate is out of range.
    if (sound_channels_ < 1 || adec_->sample_rate <= 0) {
        *error = "the audio stream has no channels or no rate";
        return false;
    }
    AVChannelLayout out{};
    av_channel_layout_default(&out, sound_channels_);
    const int r = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_S16, sound_rate_, &adec_->ch_layout,
                                      adec_->sample_fmt, adec_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    if (r < 0 || swr_init(swr_) < 0) {
        *error = "the audio cannot be resampled";
        return false;
    }
    audio_frame_.reset(av_frame_alloc());
    return audio_frame_ != nullptr;
}

bool MediaFile::open(const char* path, bool with_audio, int threads, std::string* error) {
    if (!path || !*path) {
        *error = "no file name";
        return false;
    }
    AVDictionary* options = nullptr;
    // Local files only, for the file itself and for whatever it opens in turn.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int r = avformat_open_input(&fmt_, path, nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed
    // whether or not the open succeeded.
    av_dict_free(&options);
    if (r < 0) {
        *error = "the file does not open: " + av_error_text(r);
        return false;
    }
    if (const int info = avformat_find_stream_info(fmt_, nullptr); info < 0) {
        *error = "no stream information: " + av_error_text(info);
        return false;
    }
    video_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video_ < 0) {
        *error = "the file has no video stream";
        return false;
    }
    if (!open_decoder(video_, &vdec_, threads, error)) return false;
    if (vdec_->width <= 0 || vdec_->height <= 0) {
        *error = "the video stream has no size";
        return false;
    }
    if (with_audio) {
        // Passing video_ as the related stream prefers sound that belongs to the same programme as
        // the picture.
        audio_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, video_, nullptr, 0);
        if (audio_ >= 0) {
            // The reason for an audio failure goes into this local string, so *error is left alone
            // when open still succeeds.
            std::string why;
            if (!open_decoder(audio_, &adec_, threads, &why) || !setup_resampler(&why)) {
                // The video plays without its sound.
                avcodec_free_context(&adec_);
                swr_free(&swr_);
                audio_ = -1;
                // A rate of 0 is what tells Decoder's constructor to open no PCM stream.
                sound_rate_ = sound_channels_ = 0;
            }
        } else {
            // av_find_best_stream reports a missing stream as a negative error code, which is
            // reduced to the -1 used elsewhere.
            audio_ = -1;
        }
    }
    packet_ = av_packet_alloc();
    if (!packet_) {
        *error = "out of memory";
        return false;
    }
    info_.width = vdec_->width;
    info_.height = vdec_->height;
    info_.rate = read_frame_rate();
    info_.duration_ms = read_duration_ms();
    info_.frames = read_frame_count();
    info_.rotation = read_rotation();
    info_.video_codec = avcodec_get_name(vdec_->codec_id);
    info_.audio_codec = adec_ ? avcodec_get_name(adec_->codec_id) : "";
    return true;
}

// 0 means the rate is unknown, and callers must test for it before dividing. A rate of 30000/1001
// gives about 29.97.
double MediaFile::read_frame_rate() const {
    if (video_ < 0) return 0;
    const AVRational rate = av_guess_frame_rate(fmt_, fmt_->streams[video_], nullptr);
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
}

int MediaFile::read_duration_ms() const {
    if (!fmt_) return 0;
    long long us = fmt_->duration;
    // The container's duration comes first, then the video stream's, rescaled to microseconds:
    // 450000 ticks of 1/90000 second give 5000000, returned as 5000 ms.
    if (us == AV_NOPTS_VALUE && video_ >= 0) {
        const AVStream* s = fmt_->streams[video_];
        if (s->duration != AV_NOPTS_VALUE) us = av_rescale_q(s->duration, s->time_base, kMicroseconds);
    }
    // An unknown duration becomes 0, and seek_ms then accepts only time 0.
    if (us == AV_NOPTS_VALUE || us < 0) return 0;
    return static_cast<int>(std::min<long long>(us / 1000, INT_MAX));
}

int MediaFile::read_frame_count() const {
    if (video_ < 0) return 0;
    const long long n = fmt_->streams[video_]->nb_frames;
    if (n > 0) return static_cast<int>(std::min<long long>(n, INT_MAX));
    // Without a stored count, the frames are estimated from duration and rate: 10010 ms at
    // 30000/1001 gives 300. If either is unknown, the result is 0.
    const double estimate = read_duration_ms() / 1000.0 * read_frame_rate();
    return estimate > 0 && estimate < INT_MAX ? static_cast<int>(std::lround(estimate)) : 0;
}

float MediaFile::read_rotation() const {
    if (video_ < 0) return 0;
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(fmt_->streams[video_], AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix) return 0;
    const double angle = av_display_rotation_get(matrix);
    // A matrix that cannot be inverted gives NaN, which is reported as no rotation.
    return std::isfinite(angle) ? static_cast<float>(angle) : 0.0f;
}

void MediaFile::deliver_sound(AVFrame* frame, const SoundSink& sink) {
    // This is an upper bound per channel that includes samples the resampler still holds. The
    // conversion may make fewer, and only those are handed on.
    const int out = swr_get_out_samples(swr_, frame->nb_samples);
    if (out <= 0) return;
    samples_.resize(static_cast<size_t>(out) * static_cast<size_t>(sound_channels_));
    auto* dst = reinterpret_cast<uint8_t*>(samples_.data());
    const int made =
        swr_convert(swr_, &dst, out, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    // samples_ is overwritten by the next call, so a sink must copy what it wants to keep, as
    // Decoder::queue_sound does.
    if (made > 0 && sink) sink(samples_.data(), made);
}

void MediaFile::drain_audio(const SoundSink& sink) {
    if (!adec_ || audio_flushed_) return;
    // next_video_frame comes here each time it is called at the end; the flag makes the null
    // packet, which starts the decoder's draining, go out once until a seek resets it.
    audio_flushed_ = true;
    avcodec_send_packet(adec_, nullptr);
    while (avcodec_receive_frame(adec_, audio_frame_.get()) == 0) {
        deliver_sound(audio_frame_.get(), sink);
        av_frame_unref(audio_frame_.get());
    }
}

int MediaFile::next_video_frame(AVFrame* frame, double* time, const SoundSink& sink) {
    if (!vdec_) return -1;
    const AVStream* stream = fmt_->streams[video_];
    for (;;) {
        // Finished frames are taken out before new input goes in, so a packet is read only when
        // the decoder asks for more with EAGAIN.
        const int r = avcodec_receive_frame(vdec_, frame);
        if (r == 0) {
            long long pts = frame->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = frame->pts;
            // Times count from the stream's start: with a start of 180000 and a time base of
            // 1/90000, a timestamp of 183600 becomes 0.04 seconds.
            if (pts != AV_NOPTS_VALUE && stream->start_time != AV_NOPTS_VALUE) pts -= stream->start_time;
            *time = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(stream->time_base);
            const double rate = frame_rate();
            // Half a frame of tolerance keeps a target frame whose time was rounded down. At 25
            // frames a second and a seek to 1.0, the frame at 0.96 is dropped (0.98 is below 1.0),
            // and one at 0.999 is kept.
            if (skip_before_ >= 0 && *time + (rate > 0 ? 0.5 / rate : 0.0) < skip_before_) {
                av_frame_unref(frame);
                continue;
            }
            // The first frame delivered ends the skipping, so later frames are not compared with
            // the old target.
            skip_before_ = -1;
            return 1;
        }
        if (r == AVERROR_EOF || (r == AVERROR(EAGAIN) && video_flushed_)) {
            drain_audio(sink);
            return 0;
        }
        if (r != AVERROR(EAGAIN)) return -1;
        // At the end of the input, one null packet makes the decoder give out the frames it held
        // back. They come through the loop as usual until it reports AVERROR_EOF.
        if (at_end_) {
            video_flushed_ = true;
            avcodec_send_packet(vdec_, nullptr);
            continue;
        }
        // A read error (a file cut short) ends the input as its end does.
        if (av_read_frame(fmt_, packet_) < 0) {
            at_end_ = true;
            continue;
        }
        if (packet_->stream_index == video_) {
            avcodec_send_packet(vdec_, packet_);  // a damaged packet is skipped
        } else if (adec_ && packet_->stream_index == audio_ && avcodec_send_packet(adec_, packet_) == 0) {
            while (avcodec_receive_frame(adec_, audio_frame_.get()) == 0) {
                deliver_sound(audio_frame_.get(), sink);
                av_frame_unref(audio_frame_.get());
            }
        }
        // The packet is reused, so its data is released after each read, including packets of
        // streams that are not decoded.
        av_packet_unref(packet_);
    }
}

bool MediaFile::seek_ms(long long ms) {
    if (!fmt_ || ms < 0 || ms > duration_ms()) return false;
    // With stream -1 the time is in AV_TIME_BASE units, so 5000 ms is passed as 5000000. Seeking
    // backward lands on a key frame at or before the target, from which decoding can start.
    if (av_seek_frame(fmt_, -1, ms * (AV_TIME_BASE / 1000), AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Flushing discards frames from the old position and also ends draining, without which a
    // decoder that reached the end would take no more packets and looping would fail.
    avcodec_flush_buffers(vdec_);
    if (adec_) avcodec_flush_buffers(adec_);
    at_end_ = video_flushed_ = audio_flushed_ = false;
    // Frames between the key frame and the target are decoded but not returned: with a key frame
    // at 4.0 and a seek to 5000 ms, next_video_frame drops what lies between.
    skip_before_ = static_cast<double>(ms) / 1000.0;
    return true;
}

FrameConverter::~FrameConverter() { sws_freeContext(sws_); }

bool FrameConverter::convert(const AVFrame* frame, AVPixelFormat format, unsigned char* const planes[],
                             const int strides[]) {
    // The cached context is reused while sizes and formats stay the same, otherwise freed and
    // replaced. The result must therefore go back into sws_, even when it is null.
    sws_ = sws_getCachedContext(sws_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                frame->width, frame->height, format, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws_) return false;
    // The size does not change, so a complete conversion writes exactly frame->height rows; any
    // other result counts as a failure.
    return sws_scale(sws_, frame->data, frame->linesize, 0, frame->height, planes, strides) == frame->height;
}

}  // namespace ffmpeg_plugin
