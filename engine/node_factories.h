#pragma once
// Factories that create a registry record together with its core node (an `OwnedNode` of the core
// class, initialised with no renderer and no parent) and register it. The record's id is its
// core node's. Without a registry to enter the record in, nothing is created (null).

#include "engine/registry_records.h"

namespace tdn {

class Kernel;
class Scene3d;

// Registered in the given scene holder's registry, else the kernel's.
ScriptRecord* create_script_record(Kernel* kernel, Scene3d* scene = nullptr);
GpuProgramRecord* create_gpu_program_record(Kernel* kernel, Scene3d* scene = nullptr);
TextureRecord* create_texture_record(Kernel* kernel, Scene3d* scene = nullptr);

// Registered in the kernel's scene registry.
RegistryRecord* create_object_record(Kernel* kernel);
CameraRecord* create_camera_record(Kernel* kernel);
RegistryRecord* create_light_record(Kernel* kernel);
RegistryRecord* create_gpu_buffer_record(Kernel* kernel);
RegistryRecord* create_mesh_record(Kernel* kernel);
// A material of the core material manager, which keeps its reference: the record holds the
// other one.
RegistryRecord* create_material_record(Kernel* kernel);
RegistryRecord* create_skybox_record(Kernel* kernel);

// A mesh record around a core mesh node the caller initialised (an OwnedNode, whose reference
// the record takes), attached with the renderer and registered in the kernel's scene registry.
// Without a registry the node is released and nothing is created.
RegistryRecord* adopt_mesh_record(Kernel* kernel, tdc::Renderer* renderer, tdc::Mesh* node);

// A record of `kind` around a core node the caller made (an OwnedNode, whose reference the record
// takes), attached with the renderer (may be null) and registered in the kernel's scene registry.
// Without a registry the node is released and nothing is created.
RegistryRecord* adopt_node_record(Kernel* kernel, u32 kind, tdc::Renderer* renderer, tdc::Node* node);

// The auxiliary box, sphere, circle and line: an object record whose core node is set up by
// `setup` and built before it enters the registry; no init.
template <class Shape, class Setup>
RegistryRecord* create_aux_shape_record(Kernel* kernel, Setup&& setup) {
    auto* node = new OwnedNode<Shape>;
    setup(*node);
    node->build(nullptr);
    return adopt_node_record(kernel, RECORD_KIND_OBJECT, nullptr, node);
}
// A grid (record kind grid) and a keyframe spline (kind spline), initialised with no renderer
// and no parent.
RegistryRecord* create_grid_record(Kernel* kernel);
RegistryRecord* create_spline_record(Kernel* kernel);

// The shape meshes: the core class built with the record's vertex format.
template <class Shape>
RegistryRecord* create_shape_mesh_record(Kernel* kernel, tdc::Renderer* renderer, u32 vertex_format) {
    auto* node = new OwnedNode<Shape>(vertex_format);
    node->init(nullptr, nullptr);
    return adopt_mesh_record(kernel, renderer, node);
}
RegistryRecord* create_polyline_record(Kernel* kernel);
VertexPoolRecord* create_vertex_pool_record(Kernel* kernel);
RegistryRecord* create_font_record(Kernel* kernel);
RegistryRecord* create_particle_system_record(Kernel* kernel);

}  // namespace tdn
