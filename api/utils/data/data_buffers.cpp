// Data buffers: creation and release go through the kernel's list (engine/data_buffers.h); reads
// and writes of the bytes take no lock and check nothing beyond null pointers.

#include "tdn/data_buffers.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data_buffers.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "scripting/demo_sources.h"
#include "tdc/file_utils.h"
#include "tdc/zip.h"

namespace {

using ull = unsigned long long;

// Passing a null pointer to %s is undefined, so the trace gets a readable word instead.
const char* shown(const char* name) { return name ? name : "(null)"; }

// The bytes of a zip entry by the demo's lookup; null (size 0) for a missing or empty entry, traced
// under the caller's name.
tdc::utils::ZipBlock zip_entry(const char* zip_file_name, const char* file_name, tdc::u64* size,
                               const tdn::CallSite& site = tdn::CallSite::current()) {
    tdc::utils::ZipBlock bytes = tdn::demo_read_entry(tdn::engine_kernel(), zip_file_name, file_name, size);
    // Only the archive name goes through shown(); file_name is printed as it is, which relies on
    // both callers having turned null away.
    if (!bytes) tdn::fail_at(site, "%s holds no entry %s with bytes", shown(zip_file_name), file_name);
    return bytes;
}

// N counts floats while offset counts bytes: read_floats<3> at offset 5 copies the 12 bytes 5 to
// 16. Going through memcpy keeps odd offsets legal, where reading through a cast float pointer
// would need alignment. The floats keep the machine's own byte order, unlike the u32 functions
// below.
template <size_t N>
bool read_floats(const unsigned char* buffer, ull offset, float* values) {
    if (!buffer || !values) return false;
    std::memcpy(values, buffer + offset, N * sizeof(float));
    return true;
}

// The mirror of read_floats, with the same byte offset and byte order, so what one writes the
// other reads back unchanged.
template <size_t N>
bool write_floats(unsigned char* buffer, ull offset, const float* values) {
    if (!buffer || !values) return false;
    std::memcpy(buffer + offset, values, N * sizeof(float));
    return true;
}

// The length of the line at the offset, up to a line feed or the size.
ull line_length(const unsigned char* buffer, ull size, ull offset) {
    // The offset must be below size, or the unsigned subtraction wraps to a huge count; both
    // callers test this first. With the five bytes "ab", line feed, "cd", offset 0 gives 2 by the
    // feed and offset 3 gives 2 by the end of the buffer.
    const void* feed = std::memchr(buffer + offset, '\n', static_cast<size_t>(size - offset));
    return feed ? static_cast<ull>(static_cast<const unsigned char*>(feed) - (buffer + offset))
                : size - offset;
}

}  // namespace

// Returns zeroed memory that is entered in the kernel's list, to be released with
// tdn_utils_buffer_kill. A size of 0 gives null without a trace, while the other failures visible
// here leave one.
unsigned char* tdn_utils_buffer_create(unsigned long long size) {
    if (size == 0) return nullptr;
    const tdc::u64 limit = tdc::utils::get_data_size_limit();
    // Tested in 64 bits before the size is narrowed to size_t for the allocation.
    if (size > limit) {
        TDN_FAIL("a buffer of %llu bytes is more than the limit of %llu", size, static_cast<ull>(limit));
        return nullptr;
    }
    auto* data = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size), 1));
    if (!data) {
        TDN_FAIL("out of memory for %llu bytes", size);
        return nullptr;
    }
    // The pointer is handed out only once the list has accepted it, since the release goes through
    // that list.
    return tdn::data_buffer_add(tdn::engine_kernel(), data, size, tdn::DATA_BUFFER_PLAIN) ? data : nullptr;
}

unsigned char* tdn_utils_file_buffer_create(const char* file_name, unsigned long long* size) {
    // Cleared before anything can fail, so a null result always comes with a size of 0.
    if (size) *size = 0;
    if (!file_name) return nullptr;
    tdc::u64 got = 0;
    std::string error;
    tdc::u8* data = tdc::utils::file_content_read(file_name, &got, &error);
    if (!data) {
        // A failed read that leaves no reason is reported as a missing file name.
        TDN_FAIL("cannot read %s: %s", file_name, error.empty() ? "no file name" : error.c_str());
        return nullptr;
    }
    if (!tdn::data_buffer_add(tdn::engine_kernel(), data, got, tdn::DATA_BUFFER_FILE)) return nullptr;
    if (size) *size = got;
    return data;
}

