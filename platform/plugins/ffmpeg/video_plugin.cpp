// The video plugin file: decoders by id and their options, the audio plugin's hand-over, and the
// plugin's life.

#include "video_plugin.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ffmpeg_plugin {

namespace {

// The highest count set_option_1i takes for "threads"; 0 is accepted as well, so the range has 17
// values.
constexpr int kMaxThreads = 16;

}  // namespace

// Lets code that holds only a VideoPlugin pointer refuse with a formatted reason. The text is
// formatted here first, because a va_list cannot be handed on through the "..." of refuse. It then
// goes in as the argument of "%s", so a percent sign in a file name or an error text is not read
// as a format again. Text beyond 511 characters is cut, with the ending zero kept.
bool refuse_for(VideoPlugin* plugin, const char* op, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return plugin->refuse(op, "%s", text);
}

// Decoders are built with a pointer to this plugin, so they have to go while it is still whole.
// After an earlier terminate both maps are empty and this does nothing more.
VideoPlugin::~VideoPlugin() { terminate(); }

// Ends the threads but keeps the decoders, so their ids stay valid and a thread can be started
// again. The pointers are copied under the lock and the threads stopped after it: stopping may
// take a while, and other calls need mutex_ meanwhile. The copies also keep a decoder alive if
// decoder_close removes it during the loop.
bool VideoPlugin::stop() {
    std::vector<std::shared_ptr<Decoder>> all;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, d] : decoders_) all.push_back(d);
    }
    for (auto& d : all) d->stop_thread();
    return true;
}

// Empties the plugin by moving both maps into locals, then destroys their contents with mutex_
// released. From the swap on, find and stream refuse the old ids and textures. last_id_ is kept,
// so a decoder opened afterwards never gets the id of an earlier one.
void VideoPlugin::terminate() {
    std::map<int, std::shared_ptr<Decoder>> decoders;
    std::map<const tdc::Texture*, std::shared_ptr<VideoStream>> streams;
    {
        std::lock_guard lock(mutex_);
        decoders.swap(decoders_);
        streams.swap(streams_);
    }
    // Each decoder joins its thread and closes its sound as it goes.
    decoders.clear();
}

// Looks a decoder up for the calls below. The shared_ptr returned keeps it alive once the lock is
// gone, even if another thread closes the same id meanwhile. An unknown id is refused in the name
// of op and gives null, which each caller turns into its own failure value.
std::shared_ptr<Decoder> VideoPlugin::find(int decoder, const char* op) {
    std::lock_guard lock(mutex_);
    auto it = decoders_.find(decoder);
    if (it != decoders_.end()) return it->second;
    refuse(op, "no decoder %d", decoder);
    return nullptr;
}

// Opens a file and gives its decoder an id, or 0 on failure. The options are copied under a first
// lock, the file is opened with no lock held so that a slow open does not block other decoders,
// and a second lock covers the new map entry. A change of options therefore counts only for files
// opened later.
int VideoPlugin::decoder_open(const char* file, bool flag) {
    int threads = 1;
    bool with_audio = flag;
    {
        std::lock_guard lock(mutex_);
        threads = threads_;
        // The "audio" option can only take sound away: with the option at 0 a flag of true becomes
        // false, while a flag of false stays false whatever the option says.
        with_audio = flag && audio_enabled_;
    }
    auto media = std::make_unique<MediaFile>();
    std::string error;
    if (!media->open(file, with_audio, threads, &error))
        return refuse("decoder_open", "%s: %s", file ? file : "(null)", error.c_str()), 0;
    std::lock_guard lock(mutex_);
    // Tested before the increment, since overflow of a signed int is undefined. On refusal the
    // opened media is freed by its unique_ptr.
    if (last_id_ == INT_MAX) return refuse("decoder_open", "no decoder ids are left"), 0;
    // Counting up before use makes the first id 1, which leaves 0 free to mean failure. audio_ is
    // read under the same lock that set_audio_plugin takes, so the decoder gets either the old
    // plugin before the hand-over or the new one after it.
    decoders_.emplace(++last_id_, std::make_shared<Decoder>(std::move(media), audio_, this));
    return last_id_;
}

// Takes the entry out under the lock, then stops the thread outside it. A call on another thread
// that already has the decoder from find can finish; the object goes with its last shared_ptr.
bool VideoPlugin::decoder_close(int decoder) {
    std::shared_ptr<Decoder> d;
    {
        std::lock_guard lock(mutex_);
        auto it = decoders_.find(decoder);
        if (it == decoders_.end()) return refuse("decoder_close", "no decoder %d", decoder);
        d = std::move(it->second);
        decoders_.erase(it);
    }
    d->stop_thread();
    return true;
}

