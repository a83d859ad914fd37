// The audio plugin file: the OpenAL device, sounds made from files, bytes and records, and the
// start of their playing instances. What instances do while they play is in audio_instances.cpp.

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "audio_player.h"
#include "tdc/zip.h"

namespace audio_plugin {

// Opens the OpenAL device, turns files, byte buffers, audio records and PCM stream requests into
// sounds kept by id, and starts the instances that play them. A creator checks its input, gets the
// samples or encoded bytes ready, and registers the sound through add_sound. sound_play brings a
// generated clip up to date and then calls start_instance, which claims a slot and an OpenAL
// source. The plugin's methods share one recursive mutex, so one public method may call another
// while holding it. Buffers are deleted when the last holder of their Clip lets go, which has to
// happen while the context still exists.
Clip::~Clip() {
    if (buffer) alDeleteBuffers(1, &buffer);
}

// Running terminate a second time here finds null device and context pointers and skips those
// steps.
AudioPlugin::~AudioPlugin() { terminate(); }

bool AudioPlugin::init() {
    Lock lock(mutex_);
    // A repeated init keeps the device that is already open.
    if (device_) return true;
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
        // Loaded all the same: every creator then says why it makes nothing.
        refuse("init", "no sound device (none is configured, or it does not open)");
        return true;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        // The device name is read before the device is closed below. Afterwards both pointers are
        // null, and have_device tests the context, so a failure at either step looks the same to
        // callers.
        refuse("init", "the sound device %s gives no context", alcGetString(device_, ALC_DEVICE_SPECIFIER));
        if (context_) alcDestroyContext(context_);
        alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }
    return true;
}

void AudioPlugin::terminate() {
    Lock lock(mutex_);
    // Instances go first, since OpenAL does not delete a buffer that is still attached to a
    // source. This loop passes empty slots to end_instance too. The sounds follow, dropping their
    // clips while the context is still there to delete the buffers.
    for (std::size_t i = 0; i < slots_.size(); ++i) end_instance(i);
    sounds_.clear();
    if (context_) {
        // The context is made non-current before it is destroyed, and the device is closed last
        // because the context belongs to it.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(device_);
        device_ = nullptr;
    }
}

bool AudioPlugin::have_device(const char* op) { return context_ || refuse(op, "there is no sound device"); }

int AudioPlugin::add_sound(Sound sound, const char* op) {
    // Ids start at 1, so 0 can stand for failure in the creators. They only count up, so the id of
    // a killed sound is not given out again, and the test stops the counter before it overflows.
    if (last_id_ == INT_MAX) return refuse(op, "no sound ids are left"), 0;
    sounds_.emplace(++last_id_, std::move(sound));
    return last_id_;
}

// The pointer leads into a std::map node, so it stays valid while other sounds are added or
// removed, until this one is erased.
Sound* AudioPlugin::find_sound(int sound, const char* op) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return refuse(op, "no sound %d", sound), nullptr;
    return &it->second;
}

