#pragma once
// A renderer that draws nothing: it journals every call, in order, into the shared journal
// ("renderer.<operation>") and answers false from any operation that a test asked to fail.
// Its render windows have context groups as the OpenGL renderer's do (a window created with a
// shared window, of any recording renderer, joins its group), and the window made current or begun
// last on a thread is current there, for every recording renderer; buffer objects live in host
// memory and follow the OpenGL renderer's rules of groups, checks and queued deletion, so that the
// same geometry runs on both. A window disposed on another thread stays current on a thread that
// had it, as far as its group goes.

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tdc/renderer.h"

namespace tdc {

struct NullExplicitState;

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(u32 api_type = RENDERER_API_OPENGL, const char* name = "NullRenderer");
    ~NullRenderer() override;

    void set_api_type(u32 api_type) { api_type_ = api_type; }
    // Null gives no name.
    void set_api_name(const char* name);
    // The number of GPUs the renderer offers (1 at first); the first is current.
    void set_gpu_count(u32 count);
    // Makes the named operation fail (answer false, or null for those that answer objects).
    void fail(const std::string& operation, bool on = true);
    bool fails(std::string_view operation) const;
    const std::string& options() const { return options_; }
    // Gives the renderer a render target (ids from 1, in order) that render_target_get_by_id finds.
    RenderTarget* add_render_target(u32 width, u32 height, u32 color_texture);
    // The targets' limits, as a small OpenGL context has them.
    static constexpr u32 kMaxTargetSize = 16384;
    static constexpr u64 kMaxColorBuffers = 8;
    static constexpr i32 kMaxSamples = 4;
    static constexpr u64 kMaxLayers = 2048;

    // Plugin operations.
    bool init() override;
    void terminate() override;
    bool start() override;
    bool stop() override;