bool VideoPlugin::start_processing_thread(int decoder, bool loop, bool drop_late) {
    auto d = find(decoder, "start_processing_thread");
    return d && d->start_thread(loop, drop_late);
}

bool VideoPlugin::stop_processing_thread(int decoder) {
    auto d = find(decoder, "stop_processing_thread");
    return d && d->stop_thread();
}

// The renderer is not used for making textures, only for updating them. Decoder takes an array and
// a count, so the single packed texture is wrapped in an array of one.
bool VideoPlugin::video_init_texture_rgb24(int decoder, tdc::Renderer*, tdc::Texture* texture) {
    auto d = find(decoder, "video_init_texture_rgb24");
    tdc::Texture* textures[1] = {texture};
    return d && d->init_textures(Layout::Rgb24, textures, 1);
}

// This layout takes no extra values, hence the null before the count.
bool VideoPlugin::video_update_texture_rgb24(int decoder, tdc::Renderer* renderer, tdc::Texture* texture) {
    auto d = find(decoder, "video_update_texture_rgb24");
    tdc::Texture* textures[1] = {texture};
    return d && d->update_textures(Layout::Rgb24, renderer, textures, nullptr, 1);
}

// The array must hold three textures, one per plane. A null array gives false, but only after the
// id has been looked up, so an unknown decoder is still refused by name.
bool VideoPlugin::video_init_texture_yuv420(int decoder, tdc::Renderer*, tdc::Texture** textures) {
    auto d = find(decoder, "video_init_texture_yuv420");
    return d && textures && d->init_textures(Layout::Yuv420, textures, 3);
}

bool VideoPlugin::video_update_texture_yuv420(int decoder, tdc::Renderer* renderer, tdc::Texture** textures,
                                              const unsigned long long* values) {
    auto d = find(decoder, "video_update_texture_yuv420");
    return d && textures && d->update_textures(Layout::Yuv420, renderer, textures, values, 3);
}

// Two textures here: NV12 keeps brightness in one plane and both colour parts interleaved in a
// second.
bool VideoPlugin::video_init_texture_nv12(int decoder, tdc::Renderer*, tdc::Texture** textures) {
    auto d = find(decoder, "video_init_texture_nv12");
    return d && textures && d->init_textures(Layout::Nv12, textures, 2);
}

bool VideoPlugin::video_update_texture_nv12(int decoder, tdc::Renderer* renderer, tdc::Texture** textures,
                                            const unsigned long long* values) {
    auto d = find(decoder, "video_update_texture_nv12");
    return d && textures && d->update_textures(Layout::Nv12, renderer, textures, values, 2);
}

// Unknown decoders answer 0, the same as a picture that needs no turning.
float VideoPlugin::get_rotation(int decoder) {
    auto d = find(decoder, "get_rotation");
    return d ? d->media().rotation() : 0.0f;
}

// Fetches the outcome of the decoder's last processing, because process_frame itself returns
// nothing; call it after process_frame.
bool VideoPlugin::process_frame_result(int decoder) {
    auto d = find(decoder, "process_frame_result");
    return d && d->last_process_result();
}

void VideoPlugin::process_frame(int decoder, bool loop, bool drop_late) {
    if (auto d = find(decoder, "process_frame")) d->process_frame(loop, drop_late);
}

// Failure is -1 and not 0, because stream indices start at 0.
int VideoPlugin::video_stream_get_index(int decoder) {
    auto d = find(decoder, "video_stream_get_index");
    return d ? d->media().video_index() : -1;
}

int VideoPlugin::audio_stream_get_index(int decoder) {
    auto d = find(decoder, "audio_stream_get_index");
    return d ? d->media().audio_index() : -1;
}

void VideoPlugin::pause(int decoder, bool paused) {
    if (auto d = find(decoder, "pause")) d->pause(paused);
}

void VideoPlugin::reset_streams(int decoder) {
    if (auto d = find(decoder, "reset_streams")) d->reset();
}

float VideoPlugin::get_elapsed_time(int decoder) {
    auto d = find(decoder, "get_elapsed_time");
    return d ? d->elapsed_seconds() : 0.0f;
}

void VideoPlugin::audio_set_volume(int decoder, float volume) {
    if (auto d = find(decoder, "audio_set_volume")) d->set_volume(volume);
}

