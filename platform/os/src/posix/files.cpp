/*
 * Reads and writes whole files and answers questions about paths. Reads go through one guarded
 * opener that accepts only regular files, and whole-file reads also obey a process-wide size
 * limit. Writes build a temporary file beside the target and rename it into place, so a reader
 * finds either the old content or the new. Another process-wide value makes chosen write steps
 * fail, so that each error path can be exercised. Failures come back as false with a reason, if
 * the caller gave a place for one.
 */
#include "os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace os {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// A set of FILE_WRITE_STEP bits; while a bit is set, that step of every write reports failure.
std::atomic<unsigned> g_failing_steps{0};
std::atomic<unsigned> g_temp_counter{0};

bool step_fails(FILE_WRITE_STEP step) { return (g_failing_steps.load() & step) != 0; }

// Always returns false, so that a caller can report and return in one statement. The code is
// passed in because errno may have changed since the failure.
bool fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
    return false;
}

bool write_all(int fd, const void* data, size_t size, std::string* error) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        if (step_fails(FILE_WRITE_STEP_WRITE)) return fail(error, "write", EIO);
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped. With
        // size 0 nothing is written and the result is true.
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(error, "write", errno);
        }
        // Zero bytes taken without an error would otherwise repeat this loop for ever.
        if (n == 0) return fail(error, "write", EIO);
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The close always releases the descriptor; its failure still counts, since a deferred write
// error may only show there.
bool close_checked(int fd, std::string* error) {
    const bool ok = ::close(fd) == 0;
    // Saved at once, before another call can change errno; it has a meaning only when the close
    // failed.
    const int code = errno;
    if (step_fails(FILE_WRITE_STEP_CLOSE)) return fail(error, "close", EIO);
    return ok || fail(error, "close", code);
}

// Writes in place, for targets that a rename would replace by a plain file, such as a device or a
// symbolic link. There is no O_CREAT, so a link that points nowhere fails.
bool write_directly(const std::string& path, const void* data, size_t size, std::string* error) {
    if (step_fails(FILE_WRITE_STEP_OPEN)) return fail(error, "open", EIO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return fail(error, "open", errno);
    const bool written = write_all(fd, data, size, error);
    // After a failed write the close gets no error text to fill, so the first reason is kept.
    const bool closed = close_checked(fd, written ? error : nullptr);
    return written && closed;
}

std::atomic<std::uint64_t> g_size_limit{kDefaultFileSizeLimit};
constexpr size_t kReadChunk = 1 << 20;

bool failed(FileReadFailure* failure, bool found, std::string reason) {
    if (failure) {
        failure->found = found;
        failure->reason = std::move(reason);
    }
    return false;
}

// A file opened for reading only once it is known to be a regular file. It is opened without
// blocking, so that a pipe put there after the first check cannot hold the caller, and its status
// is checked again on the open file, so that what is checked is what is read.
class ReadableFile {
public:
    ReadableFile(const std::string& path, FileReadFailure* failure) {
        if (path.empty()) {
            failed(failure, false, "no file name");
            return;
        }
        const std::string native = native_path(path);
        // Refused by its status first, so that a device is not even opened.
        const FileKind kind = file_kind(native);
        // A missing file is let through here, so that the open below supplies the exact reason.
        if (kind == FileKind::directory || kind == FileKind::other) {
            failed(failure, true, file_kind_refusal(kind));
            return;
        }
        fd_ = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            failed(failure, false, errno == ENOENT ? "no such file" : std::strerror(errno));
            return;
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            failed(failure, true, std::strerror(errno));
        } else if (!S_ISREG(st.st_mode)) {
            failed(failure, true,
                   file_kind_refusal(S_ISDIR(st.st_mode) ? FileKind::directory : FileKind::other));
        } else {
            // Only a hint for the reader: files under /proc state 0 and still hold bytes.
            size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
            ok_ = true;
        }
    }
    ~ReadableFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool ok() const { return ok_; }
    std::uint64_t size() const { return size_; }
    ssize_t read(char* into, size_t count) {
        for (;;) {
            const ssize_t n = ::read(fd_, into, count);
            if (n >= 0 || errno != EINTR) return n;
        }
    }

private:
    int fd_ = -1;
    bool ok_ = false;
    std::uint64_t size_ = 0;
};

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

