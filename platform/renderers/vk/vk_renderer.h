#pragma once
// The Vulkan renderer: a real Vulkan back-end behind the renderer seam, headless. The loader is
// opened at run time; one instance and one device per GPU are shared by every Vulkan renderer
// object of the process (vk_device.h); objects belong to the renderer that made them and are freed
// with it or with release_resources, after the GPU has finished with them.
//
// Render windows are offscreen (vk_window.h): a ring of three RGBA8 images, cleared to black when
// made, and a depth-stencil image, sized from the window's data. A size change (seen at the next
// frame, or at resize_framebuffers) rebuilds the ring, adds 1 to the swapchain's reset counter and
// marks the swapchain changed until the end of the next presented frame. There is no surface and
// no VkSwapchainKHR: nothing reaches a screen.
//
// Frames: F frames in flight (set_max_frames_in_flight, clamped to 1..3), each a primary command
// buffer with a fence. Frame begin waits for the active frame's fence and begins its command
// buffer, the window's current command list until frame end, which submits it and moves to the
// next frame. Clears and blits outside a frame begin one. Present ends a frame still open, copies
// the current ring image into the presented image (RGBA8, rows top to bottom) and waits for that
// read-back, then moves to the next ring image: reading back at every present makes frames
// synchronous here, whatever F is.
//
// A window is current on one thread at a time (make current, or frame begin on it); another
// thread's request is refused with a trace. Clears and the viewport act on the window current on
// the calling thread. The viewport's origin is the image's top-left corner, as in Vulkan; clears
// are limited to the viewport.
//
// GPU programs (vk_programs.h) need the renderer's device, which comes with its first render
// window. Stages are GLSL for Vulkan compiled by glslang (codes 0 to 5; mesh and task stages are
// refused), each becoming a validated SPIR-V module; glslang's message is the stage's log. There
// is no fixed function: the matrix load and the two-sided light model are traced and ignored.
//
// Device information (the seam's Vulkan device-information block) answers from the tables of
// vk_device_info.h:
// - feature state, by name or index, is the GPU's support: devices are made with every feature
//   their GPU offers;
// - limits are read with the three-component getter of their element type (3u32 for codes 0, 4
//   and 5, 3s32 for 1, 3u64 for 2, 3f32 for 3 and 6), which writes the components the limit has;
//   the window-bound getters read the same table by name: ui32 answers the first component of an
//   integer limit (a 64-bit value saturated, a negative one as 0), f32 that of any limit as a
//   float, 4ui32 and 4f32 every component into the caller's four (the rest untouched; 4ui32 only
//   for integer limits);
// - KHR driver properties by name: driverID and conformanceVersion (major·1000000 +
//   minor·10000 + subminor·100 + patch) numeric, driverName and driverInfo texts; each needs the
//   pointer of its kind;
// - the four NVIDIA driver-version parts use NVIDIA's encoding for vendor 0x10DE (10, 8, 8 and 6
//   bits), else the Vulkan version encoding (major, minor, patch, variant);
// - heap sizes are in MiB, so that they fit 32 bits;
// - names and texts written into a caller's buffer without a size (feature and limit names, the
//   KHR driver text) keep within its first 127 bytes: at most 126 characters and a terminator;
// - the AMD shader-core and NVIDIA mesh-shader properties answer from their extensions' structures
//   and are false on a device without the extension, as is any unknown name.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tdc/renderer.h"
#include "vk_buffers.h"
#include "vk_descriptor_sets.h"
#include "vk_device.h"
#include "vk_explicit.h"
#include "vk_programs.h"
#include "vk_queries.h"
#include "vk_retire.h"
#include "vk_storage_images.h"
#include "vk_targets.h"
#include "vk_textures.h"
#include "vk_window.h"

namespace tdc {

// A GPU of the instance, by its index.
class VkRendererGpu : public RendererGpu {};

class VkRenderer : public Renderer {
public:
    VkRenderer();
    ~VkRenderer() override;

    // Opens the loader and the process's instance (with the layers asked for so far); false with
    // a trace naming the failed step.
    bool init() override;

