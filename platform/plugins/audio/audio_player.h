#pragma once
// The audio plugin file's state: the OpenAL device and context, the sounds by id, and the playing
// instances in slots that playback handles name (tdc/audio_plugin.h says what it accepts).

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_pcm.h"
#include "tdc/audio_data.h"
#include "tdc/audio_plugin.h"

namespace audio_plugin {

// A sound decoded or generated whole, in its OpenAL buffer. Instances share it, so a sound that is
// generated anew or killed while they play keeps their buffer until they end.
struct Clip {
    Pcm pcm;
    ALuint buffer = 0;
    ~Clip();
};

struct Sound {
    tdc::AudioData data;       // handed out by sound_get_audio_data, read again at each play
    tdc::AudioData made_from;  // the record the clip of a generated sound was made from
    bool generated = false;
    bool pcm_stream = false;
    std::shared_ptr<Clip> clip;          // decoded whole or generated
    std::shared_ptr<const Bytes> bytes;  // streamed: the encoded bytes each instance decodes
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    std::uint64_t frames = 0;
};

// Samples queued on a streaming source: where in the sound they start, kept for the spectrum.
struct Block {
    ALuint buffer = 0;
    std::uint64_t start = 0;
    std::vector<std::int16_t> samples;
};

struct Instance {
    int sound = 0;
    ALuint source = 0;
    bool paused = false;
    bool loop = false;
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    std::shared_ptr<Clip> clip;        // a static source
    std::unique_ptr<Decoder> decoder;  // a streamed sound
    bool pcm_stream = false;           // fed by pcm_stream_queue
    std::uint64_t sound_frames = 0;    // the sound's length (0 for a PCM stream)
    std::uint64_t next_frame = 0;      // where the decoder's next block starts
    bool decoded_to_end = false;
    std::deque<Block> queued;
    std::uint64_t queued_frames = 0;
    std::uint64_t played_frames = 0;  // of a PCM stream: frames of blocks already played
    std::vector<float> spectrum;      // the last spectrum read
};

class AudioPlugin final : public tdc::FmodPlugin {
public:
    AudioPlugin() = default;
    ~AudioPlugin() override;

    bool init() override;
    void terminate() override;

    bool update() override;
    int sound_create(const char* path, bool streamed) override;
    int sound_create_from_buffer(const unsigned char* bytes, unsigned long long size, bool streamed) override;
    int sound_get_open_state(int sound, unsigned int* value) override;
    int sound_create_v2(const tdc::AudioData* data) override;
    int pcm_stream_open(unsigned int sample_rate, unsigned int channels, unsigned long long* handle) override;
    tdc::AudioData* sound_get_audio_data(int sound) override;
    void sound_kill(int sound) override;
    bool pcm_stream_queue(int sound, const short* samples, unsigned long long frames) override;
    bool sound_set_loop_state(int sound, bool loop) override;
    bool sound_play(int sound, unsigned long long* handle) override;
    bool sound_is_playing(int sound, unsigned long long handle) override;
    bool sound_get_position_ms(int sound, unsigned int* ms, unsigned long long handle) override;
    bool sound_get_duration_ms(int sound, unsigned int* ms) override;
    bool sound_set_paused(int sound, bool paused, unsigned long long handle) override;
    bool pcm_stream_close(int sound) override;
    bool sound_get_volume(int sound, float* volume, unsigned long long handle) override;
    bool sound_set_volume(int sound, float volume, unsigned long long handle) override;
    bool sound_spectrum_read(int sound, unsigned long long handle, const char* option) override;
    bool sound_spectrum_get_value(int sound, unsigned long long index, float* value,
                                  unsigned long long handle) override;
    bool sound_spectrum_get_num_values(int sound, unsigned long long* count,
                                       unsigned long long handle) override;

private:
    using Lock = std::lock_guard<std::recursive_mutex>;
    static constexpr std::size_t kMaxInstances = 255;

    struct Slot {
        std::uint32_t generation = 0;
        std::unique_ptr<Instance> instance;
    };

    bool have_device(const char* op);
    int add_sound(Sound sound, const char* op);
    int make_sound(std::shared_ptr<const Bytes> bytes, bool streamed, const char* op, const char* what);
    Sound* find_sound(int sound, const char* op);
    // The instance that the handle names while it plays; finished instances are ended here.
    Instance* find_instance(int sound, unsigned long long handle, const char* op);
    bool make_clip(Sound& s, const char* op);
    bool start_instance(int sound_id, Sound& s, unsigned long long* handle, const char* op);
    void end_instance(std::size_t slot);
    void end_instances_of(int sound);
    bool finished(Instance& in);
    // Streaming: takes back the blocks played and queues decoded ones.
    void feed(Instance& in);
    bool queue_block(Instance& in, Block block);
    void unqueue_played(Instance& in);
    std::uint64_t position_frames(Instance& in);

    std::recursive_mutex mutex_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<int, Sound> sounds_;
    int last_id_ = 0;
    std::vector<Slot> slots_;
    std::uint32_t generation_ = 0;
};

}  // namespace audio_plugin
