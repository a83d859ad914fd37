/*
 * Stands in for a graphics API by journalling its operations and simulating only the state that
 * callers can observe. Operations that can be refused go through call(), which also tells whether
 * a failure was asked for; argument checks and state changes mostly follow it, so a refused call
 * still shows in the journal. The current window and its group are kept per thread, while GPUs,
 * programs, cube maps and layouts belong to one renderer and are guarded by mutex_. Buffer work is
 * handed to the ledger buffers_, which receives the thread's group. A window has to be obtained,
 * created and made current, or begun with frame_begin, before layouts, draws and fixed-function
 * state are accepted.
 */
#include "null_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <type_traits>

#include "null_explicit.h"
#include "null_journal.h"
#include "tdc/gpu_program.h"
#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/text.h"
#include "tdc/texture.h"
#include "tdc/thread.h"

namespace tdc {

namespace {

using namespace null_journal;

// The recording renderer's windows carry their context group, so that windows of several
// recording renderers share a group as contexts of several OpenGL renderers do.
class NullRenderWindow : public RenderWindow {
public:
    u32 group = 0;  // 0 until the window is created
};

// Answers 0 for a null window, for one of another renderer class and for one not created yet,
// because the cast gives null for the first two and group still holds its initial value for the
// third. Callers can therefore treat 0 as "cannot become current".
u32 group_of(const RenderWindow* window) {
    const auto* w = dynamic_cast<const NullRenderWindow*>(window);
    return w ? w->group : 0;
}

// The window current on this thread, with its group.
struct CurrentWindow {
    const RenderWindow* window = nullptr;
    // Copied from the window when it becomes current, so that later reads of the group do not go
    // through the window pointer.
    u32 group = 0;
};
// At namespace scope and not a member, so every renderer instance sees the same current window on
// a thread, and reading it needs no lock.
thread_local CurrentWindow t_current;

CurrentWindow current() { return t_current; }

// Makes a created window current on this thread; false for a window no recording renderer created.
bool make_window_current(const RenderWindow* window) {
    const u32 group = group_of(window);
    // A window without a group leaves the thread's previous window current; nothing is cleared.
    if (group) t_current = {window, group};
    return group != 0;
}

}  // namespace

NullRenderer::NullRenderer(u32 api_type, const char* name)
    : Renderer(name), explicit_(std::make_unique<NullExplicitState>()), api_type_(api_type) {
    // Gives the renderer its first GPU, so current_gpu_ points at a real object from the start.
    set_gpu_count(1);
}

bool NullRenderer::journal_call(const char* operation, const std::string& words) {
    // The tag borrows the characters of words, which the caller keeps alive until this call
    // returns.
    return call(operation, Tag{words.empty() ? nullptr : words.c_str()});
}

void NullRenderer::set_api_name(const char* name) {
    std::lock_guard lock(mutex_);
    // The flag is kept apart from the text so that an empty name stays different from no name: ""
    // is answered as "", null as null.
    has_api_name_ = name != nullptr;
    api_name_ = name ? name : "";
}

// Rebuilds the whole list, so GPU pointers handed out earlier dangle afterwards. A count of 2
// gives "null device 0" and "null device 1" with the first current; a count of 0 leaves no current
// GPU, and the getters then answer null.
void NullRenderer::set_gpu_count(u32 count) {
    std::lock_guard lock(mutex_);
    gpus_.clear();
    for (u32 i = 0; i < count; ++i) {
        // Each GPU has its own allocation, so its address stays the same while the vector grows
        // and can be used as its identity in set_current_renderer_gpu.
        auto gpu = std::make_unique<RendererGpu>();
        gpu->index = i;
        std::snprintf(gpu->name, sizeof(gpu->name), "null device %u", i);
        gpus_.push_back(std::move(gpu));
    }
    current_gpu_ = gpus_.empty() ? nullptr : gpus_.front().get();
}

// Buffers still held go with the renderer; handles let go later free only their records.
NullRenderer::~NullRenderer() {
    buffers_.shut_down();
    note("destroy");
}

void NullRenderer::fail(const std::string& operation, bool on) {
    std::lock_guard lock(mutex_);
    if (on)
        failing_.insert(operation);
    else
        failing_.erase(operation);
    // Written under the same lock as the set, so the flag matches the set's contents whenever the
    // lock is free.
    any_failing_.store(!failing_.empty());
}

bool NullRenderer::fails(std::string_view operation) const {
    std::lock_guard lock(mutex_);
    // The set's transparent comparison looks the view up directly, without building a string for
    // each query.
    return failing_.count(operation) != 0;
}

bool NullRenderer::init() { return call("init"); }
void NullRenderer::terminate() { call("terminate"); }
bool NullRenderer::start() { return call("start"); }
bool NullRenderer::stop() { return call("stop"); }

u32 NullRenderer::get_api_type() const {
    // Uses note() and not call(): the query is journalled, but asking it to fail has no effect.
    note("get_api_type");
    return api_type_;
}

void NullRenderer::set_options(const char* options) {
    call("set_options", options);
    // Stored whatever call() answered, with null kept as an empty text.
    options_ = options ? options : "";
}

RenderWindow* NullRenderer::render_window_obtain() {
    // The new window still has group 0, so it cannot become current until render_window_create has
    // run. The object lives until render_window_dispose deletes it.
    return call("render_window_obtain") ? new NullRenderWindow : nullptr;
}

void NullRenderer::render_window_dispose(RenderWindow* window) {
    call("render_window_dispose");
    // Has to come before the delete: the current window and the layouts are found by address, and
    // a later window allocated at the same address would otherwise inherit them.
    forget_window(window);
    delete window;
}

// Drops what this renderer remembers of the window but, unlike render_window_dispose, leaves the
// object itself alive.
void NullRenderer::render_window_dispose_final(RenderWindow* window) {
    call("render_window_dispose_final");
    forget_window(window);
}

bool NullRenderer::render_window_create(RenderWindow* window, const RenderWindowData& data,
                                        RenderWindow* shared) {
    const bool ok =
        call("render_window_create", Size{data.width, data.height}, Tag{shared ? "shared" : nullptr});
    if (!ok || !window) return false;
    window->data = data;
    // Only this renderer's own window class carries a group. Another kind of window still gets its
    // data and a true answer, but can never become current here.
    if (auto* w = dynamic_cast<NullRenderWindow*>(window)) {
        const u32 shared_group = group_of(shared);
        // Joins the shared window's group or starts a new one. If a first window gets group 7, a
        // second one created with it as shared also gets 7; a shared window that was never created
        // has group 0 and counts as none.
        w->group = shared_group ? shared_group : GenId::next();
    }
    return true;
}

// Switching on replaces the thread's current window only when the given one has a group. Switching
// off clears it only when the given window is the current one, so releasing some other window
// disturbs nothing.
bool NullRenderer::make_current(RenderWindow* window, bool on) {
    if (!call("make_current", on ? "on" : "off")) return false;
    if (on)
        make_window_current(window);
    else if (current().window == window)
        t_current = {};
    return true;
}

RenderWindow* NullRenderer::get_current_render_window() {
    // Neither journalled nor able to fail on request. The cast is needed because the thread's
    // record holds a const pointer while the interface hands out a mutable one.
    return const_cast<RenderWindow*>(current().window);
}

void NullRenderer::forget_window(const RenderWindow* window) {
    // Reaches only the calling thread's record, which needs no lock; the layouts are shared
    // between threads and are erased under the mutex.
    if (t_current.window == window) t_current = {};
    std::lock_guard lock(mutex_);
    layouts_.erase(window);
}
bool NullRenderer::present(RendererGpu*, RenderWindow*) { return call("present"); }
void NullRenderer::resize_framebuffers(RendererGpu*, RenderWindow*) { call("resize_framebuffers"); }
void* NullRenderer::get_native_context(RenderWindow* window) {
    // There is no native context, so the window's own address serves as the handle; a null window
    // gives null.
    return call("get_native_context") ? window : nullptr;
}
// Answers the first GPU even after set_current_renderer_gpu has chosen another;
// get_current_renderer_gpu follows that choice.
RendererGpu* NullRenderer::get_default_gpu() {
    if (!call("get_default_gpu")) return nullptr;
    std::lock_guard lock(mutex_);
    return gpus_.empty() ? nullptr : gpus_.front().get();
}
void NullRenderer::gpu_release_resources(RendererGpu*) { call("gpu_release_resources"); }
bool NullRenderer::gpu_create_context(RendererGpu*, RenderWindow*) { return call("gpu_create_context"); }
void NullRenderer::gpu_release_window_resources(RendererGpu*, RenderWindow*) {
    call("gpu_release_window_resources");
}
void NullRenderer::gpu_post_context_init(RendererGpu*) { call("gpu_post_context_init"); }
RendererGpu* NullRenderer::get_gpu(u32 index) {
    if (!call("get_gpu", index)) return nullptr;
    std::lock_guard lock(mutex_);
    // An index past the end answers null, so callers can count up until they get none.
    return index < gpus_.size() ? gpus_[index].get() : nullptr;
}
void NullRenderer::vk_add_instance_layer(const char* name) { call("vk_add_instance_layer", name); }
void NullRenderer::vk_add_device_layer(const char* name, u32 mask) {
    call("vk_add_device_layer", name, mask);
}
void NullRenderer::vk_add_instance_extension(const char* name) { call("vk_add_instance_extension", name); }
void NullRenderer::vk_add_device_extension(const char* name, u32 mask) {
    call("vk_add_device_extension", name, mask);
}
void NullRenderer::set_max_frames_in_flight(u32 frames) {
    call("set_max_frames_in_flight", frames);
    explicit_->max_frames = frames;
}
void NullRenderer::frame_begin(RendererGpu*, RenderWindow* window) {
    call("frame_begin");
    // The start of a frame is where deletions queued for the window's group by buffer_free are
    // taken. A window without a group takes nothing, even if another window is current on the
    // thread.
    if (make_window_current(window)) buffers_.take_queued(current().group);
}
bool NullRenderer::frame_end(RendererGpu*, RenderWindow*) { return call("frame_end"); }
void NullRenderer::gpu_sync(RendererGpu*) { call("gpu_sync"); }
void NullRenderer::before_init_scripts() { call("before_init_scripts"); }
void NullRenderer::release_resources(u32 flags) {
    call("release_resources", flags);
    // Acts on the group current on the calling thread; with no current window the group is 0 and
    // nothing is taken.
    if (const u32 group = current().group) buffers_.take_group(group);
}
void NullRenderer::get_context_version(i32* major, i32* minor) {
    call("get_context_version");
    // Always version 4.5, whatever API type is set and even when the call was asked to fail.
    // Either pointer may be null.
    if (major) *major = 4;
    if (minor) *minor = 5;
}
void NullRenderer::clear_color_buffer(const f32* rgba) { call("clear_color_buffer", Colour{rgba}); }
void NullRenderer::clear_color_buffer_4f(f32 r, f32 g, f32 b, f32 a) {
    call("clear_color_buffer_4f", r, g, b, a);
}
void NullRenderer::set_viewport(RendererGpu*, i32 x, i32 y, i32 w, i32 h) {
    call("set_viewport", x, y, w, h);
}
void NullRenderer::set_forced_buffer_object_usage(u32 a, u32 b) {
    call("set_forced_buffer_object_usage", a, b);
    // Handed to the ledger regardless of call()'s answer; buffer_create later gets the usage to
    // apply from the ledger's check.
    buffers_.set_forced_usage(a, b);
}
bool NullRenderer::gpu_program_create(GpuProgramData* data) {
    programs_created_.fetch_add(1);
    std::string stages;
    // Builds the journal's stage words before the call. With a text for stage 0 and both a text
    // and a binary for stage 1, the result is "0 1 1s". Null data skips the loop and gives no
    // words.
    for (u32 s = 0; data && s < kGpuShaderStageCount; ++s) {
        if (data->get_shader_source(s)) stages += (stages.empty() ? "" : " ") + std::to_string(s);
        if (data->get_gl_spirv_binary(s, nullptr))
            stages += (stages.empty() ? "" : " ") + std::to_string(s) + "s";
    }
    // The call stands before the test of data, so a null program is journalled and then refused.
    const bool ok = call("gpu_program_create", Tag{stages.empty() ? nullptr : stages.c_str()}) && data;
    // A requested failure marks each stage that was given a source or a binary; stages without
    // either keep the log they had.
    if (data && !ok)
        for (u32 s = 0; s < kGpuShaderStageCount; ++s)
            if (data->get_shader_source(s) || data->get_gl_spirv_binary(s, nullptr))
                data->set_shader_info_log(s, "null renderer: stage refused", 64);
    if (data && ok) {
        std::lock_guard lock(mutex_);
        // An empty build log means none was set, and the program's own link log is then left
        // alone.
        if (!build_log_.empty()) data->set_info_log(build_log_.c_str());
    }
    return ok;
}

void NullRenderer::set_build_log(const std::string& log) {
    std::lock_guard lock(mutex_);
    build_log_ = log;
}

namespace {
// Lets the program operations journal a null program before they refuse it, without reading
// through the pointer.
std::optional<u32> id_of(const GpuProgramData* data) {
    return data ? std::optional<u32>(data->get_id()) : std::nullopt;
}
}  // namespace

bool NullRenderer::gpu_program_create_empty(GpuProgramData* data) {
    return call("gpu_program_create_empty", id_of(data)) && data;
}

bool NullRenderer::gpu_program_add_shader_from_buffer(GpuProgramData* data, u32 stage, const u8* bytes,
                                                      u64 size) {
    // The conditions run left to right: journal first, then the arguments. The data is stored only
    // when all hold, so a stage out of range never reaches set_shader_source.
    const bool ok = call("gpu_program_add_shader_from_buffer", id_of(data), stage, size) && data && bytes &&
                    stage < kGpuShaderStageCount;
    if (ok) data->set_shader_source(stage, reinterpret_cast<const char*>(bytes), size);
    return ok;
}

bool NullRenderer::gpu_program_unbind(GpuProgramData* data) {
    if (!call("gpu_program_unbind", id_of(data))) return false;
    std::lock_guard lock(mutex_);
    // Clears whichever program is current; the given one is only journalled and need not be the
    // one bound.
    current_program_ = nullptr;
    current_program_id_ = 0;
    return true;
}

bool NullRenderer::set_current_gpu_program(GpuProgramData* data) {
    if (!call("set_current_gpu_program", id_of(data))) return false;
    std::lock_guard lock(mutex_);
    current_program_ = data;
    // The id is saved beside the pointer because get_current_gpu_program_data needs it later, when
    // the program may already have been destroyed.
    current_program_id_ = data ? data->get_id() : 0;
    return true;
}

bool NullRenderer::gpu_program_set_max_compiler_threads(u32 count) {
    return call("gpu_program_set_max_compiler_threads", count);
}

const char* NullRenderer::gpu_program_get_info_log(GpuProgramData* data) {
    if (!call("gpu_program_get_info_log", id_of(data)) || !data) return nullptr;
    const char* log = data->get_info_log();
    // An empty log is answered as null, so callers have one case for "nothing to report". A text
    // that is returned still belongs to the program data.
    return log && *log ? log : nullptr;
}

bool NullRenderer::gpu_program_bind_vertex_attrib_location(GpuProgramData* data, const char* name,
                                                           i32 location) {
    if (!call("gpu_program_bind_vertex_attrib_location", id_of(data), name, location) || !data || !name)
        return false;
    std::lock_guard lock(mutex_);
    // Keyed by program id and name, so a second bind of the same name replaces the first: binding
    // "pos" to 0 and then to 2 leaves 2.
    attrib_locations_[{data->get_id(), name}] = location;
    return true;
}

i32 NullRenderer::gpu_program_get_vertex_attrib_location(GpuProgramData* data, const char* name) {
    // A requested failure, a null argument and a name never bound all answer -1.
    if (!call("gpu_program_get_vertex_attrib_location", id_of(data), name) || !data || !name) return -1;
    std::lock_guard lock(mutex_);
    auto it = attrib_locations_.find({data->get_id(), name});
    return it == attrib_locations_.end() ? -1 : it->second;
}

bool NullRenderer::gpu_program_run_compute(GpuProgramData* data, u32 x, u32 y, u32 z) {
    // Nothing is dispatched and the group counts are not checked; only a null program or a
    // requested failure answers false.
    return call("gpu_program_run_compute", id_of(data), x, y, z) && data;
}

bool NullRenderer::gpu_program_run_compute_group_size(GpuProgramData* data, u32 x, u32 y, u32 z, u32 size_x,
                                                      u32 size_y, u32 size_z) {
    return call("gpu_program_run_compute_group_size", id_of(data), x, y, z, size_x, size_y, size_z) && data;
}

namespace {
bool explicit_api(u32 api) { return api == RENDERER_API_VULKAN || api == RENDERER_API_D3D12; }
}  // namespace

bool NullRenderer::gpu_program_add_spirv_module(GpuProgramData* data, u32 stage) {
    if (!call("gpu_program_add_spirv_module", id_of(data), stage)) return false;
    if (!data || stage >= kGpuModuleStageCount) return false;
    if (!explicit_api(api_type_)) {
        // The module stage limit is tested separately from the shader stage limit, so a stage may
        // pass the first and have no shader log to write to. Such a stage is refused without a
        // message.
        if (stage < kGpuShaderStageCount)
            data->set_shader_info_log(stage, "SPIR-V modules need a Vulkan or Direct3D 12 renderer", 128);
        return false;
    }
    return true;
}

bool NullRenderer::gpu_program_add_d3d_shader(GpuProgramData* data, u32 stage) {
    // Read before the call because the journal line shows the text's length; null data or a stage
    // without text shows 0.
    const char* text = data ? data->get_d3d_source(stage) : nullptr;
    if (!call("gpu_program_add_d3d_shader", id_of(data), stage,
              static_cast<u64>(text ? std::strlen(text) : 0)))
        return false;
    if (!data || stage >= kGpuShaderStageCount) return false;
    if (!explicit_api(api_type_)) {
        data->set_shader_info_log(stage, "Direct3D shaders need a Vulkan or Direct3D 12 renderer", 128);
        return false;
    }
    return true;
}

bool NullRenderer::update_gpu_program_shader(GpuProgramData* data, u32 stage, const char* text, u64 length) {
    const bool ok =
        call("update_gpu_program_shader", stage, length) && data && text && stage < kGpuShaderStageCount;
    if (ok) data->set_shader_source(stage, text, length);
    return ok;
}

bool NullRenderer::gpu_program_bind(GpuProgramData* data) {
    if (!call("gpu_program_bind", data ? std::optional<u32>(data->get_id()) : std::nullopt)) return false;
    std::lock_guard lock(mutex_);
    current_program_ = data;
    current_program_id_ = data ? data->get_id() : 0;
    return true;
}

GpuProgramData* NullRenderer::get_current_gpu_program_data() {
    call("get_current_gpu_program_data");
    std::lock_guard lock(mutex_);
    // Liveness is judged from the stored pointer and the id saved at bind time, so a program
    // destroyed while bound is answered as null.
    return gpu_program_data_is_live(current_program_, current_program_id_) ? current_program_ : nullptr;
}

bool NullRenderer::texture_upload(Texture* texture) {
    // The size is read only from a real texture; a null one is journalled without a size and then
    // refused. No pixels are kept by this call.
    const auto size =
        texture ? std::optional<Size>({texture->get_width(), texture->get_height()}) : std::nullopt;
    return call("texture_upload", size) && texture;
}

bool NullRenderer::texture_cubemap_upload(u32 id, u32 size, const u8* const faces[6]) {
    if (!call("texture_cubemap_upload", id, size)) return false;
    if (!faces || size == 0) return false;
    // The pixels are gathered in a local vector first, so a null face found midway refuses the
    // upload and leaves any earlier cube map of that id untouched. Each face must hold at least
    // four bytes.
    std::vector<std::array<u8, 4>> corners;
    for (int i = 0; i < 6; ++i) {
        if (!faces[i]) return false;
        corners.push_back({faces[i][0], faces[i][1], faces[i][2], faces[i][3]});
    }
    std::lock_guard lock(mutex_);
    cubemaps_[id] = std::move(corners);
    return true;
}
bool NullRenderer::texture_cubemap_bind(u32 id) {
    if (!call("texture_cubemap_bind", id)) return false;
    std::lock_guard lock(mutex_);
    // Id 0 unbinds and is always accepted. An id never uploaded is refused and the previous
    // binding stays.
    if (id != 0 && !cubemaps_.count(id)) return false;
    bound_cubemap_ = id;
    return true;
}
std::vector<std::array<u8, 4>> NullRenderer::cubemap_corners(u32 id) const {
    std::lock_guard lock(mutex_);
    const auto it = cubemaps_.find(id);
    // Answers a copy, so the caller can read it after the lock is released.
    return it == cubemaps_.end() ? std::vector<std::array<u8, 4>>{} : it->second;
}
u32 NullRenderer::bound_cubemap() const {
    std::lock_guard lock(mutex_);
    return bound_cubemap_;
}

const char* NullRenderer::get_api_name() const {
    note("get_api_name");
    std::lock_guard lock(mutex_);
    // The pointer leads into api_name_, so a later set_api_name can invalidate it.
    return has_api_name_ ? api_name_.c_str() : nullptr;
}

void NullRenderer::set_current_renderer_gpu(RendererGpu* gpu) {
    // Reads the index through the pointer before ownership is checked, so the GPU must be null or
    // a live object.
    call("set_current_renderer_gpu", gpu ? std::optional<u32>(gpu->index) : std::nullopt);
    std::lock_guard lock(mutex_);
    for (auto& g : gpus_)
        if (g.get() == gpu) current_gpu_ = gpu;
}

RendererGpu* NullRenderer::get_current_renderer_gpu() {
    if (!call("get_current_renderer_gpu")) return nullptr;
    std::lock_guard lock(mutex_);
    return current_gpu_;
}

void NullRenderer::enable_gpu_bugfixes(const char* name, bool enabled) {
    call("enable_gpu_bugfixes", name, enabled ? "on" : "off");
}
bool NullRenderer::compile_shader_stage(u32 type, const char* source, char* error, u32 error_size) {
    const bool ok = call("compile_shader_stage", type);
    // Written on success too, as an empty text, so the caller's buffer does not keep a message
    // from an earlier stage.
    utils::copy_text_to_caller(error, error_size, ok ? "" : "null renderer: stage refused");
    return ok && source;
}
void NullRenderer::after_kill_notify() { call("after_kill_notify"); }
void NullRenderer::load_fixed_function_matrices(const f32* p, const f32* mv, i32 a, i32 b) {
    call("load_fixed_function_matrices", p ? (mv ? "pmv" : "p-") : (mv ? "-mv" : "--"));
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept even when the call was asked to fail, as copies, so the caller may reuse its arrays at
    // once.
    fixed_matrices_ = matrices_of(p, mv, a, b);
}
NullRenderer::FixedFunctionMatrices NullRenderer::last_fixed_function_matrices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fixed_matrices_;
}
void NullRenderer::set_two_sided_light_model(bool on) {
    call("set_two_sided_light_model", on ? "on" : "off");
}

