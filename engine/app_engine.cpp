/*
 * Starts and stops the engine and holds its process-wide settings. init brings up the tdc core
 * first and then creates the tdn Kernel inside the shared engine state; cleanup takes them down in
 * the opposite order. The naming strings are reached through the engine state alone, while the
 * flags, the key table and the new-scene record live in the Kernel. Methods that need the Kernel
 * check for it first and without it return false or zero, or do nothing.
 */
#include "tdn/app_engine.h"

#include "engine/caller_text.h"
#include "engine/engine_state.h"
#include "engine/facade_values.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "tdc/kernel.h"
#include "tdn/utils.h"

namespace tdn {

bool AppEngine::init() {
    Utils::tracef_debug("tdc::Kernel is starting up...");
    tdc::Kernel& core = tdc::Kernel::get();
    if (!core.start()) {
        Utils::tracef_warning("tdc::Kernel starting up failed!");
        return false;
    }
    Utils::tracef_debug("tdc::Kernel started up ok.");
    if (const char* codename = core.get_codename()) Utils::tracef_debug("tdn3d codename: %s.", codename);
    Utils::tracef_debug("tdn::Kernel is initializing...");
    EngineState* e = engine_state_get();
    e->timer.reset();
    // A null directory keeps the earlier value, since a string must not be assigned from a null
    // pointer.
    if (const char* dir = core.app_directory_get()) facade_values().app_directory = dir;
    // A second init keeps the existing Kernel with its flags and scene, although the timer has
    // just been reset.
    if (!e->kernel) e->kernel = std::make_unique<Kernel>();
    Utils::tracef_debug("tdn::Kernel initialized ok.");
    Utils::tracef_debug("tdc::Kernel init done.");
    return true;
}

bool AppEngine::cleanup() {
    free_scripting_traces();
    failure_traces_reset();  // the next engine reports its own failures from the first
    Utils::tracef_debug("tdn::Kernel cleaning up...");
    // The engine state is torn down while the core is still running, because the Kernel was built
    // on top of a started core.
    engine_state_cleanup(engine_state_get());
    Utils::tracef_debug("tdn::Kernel cleaned up ok.");
    Utils::tracef_debug("tdc::Kernel shutting down...");
    tdc::Kernel::get().stop();
    Utils::tracef_debug("tdc::Kernel shutdown ok.");
    return true;
}

bool AppEngine::core3d_start() { return engine_state_core3d_start(engine_state_get()); }

bool AppEngine::core3d_stop() { return engine_state_core3d_stop(engine_state_get()); }

bool AppEngine::set_scripting_module_lib_prefix(const char* prefix) {
    // Null leaves the current prefix in place and still counts as success.
    if (prefix) engine_state_get()->naming->library_prefix = prefix;
    return true;
}

const char* AppEngine::get_scripting_module_lib_prefix() {
    // The pointer leads into the stored string, so a caller that needs the text after the next set
    // call must copy it. The other naming getters work the same way.
    return engine_state_get()->naming->library_prefix.c_str();
}

void AppEngine::set_xml_root_node_name(const char* name) {
    if (name) engine_state_get()->naming->xml_root_tag = name;
}

const char* AppEngine::get_xml_root_node_name() { return engine_state_get()->naming->xml_root_tag.c_str(); }

void AppEngine::set_app_name(const char* name) {
    if (name) engine_state_get()->naming->app_name = name;
}

const char* AppEngine::get_app_name() { return engine_state_get()->naming->app_name.c_str(); }

void AppEngine::set_platform_name(const char* name) {
    if (name) engine_state_get()->naming->platform_name = name;
}

const char* AppEngine::get_platform_name() { return engine_state_get()->naming->platform_name.c_str(); }

bool AppEngine::set_forced_buffer_object_usage(u32 first, u32 second) {
    EngineNaming& n = *engine_state_get()->naming;
    // The caller's values are translated first, so what is stored is the result of
    // forced_buffer_usage_code and not the number passed in.
    n.forced_buffer_usage[0] = forced_buffer_usage_code(first);
    n.forced_buffer_usage[1] = forced_buffer_usage_code(second);
    return true;
}

void AppEngine::set_state_quit_demo_at_first_error(bool state) {
    if (Kernel* k = engine_kernel()) k->quit_at_first_error = state;
}

bool AppEngine::get_state_quit_demo_at_first_error() {
    Kernel* k = engine_kernel();
    return k && k->quit_at_first_error;
}

void AppEngine::set_load_plugin_use_seach_path_state(bool state) {
    if (Kernel* k = engine_kernel()) k->load_plugin_use_search_path = state;
}

bool AppEngine::get_load_plugin_use_seach_path_state() {
    Kernel* k = engine_kernel();
    return k && k->load_plugin_use_search_path;
}

bool AppEngine::core3d_set_render_black_screen_state(bool state) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    // Relaxed order is enough because the flag stands alone: no other data is published along with
    // it.
    k->black_screen.store(state, std::memory_order_relaxed);
    return true;
}

int AppEngine::app_is_key_enabled(int key) {
    Kernel* k = engine_kernel();
    // Negative keys are refused before the cast to size_t, which would turn -1 into a huge index.
    // The valid range is 0 to 255.
    if (!k || key < 0 || key > 255) return 0;
    return static_cast<int>(k->key_enabled[static_cast<size_t>(key)]);
}

// Each output is optional and skipped when null. A caller that passes them must provide 1024 chars
// for file_name and 64 for text, the capacities given to the copy. True means only that a Kernel
// exists, not that a new scene has been requested.
bool AppEngine::load_new_scene_get_data(char* file_name, u32* first, u32* second, int* flag, char* text) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    if (file_name) copy_text_to_caller(file_name, 1024, k->new_scene_file);
    if (first) *first = k->new_scene_a;
    if (second) *second = k->new_scene_b;
    if (flag) *flag = k->new_scene_flag ? 1 : 0;
    if (text) copy_text_to_caller(text, 64, k->new_scene_text);
    return true;
}

u32 AppEngine::load_new_scene_get_filename_len() {
    Kernel* k = engine_kernel();
    // The length leaves out the terminating zero: a 12-character name gives 12 and needs a 13-byte
    // buffer. Zero means an empty name or no Kernel.
    return k ? static_cast<u32>(k->new_scene_file.size()) : 0;
}

bool AppEngine::load_new_scene_reset_data() {
    Kernel* k = engine_kernel();
    if (!k) return false;
    // Puts the record into its idle state, in which the file name length reads 0 and the text is
    // "Off" rather than empty.
    k->new_scene_file.clear();
    k->new_scene_a = 0xFFFFFFFFu;
    k->new_scene_b = 0xFFFFFFFFu;
    k->new_scene_flag = false;
    k->new_scene_text = "Off";
    return true;
}

}  // namespace tdn