    u32 get_api_type() const override;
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
    void gpu_release_resources(RendererGpu* gpu) override;
    bool gpu_create_context(RendererGpu* gpu, RenderWindow* window) override;
    void gpu_release_window_resources(RendererGpu* gpu, RenderWindow* window) override;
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
    void before_init_scripts() override;
    void release_resources(u32 flags) override;
    // Render targets (null_targets.cpp): each call journals "renderer.<operation>" with its
    // values, a target as its id or "none"; creators answer none for sizes past the limits above.
    GpuRenderTarget* render_target_get_by_id(u32 id) override;
    bool render_target_blit(GpuRenderTarget* target) override;
    GpuRenderTarget* render_target_create(RendererGpu* gpu, u32 width, u32 height, PIXEL_FORMAT format,
                                          u64 color_count, bool a, bool b, bool c, i32 d, bool e) override;
    GpuRenderTarget* render_target_create_rb_depth_color(RendererGpu* gpu, u32 width, u32 height,
                                                         PIXEL_FORMAT format, u32 one, u64 color_count,
                                                         u32 one_more, i32 d) override;
    GpuRenderTarget* render_target_create_rect(RendererGpu* gpu, u32 width, u32 height, PIXEL_FORMAT format,
                                               u32 a, u32 one, bool b, u32 c, i32 d) override;
    GpuRenderTarget* render_target_create_cube(RendererGpu* gpu, u32 size, PIXEL_FORMAT format, bool a, i32 b,
                                               bool c, bool d) override;
    GpuRenderTarget* render_target_create_2d_array(RendererGpu* gpu, u64 count, bool a, i32 b, i32 c,
                                                   PIXEL_FORMAT format, i32 d, bool e, bool f) override;
    GpuRenderTarget* render_target_create_depth_only(RendererGpu* gpu, u32 width, u32 height, bool flag,
                                                     u32 one) override;
    GpuRenderTarget* render_target_create_depth_only_rect(RendererGpu* gpu, u32 width, u32 height, bool flag,
                                                          u32 one) override;
    GpuRenderTarget* render_target_alloc() override;
    bool render_target_init_2d(RendererGpu* gpu, GpuRenderTarget* rt, u32 width, u32 height, i32 format,
                               u64 color_count, bool a, bool b, bool c, i32 d, bool e) override;
    bool render_target_kill(RendererGpu* gpu, GpuRenderTarget* rt) override;
    GpuRenderTarget* render_target_get_current() override;
    bool render_target_bind(GpuRenderTarget* rt) override;
    bool render_target_unbind(GpuRenderTarget* rt) override;
    bool render_target_bind_v2(GpuRenderTarget* rt, u32 index) override;
    bool render_target_unbind_v2(GpuRenderTarget* rt, u32 index) override;
    bool render_target_submit(GpuRenderTarget* rt) override;
    bool render_target_submit_v2(GpuRenderTarget* rt, u32 index) override;
    void render_target_2d_array_set_draw_layer(GpuRenderTarget* rt, u64 layer) override;
    void render_target_cubemap_set_draw_face(GpuRenderTarget* rt, i32 face) override;
    void render_target_clear_color_buffer(GpuRenderTarget* rt, i32 index, f32 r, f32 g, f32 b,
                                          f32 a) override;
    void render_target_clear_depth_buffer(GpuRenderTarget* rt, f32 depth) override;
    void render_target_resize(GpuRenderTarget* rt, u32 width, u32 height) override;
    void render_target_resolve_multisampling(u32 source, u32 source_width, u32 source_height, u32 destination,
                                             u32 destination_width, u32 destination_height) override;
    void render_target_resolve_multisampling_v2(u32 source, u32 source_width, u32 source_height,
                                                u32 destination, u32 destination_width,
                                                u32 destination_height, bool flag_a, bool flag_b, u64 value_a,
                                                u64 value_b) override;
    bool render_target_apply_cmaa_intel() override;
    void render_target_set_command_buffer_swapchain_buffer_index(GpuRenderTarget* rt, u64 command_buffer,
                                                                 u32 swapchain_buffer) override;
    void get_context_version(i32* major, i32* minor) override;
    void clear_color_buffer(const f32* rgba) override;
    void clear_color_buffer_4f(f32 r, f32 g, f32 b, f32 a) override;
    void set_viewport(RendererGpu* gpu, i32 x, i32 y, i32 width, i32 height) override;
    void set_forced_buffer_object_usage(u32 a, u32 b) override;
    bool compile_shader_stage(u32 type, const char* source, char* error, u32 error_size) override;
    // Journals "renderer.gpu_program_create"; a failure gives every stage with a source a log.
    bool gpu_program_create(GpuProgramData* data) override;
    // The number of gpu_program_create calls this renderer had, failed ones included.
    u32 gpu_programs_created() const { return programs_created_.load(); }
    // Journals "renderer.update_gpu_program_shader <stage> <length>" and stores the text.
    bool update_gpu_program_shader(GpuProgramData* data, u32 stage, const char* text, u64 length) override;
    bool gpu_program_bind(GpuProgramData* data) override;
    GpuProgramData* get_current_gpu_program_data() override;
    // The program operations below are journalled with their arguments: the data's id (or
    // "none"), then stage numbers, names and counts. gpu_program_create shows the stages it was
    // given ("<stage>" for a text, "<stage>s" for a GL SPIR-V binary); a build log set here is
    // left as the link log of every build that succeeds.
    void set_build_log(const std::string& log);
    bool gpu_program_create_empty(GpuProgramData* data) override;
    bool gpu_program_add_shader_from_buffer(GpuProgramData* data, u32 stage, const u8* bytes,
                                            u64 size) override;
    bool gpu_program_unbind(GpuProgramData* data) override;
    bool set_current_gpu_program(GpuProgramData* data) override;
    bool gpu_program_set_max_compiler_threads(u32 count) override;
    const char* gpu_program_get_info_log(GpuProgramData* data) override;
    bool gpu_program_bind_vertex_attrib_location(GpuProgramData* data, const char* name,
                                                 i32 location) override;
    // The location bound last for the name; -1 for none.
    i32 gpu_program_get_vertex_attrib_location(GpuProgramData* data, const char* name) override;
    bool gpu_program_run_compute(GpuProgramData* data, u32 x, u32 y, u32 z) override;
    bool gpu_program_run_compute_group_size(GpuProgramData* data, u32 x, u32 y, u32 z, u32 size_x, u32 size_y,
                                            u32 size_z) override;
    // Taken only when the renderer is set to Vulkan (5) or Direct3D 12 (12); otherwise false with
    // the reason in the stage's log. The Direct3D call shows the length of the stage's text.
    bool gpu_program_add_spirv_module(GpuProgramData* data, u32 stage) override;
    bool gpu_program_add_d3d_shader(GpuProgramData* data, u32 stage) override;
    // Uniforms (null_renderer_uniforms.cpp), journalled as "renderer.gpu_program_set_uniform <id>
    // <name> <int|uint|float|double|uint64|mat3|mat4> <components>x<count>" and every value;
    // "renderer.gpu_program_set_uniform_subroutines <id> <stage>" and each "uniform=subroutine";
    // the block operations with their arguments. The block queries answer what set_block_answers
    // gave (a 64-byte block 0 at binding 0 at first); a name the program lacks is not told apart.
    bool gpu_program_set_uniform(GpuProgramData* data, const char* name, u32 type, u32 components, u32 count,
                                 const void* values) override;
    // Not journalled. A program has the uniforms that its stage texts name: the name up to a '[' or
    // '.' as a whole word of a text; UNKNOWN for a program without texts.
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
    struct BlockAnswers {
        u64 block_size = 64;
        u32 block_binding = 0;
        i32 size = 16;
        i32 offset = 0;
        i32 stride = 16;
        u32 interface_index = 0;
    };
    void set_block_answers(const BlockAnswers& answers);
    // Journals "renderer.texture_upload <width>x<height>".
    bool texture_upload(Texture* texture) override;
    // Journal "renderer.texture_cubemap_upload <id> <size>" and "renderer.texture_cubemap_bind
    // <id>"; the cube maps are kept as the faces' first pixels (RGBA) by id.
    bool texture_cubemap_upload(u32 id, u32 size, const u8* const faces[6]) override;
    bool texture_cubemap_bind(u32 id) override;
    // GPU copies of textures (null_textures.cpp), kept as host copies of the images by texture
    // id. Journalled as "renderer.<operation> <texture id> ..." (upload_to_gpu_memory adds the
    // kind, WxHxD, the pixel format, mipmaps, S3TC, the compression format and the value; a copy
    // adds the destination and the rectangle).
    bool upload_to_gpu_memory(RendererGpu* gpu, TextureData* data, u64 value) override;
    bool d3d12_upload_to_gpu_memory(RendererGpu* gpu, TextureData* data, u64 value, bool flag) override;
    bool texture_unload(TextureData* data) override;
    bool copy_sub_texture(TextureData* source, TextureData* destination, i32 x, i32 y, i32 width,
                          i32 height) override;
    bool gpu_mem_to_cpu_mem_pf12(TextureData* data) override;
    bool gpu_mem_to_cpu_mem_pf34(TextureData* data) override;
    // Journalled as "renderer.texture_update2d <id> <x> <y> <width> <height> <flag>" and
    // "renderer.update_gpu_memory_from_buffer <id> <x> <y> <width> <height> pf<format>"; they
    // rewrite the rectangle of the host copy, converted to its channels.
    bool texture_update2d(TextureData* data, i32 x, i32 y, i32 width, i32 height, bool flag) override;
    bool update_gpu_memory_from_buffer(TextureData* data, i32 x, i32 y, i32 width, i32 height,
                                       i32 pixel_format, const void* bytes) override;
    bool texture_share_render_target(TextureData* data, GpuRenderTarget* target, u64 index) override;
    // Whether the texture of that id has a GPU copy here.
    bool has_gpu_texture(u32 id) const;
    // The first pixel of each face of the cube map of that id; empty for none.
    std::vector<std::array<u8, 4>> cubemap_corners(u32 id) const;
    // The cube map bound last; 0 for none.
    u32 bound_cubemap() const;
    const char* get_api_name() const override;
    // Takes only a GPU of its own.
    void set_current_renderer_gpu(RendererGpu* gpu) override;
    RendererGpu* get_current_renderer_gpu() override;
    // Journals "renderer.enable_gpu_bugfixes <name> on|off".
    void enable_gpu_bugfixes(const char* name, bool enabled) override;
    void after_kill_notify() override;
    // Journals "renderer.load_fixed_function_matrices" with which matrices were given ("pmv", "p-",
    // "-mv" or "--") and keeps the last call's matrices and integers.
    void load_fixed_function_matrices(const f32* projection, const f32* modelview, i32 a, i32 b) override;
    struct FixedFunctionMatrices {
        std::optional<std::array<f32, 16>> projection, modelview;  // empty when not given
        i32 a = 0, b = 0;
    };
    FixedFunctionMatrices last_fixed_function_matrices() const;
    void set_two_sided_light_model(bool on) override;

