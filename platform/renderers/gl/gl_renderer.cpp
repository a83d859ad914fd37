// The renderer's own state (devices, settings, identity) and the seam's operations on objects,
// handed to the part that owns their kind.

#include "gl_renderer.h"

#include <algorithm>

#include "gl_binding.h"
#include "tdc/log.h"

namespace tdc {

namespace {

// Keeps a null pointer away from the %s of the traces below.
const char* text_or_none(const char* s) { return s ? s : "(none)"; }

// Callers of the identity queries see null for a text that is not known, instead of an empty one.
// The pointer belongs to the string passed in, so it holds as long as that string lives unchanged;
// passing a temporary would leave it dangling.
const char* text_or_null(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

// Without a given backend the renderer creates its contexts through the headless EGL one.
GlRenderer::GlRenderer() : GlRenderer(make_egl_headless_backend()) {}

// The backend is held by shared pointer, so the caller may keep and use it as well. Opening it is
// left to init.
GlRenderer::GlRenderer(std::shared_ptr<GlContextBackend> backend)
    : Renderer("CoreOpenGLRenderer"), backend_(std::move(backend)) {
    // Matches get_gpu, which knows index 0 as the one device.
    gpu_.index = 0;
}

// Textures of render targets go with the last context of their group; only the records are freed.
// Buffer objects are freed first, while handles may still come to let theirs go.
GlRenderer::~GlRenderer() { buffers_.shut_down(); }

// The backend must be open before the device is probed; if opening fails, the probe is skipped.
bool GlRenderer::init() { return backend_->open() && probe_device(); }

void GlRenderer::set_options(const char* options) {
    std::lock_guard lock(mutex_);
    // The text is copied, so the caller's buffer need not outlive the call. Null clears the
    // options.
    options_ = options ? options : "";
}

std::string GlRenderer::options() const {
    std::lock_guard lock(mutex_);
    // The copy is made while the lock is held, so a set_options on another thread cannot change
    // the text the caller is reading.
    return options_;
}

// ---- Devices ----

RendererGpu* GlRenderer::get_default_gpu() { return probe_device() ? &gpu_ : nullptr; }

// Any index but 0 is refused before the probe runs; index 0 still gives null when the probe fails.
RendererGpu* GlRenderer::get_gpu(u32 index) { return index == 0 && probe_device() ? &gpu_ : nullptr; }

bool GlRenderer::gpu_create_context(RendererGpu* gpu, RenderWindow* window) {
    // The device is recognised by its address, so a null pointer or another renderer's device
    // fails here, and the trace tells the two apart.
    if (gpu != &gpu_) {
        tracef_error("GL renderer: gpu_create_context: %s",
                     gpu ? "a device of another renderer" : "no device");
        return false;
    }
    // The context came with the render window.
    return as_window(window, "gpu_create_context") != nullptr;
}

// The version is taken through get_context_version, so the line reports the current window's
// context if there is one and the device's values otherwise. The device argument is not read: the
// name comes from gpu_.
void GlRenderer::gpu_post_context_init(RendererGpu* gpu) {
    i32 major = 0, minor = 0;
    get_context_version(&major, &minor);
    const GlRenderWindow* w = GlBinding::current();
    // The window's own backend is named first, since it may differ from the renderer's, which
    // stands in when there is no window or the window holds none.
    tracef("GL renderer: %s, OpenGL %d.%d compatibility profile (%s)", gpu_.name, major, minor,
           (w && w->backend_ ? w->backend_ : backend_)->name());
}

// ---- Vulkan requests: nothing to do for OpenGL ----

void GlRenderer::vk_add_instance_layer(const char* name) {
    tracef_debug("GL renderer: Vulkan instance layer %s ignored", text_or_none(name));
}
void GlRenderer::vk_add_device_layer(const char* name, u32 gpu_mask) {
    tracef_debug("GL renderer: Vulkan device layer %s (0x%x) ignored", text_or_none(name), gpu_mask);
}
void GlRenderer::vk_add_instance_extension(const char* name) {
    tracef_debug("GL renderer: Vulkan instance extension %s ignored", text_or_none(name));
}
void GlRenderer::vk_add_device_extension(const char* name, u32 gpu_mask) {
    tracef_debug("GL renderer: Vulkan device extension %s (0x%x) ignored", text_or_none(name), gpu_mask);
}

// ---- Settings ----

void GlRenderer::set_max_frames_in_flight(u32 frames) {
    std::lock_guard lock(mutex_);
    // The number is stored as given, 0 included; this method does not limit it.
    max_frames_in_flight_ = frames;
}

u32 GlRenderer::max_frames_in_flight() const {
    std::lock_guard lock(mutex_);
    return max_frames_in_flight_;
}

// The two values are kept by the buffer ledger rather than by the renderer, so mutex_ is not taken
// here.
void GlRenderer::set_forced_buffer_object_usage(u32 a, u32 b) { buffers_.ledger().set_forced_usage(a, b); }

void GlRenderer::forced_buffer_object_usage(u32* a, u32* b) const { buffers_.ledger().forced_usage(a, b); }

void GlRenderer::get_context_version(i32* major, i32* minor) {
    // A current window's version wins over the one stored for the device. Both halves come from
    // the same source, so the pair cannot mix two contexts.
    const GlRenderWindow* w = GlBinding::current();
    std::lock_guard lock(mutex_);
    // Either output may be null when the caller wants just the other half.
    if (major) *major = w ? w->version_major_ : version_major_;
    if (minor) *minor = w ? w->version_minor_ : version_minor_;
}

// ---- Identity ----

// The texts of a window never change once it exists; the device's never once it was probed.
const char* GlRenderer::get_renderer_model() {
    // With a current window the answer comes from its identity, without the lock, and the pointer
    // is good while that window exists. Otherwise the device's text is used, and null is returned
    // until the device was probed.
    if (const GlRenderWindow* w = GlBinding::current()) return text_or_null(w->identity_.model);
    std::lock_guard lock(mutex_);
    return probed_ ? text_or_null(device_identity_.model) : nullptr;
}

const char* GlRenderer::get_api_version() {
    // Follows the same order as get_renderer_model: the window first, then the probed device, then
    // null. Threads with different current windows can get different answers.
    if (const GlRenderWindow* w = GlBinding::current()) return text_or_null(w->identity_.version);
    std::lock_guard lock(mutex_);
    return probed_ ? text_or_null(device_identity_.version) : nullptr;
}

const char* GlRenderer::get_shading_language_version() {
    // The lock below covers the read of probed_ and the device's text; the window's text is
    // returned before it is taken.
    if (const GlRenderWindow* w = GlBinding::current()) return text_or_null(w->identity_.shading_language);
    std::lock_guard lock(mutex_);
    return probed_ ? text_or_null(device_identity_.shading_language) : nullptr;
}

u64 GlRenderer::get_num_opengl_extensions(RenderWindow* window) {
    // Gives 0 both for a window that as_window refuses and for one with no extensions counted.
    const GlRenderWindow* w = as_window(window, "get_num_opengl_extensions");
    return w ? w->extension_count_ : 0;
}

// One device only: it is always the current one.
RendererGpu* GlRenderer::get_current_renderer_gpu() { return get_default_gpu(); }

void GlRenderer::enable_gpu_bugfixes(const char* name, bool enabled) {
    if (!name) return;
    std::lock_guard lock(mutex_);
    // The list holds a name at most once: enabling "a" twice leaves one entry, and disabling a
    // name that is not there changes nothing. Names keep the order in which they were enabled.
    auto it = std::find(bugfixes_.begin(), bugfixes_.end(), name);
    if (enabled && it == bugfixes_.end()) bugfixes_.emplace_back(name);
    // The insertion above can invalidate the iterator, but it needs enabled to be true and this
    // line needs it false, so the iterator is not used after a change.
    if (!enabled && it != bugfixes_.end()) bugfixes_.erase(it);
    tracef_debug("GL renderer: GPU workaround %s %s", name, enabled ? "on" : "off");
}

std::vector<std::string> GlRenderer::gpu_bugfixes() const {
    std::lock_guard lock(mutex_);
    // A copy is returned so that the caller can walk it while another thread switches workarounds.
    return bugfixes_;
}

// ---- Objects, by kind ----

void GlRenderer::release_resources(u32) {
    // The window is looked up once and given to every part, so they all work on the same context
    // group. It may be null when nothing is current on this thread. The u32 argument has no
    // effect.
    const GlRenderWindow* w = GlBinding::current();
    targets_.release(w);
    samplers_.release(w);
    programs_.release(w);
    textures_.release(w);
    buffers_.release(w);
}

TextureSampler* GlRenderer::texture_sampler_create(RendererGpu*, i32 filter, i32 address, f32 extra_float,
                                                   u64) {
    // The device and the last argument are dropped: filter, address mode and the extra float alone
    // reach the sampler part.
    return samplers_.create(filter, address, extra_float);
}
TextureSampler* GlRenderer::texture_sampler_get_by_id(u32 id) { return samplers_.get(id); }
bool GlRenderer::texture_sampler_kill(TextureSampler* sampler) { return samplers_.kill(sampler); }
bool GlRenderer::texture_sampler_bind(TextureSampler* sampler) { return samplers_.bind(sampler); }

bool GlRenderer::compile_shader_stage(u32 type, const char* source, char* error, u32 error_size) {
    return programs_.compile_shader_stage(type, source, error, error_size);
}
bool GlRenderer::gpu_program_create(GpuProgramData* data) { return programs_.create(data); }
bool GlRenderer::update_gpu_program_shader(GpuProgramData* data, u32 stage, const char* text, u64 length) {
    return programs_.update_shader(data, stage, text, length);
}
bool GlRenderer::gpu_program_bind(GpuProgramData* data) { return programs_.bind(data); }
GpuProgramData* GlRenderer::get_current_gpu_program_data() { return programs_.current(); }
// Starts a program without stages; gpu_program_add_shader_from_buffer then supplies them one by
// one.
bool GlRenderer::gpu_program_create_empty(GpuProgramData* data) { return programs_.create_empty(data); }
bool GlRenderer::gpu_program_add_shader_from_buffer(GpuProgramData* data, u32 stage, const u8* bytes,
                                                    u64 size) {
    return programs_.add_shader(data, stage, bytes, size);
}
// The argument is ignored: whichever program is bound gets unbound, even if the caller names
// another one.
bool GlRenderer::gpu_program_unbind(GpuProgramData*) { return programs_.bind(nullptr); }
// Takes the same path as gpu_program_bind, so null unbinds here too.
bool GlRenderer::set_current_gpu_program(GpuProgramData* data) { return programs_.bind(data); }
bool GlRenderer::gpu_program_set_max_compiler_threads(u32 count) {
    return programs_.set_max_compiler_threads(count);
}
const char* GlRenderer::gpu_program_get_info_log(GpuProgramData* data) {
    const char* log = data ? data->get_info_log() : nullptr;
    // An empty log is reported as null, so callers need one test to learn whether there is
    // something to print. The pointer is tested before its first character is read.
    return log && *log ? log : nullptr;
}
bool GlRenderer::gpu_program_bind_vertex_attrib_location(GpuProgramData* data, const char* name,
                                                         i32 location) {
    return programs_.bind_attrib_location(data, name, location);
}
i32 GlRenderer::gpu_program_get_vertex_attrib_location(GpuProgramData* data, const char* name) {
    return programs_.attrib_location(data, name);
}
bool GlRenderer::gpu_program_run_compute(GpuProgramData* data, u32 x, u32 y, u32 z) {
    return programs_.run_compute(data, x, y, z);
}
bool GlRenderer::gpu_program_run_compute_group_size(GpuProgramData* data, u32, u32, u32, u32, u32, u32) {
    // The request is refused for any arguments. A null program is traced as number 0, and the
    // fixed-size dispatch remains gpu_program_run_compute.
    LogMgr::get().tracef_warning(
        "GL renderer: gpu_program_run_compute_group_size (program %u): this driver has "
        "no variable work-group size",
        data ? data->get_id() : 0);
    return false;
}
bool GlRenderer::gpu_program_add_spirv_module(GpuProgramData* data, u32 stage) {
    // The stage is used as an index into the per-stage logs, so it is checked against
    // kGpuShaderStageCount first. The reason for the refusal is left in that stage's log; a null
    // program or a stage out of range gets the false result alone.
    if (data && stage < kGpuShaderStageCount)
        data->set_shader_info_log(stage, "SPIR-V modules need a Vulkan renderer", 64);
    return false;
}
bool GlRenderer::gpu_program_add_d3d_shader(GpuProgramData* data, u32 stage) {
    // Refused in the same way as a SPIR-V module, with the reason in the stage's log.
    if (data && stage < kGpuShaderStageCount)
        data->set_shader_info_log(stage, "Direct3D shaders need a Direct3D 12 renderer", 64);
    return false;
}
bool GlRenderer::gpu_program_set_uniform(GpuProgramData* data, const char* name, u32 type, u32 components,
                                         u32 count, const void* values) {
    return programs_.set_uniform(data, name, type, components, count, values);
}
UniformLookup GlRenderer::gpu_program_find_uniform(GpuProgramData* data, const char* name) {
    return programs_.find_uniform(data, name);
}
bool GlRenderer::gpu_program_set_uniform_subroutines(GpuProgramData* data, u32 stage,
                                                     const UniformSubroutines& selection) {
    return programs_.set_subroutines(data, stage, selection);
}
u64 GlRenderer::gpu_program_get_uniform_block_size(GpuProgramData* data, const char* block, u32 index) {
    return programs_.block_size(data, block, index);
}
u32 GlRenderer::gpu_program_get_uniform_block_binding(GpuProgramData* data, u32 index) {
    return programs_.block_binding(data, index);
}
bool GlRenderer::gpu_program_set_uniform_block_binding(GpuProgramData* data, u32 index, u32 binding) {
    // The last argument picks the kind of block: false for uniform blocks, true for shader storage
    // blocks as in the method below. OpenGL numbers the two kinds separately, so index 0 can mean
    // a different block in each.
    return programs_.set_block_binding(data, index, binding, false);
}
bool GlRenderer::gpu_program_set_shader_storage_block_binding(GpuProgramData* data, u32 index, u32 binding) {
    return programs_.set_block_binding(data, index, binding, true);
}
bool GlRenderer::gpu_program_get_uniform_size_and_offset(GpuProgramData* data, const char* name, i32* size,
                                                         i32* offset) {
    return programs_.uniform_size_and_offset(data, name, size, offset);
}
bool GlRenderer::gpu_program_get_uniform_array_stride(GpuProgramData* data, const char* name, i32* stride) {
    return programs_.uniform_array_stride(data, name, stride);
}
u32 GlRenderer::gpu_program_get_interface_block_index(GpuProgramData* data, const char* interface_name,
                                                      const char* name) {
    return programs_.interface_block_index(data, interface_name, name);
}

bool GlRenderer::texture_upload(Texture* texture) { return textures_.upload(texture); }
bool GlRenderer::texture_cubemap_upload(u32 id, u32 size, const u8* const faces[6]) {
    return textures_.upload_cubemap(id, size, faces);
}
bool GlRenderer::texture_cubemap_bind(u32 id) { return textures_.bind_cubemap(id); }
u32 GlRenderer::texture_name(const Texture* texture) const { return textures_.name(texture); }
bool GlRenderer::texture_share_render_target(TextureData* data, GpuRenderTarget* target, u64 index) {
    // The target's id is looked up and the result compared with the pointer, so a target that is
    // not the one registered under its id is refused. The index must fit in 32 bits before the
    // cast: 0x100000000 would otherwise turn into 0 and pick the first texture.
    const u32 name = target && targets_.get(target->id) == target && index <= 0xFFFFFFFFu
                         ? targets_.colour_texture(target->id, static_cast<u32>(index))
                         : 0;
    // OpenGL does not give out 0 as a texture name, so 0 covers every failure above: no target, a
    // foreign target, an index too large or no such texture.
    if (!name) {
        LogMgr::get().tracef_error(
            "GL renderer: texture_share_render_target: no colour texture %llu of that target",
            static_cast<unsigned long long>(index));
        return false;
    }
    // The texture's name is handed over together with its target; no pixels are copied in this
    // method.
    return textures_.share(data, target, name);
}

RenderTarget* GlRenderer::render_target_get_by_id(u32 id) { return targets_.get(id); }
bool GlRenderer::render_target_blit(RenderTarget* target) { return targets_.blit(target); }

u32 GlRenderer::get_context_group() {
    const GlRenderWindow* w = GlBinding::current();
    // Returns 0 when no window is current on this thread.
    return w ? w->share_group() : 0;
}
BufferObjectPtr GlRenderer::buffer_create(u32 target, u32 usage, u64 size, const void* data) {
    return buffers_.create(target, usage, size, data);
}
bool GlRenderer::buffer_upload(BufferObject* buffer, u64 offset, u64 size, const void* data) {
    return buffers_.upload(buffer, offset, size, data);
}
void* GlRenderer::buffer_map(BufferObject* buffer, u64 offset, u64 length, u32 access) {
    // Offset and length are passed on unchecked; range checks are up to the buffer part.
    // buffer_unmap is the matching end of a mapping.
    return buffers_.map(buffer, offset, length, access);
}
bool GlRenderer::buffer_unmap(BufferObject* buffer) { return buffers_.unmap(buffer); }
bool GlRenderer::buffer_bind_base(BufferObject* buffer, u32 index) {
    return buffers_.bind_base(buffer, index);
}

bool GlRenderer::buffer_bind_range(BufferObject* buffer, u32 index, u64 offset, u64 size) {
    return buffers_.bind_range(buffer, index, offset, size);
}

bool GlRenderer::buffer_bind(BufferObject* buffer, bool bind) { return buffers_.bind(buffer, bind); }
void GlRenderer::buffer_free(BufferObject* buffer) { buffers_.free(buffer); }

bool GlRenderer::set_vertex_layout(const VertexLayout* layout) { return draws_.set_vertex_layout(layout); }
bool GlRenderer::set_kept_vertex_layout(const VertexLayout* layout, BufferObjectLedger::CheckedLayout* kept) {
    // Goes to the same draws_ operation as set_vertex_layout, with the caller's CheckedLayout
    // passed along as well.
    return draws_.set_vertex_layout(layout, kept);
}
bool GlRenderer::draw_arrays(u32 primitive, u32 first, u32 count, u32 instances) {
    // The flag tells the shared draw path whether to go through indices: false here, true in
    // draw_indexed. The text names the calling operation.
    return draws_.draw("draw_arrays", false, primitive, first, count, instances);
}
bool GlRenderer::draw_indexed(u32 primitive, u32 first, u32 count, u32 instances) {
    // For an indexed draw, first and count are handed over in the same places as for draw_arrays.
    return draws_.draw("draw_indexed", true, primitive, first, count, instances);
}
bool GlRenderer::set_color(f32 r, f32 g, f32 b, f32 a) { return draws_.set_color(r, g, b, a); }
bool GlRenderer::set_lighting(bool on) { return draws_.set_lighting(on); }
bool GlRenderer::set_point_size(f32 size) { return draws_.set_point_size(size); }
bool GlRenderer::set_line_width(f32 width) { return draws_.set_line_width(width); }
bool GlRenderer::set_point_sprite(bool on) { return draws_.set_point_sprite(on); }

}  // namespace tdc
