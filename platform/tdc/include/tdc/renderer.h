#pragma once
// The renderer interface that every 3D window draws through: the core OpenGL renderer, renderer
// plugin files, and the recording renderer of the tests all implement it.

#include <vector>

#include "tdc/buffer_object.h"
#include "tdc/math.h"
#include "tdc/pixel_format.h"
#include "tdc/plugin.h"
#include "tdc/types.h"
#include "tdc/vertex_layout.h"

namespace tdc {

class GpuProgramData;
class Texture;

// Faces of the fixed-function material, as the engine's cull-face codes name them.
enum MATERIAL_FACE : i32 {
    MATERIAL_FACE_BACK = 1,
    MATERIAL_FACE_FRONT = 2,
    MATERIAL_FACE_FRONT_AND_BACK = 3,
};

enum RENDERER_API : u32 {
    RENDERER_API_OPENGL = 1,
    RENDERER_API_VULKAN = 5,
    RENDERER_API_D3D12 = 12,
};

// What a render window is created from.
struct RenderWindowData {
    void* native_handle = nullptr;  // first handle of the host (instance or display)
    void* native_window = nullptr;  // host window data; its first word is the native window
    u32 width = 0;
    u32 height = 0;
    u32 gpu_index = 0;
    u32 msaa_samples = 0;
    u32 present_mode = 0;
    u8 description_flag = 1;
    bool fullscreen = false;
    bool vsync = false;
    bool debug_context = false;
    char msaa_text[64] = {};
    // What the host's creation call carries for the renderer; the engine hands these on unread.
    i32 integers[2] = {0, 0};
    u8 flags[8] = {};
    u8 window_flag = 0;
    i32 depth_bits = 24;
    i32 color_bits = 32;
};

// A renderer's render window. The renderer creates and owns what is behind it.
class RenderWindow {
public:
    virtual ~RenderWindow() = default;
    // The renderer's framebuffers follow at its next framebuffer resize.
    void update_size(u32 width, u32 height) {
        data.width = width;
        data.height = height;
    }
    u32 get_width() const { return data.width; }
    u32 get_height() const { return data.height; }
    RenderWindowData data;
};

// A GPU device of a renderer.
class RendererGpu {
public:
    virtual ~RendererGpu() = default;
    u32 index = 0;
    char name[128] = {};
};

// An offscreen framebuffer of a renderer, found by id. The renderer creates and destroys it; the
// engine reads and writes only these members.
class GpuRenderTarget {
public:
    virtual ~GpuRenderTarget() = default;
    // Direct3D 12 keeps the colour it clears to fastest with the target; others only store it.
    virtual bool d3d12_set_optimized_clear_color(const vec4& rgba) {
        d3d12_optimized_clear_color = rgba;
        return true;
    }
    u32 id = 0;
    u32 width = 0;
    u32 height = 0;
    u32 framebuffer = 0;    // the framebuffer object's name in the renderer's API
    u32 color_texture = 0;  // the colour texture's name in the renderer's API (an OpenGL texture name)
    u64 d3d12_color_handle_index[8] = {};
    u32 d3d12_texture_update_options[2] = {};
    u64 d3d12_depth_handle_index = 0;
    vec4 d3d12_optimized_clear_color{0.0f, 0.0f, 0.0f, 0.0f};
};
using RenderTarget = GpuRenderTarget;

// What a camera bound for drawing leaves with the renderer (tdc::Camera::bind): copies, so that a
// camera killed later leaves nothing behind to follow.
struct CameraView {
    mat4 view;
    mat4 projection;
    vec4 position{0.0f, 0.0f, 0.0f, 1.0f};
};

// The last presented image of a render window: RGBA8 rows from top to bottom.
struct PresentedImage {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> rgba;
};

class Renderer : public Plugin {
public:
    explicit Renderer(const char* name) : Plugin(PLUGIN_TYPE_RENDERER, name) {}

    virtual u32 get_api_type() const = 0;
    virtual void set_options(const char* options) = 0;

