// Media decoders of the video plugin: the engine hands over the audio plugin, makes the texture
// records a decoder fills and checks the ids of its updates; the decoders are the plugin's.

#include "tdn/av.h"

#include <cstddef>

#include "api/gpu/texture_create.h"
#include "api/hardware/video_access.h"
#include "engine/caller_text.h"
#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "engine/window3d.h"
#include "tdc/audio_plugin.h"
#include "tdc/texture.h"

namespace {

using tdc::FfmpegPlugin;
using tdn::CallSite;

// Codec names are copied into buffers of this size.
constexpr size_t kCodecNameBytes = 128;

// Does not load the plugin. Only the two hardware queries and decoder_open load it, so the other
// calls fail until it has been loaded.
FfmpegPlugin* cached(const CallSite& site = CallSite::current()) { return tdn::video_cached(site); }

bool has_out(const void* out, const char* what, const CallSite& site = CallSite::current()) {
    return out || tdn::fail_at(site, "no out-pointer for the %s", what);
}

// The N textures of a decoder's layout, made in array order in the window and sized by the init
// slot. Their ids are written only when the slot succeeds; a failed one leaves no record.
template <size_t N, class Init>
bool init_textures(int window, int decoder, int* const (&outs)[N], Init&& init,
                   const CallSite& site = CallSite::current()) {
    // N is deduced from the braced list at the call, three for {y, u, v}, so the pointers, records
    // and textures have the same length.
    FfmpegPlugin* video = cached(site);
    if (!video) return false;
    // Every out-pointer is tested before the first record is made, so a null one never leaves
    // textures to take back.
    for (int* out : outs)
        if (!out) return tdn::fail_at(site, "no out-pointer for a texture id");
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = k ? tdn::kernel_window3d_or_fail(k, static_cast<tdn::u32>(window), site) : nullptr;
    if (!w) return false;
    if (!w->renderer) return tdn::fail_at(site, "%s has no renderer", tdn::window3d_label(*w).c_str());
    // The entries must start null, because discard uses that to tell which records were made.
    tdn::TextureRecord* records[N] = {};
    tdc::Texture* textures[N] = {};
    // Takes back what exists so far. If the third of three records cannot be made, the first two
    // are discarded and the null third is skipped.
    auto discard = [&] {
        for (tdn::TextureRecord* r : records)
            if (r) tdn::texture_record_discard(k, w, r);
    };
    for (size_t i = 0; i < N; ++i) {
        records[i] = tdn::texture_record_in_window(k, w);
        if (!records[i]) {
            discard();
            return tdn::fail_at(site, "there is no scene to make the textures in");
        }
        // The cast relies on texture_record_in_window making records whose core node is a texture.
        // The record keeps the node; this array only lends pointers to the init call.
        textures[i] = static_cast<tdc::Texture*>(records[i]->core_node());
    }
    // The plugin sees the textures only when the full set exists, in the order of the
    // out-pointers.
    if (!init(video, w->renderer, textures)) {
        discard();
        return tdn::fail_at(site, "the video plugin could not size the textures of decoder %d", decoder);
    }
    // Nothing before this line writes to the caller, so after a failure the id variables keep
    // their old values.
    for (size_t i = 0; i < N; ++i) *outs[i] = static_cast<int>(records[i]->id);
    return true;
}

// Every id must name a texture of the window before the update slot is called.
template <size_t N, class Update>
bool update_textures(int window, const int (&ids)[N], Update&& update,
                     const CallSite& site = CallSite::current()) {
    // The plugin is checked before the ids, so without it no texture is looked up.
    FfmpegPlugin* video = cached(site);
    if (!video) return false;
    tdc::Texture* textures[N] = {};
    tdc::Renderer* renderer = nullptr;
    // The first bad id ends the call with no texture updated. The ids share one window, so each
    // pass finds the same renderer and keeping the last one is enough.
    for (size_t i = 0; i < N; ++i) {
        const tdn::WindowTexture found = tdn::window_texture(window, ids[i], site);
        if (!found) return false;
        textures[i] = found.texture;
        renderer = found.window->renderer;
    }
    // The plugin's answer is the result. The textures already exist, so a failed update has
    // nothing to discard.
    return update(video, renderer, textures);
}

}  // namespace

// The window argument is ignored. The plugin is loaded if needed, so a device can be checked
// before any decoder is opened.
bool tdn_av_hw_device_check(int, const char* device) {
    FfmpegPlugin* video = tdn::video_loading();
    return video && video->hw_device_check(device);
}