namespace {

ALenum format_of(std::uint32_t channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// For example, 66150 frames at 44100 Hz give 1500 ms. A rate of 0 gives 0, and a length beyond
// INT_MAX ms is capped there.
std::int32_t ms_of(std::uint64_t frames, std::uint32_t rate) {
    const std::uint64_t ms = rate ? frames * 1000 / rate : 0;
    return ms > INT_MAX ? INT_MAX : static_cast<std::int32_t>(ms);
}

// The clip's samples in a new OpenAL buffer; false when OpenAL refuses them.
bool upload(Clip& clip) {
    // OpenAL holds an error until it is read, so an old one is cleared here; otherwise it would be
    // blamed on the calls below.
    alGetError();
    alGenBuffers(1, &clip.buffer);
    if (alGetError() != AL_NO_ERROR) {
        clip.buffer = 0;
        return false;
    }
    alBufferData(clip.buffer, format_of(clip.pcm.channels), clip.pcm.samples.data(),
                 static_cast<ALsizei>(clip.pcm.samples.size() * sizeof(std::int16_t)),
                 static_cast<ALsizei>(clip.pcm.rate));
    // If the samples are refused, the buffer name stays in the clip and ~Clip deletes it.
    return alGetError() == AL_NO_ERROR;
}

}  // namespace

// Both kinds of sound are decoded here for their rate, channels and length. A whole sound then
// keeps the samples in a Clip, while a streamed one keeps the encoded bytes, which start_instance
// decodes again for each play. The other fields of the record are set to plain values that
// describe a file sound.
int AudioPlugin::make_sound(std::shared_ptr<const Bytes> bytes, bool streamed, const char* op,
                            const char* what) {
    Sound s;
    Pcm pcm;
    std::string error;
    // Whole sounds are held decoded, within the limit of data read whole.
    if (!decode(bytes, !streamed, tdc::utils::get_data_size_limit(), &pcm, &s.frames, &error))
        return refuse(op, "%s: %s", what, error.c_str()), 0;
    s.rate = pcm.rate;
    s.channels = pcm.channels;
    // OpenAL takes a buffer's size as an int.
    if (!streamed && s.frames * pcm.channels * sizeof(std::int16_t) > static_cast<std::uint64_t>(INT_MAX))
        return refuse(op, "%s: too long to be decoded whole (make it streamed)", what), 0;
    // Up to here nothing is registered, so a refusal leaves no half-made sound behind. Stereo
    // takes 4 bytes a frame, so the size test above admits at most 536870911 frames, and the size
    // cast in upload stays in range.
    if (streamed) {
        s.bytes = std::move(bytes);
    } else {
        s.clip = std::make_shared<Clip>();
        s.clip->pcm = std::move(pcm);
        if (!upload(*s.clip)) return refuse(op, "%s: OpenAL does not take its samples", what), 0;
    }
    s.data.sample_rate = static_cast<std::int32_t>(s.rate);
    s.data.channels = static_cast<std::int32_t>(s.channels);
    s.data.duration_ms = ms_of(s.frames, s.rate);
    s.data.waveform = tdc::AUDIO_WAVEFORM_FILE;
    s.data.loop = 0;
    s.data.amplitude = 1.0f;
    s.data.frequency = 0.0f;
    s.data.seed = 0;
    return add_sound(std::move(s), op);
}

int AudioPlugin::sound_create(const char* path, bool streamed) {
    Lock lock(mutex_);
    if (!have_device("sound_create")) return 0;
    if (!path || !*path) return refuse("sound_create", "no file name"), 0;
    // Opening at the end lets tellg give the file's size, which is why seekg must go back to the
    // start before reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return refuse("sound_create", "cannot open %s", path), 0;
    const std::streamoff size = in.tellg();
    // This also catches the -1 that tellg returns on failure. The limit is tested next, before any
    // memory is taken for the bytes.
    if (size <= 0) return refuse("sound_create", "%s is empty", path), 0;
    if (static_cast<std::uint64_t>(size) > tdc::utils::get_data_size_limit())
        return refuse("sound_create", "%s is larger than the data-size limit", path), 0;
    auto bytes = std::make_shared<Bytes>(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes->data()), size))
        return refuse("sound_create", "cannot read %s", path), 0;
    return make_sound(std::move(bytes), streamed, "sound_create", path);
}

int AudioPlugin::sound_create_from_buffer(const unsigned char* bytes, unsigned long long size,
                                          bool streamed) {
    Lock lock(mutex_);
    if (!have_device("sound_create_from_buffer")) return 0;
    if (!bytes || size == 0) return refuse("sound_create_from_buffer", "no bytes"), 0;
    if (size > tdc::utils::get_data_size_limit())
        return refuse("sound_create_from_buffer", "%llu bytes are more than the data-size limit", size), 0;
    // The caller's bytes stay the caller's: a streamed sound decodes a copy.
    auto copy = std::make_shared<Bytes>(bytes, bytes + size);
    return make_sound(std::move(copy), streamed, "sound_create_from_buffer", "the bytes");
}

