#pragma once
// The renderer interface that every 3D window draws through: the core OpenGL renderer, renderer
// plugin files, and the recording renderer of the tests all implement it.

#include <vector>

#include "tdc/buffer_object.h"
#include "tdc/explicit_api.h"
#include "tdc/gpu_program.h"
#include "tdc/math.h"
#include "tdc/overlay.h"
#include "tdc/pixel_format.h"
#include "tdc/plugin.h"
#include "tdc/renderer_raytracing.h"
#include "tdc/types.h"
#include "tdc/vertex_layout.h"

namespace tdc {

class Texture;
class TextureData;
class GpuBufferData;
class MeshData;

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

// What a renderer knows of a uniform name on a program's build.
enum class UniformLookup : u8 { UNKNOWN, FOUND, MISSING };

// The on-screen display and ray tracing are in tdc/renderer_raytracing.h, the overlay types in
// tdc/overlay.h.
struct FontData;

class Renderer : public Plugin, public ZelkOsdOps, public RaytracingOps {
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
    // The API's texture name of colour buffer `index` of the target with that id; 0 when there is
    // none (or it is no texture).
    virtual u32 render_target_color_texture(u32 id, u32 index) {
        const GpuRenderTarget* t = index == 0 ? render_target_get_by_id(id) : nullptr;
        return t ? t->color_texture : 0;
    }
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
    virtual GpuRenderTarget* render_target_create_depth_only(RendererGpu*, u32, u32, bool, u32) {
        return nullptr;
    }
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
    // The program's log (GpuProgramData::get_info_log); null when there is none.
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
    // Uniforms by name, on the program's build in the current window's context group (it need not
    // be bound): `count` elements of `components` values of the type (UNIFORM_TYPE of
    // tdc/gpu_program.h; 9 or 16 floats for the matrix types, which are column-major and never
    // transposed). True, changing nothing, when the program declares no such uniform; false for a
    // program without a build there, a bad shape or a type the driver lacks.
    virtual bool gpu_program_set_uniform(GpuProgramData* data, const char* name, u32 type, u32 components,
                                         u32 count, const void* values) = 0;
    // Whether the program's build in the current window's context group has the uniform: FOUND or
    // MISSING (compilers drop a uniform that the program never reads, so it is missing too), UNKNOWN
    // when the renderer cannot tell (no current window, no linked build there, no uniforms by name).
    // Quiet: it traces nothing.
    virtual UniformLookup gpu_program_find_uniform(GpuProgramData* data, const char* name) {
        return UniformLookup::UNKNOWN;
    }
    // The stage's whole subroutine selection (uniform name, subroutine name) for the bound program
    // `data`; uniforms it does not name take their first compatible subroutine.
    virtual bool gpu_program_set_uniform_subroutines(GpuProgramData* data, u32 stage,
                                                     const UniformSubroutines& selection) = 0;
    // Uniform blocks: the size in bytes of the block named `block`, or of the block `index` when
    // no name is given (0 when there is none), and its binding point (0xFFFFFFFF for none).
    virtual u64 gpu_program_get_uniform_block_size(GpuProgramData* data, const char* block, u32 index) = 0;
    virtual u32 gpu_program_get_uniform_block_binding(GpuProgramData* data, u32 index) = 0;
    // Block `index` of the program reads the buffer bound at `binding`.
    virtual bool gpu_program_set_uniform_block_binding(GpuProgramData* data, u32 index, u32 binding) = 0;
    virtual bool gpu_program_set_shader_storage_block_binding(GpuProgramData* data, u32 index,
                                                              u32 binding) = 0;
    // A block member's size in bytes (whole array included) and its offset in its block; an array
    // member's stride. False for a name the program lacks.
    virtual bool gpu_program_get_uniform_size_and_offset(GpuProgramData* data, const char* name, i32* size,
                                                         i32* offset) = 0;
    virtual bool gpu_program_get_uniform_array_stride(GpuProgramData* data, const char* name,
                                                      i32* stride) = 0;
    // The index of the block `name` of the interface `interface_name` (kUniformInterfaces of
    // tdc/gpu_program.h); 0xFFFFFFFF for an unknown interface or block.
    virtual u32 gpu_program_get_interface_block_index(GpuProgramData* data, const char* interface_name,
                                                      const char* name) = 0;