    u32 get_api_type() const override { return RENDERER_API_VULKAN; }
    // Space-separated words; "validation" enables VK_LAYER_KHRONOS_validation, with its messenger.
    void set_options(const char* options) override;
    RenderWindow* render_window_obtain() override;
    void render_window_dispose(RenderWindow* window) override;
    void render_window_dispose_final(RenderWindow* window) override;
    bool render_window_create(RenderWindow* window, const RenderWindowData& data,
                              RenderWindow* shared) override;
    bool make_current(RenderWindow* window, bool on) override;
    bool present(RendererGpu* gpu, RenderWindow* window) override;
    void resize_framebuffers(RendererGpu* gpu, RenderWindow* window) override;
    void* get_native_context(RenderWindow* window) override;
    RendererGpu* get_default_gpu() override;
    void gpu_release_resources(RendererGpu* gpu) override {}
    bool gpu_create_context(RendererGpu* gpu, RenderWindow* window) override;
    void gpu_release_window_resources(RendererGpu* gpu, RenderWindow* window) override {}
    void gpu_post_context_init(RendererGpu* gpu) override;
    RendererGpu* get_gpu(u32 index) override;
    void vk_add_instance_layer(const char* name) override;
    void vk_add_device_layer(const char* name, u32 gpu_mask) override;
    void vk_add_instance_extension(const char* name) override;
    void vk_add_device_extension(const char* name, u32 gpu_mask) override;
    void set_max_frames_in_flight(u32 frames) override;
    void frame_begin(RendererGpu* gpu, RenderWindow* window) override;
    bool frame_end(RendererGpu* gpu, RenderWindow* window) override;
    void gpu_sync(RendererGpu* gpu) override;
    void before_init_scripts() override {}
    void release_resources(u32 flags) override;
    RenderTarget* render_target_get_by_id(u32 id) override;
    // Scales the target's colour over the current ring image of the window current on this thread.
    bool render_target_blit(RenderTarget* target) override;
    void get_context_version(i32* major, i32* minor) override;
    void clear_color_buffer(const f32* rgba) override;
    void clear_color_buffer_4f(f32 r, f32 g, f32 b, f32 a) override;
    void set_viewport(RendererGpu* gpu, i32 x, i32 y, i32 width, i32 height) override;
    void set_forced_buffer_object_usage(u32 a, u32 b) override;
    bool compile_shader_stage(u32 type, const char* source, char* error, u32 error_size) override;
    bool gpu_program_create(GpuProgramData* data) override;
    bool update_gpu_program_shader(GpuProgramData* data, u32 stage, const char* text, u64 length) override;
    bool gpu_program_bind(GpuProgramData* data) override;
    GpuProgramData* get_current_gpu_program_data() override;
    bool gpu_program_create_empty(GpuProgramData* data) override;
    bool gpu_program_add_shader_from_buffer(GpuProgramData* data, u32 stage, const u8* bytes,
                                            u64 size) override;
    bool gpu_program_unbind(GpuProgramData* data) override;
    bool set_current_gpu_program(GpuProgramData* data) override;
    bool gpu_program_set_max_compiler_threads(u32 count) override;
    const char* gpu_program_get_info_log(GpuProgramData* data) override;
    bool gpu_program_bind_vertex_attrib_location(GpuProgramData* data, const char* name,
                                                 i32 location) override;
    i32 gpu_program_get_vertex_attrib_location(GpuProgramData* data, const char* name) override;
    bool gpu_program_run_compute(GpuProgramData* data, u32 x, u32 y, u32 z) override;
    bool gpu_program_run_compute_group_size(GpuProgramData* data, u32 x, u32 y, u32 z, u32 size_x, u32 size_y,
                                            u32 size_z) override;
    bool gpu_program_add_spirv_module(GpuProgramData* data, u32 stage) override;
    bool gpu_program_add_d3d_shader(GpuProgramData* data, u32 stage) override;
    // Uniforms reach Vulkan programs through descriptor sets and push constants, not by name:
    // these answer false (0, 0xFFFFFFFF) with a debug trace.
    bool gpu_program_set_uniform(GpuProgramData* data, const char* name, u32 type, u32 components, u32 count,
                                 const void* values) override;
    bool gpu_program_set_uniform_subroutines(GpuProgramData* data, u32 stage,
                                             const UniformSubroutines& selection) override;
    u64 gpu_program_get_uniform_block_size(GpuProgramData* data, const char* block, u32 index) override;
    u32 gpu_program_get_uniform_block_binding(GpuProgramData* data, u32 index) override;
    bool gpu_program_set_uniform_block_binding(GpuProgramData* data, u32 index, u32 binding) override;
    bool gpu_program_set_shader_storage_block_binding(GpuProgramData* data, u32 index, u32 binding) override;
    bool gpu_program_get_uniform_size_and_offset(GpuProgramData* data, const char* name, i32* size,
                                                 i32* offset) override;
    bool gpu_program_get_uniform_array_stride(GpuProgramData* data, const char* name, i32* stride) override;
    u32 gpu_program_get_interface_block_index(GpuProgramData* data, const char* interface_name,
                                              const char* name) override;
    bool texture_upload(Texture* texture) override;
    // Cube maps become six-layer cube images. Binding one only checks that it is there: the
    // renderer has no fixed-function path to texture (pipelines take images from descriptor sets).
    bool texture_cubemap_upload(u32 id, u32 size, const u8* const faces[6]) override;
    bool texture_cubemap_bind(u32 id) override;
    const char* get_api_name() const override { return "Vulkan"; }
    void set_current_renderer_gpu(RendererGpu* gpu) override;
    RendererGpu* get_current_renderer_gpu() override;
    void enable_gpu_bugfixes(const char* name, bool enabled) override;
    void after_kill_notify() override {}
    void load_fixed_function_matrices(const f32* projection, const f32* modelview, i32 a, i32 b) override;
    void set_two_sided_light_model(bool on) override;
    // Buffer objects live in host-visible memory of the current window's device (vk_buffers.h);
    // uniform buffers reach programs through descriptor sets, so binding one by index is refused.
    // A vertex layout is kept per window; a pipeline built with "HAS_VERTEX_BINDING" takes the
    // current window's layout as its vertex input (one binding per attribute; divisors 0 and 1),
    // and its draws bind the layout's buffers, refused when the layout's shape is not the one the
    // pipeline was built with or a draw would read past a buffer. Indexed draws read the layout's
    // index buffer. The fixed-function state answers false (vk_geometry.cpp). Draws and the line
    // width record into the current command list, within a render pass and with a bound pipeline
    // that takes the primitive; any other draw is refused with a trace and not recorded. Scene
    // draws (a draw on the frame command buffer with no pipeline state bound, outside an explicit
    // render pass) draw as on OpenGL with the bound GPU program instead: see scene_draw below.
    u32 get_context_group() override;
    BufferObjectPtr buffer_create(u32 target, u32 usage, u64 size, const void* data) override;
    bool buffer_upload(BufferObject* buffer, u64 offset, u64 size, const void* data) override;
    void* buffer_map(BufferObject* buffer, u64 offset, u64 length, u32 access) override;
    bool buffer_unmap(BufferObject* buffer) override;
    bool buffer_bind_base(BufferObject* buffer, u32 index) override;
    bool set_vertex_layout(const VertexLayout* layout) override;
    bool set_kept_vertex_layout(const VertexLayout* layout, BufferObjectLedger::CheckedLayout* kept) override;
    bool draw_arrays(u32 primitive, u32 first, u32 count, u32 instances) override;
    bool draw_indexed(u32 primitive, u32 first, u32 count, u32 instances) override;
    bool set_color(f32 r, f32 g, f32 b, f32 a) override;
    bool set_lighting(bool on) override;
    bool set_point_size(f32 size) override;
    bool set_line_width(f32 width) override;
    // No fixed-function lights or material, and textures reach draws through descriptor sets: no
    // units to bind (vk_geometry.cpp).
    u32 get_max_lights() override { return 0; }
    bool light_set_ambient(u32 light, const f32* rgba) override;
    bool light_set_diffuse(u32 light, const f32* rgba) override;
    bool light_set_specular(u32 light, const f32* rgba) override;
    bool light_set_position(u32 light, const f32* xyzw) override;
    bool light_set_state(u32 light, bool on) override;
    bool material_set_ambient(const f32* rgba, i32 face) override;
    bool material_set_diffuse(const f32* rgba, i32 face) override;
    bool material_set_specular(const f32* rgba, i32 face) override;
    bool material_set_shininess(f32 shininess) override;
    u32 get_max_texture_units() override { return 0; }
    bool texture_bind(u32 unit, Texture* texture) override;