    // Render windows.
    virtual RenderWindow* render_window_obtain() = 0;
    virtual void render_window_dispose(RenderWindow* window) = 0;        // the earlier disposal
    virtual void render_window_dispose_final(RenderWindow* window) = 0;  // the later one, called first
    virtual bool render_window_create(RenderWindow* window, const RenderWindowData& data,
                                      RenderWindow* shared) = 0;
    virtual bool make_current(RenderWindow* window, bool on) = 0;
    virtual bool present(RendererGpu* gpu, RenderWindow* window) = 0;
    virtual void resize_framebuffers(RendererGpu* gpu, RenderWindow* window) = 0;
    // Record whose first pointer-sized value is the native context.
    virtual void* get_native_context(RenderWindow* window) = 0;

    // Devices.
    virtual RendererGpu* get_default_gpu() = 0;
    virtual void gpu_release_resources(RendererGpu* gpu) = 0;
    virtual bool gpu_create_context(RendererGpu* gpu, RenderWindow* window) = 0;
    virtual void gpu_release_window_resources(RendererGpu* gpu, RenderWindow* window) = 0;
    virtual void gpu_post_context_init(RendererGpu* gpu) = 0;
    virtual RendererGpu* get_gpu(u32 index) = 0;

    // Vulkan layers and extensions (recorded by renderers of other APIs).
    virtual void vk_add_instance_layer(const char* name) = 0;
    virtual void vk_add_device_layer(const char* name, u32 gpu_mask) = 0;
    virtual void vk_add_instance_extension(const char* name) = 0;
    virtual void vk_add_device_extension(const char* name, u32 gpu_mask) = 0;
    virtual void set_max_frames_in_flight(u32 frames) = 0;

    // Frames.
    virtual void frame_begin(RendererGpu* gpu, RenderWindow* window) = 0;
    virtual bool frame_end(RendererGpu* gpu, RenderWindow* window) = 0;
    virtual void gpu_sync(RendererGpu* gpu) = 0;
    virtual void before_init_scripts() = 0;
    virtual void release_resources(u32 flags) = 0;

    // Render targets. The renderer gives the lettered flags and integers of the creators their
    // meaning (see tdc/pixel_format.h for the stand-in's); an operation a renderer does not have
    // answers none or false and changes nothing.
    virtual GpuRenderTarget* render_target_get_by_id(u32 id) = 0;
    GpuRenderTarget* get_render_target(u32 id) { return render_target_get_by_id(id); }
    // Copies the target's colour over the whole current window framebuffer, scaled.
    virtual bool render_target_blit(GpuRenderTarget* target) = 0;
    virtual GpuRenderTarget* render_target_create(RendererGpu*, u32 /*width*/, u32 /*height*/, PIXEL_FORMAT,
                                                  u64 /*color_count*/, bool /*a*/, bool /*b*/, bool /*c*/,
                                                  i32 /*d*/, bool /*e*/) {
        return nullptr;
    }
    virtual GpuRenderTarget* render_target_create_rb_depth_color(RendererGpu*, u32, u32, PIXEL_FORMAT, u32,
                                                                 u64 /*color_count*/, u32, i32 /*d*/) {
        return nullptr;
    }
    virtual GpuRenderTarget* render_target_create_rect(RendererGpu*, u32, u32, PIXEL_FORMAT, u32, u32,
                                                       bool /*b*/, u32, i32 /*d*/) {
        return nullptr;
    }
    virtual GpuRenderTarget* render_target_create_cube(RendererGpu*, u32 /*size*/, PIXEL_FORMAT, bool /*a*/,
                                                       i32 /*b*/, bool /*c*/, bool /*d*/) {
        return nullptr;
    }
    virtual GpuRenderTarget* render_target_create_2d_array(RendererGpu*, u64 /*count*/, bool /*a*/, i32 /*b*/,
                                                           i32 /*c*/, PIXEL_FORMAT, i32 /*d*/, bool /*e*/,
                                                           bool /*f*/) {
        return nullptr;
    }
    virtual GpuRenderTarget* render_target_create_depth_only(RendererGpu*, u32, u32, bool, u32) { return nullptr; }
    virtual GpuRenderTarget* render_target_create_depth_only_rect(RendererGpu*, u32, u32, bool, u32) {
        return nullptr;
    }
    virtual GpuRenderTarget* render_target_alloc() { return nullptr; }
    virtual bool render_target_init_2d(RendererGpu*, GpuRenderTarget*, u32, u32, i32 /*format code*/,
                                       u64 /*color_count*/, bool, bool, bool, i32, bool) {
        return false;
    }
    virtual bool render_target_kill(RendererGpu*, GpuRenderTarget*) { return false; }
    virtual GpuRenderTarget* render_target_get_current() { return nullptr; }
    virtual bool render_target_bind(GpuRenderTarget*) { return false; }
    // Null draws into the window's own framebuffer again.
    virtual bool render_target_unbind(GpuRenderTarget*) { return false; }
    virtual bool render_target_bind_v2(GpuRenderTarget*, u32 /*index*/) { return false; }
    virtual bool render_target_unbind_v2(GpuRenderTarget*, u32 /*index*/) { return false; }
    virtual bool render_target_submit(GpuRenderTarget*) { return false; }
    virtual bool render_target_submit_v2(GpuRenderTarget*, u32 /*index*/) { return false; }
    virtual void render_target_2d_array_set_draw_layer(GpuRenderTarget*, u64 /*layer*/) {}
    virtual void render_target_cubemap_set_draw_face(GpuRenderTarget*, i32 /*face*/) {}
    virtual void render_target_clear_color_buffer(GpuRenderTarget*, i32 /*index*/, f32, f32, f32, f32) {}
    virtual void render_target_clear_depth_buffer(GpuRenderTarget*, f32 /*depth*/) {}
    virtual void render_target_resize(GpuRenderTarget*, u32 /*width*/, u32 /*height*/) {}
    virtual void render_target_resolve_multisampling(u32 /*source framebuffer*/, u32, u32,
                                                     u32 /*destination framebuffer*/, u32, u32) {}
    virtual void render_target_resolve_multisampling_v2(u32, u32, u32, u32, u32, u32, bool, bool, u64, u64) {}
    virtual bool render_target_apply_cmaa_intel() { return false; }
    virtual void render_target_set_command_buffer_swapchain_buffer_index(GpuRenderTarget*, u64, u32) {}

