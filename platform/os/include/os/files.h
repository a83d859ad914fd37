#pragma once
#include <cstdio>
#include <cstddef>
#include <string>

namespace os {

bool file_exists(const std::string& path);
bool is_absolute_path(const std::string& path);
// Directory of the running program, with a trailing separator; empty when unknown.
std::string executable_directory();
// The directory, a separator and the name; the separator only when the directory is not empty and
// does not end in one ('/' or '\\'). An absolute name stands alone.
std::string join_path(const std::string& dir, const std::string& name);

// Every file the engine opens goes through these. Demos written on Windows name their files with
// '\\': this platform's file layer reads it as '/', while the names themselves stay as given.
std::FILE* open_file(const std::string& path, const char* mode);
// The whole file, appended to `bytes`; false when it cannot be opened or read.
bool read_file(const std::string& path, std::string* bytes);
// Makes the bytes the whole content of the file, checking every write, the flush and the close.
// A regular file (or a new one) is replaced only once its new content is complete: a temporary
// file is written beside it and renamed over it, so that a failure leaves the old file as it was.
// Anything else at the path (a symbolic link, a pipe, a device) is never renamed over: it is
// opened and written directly. False on any failure, with the reason in `error` when given.
bool write_file_replacing(const std::string& path, const void* data, size_t size,
                          std::string* error = nullptr);

// Failure seam of file writing, for tests: the steps whose bits are set fail as their system calls
// fail (an I/O error), the other steps run as usual. Process-wide; 0 turns it off.
enum FILE_WRITE_STEP : unsigned {
    FILE_WRITE_STEP_OPEN = 1,
    FILE_WRITE_STEP_WRITE = 2,
    FILE_WRITE_STEP_FLUSH = 4,
    FILE_WRITE_STEP_CLOSE = 8,
    FILE_WRITE_STEP_RENAME = 16,
};
void set_failing_file_write_steps(unsigned steps);

}  // namespace os