    // Explicit APIs (vk_pipelines.cpp, vk_command_lists.cpp). Pipelines use dynamic rendering into
    // what they were built for: an RGBA8 colour and the window's depth format, or the colour
    // buffers, depth and samples of the render target of value 2 (rebuilt at the next bind when
    // that target was given other buffers; a draw into a pass of another shape is refused), with the
    // viewport, scissor, line width and primitive topology dynamic; the viewport is flipped so that y points
    // up and front faces wind as in OpenGL. Codes: primitive types the seam's (line loops are not offered);
    // fill mode 0 points, 1 lines, 2 filled; cull mode 0 none, 1 back, 2 front, 3 both; blend factors those
    // of the shared code table (tdc/render_codes.h); another code fails the build with a trace. The build
    // value is 0 or a built descriptor set, whose layout and push ranges the pipeline takes; value 2 of the
    // second form a render target id or 0. The vertex layout's shape (with a vertex binding) is part of the
    // pipeline: a pipeline follows it, its program's revision and a program's end at its next bind. On a
    // device with the rasterization extras (VkSharedDevice::raster_extras, which lavapipe offers) the colour
    // mask, the patch vertex count and the line stipple (a solid pattern turns it off, as in OpenGL) are
    // dynamic state, recorded at each bind and when they change under a bound pipeline; elsewhere
    // the colour mask and patch count are part of the pipeline too and line stipple is not offered.
    // Null for a list is the current command list: the one set, else the window's frame command
    // buffer. Render passes draw into the ring image of the list's swapchain buffer index (the
    // window's current one for the frame command buffer) or into a render target by id, with the
    // window's or the target's depth image; the flag clears both (black and depth 1, or the third
    // form's colour and depth). Lists are submitted with a fence of their own and waited for before
    // they are reset, opened again or killed. Bundles record whole render passes and are played
    // outside the primary's render passes.
    PipelineStateRecord* pipeline_state_create(RendererGpu* gpu) override;
    PipelineStateRecord* pipeline_state_get_by_id(u32 id) override;
    bool pipeline_state_kill(PipelineStateRecord* state) override;
    bool pipeline_state_build(PipelineStateRecord* state, i32 value) override;
    bool pipeline_state_build_v3(PipelineStateRecord* state, i32 value_1, i32 value_2) override;
    bool pipeline_state_bind(PipelineStateRecord* state) override;
    CommandList* command_list_get_by_id(u32 id) override;
    CommandList* command_list_create(RendererGpu* gpu, i32 type) override;
    RendererGpu* gpu_get_for_command_buffer(i32 gpu_index) override;
    bool command_list_kill(CommandList* list) override;
    void command_list_set_current(RendererGpu* gpu, CommandList* list) override;
    bool command_list_open(CommandList* list) override;
    bool command_list_close(CommandList* list) override;
    bool command_list_reset(CommandList* list) override;
    bool command_list_execute(CommandList* list) override;
    bool command_list_execute_secondary_cmd(CommandList* primary, CommandList* secondary) override;
    bool command_list_execute_all_secondary_cmds(CommandList* list) override;
    bool command_list_render_pass_begin(CommandList* list, bool clear) override;
    bool command_list_render_pass_begin_v2(CommandList* list, u32 value, bool clear) override;
    bool command_list_render_pass_begin_v3(CommandList* list, const f32* values, u32 value,
                                           bool clear) override;
    bool command_list_render_pass_end(CommandList* list) override;
    bool command_list_pipeline_barrier(CommandList* list) override;
    bool command_list_frame_begin(CommandList* list) override;
    bool command_list_frame_end(CommandList* list) override;
    void command_list_bundle_begin(CommandList* list) override;
    void command_list_bundle_end(CommandList* list) override;
    void command_list_set_swapchain_buffer_index(CommandList* list, u32 index) override;
    void set_next_frame_command_buffer(CommandList* list) override;
    bool vk_command_buffer_begin(CommandList* list) override;
    bool vk_command_buffer_end(CommandList* list) override;
    bool vk_command_buffer_submit(CommandList* list) override;
    u32 swapchain_get_buffer_count(RendererGpu* gpu) override;
    u32 swapchain_get_current_buffer_index(RendererGpu* gpu) override;
    i32 swapchain_get_reset_counter(RendererGpu* gpu) override;
    bool swapchain_has_changed(RendererGpu* gpu) override;
    u32 vk_frame_get_max_concurrent_frames() override;
    i32 vk_frame_get_active_command_buffer_index(RendererGpu* gpu) override;
    void vk_frame_set_active_command_buffer_index(RendererGpu* gpu, i32 index) override;
    bool vk_frame_command_buffer_begin(RendererGpu* gpu, bool wait, bool render_pass) override;
    bool vk_frame_command_buffer_end(RendererGpu* gpu, bool submit, bool render_pass) override;
    bool wait_for_gpu_completion(RendererGpu* gpu) override;
    bool tessellation_set_num_patch_vertices(i32 count) override;
    bool set_line_stipple(i32 factor, u16 pattern) override;
    bool set_color_mask(u8 red, u8 green, u8 blue, u8 alpha) override;
    bool draw_mesh_tasks(CommandList* list, u32 a, u32 b) override;
    void conservative_rasterization_get_properties_nv(i32* a, i32* b, i32* c) override;
    void conservative_rasterization_set_sub_pixel_precision_bias_nv(i32 x_bits, i32 y_bits) override;
    void shader_thread_group_get_properties_nv(i32* a, i32* b, i32* c) override;
    bool gl1_draw_rgb_triangle_v1() override;