    // What the Vulkan device-information operations answer: every text (names, the driver text),
    // every number (counts, ids, values, versions, limits, states), the feature count, and the
    // limit type code of the indices that have one; an index without one leaves the code untouched
    // and answers false. Each operation journals "renderer.<operation>" with its arguments (a GPU
    // object as its index or "none").
    struct VkAnswers {
        std::string text = "null";
        u64 number = 1;
        u64 feature_count = 1;
        std::map<u64, u32> limit_types;
    };
    void set_vk_answers(VkAnswers answers);

    u64 instance_get_num_layers(i32 zero) override;
    const char* instance_get_layer_name(i32 zero, u64 index) override;
    u64 instance_get_num_extensions(i32 zero) override;
    const char* instance_get_extension_name(i32 zero, u64 index) override;
    u64 get_num_gpus(i32 zero) override;
    const char* gpu_get_name(i32 zero, u64 gpu) override;
    u64 gpu_get_vendor_id(i32 zero, u64 gpu) override;
    u64 gpu_get_device_id(i32 zero, u64 gpu) override;
    u64 gpu_get_num_extensions(i32 zero, u64 gpu) override;
    const char* gpu_get_extension_name(i32 zero, u64 gpu, u64 index) override;
    u64 gpu_get_num_layers(i32 zero, u64 gpu) override;
    const char* gpu_get_layer_name(i32 zero, u64 gpu, u64 index) override;
    bool gpu_get_api_version(i32 zero, u64 gpu, i32 flags, u32* major, u32* minor, u32* patch) override;
    bool gpu_get_nvidia_driver_version(i32 zero, u64 gpu, u32* a, u32* b, u32* c, u32* d) override;
    u64 gpu_get_num_memory_heaps(i32 zero, u64 gpu) override;
    u32 gpu_get_heap_size(i32 zero, u64 gpu, u64 heap) override;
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

