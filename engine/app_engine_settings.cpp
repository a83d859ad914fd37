// The facade's settings: version and build date, the required scene version, directories and
// names, and the renderer and error settings.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/facade_values.h"
#include "engine/kernel.h"
#include "os/files.h"
#include "scripting/scene_xml.h"
#include "tdc/imgui.h"
#include "tdn/app_engine.h"
#include "tdn/utils.h"

namespace tdn {

// Stores the host's settings and answers questions about them. Values in facade_values need no
// kernel, while the scene's required version, the demo directory and the renderer settings sit on
// the kernel and cannot be set without one. For the version check, setVersion supplies the
// program's version, a readXmlSceneVersionRequired call gives the scene text to the parser along
// with the kernel, and isRequiredVersionSupported compares the two, so it belongs after both.
void AppEngine::setVersion(i32 major, i32 minor, i32 patch, i32 build) {
    i32* v = facade_values().version;
    v[0] = major;
    v[1] = minor;
    v[2] = patch;
    v[3] = build;
}

i32 AppEngine::getVersionMajor() { return facade_values().version[0]; }
i32 AppEngine::getVersionMinor() { return facade_values().version[1]; }
i32 AppEngine::getVersionPatch() { return facade_values().version[2]; }
i32 AppEngine::getVersionBuild() { return facade_values().version[3]; }

void AppEngine::setBuildDate(const char* text) {
    if (!text) return;
    char* d = facade_values().build_date;
    // Clearing first removes the tail of a longer earlier date. snprintf then cuts a text that
    // does not fit and still ends it with a zero.
    std::memset(d, 0, sizeof(facade_values().build_date));
    std::snprintf(d, sizeof(facade_values().build_date), "%s", text);
}

const char* AppEngine::getBuildDate() { return facade_values().build_date; }

static i32 required_field(int i) {
    Kernel* k = engine_kernel();
    // A missing kernel gives -1 in each of the four fields, which sets it apart from a required
    // version of 0.0.0.0.
    return k ? k->required_version[i] : -1;
}

i32 AppEngine::getRequiredVersionMajor() { return required_field(0); }
i32 AppEngine::getRequiredVersionMinor() { return required_field(1); }
i32 AppEngine::getRequiredVersionPatch() { return required_field(2); }
i32 AppEngine::getRequiredVersionBuild() { return required_field(3); }

bool AppEngine::readXmlSceneVersionRequired(const char* path) {
    Kernel* k = engine_kernel();
    if (!k || !path || !*path) return false;
    std::string text;
    os::FileReadFailure failure;
    if (!os::read_file(path, &text, &failure)) {
        // The failure record tells a file that was found but could not be read from one that could
        // not be opened. Both go out as debug traces, where the scene loader reports errors.
        if (failure.found)
            Utils::tracef_debug("XML scene parser - unable to read the file %s: %s", path,
                                failure.reason.c_str());
        else
            Utils::tracef_debug("XML scene parser - unable to open the file %s", path);
        return false;
    }
    // The text is passed as a C string, so a zero byte in the file ends it early.
    return scene_xml_read_required_version(k, text.c_str());
}

bool AppEngine::readXmlSceneVersionRequiredFromMemory(const char* text) {
    Kernel* k = engine_kernel();
    // A null text is not stopped here but goes on to the reader.
    return k && scene_xml_read_required_version(k, text);
}

void AppEngine::display_new_version_window(bool show, const char* title, const char* message,
                                           const char* address) {
    tdc::imgui::set_new_version_window_data(show, title, message, address);
    EngineState& e = *engine_state_get();
    e.new_version = false;
    // A null text keeps the one stored earlier, while the imgui call above receives the arguments
    // as they came.
    if (title) e.new_version_title = title;
    if (message) e.new_version_message = message;
    if (address) e.new_version_address = address;
}

bool AppEngine::isRequiredVersionSupported() {
    Kernel* k = engine_kernel();
    // False can mean either an unsupported version or no kernel to hold the requirement.
    return k && required_version_supported(facade_values().version, k->required_version);
}

void AppEngine::set_command_line(const char* text) {
    if (text) facade_values().command_line = text;
}

// The pointer belongs to the stored string, so a later set_command_line may invalidate it. The
// same holds for the other text getters here that return c_str().
const char* AppEngine::get_command_line() { return facade_values().command_line.c_str(); }

bool AppEngine::set_app_directory(const char* dir) {
    // Null is refused and reported, but an empty string is accepted and replaces the directory.
    if (!dir) return false;
    facade_values().app_directory = dir;
    return true;
}

const char* AppEngine::get_app_directory() { return facade_values().app_directory.c_str(); }

bool AppEngine::set_scripting_libs_directory(const char* dir) {
    if (!dir) return false;
    facade_values().scripting_libs_directory = dir;
    return true;
}

const char* AppEngine::get_scripting_libs_directory() {
    return facade_values().scripting_libs_directory.c_str();
}

bool AppEngine::set_demo_dir(const char* dir) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    // A null directory changes nothing and still returns true, unlike set_app_directory; false
    // means that there is no kernel.
    if (dir) k->app_data->demo_dir = dir;
    return true;
}

void AppEngine::set_hw_platform(const char* text) {
    if (text) facade_values().hw_platform = text;
}

const char* AppEngine::get_hw_platform() { return facade_values().hw_platform.c_str(); }

// Kept on the engine state, so this needs no kernel, but the state itself must exist because the
// pointer is not tested.
void AppEngine::set_lua_scripts_share_state(bool state) { engine_state_get()->lua_share_state = state; }

void AppEngine::core3d_set_renderer_options(const char* text) {
    Kernel* k = engine_kernel();
    if (k && text) k->renderer_options = text;
}

// The window argument is ignored: one flag on the kernel serves all windows.
bool AppEngine::set_check_opengl_errors_state(u32 /*window*/, bool state) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    k->check_opengl_errors = state;
    return true;
}

}  // namespace tdn
