// Textures from HDR files, zip entries (deciphered with the caller's key), SQLite3 blobs, TrueType
// fonts and cube maps, and the choice of the current image codec.

#include <array>
#include <string>
#include <vector>

#include "api/gpu/texture_create.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "scripting/demo_sources.h"
#include "tdc/cipher.h"
#include "tdc/resource.h"
#include "tdc/sqlite3db.h"
#include "tdc/zip.h"
#include "tdn/texture.h"
#include "tdn/utils.h"

namespace {

using tdn::texture_empty_text;
using tdn::texture_failed_message;
using tdn::texture_upload_form;
using tdn::TextureCreation;

// The returned block owns the entry's bytes, so a caller must hold it for as long as the core
// reads from the pointer that get() gives. A block that tests false means there is nothing to
// load, and both callers stop there.
tdc::utils::ZipBlock zip_entry(const char* zip_file, const char* file, tdn::u64* size) {
    return tdn::demo_read_entry(tdn::engine_kernel(), zip_file, file, size);
}

// Works in place, so the buffer must be one the caller may change. A null key or a key length of 0
// leaves the bytes as they are, which is how plain entries and blobs pass through the same path.
void decipher(tdn::u8* bytes, tdn::u64 size, const unsigned char* key, unsigned int key_length) {
    if (key && key_length) tdc::utils::decypher_buffer_xor_rot(bytes, size, key, key_length);
}

using MemoryLoad = bool (tdc::TextureMgr::*)(tdc::Texture*, const void*, size_t, bool, tdn::i32);

// The shared body of the plain and the HDR zip creators, which differ only in the member function
// passed as load and in the start of the message. Everything that can fail on the archive side
// fails before texture_create, so no record has to be removed for a missing entry.
bool create_from_zip(int window, int* out_id, const char* zip_file, const char* file, bool upload,
                     int pixel_format, bool mipmaps, const char* compression_format, bool free_cpu_image,
                     unsigned char* key, unsigned int key_length, MemoryLoad load, const char* message) {
    if (texture_empty_text(zip_file) || texture_empty_text(file))
        return TDN_FAIL("no zip file or entry name");
    tdn::u64 size = 0;
    const tdc::utils::ZipBlock bytes = zip_entry(zip_file, file, &size);
    if (!bytes) return TDN_FAIL("no entry %s with bytes in zip file %s", file, zip_file);
    // Has to come before the load, which decodes whatever bytes it is given.
    decipher(bytes.get(), size, key, key_length);
    TextureCreation c =
        texture_upload_form(upload, pixel_format, mipmaps, compression_format, free_cpu_image);
    c.name = file;
    c.file_name = file;
    // The lambda holds references to bytes, size and load. That works because texture_create calls
    // it before returning, while these locals still exist; a stored or postponed load would need
    // its own copy of the block.
    c.load = [&](tdc::Texture* t) {
        // The pixel format takes effect here: the upload form leaves the separate pixel-format
        // step off.
        return (tdc::TextureMgr::get().*load)(t, bytes.get(), static_cast<size_t>(size), false, pixel_format);
    };
    c.message = std::string(message) + " (" + file + ") from zip file (" + zip_file + ")";
    return tdn::texture_create(window, out_id, c);
}

// Reads exactly six pointers, so the caller's array must have at least six. Only null is refused,
// and the first gap ends the check: with faces[2] and faces[4] null, face 2 alone is traced.
bool faces_given(const char** faces) {
    if (!faces) return TDN_FAIL("no cube-map faces");
    for (int i = 0; i < 6; ++i) {
        if (faces[i]) continue;
        tdn::Utils::tracef_error("***Cubemap loading failed - face %d is missing", i);
        return false;
    }
    return true;
}

// Cube maps are uploaded without asking the caller, and the pixel format is applied as a step
// after the load because the cube loads take no format. The steps not named stay false, so the
// upload is the general one even on a Direct3D 12 renderer, and the CPU image is kept.
TextureCreation cube_form(int pixel_format, bool mipmaps) {
    TextureCreation c;
    c.steps = {.mipmaps = true, .pixel_format = true, .upload = true};
    c.mipmaps = mipmaps;
    c.pixel_format = pixel_format;
    return c;
}

}  // namespace

