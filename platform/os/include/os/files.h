#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace os {

bool file_exists(const std::string& path);
bool is_absolute_path(const std::string& path);
// Directory of the running program, with a trailing separator; empty when unknown.
std::string executable_directory();
// The directory, a separator and the name; the separator only when the directory is not empty and
// does not end in one ('/' or '\\'). An absolute name stands alone.
std::string join_path(const std::string& dir, const std::string& name);

// The user's configuration directory: $XDG_CONFIG_HOME, else $HOME/.config; empty without either.
std::string user_config_directory();
// Makes the directory and its missing parents, each one made readable by its owner only; true when
// the path is a directory afterwards.
bool make_private_directories(const std::string& path);
// Creates the file, readable by its owner only, unless something is there already (which stays as
// it is); true when the path names a regular file afterwards.
bool create_private_file(const std::string& path);

// Every file the engine opens goes through these. Demos written on Windows name their files with
// '\\': this platform's file layer reads it as '/', while the names themselves stay as given.
// The name under which the system opens a file, for libraries that open files themselves.
std::string native_path(const std::string& path);
std::FILE* open_file(const std::string& path, const char* mode);

// What is at a path, by its status alone (nothing is opened, so a pipe never blocks).
enum class FileKind { missing, regular, directory, other };
FileKind file_kind(const std::string& path);
// Why a whole-file read refuses that kind: "is a directory", "not a regular file"; null for a
// regular file.
const char* file_kind_refusal(FileKind kind);

// The largest file read_file reads whole, in bytes (256 MiB unless set). Process-wide.
inline constexpr std::uint64_t kDefaultFileSizeLimit = 256ull * 1024 * 1024;
void set_file_size_limit(std::uint64_t bytes);
std::uint64_t get_file_size_limit();

// Why a read failed. `found`: the path names something that was refused or failed while being
// read; false when nothing could be opened there (missing, no permission).
struct FileReadFailure {
    bool found = false;
    std::string reason;
};

// The one way the engine reads a whole file: appended to `bytes`. It opens without blocking and
// refuses, before reading anything, what is not a regular file (a directory, a pipe, a device)
// and a file larger than the size limit; it reads to the end of the file but never past the
// limit, and answers a failed allocation as a failure, never as an exception. False on any
// failure, `bytes` then as it was, with the reason in `failure` when given.
bool read_file(const std::string& path, std::string* bytes, FileReadFailure* failure = nullptr);
// Up to `capacity` first bytes of a regular file (how many in `got`) and its size; false, as
// read_file, for anything else.
bool read_file_head(const std::string& path, void* bytes, size_t capacity, std::uint64_t* size, size_t* got,
                    FileReadFailure* failure = nullptr);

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
