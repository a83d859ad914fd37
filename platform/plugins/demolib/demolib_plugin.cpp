// The demo-library plugin file: the slots of drennix and of the Julia 4D fractal, and the plugin's
// creation.

#include "demolib_plugin.h"

#include <cstring>

#include "cl_info.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace demolib_plugin {

namespace {

// Packs platform and device into one key, platform in the upper 32 bits: platform 1, device 2
// gives 0x100000002. The mask keeps a large device number from spilling into the platform half.
tdc::NodeWatch::Key texture_key(tdc::u64 platform, tdc::u64 device) {
    return platform << 32 | (device & 0xFFFFFFFFull);
}

}  // namespace

// The || reaches refuse only when the load did not succeed, so a successful call reports nothing.
// The other drennix slots follow the same pattern.
bool DemoLib::drennix_load_path(tdc::Renderer*, const char* path) {
    std::string why;
    return (path && drennix_.load_program_file(path, &why)) ||
           refuse("drennix_load_path", "%s", path ? why.c_str() : "no path");
}

// The share and the increment_ callback are handed on, so the build itself can report its
// progress.
bool DemoLib::drennix_build_a(tdc::Renderer* renderer, float share) {
    std::string why;
    if (!renderer) return refuse("drennix_build_a", "no renderer");
    return drennix_.build_meshes(renderer, share, increment_, &why) ||
           refuse("drennix_build_a", "%s", why.c_str());
}

bool DemoLib::drennix_build_b(tdc::Renderer* renderer, float share) {
    std::string why;
    if (!renderer) return refuse("drennix_build_b", "no renderer");
    return drennix_.build_program(renderer, share, increment_, &why) ||
           refuse("drennix_build_b", "%s", why.c_str());
}

bool DemoLib::drennix_finalize(tdc::Renderer* renderer) {
    std::string why;
    return drennix_.finalize(renderer, &why) || refuse("drennix_finalize", "%s", why.c_str());
}

bool DemoLib::drennix_render(tdc::Renderer* renderer, float value, tdc::Node* camera) {
    std::string why;
    return drennix_.render(renderer, value, camera, &why) || refuse("drennix_render", "%s", why.c_str());
}

// Null for an unknown platform or an index past its devices; the slots below use this as their
// range check. The pointer leads into the platform's device list.
ClDevice* DemoLib::device(tdc::u64 platform, tdc::u64 index) {
    ClPlatform* p = cl_.platform(platform);
    return p && index < p->devices.size() ? &p->devices[index] : nullptr;
}

// The platforms are enumerated before the build, which picks one by number. The renderer, texture
// and platform are recorded only after the build succeeds, so a refused call leaves those three as
// they were.
bool DemoLib::julia4d_init(tdc::Renderer* renderer, tdc::RenderWindow*, tdc::u64 platform, tdc::u64 width,
                           tdc::u64 height, const char* kernel, tdc::u64 size, bool flag, tdc::Node* texture,
                           float share) {
    if (!renderer) return refuse("julia4d_init", "no renderer");
    if (!cl_.enumerate()) return refuse("julia4d_init", "OpenCL did not answer");
    std::string why;
    if (!cl_.build(platform, width, height, kernel, size, flag, &why))
        return refuse("julia4d_init", "%s", why.c_str());
    julia_renderer_ = renderer;
    textures_.keep(kInitTexture, texture);
    // julia4d_compute combines this with a device index to find that device's texture.
    julia_platform_ = platform;
    // The progress callback is optional.
    if (increment_) increment_(share, "Julia4D - kernel built");
    return true;
}

// Acts only for the renderer recorded at init, so another renderer's cleanup leaves the fractal
// running. Textures set per device stay kept; only the one from init is forgotten.
void DemoLib::julia4d_cleanup(tdc::Renderer* renderer) {
    if (renderer != julia_renderer_) return;
    cl_.release();
    textures_.forget(kInitTexture);
    julia_renderer_ = nullptr;
}