    // Descriptor sets (vk_descriptor_sets.cpp): GPU buffers and textures so far; resources are added
    // before the build, which makes the layout; pushes fit the set's ranges within 128 bytes and
    // need a bound pipeline state built from the set.
    u32 descriptorset_create(RendererGpu* gpu) override;
    void descriptorset_kill(u32 ds) override;
    u64 descriptorset_add_resource_gpu_buffer(u32 ds, GpuBufferData* buffer, u64 binding,
                                              i32 stages) override;
    bool descriptorset_update_resource_gpu_buffer(u32 ds, u64 handle, GpuBufferData* buffer, u64 binding,
                                                  i32 stages) override;
    u64 descriptorset_add_resource_texture(u32 ds, TextureData* texture, TextureSampler* sampler, u64 binding,
                                           i32 stages) override;
    bool descriptorset_update_resource_texture(u32 ds, u64 handle, TextureData* texture,
                                               TextureSampler* sampler, u64 binding, i32 stages) override;
    bool descriptorset_build(u32 ds) override;
    bool descriptorset_update(u32 ds) override;
    bool descriptorset_bind(u32 ds) override;
    bool descriptorset_add_push_constant_range(u32 ds, u64 offset, u64 size, i32 stages) override;
    void push_constant(CommandList* list, u32 ds, const void* bytes, u64 size, u64 offset,
                       i32 stages) override;
    // Samplers (vk_samplers.cpp): a VkSampler from the codes; binding one only checks it is there,
    // as samplers reach shaders through descriptor sets, which keep the samplers they were written with.
    TextureSampler* texture_sampler_create(RendererGpu* gpu, i32 filter, i32 address, f32 extra_float,
                                           u64 extra_u64) override;
    TextureSampler* texture_sampler_get_by_id(u32 id) override;
    bool texture_sampler_kill(TextureSampler* sampler) override;
    bool texture_sampler_bind(TextureSampler* sampler) override;
    // Storage images (vk_storage_images.cpp): R8G8B8A8 and the float formats the device stores,
    // in the general layout. Only free-standing storage images enter descriptor sets as storage
    // images; copies are recorded on the current command list, outside a render pass, and scale
    // the source over the destination. A texture copied into becomes RGBA8 of the storage image's
    // size. Render targets' colours rest in the general layout: a layout change is recorded and
    // undone at once, as every later use expects the resting layout.
    // Ray-tracing storage images are not offered (no ray tracing on the devices here).
    u64 descriptorset_add_resource_storage_image(u32 ds, i32 storage_image, TextureData* texture,
                                                 RenderTarget* target, u64 index, u64 binding,
                                                 i32 stages) override;
    bool descriptorset_update_resource_storage_image(u32 ds, u64 handle, i32 storage_image,
                                                     TextureData* texture, RenderTarget* target, u64 index,
                                                     u64 binding, i32 stages) override;
    // Render-target colours (vk_descriptor_targets.cpp), sampled in the general layout the colours
    // rest in; multisampled targets are refused. A set written before its target was resized
    // binds again after an update; a destroyed target leaves its sets until it is replaced.
    u64 descriptorset_add_resource_rt_color(u32 ds, RenderTarget* target, u64 index, TextureSampler* sampler,
                                            u64 binding, i32 stages) override;
    bool descriptorset_update_resource_rt_color(u32 ds, u64 handle, RenderTarget* target, u64 index,
                                                TextureSampler* sampler, u64 binding, i32 stages) override;
    // Texture arrays (vk_descriptor_kinds.cpp) of up to kMaxTextureArray elements; unfilled ones
    // show a 1 x 1 opaque black texture through the default sampler.
    static constexpr u32 kMaxTextureArray = 1024;
    u64 descriptorset_add_resource_empty_texture_array(u32 ds, u32 count, u64 binding, i32 stages) override;
    bool descriptorset_update_resource_texture_array(u32 ds, u64 handle, u64 element, TextureData* texture,
                                                     TextureSampler* sampler) override;
    // Meshes' arrays (vk_descriptor_kinds.cpp): storage buffers of their GPU copies, made or
    // refreshed at each write of the set; the first vertex buffer of the copy (the whole vertex
    // when interleaved) and its 32-bit indices (a mesh of 16-bit indices is refused at the write).
    // Geometry cores are pushed before the set is built and before their arrays are added; a set
    // whose mesh is destroyed is not written or bound again.
    void descriptorset_push_geometry_core(u32 ds, MeshData* mesh) override;
    u64 descriptorset_add_all_geometry_cores_vertices(u32 ds, u64 binding, i32 stages) override;
    u64 descriptorset_add_all_geometry_cores_indices(u32 ds, u64 binding, i32 stages) override;
    u64 descriptorset_add_resource_vertex_buffer(u32 ds, MeshData* mesh, u64 binding, i32 stages) override;
    u64 descriptorset_add_resource_index_buffer(u32 ds, MeshData* mesh, u64 binding, i32 stages) override;
    i32 vk_create_storage_image(RendererGpu* gpu, u32 width, u32 height, PIXEL_FORMAT format) override;
    void vk_kill_storage_image(RendererGpu* gpu, i32 id) override;
    bool vk_gpu_render_target_copy_from_storage_image(RenderTarget* target, u64 index, i32 id) override;
    bool vk_texture_copy_from_storage_image(RendererGpu* unused, TextureData* texture, i32 id) override;
    bool render_target_copy_color(RenderTarget* from, RenderTarget* to, u64 index) override;
    bool render_target_update_color_layout(RenderTarget* target, u64 index, i32 layout) override;

    bool set_point_sprite(bool on) override;
    bool read_presented_image(RenderWindow* window, PresentedImage* out) override;
    // The device name, its API version ("1.3.230") and the SPIR-V version stages are compiled to.
    RenderWindow* get_current_render_window() override;
    const char* get_renderer_model() override;
    const char* get_api_version() override;
    const char* get_shading_language_version() override;
    // The device's vendor by its id (null for an id it does not know) and its Vulkan version.
    const char* get_renderer_vendor() override;
    // The capability table: the current GPU's limit table by name, integer limits only.
    u64 get_num_capabilities() override;
    const char* get_capability_name(u64 index) override;
    bool check_capability(const char* name) override;
    bool get_capability_4i(const char* name, i32* x, i32* y, i32* z, i32* w) override;
    // Queries and timers (vk_queries.cpp), recorded into the command buffer draws record into.
    u32 query_create() override;
    void query_kill(u32 id) override;
    bool query_start(u32 id, const char* type) override;
    bool query_stop(u32 id, const char* type) override;
    bool query_is_available(u32 id) override;
    i32 query_get(u32 id) override;
    u32 gpu_timer_start() override;
    void gpu_timer_stop(u32 id) override;
    u32 gpu_timer_read(u32 id) override;