int VideoPlugin::get_duration(int decoder) {
    auto d = find(decoder, "get_duration");
    return d ? d->media().duration_ms() : 0;
}

// Both pointers are checked before either is written, so a refused call leaves the caller's values
// as they were.
bool VideoPlugin::video_get_resolution(int decoder, int* width, int* height) {
    auto d = find(decoder, "video_get_resolution");
    if (!d) return false;
    if (!width || !height) return refuse("video_get_resolution", "no out-pointer");
    *width = d->media().width();
    *height = d->media().height();
    return true;
}

const char* VideoPlugin::get_codec_name(int decoder) {
    auto d = find(decoder, "get_codec_name");
    return d ? d->media().video_codec() : nullptr;
}

// The codec of the sound; get_codec_name answers for the picture.
const char* VideoPlugin::get_codec_name_2(int decoder) {
    auto d = find(decoder, "get_codec_name_2");
    return d ? d->media().audio_codec() : nullptr;
}

int VideoPlugin::get_num_frames(int decoder) {
    auto d = find(decoder, "get_num_frames");
    return d ? d->media().frame_count() : 0;
}

// Counts the frames this decoder has decoded, while get_num_frames asks the media for its frame
// count.
int VideoPlugin::get_num_frames_2(int decoder) {
    auto d = find(decoder, "get_num_frames_2");
    return d ? d->frames_decoded() : 0;
}

bool VideoPlugin::seek_frame_time(int decoder, int time) {
    auto d = find(decoder, "seek_frame_time");
    if (!d) return false;
    // refuse is reached only when the seek fails, as || stops at the first true.
    return d->seek_ms(time) || refuse("seek_frame_time", "no frame at %d ms of decoder %d", time, decoder);
}

// Holds mutex_ throughout, so decoder_open cannot add a decoder with the old pointer between the
// loop and the assignment. Handing over the same plugin again returns early and leaves running
// sound alone. Open decoders only lose their sound here; the new pointer goes to those opened
// later.
void VideoPlugin::set_audio_plugin(tdc::FmodPlugin* audio) {
    std::lock_guard lock(mutex_);
    if (audio == audio_) return;
    // The decoders' streams belong to the plugin that goes.
    for (auto& [id, d] : decoders_) d->drop_audio();
    audio_ = audio;
}

bool VideoPlugin::set_option_1i(const char* name, int value) {
    if (!name) return refuse("set_option_1i", "no option name");
    std::lock_guard lock(mutex_);
    if (std::strcmp(name, "threads") == 0) {
        // 16 passes and 17 is refused; a refused value leaves the earlier setting in force.
        if (value < 0 || value > kMaxThreads)
            return refuse("set_option_1i", "threads %d (0 to %d are taken)", value, kMaxThreads);
        threads_ = value;
        return true;
    }
    if (std::strcmp(name, "audio") == 0) {
        if (value != 0 && value != 1) return refuse("set_option_1i", "audio %d (1 or 0 is taken)", value);
        audio_enabled_ = value == 1;
        return true;
    }
    return refuse("set_option_1i", "no integer option \"%s\"", name);
}

// Accepts "hw_device" only when it asks for no device: null, a text of no length or "none".
// Nothing is stored, so mutex_ is not needed.
bool VideoPlugin::set_option_str(const char* name, const char* value) {
    if (!name) return refuse("set_option_str", "no option name");
    if (std::strcmp(name, "hw_device") == 0) {
        if (value && *value && std::strcmp(value, "none") != 0)
            return refuse("set_option_str", "hw_device \"%s\": there is no hardware decoding", value);
        return true;
    }
    return refuse("set_option_str", "no text option \"%s\"", name);
}

int VideoPlugin::get_video_frame_stats(int decoder) {
    auto d = find(decoder, "get_video_frame_stats");
    return d ? d->frames_shown() : 0;
}

int VideoPlugin::get_video_frame_stats_2(int decoder) {
    auto d = find(decoder, "get_video_frame_stats_2");
    return d ? d->frames_dropped() : 0;
}

// Agrees with set_option_str, which refuses every named device.
bool VideoPlugin::hw_device_check(const char*) { return false; }

bool VideoPlugin::hw_decoder_is_initialized(int, const char*) { return false; }

}  // namespace ffmpeg_plugin

// The object is not kept here, so whoever calls this owns it.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new ffmpeg_plugin::VideoPlugin; }