int AudioPlugin::sound_create_v2(const tdc::AudioData* data) {
    Lock lock(mutex_);
    if (!have_device("sound_create_v2")) return 0;
    if (!data) return refuse("sound_create_v2", "no audio data"), 0;
    Sound s;
    s.generated = true;
    s.data.copy_from(*data);
    // The clip is generated before the sound is registered, so a record that cannot be generated
    // uses up no id.
    if (!make_clip(s, "sound_create_v2")) return 0;
    return add_sound(std::move(s), "sound_create_v2");
}

// Makes the clip of a generated sound match its record; other sounds pass straight through. The
// clip is kept as long as the record equals made_from byte for byte, so changing any field, even
// loop, generates it anew.
bool AudioPlugin::make_clip(Sound& s, const char* op) {
    if (!s.generated) return true;
    if (s.clip && std::memcmp(&s.data, &s.made_from, sizeof(tdc::AudioData)) == 0) return true;
    // The new samples go into a separate Clip, not over the old one, which instances may be
    // playing. If a step fails, the sound still has its former clip and made_from.
    auto clip = std::make_shared<Clip>();
    std::string error;
    if (!generate(s.data, &clip->pcm, &error))
        return refuse(op, "cannot generate the sound: %s", error.c_str());
    if (!upload(*clip)) return refuse(op, "OpenAL does not take the generated samples");
    s.clip = std::move(clip);
    s.made_from.copy_from(s.data);
    // These read through s.clip because the local pointer is empty after the move.
    s.rate = s.clip->pcm.rate;
    s.channels = s.clip->pcm.channels;
    s.frames = s.clip->pcm.frames();
    return true;
}

// Creators finish their work before they return, so a known id is simply reported as 100 and an
// unknown one as 0, with -1 returned and no refusal raised.
int AudioPlugin::sound_get_open_state(int sound, unsigned int* value) {
    Lock lock(mutex_);
    const bool held = sounds_.count(sound) != 0;
    if (value) *value = held ? 100 : 0;
    return held ? 0 : -1;
}

// The caller gets the live record, not a copy. For a generated sound, changes written to it take
// effect at the next sound_play. The pointer dies with the sound, in sound_kill or terminate.
tdc::AudioData* AudioPlugin::sound_get_audio_data(int sound) {
    Lock lock(mutex_);
    Sound* s = find_sound(sound, "sound_get_audio_data");
    return s ? &s->data : nullptr;
}

void AudioPlugin::sound_kill(int sound) {
    Lock lock(mutex_);
    if (!find_sound(sound, "sound_kill")) return;
    // Instances name their sound by id, so they are ended before that id disappears.
    end_instances_of(sound);
    sounds_.erase(sound);
}

// For a generated sound this is the length of the clip made last; edits to the record do not show
// until a play has generated it again.
bool AudioPlugin::sound_get_duration_ms(int sound, unsigned int* ms) {
    Lock lock(mutex_);
    Sound* s = find_sound(sound, "sound_get_duration_ms");
    if (!s) return false;
    if (!ms) return refuse("sound_get_duration_ms", "no out-pointer");
    if (s->pcm_stream)
        return refuse("sound_get_duration_ms", "sound %d is a PCM stream, which has no length", sound);
    *ms = static_cast<unsigned int>(ms_of(s->frames, s->rate));
    return true;
}

bool AudioPlugin::sound_play(int sound, unsigned long long* handle) {
    Lock lock(mutex_);
    if (!have_device("sound_play")) return false;
    Sound* s = find_sound(sound, "sound_play");
    if (!s) return false;
    if (s->pcm_stream)
        return refuse("sound_play", "sound %d is a PCM stream, which plays as it is queued", sound);
    if (!make_clip(*s, "sound_play")) return false;
    return start_instance(sound, *s, handle, "sound_play");
}