    // Vulkan device information.
    u64 instance_get_num_layers(i32) override;
    const char* instance_get_layer_name(i32, u64 index) override;
    u64 instance_get_num_extensions(i32) override;
    const char* instance_get_extension_name(i32, u64 index) override;
    u64 get_num_gpus(i32) override;
    const char* gpu_get_name(i32, u64 gpu) override;
    u64 gpu_get_vendor_id(i32, u64 gpu) override;
    u64 gpu_get_device_id(i32, u64 gpu) override;
    u64 gpu_get_num_extensions(i32, u64 gpu) override;
    const char* gpu_get_extension_name(i32, u64 gpu, u64 index) override;
    u64 gpu_get_num_layers(i32, u64 gpu) override;
    const char* gpu_get_layer_name(i32, u64 gpu, u64 index) override;
    bool gpu_get_api_version(i32, u64 gpu, i32, u32* major, u32* minor, u32* patch) override;
    bool gpu_get_nvidia_driver_version(i32, u64 gpu, u32* a, u32* b, u32* c, u32* d) override;
    u64 gpu_get_num_memory_heaps(i32, u64 gpu) override;
    u32 gpu_get_heap_size(i32, u64 gpu, u64 heap) override;
    bool gpu_properties_get_device_type(RendererGpu* gpu, u32* type) override;
    bool vk_shader_core_properties_amd_get_value(RendererGpu* gpu, const char* name, u32* value) override;
    bool vk_driver_properties_khr_get_value(RendererGpu* gpu, const char* name, i32* value,
                                            char* text) override;
    bool gpu_get_num_physical_device_features(RendererGpu* gpu, u64* count) override;
    bool gpu_get_physical_device_feature_vulkan_version(RendererGpu* gpu, u64 index, u32* major,
                                                        u32* minor) override;
    bool gpu_get_physical_device_feature_value(RendererGpu* gpu, u64 index, u32* value) override;
    bool gpu_get_physical_device_feature_name(RendererGpu* gpu, u64 index, char* name) override;
    bool gpu_get_physical_device_feature_index(RendererGpu* gpu, const char* name, u64* index) override;
    bool gpu_get_num_physical_device_limits(RendererGpu* gpu, u64* count) override;
    bool gpu_get_physical_device_limit_type(RendererGpu* gpu, u64 index, u32* code) override;
    bool gpu_get_physical_device_limit_name(RendererGpu* gpu, u64 index, char* name) override;
    bool gpu_get_physical_device_limit_index(RendererGpu* gpu, const char* name, u64* index) override;
    bool gpu_get_physical_device_limit_3u32(RendererGpu* gpu, u64 index, u32* x, u32* y, u32* z) override;
    bool gpu_get_physical_device_limit_3s32(RendererGpu* gpu, u64 index, i32* x, i32* y, i32* z) override;
    bool gpu_get_physical_device_limit_3f32(RendererGpu* gpu, u64 index, f32* x, f32* y, f32* z) override;
    bool gpu_get_physical_device_limit_3u64(RendererGpu* gpu, u64 index, u64* x, u64* y, u64* z) override;
    bool vk_gpu_is_extension_supported(RendererGpu* gpu, const char* name) override;
    u32 vk_get_feature_state(RendererGpu* gpu, const char* name) override;
    u32 vk_gpu_get_limit_ui32(RendererGpu* gpu, const char* name) override;
    f32 vk_gpu_get_limit_f32(RendererGpu* gpu, const char* name) override;
    bool vk_gpu_get_limit_4ui32(RendererGpu* gpu, const char* name, u32* values) override;
    bool vk_gpu_get_limit_4f32(RendererGpu* gpu, const char* name, f32* values) override;
    bool vk_mesh_shader_get_property_value_nv(RendererGpu* gpu, const char* name, u32* x, u32* y,
                                              u32* z) override;

    // Render state (vk_render_state.cpp): the clears, viewport, scissor box and scissor state are
    // the current window's; vsync is kept and reported. Depth test, depth writes and function,
    // blending and its factors, and culling (face and winding, at rasterizer_apply_states) are the
    // current window's too, for the pipelines of its scene draws; pipeline states keep their own
    // attributes. The rest is pipeline state on Vulkan (or
    // has no Vulkan counterpart): traced at debug level and ignored (false). Multisampling answers
    // 1 and 0: windows draw single-sampled.
    bool set_vsync(RenderWindow* window, bool enabled) override;
    bool get_vsync(RenderWindow* window, i32* state) override;
    bool delay_before_swap_nv(RenderWindow* window, f32 delay) override;
    bool set_scissor(RendererGpu* gpu, i32 x, i32 y, i32 width, i32 height) override;
    bool set_viewport_scissor(RendererGpu* gpu, i32 x, i32 y, i32 width, i32 height) override;
    bool set_scissor_state(bool enabled) override;
    bool clear_depth_buffer(f32 depth) override;
    bool clear_color_depth_buffers(f32 r, f32 g, f32 b, f32 a, f32 depth) override;
    bool clear_stencil_buffer(i32 value) override;
    bool clear_color_depth_stencil_buffers(f32 r, f32 g, f32 b, f32 a, f32 depth, i32 stencil) override;
    bool clear_depth_f(f32 depth) override;
    bool set_depth_test_state(bool enabled) override;
    bool set_depth_buffer_writing_state(bool enabled) override;
    bool set_depth_test_func(i32 function) override;
    bool set_depth_range_f(f32 near_value, f32 far_value) override;
    bool set_depth_bounds(f32 min_depth, f32 max_depth) override;
    bool set_clip_control(i32 origin, i32 depth_mode) override;
    bool rasterizer_set_cull_state(bool enabled) override;
    bool rasterizer_set_cull_face(i32 face) override;
    bool rasterizer_set_ccw(bool ccw) override;
    bool rasterizer_set_msaa_state(bool enabled) override;
    bool rasterizer_set_polygon_mode(i32 face, i32 mode) override;
    bool rasterizer_apply_states() override;
    bool set_blending_state(bool enabled) override;
    bool set_blending_factors(i32 source, i32 destination) override;
    bool set_blend_equation(i32 equation) override;
    bool set_blend_color(const f32* rgba) override;
    bool enable_state(const char* name) override;
    bool disable_state(const char* name) override;
    u32 memory_barrier_code_from_name(const char* name) override;
    bool memory_barrier(u32 code) override;
    i32 get_msaa_samples() override;
    i32 get_msaa_samples_2() override;
    bool set_texture2d_state(bool enabled) override;
    bool set_depth_bias_factors(f32 first_factor, f32 second_factor) override;
    bool set_depth_bias_state(bool enabled) override;
    bool shadow_mapping_prepare_light_pass(RenderTarget* target, u32 value, const f32* projection,
                                           const f32* view, GpuProgramData* program) override;
    bool shadow_mapping_finish_light_pass(RenderTarget* target, u32 value) override;
    bool shadow_mapping_enable_zpass_states() override;
    bool shadow_mapping_disable_zpass_states() override;
    bool shadow_mapping_enable_zpass_states_v2(i32 value) override;
    bool shadow_mapping_disable_zpass_states_v2(i32 value) override;

