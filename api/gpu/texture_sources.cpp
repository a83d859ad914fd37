// Textures from data libraries (native libraries that hand out encoded images by name) and from
// the heightmap generator plugin.

#include <array>
#include <functional>
#include <string>

#include "api/gpu/texture_create.h"
#include "engine/data_library.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/plugins.h"
#include "engine/registry_records.h"
#include "engine/window3d.h"
#include "os/dynlib.h"
#include "tdc/heman_plugin.h"
#include "tdc/resource.h"
#include "tdn/texture.h"
#include "tdn/utils.h"

namespace {

using tdn::TextureCreation;

// A data library's image, which stays the library's; false when it has none of that name.
bool library_image(const tdn::DataLibrary& lib, const char* name, const void** bytes, size_t* n) {
    // Tested first because the name goes into both the lookup and the failure message.
    if (!name) return TDN_FAIL("no image name");
    if (!lib.block(name, bytes, n)) return TDN_FAIL("the data library has no image %s", name);
    return true;
}

bool kernel_and_window(int window) {
    tdn::Kernel* k = tdn::engine_kernel();
    // The kernel is tested before the window lookup uses it. The dynlib creators call this before
    // opening the library, so a wrong window id does not load native code for nothing.
    return k && tdn::kernel_window3d_or_fail(k, static_cast<tdn::u32>(window));
}

bool create_from_library(int window, const std::string& path, const char* name, int* out_id,
                         TextureCreation c) {
    // `bytes` will point into memory that belongs to the library, so `lib` has to stay open until
    // texture_create returns. Do not move it into a narrower scope.
    tdn::DataLibrary lib;
    const void* bytes = nullptr;
    size_t size = 0;
    // The image is looked up only if the library opened, and both must succeed before a texture is
    // made.
    if (!lib.open(path) || !library_image(lib, name, &bytes, &size)) return false;
    // `c` arrives by value with the caller's steps and settings; this function adds only the
    // loader, the pixel-format step and the message.
    c.load = [&](tdc::Texture* t) {
        return tdc::TextureMgr::get().load_texture_2d_from_memory(t, bytes, size, false, 1);
    };
    // The value for this step is the `pixel_format` the caller has already put into `c`; the
    // loader above is not given it.
    c.steps.pixel_format = true;
    c.message = std::string("Unable to load a texture (") + name + ") from dynlib.";
    return tdn::texture_create(window, out_id, c);
}

tdc::HemanPlugin* heman() {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return nullptr;
    tdc::Plugin* p = tdn::kernel_plugin_record(*k, tdn::PluginKind::heman).plugin;
    // A dynamic_cast of a null pointer gives null, so one test covers both a plugin that is not
    // loaded and one of another type. `p` then tells the two apart for the message.
    auto* h = dynamic_cast<tdc::HemanPlugin*>(p);
    if (!h)
        (void)TDN_FAIL(p ? "the heman plugin lacks the generator interface" : "no heman plugin is loaded");
    return h;
}

// The generated textures' records: kept only when the generation and every upload succeed.
bool generate_maps(int window, std::array<int*, 3> out_ids, size_t count,
                   const std::function<bool(std::array<tdc::Texture*, 3>&)>& generate) {
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = k ? tdn::kernel_window3d_or_fail(k, static_cast<tdn::u32>(window)) : nullptr;
    if (!w) return false;
    // Slots from `count` on stay null. With a count of 1, as for the colour gradient, the
    // generator may use only the first texture. The count must not exceed 3.
    std::array<tdn::TextureRecord*, 3> records{};
    std::array<tdc::Texture*, 3> textures{};
    for (size_t i = 0; i < count; ++i) {
        // The records come before the generation because the generator writes into textures that
        // already exist.
        records[i] = tdn::texture_record_in_window(k, w);
        if (!records[i]) {
            // Undoes the records made so far: if the third one fails, i is 2 and records 0 and 1
            // are discarded.
            for (size_t j = 0; j < i; ++j) tdn::texture_record_discard(k, w, records[j]);
            return TDN_FAIL("there is no scene to make the texture in");
        }
        textures[i] = static_cast<tdc::Texture*>(records[i]->core_node());
    }
    bool done = generate(textures);
    // `done` in the condition ends the loop at the first failed upload and skips it altogether
    // when the generation failed.
    for (size_t i = 0; done && i < count; ++i) {
        // Mipmaps are switched off before the upload so that the setting applies to it.
        textures[i]->gen_mipmaps(false);
        done = textures[i]->upload(w->renderer, 0, 0);
    }
    if (!done) {
        tdn::Utils::tracef_error("***Texture creation / loading failed");
        // All `count` records go, including those whose upload had already succeeded, so a set of
        // maps is kept whole or not at all.
        for (size_t i = 0; i < count; ++i) tdn::texture_record_discard(k, w, records[i]);
        return false;
    }
    // The ids are written only after everything has worked, so a failed call leaves the caller's
    // variables as they were. A null entry means the caller does not want that id; the texture is
    // kept all the same.
    for (size_t i = 0; i < count; ++i) {
        records[i]->compiled = true;
        if (out_ids[i]) *out_ids[i] = static_cast<int>(records[i]->id);
    }
    return true;
}

}  // namespace

