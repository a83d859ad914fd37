// Whole files, ini files, the text dump and the file cipher, over the core library's file
// utilities (tdc/file_utils.h, tdc/ini.h, tdc/cipher.h).

#include "tdn/files.h"

#include <cstdio>
#include <string>

#include "engine/failure_trace.h"
#include "tdc/cipher.h"
#include "tdc/file_utils.h"
#include "tdc/ini.h"
#include "tdc/zip.h"

namespace {

using ull = unsigned long long;

// A null and an empty name are treated alike, as not given.
bool named(const char* name) { return name && *name; }

// The whole input file, released when it goes; null with the file layer's reason traced under the
// caller's name.
struct Content {
    tdc::u8* bytes = nullptr;
    tdc::u64 size = 0;
    // Copying is ruled out because two objects holding the same pointer would both free it.
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    explicit Content(const char* file_name, const tdn::CallSite& site = tdn::CallSite::current()) {
        std::string error;
        bytes = tdc::utils::file_content_read(file_name, &size, &error);
        // The constructor does not throw, so a failed read leaves a usable object with null bytes,
        // and its users must test bytes before going on.
        if (!bytes) tdn::fail_at(site, "cannot read %s: %s", file_name, error.c_str());
    }
    // Runs on every return of the using function, after a failed read too, where it hands on the
    // null.
    ~Content() { tdc::utils::file_content_free(bytes); }
};

// The site is a parameter so that cipher_file can pass on its own caller's place; direct callers
// get theirs by default.
bool write_all(const char* file_name, const void* bytes, tdc::u64 size,
               const tdn::CallSite& site = tdn::CallSite::current()) {
    std::string error;
    return tdc::utils::file_content_write(file_name, bytes, size, &error) ||
           tdn::fail_at(site, "cannot write %s: %s", file_name, error.c_str());
}

// The entry of the zip file, extracted and released at once; its size, 0 when missing or empty.
tdc::u64 zip_entry_size(const char* zip_file_name, const char* file_name) {
    tdc::u64 size = 0;
    const tdc::utils::ZipBlock bytes(tdc::utils::zip_extract_file(zip_file_name, file_name, &size));
    // Missing and empty entries both end as 0, which is why tdn_utils_file_check can test for more
    // than 0.
    return bytes ? size : 0;
}

using Cipher = void (*)(tdc::u8*, tdc::u64, const tdc::u8*, tdc::u32);

// Shared by both directions, which differ only in the function passed as cipher. The missing names
// are refused first, because the message about the key prints the input name.
bool cipher_file(const char* input, const char* output, const unsigned char* key, unsigned int key_length,
                 Cipher cipher, const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!named(input) || !named(output)) return tdn::fail_at(site, "a file name is missing");
    if (!key || key_length == 0) return tdn::fail_at(site, "no key for %s", input);
    Content content(input, site);
    if (!content.bytes) return false;
    // Works in place on the copy in memory, and the output has the same size as the input. The
    // input has been read whole by now, so both names may refer to the same file.
    cipher(content.bytes, content.size, key, key_length);
    return write_all(output, content.bytes, content.size, site);
}

}  // namespace

// The caller owns the returned bytes and gives them back through tdn_utils_file_free_buffer. They
// are not entered in the kernel's list of data buffers, so the buffer kill functions are not their
// release.
unsigned char* tdn_utils_file_read(const char* file_name, unsigned long long* size) {
    if (size) *size = 0;
    if (!named(file_name)) {
        TDN_FAIL("no file name");
        return nullptr;
    }
    tdc::u64 got = 0;
    std::string error;
    tdc::u8* bytes = tdc::utils::file_content_read_v2(file_name, &got, true, &error);
    if (!bytes) {
        TDN_FAIL("cannot read %s: %s", file_name, error.c_str());
        return nullptr;
    }
    if (size) *size = got;
    return bytes;
}

void tdn_utils_file_free_buffer(unsigned char* buffer) { tdc::utils::file_content_free(buffer); }

bool tdn_utils_file_write(const char* file_name, unsigned char* bytes, unsigned long long count) {
    if (!named(file_name)) return TDN_FAIL("no file name");
    // Null bytes are acceptable with a count of 0, which is passed on as a write of nothing.
    if (!bytes && count) return TDN_FAIL("no bytes for %llu to write to %s", count, file_name);
    return write_all(file_name, bytes, count);
}

