/*
 * Serves two kinds of video playback from one object: decoders addressed by number, which can run
 * their own thread, and streams addressed by texture, which decode inside the call that asks for a
 * frame. Opening adds an entry to one of two maps, later calls look it up, and closing or
 * terminate removes it. A lookup hands out a shared_ptr, so mutex_ is held for the search and not
 * for the decoding that follows, and an entry closed meanwhile lives until its last user is done.
 * Each texture stream has a mutex of its own for that work.
 */
#pragma once
// The video plugin file's state: decoders by id, video-texture streams by texture, the audio
// plugin handed over and the options (tdc/ffmpeg_plugin.h says what it accepts).

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "decoder.h"

namespace ffmpeg_plugin {

// A video texture's stream, decoded to RGBA8 on the caller's thread.
struct VideoStream {
    // Held while grabbing or seeking, since both move the read position in media. Two textures do
    // not wait for each other.
    std::mutex mutex;
    MediaFile media;
    FrameConverter converter;
    // Allocated once by video_stream_open and reused for each grab, which drops the old picture
    // before reading the next.
    FramePtr frame;
    // 1 plays once, 2 starts again at the end; video_stream_open refuses other values.
    int mode = 1;
    // Frames read so far. Looping needs at least one, so a file that never gave a picture is not
    // rewound again and again.
    int decoded = 0;
};

// Decoders keep a pointer to the plugin, so it must outlive them; the destructor sees to that
// through terminate. refuse is made public by the using line, so that code outside the class can
// refuse in the plugin's name.
class VideoPlugin final : public tdc::FfmpegPlugin {
public:
    ~VideoPlugin() override;

    // Nothing to prepare: the initial values of the members are the ready state, and threads are
    // started per decoder.
    bool init() override { return true; }
    bool start() override { return true; }
    bool stop() override;
    void terminate() override;

    int decoder_open(const char* file, bool flag) override;
    bool decoder_close(int decoder) override;
    bool start_processing_thread(int decoder, bool loop, bool drop_late) override;
    bool stop_processing_thread(int decoder) override;
    bool video_init_texture_rgb24(int decoder, tdc::Renderer* renderer, tdc::Texture* texture) override;
    bool video_update_texture_rgb24(int decoder, tdc::Renderer* renderer, tdc::Texture* texture) override;
    bool video_init_texture_yuv420(int decoder, tdc::Renderer* renderer, tdc::Texture** textures) override;
    bool video_update_texture_yuv420(int decoder, tdc::Renderer* renderer, tdc::Texture** textures,
                                     const unsigned long long* values) override;
    bool video_init_texture_nv12(int decoder, tdc::Renderer* renderer, tdc::Texture** textures) override;
    bool video_update_texture_nv12(int decoder, tdc::Renderer* renderer, tdc::Texture** textures,
                                   const unsigned long long* values) override;
    float get_rotation(int decoder) override;
    bool process_frame_result(int decoder) override;
    void process_frame(int decoder, bool loop, bool drop_late) override;
    int video_stream_get_index(int decoder) override;
    int audio_stream_get_index(int decoder) override;
    void pause(int decoder, bool paused) override;
    void reset_streams(int decoder) override;
    float get_elapsed_time(int decoder) override;
    void audio_set_volume(int decoder, float volume) override;
    int get_duration(int decoder) override;
    bool video_get_resolution(int decoder, int* width, int* height) override;
    const char* get_codec_name(int decoder) override;
    const char* get_codec_name_2(int decoder) override;
    int get_num_frames(int decoder) override;
    int get_num_frames_2(int decoder) override;
    bool seek_frame_time(int decoder, int time) override;
    void set_audio_plugin(tdc::FmodPlugin* audio) override;
    bool set_option_1i(const char* name, int value) override;
    bool set_option_str(const char* name, const char* value) override;
    int get_video_frame_stats(int decoder) override;
    int get_video_frame_stats_2(int decoder) override;
    bool hw_device_check(const char* device) override;
    bool hw_decoder_is_initialized(int decoder, const char* device) override;

    bool video_stream_open(tdc::Renderer* renderer, tdc::Texture* texture, const char* path,
                           int mode) override;
    bool video_stream_grab_frame(tdc::Renderer* renderer, tdc::Texture* texture) override;
    int video_get_duration(tdc::Texture* texture) override;
    double video_get_framerate(tdc::Texture* texture) override;
    int video_convert_frame_time_to_frame_number(tdc::Texture* texture, int time) override;
    bool video_seek_frame_time(tdc::Texture* texture, int time) override;
    bool video_seek_frame(tdc::Texture* texture, int frame) override;
    void video_stream_close(tdc::Texture* texture) override;

    using tdc::Plugin::refuse;

private:
    // Locks mutex_ itself, so a caller must not hold it already: std::mutex is not recursive. The
    // same goes for stream.
    std::shared_ptr<Decoder> find(int decoder, const char* op);
    std::shared_ptr<VideoStream> stream(tdc::Texture* texture, const char* op);

    // Guards all the members below. It is never held together with a stream's own mutex, so the
    // two cannot deadlock.
    std::mutex mutex_;
    std::map<int, std::shared_ptr<Decoder>> decoders_;
    // The key is the bare address of the texture. An entry stays until video_stream_close or
    // terminate, so close the stream before the texture is freed.
    std::map<const tdc::Texture*, std::shared_ptr<VideoStream>> streams_;
    // Borrowed and never deleted here; null until a plugin is handed over.
    tdc::FmodPlugin* audio_ = nullptr;
    // The id given last. It only grows, so ids are not reused.
    int last_id_ = 0;
    int threads_ = 1;
    bool audio_enabled_ = true;
};

}  // namespace ffmpeg_plugin
