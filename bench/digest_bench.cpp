// Digests: the SHA-256 of a 256 MiB file on disk through tdn_utils_calc_file_sha256_v3 beside
// sha256sum of the same file, and of 64 MiB in memory through tdn_utils_calc_buffer_sha256_v3
// beside a bare EVP_Digest of the same bytes. scripts/bench.sh turns each pair into a ratio. The
// file is written once into the temporary directory, and the data-size limit is raised for it.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tdc/zip.h"
#include "tdn/digests.h"

namespace {

// 268,435,456 and 67,108,864 bytes; both shifts fit in 32-bit unsigned arithmetic.
constexpr size_t kFileBytes = 256u << 20, kBufferBytes = 64u << 20;

// A linear congruential generator that relies on unsigned wrap-around. The fixed seed gives the
// same bytes in each run: the first x is 3554416254, whose bits 16 to 23 make the byte 220. The
// low bits are passed over because they repeat after short periods.
std::vector<unsigned char> pattern(size_t n) {
    std::vector<unsigned char> bytes(n);
    unsigned int x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<unsigned char>(x >> 16);
    }
    return bytes;
}

// The 256 MiB file, written on first use.
const std::string& big_file() {
    // The initialiser of a function-local static runs once, so both file benchmarks share one
    // path, and the returned reference stays valid after the call.
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "tdn_digest_bench_256MiB.bin").string();
        std::error_code ignored;
        // On an error, such as a missing file, file_size returns the largest value of its type,
        // which differs from kFileBytes and leads to a write. A file left by an earlier run is
        // reused on its size alone, so a change to pattern() does not reach it until it is
        // deleted.
        if (std::filesystem::file_size(p, ignored) != kFileBytes) {
            const std::vector<unsigned char> bytes = pattern(kFileBytes);
            // The stream is a temporary: it truncates any older file and is flushed and closed at
            // the end of this statement, before the path is handed out.
            std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), kFileBytes);
        }
        return p;
    }();
    return path;
}

void file_sha256_v3(benchmark::State& state) {
    const std::string& path = big_file();
    // Kept so that the old limit can be put back below; the failure path leaves the loop with
    // break, not return, and so restores it too.
    const tdc::u64 limit = tdc::utils::get_data_size_limit();
    tdc::utils::set_data_size_limit(2 * kFileBytes);
    unsigned char digest[32];
    // Room for the 32 digest bytes as 64 hexadecimal digits and a terminator.
    char text[65];
    for (auto _ : state) {
        if (!tdn_utils_calc_file_sha256_v3(nullptr, path.c_str(), digest, text)) {
            state.SkipWithError("the file was not hashed");
            break;
        }
        benchmark::DoNotOptimize(digest);
    }
    tdc::utils::set_data_size_limit(limit);
    // Turns the timing into a throughput: four iterations count as 1 GiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(file_sha256_v3)->Name("Digest/file_sha256_v3")->Unit(benchmark::kMillisecond)->UseRealTime();

void sha256sum(benchmark::State& state) {
    // The quotes keep a path with spaces in one argument. Each iteration starts a shell and the
    // tool, so their start-up is part of the time.
    const std::string command = "sha256sum '" + big_file() + "' >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("sha256sum failed");
            break;
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
// The hashing happens in a child process, whose work the benchmark's own CPU clock does not count;
// hence wall-clock time, used for the other digests as well so that the pairs compare.
BENCHMARK(sha256sum)->Name("Digest/sha256sum")->Unit(benchmark::kMillisecond)->UseRealTime();

void buffer_sha256_v3(benchmark::State& state) {
    // Filled before timing starts, with the same bytes that evp_digest hashes.
    std::vector<unsigned char> bytes = pattern(kBufferBytes);
    unsigned char digest[32];
    char text[65];
    for (auto _ : state) {
        tdn_utils_calc_buffer_sha256_v3(bytes.data(), bytes.size(), digest, text);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(buffer_sha256_v3)->Name("Digest/buffer_sha256_v3")->Unit(benchmark::kMillisecond)->UseRealTime();

void evp_digest(benchmark::State& state) {
    const std::vector<unsigned char> bytes = pattern(kBufferBytes);
    unsigned char digest[32];
    unsigned int length = 0;
    for (auto _ : state) {
        // The one-shot call sets up and finishes its digest context each time, a cost that is
        // negligible over 64 MiB.
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(evp_digest)->Name("Digest/evp_digest")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
