#pragma once
// Whole-file reading of the core library's utilities.

#include <string>

#include "tdc/types.h"

namespace tdc::utils {

// The bytes of a regular file followed by one zero byte (not counted in the size), freed with
// file_content_free; null (size untouched) when the path is null or empty, or when the file layer
// refuses or cannot read the file (os::read_file), with the reason in `error` when given.
u8* file_content_read(const char* path, u64* size, std::string* error = nullptr);
void file_content_free(void* block);

}  // namespace tdc::utils
