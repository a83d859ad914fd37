/*
 * Creates registry records, nearly all with a core node attached, and hands them to a scene
 * registry that owns them from then on. Most factories end in create_with_node, which makes the
 * node itself, or in adopt_node_record, which takes one the caller made. Both attach the node
 * before registering, so the record already carries its node's id when it enters the registry, and
 * both drop the creator's reference once the record holds its own.
 */
#include "engine/node_factories.h"

#include <memory>

#include "engine/kernel.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "tdc/aux_shapes.h"
#include "tdc/node.h"
#include "tdc/resource.h"
#include "tdc/texture.h"

namespace tdn {

namespace {

// A given scene decides alone: if its registry is null, the result is null and the kernel's
// registry is not tried instead. Callers must check for that.
SceneRegistry* target_registry(Kernel* kernel, Scene3d* scene) {
    if (scene) return scene->registry.get();
    return kernel_scene_registry(kernel);
}

// The registry must not be null here; callers check it first. The returned pointer is borrowed, so
// whoever receives it must not delete it.
template <class Record>
Record* register_record(SceneRegistry* registry, std::unique_ptr<Record> record) {
    Record* out = record.release();
    scene_registry_add(registry, out);  // the registry owns it from here
    return out;
}

// Record first, then its node: constructed, initialised, attached, and left to the record.
template <class Core, class Record>
Record* create_with_node(SceneRegistry* registry, std::unique_ptr<Record> record) {
    // Tested before the node exists, so there is nothing to release on this path; the unused
    // record is freed by its unique_ptr.
    if (!registry) return nullptr;
    auto* node = new OwnedNode<Core>;
    node->init(nullptr, nullptr);
    record->set_core_node(nullptr, node);
    node->release();  // the record's reference is now the one that keeps it
    return register_record(registry, std::move(record));
}

// For kinds that use the plain RegistryRecord. Core picks the node's class and kind is what the
// record reports, so nothing but the caller keeps the two in agreement.
template <class Core>
RegistryRecord* create_base_with_node(Kernel* kernel, u32 kind) {
    return create_with_node<Core>(kernel_scene_registry(kernel), std::make_unique<RegistryRecord>(kind));
}

}  // namespace

ScriptRecord* create_script_record(Kernel* kernel, Scene3d* scene) {
    SceneRegistry* registry = target_registry(kernel, scene);
    if (!registry) return nullptr;
    // A script record gets no core node, which is why it skips create_with_node.
    return register_record(registry, std::make_unique<ScriptRecord>());
}

GpuProgramRecord* create_gpu_program_record(Kernel* kernel, Scene3d* scene) {
    return create_with_node<tdc::GpuProgram>(target_registry(kernel, scene),
                                             std::make_unique<GpuProgramRecord>());
}

TextureRecord* create_texture_record(Kernel* kernel, Scene3d* scene) {
    return create_with_node<tdc::Texture>(target_registry(kernel, scene), std::make_unique<TextureRecord>());
}

CameraRecord* create_camera_record(Kernel* kernel) {
    return create_with_node<tdc::Camera>(kernel_scene_registry(kernel), std::make_unique<CameraRecord>());
}

RegistryRecord* create_light_record(Kernel* kernel) {
    return create_base_with_node<tdc::Light>(kernel, RECORD_KIND_LIGHT);
}

RegistryRecord* create_object_record(Kernel* kernel) {
    return create_base_with_node<tdc::Object>(kernel, RECORD_KIND_OBJECT);
}

RegistryRecord* create_gpu_buffer_record(Kernel* kernel) {
    return create_base_with_node<tdc::GpuBuffer>(kernel, RECORD_KIND_GPU_BUFFER);
}

RegistryRecord* create_skybox_record(Kernel* kernel) {
    return create_base_with_node<tdc::Skybox>(kernel, RECORD_KIND_SKYBOX);
}

RegistryRecord* create_mesh_record(Kernel* kernel) {
    return create_base_with_node<tdc::Mesh>(kernel, RECORD_KIND_MESH);
}

RegistryRecord* create_material_record(Kernel* kernel) {
    SceneRegistry* registry = kernel_scene_registry(kernel);
    if (!registry) return nullptr;
    auto record = std::make_unique<RegistryRecord>(RECORD_KIND_MATERIAL);
    tdc::Material* m = tdc::MaterialMgr::get().create_material(nullptr);
    m->add_ref();  // kept while it is set up, so that a release of the manager's cannot free it
    m->init(nullptr, nullptr);
    record->set_core_node(nullptr, m);
    // Pairs with the add_ref above, not with the creation. One more release here would take away
    // the reference the manager still counts on.
    m->release();
    return register_record(registry, std::move(record));
}

RegistryRecord* adopt_node_record(Kernel* kernel, u32 kind, tdc::Renderer* renderer, tdc::Node* node) {
    SceneRegistry* registry = kernel_scene_registry(kernel);
    if (!registry) {
        // The caller's reference is taken over even on failure, so it is dropped here. After a
        // null return the caller must not use the node, which may be gone.
        node->release();
        return nullptr;
    }
    auto record = std::make_unique<RegistryRecord>(kind);
    record->set_core_node(renderer, node);
    // This has to follow set_core_node: released earlier, the node could be freed before the
    // record holds it.
    node->release();
    return register_record(registry, std::move(record));
}

RegistryRecord* adopt_mesh_record(Kernel* kernel, tdc::Renderer* renderer, tdc::Mesh* node) {
    return adopt_node_record(kernel, RECORD_KIND_MESH, renderer, node);
}

RegistryRecord* create_grid_record(Kernel* kernel) {
    return create_base_with_node<tdc::Grid>(kernel, RECORD_KIND_GRID);
}

RegistryRecord* create_spline_record(Kernel* kernel) {
    return create_base_with_node<tdc::MiniSpline>(kernel, RECORD_KIND_SPLINE);
}

RegistryRecord* create_polyline_record(Kernel* kernel) {
    return create_base_with_node<tdc::Polyline>(kernel, RECORD_KIND_POLYLINE);
}

// The pool has a record type of its own, so this calls create_with_node directly and keeps the
// derived pointer type for the caller.
VertexPoolRecord* create_vertex_pool_record(Kernel* kernel) {
    return create_with_node<tdc::VertexPool>(kernel_scene_registry(kernel),
                                             std::make_unique<VertexPoolRecord>());
}

RegistryRecord* create_font_record(Kernel* kernel) {
    return create_base_with_node<tdc::Font>(kernel, RECORD_KIND_FONT);
}

RegistryRecord* create_particle_system_record(Kernel* kernel) {
    return create_base_with_node<tdc::ParticleSystem>(kernel, RECORD_KIND_PARTICLE_SYSTEM);
}

}  // namespace tdn
