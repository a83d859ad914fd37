// A media decoder: decoding into its queue (on its thread or the caller's), the clock, the
// texture uploads and the hand-over of its sound.

#include "decoder.h"

#include <cmath>

#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace ffmpeg_plugin {

namespace {

using Clock = std::chrono::steady_clock;

// How long the processing thread sleeps while it has nothing to do.
constexpr auto kIdleWait = std::chrono::milliseconds(10);
// This is the largest row alignment update_textures accepts, which bounds the one-pixel-at-a-time
// search in padded_width.
constexpr unsigned long long kMaxAlignment = 64;

struct Plane {
    int width;
    int height;
    int channels;
};

// Chroma sizes round up so that an odd picture keeps its last column and row: 5 x 3 pixels give
// chroma planes of 3 x 2. The result is the number of planes filled in; 0 for None leaves planes
// and *format untouched.
int plane_layout(Layout layout, int w, int h, Plane planes[3], AVPixelFormat* format) {
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    switch (layout) {
        case Layout::Rgb24:
            planes[0] = {w, h, 3};
            *format = AV_PIX_FMT_RGB24;
            return 1;
        case Layout::Yuv420:
            planes[0] = {w, h, 1};
            planes[1] = planes[2] = {cw, ch, 1};
            *format = AV_PIX_FMT_YUV420P;
            return 3;
        case Layout::Nv12:
            planes[0] = {w, h, 1};
            planes[1] = {cw, ch, 2};
            *format = AV_PIX_FMT_NV12;
            return 2;
        case Layout::None:
            break;
    }
    return 0;
}

// The texture's width for rows of `width` pixels whose bytes are a multiple of `alignment`.
int padded_width(int width, int channels, unsigned long long alignment) {
    int w = width;
    // The width grows by whole pixels until the row's bytes divide evenly. With 3 channels and
    // alignment 64, a width of 100 (300 bytes) becomes 128 (384 bytes, 6 x 64). Alignments 0 and 1
    // add nothing.
    while (alignment > 1 &&
           (static_cast<unsigned long long>(w) * static_cast<unsigned long long>(channels)) % alignment)
        ++w;
    return w;
}

// Gives the texture the plane's shape and bytes.
bool shape(tdc::Texture* t, int width, int height, int channels, std::vector<unsigned char> bytes) {
    // Storage is made anew only when the size or kind differs, so frames of a constant size keep
    // reusing the same texture.
    if ((t->get_width() != static_cast<unsigned>(width) || t->get_height() != static_cast<unsigned>(height) ||
         t->get_kind() != tdc::TEXTURE_KIND_2D) &&
        !t->create_2d(static_cast<unsigned>(width), static_cast<unsigned>(height), tdc::PF_R8G8B8, false))
        return false;
    return t->set_image(static_cast<unsigned>(channels), false, std::move(bytes));
}

}  // namespace

Decoder::Decoder(std::unique_ptr<MediaFile> media, tdc::FmodPlugin* audio, VideoPlugin* owner)
    : media_(std::move(media)), owner_(owner) {
    // Without a plugin or a sound rate, audio_ stays null, and every sound path below tests that
    // before it touches the stream.
    if (!audio || media_->sound_rate() <= 0) return;
    stream_ = audio->pcm_stream_open(static_cast<unsigned>(media_->sound_rate()),
                                     static_cast<unsigned>(media_->sound_channels()), &playback_);
    if (stream_ > 0)
        audio_ = audio;
    else
        stream_ = 0;
}

Decoder::~Decoder() {
    // The thread must be gone before the members it uses are destroyed. stop_thread takes the
    // mutex itself, so the lock may only follow it; the other order would deadlock.
    stop_thread();
    Lock lock(mutex_);
    close_stream();
}

// The caller holds the mutex. Clearing audio_ makes a second call harmless, as when drop_audio is
// followed by the destructor.
void Decoder::close_stream() {
    if (audio_) audio_->pcm_stream_close(stream_);
    audio_ = nullptr;
    stream_ = 0;
    pending_.clear();
}

