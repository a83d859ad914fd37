#include "os/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace os {

namespace {

std::string native_path(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool file_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(native_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_absolute_path(const std::string& path) { return !path.empty() && path[0] == '/'; }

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

}  // namespace os