// ---- Geometry ----

u32 NullRenderer::get_context_group() {
    call("get_context_group");
    return current().group;
}

BufferObjectPtr NullRenderer::buffer_create(u32 target, u32 usage, u64 size, const void* data) {
    if (!call("buffer_create", Code{target, target_word}, usage, size)) return nullptr;
    const u32 group = current().group;
    u32 name = 0, effective = 0;
    // The journal has shown the usage asked for; the buffer is added with the one this check
    // leaves in effective.
    if (!buffers_.check_create(target, usage, size, group, "buffer_create", &effective)) return nullptr;
    {
        std::lock_guard lock(mutex_);
        // The name is drawn only after the checks pass, so a refused creation uses none up: one
        // success, one refusal and another success give names 1 and 2. The inner scope releases
        // the mutex before the ledger is called.
        name = next_buffer_name_++;
    }
    return buffers_.add(name, target, effective, size, group, data);
}

bool NullRenderer::buffer_upload(BufferObject* buffer, u64 offset, u64 size, const void* data) {
    if (!call("buffer_upload", Buffer{buffer}, offset, size)) return false;
    // Null data is accepted for an empty upload, since there is nothing to read.
    if (!data && size) {
        LogMgr::get().tracef_error("null renderer: buffer_upload: no data");
        return false;
    }
    const u32 group = current().group;
    return buffers_.use(buffer, group, "buffer_upload", [&](BufferObjectLedger::Entry& e) {
        // The range is checked before note_written, which takes the same offset and size, so a
        // range that fails leaves the entry as it was.
        if (!buffers_.check_range(e, offset, size, "buffer_upload")) return false;
        buffers_.note_written(e, offset, data, size);
        return true;
    });
}

