#pragma once
// The core OpenGL renderer: every render window is a framebuffer object of its own OpenGL context,
// which shares objects with the context of the window named as shared. Presenting copies the frame
// into the window's presented image; frame end and present leave a window whose context another
// thread holds to that thread (true, nothing touched). Contexts come from a context backend:
// headless EGL, or EGL on X11 for a render window on a native window, where presenting also shows
// the frame.
//
// GlRenderer is the one implementation of the renderer seam; its operations are defined by object
// kind: contexts and windows (gl_windows.cpp), frames, present and drawing state (gl_frames.cpp),
// devices, settings and identity (gl_renderer.cpp), and per-kind parts that own their objects:
// GPU programs (gl_programs), textures (gl_textures), render targets (gl_targets), buffer objects
// (gl_buffers) and draws with their fixed-function state (gl_draws), keeping objects by context
// group (gl_group) where they need it. A new kind of object is a part of its own, forwarded to
// from gl_renderer.cpp.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gl_buffers.h"
#include "gl_context.h"
#include "gl_draws.h"
#include "gl_functions.h"
#include "gl_programs.h"
#include "gl_samplers.h"
#include "gl_targets.h"
#include "gl_textures.h"
#include "gl_window.h"
#include "tdc/renderer.h"

namespace tdc {

class GlRenderer : public Renderer {
public:
    GlRenderer();
    explicit GlRenderer(std::shared_ptr<GlContextBackend> backend);
    ~GlRenderer() override;

    bool init() override;

