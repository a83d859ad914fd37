// The kernel's model and scene loaders and the choice of the generic loader. No file parser is
// built in yet: every file gives no model and every scene load fails.
#include <string>

#include "tdc/geometry.h"
#include "tdc/kernel.h"
#include "tdc/node.h"
#include "tdc/scene_mgr.h"

namespace tdc {

// Null is the whole answer: nothing is logged and no argument is read, so a caller has to test the
// pointer before using it. The same holds for the other loaders that return a Model.
Model* Kernel::load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams&, const char*,
                                           const char*, const char*) {
    return nullptr;
}

Model* Kernel::load_model_from_file_obj(const MeshDataVertexAttribsAllocParams&, const char*, const char*,
                                        const char*) {
    return nullptr;
}

Model* Kernel::load_model_from_file_fbx_v2(const MeshDataVertexAttribsAllocParams&, const char*,
                                           const char*, const char*, const char*) {
    return nullptr;
}

Model* Kernel::load_model_from_file_stl(const MeshDataVertexAttribsAllocParams&, const char*, const char*,
                                        const char*) {
    return nullptr;
}

Model* Kernel::load_model_from_file_assimp_v2(const MeshDataVertexAttribsAllocParams&, const char*,
                                              const char*, const char*, const char*) {
    return nullptr;
}

Model* Kernel::load_model_from_file_gltf(const MeshDataVertexAttribsAllocParams&, const char*, const char*,
                                         const char*, const char*) {
    return nullptr;
}

// Answers without consulting loader_name_, so the name set below has no effect on the result.
Model* Kernel::load_model_from_file(const MeshDataVertexAttribsAllocParams&, const char*, const char*,
                                    const char*) {
    return nullptr;
}

Model* Kernel::load_model_from_memory_assimp_v1(const MeshDataVertexAttribsAllocParams&, const u8*, u64,
                                                const char*, const char*, const char*) {
    return nullptr;
}

// The memory passed in is neither read nor kept, and stays the caller's to free.
Model* Kernel::load_model_from_memory_gltf_v1(const MeshDataVertexAttribsAllocParams&, const u8*, u64,
                                              const char*, const char*, const char*, const void*, u64,
                                              const char*) {
    return nullptr;
}

// The scene is left as it was, so a caller that gets false has nothing to undo.
bool Kernel::load_scene_from_file_lib3ds_v1(Scene*, const char*, const char*, const char*) { return false; }

bool Kernel::load_scene_from_file_fbx_v1(Scene*, const char*, const char*, const char*) { return false; }

void Kernel::set_current_3d_obj_loader_name(const char* name) {
    // The setter and the getter take the same lock, so one thread may set the name while another
    // reads it.
    std::lock_guard lock(loader_mutex_);
    // A null name is stored as an empty string, since a std::string cannot be assigned from null.
    loader_name_ = name ? name : "";
}

// Returns a copy made under the lock, so a later change of the name does not reach a string
// already handed out.
std::string Kernel::get_current_3d_obj_loader_name() const {
    std::lock_guard lock(loader_mutex_);
    return loader_name_;
}

// Agrees with the loaders above: a caller that asks first is told no for every extension and
// loader name.
bool Kernel::loader3d_is_extension_supported(const char*, const char*) const { return false; }

}  // namespace tdc
