// Digests and checksums of files, buffers and texts over the core library's digests
// (tdc/digest.h). Files come from the demo's archives first, then from disk.

#include "tdn/digests.h"

#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "scripting/demo_sources.h"
#include "tdc/digest.h"
#include "tdc/file_utils.h"

namespace {

using Digest = bool (*)(const tdc::u8*, tdc::u64, tdc::u8*, char*);

// `fn(bytes, size)` on the file's bytes: an entry of the demo's archives, else the file on disk.
// False, with a trace, for a missing name, a missing file and an empty one.
template <class Fn>
bool with_file(const char* zip_file_name, const char* file_name, Fn fn) {
    // Only the file name is required. The archive name is handed to the lookup as it came, null
    // included.
    if (!file_name || !*file_name) return TDN_FAIL("no file name");
    tdc::u64 size = 0;
    // An archive entry wins over a file of the same name on disk. Its bytes live only until the
    // end of this block, so fn must not keep the pointer.
    if (const tdc::utils::ZipBlock entry =
            tdn::demo_read_entry(tdn::engine_kernel(), zip_file_name, file_name, &size)) {
        fn(entry.get(), size);
        return true;
    }
    std::string error;
    // Set back to 0 because the failed lookup above was given the same variable to write to.
    size = 0;
    tdc::u8* bytes = tdc::utils::file_content_read(file_name, &size, &error);
    if (!bytes) return TDN_FAIL("cannot read %s: %s", file_name, error.c_str());
    // Remembered before the bytes are freed, so that an empty file takes the same path to
    // file_content_free and is refused only afterwards.
    const bool empty = size == 0;
    if (!empty) fn(bytes, size);
    tdc::utils::file_content_free(bytes);
    return !empty || TDN_FAIL("%s is empty", file_name);
}

// with_file ignores what fn returns and answers only whether there were bytes to work on, so the
// digest's own result travels out through ok. Both must be true; ok starts as false and stays so
// when no file was found.
bool file_digest(Digest digest, const char* zip_file_name, const char* file_name, unsigned char* out,
                 char* text) {
    bool ok = false;
    return with_file(zip_file_name, file_name,
                     [&](const tdc::u8* bytes, tdc::u64 size) { ok = digest(bytes, size, out, text); }) &&
           ok;
}

// An empty buffer is refused, as an empty file is in with_file, while text_digest accepts an empty
// text.
bool buffer_digest(Digest digest, const unsigned char* bytes, unsigned long long count, unsigned char* out,
                   char* text) {
    if (!bytes || count == 0) return TDN_FAIL("no bytes to hash");
    return digest(bytes, count, out, text);
}

// Hashes the characters up to the terminator and not the terminator itself. An empty text is
// passed on with a count of 0, so only null is refused. The parameter named text is the output;
// text_in is the input.
bool text_digest(Digest digest, const char* text_in, unsigned char* out, char* text) {
    if (!text_in) return TDN_FAIL("no text to hash");
    return digest(reinterpret_cast<const tdc::u8*>(text_in), std::strlen(text_in), out, text);
}

// Each sum is worked out only if there is a place for it. The CRC text belongs to the first of
// them: with a null crc nothing is written to crc_text, even if it was given.
void crc_and_checksums(const tdc::u8* bytes, tdc::u64 count, unsigned int* crc, char* crc_text,
                       unsigned int* checksum1, unsigned int* checksum2) {
    if (crc) *crc = tdc::utils::crc32_from_buffer(bytes, count, 0xFFFFFFFFu, crc_text);
    if (checksum1) *checksum1 = tdc::utils::checksum_v1(bytes, count);
    if (checksum2) *checksum2 = tdc::utils::checksum_v2(bytes, count);
}

}  // namespace

// Each use defines three exported functions, for a file, a buffer and a text, with F pasted into
// their names: sha1 gives tdn_utils_calc_file_sha1, tdn_utils_calc_buffer_sha1 and
// tdn_utils_calc_sha1. CORE must have the Digest signature, since it is passed on as a function
// pointer. The names must match the declarations callers use, so renaming F renames the exports.
#define TDN_DIGEST_FAMILY(F, CORE)                                                                        \
    bool tdn_utils_calc_file_##F(const char* zip_file_name, const char* file_name, unsigned char* digest, \
                                 char* text) {                                                            \
        return file_digest(CORE, zip_file_name, file_name, digest, text);                                 \
    }                                                                                                     \
    bool tdn_utils_calc_buffer_##F(unsigned char* bytes, unsigned long long count, unsigned char* digest, \
                                   char* text) {                                                          \
        return buffer_digest(CORE, bytes, count, digest, text);                                           \
    }                                                                                                     \
    bool tdn_utils_calc_##F(const char* text_in, unsigned char* digest, char* text) {                     \
        return text_digest(CORE, text_in, digest, text);                                                  \
    }

// The versioned names are families of their own, each bound to its own core function, and a digest
// should be compared with one from the same family.
TDN_DIGEST_FAMILY(sha1, tdc::utils::sha1_from_buffer)
TDN_DIGEST_FAMILY(sha256, tdc::utils::sha256_from_buffer)
TDN_DIGEST_FAMILY(sha256_v2, tdc::utils::sha256_v2_from_buffer)
TDN_DIGEST_FAMILY(sha256_v3, tdc::utils::sha256_v3_from_buffer)
TDN_DIGEST_FAMILY(sha512_v3, tdc::utils::sha512_v3_from_buffer)
TDN_DIGEST_FAMILY(md5, tdc::utils::md5_from_buffer)

#undef TDN_DIGEST_FAMILY

bool tdn_utils_calc_file_crc32_and_checksum(const char* zip_file_name, const char* file_name,
                                            unsigned int* crc, char* crc_text, unsigned int* checksum1,
                                            unsigned int* checksum2) {
    // The sums report no failure, so finding a non-empty file is enough for true and no result has
    // to be carried out as in file_digest.
    return with_file(zip_file_name, file_name, [&](const tdc::u8* bytes, tdc::u64 size) {
        crc_and_checksums(bytes, size, crc, crc_text, checksum1, checksum2);
    });
}

bool tdn_utils_calc_buffer_crc32_and_checksum(unsigned char* bytes, unsigned long long count,
                                              unsigned int* crc, char* crc_text, unsigned int* checksum1,
                                              unsigned int* checksum2) {
    // Nothing is written to the outputs when the input is refused.
    if (!bytes || count == 0) return TDN_FAIL("no bytes to sum");
    crc_and_checksums(bytes, count, crc, crc_text, checksum1, checksum2);
    return true;
}

bool tdn_utils_calc_crc32_and_checksum(const char* text, unsigned int* crc, char* crc_text,
                                       unsigned int* checksum1, unsigned int* checksum2) {
    if (!text) return TDN_FAIL("no text to sum");
    // As with the text digests, the terminator is left out and an empty text is summed with a
    // count of 0.
    crc_and_checksums(reinterpret_cast<const tdc::u8*>(text), std::strlen(text), crc, crc_text, checksum1,
                      checksum2);
    return true;
}

// An incremental hash: begin, then any number of process calls, then end for the value. No handle
// links the calls, so the running state is kept in the core library and the order of the calls is
// all that defines one hash.
void tdn_utils_hash_begin() { tdc::utils::hash_begin(); }
void tdn_utils_hash_process_v1(const unsigned char* bytes, unsigned long long count) {
    tdc::utils::hash_process_v1(bytes, count);
}
void tdn_utils_hash_process_v2(const char* text) { tdc::utils::hash_process_v2(text); }
unsigned long long tdn_utils_hash_end() { return tdc::utils::hash_end(); }