unsigned char* tdn_utils_zip_buffer_create(const char* zip_file_name, const char* file_name,
                                           unsigned long long* size) {
    if (size) *size = 0;
    if (!zip_file_name || !file_name) return nullptr;
    tdc::u64 got = 0;
    // release() takes the bytes out of the ZipBlock, which would otherwise free them at the end of
    // this statement; from here the list is responsible for them. A missing entry was already
    // traced by zip_entry, so the null return below adds nothing.
    unsigned char* data = zip_entry(zip_file_name, file_name, &got).release();
    if (!data || !tdn::data_buffer_add(tdn::engine_kernel(), data, got, tdn::DATA_BUFFER_ZIP)) return nullptr;
    if (size) *size = got;
    return data;
}

// True says only that the pointer was not null, not that something was freed. A download is left
// alone and traced, because this call does not pass the extra flag that tdn_utils_curl_free_memory
// gives to data_buffer_kill.
bool tdn_utils_buffer_kill(unsigned char* buffer) {
    if (!buffer) return false;
    tdn::Kernel* kernel = tdn::engine_kernel();
    if (!tdn::data_buffer_kill(kernel, buffer) && tdn::data_buffer_is_download(kernel, buffer))
        TDN_FAIL("%p is a download: only curl_free_buffer frees it", static_cast<void*>(buffer));
    return true;
}
// Plain, file and zip buffers share one release, so the three kill functions are interchangeable.
bool tdn_utils_file_buffer_kill(unsigned char* buffer) { return tdn_utils_buffer_kill(buffer); }
bool tdn_utils_zip_buffer_kill(unsigned char* buffer) { return tdn_utils_buffer_kill(buffer); }

bool tdn_utils_buffer_copy(unsigned char* source, unsigned long long source_offset,
                           unsigned char* destination, unsigned long long destination_offset,
                           unsigned long long count) {
    if (!source || !destination) return false;
    // A count of 0 succeeds without touching memory. memmove lets the two ranges overlap, as when
    // bytes are shifted within one buffer; that both ranges fit is up to the caller.
    if (count)
        std::memmove(destination + destination_offset, source + source_offset, static_cast<size_t>(count));
    return true;
}

bool tdn_utils_buffer_read_byte(unsigned char* buffer, unsigned long long offset, unsigned char* value) {
    if (!buffer || !value) return false;
    *value = buffer[offset];
    return true;
}

bool tdn_utils_buffer_write_byte(unsigned char* buffer, unsigned long long offset, unsigned char value) {
    if (!buffer) return false;
    buffer[offset] = value;
    return true;
}

bool tdn_utils_buffer_read_u32(unsigned char* buffer, unsigned long long offset, unsigned int* value) {
    if (!buffer || !value) return false;
    // Built byte by byte, lowest first, so the result does not depend on the machine's byte order
    // or on alignment: 78 56 34 12 reads as 0x12345678. The casts to unsigned come before the
    // shifts because a top byte of 0x80 or more shifted by 24 would not fit an int.
    const unsigned char* b = buffer + offset;
    *value = static_cast<unsigned int>(b[0]) | static_cast<unsigned int>(b[1]) << 8 |
             static_cast<unsigned int>(b[2]) << 16 | static_cast<unsigned int>(b[3]) << 24;
    return true;
}

bool tdn_utils_buffer_write_u32(unsigned char* buffer, unsigned long long offset, unsigned int value) {
    if (!buffer) return false;
    unsigned char* b = buffer + offset;
    // Lowest byte first, matching the read: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(value >> (8 * i));
    return true;
}

bool tdn_utils_buffer_read_1f(unsigned char* buffer, unsigned long long offset, float* value) {
    return read_floats<1>(buffer, offset, value);
}
bool tdn_utils_buffer_write_1f(unsigned char* buffer, unsigned long long offset, float value) {
    // The value arrives by copy, so its address is never null and only the buffer can be refused.
    return write_floats<1>(buffer, offset, &value);
}
bool tdn_utils_buffer_read_2f(unsigned char* buffer, unsigned long long offset, float* values) {
    return read_floats<2>(buffer, offset, values);
}
bool tdn_utils_buffer_read_3f(unsigned char* buffer, unsigned long long offset, float* values) {
    return read_floats<3>(buffer, offset, values);
}
bool tdn_utils_buffer_read_4f(unsigned char* buffer, unsigned long long offset, float* values) {
    return read_floats<4>(buffer, offset, values);
}
bool tdn_utils_buffer_write_2f(unsigned char* buffer, unsigned long long offset, float* values) {
    return write_floats<2>(buffer, offset, values);
}
bool tdn_utils_buffer_write_3f(unsigned char* buffer, unsigned long long offset, float* values) {
    return write_floats<3>(buffer, offset, values);
}
bool tdn_utils_buffer_write_4f(unsigned char* buffer, unsigned long long offset, float* values) {
    return write_floats<4>(buffer, offset, values);
}