void Decoder::drop_audio() {
    Lock lock(mutex_);
    close_stream();
}

void Decoder::flush_sound() {
    const auto channels = static_cast<size_t>(media_->sound_channels());
    // Sound goes out in order, in pieces of at most kPcmStreamMaxFrames. What the stream refuses
    // stays in pending_ and is tried again by the next queue_sound or by the idle thread.
    while (audio_ && !pending_.empty()) {
        const size_t frames = std::min<size_t>(pending_.size() / channels, tdc::kPcmStreamMaxFrames);
        if (!audio_->pcm_stream_queue(stream_, pending_.data(), frames)) return;  // full: later
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(frames * channels));
    }
}

void Decoder::queue_sound(const short* samples, int frames) {
    if (!audio_ || frames <= 0) return;
    const auto channels = static_cast<size_t>(media_->sound_channels());
    pending_.insert(pending_.end(), samples, samples + static_cast<size_t>(frames) * channels);
    // A stream that does not play on (a stalled device) loses its oldest sound, not memory.
    const size_t cap = tdc::kPcmStreamMaxQueuedFrames * channels;
    // Both sizes are multiples of the channel count, so whole frames are cut from the front and
    // left and right do not swap.
    if (pending_.size() > cap)
        pending_.erase(pending_.begin(),
                       pending_.begin() + static_cast<std::ptrdiff_t>(pending_.size() - cap));
    flush_sound();
}

// The unused Lock parameter shows that the caller must hold the mutex: queue_, the counters and
// media_ are all touched here.
bool Decoder::decode_one(Lock&, bool loop) {
    FramePtr frame(av_frame_alloc());
    if (!frame) return false;
    const SoundSink sink = [this](const short* s, int n) { queue_sound(s, n); };
    double time = 0;
    int r = media_->next_video_frame(frame.get(), &time, sink);
    // Requiring a decoded frame keeps a file that yields none from looping. The rewind is tried
    // once per call, and an error (-1) does not loop.
    if (r == 0 && loop && decoded_ > 0 && media_->seek_ms(0)) {
        const double rate = media_->frame_rate();
        // last_time_ already holds earlier offsets, so times keep rising across loops. At 25
        // frames a second, a last frame at 9.96 gives an offset of 10.0, and the next pass ends at
        // 19.96 and gives 20.0.
        loop_offset_ = last_time_ + (rate > 0 ? 1.0 / rate : 0.0);
        r = media_->next_video_frame(frame.get(), &time, sink);
    }
    if (r != 1) return false;
    time += loop_offset_;
    last_time_ = time;
    ++decoded_;
    queue_.push_back({std::move(frame), time});
    changed_.notify_all();
    return true;
}

void Decoder::run(bool loop, bool) {
    Lock lock(mutex_);
    bool finished = false;
    while (!stopping_) {
        if (paused_ || finished || queue_.size() >= static_cast<size_t>(tdc::kVideoQueuedFrames)) {
            flush_sound();
            // Waiting releases the mutex, which lets the other methods in. The timeout also makes
            // the thread retry refused sound when nobody notifies it.
            changed_.wait_for(lock, kIdleWait);
            continue;
        }
        finished = !decode_one(lock, loop);
    }
}

bool Decoder::start_thread(bool loop, bool drop_late) {
    Lock lock(mutex_);
    if (running_) return refuse_for(owner_, "start_processing_thread", "the decoder's thread runs already");
    stopping_ = false;
    running_ = true;
    drop_late_ = drop_late;
    // The start is set back by the time of the last frame shown, so playback continues there:
    // after a frame at 4.0 the clock reads 4.0 at once, not 0.
    started_ = Clock::now() -
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(shown_time_));
    paused_for_ = {};
    paused_at_ = started_;
    // When started while paused, the clock stands still at shown_time_ until pause(false).
    if (paused_) paused_at_ = Clock::now();
    thread_ = std::thread(&Decoder::run, this, loop, drop_late);
    return true;
}