unsigned long long tdn_utils_file_size(const char* zip_file_name, const char* file_name) {
    if (!named(file_name)) return 0;
    // A given archive name limits the search to that archive, with no fallback to the disk. The
    // size of an entry is found by extracting it, so asking costs as much as reading it. A result
    // of 0 can mean no name, no entry or an empty entry, and is not traced here.
    return named(zip_file_name) ? zip_entry_size(zip_file_name, file_name) : tdc::utils::file_size(file_name);
}

bool tdn_utils_file_check(const char* zip_file_name, const char* file_name) {
    if (!named(file_name)) return false;
    // An empty archive entry counts as absent. For a file on disk the answer is left to the core
    // check.
    return named(zip_file_name) ? zip_entry_size(zip_file_name, file_name) > 0
                                : tdc::utils::file_check(file_name);
}

bool tdn_utils_file_create(const char* file_name) {
    if (!named(file_name)) return TDN_FAIL("no file name");
    std::string error;
    return tdc::utils::file_create(file_name, &error) ||
           TDN_FAIL("cannot create %s: %s", file_name, error.c_str());
}

bool tdn_utils_ini_file_read(const char* file_name, const char* section, const char* key,
                             const char* fallback, char* out, unsigned long long capacity) {
    if (!named(file_name)) return TDN_FAIL("no ini file name");
    std::string error;
    const bool found = tdc::utils::ini_file_read(file_name, section, key, fallback, out, capacity, &error);
    // The trace depends on the error text and not on the result, so a false without an error is
    // returned quietly.
    if (!error.empty()) TDN_FAIL("cannot read %s: %s", file_name, error.c_str());
    return found;
}

bool tdn_utils_ini_file_write(const char* file_name, const char* section, const char* key,
                              const char* value) {
    if (!named(file_name)) return TDN_FAIL("no ini file name");
    std::string error;
    return tdc::utils::ini_file_write(file_name, section, key, value, &error) ||
           TDN_FAIL("cannot write %s: %s", file_name, error.c_str());
}

bool tdn_utils_zip_set_decypher_key(unsigned char* key, unsigned int length) {
    // The core call returns nothing, so the true below says only that the key was handed on.
    tdc::utils::zip_set_decypher_key(key, length);
    return true;
}

bool tdn_utils_cypher_file(const char* input_file_name, const char* output_file_name, unsigned char* key,
                           unsigned int key_length) {
    return cipher_file(input_file_name, output_file_name, key, key_length, tdc::utils::cypher_buffer_xor_rot);
}

bool tdn_utils_decypher_file(const char* input_file_name, const char* output_file_name, unsigned char* key,
                             unsigned int key_length) {
    return cipher_file(input_file_name, output_file_name, key, key_length,
                       tdc::utils::decypher_buffer_xor_rot);
}

// Writes the input as upper-case hexadecimal text below a line with its size. The whole dump is
// built in memory, at a little over twice the size of the input, before anything is written.
bool tdn_utils_convert_file_to_bin(const char* input_file_name, const char* output_file_name) {
    if (!named(input_file_name) || !named(output_file_name)) return TDN_FAIL("a file name is missing");
    Content content(input_file_name);
    if (!content.bytes) return false;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char head[64];
    // The text opens with a line feed, so a file of 16 bytes starts with an empty line and then
    // "16 BYTES". The longest 64-bit number has 20 digits, which makes 28 characters and fits the
    // array.
    const int head_length =
        std::snprintf(head, sizeof(head), "\n%llu BYTES\n", static_cast<ull>(content.size));
    std::string dump(head, static_cast<size_t>(head_length));
    // Room for two digits a byte and a line feed for each 15 bytes, so the loop does not have to
    // grow the string.
    dump.reserve(dump.size() + content.size * 2 + content.size / 15 + 1);
    for (tdc::u64 i = 0; i < content.size; ++i) {
        // High half first: the byte 0x3F becomes "3" and then "F".
        dump.push_back(kDigits[content.bytes[i] >> 4]);
        dump.push_back(kDigits[content.bytes[i] & 15]);
        // Breaks after the bytes 14, 29 and so on, giving lines of 30 digits. With 16 bytes the
        // second line holds two digits and ends without a feed; with exactly 15 the dump ends in
        // one.
        if (i % 15 == 14) dump.push_back('\n');
    }
    return write_all(output_file_name, dump.data(), dump.size());
}
