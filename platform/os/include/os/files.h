#pragma once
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

// Every file the engine opens goes through these. Demos written on Windows name their files with
// '\\': this platform's file layer reads it as '/', while the names themselves stay as given.
std::FILE* open_file(const std::string& path, const char* mode);
// The whole file, appended to `bytes`; false when it cannot be opened or read.
bool read_file(const std::string& path, std::string* bytes);

}  // namespace os