    // Textures. Copies the texture's RGBA8 pixels into a 2D texture of the current window's
    // context group, kept under the texture's id (a second upload replaces the first) and freed
    // with the renderer's resources or with itself.
    virtual bool texture_upload(Texture* texture) = 0;
    // Cube maps: six square RGBA8 faces of `size` x `size` pixels, rows from top to bottom, in the
    // order +x, -x, +y, -y, +z, -z, kept under `id` as 2D textures are kept (a second upload
    // replaces the first).
    virtual bool texture_cubemap_upload(u32 id, u32 size, const u8* const faces[6]) = 0;
    // Makes the cube map of `id` the fixed-function path's texture (unit 0, read with the first
    // texture coordinates as a direction), or turns cube-map texturing off for 0. False, quietly,
    // when the renderer has no cube map of that id for the current window.
    virtual bool texture_cubemap_bind(u32 id) = 0;
    // Sends a texture's CPU image (TextureData::get_texture) to the GPU: every kind, pixel format,
    // mipmap and compression state of tdc/texture.h; `value` is the renderer's option word (0:
    // none). A second upload replaces the first. The default sends 2D images of four 8-bit
    // channels through texture_upload and refuses the rest.
    virtual bool upload_to_gpu_memory(RendererGpu* gpu, TextureData* data, u64 value);
    // The Direct3D 12 form; other renderers refuse it.
    virtual bool d3d12_upload_to_gpu_memory(RendererGpu*, TextureData*, u64 /*value*/, bool /*flag*/) {
        return false;
    }
    // Drops the GPU copy; false when there is none.
    virtual bool texture_unload(TextureData*) { return false; }
    // Copies the rectangle x, y, width, height of the source's GPU copy to the destination's
    // origin (tdc::sub_texture_rect_fits); a destination without a shape gets one of that size.
    virtual bool copy_sub_texture(TextureData*, TextureData*, i32, i32, i32, i32) { return false; }
    // Reads every layer or face of the GPU copy back into the CPU image: in bytes (pixel formats 1
    // and 2) or in floats (3 and 4).
    virtual bool gpu_mem_to_cpu_mem_pf12(TextureData*) { return false; }
    virtual bool gpu_mem_to_cpu_mem_pf34(TextureData*) { return false; }
    // Rewrites a rectangle of a 2D texture's GPU copy (tdc::texture_rect_inside): from the same
    // rectangle of the CPU image, or from `bytes` holding width x height texels of `pixel_format`
    // (1 to 4), rows from the top. A rectangle outside the texture, or a texture without a GPU copy,
    // is refused. The flag of texture_update2d is the renderer's and is only journalled here.
    virtual bool texture_update2d(TextureData*, i32 /*x*/, i32 /*y*/, i32 /*width*/, i32 /*height*/, bool) {
        return false;
    }
    virtual bool update_gpu_memory_from_buffer(TextureData*, i32 /*x*/, i32 /*y*/, i32 /*width*/,
                                               i32 /*height*/, i32 /*pixel_format*/, const void* /*bytes*/) {
        return false;
    }
    // Makes the texture's GPU copy colour buffer `index` of the target; the buffer stays while the
    // target or the texture holds it.
    virtual bool texture_share_render_target(TextureData*, GpuRenderTarget*, u64 /*index*/) { return false; }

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
    // Binds a uniform, storage or atomic-counter buffer to the indexed binding point `index` of
    // its target; the range form binds [offset, offset + size) of it.
    virtual bool buffer_bind_base(BufferObject* buffer, u32 index) = 0;
    virtual bool buffer_bind_range(BufferObject*, u32 /*index*/, u64 /*offset*/, u64 /*size*/) {
        return false;
    }
    // Binds the buffer to its target's general binding (false: puts no buffer there).
    virtual bool buffer_bind(BufferObject*, bool /*bind*/) { return false; }
    // The layout the next draws read their vertices with (tdc/vertex_layout.h), checked and kept
    // per context; null keeps none. Positions, normals, colours and the first texture coordinates
    // of the default attribute table (tdc/gpu_program.h) also feed the compatibility context's
    // built-in arrays, so the fixed-function path and GLSL's gl_Vertex, gl_Normal, gl_Color and
    // gl_MultiTexCoord0 read them as well.
    virtual bool set_vertex_layout(const VertexLayout* layout) = 0;
    // The same for a layout that its caller keeps unchanged with the buffers it names (a
    // drawable's GPU copy): the renderer keeps in `kept` what it found, and while those buffers
    // stay as they were it does not check the layout again.
    virtual bool set_kept_vertex_layout(const VertexLayout* layout,
                                        BufferObjectLedger::CheckedLayout* /*kept*/) {
        return set_vertex_layout(layout);
    }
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
    // Points drawn as sprites: a square of the point size whose fragments get point coordinates
    // (gl_PointCoord), with the program's point size where a program writes one.
    virtual bool set_point_sprite(bool on) = 0;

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
    // Image units (load and store from shaders): access 1 write-only, 2 read-only, 0 read-write;
    // null clears the unit. A unit at or past the context's image units is refused.
    virtual bool texture_image_bind(TextureData* texture, u64 unit, i32 access) { return false; }
    // Bindless residency: the texture data gets a non-zero handle, and loses it again.
    virtual bool bindless_make_resident(TextureData* texture) { return false; }
    virtual bool bindless_make_non_resident(TextureData* texture) { return false; }
    // Leaves the unit without a texture of any kind.
    virtual bool reset_texture_unit(u64 unit) { return false; }
    // A render target's buffers sampled on a unit. A depth renderbuffer cannot be sampled: false.
    virtual bool bind_rt_color_cubemap(GpuRenderTarget* target, u32 unit) { return false; }
    virtual bool bind_rt_depth_cubemap(GpuRenderTarget* target, u32 unit) { return false; }
    virtual bool activate_rt_color(GpuRenderTarget* target, u32 color_index, u32 unit) { return false; }
    // By the API's name of the colour texture, as a rectangle texture.
    virtual bool activate_rect_rt_color(u32 color_texture, u32 unit) { return false; }
    virtual bool activate_rt_depth(GpuRenderTarget* target, u32 unit) { return false; }
    // Sampler state kept with the texture's GPU copy; the codes are those of texture_sampler_create.
    virtual bool texture_set_filtering(TextureData* texture, i32 filtering) { return false; }
    virtual bool texture_set_addressing(TextureData* texture, i32 addressing) { return false; }
    virtual bool texture_set_anisotropy(TextureData* texture, f32 anisotropy) { return false; }
    virtual bool texture_d3d12_bind_root() { return false; }

