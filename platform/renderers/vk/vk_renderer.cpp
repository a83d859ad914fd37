// The renderer's own state (instance, devices, settings, identity) and the seam's operations on
// objects, handed to the part that owns their kind.

#include "vk_renderer.h"

#include <algorithm>
#include <sstream>

#include "tdc/log.h"
#include "tdc/text.h"

namespace tdc {

VkRenderer::VkRenderer() : Renderer("VulkanRenderer") {}

// The GPU must be done with the renderer's objects before they go; its windows are disposed of
// before it.
VkRenderer::~VkRenderer() {
    if (device_) device_->wait_idle();
    sets_.release();
    buffers_.shut_down();
    targets_.release();
    textures_.release();
    storage_.release();
    programs_.release();
    explicit_.release();
    retire_.clear();
}

bool VkRenderer::init() {
    VkRequests requests;
    {
        // The requests are copied under the lock and the instance is acquired without it, so other
        // calls are not blocked meanwhile. Once an instance is held, init returns true at once, so
        // instance layers and extensions asked for later do not reach it.
        std::lock_guard lock(mutex_);
        if (instance_) return true;
        requests = requests_;
    }
    std::shared_ptr<VkSharedInstance> instance = VkSharedInstance::acquire(requests);
    if (!instance) return false;
    std::lock_guard lock(mutex_);
    instance_ = std::move(instance);
    gpus_.clear();
    // Each entry sits at the same position as in the instance's own GPU list. gpu_info relies on
    // this when it turns a VkRendererGpu back into its details through index.
    for (u32 i = 0; i < instance_->gpus().size(); ++i) {
        auto gpu = std::make_unique<VkRendererGpu>();
        gpu->index = i;
        utils::copy_text_to_caller(gpu->name, sizeof(gpu->name), instance_->gpus()[i].name);
        gpus_.push_back(std::move(gpu));
    }
    current_gpu_ = gpus_.empty() ? nullptr : gpus_.front().get();
    // An instance without a GPU still counts as success: the current GPU is then null, and so is
    // the answer of get_gpu for every index.
    if (gpus_.empty()) tracef_warning("Vulkan renderer: the instance has no GPU");
    return true;
}

// The stored text is replaced at each call, but the requests only grow: "validation" followed by a
// call with null leaves an empty text and the layer still requested. The layer is added once
// however often the word comes, and other words are kept in the text without effect here.
void VkRenderer::set_options(const char* options) {
    std::lock_guard lock(mutex_);
    options_ = options ? options : "";
    std::istringstream words(options_);
    for (std::string word; words >> word;) {
        if (word == "validation" &&
            std::find(requests_.instance_layers.begin(), requests_.instance_layers.end(),
                      kVkValidationLayer) == requests_.instance_layers.end())
            requests_.instance_layers.emplace_back(kVkValidationLayer);
    }
}

std::string VkRenderer::options() const {
    std::lock_guard lock(mutex_);
    return options_;
}

// ---- Devices ----

RendererGpu* VkRenderer::get_default_gpu() { return get_gpu(0); }

// An index past the end gives null. The object returned stays owned by gpus_, so callers must not
// delete it.
RendererGpu* VkRenderer::get_gpu(u32 index) {
    std::lock_guard lock(mutex_);
    return index < gpus_.size() ? gpus_[index].get() : nullptr;
}

std::shared_ptr<VkSharedDevice> VkRenderer::device() const {
    std::lock_guard lock(mutex_);
    return device_;
}

// The renderer keeps the device of its first window; windows on another GPU get a device of their
// own, which the renderer's objects do not live on.
std::shared_ptr<VkSharedDevice> VkRenderer::device_for(u32 gpu_index) {
    std::shared_ptr<VkSharedInstance> instance;
    VkRequests requests;
    {
        std::lock_guard lock(mutex_);
        // A request for the kept device's GPU ends here, before the requests are read, so device
        // layers and extensions added since do not change that device.
        if (device_ && device_->gpu_index() == gpu_index) return device_;
        instance = instance_;
        requests = requests_;
    }
    if (!instance) {
        tracef_error("Vulkan renderer: no instance (the renderer was not initialised)");
        return nullptr;
    }
    std::shared_ptr<VkSharedDevice> device = instance->acquire_device(gpu_index, requests);
    std::lock_guard lock(mutex_);
    // The test is repeated because another thread may have set device_ while the lock was free. If
    // the first window is on GPU 0 and a later one on GPU 1, the second gets its own device while
    // device_ stays that of GPU 0.
    if (device && !device_) device_ = device;
    return device;
}

const VkGpuInfo* VkRenderer::gpu_info(u64 index) const {
    std::lock_guard lock(mutex_);
    if (!instance_ || index >= instance_->gpus().size()) return nullptr;
    // The pointer leads into the instance's list and is used after the lock is let go, so it
    // depends on instance_ staying held and on that list not changing.
    return &instance_->gpus()[index];
}

const VkGpuInfo* VkRenderer::gpu_info(RendererGpu* gpu) const {
    // The cast gives null both for a null GPU and for one that is not a VkRendererGpu, so callers
    // need only test the result.
    const auto* g = dynamic_cast<VkRendererGpu*>(gpu);
    return g ? gpu_info(g->index) : nullptr;
}

bool VkRenderer::gpu_create_context(RendererGpu* gpu, RenderWindow* window) {
    if (!dynamic_cast<VkRendererGpu*>(gpu)) {
        tracef_error("Vulkan renderer: gpu_create_context: %s", gpu ? "not a Vulkan GPU" : "no GPU");
        return false;
    }
    // The device came with the render window.
    return as_window(window, "gpu_create_context") != nullptr;
}

void VkRenderer::gpu_post_context_init(RendererGpu* gpu) {
    const VkGpuInfo* g = gpu_info(gpu);
    if (g) tracef("Vulkan renderer: %s, Vulkan %s", g->name.c_str(), get_api_version());
}

// The pointer is compared with the renderer's own GPUs and not dereferenced; null or an unknown
// GPU leaves the selection as it was. The kept device does not follow the selection.
void VkRenderer::set_current_renderer_gpu(RendererGpu* gpu) {
    std::lock_guard lock(mutex_);
    for (auto& g : gpus_)
        if (g.get() == gpu) current_gpu_ = gpu;
}

RendererGpu* VkRenderer::get_current_renderer_gpu() {
    std::lock_guard lock(mutex_);
    return current_gpu_;
}

void VkRenderer::gpu_sync(RendererGpu*) {
    // The GPU passed in is ignored: the wait is on the renderer's own device, and nothing happens
    // before there is one.
    if (std::shared_ptr<VkSharedDevice> d = device()) d->wait_idle();
}

// ---- Layers and extensions: asked for before init ----

void VkRenderer::vk_add_instance_layer(const char* name) {
    if (!name || !*name) return;
    std::lock_guard lock(mutex_);
    // Unlike set_options, this does not look for an earlier entry, so a name added twice is listed
    // twice.
    requests_.instance_layers.emplace_back(name);
}
// The mask is ignored, here and for device extensions: the request is part of what device_for
// passes on for whichever GPU it acquires a device.
void VkRenderer::vk_add_device_layer(const char* name, u32) {
    if (!name || !*name) return;
    std::lock_guard lock(mutex_);
    requests_.device_layers.emplace_back(name);
}
void VkRenderer::vk_add_instance_extension(const char* name) {
    if (!name || !*name) return;
    std::lock_guard lock(mutex_);
    requests_.instance_extensions.emplace_back(name);
}
void VkRenderer::vk_add_device_extension(const char* name, u32) {
    if (!name || !*name) return;
    std::lock_guard lock(mutex_);
    requests_.device_extensions.emplace_back(name);
}

// ---- Settings ----

void VkRenderer::set_max_frames_in_flight(u32 frames) {
    std::lock_guard lock(mutex_);
    // Out-of-range counts are corrected without a trace: 0 becomes 1 and 7 becomes 3.
    max_frames_in_flight_ = std::clamp<u32>(frames, 1, 3);
}

u32 VkRenderer::max_frames_in_flight() const {
    std::lock_guard lock(mutex_);
    return max_frames_in_flight_;
}

// These values live in the buffer ledger, so mutex_ does not guard them.
void VkRenderer::set_forced_buffer_object_usage(u32 a, u32 b) { buffers_.ledger().set_forced_usage(a, b); }

void VkRenderer::forced_buffer_object_usage(u32* a, u32* b) const { buffers_.ledger().forced_usage(a, b); }

void VkRenderer::enable_gpu_bugfixes(const char* name, bool enabled) {
    if (!name) return;
    std::lock_guard lock(mutex_);
    // The list is kept as a set: enabling a listed name or disabling an absent one changes
    // nothing.
    auto it = std::find(bugfixes_.begin(), bugfixes_.end(), name);
    if (enabled && it == bugfixes_.end()) bugfixes_.emplace_back(name);
    // The emplace_back above may have invalidated the iterator; testing enabled first keeps it
    // from being used after that.
    if (!enabled && it != bugfixes_.end()) bugfixes_.erase(it);
    tracef_debug("Vulkan renderer: GPU workaround %s %s", name, enabled ? "on" : "off");
}

std::vector<std::string> VkRenderer::gpu_bugfixes() const {
    std::lock_guard lock(mutex_);
    return bugfixes_;
}

// ---- Identity: of the renderer's device, else of its first GPU ----

void VkRenderer::get_context_version(i32* major, i32* minor) {
    // The u64 is spelled out because a plain 0 converts equally well to an index and to a null
    // RendererGpu pointer, which would make the overloaded call ambiguous.
    const VkGpuInfo* g = gpu_info(u64{0});
    if (std::shared_ptr<VkSharedDevice> d = device()) g = &d->gpu();
    // Either pointer may be null to skip that part; both parts are 0 when no GPU is known.
    if (major) *major = g ? static_cast<i32>(VK_API_VERSION_MAJOR(g->api_version)) : 0;
    if (minor) *minor = g ? static_cast<i32>(VK_API_VERSION_MINOR(g->api_version)) : 0;
}

const char* VkRenderer::get_renderer_model() {
    std::shared_ptr<VkSharedDevice> d = device();
    const VkGpuInfo* g = d ? &d->gpu() : gpu_info(u64{0});
    // The text belongs to the GPU's record and is not a copy; null means that no GPU is known.
    return g ? g->name.c_str() : nullptr;
}

const char* VkRenderer::get_api_version() {
    std::shared_ptr<VkSharedDevice> d = device();
    const VkGpuInfo* g = d ? &d->gpu() : gpu_info(u64{0});
    if (!g) return nullptr;
    // The lock is taken only now because device() and gpu_info() take the same mutex, which is not
    // recursive: holding it across them would deadlock.
    std::lock_guard lock(mutex_);
    api_version_ = std::to_string(VK_API_VERSION_MAJOR(g->api_version)) + "." +
                   std::to_string(VK_API_VERSION_MINOR(g->api_version)) + "." +
                   std::to_string(VK_API_VERSION_PATCH(g->api_version));
    // The text lives in api_version_, which the next call rewrites, so a caller that wants to keep
    // it must copy it. A packed version with parts 1, 3 and 230 reads "1.3.230".
    return api_version_.c_str();
}

const char* VkRenderer::get_shading_language_version() { return kVkShadingLanguage; }

const char* VkRenderer::get_renderer_vendor() {
    std::shared_ptr<VkSharedDevice> d = device();
    const VkGpuInfo* g = d ? &d->gpu() : gpu_info(u64{0});
    if (!g) return nullptr;
    // Ids that fit 16 bits are PCI vendor ids; 0x10005 lies above that range, among those Khronos
    // assigns to vendors without one.
    switch (g->vendor_id) {
        case 0x1002: return "AMD";
        case 0x10DE: return "NVIDIA";
        case 0x8086: return "Intel";
        case 0x13B5: return "ARM";
        case 0x5143: return "Qualcomm";
        case 0x10005: return "Mesa";
        default: return nullptr;
    }
}

// ---- No fixed function on Vulkan ----

void VkRenderer::load_fixed_function_matrices(const f32*, const f32*, i32, i32) {
    tracef_debug("Vulkan renderer: no fixed-function matrices on Vulkan: ignored");
}

void VkRenderer::set_two_sided_light_model(bool on) {
    tracef_debug("Vulkan renderer: no fixed-function lighting on Vulkan: two-sided light model %s ignored",
                 on ? "on" : "off");
}

// ---- Objects, by kind ----

void VkRenderer::release_resources(u32) {
    // With the device idle, no submitted work still uses what is let go below. The device and
    // instance themselves are kept, so objects can be made again afterwards.
    if (std::shared_ptr<VkSharedDevice> d = device()) d->wait_idle();
    // Lists go now (they have finished); pipelines that recording frames bound are retired.
    for (const auto& [id, l] : explicit_.lists) retire_.finished(l->commands);
    {
        std::lock_guard lock(explicit_.mutex);
        for (auto& [id, p] : explicit_.pipelines) retire_pipeline(*p);
    }
    // Scene pipelines are kept apart from the script's pipeline states and need a loop of their
    // own. Both loops must run before explicit_.release(), as they read the records it holds.
    for (auto& [key, p] : explicit_.scene_pipelines) retire_pipeline(*p);
    explicit_.release();
    sets_.release();
    buffers_.release(get_context_group());
    targets_.release();
    programs_.release();
    textures_.release();
    storage_.release();
}

// This check takes no device, so unlike the program calls below it does not depend on a window
// having been made.
bool VkRenderer::compile_shader_stage(u32 type, const char* source, char* error, u32 error_size) {
    return programs_.compile_shader_stage(type, source, error, error_size);
}
// device() is null before the first render window and is passed on as it is; otherwise the
// returned shared pointer keeps the device alive for the whole call.
bool VkRenderer::gpu_program_create(GpuProgramData* data) { return programs_.create(device(), data); }
bool VkRenderer::update_gpu_program_shader(GpuProgramData* data, u32 stage, const char* text, u64 length) {
    return programs_.update_shader(device(), data, stage, text, length);
}
bool VkRenderer::gpu_program_bind(GpuProgramData* data) { return programs_.bind(data); }
GpuProgramData* VkRenderer::get_current_gpu_program_data() { return programs_.current(); }
bool VkRenderer::gpu_program_add_spirv_module(GpuProgramData* data, u32 stage, const u32* words, u64 count) {
    std::vector<u32> spirv;
    // The count is in 32-bit words, not bytes: 5 words copy 20 bytes. Null words give an empty
    // module whatever the count, and that is handed on to programs_ to answer for.
    if (words) spirv.assign(words, words + count);
    return programs_.add_spirv_module(device(), data, stage, std::move(spirv));
}
std::vector<u32> VkRenderer::gpu_program_spirv(const GpuProgramData* data, u32 stage) const {
    return data ? programs_.spirv(data->get_id(), stage) : std::vector<u32>{};
}
// Programs are looked up by id, not by address; a null program answers 0 here and an empty vector
// in gpu_program_spirv.
u32 VkRenderer::gpu_program_revision(const GpuProgramData* data) const {
    return data ? programs_.revision(data->get_id()) : 0;
}
u64 VkRenderer::shader_modules_made() const { return programs_.modules_made(); }

bool VkRenderer::texture_upload(Texture* texture) { return textures_.upload(device(), texture); }
bool VkRenderer::texture_cubemap_upload(u32 id, u32 size, const u8* const faces[6]) {
    return textures_.upload_cubemap(device(), id, size, faces);
}
// Id 0 answers true without a lookup; any other id must name an uploaded cube map.
bool VkRenderer::texture_cubemap_bind(u32 id) { return id == 0 || textures_.has_cubemap(id); }
bool VkRenderer::texture_read_back(const Texture* texture, std::vector<u8>* rgba, u32* width, u32* height) {
    return textures_.read_back(texture, rgba, width, height);
}

}  // namespace tdc
