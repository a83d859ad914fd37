// Decoding through libsndfile's virtual I/O over bytes in memory, the generators, and the spectrum
// through a radix-2 FFT.

#include "audio_pcm.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace audio_plugin {

namespace {

using Source = Decoder::Source;

sf_count_t source_length(void* user) {
    return static_cast<sf_count_t>(static_cast<Source*>(user)->bytes->size());
}

sf_count_t source_seek(sf_count_t offset, int whence, void* user) {
    auto* s = static_cast<Source*>(user);
    const auto size = static_cast<sf_count_t>(s->bytes->size());
    // Any whence other than SEEK_CUR and SEEK_END counts from the start.
    sf_count_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? size : 0;
    // libsndfile seeks past the end while probing; reads there give nothing.
    const sf_count_t to = base + offset;
    // A target before the start fails and leaves the position as it was.
    if (to < 0) return -1;
    s->at = to;
    return s->at;
}

sf_count_t source_read(void* out, sf_count_t count, void* user) {
    auto* s = static_cast<Source*>(user);
    const auto size = static_cast<sf_count_t>(s->bytes->size());
    if (count <= 0 || s->at >= size) return 0;
    // The check above keeps size - s->at positive. With 100 bytes, a position of 90 and a count of
    // 20, 10 bytes are copied.
    const sf_count_t n = std::min(count, size - s->at);
    std::memcpy(out, s->bytes->data() + s->at, static_cast<size_t>(n));
    s->at += n;
    return n;
}

// The bytes are shared and const, so a write takes nothing.
sf_count_t source_write(const void*, sf_count_t, void*) { return 0; }
sf_count_t source_tell(void* user) { return static_cast<Source*>(user)->at; }

// The order is that of libsndfile's struct: length, seek, read, write, tell.
SF_VIRTUAL_IO kSourceIo = {source_length, source_seek, source_read, source_write, source_tell};

// libsndfile notes a header size larger than the bytes that follow as "<chunk> : <stated> (should
// be <real>)" in its log, and then reads what there is. A stated size above the real one is a file
// cut short; below it, bytes after the data, which are harmless.
bool log_says_cut_short(SNDFILE* file) {
    // The zero fill and the byte held back keep the text terminated for the string searches below.
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log - 1);
    // Each note is looked at, since a harmless one may come before one that shows a cut.
    for (const char* at = std::strstr(log, "(should be "); at; at = std::strstr(at + 1, "(should be ")) {
        const char* line = at;
        while (line > log && line[-1] != '\n') --line;
        // Goes back to the start of the line so that the colon belongs to this note. "data : 5000
        // (should be 3000)" gives stated 5000 and real 3000, which is a file cut short.
        const char* colon = std::strchr(line, ':');
        if (!colon || colon > at) continue;
        const unsigned long long stated = std::strtoull(colon + 1, nullptr, 10);
        const unsigned long long real = std::strtoull(at + std::strlen("(should be "), nullptr, 10);
        if (stated > real) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Decoder> Decoder::open(std::shared_ptr<const Bytes> bytes, std::string* error) {
    if (!bytes || bytes->empty()) {
        *error = "no bytes";
        return nullptr;
    }
    std::unique_ptr<Decoder> d(new Decoder);
    // The source must be filled before the open call, which already reads through the callbacks.
    // libsndfile keeps the pointer to source_, so the Decoder lives on the heap and cannot be
    // copied.
    d->source_.bytes = std::move(bytes);
    SF_INFO info{};
    d->file_ = sf_open_virtual(&kSourceIo, SFM_READ, &info, &d->source_);
    if (!d->file_) {
        *error = std::string("libsndfile cannot read it: ") + sf_strerror(nullptr);
        return nullptr;
    }
    // From here on the file is open, and an early return closes it through the destructor.
    if (info.channels < 1 || info.channels > 2) {
        *error = "it has " + std::to_string(info.channels) + " channels (1 or 2 are played)";
        return nullptr;
    }
    if (info.samplerate < static_cast<int>(kMinRate) || info.samplerate > static_cast<int>(kMaxRate)) {
        *error = "its rate of " + std::to_string(info.samplerate) + " Hz is outside 8000 to 192000";
        return nullptr;
    }
    d->rate_ = static_cast<std::uint32_t>(info.samplerate);
    d->channels_ = static_cast<std::uint32_t>(info.channels);
    d->stated_frames_ = info.frames;
    d->cut_short_ = log_says_cut_short(d->file_);
    return d;
}

Decoder::~Decoder() {
    // The file closes while source_ still exists, as members are destroyed after this body.
    if (file_) sf_close(file_);
}

std::uint64_t Decoder::read(std::int16_t* out, std::uint64_t frames) {
    const sf_count_t n = sf_readf_short(file_, out, static_cast<sf_count_t>(frames));
    // A negative count also becomes 0, so callers see a failed read as the end.
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

// sf_seek returns the new position, or -1 on failure, so 0 means success.
bool Decoder::rewind() { return sf_seek(file_, 0, SEEK_SET) == 0; }

// Without keep this is a check that needs memory for one block only. On failure, frames is not
// written, and pcm may already hold the rate, the channels and part of the samples.
bool decode(std::shared_ptr<const Bytes> bytes, bool keep, std::uint64_t max_bytes, Pcm* pcm,
            std::uint64_t* frames, std::string* error) {
    std::unique_ptr<Decoder> d = Decoder::open(std::move(bytes), error);
    if (!d) return false;
    if (d->cut_short()) {
        *error = "the file is cut short";
        return false;
    }
    pcm->rate = d->rate();
    pcm->channels = d->channels();
    pcm->samples.clear();
    constexpr std::uint64_t kBlock = 4096;
    std::vector<std::int16_t> block(kBlock * d->channels());
    std::uint64_t total = 0;
    for (;;) {
        const std::uint64_t n = d->read(block.data(), kBlock);
        if (n == 0) break;
        total += n;
        // Tested before the block is added, so pcm never grows past the limit. 4096 stereo frames
        // count as 16384 bytes.
        if (total * d->channels() * sizeof(std::int16_t) > max_bytes) {
            *error = "its decoded samples are more than " + std::to_string(max_bytes) + " bytes";
            return false;
        }
        if (keep)
            pcm->samples.insert(pcm->samples.end(), block.begin(),
                                block.begin() + static_cast<long>(n * d->channels()));
    }
    if (total == 0) {
        *error = "it holds no samples";
        return false;
    }
    // A second test for a cut file: the header sizes may agree while fewer frames decode than
    // stated. More frames than stated are accepted.
    if (d->stated_frames() > 0 && total < static_cast<std::uint64_t>(d->stated_frames())) {
        *error = "the file is cut short";
        return false;
    }
    *frames = total;
    return true;
}

// All checks come before the first write, so a refused record leaves pcm unchanged.
bool generate(const tdc::AudioData& data, Pcm* pcm, std::string* error) {
    if (data.sample_rate < static_cast<int>(kMinRate) || data.sample_rate > static_cast<int>(kMaxRate)) {
        *error = "a rate of " + std::to_string(data.sample_rate) + " Hz is outside 8000 to 192000";
        return false;
    }
    if (data.channels < 1 || data.channels > 2) {
        *error = std::to_string(data.channels) + " channels (1 or 2 are made)";
        return false;
    }
    if (data.duration_ms < 1 || data.duration_ms > kMaxGeneratedMs) {
        *error = "a duration of " + std::to_string(data.duration_ms) + " ms is outside 1 to 600000";
        return false;
    }
    if (data.waveform < tdc::AUDIO_WAVEFORM_SINE || data.waveform > tdc::AUDIO_WAVEFORM_NOISE) {
        *error = "no waveform " + std::to_string(data.waveform);
        return false;
    }
    // Written as a negated range so that NaN is refused too; the frequency test below does the
    // same.
    if (!(data.amplitude >= 0.0f && data.amplitude <= 1.0f)) {
        *error = "an amplitude outside 0 to 1";
        return false;
    }
    const double nyquist = data.sample_rate / 2.0;
    if (!(data.frequency >= 0.0f && data.frequency <= nyquist)) {
        *error = "a frequency outside 0 to half the rate";
        return false;
    }
    pcm->rate = static_cast<std::uint32_t>(data.sample_rate);
    pcm->channels = static_cast<std::uint32_t>(data.channels);
    // The product needs 64 bits: 192000 Hz times 600000 ms is far beyond 32. 44100 Hz for 1500 ms
    // gives 66150 frames.
    const std::uint64_t frames =
        static_cast<std::uint64_t>(data.sample_rate) * static_cast<std::uint64_t>(data.duration_ms) / 1000;
    pcm->samples.assign(std::max<std::uint64_t>(frames, 1) * pcm->channels, 0);
    const double step = static_cast<double>(data.frequency) / data.sample_rate;  // cycles per frame
    const double scale = 32767.0 * data.amplitude;
    // A seed of 0 gives a state of 1, because xorshift stays at 0 once it is there. Equal seeds
    // give equal noise.
    std::uint32_t noise = static_cast<std::uint32_t>(data.seed) * 2654435761u + 1u;
    for (std::uint64_t i = 0; i < pcm->frames(); ++i) {
        // The phase is worked out from the frame number, not summed up, so rounding errors do not
        // build up over a long sound.
        const double phase = std::fmod(step * static_cast<double>(i), 1.0);  // 0..1 of a cycle
        double v = 0;
        switch (data.waveform) {
            case tdc::AUDIO_WAVEFORM_SINE:
                v = std::sin(2 * std::numbers::pi * phase);
                break;
            case tdc::AUDIO_WAVEFORM_SQUARE:
                v = phase < 0.5 ? 1.0 : -1.0;
                break;
            case tdc::AUDIO_WAVEFORM_TRIANGLE:
                // Rises from -1 at phase 0 to 1 at 0.5 and falls back; phases 0.25 and 0.75 both
                // give 0.
                v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
                break;
            case tdc::AUDIO_WAVEFORM_SAWTOOTH:
                v = 2 * phase - 1;
                break;
            default:  // noise: xorshift32
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // Maps the 32-bit state onto -1 to 1: its largest value, 4294967295, divides to 2
                // and gives 1.
                v = static_cast<double>(noise) / 2147483647.5 - 1.0;
                break;
        }
        // With a scale of at most 32767 the rounded value fits 16 bits; an amplitude of 0.5 peaks
        // at 16384.
        const auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * scale));
        for (std::uint32_t c = 0; c < pcm->channels; ++c) pcm->samples[i * pcm->channels + c] = s;
    }
    return true;
}

void spectrum(const float* window, bool hann, float* magnitudes) {
    constexpr std::uint32_t n = kSpectrumWindow;
    std::complex<double> x[n];
    double gain = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const double w = hann ? 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n) : 1.0;
        // The sum of the weights, 512 for Hann and 1024 for the rectangle, is divided out at the
        // end, so both windows give the same level for the same tone.
        gain += w;
        x[i] = window[i] * w;
    }
    // Bit-reversed order, then the butterflies in place.
    for (std::uint32_t i = 1, j = 0; i < n; ++i) {
        std::uint32_t bit = n >> 1;
        // Adds 1 to j from the top bit down, carrying to the right: i = 1, 2, 3 gives j = 512,
        // 256, 768.
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // The test i < j swaps each pair once; without it the second visit would undo the first.
        if (i < j) std::swap(x[i], x[j]);
    }
    // Each pass joins pairs of finished transforms of len / 2 points into one of len points, so
    // the passes must run from short to long.
    for (std::uint32_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / len;
        const std::complex<double> turn(std::cos(angle), std::sin(angle));
        for (std::uint32_t start = 0; start < n; start += len) {
            std::complex<double> w(1, 0);
            for (std::uint32_t k = 0; k < len / 2; ++k) {
                const std::complex<double> a = x[start + k];
                // The second half is read and turned before either slot is overwritten, which
                // makes working in place possible.
                const std::complex<double> b = x[start + k + len / 2] * w;
                x[start + k] = a + b;
                x[start + k + len / 2] = a - b;
                w *= turn;
            }
        }
    }
    // Real input makes the upper half mirror the lower, so only the lower is given. A sine of
    // amplitude A at a bin's centre has the magnitude A * gain / 2 there, and the factor 2 / gain
    // brings back A. Bin k stands for k * rate / 1024: at 44100 Hz, bin 10 is about 431 Hz.
    for (std::uint32_t k = 0; k < kSpectrumValues; ++k)
        magnitudes[k] = static_cast<float>(2 * std::abs(x[k]) / gain);
}

}  // namespace audio_plugin
