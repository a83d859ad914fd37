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
    void* symbol(const char* name) const;
    void close();
    bool is_open() const { return handle_ != nullptr; }
    const std::string& last_error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace os