    // ---- Render state and fixed-function passes ----
    // The state of the window current on the calling thread (its context, or its command list).
    // What codes and names mean is the table of tdc/render_codes.h; one outside it is refused with a
    // debug trace and never reaches the driver. Each answers false when it set nothing. The state
    // stays until it is set again; the rasterizer setters change a pending state that only
    // rasterizer_apply_states makes effective.
    virtual bool set_vsync(RenderWindow* window, bool enabled) = 0;
    virtual bool get_vsync(RenderWindow* window, i32* state) = 0;
    virtual bool delay_before_swap_nv(RenderWindow* window, f32 delay) = 0;
    virtual bool set_scissor(RendererGpu* gpu, i32 x, i32 y, i32 width, i32 height) = 0;
    virtual bool set_viewport_scissor(RendererGpu* gpu, i32 x, i32 y, i32 width, i32 height) = 0;
    virtual bool set_scissor_state(bool enabled) = 0;
    virtual bool clear_depth_buffer(f32 depth) = 0;
    virtual bool clear_color_depth_buffers(f32 r, f32 g, f32 b, f32 a, f32 depth) = 0;
    virtual bool clear_stencil_buffer(i32 value) = 0;
    virtual bool clear_color_depth_stencil_buffers(f32 r, f32 g, f32 b, f32 a, f32 depth, i32 stencil) = 0;
    virtual bool clear_depth_f(f32 depth) = 0;
    virtual bool set_depth_test_state(bool enabled) = 0;
    virtual bool set_depth_buffer_writing_state(bool enabled) = 0;
    virtual bool set_depth_test_func(i32 function) = 0;
    virtual bool set_depth_range_f(f32 near_value, f32 far_value) = 0;
    virtual bool set_depth_bounds(f32 min_depth, f32 max_depth) = 0;
    virtual bool set_clip_control(i32 origin, i32 depth_mode) = 0;
    virtual bool rasterizer_set_cull_state(bool enabled) = 0;
    virtual bool rasterizer_set_cull_face(i32 face) = 0;
    virtual bool rasterizer_set_ccw(bool ccw) = 0;
    virtual bool rasterizer_set_msaa_state(bool enabled) = 0;
    virtual bool rasterizer_set_polygon_mode(i32 face, i32 mode) = 0;
    virtual bool rasterizer_apply_states() = 0;
    virtual bool set_blending_state(bool enabled) = 0;
    virtual bool set_blending_factors(i32 source, i32 destination) = 0;
    virtual bool set_blend_equation(i32 equation) = 0;
    virtual bool set_blend_color(const f32* rgba) = 0;
    virtual bool enable_state(const char* name) = 0;
    virtual bool disable_state(const char* name) = 0;
    // 0 for a name outside the table.
    virtual u32 memory_barrier_code_from_name(const char* name) = 0;
    virtual bool memory_barrier(u32 code) = 0;
    // The window's multisampling: its sample count and the second value of its mode.
    virtual i32 get_msaa_samples() = 0;
    virtual i32 get_msaa_samples_2() = 0;
    virtual bool set_texture2d_state(bool enabled) = 0;
    virtual bool set_depth_bias_factors(f32 first_factor, f32 second_factor) = 0;
    virtual bool set_depth_bias_state(bool enabled) = 0;
    // A depth pass from a light into the target (null: none), with the light's matrices (copied)
    // and the program to draw with (null: none); finish puts the window's own framebuffer back.
    virtual bool shadow_mapping_prepare_light_pass(RenderTarget* target, u32 value, const f32* projection,
                                                   const f32* view, GpuProgramData* program) = 0;
    virtual bool shadow_mapping_finish_light_pass(RenderTarget* target, u32 value) = 0;
    virtual bool shadow_mapping_enable_zpass_states() = 0;
    virtual bool shadow_mapping_disable_zpass_states() = 0;
    virtual bool shadow_mapping_enable_zpass_states_v2(i32 value) = 0;
    virtual bool shadow_mapping_disable_zpass_states_v2(i32 value) = 0;

