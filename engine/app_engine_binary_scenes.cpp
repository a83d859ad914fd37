// The facade's binary scene files.

#include <new>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "scripting/scene_binary.h"
#include "tdn/app_engine.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// Gives out the scene only when it also has its registry, so the export and import code below is
// not entered with either of them missing. Accepts a null kernel.
Scene3d* kernel_scene(Kernel* kernel) {
    return kernel && kernel->scene && kernel->scene->registry ? kernel->scene.get() : nullptr;
}

// An image too large to hold in memory must not throw across the facade.
template <class Body>
bool without_throwing(const char* operation, Body body) {
    try {
        // The body's own result passes through unchanged. A failed allocation is traced under the
        // operation's name and becomes false, so the return value alone does not tell it from an
        // ordinary failure.
        return body();
    } catch (const std::bad_alloc&) {
        Utils::tracef_error("%s - out of memory.", operation);
        return false;
    }
}

}  // namespace

bool AppEngine::core3d_export_binary_scene_file(const char* path, const u8* key1, u64 key1_length,
                                                const u8* key2, u64 key2_length) {
    Scene3d* scene = kernel_scene(engine_kernel());
    if (!scene) return false;
    return without_throwing("Binary scene export", [&] {
        // Each key travels as a pointer with its length, so it may contain zero bytes. The lambda
        // captures by reference, which works because it runs before this method returns.
        return binary_scene_export(scene, path, {key1, key1_length}, {key2, key2_length});
    });
}

bool AppEngine::core3d_import_binary_scene_file(const char* path, const u8* key1, u64 key1_length,
                                                const u8* key2, u64 key2_length) {
    Kernel* kernel = engine_kernel();
    Scene3d* scene = kernel_scene(kernel);
    if (!scene) return false;
    return without_throwing("Binary scene import", [&] {
        // Import is given the kernel besides the scene, whereas export needs the scene alone.
        return binary_scene_import_file(kernel, scene, path, {key1, key1_length}, {key2, key2_length});
    });
}

bool AppEngine::core3d_import_binary_scene_buffer(const u8* buffer, u64 size, const u8* key1, u64 key1_length,
                                                  const u8* key2, u64 key2_length) {
    Kernel* kernel = engine_kernel();
    Scene3d* scene = kernel_scene(kernel);
    if (!scene) return false;
    return without_throwing("Binary scene import", [&] {
        // The image comes from the caller's memory instead of a path; guard, keys and trace name
        // match the file import.
        return binary_scene_import_buffer(kernel, scene, buffer, size, {key1, key1_length},
                                          {key2, key2_length});
    });
}

}  // namespace tdn
