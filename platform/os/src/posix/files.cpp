#include "os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace os {

namespace {

std::string native_path(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }
std::atomic<unsigned> g_failing_steps{0};
std::atomic<unsigned> g_temp_counter{0};

bool step_fails(FILE_WRITE_STEP step) {
    return (g_failing_steps.load() & step) != 0;
}

bool fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
    return false;
}

bool write_all(int fd, const void* data, size_t size, std::string* error) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        if (step_fails(FILE_WRITE_STEP_WRITE)) return fail(error, "write", EIO);
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(error, "write", errno);
        }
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
    const int code = errno;
    if (step_fails(FILE_WRITE_STEP_CLOSE)) return fail(error, "close", EIO);
    return ok || fail(error, "close", code);
}

bool write_directly(const std::string& path, const void* data, size_t size, std::string* error) {
    if (step_fails(FILE_WRITE_STEP_OPEN)) return fail(error, "open", EIO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return fail(error, "open", errno);
    const bool written = write_all(fd, data, size, error);
    const bool closed = close_checked(fd, written ? error : nullptr);
    return written && closed;
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

bool file_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(native_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_absolute_path(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string executable_directory() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    std::string p(buf, static_cast<size_t>(n));
    auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string{} : p.substr(0, slash + 1);
}

std::string join_path(const std::string& dir, const std::string& name) {
    if (dir.empty() || is_absolute_path(name)) return name;
    if (is_separator(dir.back())) return dir + name;
    return dir + "/" + name;
}

std::FILE* open_file(const std::string& path, const char* mode) {
    if (path.empty() || !mode) return nullptr;
    return std::fopen(native_path(path).c_str(), mode);
}

bool read_file(const std::string& path, std::string* bytes) {
    if (!bytes) return false;
    std::FILE* f = open_file(path, "rb");
    if (!f) return false;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes->append(chunk, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void set_failing_file_write_steps(unsigned steps) {
    g_failing_steps.store(steps);
}

bool write_file_replacing(const std::string& path, const void* data, size_t size, std::string* error) {
    if (path.empty()) return fail(error, "open", ENOENT);
    if (size > 0 && !data) return fail(error, "write", EINVAL);
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return write_directly(path, data, size, error);

    if (step_fails(FILE_WRITE_STEP_OPEN)) return fail(error, "open", EIO);
    std::string temp;
    int fd = -1;
    // A fresh name beside the target (the rename stays within its file system); created with the
    // umask's permissions, as the target itself would be.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_temp_counter.fetch_add(1));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(error, "open " + directory_of(path), errno);
    // A replaced file keeps its permissions.
    bool ok = !exists || ::fchmod(fd, st.st_mode & 07777) == 0 || fail(error, "chmod", errno);
    ok = ok && write_all(fd, data, size, error);
    if (ok && (step_fails(FILE_WRITE_STEP_FLUSH) || ::fsync(fd) != 0))
        ok = fail(error, "flush", step_fails(FILE_WRITE_STEP_FLUSH) ? EIO : errno);
    const bool closed = close_checked(fd, ok ? error : nullptr);
    ok = ok && closed;
    if (ok && (step_fails(FILE_WRITE_STEP_RENAME) || ::rename(temp.c_str(), path.c_str()) != 0))
        ok = fail(error, "rename", step_fails(FILE_WRITE_STEP_RENAME) ? EIO : errno);
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace os
