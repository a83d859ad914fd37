#pragma once
// Digests and checksums of a file, a buffer or a text, and a running 64-bit hash.
//
// The digests are the published SHA-1, SHA-256 (its three versions are one), SHA-512 and MD5. Each
// writes the raw digest into `digest` and its text form into `text` when they are not null: lower-
// case hexadecimal, two digits per byte and a terminator, so `text` holds 2 * digest size + 1
// bytes (SHA-1 41, SHA-256 65, SHA-512 129, MD5 33). The CRC is the published CRC-32, its text
// eight digits (9 bytes); checksum 1 is Adler-32, checksum 2 the sum of the bytes modulo 2^32.
//
// A file is looked up in the demo's archives first (the zip name as given, then the demo's own
// archive), then read from disk. A null or empty file name, a missing file and an empty one give
// false. A buffer needs bytes and a count above 0; a text is hashed up to its first zero byte, the
// empty text included. On failure the outputs keep what the caller put there.

#include "tdn/export.h"

#define TDN_DIGEST_FAMILY(F)                                                               \
    TDN_API bool tdn_utils_calc_file_##F(const char* zip_file_name, const char* file_name, \
                                         unsigned char* digest, char* text);               \
    TDN_API bool tdn_utils_calc_buffer_##F(unsigned char* bytes, unsigned long long count, \
                                           unsigned char* digest, char* text);             \
    TDN_API bool tdn_utils_calc_##F(const char* text_in, unsigned char* digest, char* text);

TDN_DIGEST_FAMILY(sha1)
TDN_DIGEST_FAMILY(sha256)
TDN_DIGEST_FAMILY(sha256_v2)
TDN_DIGEST_FAMILY(sha256_v3)
TDN_DIGEST_FAMILY(sha512_v3)
TDN_DIGEST_FAMILY(md5)

#undef TDN_DIGEST_FAMILY

// Each output is computed only when its pointer is not null (the CRC and its text go together).
// True whenever the bytes were found.
TDN_API bool tdn_utils_calc_file_crc32_and_checksum(const char* zip_file_name, const char* file_name,
                                                    unsigned int* crc, char* crc_text,
                                                    unsigned int* checksum1, unsigned int* checksum2);
TDN_API bool tdn_utils_calc_buffer_crc32_and_checksum(unsigned char* bytes, unsigned long long count,
                                                      unsigned int* crc, char* crc_text,
                                                      unsigned int* checksum1, unsigned int* checksum2);
TDN_API bool tdn_utils_calc_crc32_and_checksum(const char* text, unsigned int* crc, char* crc_text,
                                               unsigned int* checksum1, unsigned int* checksum2);

// The running hash (XXH64, seed 0): one for the process. Calls from several threads are safe, but
// callers that interleave begin ... end sequences mix their inputs.
TDN_API void tdn_utils_hash_begin();
TDN_API void tdn_utils_hash_process_v1(const unsigned char* bytes, unsigned long long count);
TDN_API void tdn_utils_hash_process_v2(const char* text);
TDN_API unsigned long long tdn_utils_hash_end();
