#pragma once
// Zip archives of the core library's utilities: entries of a zip file on disk, of an archive held
// in the caller's memory, and of memory zips registered under a name.
//
// Every reader checks the entry before it allocates: its stated size against the data-size limit,
// its compression method and encryption; the bytes are read to the end of the entry so that the
// CRC is checked, and an entry whose bytes do not match what the archive states is refused. A
// refused archive or entry is traced at error level; a missing file or entry only at debug level
// (callers try their next source). Names from archives and paths are trace arguments, never formats.
//
// Extracted entries are blocks of the entry's bytes followed by one zero byte (not counted in the
// size), freed with zip_free. Every function may be called from any thread.

#include <memory>
#include <string>

#include "tdc/types.h"

namespace tdc::utils {

inline constexpr u64 kDefaultDataSizeLimit = 256ull * 1024 * 1024;

// The largest block handed out for data whose size a file states (a zip entry's uncompressed size;
// the engine applies the same limit to the sizes a scene file gives, and to every file it reads
// whole: it is the file layer's size limit). Process-wide.
void set_data_size_limit(u64 bytes);
u64 get_data_size_limit();

// The entry of the zip file; null (size untouched) when the file, the entry or its bytes fail.
u8* zip_extract_file(const char* zip_path, const char* entry, u64* size);
// The same for an archive in the caller's memory, read in place (the archive is not copied).
u8* zip_extract_file_from_memory(const void* archive, u64 archive_size, const char* entry, u64* size);
void zip_free(void* block);

// An extracted entry that frees itself.
struct ZipFree {
    void operator()(u8* block) const { zip_free(block); }
};
using ZipBlock = std::unique_ptr<u8, ZipFree>;

// Registers a copy of the archive under the name and answers its id (never 0); 0 when the name or
// the bytes are missing or the bytes are not a zip archive. A name that is registered already
// keeps its archive and answers its id.
u32 memory_zip_open(const char* name, const void* archive, u64 archive_size);
// The id of the name, 0 when none is registered.
u32 memory_zip_get(const char* name);
// An entry of the memory zip, as zip_extract_file.
u8* memory_zip_extract(u32 id, const char* entry, u64* size);
// False for an id that is not registered. An extraction under way keeps its archive until it ends.
bool memory_zip_close(u32 id);
void memory_zip_close_all();

// The key of the utilities' byte cipher (tdc/cipher.h) that the zip layer keeps for its callers, a
// copy held process-wide under a lock of its own. No read applies it: entries read as they are
// stored, and entries that the zip container itself enciphers stay refused. A null key or a length
// of 0 clears it.
void zip_set_decypher_key(const u8* key, u32 length);
// A copy of the key held; empty when none is.
std::string zip_get_decypher_key();

}  // namespace tdc::utils