    virtual void get_context_version(i32* major, i32* minor) = 0;
    virtual void clear_color_buffer(const f32* rgba) = 0;
    virtual void clear_color_buffer_4f(f32 r, f32 g, f32 b, f32 a) = 0;
    virtual void set_viewport(RendererGpu* gpu, i32 x, i32 y, i32 width, i32 height) = 0;
    virtual void set_forced_buffer_object_usage(u32 a, u32 b) = 0;
    // Compiles one stage on its own (a validation: nothing is kept); on failure the driver's
    // message is copied into `error` (cut to `error_size` - 1 characters and terminated).
    virtual bool compile_shader_stage(u32 type, const char* source, char* error, u32 error_size) = 0;

    // GPU programs. A renderer keeps its build of a program under the data object's id, in the
    // context group of the window current when it built it, and frees its builds with its
    // resources (release_resources) or with itself.
    // Builds every stage of the data that holds a source and links them. Each failed stage gets
    // the driver's message as its info log, a failed link the program's info log; on failure a
    // previous build stays as it was.
    virtual bool gpu_program_create(GpuProgramData* data) = 0;
    // Replaces one stage (0..7) by `length` bytes of `text` and builds again; on success the data
    // holds the new text, on failure the previous build and texts stay and the stage's log says why.
    virtual bool update_gpu_program_shader(GpuProgramData* data, u32 stage, const char* text, u64 length) = 0;
    // Makes a built program current for drawing; null leaves none current.
    virtual bool gpu_program_bind(GpuProgramData* data) = 0;
    // The program made current last, while it lives; null for none.
    virtual GpuProgramData* get_current_gpu_program_data() = 0;
    // A program without stages yet, to which stages are added one by one.
    virtual bool gpu_program_create_empty(GpuProgramData* data) = 0;
    // Compiles one stage of `size` bytes (a zero byte follows them) and attaches it; the program
    // is linked again as soon as it holds a vertex or a compute stage.
    virtual bool gpu_program_add_shader_from_buffer(GpuProgramData* data, u32 stage, const u8* bytes,
                                                    u64 size) = 0;
    // Leaves no program current (the data, when given, is the one bound).
    virtual bool gpu_program_unbind(GpuProgramData* data) = 0;
    // Makes a program current, or none, as the core program's activate does.
    virtual bool set_current_gpu_program(GpuProgramData* data) = 0;
    virtual bool gpu_program_set_max_compiler_threads(u32 count) = 0;
    // The link log of the program; null when there is none.
    virtual const char* gpu_program_get_info_log(GpuProgramData* data) = 0;
    // Binds the name to the location and links again at once; recorded uniform values stay.
    virtual bool gpu_program_bind_vertex_attrib_location(GpuProgramData* data, const char* name,
                                                         i32 location) = 0;
    // -1 for a name the program does not have.
    virtual i32 gpu_program_get_vertex_attrib_location(GpuProgramData* data, const char* name) = 0;
    // Dispatches the compute program; the program current before is current again afterwards.
    virtual bool gpu_program_run_compute(GpuProgramData* data, u32 x, u32 y, u32 z) = 0;
    virtual bool gpu_program_run_compute_group_size(GpuProgramData* data, u32 x, u32 y, u32 z, u32 size_x,
                                                    u32 size_y, u32 size_z) = 0;
    // Hands the data's module (stages 0..12) or Direct3D text of the stage to the renderer; only
    // the explicit APIs take them.
    virtual bool gpu_program_add_spirv_module(GpuProgramData* data, u32 stage) = 0;
    virtual bool gpu_program_add_d3d_shader(GpuProgramData* data, u32 stage) = 0;
    // Sets the named uniform of the bound program `data` to 4 floats (a vec4) or 16 (a mat4,
    // column-major). True, changing nothing, when the program declares no such uniform; false when
    // `data` is not the bound program or the size is neither.
    virtual bool gpu_program_set_uniform(GpuProgramData* data, const char* name, u32 floats,
                                         const f32* values) = 0;