    // The last presented image of a window, for screenshots and tests; false when there is none.
    virtual bool read_presented_image(RenderWindow* window, PresentedImage* out) { return false; }

    // Draws the batch over whatever the window's framebuffer holds (overlay_batch_valid first):
    // alpha-blended triangles in display pixels with the origin at the top left, each command
    // clipped by its rectangle (an empty one draws nothing) and textured with its texture's GPU
    // copy (uploaded first where it has none), with no depth test, no culling and straight alpha
    // (colour: source alpha, one minus source alpha; alpha: one, one minus source alpha). Every
    // render state, program, binding, viewport and scissor of the window is left as it was found.
    // This body draws nothing and answers false (traced the first time).
    virtual bool overlay_draw(RendererGpu* gpu, RenderWindow* window, const OverlayDrawData& data);

    // A bitmap font's text at a 3D point (x, y, z in the font's space) in colour r, g, b, a: the
    // point goes through the font's transformation and the current camera's view and projection,
    // lands in the font's viewport, and the glyphs are drawn there at their pixel size with
    // overlay_draw on the current render window. A point behind the camera draws nothing (true).
    // The render window current on the calling thread (where draws without a window go); null for
    // none, or for a renderer that does not say.
    virtual RenderWindow* get_current_render_window() { return nullptr; }
    virtual bool bitmap_font_render_3d(const FontData* font, f32 x, f32 y, f32 z, f32 r, f32 g, f32 b, f32 a,
                                       const char* text, u64 length);

    // The API's and driver's own words for the renderer (OpenGL: GL_RENDERER, GL_VERSION and
    // GL_SHADING_LANGUAGE_VERSION) of the render window current on the calling thread, else of the
    // renderer's device; null when the renderer has no such text.
    virtual const char* get_renderer_model() { return nullptr; }
    virtual const char* get_api_version() { return nullptr; }
    virtual const char* get_shading_language_version() { return nullptr; }
    // The number of OpenGL extensions of the render window's context; 0 for other APIs.
    virtual u64 get_num_opengl_extensions(RenderWindow* window) { return 0; }