// Converts the RGBA bytes to the texture's channel layout and uploads them. A node that is not a
// texture gives false without a message.
bool DemoLib::write_texture(tdc::Renderer* renderer, tdc::Node* node, const std::vector<tdc::u8>& rgba) {
    if (!node || node->get_type() != tdc::NODE_TYPE_TEXTURE) return false;
    auto* t = static_cast<tdc::Texture*>(node);
    // The loop below writes width times height pixels with no further bounds check, so the sizes
    // must match exactly.
    if (t->get_width() != cl_.width() || t->get_height() != cl_.height() || t->get_depth() != 1)
        return refuse("julia4d_compute", "texture %u is not of the image's size", t->getid());
    const size_t pixels = static_cast<size_t>(cl_.width() * cl_.height());
    const tdc::u32 channels = t->get_channels();
    const bool floats = t->has_float_channels();
    std::vector<tdc::u8> converted;
    // With pixel storage in the texture the image is written straight into it; otherwise the
    // converted buffer takes its place and is uploaded directly.
    tdc::u8* out = t->get_layer_pixels(0);
    if (!out) {
        converted.resize(pixels * channels * (floats ? sizeof(float) : 1));
        out = converted.data();
    }
    // The source has four bytes per pixel, the target its own channel count: for pixel 10, channel
    // 2, byte 42 goes to offset 32 in a three-channel byte texture, or 128 with floats. Three
    // channels drop alpha.
    for (size_t i = 0; i < pixels; ++i)
        for (tdc::u32 c = 0; c < channels && c < 4; ++c) {
            const tdc::u8 v = rgba[i * 4 + c];
            if (floats) {
                // Maps 0..255 to 0..1, so 255 becomes exactly 1.
                const float f = static_cast<float>(v) / 255.0f;
                // The target is a byte pointer, so memcpy stores the float without an assumption
                // about alignment.
                std::memcpy(out + (i * channels + c) * sizeof(float), &f, sizeof(float));
            } else {
                out[i * channels + c] = v;
            }
        }
    // An empty buffer means the texture's own pixels were written, and those are what gets
    // uploaded.
    if (converted.empty()) return t->gpu_memory_update(renderer);
    const tdc::i32 format = floats ? (channels == 4 ? tdc::PF_R32G32B32A32F : tdc::PF_R32G32B32F)
                                   : (channels == 4 ? tdc::PF_R8G8B8A8 : tdc::PF_R8G8B8);
    return renderer->update_gpu_memory_from_buffer(
        t->get_data_ptr(), 0, 0, static_cast<tdc::i32>(cl_.width()), static_cast<tdc::i32>(cl_.height()),
        format, converted.data());
}

bool DemoLib::julia4d_compute(tdc::Renderer* renderer, float value, tdc::Node* texture) {
    if (!renderer) return refuse("julia4d_compute", "no renderer");
    if (!cl_.built()) return refuse("julia4d_compute", "the fractal is not initialised");
    // A copy, so the value put into the fourth camera component lasts for this call only and the
    // stored parameters stay unchanged.
    JuliaParams params = params_;
    params.camera[3] = value;
    // One texture given here or at init receives the first device's image; else each device
    // writes its own.
    tdc::Node* shared = texture ? texture : textures_.find(kInitTexture);
    // With a shared texture only position 0 runs, since every further device would overwrite the
    // same image.
    const size_t runs = shared ? 1 : cl_.device_count();
    std::vector<tdc::u8> rgba;
    bool ok = true;
    for (size_t position = 0; position < runs; ++position) {
        std::string why;
        // A failed run ends the whole call, while a failed texture write below lets the remaining
        // devices go on.
        if (!cl_.run(position, params, &rgba, &why)) return refuse("julia4d_compute", "%s", why.c_str());
        // Runs go by position, textures by device index; device_at translates, so a reordered
        // index list still sends each image to its own device's texture.
        tdc::Node* target =
            shared ? shared : textures_.find(texture_key(julia_platform_, cl_.device_at(position)));
        // The write stands before ok so that it happens even after an earlier failure. A device
        // without a texture has its image discarded, which is no error.
        if (target) ok = write_texture(renderer, target, rgba) && ok;
    }
    return ok;
}

void DemoLib::julia4d_update_light_params(const float* light) {
    if (light) std::memcpy(params_.light, light, 3 * sizeof(float));
}

// Either pointer may be null to leave that part as it is. Only three camera components are stored;
// the fourth is set in julia4d_compute.
void DemoLib::julia4d_update_camera_params(const float* position, const float* target) {
    if (position) std::memcpy(params_.camera, position, 3 * sizeof(float));
    if (target) std::memcpy(params_.target, target, 3 * sizeof(float));
}

void DemoLib::julia4d_update_mu_params(const float* mu) {
    if (mu) std::memcpy(params_.mu, mu, 4 * sizeof(float));
}

bool DemoLib::julia4d_get_num_cl_platforms(tdc::u64* count) {
    if (!count) return false;
    *count = cl_.platforms().size();
    return true;
}