    // Textures. Copies the texture's RGBA8 pixels into a 2D texture of the current window's
    // context group, kept under the texture's id (a second upload replaces the first) and freed
    // with the renderer's resources or with itself.
    virtual bool texture_upload(Texture* texture) = 0;

    // Identity and devices.
    virtual const char* get_api_name() const = 0;
    virtual void set_current_renderer_gpu(RendererGpu* gpu) = 0;
    virtual RendererGpu* get_current_renderer_gpu() = 0;
    // Switches a driver workaround of the renderer's own list by name.
    virtual void enable_gpu_bugfixes(const char* name, bool enabled) = 0;
    virtual void after_kill_notify() = 0;
    virtual void load_fixed_function_matrices(const f32* projection, const f32* modelview, i32 a, i32 b) = 0;
    // The camera that drawables' automatic uniforms read; null until a camera is bound.
    void set_current_camera(const CameraView& camera) {
        current_camera_ = camera;
        has_current_camera_ = true;
    }
    const CameraView* get_current_camera() const { return has_current_camera_ ? &current_camera_ : nullptr; }
    virtual void set_two_sided_light_model(bool on) = 0;

    // Geometry. Buffer objects (tdc/buffer_object.h) belong to the context group of the window
    // current on the calling thread when they are made, and every operation on one needs a window
    // of that group current; the usage codes that set_forced_buffer_object_usage forces are the
    // ledger's (the first for vertex buffers, the second for index buffers).
    // The context group of the window current on the calling thread; 0 when none is.
    virtual u32 get_context_group() = 0;
    // A buffer of `size` bytes holding `data` (zeros for null); null with a trace on failure.
    virtual BufferObjectPtr buffer_create(u32 target, u32 usage, u64 size, const void* data) = 0;
    virtual bool buffer_upload(BufferObject* buffer, u64 offset, u64 size, const void* data) = 0;
    // The bytes [offset, offset + length) for the access (BUFFER_ACCESS), until buffer_unmap.
    virtual void* buffer_map(BufferObject* buffer, u64 offset, u64 length, u32 access) = 0;
    virtual bool buffer_unmap(BufferObject* buffer) = 0;
    // The layout the next draws read their vertices with (tdc/vertex_layout.h), checked and kept
    // per context; null keeps none. Positions, normals, colours and the first texture coordinates
    // of the default attribute table (tdc/gpu_program.h) also feed the compatibility context's
    // built-in arrays, so the fixed-function path and GLSL's gl_Vertex, gl_Normal, gl_Color and
    // gl_MultiTexCoord0 read them as well.
    virtual bool set_vertex_layout(const VertexLayout* layout) = 0;
    // Draws with the current GPU program, or the fixed-function path without one: vertices
    // [first, first + count) or indices [first, first + count) of the layout's index buffer,
    // `instances` times (1 for a plain draw). A draw that would read past a buffer is refused.
    virtual bool draw_arrays(u32 primitive, u32 first, u32 count, u32 instances) = 0;
    virtual bool draw_indexed(u32 primitive, u32 first, u32 count, u32 instances) = 0;
    // Fixed-function state of the compatibility context; sizes and widths must be positive.
    virtual bool set_color(f32 r, f32 g, f32 b, f32 a) = 0;
    virtual bool set_lighting(bool on) = 0;
    virtual bool set_point_size(f32 size) = 0;
    virtual bool set_line_width(f32 width) = 0;

