// The sound description record of the audio plugins.

#include "tdc/audio_data.h"

#include <cstddef>
#include <cstring>

namespace tdc {

// Copies the whole record as raw bytes. Copying a record onto itself is skipped, since memcpy must
// not be given overlapping ranges.
void AudioData::copy_from(const AudioData& other) {
    if (&other != this) std::memcpy(static_cast<void*>(this), &other, sizeof(AudioData));
}

namespace {
// The index counts four-byte steps from the start of the record, so index 3 writes bytes 12 to 15.
// The bits go in unconverted, whether integer or float.
template <class T>
bool write_field(AudioData* data, u32 index, T value) {
    static_assert(sizeof(T) == 4);
    if (index >= AudioData::kFieldCount) return false;
    std::memcpy(reinterpret_cast<unsigned char*>(data) + std::size_t{index} * 4, &value, 4);
    return true;
}
}  // namespace

bool AudioData::set_field(u32 index, i32 value) { return write_field(this, index, value); }
bool AudioData::set_field(u32 index, f32 value) { return write_field(this, index, value); }

}  // namespace tdc
