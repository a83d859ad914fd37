#pragma once
// A data library opened for one call (a native library that hands out named byte blocks through
// data_get_buffer_size and data_get_buffer): closed when it goes, on every path.

#include <string>

#include "engine/failure_trace.h"
#include "os/dynlib.h"

namespace tdn {

struct DataLibrary {
    using SizeFn = unsigned long long (*)(const char*);
    using BufferFn = const void* (*)(const char*);

    os::DynLib lib;
    SizeFn size = nullptr;
    BufferFn buffer = nullptr;

    // Opens exactly that file (never searched for) and finds the two functions; false, traced as
    // the caller's failure, otherwise.
    bool open(const std::string& path, const CallSite& site = CallSite::current()) {
        if (!lib.open_file(path))
            return fail_at(site, "cannot load the data library %s: %s", path.c_str(),
                           lib.last_error().c_str());
        size = reinterpret_cast<SizeFn>(lib.symbol("data_get_buffer_size"));
        buffer = reinterpret_cast<BufferFn>(lib.symbol("data_get_buffer"));
        if (!size || !buffer)
            return fail_at(site, "the data library %s lacks one of its two functions", path.c_str());
        return true;
    }
    // The named block's bytes, which stay the library's; false without a block of that name (a
    // size of 0 or no address), untraced: callers say what the block was for.
    bool block(const char* name, const void** bytes, size_t* n) const {
        if (!name || !size || !buffer) return false;
        *n = static_cast<size_t>(size(name));
        *bytes = buffer(name);
        return *n != 0 && *bytes;
    }
};

}  // namespace tdn