bool tdn_texture_create_hdr_from_file_v1(int window, int* out_id, const char* path, bool upload,
                                         int pixel_format, unsigned long long, bool, bool mipmaps,
                                         const char* compression_format, bool free_cpu_image) {
    // The path reaches the loader as given and is not joined with the demo directory, unlike the
    // cube-map faces below.
    return tdn::texture_create_from_path(
        window, out_id, path, upload, pixel_format, mipmaps, compression_format, free_cpu_image,
        &tdc::TextureMgr::load_hdr_texture_2d_from_file, "***HDR Texture loading failed");
}

bool tdn_texture_create_from_zip_file_v1(int window, int* out_id, const char* zip_file, const char* file,
                                         bool upload, int pixel_format, unsigned long long, bool,
                                         bool mipmaps, const char* compression_format, bool free_cpu_image,
                                         unsigned char* key, unsigned int key_length) {
    return create_from_zip(window, out_id, zip_file, file, upload, pixel_format, mipmaps, compression_format,
                           free_cpu_image, key, key_length, &tdc::TextureMgr::load_texture_2d_from_memory,
                           "*** unable to load texture");
}

bool tdn_texture_create_hdr_from_zip_file_v1(int window, int* out_id, const char* zip_file, const char* file,
                                             bool upload, int pixel_format, unsigned long long, bool,
                                             bool mipmaps, const char* compression_format,
                                             bool free_cpu_image, unsigned char* key,
                                             unsigned int key_length) {
    return create_from_zip(window, out_id, zip_file, file, upload, pixel_format, mipmaps, compression_format,
                           free_cpu_image, key, key_length, &tdc::TextureMgr::load_hdr_texture_2d_from_memory,
                           "*** unable to load HDR texture");
}

bool tdn_texture_create_from_sqlite3_blob(int window, int* out_id, int database, int column, bool upload,
                                          int pixel_format, unsigned long long, bool, bool mipmaps,
                                          const char* compression_format, bool free_cpu_image,
                                          unsigned char* key, unsigned int key_length) {
    const tdn::u8* blob = nullptr;
    tdn::u64 size = 0;
    // The three tests cover a refused column, a null pointer and an empty blob, so the copy below
    // is made from a real, non-empty range.
    if (!tdc::sqlite3db::column_get_blob(database, column, &blob, &size) || !blob || size == 0)
        return TDN_FAIL("no blob in column %d of database %d", column, database);
    // The database's bytes stay as they are: the key deciphers a copy.
    std::vector<tdn::u8> copy(blob, blob + size);
    decipher(copy.data(), copy.size(), key, key_length);
    TextureCreation c =
        texture_upload_form(upload, pixel_format, mipmaps, compression_format, free_cpu_image);
    c.file_name = "";
    // Refers to the deciphered copy, which lives until this function returns and so outlasts the
    // load inside texture_create.
    c.load = [&](tdc::Texture* t) {
        return tdc::TextureMgr::get().load_texture_2d_from_memory(t, copy.data(), copy.size(), false,
                                                                  pixel_format);
    };
    c.message = "*** unable to load texture from SQLite3 blob";
    return tdn::texture_create(window, out_id, c);
}

