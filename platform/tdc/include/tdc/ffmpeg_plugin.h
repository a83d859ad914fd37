#pragma once
// The video plugin "FFmpeg": media decoders and video textures. Its operations follow the base
// ones in this slot order, which plugins keep: operations that the engine never calls (34 to 38,
// 41) hold their places. What modes, options, flags and time units mean is the plugin's. An
// operation that a plugin leaves out answers false, 0 or null.

#include "tdc/plugin.h"

namespace tdc {

class Renderer;
class Texture;

class FfmpegPlugin : public Plugin {
public:
    FfmpegPlugin() : Plugin(PLUGIN_TYPE_VIDEO, "FFmpeg") {}

    // Decoders, named by the ids that decoder_open answers.
    virtual int decoder_open(const char* file, bool flag) { return {}; }                                     // 9
    virtual bool decoder_close(int decoder) { return {}; }                                                   // 10
    virtual bool start_processing_thread(int decoder, bool a, bool b) { return {}; }                         // 11
    virtual bool stop_processing_thread(int decoder) { return {}; }                                          // 12
    virtual bool video_init_texture_rgb24(int decoder, Renderer* renderer, Texture* texture) { return {}; }  // 13
    virtual bool video_update_texture_rgb24(int decoder, Renderer* renderer, Texture* texture) { return {}; }
    virtual bool video_init_texture_yuv420(int decoder, Renderer* renderer, Texture* textures[3]) { return {}; }  // 15
    virtual bool video_update_texture_yuv420(int decoder, Renderer* renderer, Texture* textures[3],
                                             const u64 values[3]) { return {}; }
    virtual bool video_init_texture_nv12(int decoder, Renderer* renderer, Texture* textures[2]) { return {}; }  // 17
    virtual bool video_update_texture_nv12(int decoder, Renderer* renderer, Texture* textures[2],
                                           const u64 values[2]) { return {}; }
    virtual float get_rotation(int decoder) { return {}; }                        // 19
    virtual bool process_frame_result(int decoder) { return {}; }                 // 20
    virtual void process_frame(int decoder, bool a, bool b) {}        // 21
    virtual int video_stream_get_index(int decoder) { return {}; }                // 22
    virtual int audio_stream_get_index(int decoder) { return {}; }                // 23
    virtual void pause(int decoder, bool paused) {}                   // 24
    virtual void reset_streams(int decoder) {}                        // 25
    virtual float get_elapsed_time(int decoder) { return {}; }                    // 26
    virtual void audio_set_volume(int decoder, float volume) {}       // 27
    virtual int get_duration(int decoder) { return {}; }                          // 28
    virtual bool video_get_resolution(int decoder, int* width, int* height) { return {}; }  // 29
    virtual const char* get_codec_name(int decoder) { return {}; }                // 30
    virtual const char* get_codec_name_2(int decoder) { return {}; }              // 31
    virtual int get_num_frames(int decoder) { return {}; }                        // 32
    virtual int get_num_frames_2(int decoder) { return {}; }                      // 33
    virtual void reserved_34() {}
    virtual void reserved_35() {}
    virtual void reserved_36() {}
    virtual void reserved_37() {}
    virtual void reserved_38() {}
    virtual bool seek_frame_time(int decoder, int time) { return {}; }            // 39
    virtual void set_audio_plugin(Plugin* audio) {}                   // 40
    virtual void reserved_41() {}
    virtual bool set_option_1i(const char* name, int value) { return {}; }        // 42
    virtual bool set_option_str(const char* name, const char* value) { return {}; }  // 43
    virtual int get_video_frame_stats(int decoder) { return {}; }                 // 44
    virtual int get_video_frame_stats_2(int decoder) { return {}; }               // 45
    virtual bool hw_device_check(const char* device) { return {}; }               // 46
    virtual bool hw_decoder_is_initialized(int decoder, const char* device) { return {}; }  // 47

    // Video textures: a stream that the plugin keeps for each texture.
    virtual bool video_stream_open(Renderer* renderer, Texture* texture, const char* path, int mode) { return {}; }  // 48
    virtual bool video_stream_grab_frame(Renderer* renderer, Texture* texture) { return {}; }                      // 49
    virtual int video_get_duration(Texture* texture) { return {}; }                                                 // 50
    virtual double video_get_framerate(Texture* texture) { return {}; }                                             // 51
    virtual int video_convert_frame_time_to_frame_number(Texture* texture, int time) { return {}; }                 // 52
    virtual bool video_seek_frame_time(Texture* texture, int time) { return {}; }                                   // 53
    virtual bool video_seek_frame(Texture* texture, int frame) { return {}; }                                       // 54
    virtual void video_stream_close(Texture* texture) {}                                                // 55
};

}  // namespace tdc
