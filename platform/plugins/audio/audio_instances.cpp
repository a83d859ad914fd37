// Playing instances of the audio plugin: their handles, streaming (blocks decoded as they play, or
// queued by a PCM stream's owner), position, pause, volume, loop and the spectrum.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio_player.h"

namespace audio_plugin {

namespace {

// A streaming source holds this many blocks of this many frames ahead of what it plays (about
// 0.37 s at 44.1 kHz), enough for an update every frame of a slow one.
constexpr std::size_t kQueueBlocks = 4;
constexpr std::uint64_t kBlockFrames = 4096;

ALint source_int(ALuint source, ALenum what) {
    ALint v = 0;
    alGetSourcei(source, what, &v);
    return v;
}

}  // namespace

// A handle packs a slot number counted from 1 into its low 16 bits and the slot's generation above
// them: 0x30002 is slot 2, generation 3, and is looked up in slots_[1]. The generation must still
// match, so an old handle cannot reach a later instance in the same slot. The caller must hold
// mutex_ for as long as it uses the pointer.
Instance* AudioPlugin::find_instance(int sound, unsigned long long handle, const char* op) {
    const std::size_t slot = static_cast<std::size_t>(handle & 0xFFFF);
    const unsigned long long generation = handle >> 16;
    if (slot == 0 || slot > slots_.size() || generation == 0 || slots_[slot - 1].generation != generation ||
        !slots_[slot - 1].instance)
        return refuse(op, "no playing instance has the handle %llu", handle), nullptr;
    Instance& in = *slots_[slot - 1].instance;
    if (in.sound != sound)
        return refuse(op, "the handle %llu plays no instance of sound %d", handle, sound), nullptr;
    // An instance that ran out since the last update is ended here, so a lookup can free a slot as
    // a side effect.
    if (finished(in)) {
        end_instance(slot - 1);
        return refuse(op, "the instance of handle %llu has finished", handle), nullptr;
    }
    return &in;
}

// A PCM stream is never finished by itself, because its owner may queue more at any time. A paused
// source is not in the stopped state, so pausing does not finish an instance either.
bool AudioPlugin::finished(Instance& in) {
    if (in.pcm_stream || source_int(in.source, AL_SOURCE_STATE) != AL_STOPPED) return false;
    if (in.clip) return true;
    // A stopped streaming source has either played its last block or run dry before an update.
    unqueue_played(in);
    // Both conditions are needed: an empty queue with more to decode is only a stream that ran
    // dry, which feed() refills and restarts.
    return in.decoded_to_end && in.queued.empty();
}

void AudioPlugin::end_instance(std::size_t slot) {
    std::unique_ptr<Instance>& in = slots_[slot].instance;
    if (!in) return;
    // The source is stopped and its buffers detached first, since OpenAL refuses to delete a
    // buffer that a source still uses.
    alSourceStop(in->source);
    alSourcei(in->source, AL_BUFFER, 0);
    for (Block& b : in->queued) alDeleteBuffers(1, &b.buffer);
    alDeleteSources(1, &in->source);
    // Only the instance goes; the slot stays in the vector, so the other slots keep their indices
    // and their handles stay valid.
    in.reset();
}

void AudioPlugin::end_instances_of(int sound) {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].instance && slots_[i].instance->sound == sound) end_instance(i);
}

void AudioPlugin::unqueue_played(Instance& in) {
    ALint played = source_int(in.source, AL_BUFFERS_PROCESSED);
    // OpenAL hands buffers back in the order they were queued, so the front of in.queued is the
    // block just unqueued. The two lists must stay in step, which is why blocks are added only in
    // queue_block() and removed here.
    for (; played > 0 && !in.queued.empty(); --played) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(in.source, 1, &buffer);
        Block& front = in.queued.front();
        const std::uint64_t frames = front.samples.size() / in.channels;
        // The frame counts move from queued to played together with the block; pcm_stream_queue()
        // relies on queued_frames for its limit.
        in.queued_frames -= frames;
        in.played_frames += frames;
        alDeleteBuffers(1, &front.buffer);
        in.queued.pop_front();
    }
}

