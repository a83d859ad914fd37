#pragma once
// How the video and decoder families reach the video plugin: loading through get_ffmpeg_plugin
// (which starts a newly loaded plugin once more), or from the cache only.

#include "api/physics/plugin_access.h"
#include "tdc/ffmpeg_plugin.h"

namespace tdn {

inline tdc::FfmpegPlugin* video_loading(const CallSite& site = CallSite::current()) {
    tdc::Plugin* plugin = get_ffmpeg_plugin();
    if (!plugin) {
        fail_at(site, "no \"FFmpeg\" plugin (no file registered for it, or the file did not load)");
        return nullptr;
    }
    return plugin_access::as_interface<tdc::FfmpegPlugin>(plugin, PluginKind::FFmpeg, site);
}

inline tdc::FfmpegPlugin* video_cached(const CallSite& site = CallSite::current()) {
    return cached<tdc::FfmpegPlugin>(PluginKind::FFmpeg, "tdn_video_init", site);
}

}  // namespace tdn