bool file_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(native_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_absolute_path(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string executable_directory() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    // readlink adds no terminating zero, so the string is built from the returned length.
    if (n <= 0) return {};
    std::string p(buf, static_cast<size_t>(n));
    auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string{} : p.substr(0, slash + 1);
}

std::string join_path(const std::string& dir, const std::string& name) {
    // An absolute name wins over the directory: "/etc" and "/tmp/a" give "/tmp/a".
    if (dir.empty() || is_absolute_path(name)) return name;
    if (is_separator(dir.back())) return dir + name;
    return dir + "/" + name;
}

std::string native_path(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::FILE* open_file(const std::string& path, const char* mode) {
    if (path.empty() || !mode) return nullptr;
    return std::fopen(native_path(path).c_str(), mode);
}

FileKind file_kind(const std::string& path) {
    struct stat st {};
    // Any failure of stat counts as missing, including a directory that may not be searched. Links
    // are followed, so the answer describes what a link points to.
    if (path.empty() || ::stat(native_path(path).c_str(), &st) != 0) return FileKind::missing;
    if (S_ISREG(st.st_mode)) return FileKind::regular;
    return S_ISDIR(st.st_mode) ? FileKind::directory : FileKind::other;
}

const char* file_kind_refusal(FileKind kind) {
    switch (kind) {
        case FileKind::regular:
            return nullptr;
        case FileKind::directory:
            return "is a directory";
        case FileKind::missing:
            return "no such file";
        case FileKind::other:
            break;
    }
    return "not a regular file";
}

void set_file_size_limit(std::uint64_t bytes) { g_size_limit.store(bytes); }

std::uint64_t get_file_size_limit() { return g_size_limit.load(); }

// Appends to what `bytes` already holds. Each refusal cuts the string back to that length, so a
// failed read leaves no partial content.
bool read_file(const std::string& path, std::string* bytes, FileReadFailure* failure) {
    if (!bytes) return false;
    ReadableFile file(path, failure);
    if (!file.ok()) return false;
    const size_t kept = bytes->size();
    // Loaded once, so that a change of the limit during the read does not affect it.
    const std::uint64_t limit = get_file_size_limit();
    const auto refuse = [&](std::string reason) {
        bytes->resize(kept);
        return failed(failure, true, std::move(reason));
    };
    const std::string over_limit = "more than the limit of " + std::to_string(limit) + " bytes";
    if (file.size() > limit) return refuse("holds " + std::to_string(file.size()) + " bytes, " + over_limit);
    try {
        // The stated size is read into place; a file that grew meanwhile (or, like those under
        // /proc, states no size) is read on in chunks up to the limit.
        size_t got = kept;
        bytes->resize(kept + static_cast<size_t>(file.size()));
        for (;;) {
            if (got == bytes->size()) {
                // With a limit of 10 and a file that states no size, the buffer grows to 10 bytes.
                // Once they are filled, a one-byte probe tells a file of exactly 10, which is
                // accepted, from a longer one, which is refused.
                if (got - kept >= limit) {
                    char probe;
                    const ssize_t n = file.read(&probe, 1);
                    if (n < 0) return refuse(std::strerror(errno));
                    if (n > 0) return refuse("holds " + over_limit);
                    break;
                }
                const size_t room =
                    static_cast<size_t>(std::min<std::uint64_t>(kReadChunk, limit - (got - kept)));
                // Reaching the stated size does not prove the end: the buffer grows and is read
                // again until a read returns 0. The final resize removes the unused room.
                bytes->resize(got + room);
            }
            const ssize_t n = file.read(bytes->data() + got, bytes->size() - got);
            if (n < 0) return refuse(std::strerror(errno));
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        bytes->resize(got);
    } catch (const std::exception&) {  // std::bad_alloc or std::length_error
        return refuse("out of memory");
    }
    return true;
}

// Gives the stated size and up to `capacity` first bytes; the size limit does not apply, as no
// more than that is read. A capacity of 0 asks for the size alone.
bool read_file_head(const std::string& path, void* bytes, size_t capacity, std::uint64_t* size, size_t* got,
                    FileReadFailure* failure) {
    if (!size || !got || (capacity > 0 && !bytes)) return false;
    ReadableFile file(path, failure);
    if (!file.ok()) return false;
    *size = file.size();
    *got = 0;
    while (*got < capacity) {
        const ssize_t n = file.read(static_cast<char*>(bytes) + *got, capacity - *got);
        if (n < 0) return failed(failure, true, std::strerror(errno));
        if (n == 0) break;
        *got += static_cast<size_t>(n);
    }
    return true;
}

void set_failing_file_write_steps(unsigned steps) { g_failing_steps.store(steps); }

bool write_file_replacing(const std::string& name, const void* data, size_t size, std::string* error) {
    if (name.empty()) return fail(error, "open", ENOENT);
    const std::string path = native_path(name);
    if (size > 0 && !data) return fail(error, "write", EINVAL);
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link is not a regular file here and is written
    // through instead of being replaced.
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return write_directly(path, data, size, error);

    if (step_fails(FILE_WRITE_STEP_OPEN)) return fail(error, "open", EIO);
    std::string temp;
    int fd = -1;
    // A fresh name beside the target (the rename stays within its file system); created with the
    // umask's permissions, as the target itself would be.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_temp_counter.fetch_add(1));
        // O_EXCL refuses a name that exists, so no other file is overwritten. Only that collision
        // is tried again, with the next counter value; other errors end the loop.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(error, "open " + directory_of(path), errno);
    // A replaced file keeps its permissions.
    bool ok = !exists || ::fchmod(fd, st.st_mode & 07777) == 0 || fail(error, "chmod", errno);
    ok = ok && write_all(fd, data, size, error);
    // The data is flushed before the rename; otherwise a crash could leave the target's name on a
    // file whose content never reached the disk.
    if (ok && (step_fails(FILE_WRITE_STEP_FLUSH) || ::fsync(fd) != 0))
        ok = fail(error, "flush", step_fails(FILE_WRITE_STEP_FLUSH) ? EIO : errno);
    const bool closed = close_checked(fd, ok ? error : nullptr);
    ok = ok && closed;
    if (ok && (step_fails(FILE_WRITE_STEP_RENAME) || ::rename(temp.c_str(), path.c_str()) != 0))
        ok = fail(error, "rename", step_fails(FILE_WRITE_STEP_RENAME) ? EIO : errno);
    // After any failed step the temporary file is removed, and the target has not been touched.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

std::string user_config_directory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, and $HOME/.config is used instead. An empty result means that
    // neither variable helps.
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home) return join_path(home, ".config");
    return {};
}

bool make_private_directories(const std::string& path) {
    if (path.empty()) return false;
    // For /a/b/c the parts are /a, /a/b and /a/b/c. The search starts at 1 so that the leading
    // slash does not yield an empty first part.
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        // Directories that exist keep their permissions. EEXIST also covers a plain file in the
        // way, which the check at the end catches for the last part.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    return file_kind(path) == FileKind::directory;
}

bool create_private_file(const std::string& path) {
    // Without O_TRUNC an existing file keeps its content, and the mode 0600 applies only to a file
    // created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    return file_kind(path) == FileKind::regular;
}

}  // namespace os
