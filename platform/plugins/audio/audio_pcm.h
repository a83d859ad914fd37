#pragma once
// Sound as the audio plugin handles it: interleaved signed 16-bit samples, decoded by libsndfile
// from bytes in memory or generated from a tdc::AudioData record, and the spectrum of a window of
// them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tdc/audio_data.h"

struct sf_private_tag;

namespace audio_plugin {

using Bytes = std::vector<std::uint8_t>;

struct Pcm {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::uint64_t frames() const { return channels ? samples.size() / channels : 0; }
};

// The sample rates and durations the plugin takes, from files and generators alike.
inline constexpr std::uint32_t kMinRate = 8000;
inline constexpr std::uint32_t kMaxRate = 192000;
inline constexpr std::int32_t kMaxGeneratedMs = 10 * 60 * 1000;

// A libsndfile decoder over encoded bytes that it shares, read in blocks.
class Decoder {
public:
    // Null, with the reason in `error`, for bytes that libsndfile does not read or that hold other
    // than 1 or 2 channels or a rate outside kMinRate..kMaxRate.
    static std::unique_ptr<Decoder> open(std::shared_ptr<const Bytes> bytes, std::string* error);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    std::uint32_t rate() const { return rate_; }
    std::uint32_t channels() const { return channels_; }
    // Frames that the header states (libsndfile's count).
    std::int64_t stated_frames() const { return stated_frames_; }
    // Whether the header states more bytes than the file holds (a file cut short).
    bool cut_short() const { return cut_short_; }
    // Up to `frames` frames into `out` (frames * channels samples); the frames read, 0 at the end.
    std::uint64_t read(std::int16_t* out, std::uint64_t frames);
    bool rewind();

    // libsndfile's view of the bytes; public for its callbacks.
    struct Source {
        std::shared_ptr<const Bytes> bytes;
        std::int64_t at = 0;
    };

private:
    Decoder() = default;
    Source source_;
    sf_private_tag* file_ = nullptr;
    std::uint32_t rate_ = 0;
    std::uint32_t channels_ = 0;
    std::int64_t stated_frames_ = 0;
    bool cut_short_ = false;
};

// Reads the bytes through to their end: false, with the reason, for bytes the decoder refuses, a
// file cut short, no frames, or decoded samples past `max_bytes`. With `keep`, the samples are
// kept in `pcm`; the rate, channels and frame count always are.
bool decode(std::shared_ptr<const Bytes> bytes, bool keep, std::uint64_t max_bytes, Pcm* pcm,
            std::uint64_t* frames, std::string* error);

// The sound a record describes (tdc/audio_plugin.h gives the ranges); false, with the reason, for
// one outside them.
bool generate(const tdc::AudioData& data, Pcm* pcm, std::string* error);

inline constexpr std::uint32_t kSpectrumWindow = 1024;
inline constexpr std::uint32_t kSpectrumValues = kSpectrumWindow / 2;

// The magnitudes of `window` (kSpectrumWindow samples of -1..1) through a Hann or a rectangular
// window, scaled so that a full-scale sine gives about 1 at its bin.
void spectrum(const float* window, bool hann, float* magnitudes);

}  // namespace audio_plugin
