#pragma once
// Whole-file reading and writing of the core library's utilities, over the file layer (os/files.h):
// its size limit, its refusal of what is not a regular file, and its replacing writes.

#include <string>

#include "tdc/types.h"

namespace tdc::utils {

// The bytes of a regular file followed by one zero byte (not counted in the size), freed with
// file_content_free; null (size untouched) when the path is null or empty, or when the file layer
// refuses or cannot read the file (os::read_file), with the reason in `error` when given.
u8* file_content_read(const char* path, u64* size, std::string* error = nullptr);
// The same; `terminated` asks for the zero byte after the content, false gives the bytes alone
// (an empty file then still gives a block, of one unused byte).
u8* file_content_read_v2(const char* path, u64* size, bool terminated, std::string* error = nullptr);
void file_content_free(void* block);

// Makes the bytes the file's whole content through os::write_file_replacing: a failed write leaves
// an existing file as it was. Null bytes are accepted only with a size of 0 (an empty file).
bool file_content_write(const char* path, const void* bytes, u64 size, std::string* error = nullptr);
// The size of a regular file; 0 when the path names none.
u64 file_size(const char* path);
// Whether the path names an existing regular file.
bool file_check(const char* path);
// An empty file, an existing one emptied; false with the reason in `error` when it cannot be.
bool file_create(const char* path, std::string* error = nullptr);

}  // namespace tdc::utils

namespace tdc {

// Splits the path at its last '/' or '\': the directory with its final separator (empty for a bare
// name) and the file name after it (empty for a path that ends in a separator). Each copy is cut
// to its capacity minus one and terminated; a null area or a capacity of 0 is skipped. A null path
// gives two empty texts.
void ExtractFilenameFromPath(const char* path, char* dir, u64 dir_capacity, char* name, u64 name_capacity);

}  // namespace tdc
