#pragma once
#include <string>

namespace os {

bool file_exists(const std::string& path);
bool is_absolute_path(const std::string& path);
// Directory of the running program, with a trailing separator; empty when unknown.
std::string executable_directory();
std::string join_path(const std::string& dir, const std::string& name);

}  // namespace os
