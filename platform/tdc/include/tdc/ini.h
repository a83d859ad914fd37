#pragma once
// Ini files of the core library's utilities: "[section]" lines, "key=value" lines and whole-line
// comments that start with ';' or '#'. Names and values are trimmed of blanks; section and key
// names compare without case. Lines before the first section belong to the section "".

#include <string>

#include "tdc/types.h"

namespace tdc::utils {

// The value of the key into `out` (cut to `capacity` - 1 characters and terminated; `capacity` is
// the area's size in bytes). When the file, the section or the key is missing, `fallback` (null
// reads as "") is copied instead. True only when the key was found. A file the file layer refuses
// (a directory, too large) answers false with its reason in `error`.
bool ini_file_read(const char* path, const char* section, const char* key, const char* fallback, char* out,
                   u64 capacity, std::string* error = nullptr);

// Sets the key to the value. Every other line and comment stays as it was; a missing key is added
// at the end of its section, a missing section at the end of the file, and a missing file is
// created. Names that would not read back as themselves (holding a line break, a key holding '=',
// a section holding ']', an empty key) and values holding a line break are refused. The file is
// replaced whole (os::write_file_replacing), so a failed write leaves it as it was.
bool ini_file_write(const char* path, const char* section, const char* key, const char* value,
                    std::string* error = nullptr);

}  // namespace tdc::utils
