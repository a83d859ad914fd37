#pragma once
// A media decoder: its file, a bounded queue of decoded video frames filled by its processing
// thread or by process_frame, the clock that says which frame is due, the textures it fills, and
// the PCM stream of the audio plugin that plays its sound.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "media_file.h"
#include "tdc/audio_plugin.h"
#include "tdc/ffmpeg_plugin.h"

namespace ffmpeg_plugin {

class VideoPlugin;
// The plugin's warning "<name> <op>: <text>"; false.
bool refuse_for(VideoPlugin* plugin, const char* op, const char* format, ...) TDC_PRINTF(3, 4);

enum class Layout { None, Rgb24, Yuv420, Nv12 };

class Decoder {
public:
    // `audio` (may be null) receives the sound when the file has any.
    Decoder(std::unique_ptr<MediaFile> media, tdc::FmodPlugin* audio, VideoPlugin* owner);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    const MediaFile& media() const { return *media_; }

    bool start_thread(bool loop, bool drop_late);
    bool stop_thread();
    void process_frame(bool loop, bool drop_late);
    bool last_process_result();

    bool init_textures(Layout layout, tdc::Texture* const textures[], int count);
    bool update_textures(Layout layout, tdc::Renderer* renderer, tdc::Texture* const textures[],
                         const unsigned long long* alignments, int count);

    void pause(bool paused);
    void reset();
    bool seek_ms(int ms);
    float elapsed_seconds();
    void set_volume(float volume);
    int frames_decoded();
    int frames_shown();
    int frames_dropped();
    // The audio plugin is going: the stream is closed and no more sound is handed on.
    void drop_audio();

private:
    struct Queued {
        FramePtr frame;
        double time = 0;  // seconds on the decoder's clock
    };
    using Lock = std::unique_lock<std::mutex>;

    // One frame decoded into the queue; false at the end (after looping when asked) or on an error.
    bool decode_one(Lock& lock, bool loop);
    void run(bool loop, bool drop_late);
    double clock_seconds() const;
    void queue_sound(const short* samples, int frames);
    void flush_sound();
    void close_stream();
    bool upload_planes(Layout layout, tdc::Renderer* renderer, tdc::Texture* const textures[],
                       const unsigned long long* alignments, const AVFrame* frame);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::unique_ptr<MediaFile> media_;
    VideoPlugin* owner_;
    std::deque<Queued> queue_;
    FrameConverter converter_;
    std::thread thread_;
    bool stopping_ = false;
    bool running_ = false;
    bool drop_late_ = false;
    bool last_result_ = false;
    bool paused_ = false;
    Layout layout_ = Layout::None;
    double loop_offset_ = 0;  // added to frame times after each loop
    double last_time_ = 0;    // the time of the last frame decoded
    double shown_time_ = 0;   // the time of the last frame shown
    // The clock of the processing thread: steady time since it started, less pauses.
    std::chrono::steady_clock::time_point started_{};
    std::chrono::steady_clock::time_point paused_at_{};
    std::chrono::steady_clock::duration paused_for_{};
    int decoded_ = 0;
    int shown_ = 0;
    int dropped_ = 0;
    // Sound.
    tdc::FmodPlugin* audio_ = nullptr;
    int stream_ = 0;
    unsigned long long playback_ = 0;
    std::vector<short> pending_;
};

}  // namespace ffmpeg_plugin
