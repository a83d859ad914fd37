#pragma once
// Binary scene files: the windows, scripts, GPU programs and textures of a scene in one
// little-endian image, optionally masked with caller-supplied keys.
//
// Image: a 12-byte header ("TDNB", version 1, payload size = image size - 12), then records back
// to back, each a 72-byte header (name of at most 63 characters, NUL-padded to 64 bytes; data size;
// kind) and its data. Readers look only at the low byte of the kind, step over records of other
// kinds by their data size, and require a known record's content to fill its data size exactly.
//
// Import is all or nothing: the image is decoded and checked whole before any record is created,
// so a refused image registers nothing.

#include <string>
#include <variant>
#include <vector>

#include "engine/registry_records.h"

namespace tdn {

class Kernel;
class Scene3d;

inline constexpr char kBinarySceneMagic[4] = {'T', 'D', 'N', 'B'};
inline constexpr u32 kBinarySceneVersion = 1;
inline constexpr u64 kBinarySceneHeaderSize = 12;
inline constexpr u64 kBinarySceneRecordHeaderSize = 72;
inline constexpr u64 kBinarySceneNameSize = 64;
inline constexpr u64 kBinarySceneWindowDataSize = 184;
inline constexpr u64 kBinarySceneScriptHeadSize = 8;
inline constexpr u64 kBinarySceneGpuProgramHeadSize = 28;
inline constexpr u64 kBinarySceneTextureHeadSize = 8;
// The stages whose sources an image holds: vertex, pixel, geometry, tessellation control and
// evaluation, compute.
inline constexpr u32 kBinarySceneStageCount = 6;

// A mask key: used when `data` is not null and the length's low 32 bits are not 0.
struct BinarySceneKey {
    const u8* data = nullptr;
    u64 length = 0;
};

// What an image holds for each record kind, in the image's terms.
struct BinarySceneWindow {
    WindowSettings settings;  // the stored fields; the others keep their defaults
};
struct BinarySceneScript {
    u8 language = 0;
    u8 run_mode = 0;
    std::string source;
};
// With a whole-program source the image holds only it, beside the stage lengths that the record
// has; without one, the stage sources, whose sizes are their lengths.
struct BinarySceneGpuProgram {
    std::string whole_source;
    std::string stage_sources[kBinarySceneStageCount];
    u64 stage_lengths[kBinarySceneStageCount] = {};  // written beside a whole source
};
struct BinarySceneTexture {
    i32 pixel_format = 0;
    std::vector<u8> data;
};
struct BinarySceneRecord {
    std::string name;
    std::variant<BinarySceneWindow, BinarySceneScript, BinarySceneGpuProgram, BinarySceneTexture> content;
};
struct BinaryScene {
    std::vector<BinarySceneRecord> records;  // in image order
};

// XORs every byte from offset 4 on with key[i & (length - 1)], for each key in use; images of
// fewer than 5 bytes are left as they are. Applying the same keys again undoes it.
void binary_scene_apply_keys(u8* image, u64 size, BinarySceneKey key1, BinarySceneKey key2);

// The records of the scene holder that an image holds: every window record, every script record
// with source text, every GPU program record, every texture record with raw data, each kind in its
// registry list's order. Taken under the registry's lock.
BinaryScene binary_scene_collect(Scene3d* scene);
// The image size of the collected records (12 for none).
u64 binary_scene_size(const BinaryScene& scene);
// The unmasked image; false (with an error trace) when a size does not fit its 32-bit field.
bool binary_scene_encode(const BinaryScene& scene, std::vector<u8>* image);
// Checks and decodes a whole unmasked image; false, with an error trace naming the fault, for
// anything but a complete and consistent image.
bool binary_scene_decode(const u8* image, u64 size, BinaryScene* out);
// Creates and registers the decoded records in the scene holder's registry (layer 0).
bool binary_scene_register(Kernel* kernel, Scene3d* scene, const BinaryScene& decoded);

// Decodes the unmasked image and, when it is good, registers its records. False without a
// registry in the scene holder.
bool binary_scene_parse(Kernel* kernel, Scene3d* scene, const u8* image, u64 size);
// Writes the scene holder's records to the file, masked with the keys (see os::write_file_replacing
// for how the file is replaced). False, with an error trace, when the image or the file fails.
bool binary_scene_export(Scene3d* scene, const char* path, BinarySceneKey key1, BinarySceneKey key2);
// Reads the whole file, sets the demo directory and the scene path from the path (whatever the
// outcome of the parse), unmasks the bytes and parses them.
bool binary_scene_import_file(Kernel* kernel, Scene3d* scene, const char* path, BinarySceneKey key1,
                              BinarySceneKey key2);
// Unmasks a copy of the caller's buffer (which stays as it was) and parses it.
bool binary_scene_import_buffer(Kernel* kernel, Scene3d* scene, const u8* buffer, u64 size,
                                BinarySceneKey key1, BinarySceneKey key2);

}  // namespace tdn