    // Fixed-function lights and material of the compatibility context, on the window current on
    // the calling thread. Lights are numbered from 0 below get_max_lights() (0 without a current
    // window); a number at or past it is refused and nothing is set. A position is taken through
    // the modelview matrix loaded at the call, as the API does. Colours and positions are four
    // floats, copied at the call.
    virtual u32 get_max_lights() = 0;
    virtual bool light_set_ambient(u32 light, const f32* rgba) = 0;
    virtual bool light_set_diffuse(u32 light, const f32* rgba) = 0;
    virtual bool light_set_specular(u32 light, const f32* rgba) = 0;
    virtual bool light_set_position(u32 light, const f32* xyzw) = 0;
    // Switches the light on or off (lighting itself is set_lighting).
    virtual bool light_set_state(u32 light, bool on) = 0;
    // Faces are MATERIAL_FACE codes; another code is refused. Shininess is held to 0..128.
    virtual bool material_set_ambient(const f32* rgba, i32 face) = 0;
    virtual bool material_set_diffuse(const f32* rgba, i32 face) = 0;
    virtual bool material_set_specular(const f32* rgba, i32 face) = 0;
    virtual bool material_set_shininess(f32 shininess) = 0;

    // Texture units of the current window's context, numbered from 0 below get_max_texture_units()
    // (0 without a current window). Binding a texture uses its upload in the current window's
    // context group, uploading it there first when it has none; null unbinds the unit. A bound unit
    // also textures fixed-function draws, which read the first texture coordinates.
    virtual u32 get_max_texture_units() = 0;
    virtual bool texture_bind(u32 unit, Texture* texture) = 0;

    // The last presented image of a window, for screenshots and tests; false when there is none.
    virtual bool read_presented_image(RenderWindow* window, PresentedImage* out) { return false; }

    // The API's and driver's own words for the renderer (OpenGL: GL_RENDERER, GL_VERSION and
    // GL_SHADING_LANGUAGE_VERSION) of the render window current on the calling thread, else of the
    // renderer's device; null when the renderer has no such text.
    virtual const char* get_renderer_model() { return nullptr; }
    virtual const char* get_api_version() { return nullptr; }
    virtual const char* get_shading_language_version() { return nullptr; }
    // The number of OpenGL extensions of the render window's context; 0 for other APIs.
    virtual u64 get_num_opengl_extensions(RenderWindow* window) { return 0; }

