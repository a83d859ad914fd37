#pragma once
// Files of the host: demo paths, zip demos and the renderer plugin files.

#include <string>
#include <utility>
#include <vector>

namespace tdn {
class AppEngine;
}

namespace host {

// Why a demo path cannot be read as a file: "no such file", "is a directory", "not a regular
// file"; null for a regular file.
const char* demo_file_problem(const std::string& path);
bool has_extension(const std::string& path, const char* extension);
// Makes the directory and its parents when missing.
bool make_directories(const std::string& path, std::string* error);
// The directory part with its trailing '/', or empty.
std::string directory_of(const std::string& path);
std::string executable_directory();
// The recording renderer's plugin file beside the program.
std::string null_renderer_file();
// The Vulkan renderer's plugin file beside the program.
std::string vk_renderer_file();
// The plugin files beside the program, tordane_<kind>.so for each plugin kind, as (kind, path).
std::vector<std::pair<std::string, std::string>> shipped_plugin_files();
// The Python 3.11 scripting plugin beside the program; empty when it is not there.
std::string shipped_python_plugin_file();

// The first ".xml" entry of the zip whose root is a product root, and its text: the archive is
// opened once and each entry's text tested in memory.
bool zip_find_scene(tdn::AppEngine& engine, const std::string& zip_path, std::string* entry,
                    std::vector<unsigned char>* text, std::string* error);

}  // namespace host