    // What the renderer was given.
    std::string options() const;
    u32 max_frames_in_flight() const;
    void forced_buffer_object_usage(u32* a, u32* b) const;
    std::vector<std::string> gpu_bugfixes() const;

    // The swapchain of a window: ring size, current ring image, reset counter and changed flag;
    // false for a window that is not one of this renderer's created windows.
    struct Swapchain {
        u32 image_count = 0;
        u32 current_image = 0;
        i32 reset_counter = 0;
        bool changed = false;
    };
    bool swapchain_state(RenderWindow* window, Swapchain* out);
    // The frames in flight of a window: their count, the active one and its command buffer (the
    // window's current command list while a frame is open, else null).
    struct Frames {
        u32 count = 0;
        u32 active = 0;
        VkCommandBuffer commands = VK_NULL_HANDLE;
    };
    bool frames_state(RenderWindow* window, Frames* out);

    // Render targets of the renderer's device (vk_targets.h, vk_renderer_targets.cpp). Binding one
    // makes the clears and scene draws of the window current on this thread draw into it (its
    // clears reach every colour and its depth); null draws into the window again. The creators make
    // 0 to 8 RGBA8 colour buffers (pixel formats with 8-bit channels only), flag A (or the first 1)
    // a depth buffer, integer D the samples (0 or 1: none; else a sample count the device offers);
    // filtering, rectangle and mipmap flags change nothing, and cube maps and 2D arrays are not
    // offered. Clears, resize and resolves are recorded into the window's frame command buffer,
    // refused inside a render pass; images the recorded commands use are retired, not destroyed,
    // when the target is resized or killed. Resolves copy colours of one size and sample count,
    // resolve a multisampled source into a single-sampled one, and scale across sizes; depth goes
    // along only between depth buffers of one size and sample count.
    RenderTarget* render_target_create(u32 width, u32 height);
    bool render_target_bind(RenderTarget* target) override;
    bool render_target_destroy(RenderTarget* target);
    RenderTarget* render_target_create(RendererGpu* gpu, u32 width, u32 height, PIXEL_FORMAT format,
                                       u64 color_count, bool a, bool b, bool c, i32 d, bool e) override;
    RenderTarget* render_target_create_rb_depth_color(RendererGpu* gpu, u32 width, u32 height,
                                                      PIXEL_FORMAT format, u32 depth, u64 color_count, u32,
                                                      i32 d) override;
    RenderTarget* render_target_create_rect(RendererGpu* gpu, u32 width, u32 height, PIXEL_FORMAT format,
                                            u32 depth, u32, bool b, u32, i32 d) override;
    RenderTarget* render_target_create_depth_only(RendererGpu* gpu, u32 width, u32 height, bool flag,
                                                  u32) override;
    RenderTarget* render_target_create_depth_only_rect(RendererGpu* gpu, u32 width, u32 height, bool flag,
                                                       u32) override;
    RenderTarget* render_target_alloc() override;
    bool render_target_init_2d(RendererGpu* gpu, RenderTarget* target, u32 width, u32 height, i32 format,
                               u64 color_count, bool a, bool b, bool c, i32 d, bool e) override;
    bool render_target_unbind(RenderTarget* target) override;
    bool render_target_bind_v2(RenderTarget* target, u32 index) override;
    bool render_target_unbind_v2(RenderTarget* target, u32 index) override;
    bool render_target_kill(RendererGpu* gpu, RenderTarget* target) override;
    RenderTarget* render_target_get_current() override;
    void render_target_clear_color_buffer(RenderTarget* target, i32 index, f32 r, f32 g, f32 b,
                                          f32 a) override;
    void render_target_clear_depth_buffer(RenderTarget* target, f32 depth) override;
    void render_target_resize(RenderTarget* target, u32 width, u32 height) override;
    void render_target_resolve_multisampling(u32 source, u32, u32, u32 destination, u32, u32) override;
    void render_target_resolve_multisampling_v2(u32 source, u32, u32, u32 destination, u32, u32, bool flag_a,
                                                bool flag_b, u64 value_a, u64 value_b) override;
    // Colour buffer `index` as RGBA8 rows from top to bottom, as far as submitted work drew it
    // (a multisampled one resolved).
    bool render_target_read(RenderTarget* target, PresentedImage* out, u32 index = 0);
    // A target's draws are recorded in the window's frame command buffer, which frame end
    // submits: submit answers whether the target is one of this renderer's (and, for _v2, whether
    // the index names a frame in flight, 0 to 2). The swapchain buffer index is kept per frame's
    // command buffer (vk_target_ops.cpp).
    bool render_target_submit(RenderTarget* target) override;
    bool render_target_submit_v2(RenderTarget* target, u32 index) override;
    void render_target_set_command_buffer_swapchain_buffer_index(RenderTarget* target, u64 command_buffer,
                                                                 u32 swapchain_buffer) override;
    // The swapchain buffer chosen for the frame's command buffer; VkTargets::kUnset for none.
    u32 render_target_swapchain_buffer(RenderTarget* target, u32 command_buffer);