    // Renderer information, capabilities, raw state, queries and timers (null_renderer_info.cpp):
    // each operation journals "renderer.<operation>" with its arguments and answers what is set
    // here. A text operation answers its text by operation name, null when none is set; numbers
    // answer `number`; the capability table is `capabilities` in name order; the raw queries read
    // `integers` as their 16-integer scratch array. Queries and timers get ids from 1.
    struct InfoAnswers {
        std::map<std::string, std::string, std::less<>> texts;
        i64 number = 0;
        std::map<std::string, std::array<i32, 4>, std::less<>> capabilities;
        std::array<i32, 16> integers{};
    };
    void set_info_answers(InfoAnswers answers);
    i32 get_opengl_error(i32 a, i32 b) override;
    const char* get_opengl_error_code_str(i32 code) override;
    RenderWindow* get_current_render_window() override;
    const char* get_renderer_model() override;
    const char* get_api_version() override;
    const char* get_renderer_vendor() override;
    const char* get_shading_language_version() override;
    i32 get_api_version_major() override;
    i32 get_api_version_minor() override;
    bool is_opengl_es() override;
    u64 get_num_opengl_extensions(RenderWindow* window) override;
    const char* get_opengl_extension(RenderWindow* window, u64 index) override;
    bool check_opengl_extension(RenderWindow* window, const char* name) override;
    u64 glx_get_server_num_extensions(i32 zero) override;
    const char* glx_get_server_extension(i32 zero, u64 index) override;
    u64 glx_get_client_num_extensions(i32 zero) override;
    const char* glx_get_client_extension(i32 zero, u64 index) override;
    bool glx_get_renderer_info_int(i32 attribute, i32* value) override;
    bool glx_get_renderer_info_str(i32 attribute, char* buffer) override;
    i32 get_gpu_memory_dedicated_vidmem_kb_nv() override;
    i32 get_gpu_memory_total_available_kb_nv() override;
    i32 get_gpu_memory_current_available_kb_nv() override;
    i32 get_gpu_memory_usage_kb_nv() override;
    i32 get_gpu_free_texture_memory_kb_amd() override;
    i32 get_gpu_free_vbo_memory_kb_amd() override;
    i32 get_gpu_free_renderbuffer_memory_kb_amd() override;
    i32 get_gpu_memory_usage_kb_amd() override;
    u64 get_num_gpus_amd() override;
    u64 get_gpu_memory_total_available_kb_amd(u64 gpu) override;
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

    // Render state and the fixed-function passes (null_render_state.cpp), journalled with their
    // arguments: flags as "on" or "off", colours as four numbers, texts as they are, a render
    // target as its id, matrices as "identity" or "matrix" (or "none"), a program as its id; any
    // of them fails on request. get_vsync and the two multisampling values answer what is set here.
    struct RenderStateAnswers {
        i32 vsync = 0;
        i32 msaa_samples = 0;
        i32 msaa_samples_2 = 0;
    };
    void set_render_state_answers(RenderStateAnswers answers);
    // The matrices of the last shadow prepare (projection and view).
    FixedFunctionMatrices last_shadow_pass_matrices() const;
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
    // The code of the shared table (tdc/render_codes.h).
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