    // ---- Renderer information, capabilities, queries and GPU timers ----
    // These bodies answer as an API without the facility: no error (0) and no texts (null), counts
    // and figures 0, false, nothing written. Texts answered stay valid until the next call.
    // The API's error code, cleared as it is read; the two arguments are 0.
    virtual i32 get_opengl_error(i32, i32) { return 0; }
    // The code's name ("GL_NO_ERROR", "GL_INVALID_ENUM", ...).
    virtual const char* get_opengl_error_code_str(i32 code) { return nullptr; }
    virtual const char* get_renderer_vendor() { return nullptr; }
    // The context's version, unless a renderer answers otherwise.
    virtual i32 get_api_version_major() {
        i32 major = 0;
        get_context_version(&major, nullptr);
        return major;
    }
    virtual i32 get_api_version_minor() {
        i32 minor = 0;
        get_context_version(nullptr, &minor);
        return minor;
    }
    virtual bool is_opengl_es() { return false; }
    virtual const char* get_opengl_extension(RenderWindow* window, u64 index) { return nullptr; }
    virtual bool check_opengl_extension(RenderWindow* window, const char* name) { return false; }
    // GLX lists take 0 first. A GLX text goes into a caller's buffer of no given size: at most 126
    // characters and a terminator, within its first 127 bytes.
    virtual u64 glx_get_server_num_extensions(i32) { return 0; }
    virtual const char* glx_get_server_extension(i32, u64 index) { return nullptr; }
    virtual u64 glx_get_client_num_extensions(i32) { return 0; }
    virtual const char* glx_get_client_extension(i32, u64 index) { return nullptr; }
    virtual bool glx_get_renderer_info_int(i32 attribute, i32* value) { return false; }
    virtual bool glx_get_renderer_info_str(i32 attribute, char* buffer) { return false; }
    // The drivers' memory figures in kilobytes.
    virtual i32 get_gpu_memory_dedicated_vidmem_kb_nv() { return 0; }
    virtual i32 get_gpu_memory_total_available_kb_nv() { return 0; }
    virtual i32 get_gpu_memory_current_available_kb_nv() { return 0; }
    virtual i32 get_gpu_memory_usage_kb_nv() { return 0; }
    virtual i32 get_gpu_free_texture_memory_kb_amd() { return 0; }
    virtual i32 get_gpu_free_vbo_memory_kb_amd() { return 0; }
    virtual i32 get_gpu_free_renderbuffer_memory_kb_amd() { return 0; }
    virtual i32 get_gpu_memory_usage_kb_amd() { return 0; }
    virtual u64 get_num_gpus_amd() { return 0; }
    virtual u64 get_gpu_memory_total_available_kb_amd(u64 gpu) { return 0; }
    // The capability table: named integer limits of the API (OpenGL's GL_MAX_* names, among them
    // "GL_MAX_SUBROUTINES" and "GL_MAX_VERTEX_ATTRIBS"). check_capability is true for a known name
    // whose value is not 0; get_capability_4i writes up to four values through the non-null
    // pointers and is false for an unknown name.
    virtual u64 get_num_capabilities() { return 0; }
    virtual const char* get_capability_name(u64 index) { return nullptr; }
    virtual bool check_capability(const char* name) { return false; }
    virtual bool get_capability_4i(const char* name, i32* x, i32* y, i32* z, i32* w) { return false; }
    // Raw integer state: read into a scratch array of 16 integers, only the values of the form
    // copied out, and only through non-null pointers.
    virtual void gl_get_integerv_1i(i32 pname, i32* value) {}
    virtual void gl_get_integerv_4i(i32 pname, i32* x, i32* y, i32* z, i32* w) {}
    virtual void gl_get_integeri_1i(i32 pname, i32 index, i32* value) {}
    // Queries, ids from 1 (0: none). Types are OpenGL's names ("GL_SAMPLES_PASSED",
    // "GL_ANY_SAMPLES_PASSED", "GL_PRIMITIVES_GENERATED", "GL_TIME_ELAPSED"); an unknown type is
    // refused with a trace. GPU timer values are in microseconds.
    virtual u32 query_create() { return 0; }
    virtual void query_kill(u32 id) {}
    virtual bool query_start(u32 id, const char* type) { return false; }
    virtual bool query_stop(u32 id, const char* type) { return false; }
    virtual bool query_is_available(u32 id) { return false; }
    virtual i32 query_get(u32 id) { return 0; }
    virtual u32 gpu_timer_start() { return 0; }
    virtual void gpu_timer_stop(u32 id) {}
    virtual u32 gpu_timer_read(u32 id) { return 0; }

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

    // ---- Explicit APIs: pipeline states, command lists, render passes, frames in flight ----
    // Objects are the renderer's, found by id; operations taking an object take null for an id
    // that names none. These bodies answer as an API without them: no object, false, 0.
    virtual PipelineStateRecord* pipeline_state_create(RendererGpu* gpu) { return nullptr; }
    virtual PipelineStateRecord* pipeline_state_get_by_id(u32 id) { return nullptr; }
    virtual bool pipeline_state_kill(PipelineStateRecord* state) { return false; }
    // The value is the descriptor-set id whose layout and push-constant ranges the pipeline uses
    // (0: none). In the second form value_2 is the render-target id whose formats it renders to
    // (0: the window's ring). A program with a compute stage builds a compute pipeline.
    virtual bool pipeline_state_build(PipelineStateRecord* state, i32 value) { return false; }
    virtual bool pipeline_state_build_v3(PipelineStateRecord* state, i32 value_1, i32 value_2) {
        return false;
    }
    virtual bool pipeline_state_bind(PipelineStateRecord* state) { return false; }

