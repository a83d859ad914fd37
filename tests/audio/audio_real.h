#pragma once
// Sound files for the real plugin, written and read back with libsndfile, and what the wave
// writer's output holds.

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace audio_test {

// A 16-bit WAV of a sine, `channels` alike.
inline void write_sine(const std::filesystem::path& path, int rate, double hz, double seconds,
                       int channels = 1, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<size_t>(rate * seconds);
    std::vector<float> s(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    sf_writef_float(f, s.data(), static_cast<sf_count_t>(frames));
    sf_close(f);
}

inline std::vector<unsigned char> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Output {
    int rate = 0;
    int channels = 0;
    std::vector<float> left;  // the first channel
};

inline Output read_output(const std::filesystem::path& path) {
    Output out;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return out;
    out.rate = info.samplerate;
    out.channels = info.channels;
    std::vector<float> all(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    for (sf_count_t i = 0; i < got; ++i) out.left.push_back(all[static_cast<size_t>(i * info.channels)]);
    return out;
}

// The runs of sound in the output: [first, last] frames, runs closer than `gap` frames joined.
struct Span {
    size_t first = 0;
    size_t last = 0;
    size_t sounding = 0;  // frames above the threshold
    size_t length() const { return last - first + 1; }
};
inline std::vector<Span> runs(const std::vector<float>& s, size_t gap, float threshold = 1e-4f) {
    std::vector<Span> out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::fabs(s[i]) <= threshold) continue;
        if (out.empty() || i - out.back().last > gap)
            out.push_back({i, i, 1});
        else {
            out.back().last = i;
            ++out.back().sounding;
        }
    }
    return out;
}

// Sign changes from one sample to the next within the run.
inline size_t zero_crossings(const std::vector<float>& s, const Span& r) {
    size_t n = 0;
    for (size_t i = r.first + 1; i <= r.last; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// What a command prints.
inline std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Calls `step` every 5 ms until it answers true or the time is up; whether it did.
inline bool wait_for(const std::function<bool()>& step, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (step()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

inline void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace audio_test