    // Geometry. Journalled as "renderer.buffer_create vertex|index <usage> <size>",
    // "renderer.buffer_upload <name> <offset> <size>", "renderer.buffer_map <name> <offset>
    // <length> read|write|read_write", "renderer.buffer_unmap <name>", "renderer.buffer_free
    // <name>" (with "queued" when the deletion waits for its group), "renderer.set_vertex_layout"
    // with one word per attribute, "<location>=<components>x<f32|u8|u8n>@<buffer>+<offset>/<stride>"
    // and "^<divisor>" for an instanced one, then "index=<16|32>@<buffer>" (or "none" for no
    // layout), "renderer.draw_arrays|draw_indexed <primitive> <first> <count> <instances>",
    // "renderer.set_color <r> <g> <b> <a>", "renderer.set_lighting on|off",
    // "renderer.set_point_size <size>", "renderer.set_line_width <width>" and
    // "renderer.set_point_sprite on|off".
    u32 get_context_group() override;
    BufferObjectPtr buffer_create(u32 target, u32 usage, u64 size, const void* data) override;
    bool buffer_upload(BufferObject* buffer, u64 offset, u64 size, const void* data) override;
    void* buffer_map(BufferObject* buffer, u64 offset, u64 length, u32 access) override;
    bool buffer_unmap(BufferObject* buffer) override;
    // Journalled as "renderer.buffer_bind_base <name> <index>"; uniform, storage and atomic-counter
    // buffers bind by index, to one of kBindingPoints points of each target.
    static constexpr u32 kBindingPoints = 16;
    bool buffer_bind_base(BufferObject* buffer, u32 index) override;
    // Journalled as "renderer.buffer_bind_range <name> <index> <offset> <size>" and
    // "renderer.buffer_bind <name> <bind>". A range starts at a multiple of its target's offset
    // alignment, as OpenGL asks: kRangeAlignment bytes for uniform and storage buffers, 4 for
    // atomic counters.
    static constexpr u32 kRangeAlignment = 256;
    bool buffer_bind_range(BufferObject* buffer, u32 index, u64 offset, u64 size) override;
    bool buffer_bind(BufferObject* buffer, bool bind) override;
    bool set_vertex_layout(const VertexLayout* layout) override;
    bool draw_arrays(u32 primitive, u32 first, u32 count, u32 instances) override;
    bool draw_indexed(u32 primitive, u32 first, u32 count, u32 instances) override;
    bool set_color(f32 r, f32 g, f32 b, f32 a) override;
    bool set_lighting(bool on) override;
    bool set_point_size(f32 size) override;
    bool set_line_width(f32 width) override;
    // Fixed-function lights, material and texture units, journalled as "renderer.<operation>" with
    // the light or unit, the four values and the face ("renderer.light_set_state <light> on|off",
    // "renderer.texture_bind <unit> <texture id>|none"); the context's numbers are settable (8 at
    // first) and answered only with a current window.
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
    u32 get_max_texture_units() override;
    bool texture_bind(u32 unit, Texture* texture) override;
    void set_max_lights(u32 count) { max_lights_ = count; }
    void set_max_texture_units(u32 count) { max_texture_units_ = count; }
    // Image units, residency, unit resets, render-target binds and sampler state
    // (null_texture_units.cpp), journalled as "renderer.<operation>" with the texture's id ("none"
    // for none), the target's id, units and codes. Image units are checked against a settable count
    // (8 at first); a resident texture gets a non-zero handle and loses it when made non-resident.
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
    bool texture_d3d12_bind_root() override;
    void set_max_image_units(u32 count) { max_image_units_ = count; }
    // Explicit APIs (null_explicit.cpp). Pipeline states and command lists get ids from 1 in
    // order; pipeline states start with the name "null pipeline state". Each operation journals
    // "renderer.<operation>" with its objects' ids ("none" for no object) and values; build and
    // bind answer false for no object or a pipeline state whose program data was destroyed (with
    // a trace), else the answer set here; command-list types other than 0 and 1 are refused.
    struct ExplicitAnswers {
        bool build = true;
        bool bind = true;
        u32 buffer_count = 3;
        u32 buffer_index = 0;
        i32 reset_counter = 0;
        bool changed = false;  // cleared once read
    };
    void set_explicit_answers(const ExplicitAnswers& answers);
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
    // Descriptor sets (null_descriptor_sets.cpp): ids from 1, a handle is the resource's index in
    // its set. Operations on an unknown set, and update or bind of a set not built, fail with a
    // trace; every push is kept with its bytes.
    struct DescriptorResource {
        // "gpu_buffer", "texture", "texture_array", "rt_color", "storage_image",
        // "raytracing_storage_image", "raytracing_tlas", "geometry_vertices", "geometry_indices",
        // "vertex_buffer", "index_buffer"
        std::string kind;
        const void* data = nullptr;  // buffer, texture or mesh data
        const TextureSampler* sampler = nullptr;
        u64 binding = 0;
        i32 stages = 0;
        const GpuRenderTarget* target = nullptr;
        u64 index = 0;  // colour buffer
        i64 value = 0;  // storage-image id, ray-tracing handle or array count
        struct Element {
            const void* texture = nullptr;
            const TextureSampler* sampler = nullptr;
            bool gone = false;
        };
        std::vector<Element> elements;  // of a texture array
        // Its object was destroyed while the set held it: update and bind refuse the set until
        // an update replaces it.
        bool gone = false;
    };
    struct Push {
        u32 list = 0;  // 0: none
        u32 ds = 0;
        std::vector<u8> bytes;
        u64 offset = 0;
        i32 stages = 0;
    };
    std::optional<DescriptorResource> descriptor_resource(u32 ds, u64 handle) const;
    size_t descriptor_resource_count(u32 ds) const;
    std::vector<Push> pushes() const;
    TextureSampler* texture_sampler_get_by_id(u32 id) override;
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
    u64 descriptorset_add_resource_empty_texture_array(u32 ds, u32 count, u64 binding, i32 stages) override;
    bool descriptorset_update_resource_texture_array(u32 ds, u64 handle, u64 element, TextureData* texture,
                                                     TextureSampler* sampler) override;
    u64 descriptorset_add_resource_rt_color(u32 ds, GpuRenderTarget* target, u64 index,
                                            TextureSampler* sampler, u64 binding, i32 stages) override;
    bool descriptorset_update_resource_rt_color(u32 ds, u64 handle, GpuRenderTarget* target, u64 index,
                                                TextureSampler* sampler, u64 binding, i32 stages) override;
    u64 descriptorset_add_resource_storage_image(u32 ds, i32 storage_image, TextureData* texture,
                                                 GpuRenderTarget* target, u64 index, u64 binding,
                                                 i32 stages) override;
    bool descriptorset_update_resource_storage_image(u32 ds, u64 handle, i32 storage_image,
                                                     TextureData* texture, GpuRenderTarget* target, u64 index,
                                                     u64 binding, i32 stages) override;
    u64 descriptorset_add_raytracing_storage_image(u32 ds, u64 raytracing, u64 binding, i32 stages) override;
    bool descriptorset_update_raytracing_storage_image(u32 ds, u64 handle, u64 raytracing, u64 binding,
                                                       i32 stages) override;
    u64 descriptorset_add_raytracing_tlas(u32 ds, u64 raytracing, u64 binding, i32 stages) override;
    void descriptorset_push_geometry_core(u32 ds, MeshData* mesh) override;
    u64 descriptorset_add_all_geometry_cores_vertices(u32 ds, u64 binding, i32 stages) override;
    u64 descriptorset_add_all_geometry_cores_indices(u32 ds, u64 binding, i32 stages) override;
    u64 descriptorset_add_resource_vertex_buffer(u32 ds, MeshData* mesh, u64 binding, i32 stages) override;
    u64 descriptorset_add_resource_index_buffer(u32 ds, MeshData* mesh, u64 binding, i32 stages) override;
    std::vector<const MeshData*> descriptor_geometry_cores(u32 ds) const;
    bool descriptorset_build(u32 ds) override;
    bool descriptorset_update(u32 ds) override;
    bool descriptorset_bind(u32 ds) override;
    bool descriptorset_add_push_constant_range(u32 ds, u64 offset, u64 size, i32 stages) override;
    void push_constant(CommandList* list, u32 ds, const void* bytes, u64 size, u64 offset,
                       i32 stages) override;
    // Storage images (null_storage_images.cpp): sizes and formats by id, copies journalled and true
    // when both sides exist; colour layouts kept per target and colour buffer.
    struct StorageImage {
        u32 width = 0, height = 0;
        PIXEL_FORMAT format = PF_UNKNOWN;
    };
    std::optional<StorageImage> storage_image(i32 id) const;
    std::optional<i32> color_layout(u32 target, u64 index) const;
    i32 vk_create_storage_image(RendererGpu* gpu, u32 width, u32 height, PIXEL_FORMAT format) override;
    void vk_kill_storage_image(RendererGpu* gpu, i32 id) override;
    bool vk_raytracing_create_storage_image(u64 raytracing, u32 width, u32 height,
                                            PIXEL_FORMAT format) override;
    bool vk_gpu_render_target_copy_from_raytracing_storage_image(GpuRenderTarget* target, u64 index,
                                                                 u64 raytracing) override;
    bool vk_gpu_render_target_copy_from_storage_image(GpuRenderTarget* target, u64 index, i32 id) override;
    bool vk_texture_copy_from_storage_image(RendererGpu* unused, TextureData* texture, i32 id) override;
    bool render_target_copy_color(GpuRenderTarget* from, GpuRenderTarget* to, u64 index) override;
    bool render_target_update_color_layout(GpuRenderTarget* target, u64 index, i32 layout) override;
    // Samplers and the Direct3D 12 text facility (null_samplers.cpp): samplers keep their codes and
    // extras; fonts keep their texts in order and a counter each, so forwarding can be checked.
    struct Sampler : TextureSampler {
        i32 filter = 0;
        i32 address = 0;
        f32 extra_float = 0;
        u64 extra_u64 = 0;
    };
    struct Font {
        std::string name;
        f32 size = 0;
        std::vector<std::string> texts;
        u32 counter = 0;
    };
    std::optional<Sampler> sampler(u32 id) const;
    std::optional<Font> font(i32 id) const;
    TextureSampler* texture_sampler_create(RendererGpu* gpu, i32 filter, i32 address, f32 extra_float,
                                           u64 extra_u64) override;
    bool texture_sampler_kill(TextureSampler* sampler) override;
    bool texture_sampler_bind(TextureSampler* sampler) override;
    bool texture_sampler_d3d12_bind_root() override;
    void d3d12_set_graphics_root_constant_u32(u32 index, u32 value) override;
    bool d3d12_bind_framebuffer(CommandList* list) override;
    i32 d3d12_font_create(const char* name, f32 size, const char* text_a, const char* text_b,
                          u64 number) override;
    void d3d12_font_add_text(i32 font, f32 f1, f32 f2, f32 f3, f32 f4, f32 f5, f32 f6,
                             const char* text) override;
    void d3d12_font_reset_all_text_counters() override;
    void d3d12_font_reset_text_counter(i32 font) override;
    bool tessellation_set_num_patch_vertices(i32 count) override;
    bool set_line_stipple(i32 factor, u16 pattern) override;
    bool set_color_mask(u8 red, u8 green, u8 blue, u8 alpha) override;
    bool draw_mesh_tasks(CommandList* list, u32 a, u32 b) override;
    void conservative_rasterization_get_properties_nv(i32* a, i32* b, i32* c) override;
    void conservative_rasterization_set_sub_pixel_precision_bias_nv(i32 x_bits, i32 y_bits) override;
    void shader_thread_group_get_properties_nv(i32* a, i32* b, i32* c) override;
    bool gl1_draw_rgb_triangle_v1() override;
    // The display and ray tracing (null_raytracing.cpp), journalled with the objects' ids ("none"
    // for no object), texts and values, matrices as their sixteen numbers. Handles count from 1,
    // instance indices from 0 per handle; a property answers its value in `properties` (false for
    // a name not there), the other operations `result` (false for no list where they take one),
    // blas_add_geometry `geometry`.
    struct RaytracingAnswers {
        std::map<std::string, u64, std::less<>> properties;
        bool result = true;
        u64 geometry = 1;
    };
    struct RaytracingInstance {
        mat4 transform;
        std::array<u32, 3> values{};
    };
    void set_raytracing_answers(RaytracingAnswers answers);
    std::vector<RaytracingInstance> raytracing_instances(u64 handle) const;
    bool zelk_osd_init(CommandList* list, const char* font_name, f32 font_size) override;
    void zelk_osd_terminate() override;
    void zelk_osd_text_reset() override;
    void zelk_osd_text2d(i32 a, i32 b, f32 c, f32 d, f32 e, f32 f, const char* text) override;
    bool zelk_osd_draw_font(CommandList* list, i32 a, i32 b) override;
    bool zelk_osd_draw_traingle(CommandList* list) override;
    bool vk_raytracing_get_property_value_nv(RendererGpu* gpu, const char* name, u32* value) override;
    bool vk_raytracing_pipeline_get_property_value_u32(RendererGpu* gpu, const char* name,
                                                       u32* value) override;
    bool vk_raytracing_acceleration_structure_get_property_value_u32(RendererGpu* gpu, const char* name,
                                                                     u32* value) override;
    bool vk_raytracing_acceleration_structure_get_property_value_u64(RendererGpu* gpu, const char* name,
                                                                     u64* value) override;
    u64 vk_raytracing_new(RendererGpu* gpu) override;
    bool vk_raytracing_build_mesh_blas(u64 handle, MeshData* mesh) override;
    bool vk_raytracing_build_mesh_tlas(u64 handle, MeshData* mesh, const mat4& transform) override;
    u64 vk_raytracing_blas_add_geometry(u64 handle, MeshData* mesh) override;
    bool vk_raytracing_build_blas(u64 handle) override;
    u32 raytracing_tlas_add_instance_data(u64 handle, const mat4& transform, u32 v1, u32 v2, u32 v3) override;
    void raytracing_tlas_update_instance_transform(u64 handle, u32 instance, const mat4& transform) override;
    bool vk_raytracing_build_tlas(u64 handle, bool update) override;
    bool vk_raytracing_update_tlas_instances(u64 handle) override;
    bool vk_raytracing_set_ray_recursion_depth(u64 handle, u32 depth) override;
    bool vk_raytracing_pipeline_build(u64 handle, PipelineStateRecord* state, i32 value_1,
                                      i32 value_2) override;
    bool vk_raytracing_pipeline_bind(CommandList* list, PipelineStateRecord* state) override;
    bool vk_raytracing_descriptor_set_bind(CommandList* list, i32 ds) override;
    bool vk_raytracing_shader_binding_table_build(u64 handle, PipelineStateRecord* state) override;
    bool vk_raytracing_raytrace(CommandList* list, u64 handle, u32 width, u32 height, GpuRenderTarget* target,
                                u64 color_index) override;

