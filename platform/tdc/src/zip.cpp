/*
 * Reads single entries out of zip archives with libzip, from a file, from a caller's bytes or from
 * a list of named archives held in memory. The three extract functions open a read-only archive of
 * their own and end in read_entry, which checks the entry and returns a malloc block that the
 * caller gives back to zip_free. Failures return null, zero or false rather than throw, mostly
 * after a trace. The named archives live in one list under a mutex, and that lock is not held
 * while libzip works.
 */
#include "tdc/zip.h"

#include <zip.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/files.h"
#include "tdc/log.h"

namespace tdc::utils {

namespace {

using ull = unsigned long long;

// The limit functions below pass straight through to os, so this default must be the same number
// as the one os starts with.
static_assert(kDefaultDataSizeLimit == os::kDefaultFileSizeLimit);

void refuse(const char* archive, const char* entry, const char* why) {
    LogMgr::get().tracef_error("zip: entry %s of %s refused: %s", entry, archive, why);
}

struct ArchiveCloser {
    // zip_discard closes without writing anything back, which suits archives opened read-only.
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct BlockFree {
    // Blocks come from std::malloc, so they must go back through std::free and never through
    // delete.
    void operator()(u8* block) const { std::free(block); }
};
using Block = std::unique_ptr<u8, BlockFree>;

// Gives the text for a bare libzip code, as zip_open and zip_fclose report it. The text is copied
// first because the error object owns it and zip_error_fini releases it.
std::string error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Reads the whole entry, its CRC checked, or refuses it with a trace saying why.
u8* read_entry(zip_t* za, const char* archive, const char* entry, u64* size) {
    // With flags 0 the name must match the full stored path, case included. A missing entry is
    // traced only at debug level, unlike the refusals below.
    const zip_int64_t index = zip_name_locate(za, entry, 0);
    if (index < 0) {
        LogMgr::get().tracef_debug("zip: %s holds no entry %s", archive, entry);
        return nullptr;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known, since both the limit check and the allocation below depend on it.
    if (zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        refuse(archive, entry, zip_strerror(za));
        return nullptr;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        refuse(archive, entry, "enciphered entries are not supported");
        return nullptr;
    }
    // The second argument 0 asks whether the method can be decompressed, not whether it can be
    // written.
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
        LogMgr::get().tracef_error("zip: entry %s of %s refused: compression method %d is not supported",
                                   entry, archive, static_cast<int>(st.comp_method));
        return nullptr;
    }
    const u64 limit = get_data_size_limit();
    // The stated size is checked before anything is allocated for it. With a limit of 1000, an
    // entry of 1000 bytes passes and one of 1001 is refused.
    if (st.size > limit) {
        LogMgr::get().tracef_error(
            "zip: entry %s of %s refused: it holds %llu bytes, more than the limit of %llu", entry, archive,
            static_cast<ull>(st.size), static_cast<ull>(limit));
        return nullptr;
    }
    zip_file_t* file = zip_fopen_index(za, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        refuse(archive, entry, zip_strerror(za));
        return nullptr;
    }
    // One byte more than the entry holds, for the zero written after the data. An entry of 5 bytes
    // gets 6, and an empty one still gets a block of 1, so success is never a null pointer.
    Block block(static_cast<u8*>(std::malloc(static_cast<size_t>(st.size) + 1)));
    if (!block) {
        zip_fclose(file);
        refuse(archive, entry, "out of memory");
        return nullptr;
    }
    u64 got = 0;
    bool failed = false;
    // zip_fread may return less than was asked for, so the loop goes on from what it already has.
    // A result of 0 is an early end of data and is told apart from an error by the failed flag.
    while (got < st.size) {
        const zip_int64_t n = zip_fread(file, block.get() + got, st.size - got);
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        got += static_cast<u64>(n);
    }
    std::string why;
    if (failed) {
        why = zip_file_strerror(file);
    } else if (got < st.size) {
        why = "its data is shorter than the archive states";
    } else {
        // Reading past the end lets the reader compare the CRC and the length.
        u8 extra = 0;
        const zip_int64_t n = zip_fread(file, &extra, 1);
        if (n < 0) why = zip_file_strerror(file);
        if (n > 0) why = "its data is longer than the archive states";
    }
    // The file is closed before any of the outcomes above is acted on. A close error counts only
    // if no earlier reason was found, so the trace names the first failure.
    const int closed = zip_fclose(file);
    if (why.empty() && closed != 0) why = error_text(closed);
    if (!why.empty()) {
        refuse(archive, entry, why.c_str());
        return nullptr;
    }
    // The zero lets text entries be used as C strings; it is not counted in the size.
    block.get()[st.size] = 0;
    *size = st.size;
    return block.release();
}

// Takes over the source: an opened archive owns it, while a failed open leaves it with this
// function, which then frees it. ZIP_CHECKCONS adds consistency checks, so a damaged archive can
// fail here, before any entry is read.
Archive open_source(zip_source_t* source, const char* archive) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* za = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) {
        LogMgr::get().tracef_error("zip: %s is not a readable zip archive: %s", archive,
                                   zip_error_strerror(&error));
        zip_source_free(source);
    }
    zip_error_fini(&error);
    return Archive(za);
}

// Opens an archive in memory for reading in place; the bytes must outlive the archive.
Archive open_memory(const void* bytes, u64 size, const char* archive) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes, which stay with the caller.
    zip_source_t* source = zip_source_buffer_create(bytes, size, 0, &error);
    if (!source) {
        LogMgr::get().tracef_error("zip: %s cannot be read: %s", archive, zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    return open_source(source, archive);
}

struct MemoryZip {
    u32 id;
    std::string name;
    // Shared so that an extraction can keep the bytes alive after its archive has been closed by
    // another thread.
    std::shared_ptr<const u8[]> bytes;
    u64 size;
};

struct MemoryZips {
    std::mutex mutex;
    std::vector<MemoryZip> zips;
    // Ids start at 1 because 0 is what the open and get functions return for no archive.
    u32 next_id = 1;
};

MemoryZips& memory_zips() {
    static MemoryZips* zips = new MemoryZips;  // outlives every static that might still read it
    return *zips;
}

bool usable(const char* text) { return text && *text; }

}  // namespace

// One limit serves plain files and zip entries alike, so a change here also changes what os
// accepts.
void set_data_size_limit(u64 bytes) { os::set_file_size_limit(bytes); }

u64 get_data_size_limit() { return os::get_file_size_limit(); }

u8* zip_extract_file(const char* zip_path, const char* entry, u64* size) {
    if (!usable(zip_path) || !entry || !size) return nullptr;
    // The archive library opens the file itself, and would wait on a pipe for a writer.
    const os::FileKind kind = os::file_kind(zip_path);
    if (kind == os::FileKind::directory || kind == os::FileKind::other) {
        LogMgr::get().tracef_error("zip: %s is not a readable zip archive: %s", zip_path,
                                   os::file_kind_refusal(kind));
        return nullptr;
    }
    try {
        int code = 0;
        // The archive closes when this scope ends; the returned block is a separate copy and does
        // not depend on it.
        Archive za(zip_open(os::native_path(zip_path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
        if (!za) {
            if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN)
                LogMgr::get().tracef_debug("zip: %s does not open: %s", zip_path, error_text(code).c_str());
            else
                LogMgr::get().tracef_error("zip: %s is not a readable zip archive: %s", zip_path,
                                           error_text(code).c_str());
            return nullptr;
        }
        return read_entry(za.get(), zip_path, entry, size);
    } catch (...) {
        LogMgr::get().tracef_error("zip: entry %s of %s refused: out of memory", entry, zip_path);
        return nullptr;
    }
}

// The bytes need to stay valid only during the call, as the archive is closed before it returns.
u8* zip_extract_file_from_memory(const void* archive, u64 archive_size, const char* entry, u64* size) {
    if (!archive || archive_size == 0 || !entry || !size) return nullptr;
    try {
        Archive za = open_memory(archive, archive_size, "the archive in memory");
        return za ? read_entry(za.get(), "the archive in memory", entry, size) : nullptr;
    } catch (...) {
        LogMgr::get().tracef_error("zip: entry %s of the archive in memory refused: out of memory", entry);
        return nullptr;
    }
}

void zip_free(void* block) { std::free(block); }

// Keeps a private copy of the bytes under the name and returns its id. A name already open gives
// its existing id and the new bytes are ignored.
u32 memory_zip_open(const char* name, const void* archive, u64 archive_size) {
    if (!usable(name) || !archive || archive_size == 0) return 0;
    try {
        // This first lookup drops the lock again, so copying and checking a large archive does not
        // hold up other threads. The name is therefore looked up once more before the insertion.
        if (u32 id = memory_zip_get(name)) return id;
        std::shared_ptr<u8[]> copy(new (std::nothrow) u8[archive_size]);
        if (!copy) {
            LogMgr::get().tracef_error("zip: memory zip %s not opened: out of memory", name);
            return 0;
        }
        std::memcpy(copy.get(), archive, archive_size);
        // Opened only to prove that it can be read; the handle closes at once and extractions open
        // their own.
        if (!open_memory(copy.get(), archive_size, name)) return 0;
        MemoryZips& z = memory_zips();
        std::lock_guard lock(z.mutex);
        for (const MemoryZip& m : z.zips)
            if (m.name == name) return m.id;  // opened by another thread meanwhile
        const u32 id = z.next_id++;
        // After id 4294967295 the counter becomes 0, which means failure, so it goes back to 1.
        if (z.next_id == 0) z.next_id = 1;
        z.zips.push_back({id, name, std::move(copy), archive_size});
        return id;
    } catch (...) {
        LogMgr::get().tracef_error("zip: memory zip %s not opened: out of memory", name);
        return 0;
    }
}

u32 memory_zip_get(const char* name) {
    if (!name) return 0;
    MemoryZips& z = memory_zips();
    std::lock_guard lock(z.mutex);
    for (const MemoryZip& m : z.zips)
        if (m.name == name) return m.id;
    return 0;
}

u8* memory_zip_extract(u32 id, const char* entry, u64* size) {
    if (!entry || !size) return nullptr;
    try {
        // Declared before the archive below and so destroyed after it, which keeps the bytes valid
        // for as long as libzip may read them. Its bytes stay null if no id matches.
        MemoryZip found{};
        {
            // The record is copied under the lock and read without it. A close in the meantime
            // drops only the list's reference.
            MemoryZips& z = memory_zips();
            std::lock_guard lock(z.mutex);
            for (const MemoryZip& m : z.zips)
                if (m.id == id) found = m;
        }
        if (!found.bytes) return nullptr;
        Archive za = open_memory(found.bytes.get(), found.size, found.name.c_str());
        return za ? read_entry(za.get(), found.name.c_str(), entry, size) : nullptr;
    } catch (...) {
        LogMgr::get().tracef_error("zip: entry %s of a memory zip refused: out of memory", entry);
        return nullptr;
    }
}

bool memory_zip_close(u32 id) {
    MemoryZips& z = memory_zips();
    std::lock_guard lock(z.mutex);
    for (auto it = z.zips.begin(); it != z.zips.end(); ++it) {
        if (it->id != id) continue;
        // Erasing invalidates the iterator, so the function returns without another loop step.
        z.zips.erase(it);
        return true;
    }
    return false;
}

void memory_zip_close_all() {
    MemoryZips& z = memory_zips();
    std::lock_guard lock(z.mutex);
    // The id counter is left alone, so an old id does not at once name a newly opened archive.
    z.zips.clear();
}

namespace {

struct CipherKey {
    std::mutex mutex;
    std::string bytes;
};

CipherKey& cipher_key() {
    static CipherKey key;
    return key;
}

}  // namespace

void zip_set_decypher_key(const u8* key, u32 length) {
    CipherKey& k = cipher_key();
    std::lock_guard<std::mutex> guard(k.mutex);
    // A null key or a length of 0 clears the stored key. Otherwise exactly length bytes are
    // copied, zero bytes included.
    if (!key || length == 0)
        k.bytes.clear();
    else
        k.bytes.assign(reinterpret_cast<const char*>(key), length);
}

std::string zip_get_decypher_key() {
    CipherKey& k = cipher_key();
    std::lock_guard<std::mutex> guard(k.mutex);
    return k.bytes;
}

}  // namespace tdc::utils
