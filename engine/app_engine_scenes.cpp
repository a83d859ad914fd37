// The facade's scene files: loading XML scenes from files and memory, the demo's own zip, and the
// probes that tell scene files apart by their first bytes.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/scene3d.h"
#include "os/files.h"
#include "scripting/demo_sources.h"
#include "scripting/scene_xml.h"
#include "tdc/file_utils.h"
#include "tdn/app_engine.h"

namespace tdn {

namespace {

// Loads XML scene graphs into the kernel's scene, keeps the main scene zip's name and buffer on
// the kernel, and recognises binary and ciphered scene files by their first four bytes. Both
// loaders need a kernel with a scene and pass their text to scene_xml_parse; the file loader first
// records the demo directory and scene path, which the memory loader does not do itself. The file
// probes fetch the start of a file through read_file_start and compare it with begins_with, and
// answer false when there is no kernel.
constexpr u64 kBinaryHeaderMinimum = 13;  // the 12-byte header and at least one byte

// Up to `capacity` first bytes of the file and its size; false when it is not a regular file that
// opens. Nothing is read from a file of `skip_up_to` bytes or fewer.
bool read_file_start(const char* path, u8* bytes, size_t capacity, u64 skip_up_to, u64* size, size_t* got) {
    if (!path || !os::read_file_head(path, bytes, capacity, size, got)) return false;
    // The buffer may already be filled here, so the count is what tells callers to disregard it.
    // With a limit of 8, an 8-byte file reports 0 bytes and a 9-byte file keeps its count.
    if (*size <= skip_up_to) *got = 0;
    return true;
}

bool begins_with(const u8* bytes, size_t count, const char* magic) {
    // The count is tested first, so memcmp never reads past a short buffer. The magic's terminator
    // is not compared.
    return count >= 4 && std::memcmp(bytes, magic, 4) == 0;
}

}  // namespace

tdn_ciphered_demofile_header& tdn_ciphered_demofile_header::operator=(
    const tdn_ciphered_demofile_header& other) {
    if (this == &other) return *this;
    std::memmove(magic, other.magic, sizeof(magic));
    std::memmove(info, other.info, sizeof(info));
    return *this;
}

// Moving is copying: the source keeps its bytes, and the cast names the copying overload.
tdn_ciphered_demofile_header& tdn_ciphered_demofile_header::operator=(
    tdn_ciphered_demofile_header&& other) noexcept {
    return *this = static_cast<const tdn_ciphered_demofile_header&>(other);
}

bool AppEngine::core3d_load_xml_scene_graph(const char* path, int width, int height) {
    Kernel* k = engine_kernel();
    if (!k || !k->scene) return false;
    // A null or empty path asks for the default demo and leaves the demo directory and scene path
    // unchanged here.
    if (!path || !*path) return scene_xml_default_demo(k, k->scene.get(), width, height);
    u64 size = 0;
    std::string why;
    u8* bytes = tdc::utils::file_content_read(path, &size, &why);
    if (!bytes) {
        // The file kind is looked up only after a failed read, to choose between the two messages.
        if (os::file_kind(path) == os::FileKind::missing)
            Utils::tracef_error("XML scene parser - unable to open the file %s. Loading aborted.", path);
        else
            Utils::tracef_error("XML scene parser - unable to read the file %s (%s). Loading aborted.", path,
                                why.c_str());
        return false;
    }
    // Directory and path are set before parsing starts, and this method does not restore them when
    // parsing fails.
    demo_set_dir_from_path(k, path);
    k->app_data->scene_path = path;
    // An empty file is no text: the default demo.
    const char* text = size ? reinterpret_cast<const char*>(bytes) : nullptr;
    const bool loaded = scene_xml_parse(k, text, size, k->scene.get(), width, height);
    // The text points into this buffer, so it is freed only after the parse, whether that
    // succeeded or not.
    tdc::utils::file_content_free(bytes);
    return loaded;
}

bool AppEngine::core3d_load_xml_scene_graph_from_memory(const char* text, u64 size, int width, int height) {
    Kernel* k = engine_kernel();
    if (!k || !k->scene) return false;
    return scene_xml_parse(k, text, size, k->scene.get(), width, height);
}

void AppEngine::core3d_abort_compile_at_first_error(bool state) { set_state_quit_demo_at_first_error(state); }

void AppEngine::core3d_set_main_scene_zip_filename(const char* name) {
    if (Kernel* k = engine_kernel()) k->main_zip_file = name ? name : "";
}

const char* AppEngine::core3d_get_main_scene_zip_filename() {
    Kernel* k = engine_kernel();
    // An empty name reads back as null, so setting null and setting "" look the same to the
    // caller. The pointer belongs to the kernel's string and may dangle once the name is set
    // again.
    return k && !k->main_zip_file.empty() ? k->main_zip_file.c_str() : nullptr;
}

void AppEngine::core3d_set_main_scene_zip_buffer(unsigned char* buffer, u64 size) {
    Kernel* k = engine_kernel();
    if (!k) return;
    // Stores the pointer and copies no bytes, so the buffer must stay alive for as long as the
    // kernel may use it.
    k->main_zip_data = buffer;
    k->main_zip_size = size;
}

unsigned char* AppEngine::core3d_get_main_scene_zip_buffer(u64* size) {
    Kernel* k = engine_kernel();
    if (!k) return nullptr;
    if (size) *size = k->main_zip_size;
    return static_cast<unsigned char*>(k->main_zip_data);
}

bool AppEngine::core3d_is_binary_scene_file(const char* path) {
    if (!engine_kernel()) return false;
    u8 bytes[16] = {};
    u64 size = 0;
    size_t got = 0;
    if (!read_file_start(path, bytes, sizeof(bytes), 8, &size, &got)) return false;
    // A file of 12 bytes that starts with the magic is still refused, because a header with
    // nothing after it is no scene.
    return size >= kBinaryHeaderMinimum && begins_with(bytes, got, "TDNB");
}

bool AppEngine::core3d_is_binary_scene_buffer(const unsigned char* buffer, u64 size) {
    if (!engine_kernel() || !buffer || size < kBinaryHeaderMinimum) return false;
    return begins_with(buffer, static_cast<size_t>(size), "TDNB");
}

bool AppEngine::core3d_is_ciphered_scene_file(const char* path) {
    if (!engine_kernel()) return false;
    u8 bytes[8] = {};
    u64 size = 0;
    size_t got = 0;
    // All eight bytes must have arrived. Since the limit of 8 empties the count for an 8-byte
    // file, the shortest file that can pass has 9 bytes.
    if (!read_file_start(path, bytes, sizeof(bytes), 8, &size, &got) || got < sizeof(bytes)) return false;
    tdn_ciphered_demofile_header header;
    std::memcpy(header.magic, bytes, sizeof(header.magic));
    std::memcpy(header.info, bytes + sizeof(header.magic), sizeof(header.info));
    return begins_with(header.magic, sizeof(header.magic), "TDNZ");
}

}  // namespace tdn