bool DemoLib::julia4d_get_cl_platform_name(tdc::u64 platform, char* name) {
    ClPlatform* p = cl_.platform(platform);
    if (!p || !name) return false;
    cl_info::copy_text(name, p->name);
    return true;
}

// Types are compared for equality and not as bit masks; each match adds 1.
bool DemoLib::julia4d_cl_get_num_devices_by_type(tdc::u64 platform, int type, tdc::u64* count) {
    ClPlatform* p = cl_.platform(platform);
    if (!p || !count) return false;
    *count = 0;
    for (const ClDevice& d : p->devices) *count += d.type == type;
    return true;
}

bool DemoLib::julia4d_get_num_cl_devices(tdc::u64 platform, tdc::u64* count) {
    ClPlatform* p = cl_.platform(platform);
    if (!p || !count) return false;
    *count = p->devices.size();
    return true;
}

bool DemoLib::julia4d_cl_get_device_type(tdc::u64 platform, tdc::u64 index, int* type) {
    ClDevice* d = device(platform, index);
    if (!d || !type) return false;
    *type = d->type;
    return true;
}

bool DemoLib::julia4d_get_cl_device_name(tdc::u64 platform, tdc::u64 index, char* name) {
    ClDevice* d = device(platform, index);
    if (!d || !name) return false;
    cl_info::copy_text(name, d->name);
    return true;
}

// Both outputs are optional, so a call with two nulls just tells whether the device exists.
bool DemoLib::julia4d_get_cl_device_config(tdc::u64 platform, tdc::u64 index, tdc::u64* a, tdc::u64* b) {
    ClDevice* d = device(platform, index);
    if (!d) return false;
    if (a) *a = d->compute_units;
    if (b) *b = d->work_group_size;
    return true;
}

// An unknown device is ignored without a message. The texture is used by julia4d_compute only when
// no shared one is present.
void DemoLib::julia4d_set_cl_device_texture(tdc::u64 platform, tdc::u64 index, tdc::Node* texture) {
    if (device(platform, index)) textures_.keep(texture_key(platform, index), texture);
}

// A known device without a texture writes 0 and returns false; an unknown device returns false and
// leaves the output untouched.
bool DemoLib::julia4d_get_cl_device_texture_id(tdc::u64 platform, tdc::u64 index, int* texture) {
    if (!device(platform, index) || !texture) return false;
    tdc::Node* node = textures_.find(texture_key(platform, index));
    *texture = node ? static_cast<int>(node->getid()) : 0;
    return node != nullptr;
}

// Resets the platform's run order to the first count devices: a count of 2 on three devices gives
// 0, 1. A count of 0 empties the list.
bool DemoLib::julia4d_cl_device_indices_init(tdc::u64 platform, tdc::u64 count) {
    ClPlatform* p = cl_.platform(platform);
    if (!p) return false;
    if (count > p->devices.size())
        return refuse("julia4d_cl_device_indices_init", "more positions than devices");
    p->indices.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < p->indices.size(); ++i) p->indices[i] = i;
    return true;
}

// An unknown platform counts as 0 positions, since there is no return value to tell the two apart.
void DemoLib::julia4d_cl_device_indices_get_count(tdc::u64 platform, tdc::u64* count) {
    ClPlatform* p = cl_.platform(platform);
    if (count) *count = p ? p->indices.size() : 0;
}

// Position is a place in the list and must lie within the count set at init; index is the device
// put there. The same device may stand at several positions.
bool DemoLib::julia4d_cl_device_indices_set_value(tdc::u64 platform, tdc::u64 position, tdc::u64 index) {
    ClPlatform* p = cl_.platform(platform);
    if (!p || position >= p->indices.size() || index >= p->devices.size()) return false;
    p->indices[static_cast<size_t>(position)] = index;
    return true;
}

bool DemoLib::julia4d_cl_device_indices_get_value(tdc::u64 platform, tdc::u64 position, tdc::u64* index) {
    ClPlatform* p = cl_.platform(platform);
    if (!p || !index || position >= p->indices.size()) return false;
    *index = p->indices[static_cast<size_t>(position)];
    return true;
}

// Unlike julia4d_cleanup this asks for no matching renderer and ends the watch on all textures.
// Drennix is cleaned up with the renderer it holds itself. The light, camera and mu parameters
// keep their values.
void DemoLib::terminate() {
    drennix_.cleanup(drennix_.renderer());
    cl_.release();
    textures_.stop();
    julia_renderer_ = nullptr;
}

}  // namespace demolib_plugin

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new demolib_plugin::DemoLib; }