    // Texture copies of every kind (vk_texture_data.cpp): 1D, 2D, arrays and cube maps of 8-bit
    // or float channels as RGBA8 or RGBA32F images of one level; compressed formats are refused.
    bool upload_to_gpu_memory(RendererGpu* gpu, TextureData* data, u64 value) override;
    bool copy_sub_texture(TextureData* source, TextureData* destination, i32 x, i32 y, i32 width,
                          i32 height) override;
    bool gpu_mem_to_cpu_mem_pf12(TextureData* data) override;
    bool gpu_mem_to_cpu_mem_pf34(TextureData* data) override;
    // A texture's image read back as RGBA8 rows; false when it has none.
    bool texture_read_back(const Texture* texture, std::vector<u8>* rgba, u32* width, u32* height);
    // A SPIR-V module from outside for a stage of a program: validated before the driver sees it.
    bool gpu_program_add_spirv_module(GpuProgramData* data, u32 stage, const u32* words, u64 count);
    // The SPIR-V of a program's built stage, its revision, and the modules handed to the driver.
    std::vector<u32> gpu_program_spirv(const GpuProgramData* data, u32 stage) const;
    u32 gpu_program_revision(const GpuProgramData* data) const;
    u64 shader_modules_made() const;
    // How many buffer objects hold device memory.
    size_t buffer_objects_held() const { return buffers_.held(); }
    // How many objects (buffers, pipelines) wait for command buffers that used them to finish.
    size_t objects_retired() const { return retire_.retired(); }

    // Overlays (vk_overlay.cpp): drawn into the window's ring image in a pass of their own on its
    // frame command buffer, also while a render target is bound; a scene draws' pass ends first, a
    // script's render pass open there refuses the draw, and a pipeline state the script bound there
    // is bound again afterwards. Textures without an image are uploaded first.
    bool overlay_draw(RendererGpu* gpu, RenderWindow* window, const OverlayDrawData& data) override;
    // A window's overlay ring: its slots, their bytes, and how many times a batch made one grow.
    struct OverlayRing {
        u32 slots = 0;
        u64 bytes = 0;
        u64 growths = 0;
    };
    bool overlay_ring(RenderWindow* window, OverlayRing* out);