bool Decoder::stop_thread() {
    {
        // This lock must end before the join, because run needs the mutex to wake from its wait
        // and see stopping_.
        Lock lock(mutex_);
        if (!running_) return false;
        stopping_ = true;
        changed_.notify_all();
    }
    thread_.join();
    Lock lock(mutex_);
    // running_ stays true until the join is over, so start_thread cannot assign to a std::thread
    // that is still joinable, which would end the program. Frames already queued remain usable.
    running_ = false;
    return true;
}

void Decoder::process_frame(bool loop, bool drop_late) {
    Lock lock(mutex_);
    drop_late_ = drop_late;
    if (running_) {
        last_result_ = false;  // the thread decodes
        return;
    }
    // A full queue either refuses the new frame or, with drop_late, gives up its oldest one to
    // make room.
    if (queue_.size() >= static_cast<size_t>(tdc::kVideoQueuedFrames)) {
        if (!drop_late) {
            last_result_ = false;
            return;
        }
        queue_.pop_front();
        ++dropped_;
    }
    last_result_ = decode_one(lock, loop);
}

bool Decoder::last_process_result() {
    Lock lock(mutex_);
    return last_result_;
}

// The caller holds the mutex. While paused, the reading is frozen at paused_at_. For example,
// started at 0 and paused for 3 seconds, it reads 7 when steady time is 10. Without the thread it
// is the time of the last frame shown.
double Decoder::clock_seconds() const {
    if (!running_) return shown_time_;
    const Clock::time_point now = paused_ ? paused_at_ : Clock::now();
    return std::chrono::duration<double>(now - started_ - paused_for_).count();
}

bool Decoder::init_textures(Layout layout, tdc::Texture* const textures[], int count) {
    Plane planes[3];
    AVPixelFormat format = AV_PIX_FMT_NONE;
    const int n = plane_layout(layout, media_->width(), media_->height(), planes, &format);
    // A texture count that does not fit the layout fails without a warning, unlike the refusals
    // below.
    if (n != count) return false;
    for (int i = 0; i < n; ++i) {
        if (!textures[i]) return refuse_for(owner_, "video_init_texture", "no texture %d", i + 1);
        const Plane& p = planes[i];
        std::vector<unsigned char> zeros(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) *
                                         static_cast<size_t>(p.channels));
        if (!shape(textures[i], p.width, p.height, p.channels, std::move(zeros)))
            return refuse_for(owner_, "video_init_texture", "the texture cannot take %d x %d", p.width,
                              p.height);
    }
    Lock lock(mutex_);
    // The layout is recorded only after every texture took its shape, and update_textures refuses
    // any other layout.
    layout_ = layout;
    return true;
}

bool Decoder::upload_planes(Layout layout, tdc::Renderer* renderer, tdc::Texture* const textures[],
                            const unsigned long long* alignments, const AVFrame* frame) {
    Plane planes[3];
    AVPixelFormat format = AV_PIX_FMT_NONE;
    const int n = plane_layout(layout, frame->width, frame->height, planes, &format);
    std::vector<unsigned char> bytes[3];
    unsigned char* data[4] = {};
    int strides[4] = {};
    int widths[3] = {};
    for (int i = 0; i < n; ++i) {
        const unsigned long long alignment = alignments ? alignments[i] : 1;
        // Padding widens the texture itself, and the added pixels start as 0. An Nv12 frame 100
        // wide at alignment 64 gives a first plane of 128 pixels and a second of 64 two-channel
        // pixels, both 128 bytes a row.
        widths[i] = padded_width(planes[i].width, planes[i].channels, alignment);
        strides[i] = widths[i] * planes[i].channels;
        bytes[i].assign(static_cast<size_t>(strides[i]) * static_cast<size_t>(planes[i].height), 0);
        data[i] = bytes[i].data();
    }
    if (!converter_.convert(frame, format, data, strides))
        return refuse_for(owner_, "video_update_texture", "the frame cannot be converted");
    for (int i = 0; i < n; ++i) {
        if (!shape(textures[i], widths[i], planes[i].height, planes[i].channels, std::move(bytes[i])) ||
            !renderer->texture_upload(textures[i]))
            return refuse_for(owner_, "video_update_texture", "plane %d does not upload", i + 1);
    }
    return true;
}