bool AudioPlugin::queue_block(Instance& in, Block block) {
    // OpenAL keeps an error until it is read, so an old one is cleared here and cannot be taken
    // for a failure of the calls below.
    alGetError();
    alGenBuffers(1, &block.buffer);
    if (alGetError() != AL_NO_ERROR) return false;
    alBufferData(block.buffer, in.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, block.samples.data(),
                 static_cast<ALsizei>(block.samples.size() * sizeof(std::int16_t)),
                 static_cast<ALsizei>(in.rate));
    alSourceQueueBuffers(in.source, 1, &block.buffer);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &block.buffer);
        return false;
    }
    // The counters and the list change only once OpenAL has taken the buffer. The block keeps its
    // samples although OpenAL has its own copy, because positions and spectra are worked out from
    // them.
    in.queued_frames += block.samples.size() / in.channels;
    in.queued.push_back(std::move(block));
    return true;
}

// Frees the played blocks, tops the queue up from the decoder and restarts a source that ran dry.
// A PCM stream has no decoder, so for it only the first and last steps apply.
void AudioPlugin::feed(Instance& in) {
    unqueue_played(in);
    if (in.decoder) {
        bool rewound = false;
        while (in.queued.size() < kQueueBlocks && !in.decoded_to_end) {
            Block block;
            // The start is a position in the sound, not in the playback: after a rewind it is 0
            // again, and position_frames() depends on that.
            block.start = in.next_frame;
            block.samples.resize(kBlockFrames * in.channels);
            const std::uint64_t n = in.decoder->read(block.samples.data(), kBlockFrames);
            if (n == 0) {
                // At the end: a looping sound starts over (once per feed, so bytes that stop
                // decoding cannot spin here).
                if (in.loop && !rewound && in.decoder->rewind()) {
                    rewound = true;
                    in.next_frame = 0;
                    continue;
                }
                in.decoded_to_end = true;
                break;
            }
            // Frames were read, so another rewind is allowed. A looping sound of 1000 frames fills
            // the four blocks with 1000 frames each and three rewinds in between; only an empty
            // read straight after a rewind ends the decoding.
            rewound = false;
            // The last block is usually short, and frame counts are taken from the size of
            // samples: 1000 stereo frames leave 2000 samples.
            block.samples.resize(n * in.channels);
            in.next_frame += n;
            if (!queue_block(in, std::move(block))) break;
        }
    }
    // A source that ran dry before this feed starts again on what is queued now.
    if (!in.paused && !in.queued.empty() && source_int(in.source, AL_SOURCE_STATE) == AL_STOPPED)
        alSourcePlay(in.source);
}

// Ends the finished instances and feeds the streaming ones; clips need no feeding. It has to run
// again before the queued blocks have played out, or the stream falls silent until the next call.
bool AudioPlugin::update() {
    Lock lock(mutex_);
    if (!have_device("update")) return false;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Instance* in = slots_[i].instance.get();
        if (!in) continue;
        if (finished(*in))
            end_instance(i);
        else if (in->decoder || in->pcm_stream)
            feed(*in);
    }
    return true;
}

// Gives the position within the sound. For a stream it walks the queue: with a block of 1000
// frames starting at 8192, then one starting at 0 after a loop, an offset of 1500 uses up the
// first block and gives frame 500.
std::uint64_t AudioPlugin::position_frames(Instance& in) {
    // A stopped source's offset is 0 whatever it played: the blocks it played go first.
    if (!in.clip) unqueue_played(in);
    const auto offset = static_cast<std::uint64_t>(std::max(source_int(in.source, AL_SAMPLE_OFFSET), 0));
    if (in.clip) return offset;
    // The offset counts from the first block still queued.
    std::uint64_t rest = offset;
    for (const Block& b : in.queued) {
        const std::uint64_t frames = b.samples.size() / in.channels;
        if (rest < frames) return b.start + rest;
        rest -= frames;
    }
    // The offset lies past all that is queued, so the position is the end of the last block, or
    // the next frame to come when nothing is queued.
    return in.queued.empty() ? in.next_frame
                             : in.queued.back().start + in.queued.back().samples.size() / in.channels;
}

bool AudioPlugin::sound_is_playing(int sound, unsigned long long handle) {
    Lock lock(mutex_);
    Instance* in = find_instance(sound, handle, "sound_is_playing");
    // A PCM stream that has run dry still counts as playing, as finished() does not end it.
    return in && !in->paused;
}