    virtual CommandList* command_list_get_by_id(u32 id) { return nullptr; }
    // Type 0 a primary list, 1 a bundle (a secondary list); other codes are refused.
    virtual CommandList* command_list_create(RendererGpu* gpu, i32 type) { return nullptr; }
    virtual RendererGpu* gpu_get_for_command_buffer(i32 gpu_index) { return nullptr; }
    virtual bool command_list_kill(CommandList* list) { return false; }
    // The list that draws record into instead of the window's frame command buffer; null: none.
    virtual void command_list_set_current(RendererGpu* gpu, CommandList* list) {}
    virtual bool command_list_open(CommandList* list) { return false; }
    virtual bool command_list_close(CommandList* list) { return false; }
    virtual bool command_list_reset(CommandList* list) { return false; }
    virtual bool command_list_execute(CommandList* list) { return false; }
    virtual bool command_list_execute_secondary_cmd(CommandList* primary, CommandList* secondary) {
        return false;
    }
    // Plays the bundles closed since the primary was opened, in creation order.
    virtual bool command_list_execute_all_secondary_cmds(CommandList* list) { return false; }
    // The flag clears the target first. The value of the second form is a render-target id (0: the
    // list's swapchain buffer); the five floats of the third are the clear colour and depth.
    virtual bool command_list_render_pass_begin(CommandList* list, bool clear) { return false; }
    virtual bool command_list_render_pass_begin_v2(CommandList* list, u32 value, bool clear) { return false; }
    virtual bool command_list_render_pass_begin_v3(CommandList* list, const f32* values, u32 value,
                                                   bool clear) {
        return false;
    }
    virtual bool command_list_render_pass_end(CommandList* list) { return false; }
    virtual bool command_list_pipeline_barrier(CommandList* list) { return false; }
    virtual bool command_list_frame_begin(CommandList* list) { return false; }
    virtual bool command_list_frame_end(CommandList* list) { return false; }
    virtual void command_list_bundle_begin(CommandList* list) {}
    virtual void command_list_bundle_end(CommandList* list) {}
    // The ring image that the list's render passes use.
    virtual void command_list_set_swapchain_buffer_index(CommandList* list, u32 index) {}
    // Submitted with the next frame, after the frame command buffer.
    virtual void set_next_frame_command_buffer(CommandList* list) {}
    virtual bool vk_command_buffer_begin(CommandList* list) { return false; }
    virtual bool vk_command_buffer_end(CommandList* list) { return false; }
    virtual bool vk_command_buffer_submit(CommandList* list) { return false; }
    virtual u32 swapchain_get_buffer_count(RendererGpu* gpu) { return 0; }
    virtual u32 swapchain_get_current_buffer_index(RendererGpu* gpu) { return 0; }
    virtual i32 swapchain_get_reset_counter(RendererGpu* gpu) { return 0; }
    // Cleared once read.
    virtual bool swapchain_has_changed(RendererGpu* gpu) { return false; }
    // Its setter is set_max_frames_in_flight.
    virtual u32 vk_frame_get_max_concurrent_frames() { return 0; }
    virtual i32 vk_frame_get_active_command_buffer_index(RendererGpu* gpu) { return 0; }
    virtual void vk_frame_set_active_command_buffer_index(RendererGpu* gpu, i32 index) {}
    // Begin: flag 1 waits for the frame's fence first, flag 2 begins the render pass on the frame's
    // ring image. End: flag 1 submits the frame's command buffer with its fence, flag 2 ends the
    // render pass that the begin opened.
    virtual bool vk_frame_command_buffer_begin(RendererGpu* gpu, bool wait, bool render_pass) {
        return false;
    }
    virtual bool vk_frame_command_buffer_end(RendererGpu* gpu, bool submit, bool render_pass) {
        return false;
    }
    virtual bool wait_for_gpu_completion(RendererGpu* gpu) {
        gpu_sync(gpu);
        return true;
    }

