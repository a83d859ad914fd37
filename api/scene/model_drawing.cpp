// The exported model family: texture loading and drawing of a loaded model.
#include <string>

#include "api/scene/model_lookup.h"
#include "tdn/model.h"

namespace {

// A null or empty directory is the demo directory.
std::string texture_dir(tdn::Kernel* k, const char* directory) {
    if (directory && *directory) return directory;
    // Without an engine or its app data the result is an empty string, so the c_str() passed on by
    // the loaders below is never null.
    return k && k->app_data ? k->app_data->demo_dir : std::string();
}

// The model's call with the window's renderer; false when either is missing.
template <class Call>
bool with_model(int window, int model, Call call, const tdn::CallSite& site = tdn::CallSite::current()) {
    // window_model fills w only when it returns a model, so w may be read only after m has been
    // checked.
    tdn::Window3d* w = nullptr;
    tdc::Model* m = tdn::window_model(window, model, &w, site);
    if (!m) return false;
    // What the call yields is not looked at: true means that the model was found. A count or a
    // step's value has to leave through the lambda's captures.
    call(m, w->renderer);
    return true;
}

template <class Call>
bool textures_step(int window, int model, u64* result, Call call,
                   const tdn::CallSite& site = tdn::CallSite::current()) {
    // The site is handed on so that a missed window or model is traced at the exported function
    // and not at this helper.
    return with_model(
        window, model,
        [&](tdc::Model* m, tdc::Renderer* r) {
            // The call comes first and the registration last, so that textures made in this step
            // are there to be registered. The registration runs even when the value is 0.
            const u64 value = call(m, r);
            if (result) *result = value;
            tdn::scene_register_manager_textures(tdn::engine_kernel());
        },
        site);
}

}  // namespace

bool tdn_model_load_textures_reset_counters(int window, int model, u64* result) {
    return with_model(window, model, [&](tdc::Model* m, tdc::Renderer*) {
        const u64 value = m->async_texture_loading_reset_counters();
        if (result) *result = value;
    });
}

bool tdn_model_load_texture_next(int window, int model, const char* directory, bool, u64* result) {
    return textures_step(window, model, result, [&](tdc::Model* m, tdc::Renderer* r) {
        // The string stays in a local until the core call returns, which keeps the pointer from
        // c_str() valid for all of it.
        const std::string dir = texture_dir(tdn::engine_kernel(), directory);
        return m->async_texture_loading_process_next_texture(r, dir.c_str(), 0);
    });
}

bool tdn_model_load_textures(int window, int model, const char* directory, int pixel_format, bool flag,
                             u64* result) {
    return textures_step(window, model, result, [&](tdc::Model* m, tdc::Renderer* r) {
        const std::string dir = texture_dir(tdn::engine_kernel(), directory);
        return m->async_texture_loading_process_all_materials(r, dir.c_str(), pixel_format, flag, m);
    });
}

// The archive is chosen in a fixed order: a named file, then the main zip in memory, then the main
// zip file. The directory goes to the core as given, so a null or empty one does not turn into the
// demo directory here.
bool tdn_model_load_textures_from_zip_file(int window, int model, const char* zip_name, const char* directory,
                                           int pixel_format, bool flag, u64* result) {
    return textures_step(window, model, result, [&](tdc::Model* m, tdc::Renderer* r) -> u64 {
        tdn::Kernel* k = tdn::engine_kernel();
        // Null, "" and "::zip::" all mean the main zip. The std::string makes this a comparison of
        // the characters instead of the two pointers.
        if (zip_name && *zip_name && std::string(zip_name) != "::zip::")
            return m->async_texture_loading_process_all_materials_v2(r, zip_name, directory, pixel_format,
                                                                     flag, m);
        // The copy in memory wins over the file when both are set, and it needs both its data and
        // a size above 0.
        if (k->main_zip_data && k->main_zip_size)
            return m->async_texture_loading_process_all_materials_v3(r, k->main_zip_data, k->main_zip_size,
                                                                     directory, pixel_format, flag, m);
        if (!k->main_zip_file.empty())
            return m->async_texture_loading_process_all_materials_v2(r, k->main_zip_file.c_str(), directory,
                                                                     pixel_format, flag, m);
        // With no archive to read, the caller still gets true and a result of 0, because the model
        // itself was found.
        return 0;
    });
}

bool tdn_model_init_subsets(int window, int model) {
    return with_model(window, model, [](tdc::Model* m, tdc::Renderer*) { m->init_meshes_subsets(); });
}

bool tdn_model_update_meshes_lists(int window, int model, float value) {
    return with_model(window, model, [&](tdc::Model* m, tdc::Renderer*) { m->update_meshes_lists(value); });
}

bool tdn_model_render_opaque_meshes(int window, int model) {
    return with_model(window, model,
                      [](tdc::Model* m, tdc::Renderer* r) { m->render_opaque_meshes(r, nullptr); });
}

bool tdn_model_render_transparent_meshes(int window, int model) {
    return with_model(window, model,
                      [](tdc::Model* m, tdc::Renderer* r) { m->render_transparent_meshes(r, nullptr); });
}

// A null count ends the call before the lookup. When the model is missing, the caller's count
// keeps its old value.
bool tdn_model_get_num_opaque_meshes(int window, int model, u64* count) {
    return count && with_model(window, model,
                               [&](tdc::Model* m, tdc::Renderer*) { *count = m->get_num_opaque_meshes(); });
}

bool tdn_model_get_num_transparent_meshes(int window, int model, u64* count) {
    return count && with_model(window, model, [&](tdc::Model* m, tdc::Renderer*) {
               *count = m->get_num_transparent_meshes();
           });
}

// The index goes to the core as it is, so true says that the model was found and not that the
// index named a mesh.
bool tdn_model_render_opaque_mesh(int window, int model, u64 index) {
    return with_model(window, model,
                      [&](tdc::Model* m, tdc::Renderer* r) { m->render_opaque_mesh(index, r); });
}

bool tdn_model_render_transparent_mesh(int window, int model, u64 index) {
    return with_model(window, model,
                      [&](tdc::Model* m, tdc::Renderer* r) { m->render_transparent_mesh(index, r); });
}

bool tdn_model_render_geometry(int window, int model) {
    return with_model(window, model, [](tdc::Model* m, tdc::Renderer* r) { m->render_geometry(r); });
}

bool tdn_model_render_opaque_meshes_geometry(int window, int model) {
    return with_model(window, model,
                      [](tdc::Model* m, tdc::Renderer* r) { m->render_opaque_meshes_geometry(r, nullptr); });
}

bool tdn_model_render_transparent_meshes_geometry(int window, int model) {
    return with_model(window, model, [](tdc::Model* m, tdc::Renderer* r) {
        m->render_transparent_meshes_geometry(r, nullptr);
    });
}
