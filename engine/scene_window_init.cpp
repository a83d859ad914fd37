/*
 * Turns the records of a scene registry into live objects for one window: GPU programs first, then
 * textures, then scripts. The texture step goes through a generic loop that picks the owning
 * window for a record, calls an init function on it and enters the record in that window's
 * registry copy. Loading a texture fills the record's core texture from memory or a file and then
 * uploads it. The compiled flag links repeated calls: a record that carries it is passed over, so
 * failed textures come round again.
 */
#include "engine/scene_window_init.h"

#include <vector>

#include "api/gpu/gpu_program_build.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "os/files.h"
#include "scripting/script_compile.h"
#include "tdc/resource.h"
#include "tdc/texture.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

bool load_texture(Kernel* kernel, RegistryRecord* record, Window3d* window) {
    return texture_record_load_image(kernel, record_cast<TextureRecord>(record), window);
}

// A scene without a registry gives null here, not the kernel's registry; scene_window_init_kind
// then has nothing to do and answers true.
SceneRegistry* registry_of(Kernel* kernel, Scene3d* scene) {
    return scene ? scene->registry.get() : kernel_scene_registry(kernel);
}

}  // namespace

Window3d* scene_first_window_record_window(Kernel* kernel, SceneRegistry* registry) {
    if (!kernel || !registry) return nullptr;
    u32 id = 0;
    {
        tdc::ThreadLockGuard guard(registry->lock);
        const auto& windows = registry->list(RECORD_KIND_WINDOW);
        if (windows.empty()) return nullptr;
        id = windows.front()->id;
    }
    // Window 0 would name the main window; no record carries it.
    return id ? kernel_get_window3d(kernel, id) : nullptr;
}

Window3d* scene_record_window(RegistryRecord* record, Window3d* window, Window3d* adopter) {
    if (!record || !window) return nullptr;
    // Tested first, so a window that is itself on layer 0 keeps layer-0 records and needs no
    // adopter.
    if (record->layer == window->layer) return window;
    if (record->layer != 0 || !adopter) return nullptr;
    // The new layer makes the adoption last. With an adopter on layer 3 and a compile of a window
    // on layer 5, the record goes from 0 to 3; the next compile of layer 5 finds 3 and passes it
    // over.
    record->layer = adopter->layer;
    if (tdc::Node* node = record->core_node()) node->set_layer(adopter->layer);
    return adopter;
}

bool scene_window_init_kind(Kernel* kernel, SceneRegistry* registry, Window3d* window, u32 kind,
                            SceneRecordInit init) {
    if (!kernel || !window || !init) return false;
    if (!registry) return true;
    Window3d* adopter = scene_first_window_record_window(kernel, registry);
    tdc::ThreadLockGuard guard(registry->lock);
    // A copy of the list: entering records in a copy must not move what the loop walks.
    const std::vector<RegistryRecord*> records = registry->list(kind);
    for (RegistryRecord* r : records) {
        if (!r || r->compiled) continue;
        Window3d* owner = scene_record_window(r, window, adopter);
        if (!owner) continue;
        if (!init(kernel, r, owner) && kernel->quit_at_first_error) return false;
        // A record whose init failed in an earlier call may have been entered then and gets here
        // again; the search by id keeps it from being entered twice.
        SceneRegistry* copy = owner->registry.get();
        // A copy taken since the record was made holds it already.
        if (copy && scene_registry_find_in_list_by_id(copy, kind, r->id) != r) scene_registry_add(copy, r);
        r->owner_key = owner->id;
    }
    return true;
}

std::string texture_record_path(Kernel* kernel, const TextureRecord& record) {
    if (record.absolute_path || !kernel || !kernel->app_data) return record.file_name;
    return os::join_path(kernel->app_data->demo_dir, record.file_name);
}

bool texture_record_load_image(Kernel* kernel, TextureRecord* record, Window3d* window) {
    if (!record) return false;
    // Null both for a record without a core node and for a node that is no texture.
    auto* texture = dynamic_cast<tdc::Texture*>(record->core_node());
    if (!texture) {
        Utils::tracef_error("Texture %s error: no core texture to load into.", record->name.c_str());
        return false;
    }
    tdc::TextureMgr& textures = tdc::TextureMgr::get();
    bool loaded = false;
    if (record->raw_data && record->raw_data_size != 0) {
        loaded = textures.load_texture_2d_from_memory(texture, record->raw_data.get(),
                                                      static_cast<size_t>(record->raw_data_size), false,
                                                      record->pixel_format);
    } else {
        const std::string path = texture_record_path(kernel, *record);
        loaded = textures.load_texture_2d_from_file(texture, path.c_str(), false, 1);
    }
    if (!loaded) {
        Utils::tracef_error("Texture %s error: loading failed.", record->name.c_str());
        return false;
    }
    if (!texture->upload(window ? window->renderer : nullptr, 0, 0)) {
        Utils::tracef_error("Texture %s error: upload failed.", record->name.c_str());
        return false;
    }
    record->compiled = true;
    return true;
}

bool scene_window_init_records(Kernel* kernel, Scene3d* scene, Window3d* window) {
    if (!kernel || !window) return false;
    // Each result is kept in its own variable, because joining the calls with && would skip the
    // later steps after a failure.
    const bool programs = scene_window_build_gpu_programs(kernel, scene, window);
    const bool textures =
        scene_window_init_kind(kernel, registry_of(kernel, scene), window, RECORD_KIND_TEXTURE, load_texture);
    const bool scripts = scene_compile_window_scripts(kernel, scene, window);
    return programs && textures && scripts;
}

}  // namespace tdn