    // ---- Descriptor sets and push constants ----
    // A descriptor set is set 0 of the pipelines built from it; the binding is the shader's binding
    // number; stages are a mask with bit n for shader type n of GPU_SHADER_TYPE; a handle is the
    // resource's index in its set. Ids from 1; 0 and kNoDescriptorHandle are failures. A GPU
    // buffer is a uniform buffer when its kind is uniform, else a storage buffer; a texture is a
    // combined image sampler with the renderer's default sampler (linear, repeat) when none is given.
    static constexpr u64 kNoDescriptorHandle = 0xFFFFFFFFull;
    virtual TextureSampler* texture_sampler_get_by_id(u32 id) { return nullptr; }
    virtual u32 descriptorset_create(RendererGpu* gpu) { return 0; }
    virtual void descriptorset_kill(u32 ds) {}
    virtual u64 descriptorset_add_resource_gpu_buffer(u32 ds, GpuBufferData* buffer, u64 binding,
                                                      i32 stages) {
        return kNoDescriptorHandle;
    }
    virtual bool descriptorset_update_resource_gpu_buffer(u32 ds, u64 handle, GpuBufferData* buffer,
                                                          u64 binding, i32 stages) {
        return false;
    }
    virtual u64 descriptorset_add_resource_texture(u32 ds, TextureData* texture, TextureSampler* sampler,
                                                   u64 binding, i32 stages) {
        return kNoDescriptorHandle;
    }
    virtual bool descriptorset_update_resource_texture(u32 ds, u64 handle, TextureData* texture,
                                                       TextureSampler* sampler, u64 binding, i32 stages) {
        return false;
    }
    // An array of `count` combined image samplers; unfilled elements show a 1 x 1 default texture.
    virtual u64 descriptorset_add_resource_empty_texture_array(u32 ds, u32 count, u64 binding, i32 stages) {
        return kNoDescriptorHandle;
    }
    virtual bool descriptorset_update_resource_texture_array(u32 ds, u64 handle, u64 element,
                                                             TextureData* texture, TextureSampler* sampler) {
        return false;
    }
    // A render target's colour buffer `index`, sampled as a texture.
    virtual u64 descriptorset_add_resource_rt_color(u32 ds, GpuRenderTarget* target, u64 index,
                                                    TextureSampler* sampler, u64 binding, i32 stages) {
        return kNoDescriptorHandle;
    }
    virtual bool descriptorset_update_resource_rt_color(u32 ds, u64 handle, GpuRenderTarget* target,
                                                        u64 index, TextureSampler* sampler, u64 binding,
                                                        i32 stages) {
        return false;
    }
    // A storage image: a free-standing one by id, or a texture, or a render target's colour buffer
    // (the renderer takes the first it has).
    virtual u64 descriptorset_add_resource_storage_image(u32 ds, i32 storage_image, TextureData* texture,
                                                         GpuRenderTarget* target, u64 index, u64 binding,
                                                         i32 stages) {
        return kNoDescriptorHandle;
    }
    virtual bool descriptorset_update_resource_storage_image(u32 ds, u64 handle, i32 storage_image,
                                                             TextureData* texture, GpuRenderTarget* target,
                                                             u64 index, u64 binding, i32 stages) {
        return false;
    }
    // The output image and top-level acceleration structure of a ray-tracing handle.
    virtual u64 descriptorset_add_raytracing_storage_image(u32 ds, u64 raytracing, u64 binding, i32 stages) {
        return kNoDescriptorHandle;
    }
    virtual bool descriptorset_update_raytracing_storage_image(u32 ds, u64 handle, u64 raytracing,
                                                               u64 binding, i32 stages) {
        return false;
    }
    virtual u64 descriptorset_add_raytracing_tlas(u32 ds, u64 raytracing, u64 binding, i32 stages) {
        return kNoDescriptorHandle;
    }
    // Geometry cores: each pushed mesh is one element of the two storage-buffer arrays (vertices in
    // the vertex layout of the geometry seam, 32-bit indices) that the add_all operations declare.
    virtual void descriptorset_push_geometry_core(u32 ds, MeshData* mesh) {}
    virtual u64 descriptorset_add_all_geometry_cores_vertices(u32 ds, u64 binding, i32 stages) {
        return kNoDescriptorHandle;
    }
    virtual u64 descriptorset_add_all_geometry_cores_indices(u32 ds, u64 binding, i32 stages) {
        return kNoDescriptorHandle;
    }
    // One mesh's vertex or index buffer as a storage buffer.
    virtual u64 descriptorset_add_resource_vertex_buffer(u32 ds, MeshData* mesh, u64 binding, i32 stages) {
        return kNoDescriptorHandle;
    }
    virtual u64 descriptorset_add_resource_index_buffer(u32 ds, MeshData* mesh, u64 binding, i32 stages) {
        return kNoDescriptorHandle;
    }
    virtual bool descriptorset_build(u32 ds) { return false; }
    // Rewrites the resources replaced since the build or the last update.
    virtual bool descriptorset_update(u32 ds) { return false; }
    // On the current command list, with the bound pipeline's layout.
    virtual bool descriptorset_bind(u32 ds) { return false; }
    virtual bool descriptorset_add_push_constant_range(u32 ds, u64 offset, u64 size, i32 stages) {
        return false;
    }
    // `size` bytes (4, 16 or 64) on the list, or on the current one for none.
    virtual void push_constant(CommandList* list, u32 ds, const void* bytes, u64 size, u64 offset,
                               i32 stages) {}

