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

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace host {

bool file_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool has_extension(const std::string& path, const char* extension) {
    const size_t n = std::strlen(extension);
    if (path.size() < n) return false;
    return strncasecmp(path.c_str() + path.size() - n, extension, n) == 0;
}

bool make_directories(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    return true;
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string executable_directory() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    return directory_of(std::string(buf, static_cast<size_t>(n)));
}

std::string null_renderer_file() {
    return executable_directory() + "tordane_renderer_null.so";
}

std::string vk_renderer_file() {
    return executable_directory() + "tordane_renderer_vk.so";
}

bool zip_find_scene(tdn::AppEngine& engine, const std::string& zip_path, std::string* entry,
                    std::vector<unsigned char>* text, std::string* error) {
    int code = 0;
    std::unique_ptr<zip_t, int (*)(zip_t*)> archive(zip_open(zip_path.c_str(), ZIP_RDONLY, &code), zip_close);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        *error = std::string("not a readable zip archive (") + zip_error_strerror(&e) + ")";
        zip_error_fini(&e);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (!name || !has_extension(name, ".xml")) continue;
        if (!engine.core3d_is_zip_scene_file(zip_path.c_str(), name, true)) continue;
        zip_stat_t st;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            continue;
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0), zip_fclose);
        if (!file) continue;
        text->assign(st.size, 0);
        if (st.size && zip_fread(file.get(), text->data(), st.size) != static_cast<zip_int64_t>(st.size)) {
            *error = std::string("entry ") + name + " could not be read";
            return false;
        }
        *entry = name;
        return true;
    }
    *error = "no .xml entry with a scene root";
    return false;
}

namespace {

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool write_png(const std::string& path, unsigned width, unsigned height, const std::vector<unsigned char>& rgba,
               std::string* error) {
    if (!width || !height || rgba.size() < static_cast<size_t>(width) * height * 4) {
        *error = "the image is empty";
        return false;
    }
    // Opaque, as a window on screen shows the frame: the alpha a frame leaves (0 where it was never
    // cleared) would make viewers show it blank.
    std::vector<unsigned char> opaque(rgba.begin(), rgba.begin() + static_cast<long>(width) * height * 4);
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(append_bytes, &png, static_cast<int>(width), static_cast<int>(height), 4,
                                opaque.data(), static_cast<int>(width * 4))) {
        *error = "the image could not be encoded";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        *error = "writing failed";
        return false;
    }
    return true;
}

}  // namespace host