void* NullRenderer::buffer_map(BufferObject* buffer, u64 offset, u64 length, u32 access) {
    if (!call("buffer_map", Buffer{buffer}, offset, length, Code{access, access_word})) return nullptr;
    const u32 group = current().group;
    void* mapped = nullptr;
    // The answer of use() is not needed: mapped stays null unless the lambda got through its
    // check.
    buffers_.use(buffer, group, "buffer_map", [&](BufferObjectLedger::Entry& e) {
        if (!buffers_.check_map(e, offset, length, access, "buffer_map")) return false;
        // The caller gets a pointer straight into the buffer's host memory: mapping at offset 16
        // points at its byte 16. The address is formed only after check_map has accepted the
        // range.
        mapped = e.host.data() + offset;
        buffers_.note_mapped(e, mapped, offset, length, access);
        return true;
    });
    return mapped;
}

bool NullRenderer::buffer_unmap(BufferObject* buffer) {
    if (!call("buffer_unmap", Buffer{buffer})) return false;
    const u32 group = current().group;
    return buffers_.use(buffer, group, "buffer_unmap", [&](BufferObjectLedger::Entry& e) {
        if (!buffers_.check_unmap(e, "buffer_unmap")) return false;
        buffers_.note_unmapped(e);
        return true;
    });
}