    bool set_point_sprite(bool on) override;
    // Overlays (null_overlay.cpp): journals "renderer.overlay_draw LISTS VERTICES INDICES COMMANDS"
    // and one "renderer.overlay_command X0 Y0 X1 Y1 TEXTURE INDEX_OFFSET INDEX_COUNT VERTEX_OFFSET"
    // per command (TEXTURE the command's texture key), checks the batch and keeps a copy of it.
    bool overlay_draw(RendererGpu* gpu, RenderWindow* window, const OverlayDrawData& data) override;
    // Journals "renderer.bitmap_font_render_3d X Y Z R G B A LENGTH TEXT" and draws as every
    // renderer does (its overlay draw).
    bool bitmap_font_render_3d(const FontData* font, f32 x, f32 y, f32 z, f32 r, f32 g, f32 b, f32 a,
                               const char* text, u64 length) override;
    // The last batch drawn; false when none was.
    bool last_overlay(OverlayBatch* out) const;
    u32 overlay_draw_count() const;
    // Whether the name is a buffer of the group: live, or freed with its deletion still queued.
    bool has_buffer(u32 group, u32 name) const { return buffers_.knows(group, name); }
    void forced_buffer_object_usage(u32* vertex, u32* index) const { buffers_.forced_usage(vertex, index); }

protected:
    void buffer_free(BufferObject* buffer) override;

private:
    // Journals "renderer.<operation>" and the words after a space (none for empty words); false
    // when the operation was asked to fail.
    bool journal_call(const char* operation, const std::string& words);
    std::unique_ptr<NullExplicitState> explicit_;