bool tdn_av_hw_decoder_is_initialized(int, int decoder, const char* device) {
    FfmpegPlugin* video = tdn::video_loading();
    return video && video->hw_decoder_is_initialized(decoder, device);
}

bool tdn_av_decoder_open(int, const char* file, bool flag, int* decoder) {
    FfmpegPlugin* video = tdn::video_loading();
    if (!video) return false;
    // The audio plugin only when it is loaded already; handed over again before every open.
    if (tdn::Kernel* k = tdn::engine_kernel()) {
        // The lock covers reading the plugin record and handing the pointer over. It is released
        // at the end of this block, so the open below runs without it.
        tdc::ThreadLockGuard guard(k->plugin_lock);
        // The dynamic_cast gives null when the record holds no plugin, and the decoder is then
        // opened without handing one over.
        if (auto* audio =
                dynamic_cast<tdc::FmodPlugin*>(tdn::kernel_plugin_record(*k, tdn::PluginKind::FMOD).plugin))
            video->set_audio_plugin(audio);
    }
    // The answer is stored before it is judged, so a failed open still writes the plugin's 0 or
    // negative number. `decoder` may be null, and the open goes ahead all the same.
    const int id = video->decoder_open(file, flag);
    if (decoder) *decoder = id;
    return id > 0 ||
           TDN_FAIL("the video plugin opened no decoder for %s (it answered %d)", file ? file : "(null)", id);
}

bool tdn_av_decoder_close(int, int decoder) {
    FfmpegPlugin* video = cached();
    // The id is not checked here. The plugin decides whether it names a decoder, as in the other
    // calls that only forward it.
    return video && video->decoder_close(decoder);
}

bool tdn_av_start_processing_thread(int, int decoder, bool loop, bool drop_late) {
    FfmpegPlugin* video = cached();
    return video && video->start_processing_thread(decoder, loop, drop_late);
}

bool tdn_av_stop_processing_thread(int, int decoder) {
    FfmpegPlugin* video = cached();
    return video && video->stop_processing_thread(decoder);
}

bool tdn_av_process_frame(int, int decoder, bool loop, bool drop_late) {
    FfmpegPlugin* video = cached();
    if (!video) return false;
    // The outcome is fetched by a second call, so process_frame must come first; in the other
    // order the result would belong to an earlier frame.
    video->process_frame(decoder, loop, drop_late);
    return video->process_frame_result(decoder);
}

bool tdn_av_get_video_frame_stats(int decoder, int* first, int* second) {
    FfmpegPlugin* video = cached();
    // Both pointers are checked before either counter is read, so a call with one null writes
    // neither.
    if (!video || !has_out(first, "frames shown") || !has_out(second, "frames dropped")) return false;
    *second = video->get_video_frame_stats_2(decoder);
    *first = video->get_video_frame_stats(decoder);
    return true;
}

bool tdn_av_video_init_texture_rgb24(int window, int decoder, int* texture) {
    // The one-element list makes N equal to 1, and the plugin is given that single texture, not
    // the array.
    return init_textures(window, decoder, {texture},
                         [&](FfmpegPlugin* v, tdc::Renderer* r, tdc::Texture** t) {
                             return v->video_init_texture_rgb24(decoder, r, t[0]);
                         });
}

bool tdn_av_video_update_texture_rgb24(int window, int decoder, int texture) {
    // A single id still passes through the shared check, so an id that names no texture of the
    // window never reaches the plugin.
    return update_textures(window, {texture}, [&](FfmpegPlugin* v, tdc::Renderer* r, tdc::Texture** t) {
        return v->video_update_texture_rgb24(decoder, r, t[0]);
    });
}

bool tdn_av_video_init_texture_yuv420(int window, int decoder, int* y, int* u, int* v) {
    // The list order fixes the array order: y is t[0], u is t[1] and v is t[2]. Swapping names
    // here would swap the planes the plugin sizes.
    return init_textures(window, decoder, {y, u, v},
                         [&](FfmpegPlugin* p, tdc::Renderer* r, tdc::Texture** t) {
                             return p->video_init_texture_yuv420(decoder, r, t);
                         });
}

bool tdn_av_video_update_texture_yuv420(int window, int decoder, int t1, unsigned long long v1, int t2,
                                        unsigned long long v2, int t3, unsigned long long v3) {
    // Values and textures are paired by index, v2 with t2 at position 1. The array is a local
    // captured by reference, which works because update_textures calls the lambda before it
    // returns.
    const unsigned long long values[3] = {v1, v2, v3};
    return update_textures(window, {t1, t2, t3}, [&](FfmpegPlugin* p, tdc::Renderer* r, tdc::Texture** t) {
        return p->video_update_texture_yuv420(decoder, r, t, values);
    });
}