bool NullRenderer::buffer_bind_base(BufferObject* buffer, u32 index) {
    if (!call("buffer_bind_base", Buffer{buffer}, index)) return false;
    // A size of 0 tells bind_indexed to take the whole buffer.
    return bind_indexed(buffer, index, 0, 0, "buffer_bind_base");
}

bool NullRenderer::buffer_bind_range(BufferObject* buffer, u32 index, u64 offset, u64 size) {
    if (!call("buffer_bind_range", Buffer{buffer}, index, offset, size)) return false;
    // Must be refused here, because bind_indexed reads a size of 0 as the whole buffer and an
    // empty range would bind everything.
    if (size == 0) {
        LogMgr::get().tracef_error("null renderer: buffer_bind_range: an empty range");
        return false;
    }
    return bind_indexed(buffer, index, offset, size, "buffer_bind_range");
}

// Shared by both indexed binds and made of checks alone: no binding is remembered, so a true
// answer means only that the bind would be accepted.
bool NullRenderer::bind_indexed(BufferObject* buffer, u32 index, u64 offset, u64 size,
                                const char* operation) {
    const u32 group = current().group;
    return buffers_.use(buffer, group, operation, [&](BufferObjectLedger::Entry& e) {
        // Relies on the order of the target constants: those below the uniform target have no
        // binding points.
        if (buffer->get_target() < BUFFER_OBJECT_TARGET_UNIFORM) {
            LogMgr::get().tracef_error("null renderer: %s: buffer %u has no binding points", operation,
                                       buffer->get_name());
            return false;
        }
        if (index >= kBindingPoints) {
            LogMgr::get().tracef_error("null renderer: %s: binding point %u of %u", operation, index,
                                       kBindingPoints);
            return false;
        }
        // A uniform or storage range may start at 256 but not at 128; an atomic-counter range may
        // start at 128, a multiple of 4, but not at 130.
        const u32 alignment = buffer->get_target() == BUFFER_OBJECT_TARGET_UNIFORM ||
                                      buffer->get_target() == BUFFER_OBJECT_TARGET_STORAGE
                                  ? kRangeAlignment
                                  : 4;
        if (size != 0 && offset % alignment != 0) {
            LogMgr::get().tracef_error("null renderer: %s: offset %llu of buffer %u is not a multiple of %u",
                                       operation, static_cast<unsigned long long>(offset), buffer->get_name(),
                                       alignment);
            return false;
        }
        return size == 0 || buffers_.check_range(e, offset, size, operation);
    });
}

