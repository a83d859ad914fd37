// Video textures of the video plugin.

#include "tdn/video.h"

#include <string>

#include "api/gpu/texture_create.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/plugins.h"
#include "engine/registry_records.h"
#include "engine/window3d.h"
#include "tdc/ffmpeg_plugin.h"

bool tdn_video_stream_open(int window, int* texture_id, const char* file, int absolute_path, int mode) {
    auto* video = dynamic_cast<tdc::FfmpegPlugin*>(tdn::get_ffmpeg_plugin());
    if (!video) return TDN_FAIL("no video plugin");
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = k ? tdn::kernel_window3d_or_fail(k, static_cast<tdn::u32>(window)) : nullptr;
    if (!w) return false;
    if (!file) return TDN_FAIL("no video file name");
    tdn::TextureRecord* record = tdn::texture_record_in_window(k, w);
    if (!record) return TDN_FAIL("there is no scene to make the texture in");
    const std::string path = tdn::texture_path(k, file, absolute_path != 0);
    auto* texture = static_cast<tdc::Texture*>(record->core_node());
    if (!video->video_stream_open(w->renderer, texture, path.c_str(), mode == 2 ? 2 : 1))
        return TDN_FAIL("the video plugin cannot open %s", path.c_str());
    if (texture_id) *texture_id = static_cast<int>(record->id);
    record->compiled = true;
    return true;
}