bool tdn_texture_create_from_dynlib(int window, const char* library, bool absolute, const char* name,
                                    int* out_id, int pixel_format) {
    if (!library || !name) return TDN_FAIL("no data library or image name");
    if (!kernel_and_window(window)) return false;
    TextureCreation c;
    c.pixel_format = pixel_format;
    // This form always uploads; the v2 form leaves that to its `upload` argument.
    c.steps.upload = true;
    return create_from_library(window, tdn::texture_path(tdn::engine_kernel(), library, absolute), name,
                               out_id, c);
}

bool tdn_texture_create_from_dynlib_v2(int window, const char* library, const char* name, int* out_id,
                                       int pixel_format, bool upload, int mipmaps,
                                       const char* compression_format, bool free_cpu_image,
                                       unsigned long long) {
    if (!library || !name) return TDN_FAIL("no data library or image name");
    if (!kernel_and_window(window)) return false;
    // `mipmaps` is an int in this form, and any value other than zero turns them on.
    TextureCreation c =
        tdn::texture_upload_form(upload, pixel_format, mipmaps != 0, compression_format, free_cpu_image);
    c.absolute_path = -1;
    // The library path is used as given, without the texture_path step that the first form
    // applies.
    return create_from_library(window, library, name, out_id, c);
}

bool tdn_texture_cube_create_from_dynlib(int window, const char* library, bool absolute, const char** names,
                                         int* out_id, int pixel_format) {
    if (!library || !names) return TDN_FAIL("no data library or face names");
    if (!kernel_and_window(window)) return false;
    tdn::DataLibrary lib;
    if (!lib.open(tdn::texture_path(tdn::engine_kernel(), library, absolute))) return false;
    // The two arrays run in parallel, one slot per face, in the order of `names`. The failure
    // message below shows that slot 0 is the positive x face.
    std::array<const void*, 6> bytes{};
    std::array<size_t, 6> sizes{};
    // `names` must have six entries. A null or unknown one ends the call here, before a texture is
    // made.
    for (size_t i = 0; i < 6; ++i)
        if (!library_image(lib, names[i], &bytes[i], &sizes[i])) return false;
    TextureCreation c;
    c.load = [&](tdc::Texture* t) {
        return tdc::TextureMgr::get().load_texture_cube_from_memory(t, bytes.data(), sizes.data(), false);
    };
    c.steps = {.pixel_format = true, .upload = true};
    c.pixel_format = pixel_format;
    // Adding `names[0]` to the string needs a non-null pointer, which the loop above has already
    // ensured.
    c.message = std::string("Unable to load cube texture (posx name: ") + names[0] + ") from dynlib.";
    return tdn::texture_create(window, out_id, c);
}

bool tdn_texture_heman_generate_color_gradient(int window, int* out_id, int value_a, int count,
                                               int* positions, unsigned char* colours) {
    // The plugin is checked before the window, so without it no texture record is made and the
    // failure is the plugin's.
    tdc::HemanPlugin* h = heman();
    if (!h) return false;
    // Only `t[0]` is used, matching the count of 1; the other two slots are null.
    return generate_maps(window, {out_id, nullptr, nullptr}, 1, [&](std::array<tdc::Texture*, 3>& t) {
        return h->generate_color_gradient(t[0], value_a, count, positions, colours);
    });
}

bool tdn_texture_heman_generate_island_map(int window, int* out_id_1, int* out_id_2, int* out_id_3,
                                           int value_a, int value_b, int value_c, int count, int* positions,
                                           unsigned char* colours) {
    tdc::HemanPlugin* h = heman();
    if (!h) return false;
    // One generator call fills three textures, and the output ids follow the same order:
    // `out_id_1` belongs to `t[0]`, `out_id_2` to `t[1]` and `out_id_3` to `t[2]`.
    return generate_maps(window, {out_id_1, out_id_2, out_id_3}, 3, [&](std::array<tdc::Texture*, 3>& t) {
        return h->generate_island_map(t[0], t[1], t[2], value_a, value_b, value_c, count, positions, colours);
    });
}

bool tdn_texture_heman_generate_planet_map(int window, int* out_id_1, int* out_id_2, int* out_id_3,
                                           int value_a, int value_b, int value_c, int count, int* positions,
                                           unsigned char* colours) {
    tdc::HemanPlugin* h = heman();
    if (!h) return false;
    // Same path as the island map apart from the generator call. The lambda refers to this
    // function's arguments, which works because generate_maps runs it before returning.
    return generate_maps(window, {out_id_1, out_id_2, out_id_3}, 3, [&](std::array<tdc::Texture*, 3>& t) {
        return h->generate_planet_map(t[0], t[1], t[2], value_a, value_b, value_c, count, positions, colours);
    });
}