bool AudioPlugin::sound_get_position_ms(int sound, unsigned int* ms, unsigned long long handle) {
    Lock lock(mutex_);
    Instance* in = find_instance(sound, handle, "sound_get_position_ms");
    if (!in) return false;
    if (!ms) return refuse("sound_get_position_ms", "no out-pointer");
    // Multiplying before dividing keeps the fraction of a second: 66150 frames at 44100 Hz give
    // 1500 ms. The result is held at the largest unsigned int instead of wrapping.
    const std::uint64_t v = position_frames(*in) * 1000 / in->rate;
    *ms = static_cast<unsigned int>(std::min<std::uint64_t>(v, UINT32_MAX));
    return true;
}

bool AudioPlugin::sound_set_paused(int sound, bool paused, unsigned long long handle) {
    Lock lock(mutex_);
    Instance* in = find_instance(sound, handle, "sound_set_paused");
    if (!in) return false;
    // The flag is kept beside OpenAL's own state so that feed() and pcm_stream_queue() leave a
    // paused source alone when they add blocks.
    in->paused = paused;
    if (paused)
        alSourcePause(in->source);
    else if (in->clip || !in->queued.empty())
        alSourcePlay(in->source);
    return true;
}

bool AudioPlugin::sound_get_volume(int sound, float* volume, unsigned long long handle) {
    Lock lock(mutex_);
    Instance* in = find_instance(sound, handle, "sound_get_volume");
    if (!in) return false;
    if (!volume) return refuse("sound_get_volume", "no out-pointer");
    alGetSourcef(in->source, AL_GAIN, volume);
    return true;
}

bool AudioPlugin::sound_set_volume(int sound, float volume, unsigned long long handle) {
    Lock lock(mutex_);
    Instance* in = find_instance(sound, handle, "sound_set_volume");
    if (!in) return false;
    // The test for a finite value is needed as well, because NaN compares false with 0 and would
    // pass the second test.
    if (!std::isfinite(volume) || volume < 0.0f)
        return refuse("sound_set_volume", "a volume of %g (a gain of 0 or more is taken)",
                      static_cast<double>(volume));
    alSourcef(in->source, AL_GAIN, volume);
    return true;
}