    // The device the renderer's windows and objects live on; null before its first window.
    std::shared_ptr<VkSharedDevice> device() const;

protected:
    void buffer_free(BufferObject* buffer) override;

private:
    VkRenderWindow* as_window(RenderWindow* window, const char* operation, bool created = true);
    // The window current on this thread, or null with a warning naming the operation.
    VkRenderWindow* current_window(const char* operation);
    const VkGpuInfo* gpu_info(u64 index) const;
    const VkGpuInfo* gpu_info(RendererGpu* gpu) const;
    std::shared_ptr<VkSharedDevice> device_for(u32 gpu_index);
    bool build_swapchain(VkRenderWindow& w, u32 width, u32 height);
    bool build_frames(VkRenderWindow& w, u32 count);
    // Rebuilds the ring when the window's size or the frame count changed; not while a frame is open.
    bool follow_window(VkRenderWindow& w);
    // Begins the active frame's command buffer when none is open.
    bool begin_recording(VkRenderWindow& w);
    bool end_recording(VkRenderWindow& w);
    // Clears the buffers whose values are given within the viewport (and the scissor box while
    // the scissor test is on); false without a current window.
    bool clear_current(const f32* rgba, const f32* depth, const i32* stencil, const char* operation);
    VkFormat depth_format() const;
    // The command buffer that a list operation, a bind or a draw records into, with its drawing
    // state; null with a trace naming the operation when there is none.
    VkCommandBuffer recording_target(CommandList* list, const char* operation, VkRecording** state);
    bool render_pass_begin(CommandList* list, u32 target_id, const f32* clear_values, bool clear,
                           const char* operation);
    // With a vertex binding, the pipeline takes the shape of `vertices` (null: the current window's layout).
    bool build_pipeline(VkPipelineObject& p, const char* operation, const VertexLayout* vertices = nullptr);
    // Hands the pipeline's objects to the retire list; the object keeps its record.
    void retire_pipeline(VkPipelineObject& p);
    // The window's frames were waited for: what they recorded is done with.
    void frames_finished(const VkRenderWindow& w);
    // The vertex input of the current window's layout for a pipeline built with a vertex binding:
    // one binding per attribute; false with a trace without a layout or for an attribute Vulkan
    // cannot read (vk_geometry.cpp).
    struct VertexInput {
        VertexLayout shape;
        std::vector<VkVertexInputBindingDescription> bindings;
        std::vector<VkVertexInputAttributeDescription> attributes;
    };
    bool vertex_input(const char* operation, VertexInput* out, const VertexLayout* layout = nullptr);
    // Whether the current window's layout has the shape the pipeline was built with.
    bool vertex_shape_matches(const VkPipelineObject& p);
    // Checks a draw against the current window's layout and binds its buffers (and its index
    // buffer when indexed) into the command buffer; false with the reason in `why`.
    bool bind_vertex_buffers(VkCommandBuffer cb, const VkPipelineObject& p, bool indexed, u32 first,
                             u32 count, u32 instances, std::string* why,
                             const VertexLayout* layout = nullptr);
    bool draw(const char* operation, bool indexed, u32 primitive, u32 first, u32 count, u32 instances);
    // Scene draws (vk_scene_draws.cpp): on the frame command buffer without a pipeline state bound,
    // a draw opens a pass of its own on the window's draw image and draws with a pipeline made from
    // the bound GPU program, the primitive's class and the vertex layout's shape, kept for later
    // draws. The pass ends before clears, blits, a change of render target, an explicit render pass,
    // a bundle played, a barrier and the end of the frame.
    bool scene_draw(VkCommandBuffer cb, VkRecording& rec, const char* operation, bool indexed, u32 primitive,
                    u32 first, u32 count, u32 instances);
    VkPipelineObject* scene_pipeline(GpuProgramData* data, u32 revision, u32 primitive,
                                     const VertexLayout* layout, const VkAttachmentShape& shape,
                                     const VkRenderWindow::SceneState& state, const char* operation);
    bool resolve_targets(u32 source, u32 destination, const u64* source_index, const u64* destination_index,
                         bool depth, bool linear);
    // What a window's clears and scene draws draw into: its bound target's images, or its ring
    // image and depth.
    VkPassImages draw_pass(VkRenderWindow& w);
    // The attachments of a pipeline built for render target `id` (0: the window's ring); false
    // when that target is gone.
    bool pipeline_shape(i32 id, VkAttachmentShape* out);
    // Ends the scene draws' pass when one is open (in the window's frame command buffer).
    void end_scene_pass(VkCommandBuffer cb, VkRecording& rec);
    void end_scene_pass(VkRenderWindow& w);
    // Records a memory barrier after earlier work on the images, then begins rendering into them
    // (every colour cleared to black and depth to 1, or to `values`' colour and depth) with a
    // y-up viewport; the recording takes the pass's shape, and the command buffer uses the images.
    void begin_rendering(VkCommandBuffer cb, VkRecording& rec, const VkPassImages& images, bool clear,
                         const f32* values);
    bool submit_list(VkCommandListObject& l, const char* operation);
    // Records the colour mask, patch size and line stipple as dynamic state, on a device with the
    // rasterization extras; and into the current recording when a graphics pipeline is bound there.
    void record_raster_state(VkCommandBuffer cb, const VkPipelineObject& p);
    void raster_state_changed();
    VkCommandListObject* as_list(CommandList* list, const char* operation);
    // Before a bundle is recorded anew, reset or killed: refused while a command buffer that plays
    // it is still recording; else the GPU finishes what played it, and those primaries go stale.
    bool release_bundle_players(const VkCommandListObject& bundle, const char* operation);
    // Under the sets' lock: the set of that id, or null with a trace.
    VkDescriptorSetObject* descriptor_set(u32 ds, const char* operation);
    // The same, and built (with a layout); null with a trace.
    VkDescriptorSetObject* built_descriptor_set(u32 ds, const char* operation);
    // A fresh pool and set holding the set's resources; the old pool is retired.
    bool write_descriptor_set(VkDescriptorSetObject& s, const char* operation);
    // The layout and push ranges of a built set, for a pipeline layout; false with a trace.
    bool descriptor_set_layout(u32 ds, VkDescriptorSetLayout* layout,
                               std::vector<VkPushConstantRange>* ranges, const char* operation);
    VkPipelineObject* set_pipeline(VkRecording* rec, u32 ds, const char* operation);
    std::shared_ptr<VkSamplerObject> make_sampler(i32 filter, i32 address, f32 extra_float,
                                                  const char* operation);
    // Under the sets' lock: the sampler object of a sampler (the default one for null).
    std::shared_ptr<VkSamplerObject> sampler_object(TextureSampler* sampler, const char* operation);
    // The entry of a texture with its sampler object (the default one for none); false with a trace.
    bool texture_entry(TextureData* texture, TextureSampler* sampler, u64 binding, i32 stages,
                       const char* operation, VkDescriptorEntry* e);
    // A single-sampled target's colour `index`, or null with a trace naming the operation.
    const VkImageResource* target_colour(RenderTarget* target, u64 index, const char* operation);
    // The entry of a render target's colour; false with a trace.
    bool target_entry(RenderTarget* target, u64 index, TextureSampler* sampler, u64 binding, i32 stages,
                      const char* operation, VkDescriptorEntry* e);
    // The sets holding the target's colours: dropped ones when it is destroyed, else rewritten at
    // their next update for its new images.
    void sets_lose_target(const RenderTarget* target, bool destroyed);
    // Checks and adds or replaces an entry of a set.
    u64 add_entry(u32 ds, VkDescriptorEntry e, const char* operation);
    bool replace_entry(u32 ds, u64 handle, VkDescriptorEntry e, const char* operation);
    // Changes the scene-draw state of the window current on this thread; false without one.
    bool scene_state(const char* operation, const std::function<void(VkRenderWindow&)>& change);
    // The command buffer a copy, clear or resolve records into (the current command list's, else
    // the window's frame one), outside a render pass (a scene draws' pass ends); null with a trace.
    VkCommandBuffer transfer_commands(const char* operation);
    // Replaces the texture's CPU image with its GPU copy, in bytes or floats; false with a trace.
    bool texture_read_back_data(TextureData* data, bool floats, const char* operation);
    // The storage buffer of a mesh's vertices or 32-bit indices (its GPU copy made when missing).
    bool mesh_buffer(MeshData* mesh, bool indices, const char* operation, VkBuffer* out);
    u64 add_mesh_entry(u32 ds, std::vector<MeshData*> meshes, bool indices, u64 binding, i32 stages,
                       const char* operation);
    u64 geometry_cores_entry(u32 ds, bool indices, u64 binding, i32 stages, const char* operation);
    // Under the sets' lock: the 1 x 1 texture of unfilled array elements; null with a trace.
    std::shared_ptr<VkImageResource> default_texture_image(const char* operation);
    // Hands an image let go to the retire list.
    void retire_image(std::shared_ptr<VkImageResource> image);
    // The window's overlay objects, made at its first overlay draw; false, said once, when they do
    // not make.
    bool overlay_objects(VkRenderWindow& w);
    // Traces that the operation is pipeline or fixed-function state on Vulkan; false.
    bool ignored(const char* operation);
    // Starts or stops a query of that type in the recording command buffer; false with a trace.
    bool query_record(u32 id, const char* type, bool start, const char* operation);

    mutable std::mutex mutex_;
    std::string options_;
    VkRequests requests_;
    u32 max_frames_in_flight_ = 1;
    std::vector<std::string> bugfixes_;
    std::shared_ptr<VkSharedInstance> instance_;
    std::shared_ptr<VkSharedDevice> device_;
    std::vector<std::unique_ptr<VkRendererGpu>> gpus_;
    RendererGpu* current_gpu_ = nullptr;
    std::string api_version_;
    VkRetireList retire_;  // outlives every object that retires into it
    VkPrograms programs_;
    VkTextures textures_;
    VkStorageImages storage_;
    VkTargets targets_{retire_};
    VkExplicitState explicit_;
    VkBuffers buffers_{this, retire_};
    VkDescriptorSets sets_;
    VkQueries queries_;
};

}  // namespace tdc
