// The exported skybox family.
#include "tdn/skybox.h"

#include <string>

#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "os/files.h"
#include "tdc/skybox.h"

// Builds a skybox from one image file per face and resizes it on request. Creation checks the
// names, makes and registers a record, resolves the paths and loads the faces with the window's
// renderer. On success the id is given out last, and tdn_skybox_resize() uses it to find the
// skybox in the current window's copy.
bool tdn_skybox_create(int window, int* id, const char** names, bool absolute, int pixel_format) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    // Checked before a record exists, so a missing name leaves nothing behind.
    for (int i = 0; i < tdc::Skybox::kFaces; ++i)
        if (!names || !names[i]) {
            if (id) *id = -1;
            return TDN_FAIL("face %d has no file name: no skybox is made", i);
        }
    tdn::RegistryRecord* record = tdn::create_skybox_record(k);
    if (!record) return TDN_FAIL("there is no scene to make the skybox in");
    // Registration comes before loading because it yields the window whose renderer loads the
    // faces.
    tdn::Window3d* w = tdn::scene_plain_register(k, static_cast<u32>(window), record);
    if (!w) return TDN_FAIL("there is no window %d for skybox %u", window, record->id);
    const std::string dir = k->app_data ? k->app_data->demo_dir : std::string();
    std::string paths[tdc::Skybox::kFaces];
    const char* files[tdc::Skybox::kFaces];
    for (int i = 0; i < tdc::Skybox::kFaces; ++i) {
        paths[i] = absolute ? std::string(names[i]) : os::join_path(dir, names[i]);
        // files points into paths, so paths must stay alive and unchanged until the load returns.
        files[i] = paths[i].c_str();
    }
    auto* skybox = static_cast<tdc::Skybox*>(record->core_node());
    if (!skybox->load_all_faces_from_files(w->renderer, files, pixel_format)) {
        if (id) *id = -1;
        return false;
    }
    if (id) *id = static_cast<int>(record->id);
    return true;
}

bool tdn_skybox_resize(int, int skybox, float a, float b) {
    tdn::Kernel* k = tdn::engine_kernel();
    auto* s = k ? tdn::window3d_get_node_of_type_by_id<tdc::Skybox>(k, 0, static_cast<u32>(skybox),
                                                                    tdc::NODE_TYPE_SKYBOX)
                : nullptr;
    if (!s) return false;
    // The core judges the size; a refusal is traced with both numbers.
    return s->resize(a, b) ||
           TDN_FAIL("skybox %d cannot be %g x %g", skybox, static_cast<double>(a), static_cast<double>(b));
}
