// Video textures of the video plugin, and its start and options.

#include "tdn/video.h"

#include <string>

#include "api/gpu/texture_create.h"
#include "api/hardware/video_access.h"
#include "engine/registry_records.h"
#include "engine/window3d.h"

namespace {

using tdn::CallSite;

// The plugin (cache only), then the out-pointer, then the window's texture of the id.
struct VideoTexture {
    // Doubles as the success flag: it is reset to null when a later check fails, so that the bool
    // conversion turns false.
    tdc::FfmpegPlugin* plugin = nullptr;
    tdn::WindowTexture found;
    // The plugin is taken from the cache, so an operation on a texture does not load it;
    // tdn_video_init or another loading call has to come first.
    VideoTexture(int window, int texture, const void* out, const CallSite& site = CallSite::current()) {
        plugin = tdn::video_cached(site);
        if (!plugin) return;
        // Checked here so that the getters can write through their pointer as soon as the
        // conversion is true.
        if (!out) {
            tdn::fail_at(site, "no out-pointer for the value");
            plugin = nullptr;
            return;
        }
        found = tdn::window_texture(window, texture, site);
    }
    explicit operator bool() const { return plugin && found; }
};

// Operations that write nothing take this as their out-pointer.
constexpr int kNoOut = 0;

}  // namespace

bool tdn_ffmpeg_load_plugin() { return tdn::video_loading() != nullptr; }

bool tdn_video_init() {
    tdc::FfmpegPlugin* video = tdn::video_loading();
    return video && video->start();
}

bool tdn_video_set_option_1i(const char* name, int value) {
    tdc::FfmpegPlugin* video = tdn::video_loading();
    return video && video->set_option_1i(name, value);
}

bool tdn_video_set_option_str(const char* name, const char* value) {
    tdc::FfmpegPlugin* video = tdn::video_loading();
    return video && video->set_option_str(name, value);
}

// The texture record is made only after the plugin, the window and the file name are known to be
// there, so those failures leave nothing to undo.
bool tdn_video_stream_open(int window, int* texture_id, const char* file, int absolute_path, int mode) {
    tdc::FfmpegPlugin* video = tdn::video_loading();
    if (!video) return false;
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = k ? tdn::kernel_window3d_or_fail(k, static_cast<tdn::u32>(window)) : nullptr;
    if (!w) return false;
    if (!file) return TDN_FAIL("no video file name");
    tdn::TextureRecord* record = tdn::texture_record_in_window(k, w);
    if (!record) return TDN_FAIL("there is no scene to make the texture in");
    // Held in a local string because both the plugin call and the failure message use its
    // characters.
    const std::string path = tdn::texture_path(k, file, absolute_path != 0);
    auto* texture = static_cast<tdc::Texture*>(record->core_node());
    // Only 2 is passed on as it is; any other mode, such as 0, 7 or -1, becomes 1.
    if (!video->video_stream_open(w->renderer, texture, path.c_str(), mode == 2 ? 2 : 1)) {
        // The record already exists at this point and would otherwise stay behind as a texture
        // without a video.
        tdn::texture_record_discard(k, w, record);
        return TDN_FAIL("the video plugin cannot open %s", path.c_str());
    }
    // Written on success only. A null pointer is accepted, but the caller then does not learn the
    // id.
    if (texture_id) *texture_id = static_cast<int>(record->id);
    record->compiled = true;
    return true;
}

bool tdn_video_stream_grab_frame(int window, int texture) {
    // The address of the constant satisfies the out-pointer test; nothing is written to it.
    VideoTexture v(window, texture, &kNoOut);
    return v && v.plugin->video_stream_grab_frame(v.found.window->renderer, v.found.texture);
}

bool tdn_video_stream_close(int window, int texture) {
    VideoTexture v(window, texture, &kNoOut);
    if (!v) return false;
    // The plugin call yields no result that is used, so true means that the texture was found and
    // the close was passed on.
    v.plugin->video_stream_close(v.found.texture);
    return true;
}

// On failure the caller's value is left as it was. A null pointer is reported before the texture
// is looked up.
bool tdn_video_get_framerate(int window, int texture, double* fps) {
    VideoTexture v(window, texture, fps);
    if (!v) return false;
    *fps = v.plugin->video_get_framerate(v.found.texture);
    return true;
}

bool tdn_video_get_duration(int window, int texture, int* duration) {
    VideoTexture v(window, texture, duration);
    if (!v) return false;
    *duration = v.plugin->video_get_duration(v.found.texture);
    return true;
}

// Only converts: the result goes to the caller and this function asks for no seek.
bool tdn_video_convert_frame_time_to_frame_number(int window, int texture, int time, int* frame) {
    VideoTexture v(window, texture, frame);
    if (!v) return false;
    *frame = v.plugin->video_convert_frame_time_to_frame_number(v.found.texture, time);
    return true;
}

// Here the plugin's own answer is returned, so false can also mean that the seek was refused.
bool tdn_video_seek_frame(int window, int texture, int frame) {
    VideoTexture v(window, texture, &kNoOut);
    return v && v.plugin->video_seek_frame(v.found.texture, frame);
}

bool tdn_video_seek_frame_time(int window, int texture, int time) {
    VideoTexture v(window, texture, &kNoOut);
    return v && v.plugin->video_seek_frame_time(v.found.texture, time);
}
