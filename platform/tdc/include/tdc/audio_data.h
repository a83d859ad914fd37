#pragma once
// The description of a sound as the audio plugin holds it: 32-bit fields that the engine fills by
// position for a generated sound (tdn_audio_sound_create_v2) and copies over a sound's own record
// (tdn_audio_sound_update_audio_data_params). A plugin reads the fields; for a sound made from a
// file it writes what the file holds into fields 0 to 2.

#include <cstddef>

#include "tdc/types.h"

namespace tdc {

// Waveforms of field 3.
enum AUDIO_WAVEFORM : i32 {
    AUDIO_WAVEFORM_SINE = 0,
    AUDIO_WAVEFORM_SQUARE = 1,
    AUDIO_WAVEFORM_TRIANGLE = 2,
    AUDIO_WAVEFORM_SAWTOOTH = 3,
    AUDIO_WAVEFORM_NOISE = 4,  // white noise from the seed of field 16
    AUDIO_WAVEFORM_FILE = -1,  // a sound decoded from a file or from bytes, not generated
};

struct AudioData {
    // Field 0: samples per second.
    i32 sample_rate = 44100;
    // Field 1: channels (1 mono, 2 stereo); a generated tone is the same on each.
    i32 channels = 1;
    // Field 2: duration in milliseconds.
    i32 duration_ms = 1000;
    // Field 3: waveform (AUDIO_WAVEFORM).
    i32 waveform = AUDIO_WAVEFORM_SINE;
    // Fields 4 to 12: reserved, 0; no plugin reads them.
    i32 reserved[9] = {};
    // Field 13: loop flag, not 0 to loop when played.
    i32 loop = 0;
    // Field 14: amplitude, 0 to 1 of full scale.
    f32 amplitude = 0.5f;
    // Field 15: frequency in Hz.
    f32 frequency = 440.0f;
    // Field 16: seed of the noise waveform.
    i32 seed = 1;

    static constexpr u32 kFieldCount = 17;

    // Every field of `other`, in place.
    void copy_from(const AudioData& other);
    // Writes the 32 bits of a value into field `index` (0 to kFieldCount - 1), whatever the field's
    // type: the record is filled by position. False, writing nothing, past the last field.
    bool set_field(u32 index, i32 value);
    bool set_field(u32 index, f32 value);
};

static_assert(sizeof(AudioData) == AudioData::kFieldCount * 4, "AudioData is a record of 32-bit fields");
static_assert(offsetof(AudioData, waveform) == 3 * 4 && offsetof(AudioData, loop) == 13 * 4 &&
                  offsetof(AudioData, seed) == 16 * 4,
              "the fields of AudioData keep their positions");

}  // namespace tdc