    // ---- Storage images and image copies ----
    // Free-standing storage images on a GPU, ids from 1 (0 for none made); the formats offered for
    // storage are R8G8B8A8 and the float formats. The texture copy's first argument is unused.
    virtual i32 vk_create_storage_image(RendererGpu* gpu, u32 width, u32 height, PIXEL_FORMAT format) {
        return 0;
    }
    virtual void vk_kill_storage_image(RendererGpu* gpu, i32 id) {}
    virtual bool vk_raytracing_create_storage_image(u64 raytracing, u32 width, u32 height,
                                                    PIXEL_FORMAT format) {
        return false;
    }
    virtual bool vk_gpu_render_target_copy_from_raytracing_storage_image(GpuRenderTarget* target, u64 index,
                                                                         u64 raytracing) {
        return false;
    }
    virtual bool vk_gpu_render_target_copy_from_storage_image(GpuRenderTarget* target, u64 index, i32 id) {
        return false;
    }
    virtual bool vk_texture_copy_from_storage_image(RendererGpu* unused, TextureData* texture, i32 id) {
        return false;
    }
    // The first target's colour buffer `index` into the second's.
    virtual bool render_target_copy_color(GpuRenderTarget* from, GpuRenderTarget* to, u64 index) {
        return false;
    }
    // Layout codes: IMAGE_LAYOUT in tdc/explicit_api.h. The renderer still moves the image to the
    // layout each later use needs.
    virtual bool render_target_update_color_layout(GpuRenderTarget* target, u64 index, i32 layout) {
        return false;
    }

    // ---- Texture samplers and the Direct3D 12 extras ----
    // Filter codes: 1 nearest, 2 linear, 3 linear with linear mipmaps; address codes: 1 repeat,
    // 2 clamp to edge, 3 mirrored repeat. The extra float is the maximum anisotropy (clamped to
    // the device's); the extra 64-bit value is unused. Kill and bind receive null for an id the
    // renderer does not know, and answer for it.
    virtual TextureSampler* texture_sampler_create(RendererGpu* gpu, i32 filter, i32 address, f32 extra_float,
                                                   u64 extra_u64) {
        return nullptr;
    }
    virtual bool texture_sampler_kill(TextureSampler* sampler) { return false; }
    // On texture unit 0.
    virtual bool texture_sampler_bind(TextureSampler* sampler) { return false; }
    virtual bool texture_sampler_d3d12_bind_root() { return false; }
    virtual void d3d12_set_graphics_root_constant_u32(u32 index, u32 value) {}
    virtual bool d3d12_bind_framebuffer(CommandList* list) { return false; }
    // The text facility: fonts by id (0 for none made), texts queued per font with a counter each.
    virtual i32 d3d12_font_create(const char* name, f32 size, const char* text_a, const char* text_b,
                                  u64 number) {
        return 0;
    }
    virtual void d3d12_font_add_text(i32 font, f32 f1, f32 f2, f32 f3, f32 f4, f32 f5, f32 f6,
                                     const char* text) {}
    virtual void d3d12_font_reset_all_text_counters() {}
    virtual void d3d12_font_reset_text_counter(i32 font) {}

    // ---- Rasterization extras; the draws themselves are draw_arrays ----
    virtual bool tessellation_set_num_patch_vertices(i32 count) { return false; }
    virtual bool set_line_stipple(i32 factor, u16 pattern) { return false; }
    virtual bool set_color_mask(u8 red, u8 green, u8 blue, u8 alpha) { return false; }
    virtual bool draw_mesh_tasks(CommandList* list, u32 a, u32 b) { return false; }
    virtual void conservative_rasterization_get_properties_nv(i32* a, i32* b, i32* c) {}
    virtual void conservative_rasterization_set_sub_pixel_precision_bias_nv(i32 x_bits, i32 y_bits) {}
    virtual void shader_thread_group_get_properties_nv(i32* a, i32* b, i32* c) {}
    // An immediate-mode triangle with red, green and blue corners.
    virtual bool gl1_draw_rgb_triangle_v1() { return false; }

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