    // ---- Vulkan device information ----
    // Instance-level and GPU-list operations take 0 first and name a GPU by index; the others take
    // a GPU object of get_gpu (null for an index without a GPU). Texts answered stay valid while the
    // renderer lives; names written into a caller's buffer without a size keep within its first 127
    // bytes. These bodies answer as an API without Vulkan: false, 0, null, nothing written.
    virtual u64 instance_get_num_layers(i32) { return 0; }
    virtual const char* instance_get_layer_name(i32, u64 index) { return nullptr; }
    virtual u64 instance_get_num_extensions(i32) { return 0; }
    virtual const char* instance_get_extension_name(i32, u64 index) { return nullptr; }
    virtual u64 get_num_gpus(i32) { return 0; }
    virtual const char* gpu_get_name(i32, u64 gpu) { return nullptr; }
    virtual u64 gpu_get_vendor_id(i32, u64 gpu) { return 0; }
    virtual u64 gpu_get_device_id(i32, u64 gpu) { return 0; }
    virtual u64 gpu_get_num_extensions(i32, u64 gpu) { return 0; }
    virtual const char* gpu_get_extension_name(i32, u64 gpu, u64 index) { return nullptr; }
    virtual u64 gpu_get_num_layers(i32, u64 gpu) { return 0; }
    virtual const char* gpu_get_layer_name(i32, u64 gpu, u64 index) { return nullptr; }
    virtual bool gpu_get_api_version(i32, u64 gpu, i32, u32* major, u32* minor, u32* patch) { return false; }
    virtual bool gpu_get_nvidia_driver_version(i32, u64 gpu, u32* a, u32* b, u32* c, u32* d) { return false; }
    virtual u64 gpu_get_num_memory_heaps(i32, u64 gpu) { return 0; }
    // In MiB.
    virtual u32 gpu_get_heap_size(i32, u64 gpu, u64 heap) { return 0; }
    virtual bool gpu_properties_get_device_type(RendererGpu* gpu, u32* type) { return false; }
    virtual bool vk_shader_core_properties_amd_get_value(RendererGpu* gpu, const char* name, u32* value) {
        return false;
    }
    // A property is numeric (into `value`) or a text (into `text`); either pointer may be null.
    virtual bool vk_driver_properties_khr_get_value(RendererGpu* gpu, const char* name, i32* value,
                                                    char* text) {
        return false;
    }
    virtual bool gpu_get_num_physical_device_features(RendererGpu* gpu, u64* count) { return false; }
    virtual bool gpu_get_physical_device_feature_vulkan_version(RendererGpu* gpu, u64 index, u32* major,
                                                                u32* minor) {
        return false;
    }
    virtual bool gpu_get_physical_device_feature_value(RendererGpu* gpu, u64 index, u32* value) {
        return false;
    }
    virtual bool gpu_get_physical_device_feature_name(RendererGpu* gpu, u64 index, char* name) {
        return false;
    }
    virtual bool gpu_get_physical_device_feature_index(RendererGpu* gpu, const char* name, u64* index) {
        return false;
    }
    virtual bool gpu_get_num_physical_device_limits(RendererGpu* gpu, u64* count) { return false; }
    // The type code (0 "1u32", 1 "1s32", 2 "1u64", 3 "1f32", 4 "3u32", 5 "2u32", 6 "2f32").
    virtual bool gpu_get_physical_device_limit_type(RendererGpu* gpu, u64 index, u32* code) { return false; }
    virtual bool gpu_get_physical_device_limit_name(RendererGpu* gpu, u64 index, char* name) { return false; }
    virtual bool gpu_get_physical_device_limit_index(RendererGpu* gpu, const char* name, u64* index) {
        return false;
    }
    virtual bool gpu_get_physical_device_limit_3u32(RendererGpu* gpu, u64 index, u32* x, u32* y, u32* z) {
        return false;
    }
    virtual bool gpu_get_physical_device_limit_3s32(RendererGpu* gpu, u64 index, i32* x, i32* y, i32* z) {
        return false;
    }
    virtual bool gpu_get_physical_device_limit_3f32(RendererGpu* gpu, u64 index, f32* x, f32* y, f32* z) {
        return false;
    }
    virtual bool gpu_get_physical_device_limit_3u64(RendererGpu* gpu, u64 index, u64* x, u64* y, u64* z) {
        return false;
    }
    virtual bool vk_gpu_is_extension_supported(RendererGpu* gpu, const char* name) { return false; }
    virtual u32 vk_get_feature_state(RendererGpu* gpu, const char* name) { return 0; }
    virtual u32 vk_gpu_get_limit_ui32(RendererGpu* gpu, const char* name) { return 0; }
    virtual f32 vk_gpu_get_limit_f32(RendererGpu* gpu, const char* name) { return 0.0f; }
    // Into the caller's array of four.
    virtual bool vk_gpu_get_limit_4ui32(RendererGpu* gpu, const char* name, u32* values) { return false; }
    virtual bool vk_gpu_get_limit_4f32(RendererGpu* gpu, const char* name, f32* values) { return false; }
    virtual bool vk_mesh_shader_get_property_value_nv(RendererGpu* gpu, const char* name, u32* x, u32* y,
                                                      u32* z) {
        return false;
    }

protected:
    // Frees a buffer of this renderer that its handle lets go: at once where a window of its group
    // is current, else at that group's next frame begin or resource release. Only the handle
    // calls it, with the buffer's owner link held.
    friend struct BufferObjectRelease;
    virtual void buffer_free(BufferObject* buffer) = 0;

private:
    CameraView current_camera_;
    bool has_current_camera_ = false;
};

}  // namespace tdc