bool NullRenderer::buffer_bind(BufferObject* buffer, bool bind) {
    if (!call("buffer_bind", Buffer{buffer}, bind)) return false;
    // The lambda adds no condition of its own, so the ledger's use() alone decides, for binding
    // and unbinding alike.
    return buffers_.use(buffer, current().group, "buffer_bind",
                        [](BufferObjectLedger::Entry&) { return true; });
}

void NullRenderer::buffer_free(BufferObject* buffer) {
    u32 name = 0, group = 0;
    // A buffer the ledger does not know is ignored and leaves no journal line.
    if (!buffers_.forget(buffer, &name, &group)) return;
    // A buffer can be deleted at once only where its group is current. One of group 3 freed on a
    // thread whose group is 5, or which has no window, is queued until a frame_begin on a window
    // of group 3 takes it.
    const bool queued = group != current().group;
    note("buffer_free", name, Tag{queued ? "queued" : nullptr});
    if (queued) buffers_.queue_deletion(group, name);
}

bool NullRenderer::set_vertex_layout(const VertexLayout* layout) {
    if (!call("set_vertex_layout", layout)) return false;
    const CurrentWindow c = current();
    // The reasons are tried in turn and the first one found is reported. Later checks run only
    // while there is none, so the buffers are looked up with the group of an existing window.
    const char* why = !c.window ? "no current render window on this thread" : nullptr;
    if (!why && layout) why = check_vertex_layout(*layout);
    if (!why && layout) why = buffers_.check_layout_buffers(*layout, c.group);
    if (why) {
        LogMgr::get().tracef_error("null renderer: set_vertex_layout: %s", why);
        return false;
    }
    const RenderWindow* window = c.window;
    std::lock_guard lock(mutex_);
    // No layout draws as the empty one; the window keeps its entry, so that a bind and an unbind
    // each draw allocate nothing.
    layouts_[window] = layout ? *layout : VertexLayout{};
    return true;
}

