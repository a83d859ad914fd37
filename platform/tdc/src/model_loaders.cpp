// The kernel's model and scene loaders. Every format goes through the one Assimp importer: the
// loader numbers differ only in the checks their names promise (an STL loader reads the file as
// an STL whatever its name). The texts s2, s3 and s4 are not used. Files are read through the file
// layer; a memory load names its main file after the directory it was given.
#include <string>

#include <assimp/Importer.hpp>

#include "model_import.h"
#include "os/files.h"
#include "tdc/camera.h"
#include "tdc/kernel.h"
#include "tdc/log.h"
#include "tdc/model.h"
#include "tdc/node.h"
#include "tdc/scene_mgr.h"

namespace tdc {

namespace {

// No exception leaves a loader: one thrown on the way (memory running out) is traced as a failure.
template <class Load>
auto guarded(const char* file, Load load) -> decltype(load()) {
    try {
        return load();
    } catch (...) {
        LogMgr::get().tracef_error("tdc::model: %s: the load failed", file ? file : "(memory)");
        return {};
    }
}

// A name that ends in the extension, for a loader that reads one format only.
std::string named_as(const char* file, const char* extension) {
    std::string name = file;
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    std::string current =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : name.substr(dot);
    for (char& c : current) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return current == extension ? name : name + extension;
}

bool read(const char* file, std::string* bytes) {
    if (!file) return false;
    os::FileReadFailure failure;
    if (os::read_file(file, bytes, &failure)) return true;
    LogMgr::get().tracef_error("tdc::model: %s cannot be read", file);
    return false;
}

Model* only_model(model_import::Imported& made) {
    for (Camera* c : made.cameras) c->release();
    return made.model;
}

// The file as its own name says (or as `extension` says, when given).
Model* from_disk(const MeshDataVertexAttribsAllocParams& params, const char* file, const char* extension) {
    return guarded(file, [&]() -> Model* {
        std::string bytes;
        if (!read(file, &bytes)) return nullptr;
        model_import::Imported made;
        const std::string name = extension ? named_as(file, extension) : std::string(file);
        // The renamed file is only the parser's view: other names still resolve beside the real one.
        if (!model_import::import(params, name, bytes, model_import::disk_resolver(), false, &made))
            return nullptr;
        return only_model(made);
    });
}

Model* from_memory(const MeshDataVertexAttribsAllocParams& params, const u8* data, u64 size,
                   const char* directory, const model_import::Resolver& resolve) {
    if (!data || size == 0) return nullptr;
    return guarded(nullptr, [&]() -> Model* {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        const std::string name =
            std::string(directory ? directory : "") + "model" + model_import::sniff_extension(bytes);
        model_import::Imported made;
        if (!model_import::import(params, name, bytes, resolve, false, &made)) return nullptr;
        return only_model(made);
    });
}

bool scene_from_disk(Scene* scene, const char* file) {
    return guarded(file, [&] {
        std::string bytes;
        if (!scene || !read(file, &bytes)) return false;
        model_import::Imported made;
        if (!model_import::import(scene->get_mesh_vertex_alloc_params(), file, bytes,
                                  model_import::disk_resolver(), true, &made))
            return false;
        scene->model_add(made.model);
        for (Camera* c : made.cameras) scene->camera_add(c);
        return true;
    });
}

}  // namespace

Model* Kernel::load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                           const char*, const char*) {
    return from_disk(params, file, nullptr);
}

Model* Kernel::load_model_from_file_obj(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                        const char*, const char*) {
    return from_disk(params, file, nullptr);
}

Model* Kernel::load_model_from_file_fbx_v2(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                           const char*, const char*, const char*) {
    return from_disk(params, file, nullptr);
}

Model* Kernel::load_model_from_file_stl(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                        const char*, const char*) {
    return from_disk(params, file, ".stl");
}

Model* Kernel::load_model_from_file_assimp_v2(const MeshDataVertexAttribsAllocParams& params,
                                              const char* file, const char*, const char*, const char*) {
    return from_disk(params, file, nullptr);
}

Model* Kernel::load_model_from_file_gltf(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                         const char*, const char*, const char*) {
    return from_disk(params, file, nullptr);
}

// Every loader name reads through the same importer.
Model* Kernel::load_model_from_file(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                    const char*, const char*) {
    return from_disk(params, file, nullptr);
}

Model* Kernel::load_model_from_memory_assimp_v1(const MeshDataVertexAttribsAllocParams& params,
                                                const u8* data, u64 size, const char* directory, const char*,
                                                const char*) {
    return from_memory(params, data, size, directory, nullptr);
}

Model* Kernel::load_model_from_memory_gltf_v1(const MeshDataVertexAttribsAllocParams& params, const u8* data,
                                              u64 size, const char* directory, const char*,
                                              const char* zip_name, const void* demo_zip, u64 demo_zip_size,
                                              const char*) {
    return from_memory(params, data, size, directory,
                       model_import::zip_resolver(zip_name, demo_zip, demo_zip_size));
}

bool Kernel::load_scene_from_file_lib3ds_v1(Scene* scene, const char* file, const char*, const char*) {
    return scene_from_disk(scene, file);
}

bool Kernel::load_scene_from_file_fbx_v1(Scene* scene, const char* file, const char*, const char*) {
    return scene_from_disk(scene, file);
}

void Kernel::set_current_3d_obj_loader_name(const char* name) {
    std::lock_guard lock(loader_mutex_);
    loader_name_ = name ? name : "";
}

std::string Kernel::get_current_3d_obj_loader_name() const {
    std::lock_guard lock(loader_mutex_);
    return loader_name_;
}

// `a` is an extension, with or without its dot ("obj", ".obj", "*.obj"); `b` is not used.
bool Kernel::loader3d_is_extension_supported(const char* a, const char*) const {
    if (!a || !*a) return false;
    std::string ext = a;
    if (ext.rfind("*", 0) == 0) ext.erase(0, 1);
    if (ext.rfind(".", 0) != 0) ext.insert(0, ".");
    try {
        return Assimp::Importer().IsExtensionSupported(ext);
    } catch (...) {
        return false;
    }
}

}  // namespace tdc
