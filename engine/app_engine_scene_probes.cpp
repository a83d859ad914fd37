// The facade's built-in error demo and the probes that tell XML and binary scene texts apart
// without loading them.

#include <cstring>
#include <memory>
#include <string>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/scene3d.h"
#include "scripting/builtin_demos.h"
#include "scripting/scene_binary.h"
#include "scripting/scene_xml.h"
#include "scripting/xml_checks.h"
#include "tdc/zip.h"
#include "tdn/app_engine.h"

namespace tdn {

namespace {

bool is_binary_image(const u8* bytes, u64 size) {
    // The tests run from left to right, so memcmp is reached only with a non-null buffer longer
    // than the header. The comparison is strict: an image that consists of the header alone is not
    // a scene.
    return bytes && size > kBinarySceneHeaderSize &&
           std::memcmp(bytes, kBinarySceneMagic, sizeof(kBinarySceneMagic)) == 0;
}

// Both tests must pass: the text has to be valid XML and also have the product's root. A valid
// document with another root is refused.
bool is_product_text(const char* text, u64 size) {
    return scene_xml_validate_buffer(text, size) && scene_xml_has_product_root(text, size);
}

using ZipBytes = std::unique_ptr<u8, decltype(&tdc::utils::zip_free)>;

// Takes ownership of the extracted block and frees it with zip_free on each way out, so the
// callers must not free it or use it afterwards. A null block from a failed extraction is accepted
// and gives false.
bool is_scene_entry(u8* block, u64 size, bool xml) {
    const ZipBytes bytes(block, &tdc::utils::zip_free);
    if (!bytes || size == 0) return false;
    return xml ? is_product_text(reinterpret_cast<const char*>(bytes.get()), size)
               : is_binary_image(bytes.get(), size);
}

}  // namespace

bool AppEngine::core3d_load_error_xml_scene_graph() {
    Kernel* k = engine_kernel();
    if (!k || !k->scene) return false;
    // The text is kept in a local string, so the pointer given to the parser stays valid for the
    // whole call.
    const std::string text = builtin_demo_error_text();
    return scene_xml_parse(k, text.c_str(), text.size(), k->scene.get(), kErrorDemoWidth, kErrorDemoHeight);
}

// Looks only at the root; core3d_is_xml_valid asks only about validity, and core3d_is_tordane_xml
// demands both.
bool AppEngine::core3d_is_xml_scene_graph(const char* path) {
    return engine_kernel() && scene_xml_is_product_file(path);
}

bool AppEngine::core3d_is_xml_scene_graph_from_memory(const char* text, u64 size) {
    return engine_kernel() && scene_xml_has_product_root(text, size);
}

bool AppEngine::core3d_is_tordane_xml(const char* path) {
    // The path is checked for null before either file test, and the root test runs only on a file
    // that has passed validation.
    return engine_kernel() && path && scene_xml_validate_file(path) && scene_xml_is_product_file(path);
}

bool AppEngine::core3d_is_tordane_xml_from_memory(const char* text, u64 size) {
    return engine_kernel() && text && is_product_text(text, size);
}

bool AppEngine::core3d_is_xml_valid(const char* path) {
    return engine_kernel() && scene_xml_validate_file(path);
}

bool AppEngine::core3d_is_xml_valid_from_memory(const char* text, u64 size) {
    return engine_kernel() && scene_xml_validate_buffer(text, size);
}

bool AppEngine::core3d_is_scene_file_from_memory(const unsigned char* buffer, u64 size, bool xml) {
    if (!engine_kernel() || !buffer || size == 0) return false;
    // The xml flag picks the one format to test; the other is not tried, so a binary image probed
    // with xml set is not recognised by its magic bytes.
    return xml ? is_product_text(reinterpret_cast<const char*>(buffer), size) : is_binary_image(buffer, size);
}

bool AppEngine::core3d_is_zip_scene_file(const char* zip_path, const char* entry, bool xml) {
    if (!engine_kernel() || !zip_path || !*zip_path || !entry) return false;
    // Starts at zero, so an extraction that fails without writing a size is refused by
    // is_scene_entry.
    u64 size = 0;
    u8* block = tdc::utils::zip_extract_file(zip_path, entry, &size);
    return is_scene_entry(block, size, xml);
}

bool AppEngine::core3d_is_zip_scene_file_from_memory(const unsigned char* zip, u64 zip_size,
                                                     const char* entry, bool xml) {
    if (!engine_kernel() || !zip || zip_size == 0 || !entry) return false;
    u64 size = 0;
    // Only the extracted entry is released afterwards; the zip buffer stays the caller's.
    u8* block = tdc::utils::zip_extract_file_from_memory(zip, zip_size, entry, &size);
    return is_scene_entry(block, size, xml);
}

}  // namespace tdn