bool tdn_av_video_init_texture_nv12(int window, int decoder, int* y, int* uv) {
    // The same path with two textures, y first and uv second, so a failure to size them discards
    // both records.
    return init_textures(window, decoder, {y, uv}, [&](FfmpegPlugin* p, tdc::Renderer* r, tdc::Texture** t) {
        return p->video_init_texture_nv12(decoder, r, t);
    });
}

bool tdn_av_video_update_texture_nv12(int window, int decoder, int t1, unsigned long long v1, int t2,
                                      unsigned long long v2) {
    // Paired by position as in the yuv420 update, with two entries because this layout has two
    // textures.
    const unsigned long long values[2] = {v1, v2};
    return update_textures(window, {t1, t2}, [&](FfmpegPlugin* p, tdc::Renderer* r, tdc::Texture** t) {
        return p->video_update_texture_nv12(decoder, r, t, values);
    });
}

bool tdn_av_video_stream_get_index(int, int decoder, int* index) {
    FfmpegPlugin* video = cached();
    // The return value says only that the plugin and the pointer were there. The index itself is
    // not judged, so callers must look at it.
    if (!video || !has_out(index, "stream index")) return false;
    *index = video->video_stream_get_index(decoder);
    return true;
}

bool tdn_av_audio_stream_get_index(int, int decoder, int* index) {
    FfmpegPlugin* video = cached();
    if (!video || !has_out(index, "stream index")) return false;
    *index = video->audio_stream_get_index(decoder);
    return true;
}

bool tdn_av_audio_set_volume(int, int decoder, float volume) {
    FfmpegPlugin* video = cached();
    if (!video) return false;
    // Nothing comes back from this call, nor from pause and reset_streams, so true means that the
    // plugin was loaded and not that the decoder accepted the request.
    video->audio_set_volume(decoder, volume);
    return true;
}

bool tdn_av_pause(int, int decoder, bool paused) {
    FfmpegPlugin* video = cached();
    if (!video) return false;
    video->pause(decoder, paused);
    return true;
}

bool tdn_av_reset_streams(int, int decoder) {
    FfmpegPlugin* video = cached();
    if (!video) return false;
    video->reset_streams(decoder);
    return true;
}

bool tdn_av_get_elapsed_time(int, int decoder, float* time) {
    FfmpegPlugin* video = cached();
    if (!video || !has_out(time, "elapsed time")) return false;
    *time = video->get_elapsed_time(decoder);
    return true;
}

bool tdn_av_get_duration(int, int decoder, int* duration) {
    FfmpegPlugin* video = cached();
    if (!video) return false;
    // The pointer is optional here, unlike for the elapsed time: with null the plugin is not asked
    // and the call still succeeds.
    if (duration) *duration = video->get_duration(decoder);
    return true;
}

bool tdn_av_video_get_resolution(int, int decoder, int* width, int* height) {
    FfmpegPlugin* video = cached();
    // Both pointers go to the plugin as given, and its answer is the result.
    return video && video->video_get_resolution(decoder, width, height);
}

bool tdn_av_get_num_frames(int, int decoder, int* first, int* second) {
    FfmpegPlugin* video = cached();
    if (!video) return false;
    // Each count is asked for only when its pointer is given, so a caller can pass null for the
    // one it does not need.
    if (first) *first = video->get_num_frames(decoder);
    if (second) *second = video->get_num_frames_2(decoder);
    return true;
}

bool tdn_av_get_codec_name(int, int decoder, char* first, char* second) {
    FfmpegPlugin* video = cached();
    if (!video) return false;
    // A missing name becomes an empty text, so the caller's buffer does not keep old content. Each
    // buffer needs room for kCodecNameBytes, since its true size is not known here.
    auto copy = [](char* buffer, const char* name) {
        if (buffer) tdn::copy_text_to_caller(buffer, kCodecNameBytes, name ? name : "");
    };
    if (first) copy(first, video->get_codec_name(decoder));
    if (second) copy(second, video->get_codec_name_2(decoder));
    return true;
}

bool tdn_av_seek_frame_time(int, int decoder, int time) {
    FfmpegPlugin* video = cached();
    // The time is forwarded as an integer without a range check, and the plugin decides whether
    // the seek succeeds.
    return video && video->seek_frame_time(decoder, time);
}

bool tdn_av_get_rotation(int, int decoder, float* angle) {
    FfmpegPlugin* video = cached();
    if (!video || !has_out(angle, "rotation")) return false;
    *angle = video->get_rotation(decoder);
    return true;
}
