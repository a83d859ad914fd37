// Binary scene import on arbitrary bytes: a refused image registers nothing, an accepted one
// registers what it decodes to, and an image re-encoded from what was decoded reads back to itself.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/scene_registry.h"
#include "scripting/scene_binary.h"
#include "tdc/kernel.h"

namespace {

size_t record_count(tdn::Scene3d& scene) {
    size_t n = 0;
    for (const auto& list : scene.registry->kinds) n += list.size();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const bool started = tdc::Kernel::get().start();
    if (!started) std::abort();

    tdn::Scene3d scene;
    tdn::BinaryScene decoded;
    const bool good = tdn::binary_scene_decode(data, size, &decoded);
    if (tdn::binary_scene_import_buffer(nullptr, &scene, data, size, {}, {}) != good) std::abort();
    if (record_count(scene) != (good ? decoded.records.size() : 0)) std::abort();
    if (!good) return 0;

    // The first re-encoding may normalise (names cut to 63 characters, flags to 0 or 1, foreign
    // and empty records dropped); from then on the image is a fixed point.
    std::vector<std::uint8_t> once, twice;
    if (!tdn::binary_scene_encode(decoded, &once)) std::abort();
    tdn::BinaryScene again;
    if (!tdn::binary_scene_decode(once.data(), once.size(), &again)) std::abort();
    if (!tdn::binary_scene_encode(again, &twice) || twice != once) std::abort();

    // Masking twice with the same key restores the image.
    const std::uint8_t key[3] = {0x5A, 0xA5, 0x3C};
    tdn::binary_scene_apply_keys(once.data(), once.size(), {key, 3}, {data, size});
    tdn::binary_scene_apply_keys(once.data(), once.size(), {key, 3}, {data, size});
    if (once != twice) std::abort();
    return 0;
}