// Registers a sound with neither clip nor bytes and starts its one instance at once, so
// start_instance creates a source but does not play it yet. The samples come later through
// pcm_stream_queue.
int AudioPlugin::pcm_stream_open(unsigned int sample_rate, unsigned int channels,
                                 unsigned long long* handle) {
    Lock lock(mutex_);
    if (!have_device("pcm_stream_open")) return 0;
    if (sample_rate < kMinRate || sample_rate > kMaxRate)
        return refuse("pcm_stream_open", "a rate of %u Hz is outside 8000 to 192000", sample_rate), 0;
    if (channels < 1 || channels > 2)
        return refuse("pcm_stream_open", "%u channels (1 or 2 are played)", channels), 0;
    Sound s;
    s.pcm_stream = true;
    s.rate = sample_rate;
    s.channels = channels;
    s.data.sample_rate = static_cast<std::int32_t>(sample_rate);
    s.data.channels = static_cast<std::int32_t>(channels);
    s.data.duration_ms = 0;
    s.data.waveform = tdc::AUDIO_WAVEFORM_FILE;
    const int id = add_sound(std::move(s), "pcm_stream_open");
    if (!id) return 0;
    // The local sound was moved away, so the stored one is used. If no instance can start, the
    // entry is taken out again and the caller gets 0.
    if (!start_instance(id, sounds_.at(id), handle, "pcm_stream_open")) {
        sounds_.erase(id);
        return 0;
    }
    return id;
}

bool AudioPlugin::pcm_stream_close(int sound) {
    Lock lock(mutex_);
    Sound* s = find_sound(sound, "pcm_stream_close");
    if (!s) return false;
    if (!s->pcm_stream) return refuse("pcm_stream_close", "sound %d is no PCM stream", sound);
    // sound_kill locks the mutex again, which works because it is recursive. After this call s
    // points to nothing.
    sound_kill(sound);
    return true;
}

// Expects a sound that is ready to play: a clip, encoded bytes, or neither for a PCM stream. The
// slot is filled only after everything has succeeded.
bool AudioPlugin::start_instance(int sound_id, Sound& s, unsigned long long* handle, const char* op) {
    // Finished instances give their slots back first.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].instance && finished(*slots_[i].instance)) end_instance(i);
    std::size_t slot = 0;
    while (slot < slots_.size() && slots_[slot].instance) ++slot;
    // The search yields the lowest free slot, or the number of slots when all are taken. It can
    // therefore reach 255 only when 255 instances play.
    if (slot == kMaxInstances) return refuse(op, "%zu instances play already", kMaxInstances);
    if (slot == slots_.size()) slots_.emplace_back();
    if (generation_ == UINT32_MAX) return refuse(op, "no playback handles are left");

    auto in = std::make_unique<Instance>();
    in->sound = sound_id;
    in->rate = s.rate;
    in->channels = s.channels;
    // The loop flag is read from the record at each start, for file sounds as well as generated
    // ones.
    in->loop = s.data.loop != 0;
    in->sound_frames = s.frames;
    in->pcm_stream = s.pcm_stream;
    alGetError();
    alGenSources(1, &in->source);
    if (alGetError() != AL_NO_ERROR) return refuse(op, "OpenAL gives no further source");
    if (s.clip) {
        in->clip = s.clip;
        alSourcei(in->source, AL_BUFFER, static_cast<ALint>(s.clip->buffer));
        alSourcei(in->source, AL_LOOPING, in->loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(in->source);
    } else if (s.bytes) {
        std::string error;
        // Each play opens its own decoder on the shared bytes, so instances of one streamed sound
        // keep separate positions.
        in->decoder = Decoder::open(s.bytes, &error);
        if (!in->decoder) {
            // Instance has no destructor that frees its source, so it is deleted by hand on this
            // path.
            alDeleteSources(1, &in->source);
            return refuse(op, "the stream does not decode again: %s", error.c_str());
        }
        // Blocks are queued before playing, since a source started with an empty queue stops at
        // once.
        feed(*in);
        alSourcePlay(in->source);
    }
    slots_[slot].generation = ++generation_;
    slots_[slot].instance = std::move(in);
    // The low 16 bits hold the slot plus one, the bits above them the generation. Generation 3 in
    // slot 0 gives 196609. The generation differs for each start, so an old handle does not match
    // a later instance in the same slot.
    if (handle) *handle = (static_cast<unsigned long long>(generation_) << 16) | (slot + 1);
    return true;
}

}  // namespace audio_plugin

// Only the object is made here; the device is opened by init.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new audio_plugin::AudioPlugin; }