    u32 get_api_type() const override { return RENDERER_API_OPENGL; }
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
    // llvmpipe has no variable group size: false with a trace.
    bool gpu_program_run_compute_group_size(GpuProgramData* data, u32 x, u32 y, u32 z, u32 size_x, u32 size_y,
                                            u32 size_z) override;
    // Modules and Direct3D texts belong to the explicit APIs: false, the reason in the stage's log.
    bool gpu_program_add_spirv_module(GpuProgramData* data, u32 stage) override;
    bool gpu_program_add_d3d_shader(GpuProgramData* data, u32 stage) override;
    bool gpu_program_set_uniform(GpuProgramData* data, const char* name, u32 type, u32 components, u32 count,
                                 const void* values) override;
    UniformLookup gpu_program_find_uniform(GpuProgramData* data, const char* name) override;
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
    // Rows go up as decoded: the image's first row at texture coordinate t = 0.
    bool texture_upload(Texture* texture) override;
    bool texture_cubemap_upload(u32 id, u32 size, const u8* const faces[6]) override;
    bool texture_cubemap_bind(u32 id) override;
    bool upload_to_gpu_memory(RendererGpu*, TextureData* data, u64) override {
        return textures_.upload_data(data);
    }
    bool texture_unload(TextureData* data) override { return textures_.unload(data); }
    bool copy_sub_texture(TextureData* source, TextureData* destination, i32 x, i32 y, i32 width,
                          i32 height) override {
        return textures_.copy_sub(source, destination, x, y, width, height);
    }
    bool gpu_mem_to_cpu_mem_pf12(TextureData* data) override {
        return textures_.read_back(data, false, "gpu_mem_to_cpu_mem_pf12");
    }
    bool gpu_mem_to_cpu_mem_pf34(TextureData* data) override {
        return textures_.read_back(data, true, "gpu_mem_to_cpu_mem_pf34");
    }
    // Only a colour buffer of this renderer's targets, index 0 (the only one).
    bool texture_share_render_target(TextureData* data, GpuRenderTarget* target, u64 index) override;
    // glTexSubImage2D from the CPU image's rectangle, or from the caller's texels of a pixel format.
    bool texture_update2d(TextureData* data, i32 x, i32 y, i32 width, i32 height, bool flag) override;
    bool update_gpu_memory_from_buffer(TextureData* data, i32 x, i32 y, i32 width, i32 height,
                                       i32 pixel_format, const void* bytes) override;
    const char* get_api_name() const override { return "OpenGL"; }
    void set_current_renderer_gpu(RendererGpu* gpu) override {}
    RendererGpu* get_current_renderer_gpu() override;
    void enable_gpu_bugfixes(const char* name, bool enabled) override;
    void after_kill_notify() override {}
    void load_fixed_function_matrices(const f32* projection, const f32* modelview, i32 a, i32 b) override;
    void set_two_sided_light_model(bool on) override;
    bool read_presented_image(RenderWindow* window, PresentedImage* out) override;
    // Overlays (gl_overlay.cpp): into the window's own framebuffer even while a render target is
    // bound, with a small program, vertex array and streaming buffers of the window's context,
    // vertex offsets as base vertices; every piece of state it touches is put back. A null window
    // draws into the one current on the calling thread.
    bool overlay_draw(RendererGpu* gpu, RenderWindow* window, const OverlayDrawData& data) override;
    RenderWindow* get_current_render_window() override;
    const char* get_renderer_model() override;
    const char* get_api_version() override;
    const char* get_shading_language_version() override;
    u64 get_num_opengl_extensions(RenderWindow* window) override;
    // Information, capabilities, raw state, queries and timers (gl_renderer_info.cpp), on the
    // current context; extensions on the render window's. GLX and the drivers' memory figures are
    // not offered.
    i32 get_opengl_error(i32 a, i32 b) override;
    const char* get_opengl_error_code_str(i32 code) override;
    const char* get_renderer_vendor() override;
    const char* get_opengl_extension(RenderWindow* window, u64 index) override;
    bool check_opengl_extension(RenderWindow* window, const char* name) override;
    u64 get_num_capabilities() override;
    const char* get_capability_name(u64 index) override;
    bool check_capability(const char* name) override;
    bool get_capability_4i(const char* name, i32* x, i32* y, i32* z, i32* w) override;
    void gl_get_integerv_1i(i32 pname, i32* value) override;
    void gl_get_integerv_4i(i32 pname, i32* x, i32* y, i32* z, i32* w) override;
    void gl_get_integeri_1i(i32 pname, i32 index, i32* value) override;
    u32 query_create() override;
    void query_kill(u32 id) override;
    bool query_start(u32 id, const char* type) override;
    bool query_stop(u32 id, const char* type) override;
    bool query_is_available(u32 id) override;
    i32 query_get(u32 id) override;
    u32 gpu_timer_start() override;
    void gpu_timer_stop(u32 id) override;
    u32 gpu_timer_read(u32 id) override;
    u32 get_context_group() override;
    BufferObjectPtr buffer_create(u32 target, u32 usage, u64 size, const void* data) override;
    bool buffer_upload(BufferObject* buffer, u64 offset, u64 size, const void* data) override;
    void* buffer_map(BufferObject* buffer, u64 offset, u64 length, u32 access) override;
    bool buffer_unmap(BufferObject* buffer) override;
    bool buffer_bind_base(BufferObject* buffer, u32 index) override;
    bool buffer_bind_range(BufferObject* buffer, u32 index, u64 offset, u64 size) override;
    bool buffer_bind(BufferObject* buffer, bool bind) override;
    bool set_vertex_layout(const VertexLayout* layout) override;
    bool set_kept_vertex_layout(const VertexLayout* layout, BufferObjectLedger::CheckedLayout* kept) override;
    bool draw_arrays(u32 primitive, u32 first, u32 count, u32 instances) override;
    bool draw_indexed(u32 primitive, u32 first, u32 count, u32 instances) override;
    bool set_color(f32 r, f32 g, f32 b, f32 a) override;
    bool set_lighting(bool on) override;
    bool set_point_size(f32 size) override;
    bool set_line_width(f32 width) override;
    // Fixed-function lights and material (gl_lighting.cpp); the number of lights is GL_MAX_LIGHTS.
    u32 get_max_lights() override;
    bool light_set_ambient(u32 light, const f32* rgba) override;
    bool light_set_diffuse(u32 light, const f32* rgba) override;
    bool light_set_specular(u32 light, const f32* rgba) override;
    bool light_set_position(u32 light, const f32* xyzw) override;
    bool light_set_state(u32 light, bool on) override;
    bool material_set_ambient(const f32* rgba, i32 face) override;
    bool material_set_diffuse(const f32* rgba, i32 face) override;
    bool material_set_specular(const f32* rgba, i32 face) override;
    bool material_set_shininess(f32 shininess) override;
    // Texture units are the context's combined image units; those below GL_MAX_TEXTURE_UNITS also
    // texture fixed-function draws while a texture is bound to them.
    u32 get_max_texture_units() override;
    bool texture_bind(u32 unit, Texture* texture) override;
    // Sampler objects (gl_samplers.cpp), bound on unit 0.
    TextureSampler* texture_sampler_create(RendererGpu* gpu, i32 filter, i32 address, f32 extra_float,
                                           u64 extra_u64) override;
    TextureSampler* texture_sampler_get_by_id(u32 id) override;
    bool texture_sampler_kill(TextureSampler* sampler) override;
    bool texture_sampler_bind(TextureSampler* sampler) override;
    // Image units, unit resets, render-target buffers and sampler state (gl_texture_units.cpp).
    // Bindless residency is refused: the driver has no GL_ARB_bindless_texture.
    bool texture_image_bind(TextureData* texture, u64 unit, i32 access) override;
    bool bindless_make_resident(TextureData* texture) override;
    bool bindless_make_non_resident(TextureData* texture) override;
    bool reset_texture_unit(u64 unit) override;
    bool bind_rt_color_cubemap(GpuRenderTarget* target, u32 unit) override;
    bool bind_rt_depth_cubemap(GpuRenderTarget* target, u32 unit) override;
    bool activate_rt_color(GpuRenderTarget* target, u32 color_index, u32 unit) override;
    bool activate_rect_rt_color(u32 color_texture, u32 unit) override;
    bool activate_rt_depth(GpuRenderTarget* target, u32 unit) override;
    bool texture_set_filtering(TextureData* texture, i32 filtering) override;
    bool texture_set_addressing(TextureData* texture, i32 addressing) override;
    bool texture_set_anisotropy(TextureData* texture, f32 anisotropy) override;
    // Rasterization extras (gl_raster.cpp): patch vertices, line stipple (the compatibility
    // context's; the pattern 0xFFFF switches it off), the colour mask, an immediate-mode triangle
    // with red, green and blue corners, and wait for the GPU as glFinish. The NVIDIA extras answer
    // zeros and mesh tasks nothing (the driver has neither); the explicit-API objects are not
    // offered.
    bool tessellation_set_num_patch_vertices(i32 count) override;
    bool set_line_stipple(i32 factor, u16 pattern) override;
    bool set_color_mask(u8 red, u8 green, u8 blue, u8 alpha) override;
    bool draw_mesh_tasks(CommandList* list, u32 a, u32 b) override;
    void conservative_rasterization_get_properties_nv(i32* a, i32* b, i32* c) override;
    void shader_thread_group_get_properties_nv(i32* a, i32* b, i32* c) override;
    bool gl1_draw_rgb_triangle_v1() override;
    bool wait_for_gpu_completion(RendererGpu* gpu) override;