// Copies the characters without a terminator, so a reader needs the count or a zero byte already
// in place. With "abcdef" and a maximum of 4, the bytes "abcd" are written and count is 4.
bool tdn_utils_buffer_write_string(unsigned char* buffer, unsigned long long offset, const char* text,
                                   unsigned long long maximum, unsigned long long* count) {
    if (!buffer || !text) return false;
    // strnlen stops at the maximum, so a longer text is cut and not refused. The clamp keeps the
    // maximum from being truncated where size_t is narrower than 64 bits.
    const ull n = strnlen(text, static_cast<size_t>(maximum < SIZE_MAX ? maximum : SIZE_MAX));
    if (n) std::memcpy(buffer + offset, text, static_cast<size_t>(n));
    if (count) *count = n;
    return true;
}

// Works in two ways: with a null text it only measures, otherwise it copies at most maximum
// characters and ends them with a zero.
bool tdn_utils_buffer_read_string(unsigned char* buffer, unsigned long long offset, char* text,
                                  unsigned long long maximum, unsigned long long* count) {
    if (!buffer) return false;
    const char* at = reinterpret_cast<const char*>(buffer + offset);
    if (!text) {
        // Measuring ignores the maximum and runs to the first zero byte, so the buffer must
        // contain one after the offset.
        if (count) *count = std::strlen(at);
        return true;
    }
    const ull n = strnlen(at, static_cast<size_t>(maximum < SIZE_MAX ? maximum : SIZE_MAX));
    if (n) std::memcpy(text, at, static_cast<size_t>(n));
    // The terminator comes on top of the maximum: a maximum of 4 can write five bytes, so text
    // needs room for maximum + 1.
    text[n] = '\0';
    if (count) *count = n;
    return true;
}

bool tdn_utils_buffer_read_line_len(unsigned char* buffer, unsigned long long size, unsigned long long offset,
                                    unsigned long long* step) {
    if (!buffer || offset >= size) return false;
    // The step covers the line and its feed, so adding it to the offset reaches the next line. In
    // the five bytes "ab", feed, "cd" the steps are 3 and 3; the offset is then 6, past the size,
    // and the next call returns false. The step is also the room tdn_utils_buffer_read_line needs
    // for the text with its terminator.
    if (step) *step = line_length(buffer, size, offset) + 1;
    return true;
}

bool tdn_utils_buffer_read_line(unsigned char* buffer, unsigned long long size, unsigned long long offset,
                                char* text) {
    if (!buffer || !text || offset >= size) return false;
    // Only the line feed ends a line and is left out; a carriage return before it stays in the
    // text.
    const ull n = line_length(buffer, size, offset);
    if (n) std::memcpy(text, buffer + offset, static_cast<size_t>(n));
    text[n] = '\0';
    return true;
}

bool tdn_utils_buffer_to_file(unsigned char* buffer, unsigned long long size, const char* file_name) {
    if (!buffer || !file_name) return false;
    std::string error;
    // The right side runs only when the write failed; it leaves the trace and makes the result
    // false.
    return tdc::utils::file_content_write(file_name, buffer, size, &error) ||
           TDN_FAIL("cannot write %s: %s", file_name, error.c_str());
}

bool tdn_utils_zip_to_file(const char* zip_file_name, const char* file_name, const char* output_file_name) {
    if (!zip_file_name || !file_name || !output_file_name) return false;
    tdc::u64 size = 0;
    // These bytes never enter the kernel's list; the ZipBlock frees them on every way out of the
    // function.
    const tdc::utils::ZipBlock bytes = zip_entry(zip_file_name, file_name, &size);
    if (!bytes) return false;
    std::string error;
    return tdc::utils::file_content_write(output_file_name, bytes.get(), size, &error) ||
           TDN_FAIL("cannot write %s: %s", output_file_name, error.c_str());
}
