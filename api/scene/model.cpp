// The exported model family: loading from disk, from zips and from scene files.
#include "tdn/model.h"

#include <memory>
#include <string>

#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "scripting/demo_sources.h"
#include "tdc/camera.h"
#include "tdc/kernel.h"
#include "tdc/node.h"
#include "tdc/scene_mgr.h"
#include "tdc/zip.h"

namespace {

// No function of this family traces: a missing window is only its false.
tdn::Window3d* model_window(tdn::Kernel* k, int window) {
    // A window that is not null also proves that `k` is not null, so the callers test only the
    // window.
    return k ? tdn::kernel_get_window3d(k, static_cast<u32>(window)) : nullptr;
}

// Takes the caller's reference of the node into a new record of the scene registry and of the
// window's copy (owned by the window); the record's id.
u32 register_node(tdn::Kernel* k, tdn::Window3d* w, std::unique_ptr<tdn::RegistryRecord> record,
                  tdc::Node* node) {
    // The record must hold the node before the caller's reference is released on the next line. In
    // the other order the node could be gone before the record takes it.
    record->set_core_node(w->renderer, node);
    node->release();
    // The `unique_ptr` gives up the record just before the registry takes it. From then on `r` is
    // only a borrowed pointer, used for the window's copy and the id.
    tdn::RegistryRecord* r = record.release();
    tdn::scene_registry_add(tdn::kernel_scene_registry(k), r);  // the registry owns it from here
    tdn::scene_plain_register(k, w->id, r);
    return r->id;
}

bool register_model(tdn::Kernel* k, tdn::Window3d* w, tdc::Model* model, int* id) {
    const u32 made = register_node(k, w, std::make_unique<tdn::ModelRecord>(), model);
    // Loading a model can also bring in textures, so those of the manager are registered once the
    // model is.
    tdn::scene_register_manager_textures(k);
    if (id) *id = static_cast<int>(made);
    return true;
}

tdc::Model* load_from_disk(const tdc::MeshDataVertexAttribsAllocParams& p, const char* file, const char* s2,
                           const char* s3, int loader, const char* s4) {
    tdc::Kernel& core = tdc::Kernel::get();
    // Each number selects one loader; any other, 0 for example, goes to the general one. `s4`
    // reaches only loaders 3, 5 and 6, and is ignored by the rest.
    switch (loader) {
        case 1: return core.load_model_from_file_lib3ds(p, file, s2, s3);
        case 2: return core.load_model_from_file_obj(p, file, s2, s3);
        case 3: return core.load_model_from_file_fbx_v2(p, file, s2, s3, s4);
        case 4: return core.load_model_from_file_stl(p, file, s2, s3);
        case 5: return core.load_model_from_file_assimp_v2(p, file, s2, s3, s4);
        case 6: return core.load_model_from_file_gltf(p, file, s2, s3, s4);
        default: return core.load_model_from_file(p, file, s2, s3);
    }
}

// The engine's scene: its models and cameras are released with it.
class EngineScene final : public tdc::Scene {
public:
    // These two hide any allocation functions of the base class, so `make_unique` and its deleter
    // both use the global heap. They must stay a pair, or the block would be freed by another
    // allocator than the one it came from.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* block) { ::operator delete(block); }
};

}  // namespace

bool tdn_model_set_current_3d_obj_loader(int, const char* name) {
    // The name is set on the core kernel and so holds for every window; the first argument is not
    // used.
    tdc::Kernel::get().set_current_3d_obj_loader_name(name);
    return true;
}

bool tdn_model_is_extension_supported(const char* a, const char* b) {
    return tdc::Kernel::get().loader3d_is_extension_supported(a, b);
}

bool tdn_model_create_from_file(int window, int* id, const char* file, const char* s2, const char* s3,
                                int loader) {
    return tdn_model_create_from_file_v2(window, id, file, s2, s3, loader, nullptr);
}

bool tdn_model_create_from_file_v2(int window, int* id, const char* file, const char* s2, const char* s3,
                                   int loader, const char* s4) {
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = model_window(k, window);
    // The window answers for the kernel too, so `k` can be used below without another test.
    if (!w || !file) return false;
    tdc::Model* model = load_from_disk(k->current_vertex_alloc_params.copy(), file, s2, s3, loader, s4);
    // A failed load stops here, before any record is made, and leaves `id` untouched.
    return model && register_model(k, w, model, id);
}

bool tdn_model_create_from_zip_file(int window, int* id, const char* zip_name, const char* file,
                                    const char* directory, const char* s2, int loader, const char* s4) {
    if (!file) return false;
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = model_window(k, window);
    if (!w) return false;
    // The two parts are joined without a separator: "models/" and "a.obj" give "models/a.obj",
    // while "models" would give "modelsa.obj". A null directory counts as empty.
    const std::string entry = std::string(directory ? directory : "") + file;
    u64 size = 0;
    // The buffer is freed with `zip_free` on every way out, and stays alive until the load from
    // memory is done.
    std::unique_ptr<u8, void (*)(void*)> bytes(tdn::demo_read_file(k, zip_name, entry.c_str(), &size),
                                              tdc::utils::zip_free);
    if (!bytes || size == 0) return false;
    const tdc::MeshDataVertexAttribsAllocParams params = k->current_vertex_alloc_params.copy();
    tdc::Kernel& core = tdc::Kernel::get();
    tdc::Model* model = nullptr;
    // Only loaders 5 and 6 read from memory. Any other number leaves the model null, and the call
    // answers false.
    if (loader == 5)
        model = core.load_model_from_memory_assimp_v1(params, bytes.get(), size, directory, s2, s4);
    else if (loader == 6)
        model = core.load_model_from_memory_gltf_v1(params, bytes.get(), size, directory, s2, zip_name,
                                                    k->main_zip_data, k->main_zip_size, s4);
    return model && register_model(k, w, model, id);
}

bool tdn_scene_load_from_file_v1(int window, int* model_id, int* camera_id, const char* file, const char* s2,
                                 const char* s3, int loader) {
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = model_window(k, window);
    // Only loaders 1 and 3 read whole scenes; they are the same numbers as for the models above.
    // Others are refused before a scene is made.
    if (!w || (loader != 1 && loader != 3) || !file) return false;
    auto scene = std::make_unique<EngineScene>();
    // Set before the load, because the meshes are created during it.
    scene->set_mesh_vertex_alloc_params(k->current_vertex_alloc_params.copy());
    tdc::Kernel& core = tdc::Kernel::get();
    const bool read = loader == 1 ? core.load_scene_from_file_lib3ds_v1(scene.get(), file, s2, s3)
                                  : core.load_scene_from_file_fbx_v1(scene.get(), file, s2, s3);
    if (!read) return false;
    // Both leave the scene with its reference, so that they outlive it.
    tdc::Model* model = scene->model_get_by_index(0);
    tdc::Camera* camera = scene->camera_get_by_index(0);
    // Both must leave before the reset below, as the scene releases what it still holds. Only the
    // first model and the first camera are taken; further ones go with the scene.
    scene->model_remove(model);
    scene->camera_remove(camera);
    scene.reset();
    // Either may be missing. The call still answers true, and the id of the missing one is left as
    // it was, so the caller should set both beforehand to tell.
    if (model) register_model(k, w, model, model_id);
    if (camera) {
        const u32 made = register_node(k, w, std::make_unique<tdn::CameraRecord>(), camera);
        if (camera_id) *camera_id = static_cast<int>(made);
    }
    return true;
}
