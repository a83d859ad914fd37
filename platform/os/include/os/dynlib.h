#pragma once
// Dynamic libraries: open a file, look up a symbol, close.

#include <string>

namespace os {

class DynLib {
public:
    DynLib() = default;
    ~DynLib();
    DynLib(const DynLib&) = delete;
    DynLib& operator=(const DynLib&) = delete;

    // Opens exactly the given path (a name without a directory goes through the system search).
    bool open(const std::string& path);
    // Opens the file the path names and never searches: a bare name means the current directory.
    // For libraries that a demo names, which must not be found anywhere else.
    bool open_file(const std::string& path);
    void* symbol(const char* name) const;
    void close();
    bool is_open() const { return handle_ != nullptr; }
    // The absolute directory of the opened file, with its final '/'; empty when none is open.
    std::string directory() const;
    const std::string& last_error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

// Loads a library for the rest of the process: closing it later, by anyone, never unloads it.
// False with the loader's reason in `error` when it does not load.
bool pin_library(const std::string& path, std::string* error);

}  // namespace os
