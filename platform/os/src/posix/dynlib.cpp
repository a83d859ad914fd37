/*
 * Wraps one dynamically loaded library per object: opening a new one lets go of the one before,
 * and destruction closes the last. Symbols are valid only while their library stays loaded. A
 * pinned library is the exception, staying loaded until the process ends.
 */
#include "os/dynlib.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>

namespace os {

DynLib::~DynLib() { close(); }

bool DynLib::open(const std::string& path) {
    close();
    error_.clear();
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the library's symbols from serving libraries loaded later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error_ = e ? e : "cannot open library";
        return false;
    }
    return true;
}

bool DynLib::open_file(const std::string& path) {
    // dlopen searches only for names without a slash.
    return open(path.find('/') == std::string::npos ? "./" + path : path);
}

void* DynLib::symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    dlerror();
    return dlsym(handle_, name);
}

std::string DynLib::directory() const {
    link_map* map = nullptr;
    if (!handle_ || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    char resolved[PATH_MAX];
    if (!realpath(map->l_name, resolved)) return {};
    std::string path = resolved;
    // Keeps the trailing slash: /opt/a/lib.so gives /opt/a/.
    return path.substr(0, path.rfind('/') + 1);
}

void DynLib::close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

bool pin_library(const std::string& path, std::string* error) {
    // The handle is let go on purpose: RTLD_NODELETE keeps the library whatever closes it.
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) return true;
    const char* e = dlerror();
    if (error) *error = e ? e : "cannot open library";
    return false;
}

}  // namespace os