    // Render state (gl_render_state.cpp) of the current window's compatibility context. Vsync is
    // kept and reported but changes nothing without a screen; depth bounds and the swap delay are
    // not offered (false). Clears keep within the viewport and, with the scissor test on, the
    // scissor box. get_msaa_samples answers the sample count the window asked for,
    // get_msaa_samples_2 the samples of the framebuffer drawn into.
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
    // Fixed-function passes (gl_fixed_function.cpp). Depth bias is the polygon offset (factor,
    // units) of filled polygons. A light pass binds the target (none: the window's framebuffer
    // stays), its viewport, clears its depth when `value` is not 0, loads the light's matrices and
    // binds the program; finish binds the window's framebuffer and viewport again. The zpass states
    // switch colour writes off and depth testing and writing on, and colour writes back on; the
    // _v2 forms also switch the polygon offset of filled polygons with `value` as its units.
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
    bool set_point_sprite(bool on) override;

    // What the renderer was given, for the code that draws through it.
    std::string options() const;
    u32 max_frames_in_flight() const;
    void forced_buffer_object_usage(u32* a, u32* b) const;

    // The workarounds switched on by name (the renderer knows none of its own yet).
    std::vector<std::string> gpu_bugfixes() const;

    // Render targets (gl_renderer_targets.cpp): buffers of the current window's context group,
    // found by id. Creation and binding need a current render window; binding null draws into the
    // window again. The creators' flags mean what tdc/pixel_format.h says.
    // A plain RGBA8 target of one colour texture.
    RenderTarget* render_target_create(u32 width, u32 height);
    bool render_target_destroy(RenderTarget* target);
    RenderTarget* render_target_create(RendererGpu* gpu, u32 width, u32 height, PIXEL_FORMAT format,
                                       u64 color_count, bool a, bool b, bool c, i32 d, bool e) override;
    RenderTarget* render_target_create_rb_depth_color(RendererGpu* gpu, u32 width, u32 height,
                                                      PIXEL_FORMAT format, u32 depth, u64 color_count,
                                                      u32 one, i32 d) override;
    RenderTarget* render_target_create_rect(RendererGpu* gpu, u32 width, u32 height, PIXEL_FORMAT format,
                                            u32 depth, u32 one, bool b, u32 c, i32 d) override;
    RenderTarget* render_target_create_cube(RendererGpu* gpu, u32 size, PIXEL_FORMAT format, bool a, i32 b,
                                            bool c, bool d) override;
    RenderTarget* render_target_create_2d_array(RendererGpu* gpu, u64 count, bool a, i32 b, i32 c,
                                                PIXEL_FORMAT format, i32 d, bool e, bool f) override;
    RenderTarget* render_target_create_depth_only(RendererGpu* gpu, u32 width, u32 height, bool flag,
                                                  u32 one) override;
    RenderTarget* render_target_create_depth_only_rect(RendererGpu* gpu, u32 width, u32 height, bool flag,
                                                       u32 one) override;
    RenderTarget* render_target_alloc() override;
    bool render_target_init_2d(RendererGpu* gpu, RenderTarget* target, u32 width, u32 height, i32 format,
                               u64 color_count, bool a, bool b, bool c, i32 d, bool e) override;
    bool render_target_kill(RendererGpu* gpu, RenderTarget* target) override;
    RenderTarget* render_target_get_current() override;
    bool render_target_bind(RenderTarget* target) override;
    bool render_target_unbind(RenderTarget* target) override;
    // The index names a command buffer of the explicit APIs: OpenGL has none and ignores it.
    bool render_target_bind_v2(RenderTarget* target, u32 index) override;
    bool render_target_unbind_v2(RenderTarget* target, u32 index) override;
    // OpenGL has no command buffer of a target to submit.
    bool render_target_submit(RenderTarget*) override { return true; }
    bool render_target_submit_v2(RenderTarget*, u32) override { return true; }
    void render_target_2d_array_set_draw_layer(RenderTarget* target, u64 layer) override;
    void render_target_cubemap_set_draw_face(RenderTarget* target, i32 face) override;
    void render_target_clear_color_buffer(RenderTarget* target, i32 index, f32 r, f32 g, f32 b,
                                          f32 a) override;
    void render_target_clear_depth_buffer(RenderTarget* target, f32 depth) override;
    void render_target_resize(RenderTarget* target, u32 width, u32 height) override;
    void render_target_resolve_multisampling(u32 source, u32 source_width, u32 source_height, u32 destination,
                                             u32 destination_width, u32 destination_height) override;
    void render_target_resolve_multisampling_v2(u32 source, u32 source_width, u32 source_height,
                                                u32 destination, u32 destination_width,
                                                u32 destination_height, bool flag_a, bool flag_b, u64 value_a,
                                                u64 value_b) override;
    // Colour buffer `index` of `layer` (a cube face or array layer; the draw layer when negative)
    // as RGBA8 rows from top to bottom (for tests).
    bool render_target_read(RenderTarget* target, PresentedImage* out, u32 index = 0, i64 layer = -1) {
        return targets_.read(target, index, layer, out);
    }
    // The OpenGL texture name of colour buffer `index` of the target; 0 when it has none or the
    // target is made of renderbuffers.
    u32 render_target_color_texture(u32 id, u32 index) override { return targets_.colour_texture(id, index); }