bool NullRenderer::draw(const char* operation, bool indexed, u32 primitive, u32 first, u32 count,
                        u32 instances) {
    if (!call(operation, Code{primitive, primitive_name}, first, count, instances)) return false;
    VertexLayout layout;
    const CurrentWindow c = current();
    const u32 group = c.group;
    {
        std::lock_guard lock(mutex_);
        auto it = layouts_.find(c.window);
        // Copied out so that the mutex is released before the ledger checks the draw. A window
        // without an entry draws with the empty layout.
        if (it != layouts_.end()) layout = it->second;
    }
    // An empty text means the draw is accepted; check_draw writes its reason here. The window and
    // the primitive are tested first, so the buffers are examined only for a draw that could
    // otherwise go ahead.
    std::string why;
    if (!group)
        why = "no current render window on this thread";
    else if (!primitive_name(primitive))
        why = "unknown primitive";
    else
        buffers_.check_draw(layout, group, indexed, first, count, instances, &why);
    if (!why.empty()) LogMgr::get().tracef_error("null renderer: %s: %s", operation, why.c_str());
    return why.empty();
}

bool NullRenderer::draw_arrays(u32 primitive, u32 first, u32 count, u32 instances) {
    return draw("draw_arrays", false, primitive, first, count, instances);
}

