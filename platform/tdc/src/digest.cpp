/*
 * Computes digests, checksums and a running 64-bit hash over byte buffers. The SHA and MD5
 * functions share evp_digest, which can write raw bytes, hex text or both. The running hash is a
 * single process-wide state, used in the order hash_begin, hash_process, hash_end.
 */
#include "tdc/digest.h"

#include <openssl/evp.h>
#include <xxhash.h>
#include <zlib.h>

#include <cstring>
#include <mutex>

namespace tdc::utils {

namespace {

// The text area needs 2 * count + 1 characters, the last for the terminator.
void hex_text(const u8* bytes, u64 count, char* text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (u64 i = 0; i < count; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    text[2 * count] = '\0';
}

// Null bytes are accepted with a count of 0, which hashes the empty input. Nothing is written to
// digest or text unless the length matches the expected size.
bool evp_digest(const EVP_MD* md, u64 size, const u8* bytes, u64 count, u8* digest, char* text) {
    if (!bytes && count != 0) return false;
    static const u8 kNone = 0;
    u8 out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes ? bytes : &kNone, static_cast<size_t>(count), out, &length, md, nullptr) != 1 ||
        length != size)
        return false;
    if (digest) std::memcpy(digest, out, length);
    if (text) hex_text(out, length, text);
    return true;
}

// zlib's running functions take their count as uInt in its older forms and z_size_t in these.
const Bytef* zlib_bytes(const u8* bytes, u64 count) {
    // zlib answers a null buffer with its start value instead of carrying on, so empty input gets
    // a dummy byte to point at.
    static const Bytef kNone = 0;
    return bytes && count ? bytes : &kNone;
}

// The mutex protects single calls, not a whole sequence; two threads hashing at once would mix
// their data into one result.
struct RunningHash {
    std::mutex mutex;
    XXH64_state_t* state = nullptr;
    RunningHash() : state(XXH64_createState()) {
        if (state) XXH64_reset(state, 0);
    }
    ~RunningHash() { XXH64_freeState(state); }
};

RunningHash& running_hash() {
    static RunningHash hash;
    return hash;
}

}  // namespace

bool sha1_from_buffer(const u8* bytes, u64 count, u8* digest, char* text) {
    return evp_digest(EVP_sha1(), kSha1Bytes, bytes, count, digest, text);
}
bool sha256_from_buffer(const u8* bytes, u64 count, u8* digest, char* text) {
    return evp_digest(EVP_sha256(), kSha256Bytes, bytes, count, digest, text);
}
bool sha256_v2_from_buffer(const u8* bytes, u64 count, u8* digest, char* text) {
    return sha256_from_buffer(bytes, count, digest, text);
}
bool sha256_v3_from_buffer(const u8* bytes, u64 count, u8* digest, char* text) {
    return sha256_from_buffer(bytes, count, digest, text);
}
bool sha512_v3_from_buffer(const u8* bytes, u64 count, u8* digest, char* text) {
    return evp_digest(EVP_sha512(), kSha512Bytes, bytes, count, digest, text);
}
bool md5_from_buffer(const u8* bytes, u64 count, u8* digest, char* text) {
    return evp_digest(EVP_md5(), kMd5Bytes, bytes, count, digest, text);
}

// An initial value of 0xFFFFFFFF gives the ordinary CRC-32. To continue over a second buffer, pass
// the complement of the previous result.
u32 crc32_from_buffer(const u8* bytes, u64 count, u32 initial, char* text) {
    // zlib's value is the complement of the register, before and after.
    const u32 crc = static_cast<u32>(
        crc32_z(~initial & 0xFFFFFFFFul, zlib_bytes(bytes, count), bytes ? static_cast<z_size_t>(count) : 0));
    if (text) {
        // Most significant byte first, so that the text reads like the number in hex.
        const u8 big_endian[4] = {static_cast<u8>(crc >> 24), static_cast<u8>(crc >> 16),
                                  static_cast<u8>(crc >> 8), static_cast<u8>(crc)};
        hex_text(big_endian, 4, text);
    }
    return crc;
}

// The inner call returns Adler-32's start value, 1, which is also the result for empty input.
u32 checksum_v1(const u8* bytes, u64 count) {
    return static_cast<u32>(adler32_z(adler32_z(0, nullptr, 0), zlib_bytes(bytes, count),
                                      bytes ? static_cast<z_size_t>(count) : 0));
}

// A plain byte sum that wraps at 32 bits: 1, 2, 3 gives 6 in whatever order they come.
u32 checksum_v2(const u8* bytes, u64 count) {
    u32 sum = 0;
    if (bytes)
        for (u64 i = 0; i < count; ++i) sum += bytes[i];
    return sum;
}

void hash_begin() {
    RunningHash& h = running_hash();
    std::lock_guard<std::mutex> guard(h.mutex);
    if (h.state) XXH64_reset(h.state, 0);
}

void hash_process_v1(const u8* bytes, u64 count) {
    if (!bytes || count == 0) return;
    RunningHash& h = running_hash();
    std::lock_guard<std::mutex> guard(h.mutex);
    if (h.state) XXH64_update(h.state, bytes, static_cast<size_t>(count));
}

// Hashes the characters without the terminator, so text split over several calls gives the same
// result as one call.
void hash_process_v2(const char* text) {
    if (text) hash_process_v1(reinterpret_cast<const u8*>(text), std::strlen(text));
}

// Reading the digest does not change the state, so more data can follow. Returns 0 if the state
// could not be allocated.
u64 hash_end() {
    RunningHash& h = running_hash();
    std::lock_guard<std::mutex> guard(h.mutex);
    return h.state ? static_cast<u64>(XXH64_digest(h.state)) : 0;
}

}  // namespace tdc::utils
