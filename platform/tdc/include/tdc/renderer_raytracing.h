#pragma once
// Renderer operations of the zelk on-screen display and of hardware ray tracing, a part of the
// renderer interface (tdc::Renderer takes them in). Objects looked up by id arrive null for an id
// that names none. These bodies answer as a renderer without the facility: false, 0, nothing
// written.

#include "tdc/explicit_api.h"
#include "tdc/math.h"
#include "tdc/types.h"

namespace tdc {

class GpuRenderTarget;
class MeshData;
class RendererGpu;

// The display: a text overlay and a triangle drawn into a command list. No font is a null name
// and the size 0.0.
class ZelkOsdOps {
public:
    virtual bool zelk_osd_init(CommandList* list, const char* font_name, f32 font_size) { return false; }
    virtual void zelk_osd_terminate() {}
    virtual void zelk_osd_text_reset() {}
    virtual void zelk_osd_text2d(i32 a, i32 b, f32 c, f32 d, f32 e, f32 f, const char* text) {}
    virtual bool zelk_osd_draw_font(CommandList* list, i32 a, i32 b) { return false; }
    virtual bool zelk_osd_draw_traingle(CommandList* list) { return false; }

protected:
    ~ZelkOsdOps() = default;
};

// A ray-tracing object is an opaque handle (0: none) on one GPU; its acceleration structures,
// instances, recursion depth, pipeline and shader binding table are the renderer's. Property names
// and values, the instance values and the pipeline build's two integers are the renderer's to
// define.
class RaytracingOps {
public:
    virtual bool vk_raytracing_get_property_value_nv(RendererGpu* gpu, const char* name, u32* value) {
        return false;
    }
    virtual bool vk_raytracing_pipeline_get_property_value_u32(RendererGpu* gpu, const char* name,
                                                               u32* value) {
        return false;
    }
    virtual bool vk_raytracing_acceleration_structure_get_property_value_u32(RendererGpu* gpu,
                                                                             const char* name, u32* value) {
        return false;
    }
    virtual bool vk_raytracing_acceleration_structure_get_property_value_u64(RendererGpu* gpu,
                                                                             const char* name, u64* value) {
        return false;
    }
    virtual u64 vk_raytracing_new(RendererGpu* gpu) { return 0; }
    virtual bool vk_raytracing_build_mesh_blas(u64 handle, MeshData* mesh) { return false; }
    virtual bool vk_raytracing_build_mesh_tlas(u64 handle, MeshData* mesh, const mat4& transform) {
        return false;
    }
    // The geometry's value.
    virtual u64 vk_raytracing_blas_add_geometry(u64 handle, MeshData* mesh) { return 0; }
    virtual bool vk_raytracing_build_blas(u64 handle) { return false; }
    // The new instance's index.
    virtual u32 raytracing_tlas_add_instance_data(u64 handle, const mat4& transform, u32 value_1, u32 value_2,
                                                  u32 value_3) {
        return 0;
    }
    virtual void raytracing_tlas_update_instance_transform(u64 handle, u32 instance, const mat4& transform) {}
    // Update false builds the top level anew, true refits it to the instances' transforms.
    virtual bool vk_raytracing_build_tlas(u64 handle, bool update) { return false; }
    virtual bool vk_raytracing_update_tlas_instances(u64 handle) { return false; }
    virtual bool vk_raytracing_set_ray_recursion_depth(u64 handle, u32 depth) { return false; }
    virtual bool vk_raytracing_pipeline_build(u64 handle, PipelineStateRecord* state, i32 value_1,
                                              i32 value_2) {
        return false;
    }
    virtual bool vk_raytracing_pipeline_bind(CommandList* list, PipelineStateRecord* state) { return false; }
    virtual bool vk_raytracing_descriptor_set_bind(CommandList* list, i32 ds) { return false; }
    virtual bool vk_raytracing_shader_binding_table_build(u64 handle, PipelineStateRecord* state) {
        return false;
    }
    virtual bool vk_raytracing_raytrace(CommandList* list, u64 handle, u32 width, u32 height,
                                        GpuRenderTarget* target, u64 color_index) {
        return false;
    }

protected:
    ~RaytracingOps() = default;
};

}  // namespace tdc