bool NullRenderer::draw_indexed(u32 primitive, u32 first, u32 count, u32 instances) {
    return draw("draw_indexed", true, primitive, first, count, instances);
}

// Callers place this after call(), so an operation asked to fail does not also give this warning.
bool NullRenderer::has_window(const char* operation) const {
    if (current().window) return true;
    LogMgr::get().tracef_warning("null renderer: %s without a current render window on this thread",
                                 operation);
    return false;
}

bool NullRenderer::set_color(f32 r, f32 g, f32 b, f32 a) {
    return call("set_color", r, g, b, a) && has_window("set_color");
}
bool NullRenderer::set_lighting(bool on) {
    return call("set_lighting", on ? "on" : "off") && has_window("set_lighting");
}

bool NullRenderer::set_size(const char* operation, f32 size) {
    if (!call(operation, size) || !has_window(operation)) return false;
    // Zero and negative sizes fall through to the error, and so does NaN, since it compares false
    // with everything.
    if (size > 0) return true;
    LogMgr::get().tracef_error("null renderer: %s: %g is not a positive size", operation, size);
    return false;
}

bool NullRenderer::set_point_size(f32 size) { return set_size("set_point_size", size); }
bool NullRenderer::set_line_width(f32 width) { return set_size("set_line_width", width); }
bool NullRenderer::set_point_sprite(bool on) {
    return call("set_point_sprite", on ? "on" : "off") && has_window("set_point_sprite");
}