    // The answers' number into every given pointer, after a journalled call that did not fail.
    template <typename... Out>
    bool answer_numbers(bool called, Out*... out);
    // The answers' text, or null when the call failed.
    const char* answer_text(bool called);
    // The answers' text into a caller's buffer of no given size (its first 127 bytes).
    bool answer_name(bool called, char* name);

    // Journals "renderer.<operation>" and the arguments, each after a space, as the journal shows
    // them; formats nothing while the journal is off.
    template <typename... Args>
    void note(const char* operation, const Args&... args) const;
    // The checks of an indexed bind; the whole buffer for a size of 0.
    bool bind_indexed(BufferObject* buffer, u32 index, u64 offset, u64 size, const char* operation);
    // Journals the call; answers false when the operation was asked to fail.
    template <typename... Args>
    bool call(const char* operation, const Args&... args);
    BlockAnswers block_answers_;
    // A new target with the next id and that size, or none (journalled as failed) past the limits.
    GpuRenderTarget* add_target(const char* operation, bool called, u64 width, u64 height, u64 colors,
                                i64 samples, u64 layers);
    std::string shown_target(const GpuRenderTarget* rt) const;

    u32 api_type_;
    std::string build_log_;
    std::map<std::pair<u32, std::string>, i32> attrib_locations_;  // by data id and name
    std::string options_;
    std::string api_name_ = "Null";
    bool has_api_name_ = true;
    std::vector<std::unique_ptr<RendererGpu>> gpus_;
    RendererGpu* current_gpu_ = nullptr;
    GpuProgramData* current_program_ = nullptr;
    u32 current_program_id_ = 0;
    std::atomic<u32> programs_created_{0};
    FixedFunctionMatrices fixed_matrices_;                    // under mutex_
    std::map<u32, std::vector<std::array<u8, 4>>> cubemaps_;  // under mutex_
    u32 bound_cubemap_ = 0;                                   // under mutex_
    struct HostTexture;
    std::map<u32, std::shared_ptr<HostTexture>> gpu_textures_;  // by texture id, under mutex_
    bool read_back(const char* operation, TextureData* data, bool floats);
    // Writes rows of `bytes` (row_texels texels apart) into the rectangle of the texture's host
    // copy; false outside the texture or without a 2D host copy of its size.
    bool write_rect(const char* operation, Texture* t, i32 x, i32 y, i32 width, i32 height, const u8* bytes,
                    u32 channels, bool floats, size_t row_texels);
    mutable std::mutex mutex_;
    OverlayBatch last_overlay_;  // under mutex_
    u32 overlay_draws_ = 0;      // under mutex_
    bool has_overlay_ = false;   // under mutex_
    std::set<std::string, std::less<>> failing_;
    std::atomic<bool> any_failing_{false};                   // spares the lock while nothing is asked to fail
    std::vector<std::unique_ptr<GpuRenderTarget>> targets_;  // under mutex_
    u32 next_target_id_ = 1;
    u32 current_target_ = 0;  // the bound target's id
    VkAnswers vk_;
    InfoAnswers info_;                                                   // under mutex_
    RaytracingAnswers raytracing_;                                       // under mutex_
    std::map<u64, std::vector<RaytracingInstance>> raytracing_objects_;  // by handle, under mutex_
    // The answer of a ray-tracing operation after its journalled call.
    bool raytracing_result(bool called);
    u32 next_query_id_ = 1;  // queries and timers, under mutex_
    // The text set for the operation, or null, after a journalled call that did not fail.
    const char* info_text(bool called, std::string_view operation);
    i64 info_number(bool called);

    RenderStateAnswers state_answers_;
    FixedFunctionMatrices shadow_matrices_;  // under mutex_
    // Copies of the matrices given (none for null).
    static FixedFunctionMatrices matrices_of(const f32* projection, const f32* modelview, i32 a, i32 b);
    void forget_window(const RenderWindow* window);
    bool draw(const char* operation, bool indexed, u32 primitive, u32 first, u32 count, u32 instances);
    bool set_size(const char* operation, f32 size);
    bool has_light(const char* operation, u32 light) const;
    bool light_set(const char* operation, u32 light, const f32* values);
    bool material_set(const char* operation, const f32* rgba, i32 face);
    std::atomic<u32> max_lights_{8};
    std::atomic<u32> max_texture_units_{8};
    std::atomic<u32> max_image_units_{8};
    // Fixed-function state needs a current window, as a context does.
    bool has_window(const char* operation) const;
    std::map<const RenderWindow*, VertexLayout> layouts_;  // the layout set last in each window, or empty
    u32 next_buffer_name_ = 1;
    BufferObjectLedger buffers_{this, "null renderer", true};
};

}  // namespace tdc