// Changes the sound's record and all its present instances. A clip is looped by OpenAL and a
// decoded stream by the rewind in feed().
bool AudioPlugin::sound_set_loop_state(int sound, bool loop) {
    Lock lock(mutex_);
    Sound* s = find_sound(sound, "sound_set_loop_state");
    if (!s) return false;
    s->data.loop = loop ? 1 : 0;
    for (Slot& slot : slots_) {
        Instance* in = slot.instance.get();
        if (!in || in->sound != sound) continue;
        in->loop = loop;
        // Streams do not get AL_LOOPING: a looping source repeats its queue and never reports
        // buffers as processed, so unqueue_played() would free nothing.
        if (in->clip) alSourcei(in->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // The decoder may have reached the end while its last blocks still play. Rewinding now
        // lets the next feed continue from frame 0 behind them.
        if (in->decoder && loop && in->decoded_to_end && in->decoder->rewind()) {
            in->decoded_to_end = false;
            in->next_frame = 0;
        }
    }
    return true;
}

bool AudioPlugin::pcm_stream_queue(int sound, const short* samples, unsigned long long frames) {
    Lock lock(mutex_);
    Sound* s = find_sound(sound, "pcm_stream_queue");
    if (!s) return false;
    if (!s->pcm_stream) return refuse("pcm_stream_queue", "sound %d is no PCM stream", sound);
    if (!samples || frames == 0) return refuse("pcm_stream_queue", "no samples");
    if (frames > tdc::kPcmStreamMaxFrames)
        return refuse("pcm_stream_queue", "%llu frames are more than the %llu of one call", frames,
                      static_cast<unsigned long long>(tdc::kPcmStreamMaxFrames));
    Instance* in = nullptr;
    for (Slot& slot : slots_)
        if (slot.instance && slot.instance->sound == sound) in = slot.instance.get();
    if (!in) return refuse("pcm_stream_queue", "the PCM stream %d plays no more", sound);
    // Played blocks leave first, so the limit below counts only what is still queued.
    unqueue_played(*in);
    // Refused, not dropped: the caller queues again once some has played.
    if (in->queued_frames + frames > tdc::kPcmStreamMaxQueuedFrames) return false;
    Block block;
    block.start = in->next_frame;
    block.samples.assign(samples, samples + frames * in->channels);
    if (!queue_block(*in, std::move(block)))
        return refuse("pcm_stream_queue", "OpenAL does not take the samples");
    // This moves on only after the block was taken, so a refused call can be repeated and the
    // positions stay without gaps.
    in->next_frame += frames;
    // Unlike feed(), this tests for anything but playing, since a source that has never been
    // started is in its initial state, not stopped.
    if (!in->paused && source_int(in->source, AL_SOURCE_STATE) != AL_PLAYING) alSourcePlay(in->source);
    return true;
}

namespace {

// The frame's channels averaged, -1 to 1.
float mono(const std::int16_t* frame, std::uint32_t channels) {
    float sum = 0;
    for (std::uint32_t c = 0; c < channels; ++c) sum += frame[c];
    // Full scale is 32768 per channel: a stereo frame of 16384 and 0 gives 16384 / 65536 = 0.25.
    return sum / (32768.0f * static_cast<float>(channels));
}

}  // namespace

// Takes kSpectrumWindow samples from the current position on and keeps their spectrum in the
// instance, where the two getters below read it. Call this again for fresh values; the getters do
// not recompute.
bool AudioPlugin::sound_spectrum_read(int sound, unsigned long long handle, const char* option) {
    Lock lock(mutex_);
    Instance* in = find_instance(sound, handle, "sound_spectrum_read");
    if (!in) return false;
    // A null option means the Hann window.
    bool hann = true;
    if (option && std::strcmp(option, "rect") == 0)
        hann = false;
    else if (option && std::strcmp(option, "hann") != 0)
        return refuse("sound_spectrum_read", "no window \"%s\" (\"hann\" or \"rect\")", option);
    // Starts as zeros, so where the sound or the queue ends early the rest of the window is
    // silence.
    float window[kSpectrumWindow] = {};
    const std::uint64_t at = position_frames(*in);
    if (in->clip) {
        const Pcm& pcm = in->clip->pcm;
        const std::uint64_t frames = pcm.frames();
        for (std::uint64_t i = 0; i < kSpectrumWindow && frames; ++i) {
            std::uint64_t f = at + i;
            if (f >= frames) {
                if (!in->loop) break;
                // A looping clip may be shorter than the window, so the index wraps as often as
                // needed: in a clip of 1000 frames read from 900, i = 100 takes frame 0.
                f %= frames;
            }
            window[i] = mono(&pcm.samples[f * pcm.channels], pcm.channels);
        }
    } else {
        // The queued blocks from the one that holds the position on.
        std::uint64_t i = 0;
        bool found = false;
        for (const Block& b : in->queued) {
            const std::uint64_t frames = b.samples.size() / in->channels;
            std::uint64_t from = 0;
            if (!found) {
                // Blocks before the position are passed over. Once the right one is found, later
                // blocks follow in queue order whatever their start, which carries the window
                // across a loop. At position 9000, a block that starts at 8192 is read from its
                // frame 808.
                if (at < b.start || at >= b.start + frames) continue;
                found = true;
                from = at - b.start;
            }
            for (std::uint64_t f = from; f < frames && i < kSpectrumWindow; ++f, ++i)
                window[i] = mono(&b.samples[f * in->channels], in->channels);
            if (i == kSpectrumWindow) break;
        }
    }
    in->spectrum.assign(kSpectrumValues, 0.0f);
    spectrum(window, hann, in->spectrum.data());
    return true;
}

bool AudioPlugin::sound_spectrum_get_num_values(int sound, unsigned long long* count,
                                                unsigned long long handle) {
    Lock lock(mutex_);
    Instance* in = find_instance(sound, handle, "sound_spectrum_get_num_values");
    if (!in) return false;
    if (!count) return refuse("sound_spectrum_get_num_values", "no out-pointer");
    *count = in->spectrum.size();
    return true;
}

bool AudioPlugin::sound_spectrum_get_value(int sound, unsigned long long index, float* value,
                                           unsigned long long handle) {
    Lock lock(mutex_);
    Instance* in = find_instance(sound, handle, "sound_spectrum_get_value");
    if (!in) return false;
    if (!value) return refuse("sound_spectrum_get_value", "no out-pointer");
    // Checked against the stored size, so an empty spectrum refuses each index.
    if (index >= in->spectrum.size())
        return refuse("sound_spectrum_get_value", "no value %llu (%zu were read)", index,
                      in->spectrum.size());
    *value = in->spectrum[index];
    return true;
}

}  // namespace audio_plugin