// ---- Fixed-function lights, material and texture units ----

u32 NullRenderer::get_max_lights() {
    call("get_max_lights");
    // Answers 0 without a current window, whatever limit was set.
    return current().window ? max_lights_.load() : 0;
}

bool NullRenderer::has_light(const char* operation, u32 light) const {
    // Lights count from 0: with the limit at 8, light 7 passes and light 8 is refused.
    if (light < max_lights_.load()) return true;
    LogMgr::get().tracef_debug("null renderer: %s: no light %u (the context has %u)", operation, light,
                               max_lights_.load());
    return false;
}

bool NullRenderer::light_set(const char* operation, u32 light, const f32* values) {
    // The tests stop at the first that fails, so at most one reason is traced; null values are
    // refused without a trace. The values are journalled but not stored.
    return call(operation, light, Colour{values}) && has_window(operation) && values &&
           has_light(operation, light);
}

bool NullRenderer::light_set_ambient(u32 light, const f32* rgba) {
    return light_set("light_set_ambient", light, rgba);
}
bool NullRenderer::light_set_diffuse(u32 light, const f32* rgba) {
    return light_set("light_set_diffuse", light, rgba);
}
bool NullRenderer::light_set_specular(u32 light, const f32* rgba) {
    return light_set("light_set_specular", light, rgba);
}
bool NullRenderer::light_set_position(u32 light, const f32* xyzw) {
    return light_set("light_set_position", light, xyzw);
}
bool NullRenderer::light_set_state(u32 light, bool on) {
    return call("light_set_state", light, on ? "on" : "off") && has_window("light_set_state") &&
           has_light("light_set_state", light);
}

bool NullRenderer::material_set(const char* operation, const f32* rgba, i32 face) {
    if (!call(operation, Colour{rgba}, face) || !has_window(operation) || !rgba) return false;
    // Relies on the face constants being consecutive, with MATERIAL_FACE_BACK the lowest and
    // MATERIAL_FACE_FRONT_AND_BACK the highest.
    if (face >= MATERIAL_FACE_BACK && face <= MATERIAL_FACE_FRONT_AND_BACK) return true;
    LogMgr::get().tracef_debug("null renderer: %s: %d is no face", operation, face);
    return false;
}

bool NullRenderer::material_set_ambient(const f32* rgba, i32 face) {
    return material_set("material_set_ambient", rgba, face);
}
bool NullRenderer::material_set_diffuse(const f32* rgba, i32 face) {
    return material_set("material_set_diffuse", rgba, face);
}
bool NullRenderer::material_set_specular(const f32* rgba, i32 face) {
    return material_set("material_set_specular", rgba, face);
}
bool NullRenderer::material_set_shininess(f32 shininess) {
    // The comparison of shininess with itself is false only for NaN, so NaN is refused while
    // negative values pass.
    return call("material_set_shininess", shininess) && has_window("material_set_shininess") &&
           shininess == shininess;
}

u32 NullRenderer::get_max_texture_units() {
    call("get_max_texture_units");
    return current().window ? max_texture_units_.load() : 0;
}

bool NullRenderer::texture_bind(u32 unit, Texture* texture) {
    // A null texture is journalled as none and accepted like any other. Only the unit is checked,
    // and the binding is not remembered.
    if (!call("texture_bind", unit, texture ? std::optional<u32>(texture->getid()) : std::nullopt) ||
        !has_window("texture_bind"))
        return false;
    if (unit < max_texture_units_.load()) return true;
    LogMgr::get().tracef_debug("null renderer: texture_bind: no texture unit %u (the context has %u)", unit,
                               max_texture_units_.load());
    return false;
}

}  // namespace tdc
