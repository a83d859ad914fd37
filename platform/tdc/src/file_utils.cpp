/*
 * Reads, writes and measures whole files for callers that pass raw pointers, checking the
 * arguments here and leaving the disk work to the os layer and std::filesystem. A read hands back
 * a malloc block, which the caller gives to file_content_free. Failures come back as null, false
 * or 0, with a reason where the function takes an error string and one is passed.
 */
#include "tdc/file_utils.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "os/files.h"
#include "tdc/system_info.h"
#include "tdc/text.h"

namespace tdc::utils {

u8* file_content_read(const char* path, u64* size, std::string* error) {
    return file_content_read_v2(path, size, true, error);
}

// The size leaves out the extra byte: a 5-byte file gives a 6-byte block, a size of 5 and, if
// terminated is set, a zero at index 5. Without the flag that byte stays uninitialised. Bad
// arguments return null and leave error untouched.
u8* file_content_read_v2(const char* path, u64* size, bool terminated, std::string* error) {
    if (!path || !*path || !size) return nullptr;
    std::string bytes;
    os::FileReadFailure failure;
    if (!os::read_file(path, &bytes, &failure)) {
        if (error) *error = failure.reason;
        return nullptr;
    }
    // One byte more either way: malloc(0) may answer null, which reads as a failure.
    auto* block = static_cast<u8*>(std::malloc(bytes.size() + 1));
    if (!block) {
        if (error) *error = "out of memory";
        return nullptr;
    }
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    if (terminated) block[bytes.size()] = 0;
    *size = bytes.size();
    return block;
}

void file_content_free(void* block) { std::free(block); }

bool file_content_write(const char* path, const void* bytes, u64 size, std::string* error) {
    if (!path || !*path) {
        if (error) *error = "no file name";
        return false;
    }
    if (!bytes && size != 0) {
        if (error) *error = "no bytes";
        return false;
    }
    // Matters only where size_t is narrower than u64; there it keeps the cast below from
    // shortening the write.
    if (size > SIZE_MAX) {
        if (error) *error = "too many bytes";
        return false;
    }
    // Null with a size of 0 is a valid empty write, so an empty string takes the pointer's place.
    return os::write_file_replacing(path, bytes ? bytes : "", static_cast<size_t>(size), error);
}

// An empty file gives 0 too, so a caller that must tell it from a missing one also needs
// file_check.
u64 file_size(const char* path) {
    if (!path || !*path || os::file_kind(path) != os::FileKind::regular) return 0;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(os::native_path(path), error);
    return error ? 0 : static_cast<u64>(size);
}

bool file_check(const char* path) { return path && *path && os::file_kind(path) == os::FileKind::regular; }

bool file_create(const char* path, std::string* error) {
    if (!path || !*path) {
        if (error) *error = "no file name";
        return false;
    }
    return os::write_file_replacing(path, "", 0, error);
}

}  // namespace tdc::utils

namespace tdc {

// An output that is null or has no capacity is skipped, so a caller can ask for one half alone.
void ExtractFilenameFromPath(const char* path, char* dir, u64 dir_capacity, char* name, u64 name_capacity) {
    const std::string_view whole = path ? path : "";
    if (dir && dir_capacity > 0)
        utils::copy_text_to_caller(dir, static_cast<size_t>(dir_capacity),
                                   utils::extract_dir_from_filename(whole));
    if (name && name_capacity > 0)
        utils::copy_text_to_caller(name, static_cast<size_t>(name_capacity), utils::extract_file_name(whole));
}

}  // namespace tdc