    // The OpenGL name of the texture's upload in the current window's context group; 0 when it has
    // none there.
    u32 texture_name(const Texture* texture) const;

protected:
    void buffer_free(BufferObject* buffer) override;

private:
    GlRenderWindow* as_window(RenderWindow* window, const char* operation, bool created = true);
    bool probe_device();
    // The probe's context when it serves a window described by `data` sharing with nothing; the
    // first window creation takes it or lets it go.
    std::unique_ptr<GlContext> take_probe_context(const RenderWindowData& data, bool shares);
    bool allocate_framebuffer(GlRenderWindow& w, u32 width, u32 height);
    // Clears the buffers whose values are given; false without a current window.
    bool clear_current(const f32* rgba, const f32* depth, const i32* stencil, const char* operation);
    // Switches a capability of the current window's context.
    bool switch_capability(u32 capability, bool on, const char* operation);
    bool zpass_states(bool on, const i32* units);
    // Ends a display list that code drawing in the window left open; its context is current.
    void end_open_display_list(GlRenderWindow& w, const char* operation);
    // The window's overlay objects, made on first use (its context is current); false when its
    // program does not build. The release deletes them with the window's context current.
    bool overlay_objects(GlRenderWindow& w);
    static void overlay_release(GlRenderWindow& w);

    std::shared_ptr<GlContextBackend> backend_;
    mutable std::mutex mutex_;
    RendererGpu gpu_;
    bool probed_ = false;
    GlRenderWindow::Identity device_identity_;  // from the probe context, fixed once probed
    // The probe's context, kept for the first render window instead of being thrown away.
    std::unique_ptr<GlContext> probe_context_;
    i32 version_major_ = 0;
    i32 version_minor_ = 0;
    std::string options_;
    u32 max_frames_in_flight_ = 0;
    std::vector<std::string> bugfixes_;
    GlPrograms programs_;
    GlTextures textures_;
    GlTargets targets_;
    GlSamplers samplers_;
    GlBuffers buffers_{this};
    GlDraws draws_{buffers_.ledger(), programs_};
};

}  // namespace tdc
