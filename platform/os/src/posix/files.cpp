#include "os/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace os {

bool file_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace os