// The font file name is used as given. The value and the two integers go to the core unchecked,
// and a refusal there comes back as a failed load, which removes the record.
bool tdn_texture_create_from_truetype_file(int window, int* out_id, const char* file, float value, int int_a,
                                           int int_b) {
    if (texture_empty_text(file)) return TDN_FAIL("no font file name");
    TextureCreation c;
    c.name = file;
    c.file_name = file;
    c.absolute_path = 1;
    c.load = [&](tdc::Texture* t) {
        return tdc::TextureMgr::get().load_texture_2d_from_truetype_file(t, file, value, int_a, int_b);
    };
    // Unlike the creators with an upload flag, this one uploads each time, in the Direct3D 12 form
    // where the renderer is of that API. That is why the CPU image can be released without a
    // further condition.
    c.steps = {.mipmaps = true, .compression_format = true, .upload = true, .d3d12_upload = true};
    c.compression_format = "";
    c.free_cpu_image = true;
    c.message = texture_failed_message("***Texture loading failed", file);
    return tdn::texture_create(window, out_id, c);
}

bool tdn_texture_cube_create_from_file(int window, int* out_id, const char** faces, int pixel_format,
                                       bool absolute, bool mipmaps) {
    if (!faces_given(faces)) return false;
    tdn::Kernel* k = tdn::engine_kernel();
    // The strings own the resolved paths and files only points into them. Both arrays have a fixed
    // size and each pointer is taken after its string is assigned, so no later step moves the
    // text; a growing vector of strings could leave pointers dangling.
    std::array<std::string, 6> paths;
    std::array<const char*, 6> files{};
    for (int i = 0; i < 6; ++i) {
        // With absolute false, a face named "a.png" becomes the demo directory joined with
        // "a.png"; with absolute true it stays "a.png".
        paths[static_cast<size_t>(i)] = tdn::texture_path(k, faces[i], absolute);
        files[static_cast<size_t>(i)] = paths[static_cast<size_t>(i)].c_str();
    }
    TextureCreation c = cube_form(pixel_format, mipmaps);
    c.absolute_path = absolute ? 1 : 0;
    c.load = [&](tdc::Texture* t) {
        return tdc::TextureMgr::get().load_texture_cube_from_files(t, files.data(), false);
    };
    c.message = "***Cube texture loading failed";
    return tdn::texture_create(window, out_id, c);
}

bool tdn_texture_cube_create_from_zip_file(int window, int* out_id, const char* zip_file, const char** faces,
                                           int pixel_format, bool mipmaps) {
    // Checked before the loop so that no entry is read from the archive when one of the six names
    // is missing.
    if (!faces_given(faces)) return false;
    // Every entry read so far goes with the blocks, on every path.
    std::array<tdc::utils::ZipBlock, 6> blocks;
    std::array<const void*, 6> data{};
    std::array<size_t, 6> sizes{};
    for (size_t i = 0; i < 6; ++i) {
        tdn::u64 size = 0;
        blocks[i] = zip_entry(zip_file, faces[i], &size);
        // The first unreadable face ends the call before a record exists. The archive name may be
        // null here, and a null must not reach a %s, hence the substitute text.
        if (!blocks[i])
            return TDN_FAIL("no cube-map face %s with bytes in zip file %s", faces[i],
                            zip_file ? zip_file : "");
        // data and sizes are parallel to blocks, index for index, and do not own anything; the
        // core reads through them during the load.
        data[i] = blocks[i].get();
        sizes[i] = static_cast<size_t>(size);
    }
    TextureCreation c = cube_form(pixel_format, mipmaps);
    // Sets the record's flag to false explicitly, where -1 would leave it as created.
    c.absolute_path = 0;
    c.load = [&](tdc::Texture* t) {
        return tdc::TextureMgr::get().load_texture_cube_from_memory(t, data.data(), sizes.data(), false);
    };
    c.message = "***Cubemap loading from zip failed.";
    return tdn::texture_create(window, out_id, c);
}

// The name goes to the same manager the loads above use, not to a window, so it is not tied to the
// window given. The result is true without a look at the name.
bool tdn_texture_set_current_image_codec_name(int, const char* name) {
    tdc::TextureMgr::get().set_current_image_codec_name(name);
    return true;
}