bool Decoder::update_textures(Layout layout, tdc::Renderer* renderer, tdc::Texture* const textures[],
                              const unsigned long long* alignments, int count) {
    const char* op = "video_update_texture";
    if (!renderer) return refuse_for(owner_, op, "no renderer");
    for (int i = 0; i < count; ++i) {
        if (!textures[i]) return refuse_for(owner_, op, "no texture %d", i + 1);
        if (alignments && alignments[i] > kMaxAlignment)
            return refuse_for(owner_, op, "a row alignment of %llu (1 to 64 is taken)", alignments[i]);
    }
    Lock lock(mutex_);
    if (layout_ != layout)
        return refuse_for(owner_, op, "the decoder's textures were not made in this layout");
    if (queue_.empty()) return false;
    // Only the thread's frames wait for the clock. Without the thread, the oldest queued frame is
    // shown at once and the caller sets the pace.
    if (running_) {
        const double now = clock_seconds();
        if (queue_.front().time > now) return false;  // not due yet
        // A frame is skipped only if its successor is due too. At 0.13 with 0.04, 0.08, 0.12 and
        // 0.16 queued, the first two are dropped and 0.12 is shown.
        while (drop_late_ && queue_.size() > 1 && queue_[1].time <= now) {
            queue_.pop_front();
            ++dropped_;
        }
    }
    // The frame leaves the queue before the upload, so a failed upload loses it rather than trying
    // it again. The notification tells a thread waiting on a full queue that there is room.
    Queued next = std::move(queue_.front());
    queue_.pop_front();
    changed_.notify_all();
    if (!upload_planes(layout, renderer, textures, alignments, next.frame.get())) return false;
    ++shown_;
    shown_time_ = next.time;
    return true;
}

void Decoder::pause(bool paused) {
    Lock lock(mutex_);
    // Repeating a state must change nothing: a second pause would move paused_at_ forward, and the
    // frozen clock would jump.
    if (paused == paused_) return;
    const Clock::time_point now = Clock::now();
    if (paused)
        paused_at_ = now;
    else
        paused_for_ += now - paused_at_;
    paused_ = paused;
    if (audio_) audio_->sound_set_paused(stream_, paused, playback_);
    changed_.notify_all();
}

bool Decoder::seek_ms(int ms) {
    Lock lock(mutex_);
    // The file moves first, so a refused seek leaves the queue, sound and clock as they were.
    if (!media_->seek_ms(ms)) return false;
    queue_.clear();
    pending_.clear();
    loop_offset_ = 0;
    last_time_ = shown_time_ = ms / 1000.0;
    const Clock::time_point now = Clock::now();
    // The clock is set to read the target at once: seek_ms(2500) puts the start 2.5 seconds back.
    // With paused_at_ at the same instant, it holds 2.5 during a pause too.
    started_ = now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(shown_time_));
    paused_for_ = {};
    paused_at_ = now;
    changed_.notify_all();
    return true;
}

void Decoder::reset() { seek_ms(0); }

float Decoder::elapsed_seconds() {
    Lock lock(mutex_);
    return static_cast<float>(clock_seconds());
}

void Decoder::set_volume(float volume) {
    // Infinities and NaN are refused along with negative gains, before the lock is taken.
    if (!std::isfinite(volume) || volume < 0) {
        refuse_for(owner_, "audio_set_volume", "a volume of %g (a gain of 0 or more is taken)",
                   static_cast<double>(volume));
        return;
    }
    Lock lock(mutex_);
    if (audio_) audio_->sound_set_volume(stream_, volume, playback_);
}

int Decoder::frames_decoded() {
    Lock lock(mutex_);
    return decoded_;
}

int Decoder::frames_shown() {
    Lock lock(mutex_);
    return shown_;
}

// This counts frames given up for lateness or for a full queue; those cleared by a seek or lost to
// a failed upload are not in it.
int Decoder::frames_dropped() {
    Lock lock(mutex_);
    return dropped_;
}

}  // namespace ffmpeg_plugin
