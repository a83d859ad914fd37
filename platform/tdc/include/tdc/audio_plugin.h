#pragma once
// The audio plugin "FMOD": sounds named by int ids that the plugin makes (greater than 0; 0 for
// nothing made), and playing instances of a sound named by 64-bit playback handles that play
// answers. Every sound operation takes the sound id first.
//
// The plugin file built here (platform/plugins/audio, tordane_FMOD.so) mixes and plays through
// OpenAL Soft, on the output its configuration names (ALSOFT_CONF; the default device without one),
// and decodes with libsndfile whatever it reads (WAV, FLAC, Ogg Vorbis, Opus, MP3 among others):
// - A creator's flag means "streamed": the sound keeps its encoded bytes, and each playing instance
//   decodes them in blocks as it plays, fed by `update`, which the host or a script calls every
//   frame. Without the flag the sound is decoded whole when it is made. Sounds from files are read
//   into memory first, within the core library's data-size limit (tdc/zip.h), and so are decoded
//   sounds; a file that libsndfile cannot read, is cut short, or has other than 1 or 2 channels
//   makes no sound.
// - sound_create_v2 generates a sound from a tdc::AudioData record (tdc/audio_data.h): a rate of
//   8000 to 192000 Hz, 1 or 2 channels, 1 ms to 10 minutes, a waveform of AUDIO_WAVEFORM, an
//   amplitude of 0 to 1 and a frequency of 0 to half the rate; anything else makes no sound. The
//   record that sound_get_audio_data answers is the sound's own: its changes (the engine copies a new
//   one over it) are read at the sound's next play, a generated sound being generated anew.
// - A playback handle names the instance's source and the generation of that source's slot, so the
//   handle of a finished or stopped instance is refused (false), never taken for a later instance.
//   An instance finishes when it has played to its end (a looping one never does) or its sound is
//   killed. Position and duration are in milliseconds of the sound; pause and volume (a gain of 0 or
//   more; not a number is refused) act on the instance's source, the loop state on the sound and its
//   playing instances.
// - The spectrum (slots 27 to 29) is read from the 1024 samples of the instance at its position
//   (channels averaged), through the window named by the option, "hann" (the default, also for null)
//   or "rect"; any other option is refused. It holds 512 magnitudes, bin k at k * rate / 1024 Hz,
//   scaled so that a full-scale sine gives about 1 at its bin.
// - The open state is 0 (ready) with 100 (per cent) as the second value for every sound the plugin
//   holds, -1 and 0 for any other id.
// - Without a sound device (none configured, or it does not open) the plugin loads, and every
//   creator and play answers 0 or false with a warning.
// One lock is held around the plugin's state, so that several threads may call it at once.
//
// Slots 14, 17 and 24, which the engine never calls, carry a PCM stream for other plugins (the
// video plugin hands its decoded sound over through them): pcm_stream_open makes a sound of the
// rate (8000 to 192000 Hz) and channel count (1 or 2) that plays as samples are queued, and writes
// the playback handle of its one instance, so that pause, volume, position and the spectrum work
// on it as on any instance; pcm_stream_queue adds `frames` frames of interleaved signed 16-bit
// samples (at most kPcmStreamMaxFrames a call), which start or resume its playing; pcm_stream_close
// stops it and kills the sound. A stream holds at most kPcmStreamMaxQueuedFrames frames not yet
// played: a queue call past that is refused, so the caller waits and queues again.

#include "tdc/plugin_slots.h"

namespace tdc {

struct AudioData;

inline constexpr u64 kPcmStreamMaxFrames = 65536;
inline constexpr u64 kPcmStreamMaxQueuedFrames = 4 * kPcmStreamMaxFrames;

// clang-format off
#define TDC_PLUGIN_SLOTS_FMOD(OP, RESERVED)                                                                 \
    OP(9, bool, update)                                                                                     \
    OP(10, int, sound_create, (const char*, path, 0), (bool, streamed, 0))                                  \
    OP(11, int, sound_create_from_buffer, (const unsigned char*, bytes, 0), (unsigned long long, size, 0),  \
       (bool, streamed, 0))                                                                                 \
    OP(12, int, sound_get_open_state, (int, sound, 0), (unsigned int*, value, 1))                           \
    OP(13, int, sound_create_v2, (const ::tdc::AudioData*, data, 0))                                        \
    OP(14, int, pcm_stream_open, (unsigned int, sample_rate, 0), (unsigned int, channels, 0),               \
       (unsigned long long*, handle, 1))                                                                    \
    OP(15, ::tdc::AudioData*, sound_get_audio_data, (int, sound, 0))                                        \
    OP(16, void, sound_kill, (int, sound, 0))                                                               \
    OP(17, bool, pcm_stream_queue, (int, sound, 0), (const short*, samples, 0),                             \
       (unsigned long long, frames, 0))                                                                     \
    OP(18, bool, sound_set_loop_state, (int, sound, 0), (bool, loop, 0))                                    \
    OP(19, bool, sound_play, (int, sound, 0), (unsigned long long*, handle, 1))                             \
    OP(20, bool, sound_is_playing, (int, sound, 0), (unsigned long long, handle, 0))                        \
    OP(21, bool, sound_get_position_ms, (int, sound, 0), (unsigned int*, ms, 1),                            \
       (unsigned long long, handle, 0))                                                                     \
    OP(22, bool, sound_get_duration_ms, (int, sound, 0), (unsigned int*, ms, 1))                            \
    OP(23, bool, sound_set_paused, (int, sound, 0), (bool, paused, 0), (unsigned long long, handle, 0))     \
    OP(24, bool, pcm_stream_close, (int, sound, 0))                                                         \
    OP(25, bool, sound_get_volume, (int, sound, 0), (float*, volume, 1), (unsigned long long, handle, 0))   \
    OP(26, bool, sound_set_volume, (int, sound, 0), (float, volume, 0), (unsigned long long, handle, 0))    \
    OP(27, bool, sound_spectrum_read, (int, sound, 0), (unsigned long long, handle, 0),                     \
       (const char*, option, 0))                                                                            \
    OP(28, bool, sound_spectrum_get_value, (int, sound, 0), (unsigned long long, index, 0),                 \
       (float*, value, 1), (unsigned long long, handle, 0))                                                 \
    OP(29, bool, sound_spectrum_get_num_values, (int, sound, 0), (unsigned long long*, count, 1),           \
       (unsigned long long, handle, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(FmodPlugin, FMOD, PLUGIN_TYPE_AUDIO, TDC_PLUGIN_SLOTS_FMOD)

}  // namespace tdc
