/*
 * Checks demo paths, finds the files that stand beside the program, and pulls a scene out of a zip
 * archive. The plugin lookups build on executable_directory, which reads the program's own path
 * from /proc and cuts it with directory_of. zip_find_scene walks the archive's entries, has
 * read_zip_entry load one into the caller's buffer and lets the engine judge the bytes, so the
 * scene it accepts is already in memory for the caller to load. Failures come back as return
 * values, with a message where the caller passes an error string.
 */
#include "host_files.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>

#include "tdn/app_engine.h"
#include "tdn/plugin_kinds.h"

namespace host {

namespace {

// The largest entry read, as the engine's own limit for data whose size a file states.
constexpr zip_uint64_t kEntryLimit = 256ull * 1024 * 1024;

// The whole entry, read past its end so that the archive library checks its CRC; false when it
// cannot be read or is larger than the limit.
bool read_zip_entry(zip_t* archive, zip_uint64_t index, std::vector<unsigned char>* text) {
    zip_stat_t st;
    // libzip marks in st.valid which fields it filled in, so the size counts only with its flag
    // set. The limit is tested before the buffer is allocated from that size.
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kEntryLimit)
        return false;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive, index, 0), zip_fclose);
    if (!file) return false;
    text->assign(st.size, 0);
    zip_uint64_t got = 0;
    // zip_fread may deliver less than was asked for, so the loop goes on until the stated size is
    // reached. Zero or a negative count before that means a short or failing entry.
    while (got < st.size) {
        const zip_int64_t n = zip_fread(file.get(), text->data() + got, st.size - got);
        if (n <= 0) return false;
        got += static_cast<zip_uint64_t>(n);
    }
    // One byte more must give exactly 0: a positive count means the entry is longer than stated, a
    // negative one a read error such as a CRC mismatch.
    unsigned char extra = 0;
    return zip_fread(file.get(), &extra, 1) == 0;
}

}  // namespace

// Returns string literals, so the caller frees nothing. stat follows symbolic links, so a link to
// a regular file passes.
const char* demo_file_problem(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return "no such file";
    if (S_ISREG(st.st_mode)) return nullptr;
    return S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
}

// Compares the end of the path without regard to case: "SHOW.ZIP" has the extension ".zip". The
// caller includes the dot, since this is a plain suffix test.
bool has_extension(const std::string& path, const char* extension) {
    const size_t n = std::strlen(extension);
    if (path.size() < n) return false;
    return strncasecmp(path.c_str() + path.size() - n, extension, n) == 0;
}

bool make_directories(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Success is read from ec, because create_directories also returns false when the directory
    // already exists.
    if (ec) {
        *error = ec.message();
        return false;
    }
    return true;
}

// Keeps the slash so that a file name can be appended directly: "demos/a.zip" gives "demos/", and
// "a.zip" gives an empty string.
std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string executable_directory() {
    char buf[PATH_MAX];
    // readlink writes no terminating null, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    return directory_of(std::string(buf, static_cast<size_t>(n)));
}

std::string null_renderer_file() { return executable_directory() + "tordane_renderer_null.so"; }

std::string vk_renderer_file() { return executable_directory() + "tordane_renderer_vk.so"; }

std::vector<std::pair<std::string, std::string>> shipped_plugin_files() {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string dir = executable_directory();
    for (const char* kind : tdn::kPluginKindNames) {
        std::string path = dir + "tordane_" + kind + ".so";
        // With an error_code, is_regular_file reports a missing file as false instead of throwing,
        // and that kind is left out of the list.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) files.emplace_back(kind, std::move(path));
    }
    return files;
}

std::string shipped_python_plugin_file() {
    std::string path = executable_directory() + "tordane_plugin_tdn_python3_11.so";
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

bool zip_find_scene(tdn::AppEngine& engine, const std::string& zip_path, std::string* entry,
                    std::vector<unsigned char>* text, std::string* error) {
    int code = 0;
    std::unique_ptr<zip_t, int (*)(zip_t*)> archive(zip_open(zip_path.c_str(), ZIP_RDONLY, &code), zip_close);
    if (!archive) {
        // A failed zip_open leaves just a code and no archive to ask. The message is copied into
        // the string before zip_error_fini releases what the error holds.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        *error = std::string("not a readable zip archive (") + zip_error_strerror(&e) + ")";
        zip_error_fini(&e);
        return false;
    }
    // Each .xml entry is read once from the archive opened here and tested in memory.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(archive.get(), index, 0);
        if (!name || !has_extension(name, ".xml")) continue;
        // An entry that cannot be read (a bad CRC, too large) is no scene.
        if (!read_zip_entry(archive.get(), index, text) || text->empty() ||
            !engine.core3d_is_scene_file_from_memory(text->data(), text->size(), true))
            continue;
        *entry = name;
        // The buffer still holds this entry's bytes from read_zip_entry, and the name was copied
        // because the archive that owns it closes on return.
        return true;
    }
    // Rejected entries leave their bytes in the buffer, so it is emptied before the failure is
    // reported.
    text->clear();
    *error = "no .xml entry with a scene root";
    return false;
}

}  // namespace host
