/*
 * Finds the bytes of a demo's file by trying one source after another and taking the first that
 * yields any. demo_read_file walks the zip sources, and demo_read_entry wraps its result in an
 * owning block. script_load_source uses the same walk and then goes on to the disk, where relative
 * names are looked up under the directory that demo_set_dir_from_path stores in the kernel's
 * application data. That directory therefore has to be set before such a script is loaded.
 */
#include "scripting/demo_sources.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/registry_records.h"
#include "os/files.h"
#include "tdc/file_utils.h"
#include "tdc/zip.h"
#include "tdn/script.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

bool names_own_zip(const char* zip_name) {
    return zip_name && *zip_name && std::strcmp(zip_name, kDemoMemoryZipName) != 0;
}

// One source: it counts only when it gives bytes and a size above 0.
template <class Extract>
u8* try_source(Extract extract, u64* size) {
    u64 got = 0;
    u8* bytes = extract(&got);
    if (!bytes) return nullptr;
    // An empty entry is freed and treated as not found, so the search moves on to the next source
    // and the caller's `size` keeps its value.
    if (got == 0) {
        tdc::utils::zip_free(bytes);
        return nullptr;
    }
    *size = got;
    return bytes;
}

}  // namespace

u8* demo_read_file(Kernel* kernel, const char* zip_name, const char* file_name, u64* size) {
    if (!file_name || !size) return nullptr;
    if (names_own_zip(zip_name)) {
        // An id of 0 means no archive is registered under this name. Then, or when the registered
        // archive lacks the file, the same name is tried as a zip on disk.
        if (const tdc::u32 id = tdc::utils::memory_zip_get(zip_name))
            if (u8* b = try_source(
                    [&](u64* got) { return tdc::utils::memory_zip_extract(id, file_name, got); }, size))
                return b;
        if (u8* b = try_source(
                [&](u64* got) { return tdc::utils::zip_extract_file(zip_name, file_name, got); }, size))
            return b;
    }
    // Only the demo's own zips need the kernel; a named archive has already had its turn.
    if (!kernel) return nullptr;
    if (kernel->main_zip_data) {
        auto from_memory = [&](u64* got) {
            return tdc::utils::zip_extract_file_from_memory(kernel->main_zip_data, kernel->main_zip_size,
                                                            file_name, got);
        };
        if (u8* b = try_source(from_memory, size)) return b;
    }
    if (!kernel->main_zip_file.empty()) {
        auto from_file = [&](u64* got) {
            return tdc::utils::zip_extract_file(kernel->main_zip_file.c_str(), file_name, got);
        };
        if (u8* b = try_source(from_file, size)) return b;
    }
    return nullptr;
}

tdc::utils::ZipBlock demo_read_entry(Kernel* kernel, const char* zip_name, const char* file_name, u64* size) {
    *size = 0;
    // demo_read_file leaves `size` alone when it finds nothing, which is why it is zeroed first.
    // Unlike there, `size` may not be null here.
    tdc::utils::ZipBlock bytes(demo_read_file(kernel, zip_name, file_name, size));
    if (bytes && *size == 0) bytes.reset();
    return bytes;
}

bool script_load_source(Kernel* kernel, ScriptRecord* record) {
    Script* script = record ? record->get_script() : nullptr;
    if (!script) return false;
    // Text already present wins and no source is read again, so repeated calls are cheap.
    if (script->source_code) return true;
    if (!script->filename || !*script->filename) return false;

    u64 size = 0;
    if (u8* bytes = demo_read_file(kernel, script->zip_filename, script->filename, &size)) {
        // Blocks of both services end in a zero byte, so they serve as the text directly.
        script->set_source_code(reinterpret_cast<const char*>(bytes));
        tdc::utils::zip_free(bytes);
        script->live_coding = 0;
        return script->source_code != nullptr;
    }

    std::string path = script->filename;
    // Only the disk path gets the directory; the zips above were asked for the name as the script
    // gives it.
    if (!script->absolute_path && kernel && kernel->app_data) path = kernel->app_data->demo_dir + path;
    std::string why;
    u8* bytes = tdc::utils::file_content_read(path.c_str(), &size, &why);
    if (!bytes) {
        if (os::file_kind(path) == os::FileKind::missing)
            Utils::tracef_error("Lua/Python - loading %s failed", path.c_str());
        else
            Utils::tracef_error("Lua/Python - loading %s failed: %s", path.c_str(), why.c_str());
        return false;
    }
    script->set_filename(path.c_str());
    // An empty file sets no text, so the function returns false although the read itself worked.
    if (size > 0) script->set_source_code(reinterpret_cast<const char*>(bytes));
    tdc::utils::file_content_free(bytes);
    return script->source_code != nullptr;
}

bool demo_set_dir_from_path(Kernel* kernel, const char* path) {
    if (!path || !kernel || !kernel->app_data) return false;
    const size_t length = std::strlen(path);
    // A drive counts even without a separator: "C:a.xml" gives "C:", while in "C:\a\b.xml" the
    // last separator is at 4, so `end` is 5 and the result "C:\a\". The cast matters because
    // isalpha() is undefined for negative char values.
    const size_t drive =
        length >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' ? 2 : 0;
    size_t end = drive;  // one past the last separator
    for (size_t i = drive; i < length; ++i)
        if (path[i] == '/' || path[i] == '\\') end = i + 1;
    kernel->app_data->demo_dir.assign(path, end);
    return true;
}

}  // namespace tdn
