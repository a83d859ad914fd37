#pragma once
// Whole-file reading of the core library's utilities.

#include "tdc/types.h"

namespace tdc::utils {

// The bytes of a regular file followed by one zero byte (not counted in the size), freed with
// file_content_free; null (size untouched) when the path is null or empty, the file is not a
// regular file, or it cannot be read whole.
u8* file_content_read(const char* path, u64* size);
void file_content_free(void* block);

}  // namespace tdc::utils
