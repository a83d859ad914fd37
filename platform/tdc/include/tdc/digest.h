#pragma once
// Digests, checksums and the running hash of the core library's utilities.
//
// The digests are the published SHA-1, SHA-256, SHA-512 and MD5 (OpenSSL's), the CRC the published
// CRC-32 (zlib's). Each digest function writes the raw digest into `digest` and its text form into
// `text` when they are not null: lower-case hexadecimal, two digits per byte and a terminator, so a
// text area holds 2 * digest size + 1 bytes (kSha1TextBytes ...). Null bytes are read as no bytes
// only with a count of 0. False, nothing written, when the digest cannot be computed.

#include "tdc/types.h"

namespace tdc::utils {

inline constexpr u64 kSha1Bytes = 20, kSha256Bytes = 32, kSha512Bytes = 64, kMd5Bytes = 16;
inline constexpr u64 kSha1TextBytes = 2 * kSha1Bytes + 1, kSha256TextBytes = 2 * kSha256Bytes + 1,
                     kSha512TextBytes = 2 * kSha512Bytes + 1, kMd5TextBytes = 2 * kMd5Bytes + 1;
// The CRC's text: eight digits and a terminator.
inline constexpr u64 kCrc32TextBytes = 9;

bool sha1_from_buffer(const u8* bytes, u64 count, u8* digest, char* text);
// The three versions of SHA-256 are one: nothing here tells them apart.
bool sha256_from_buffer(const u8* bytes, u64 count, u8* digest, char* text);
bool sha256_v2_from_buffer(const u8* bytes, u64 count, u8* digest, char* text);
bool sha256_v3_from_buffer(const u8* bytes, u64 count, u8* digest, char* text);
bool sha512_v3_from_buffer(const u8* bytes, u64 count, u8* digest, char* text);
bool md5_from_buffer(const u8* bytes, u64 count, u8* digest, char* text);

// The CRC-32 whose register starts at `initial` (0xFFFFFFFF gives the published CRC-32, the value
// of zlib's crc32 from 0), and its text when `text` is not null.
u32 crc32_from_buffer(const u8* bytes, u64 count, u32 initial, char* text);
// Adler-32 (zlib's adler32).
u32 checksum_v1(const u8* bytes, u64 count);
// The sum of the bytes modulo 2^32.
u32 checksum_v2(const u8* bytes, u64 count);

// The running hash: XXH64 with seed 0 of everything processed since the last hash_begin. One state
// for the process, guarded by a lock of its own: calls from several threads are safe, but two
// callers that interleave their sequences mix their inputs.
void hash_begin();
// Null bytes add nothing.
void hash_process_v1(const u8* bytes, u64 count);
// The text's characters up to its first zero byte; a null text adds nothing.
void hash_process_v2(const char* text);
u64 hash_end();

}  // namespace tdc::utils
