#pragma once
// The process-wide engine object: the naming record the host fills before start, the cache of
// plugin interfaces, and the kernel state.

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "tdc/thread.h"
#include "tdc/types.h"

namespace tdc {
class Plugin;
}

namespace tdn {

class Kernel;

inline constexpr size_t kPluginKindCount = 25;

// What the host sets before core3d start; a change afterwards reaches the kernel at the next start.
struct EngineNaming {
    std::string library_prefix = "td_";
    std::string xml_root_tag = "zephiro";
    std::string app_name = "Zephiro";
    std::string platform_name;
    tdc::u32 forced_buffer_usage[2] = {0, 0};
};

// Keeps `code` when it is a buffer-object usage code the renderers know, else 0.
tdc::u32 forced_buffer_usage_code(tdc::u32 code);

struct EngineState {
    // One atomic slot per plugin kind, in cache order; rewritten after every load and unload.
    std::array<std::atomic<tdc::Plugin*>, kPluginKindCount> plugin_cache{};
    std::unique_ptr<EngineNaming> naming = std::make_unique<EngineNaming>();
    std::unique_ptr<Kernel> kernel;
    bool started = false;
    tdc::Timer timer;
    bool lua_share_state = false;
    // The new-version window of the GUI: shown flag and its three texts.
    bool new_version = false;
    std::string new_version_title = "New version";
    std::string new_version_message = "New version available!";
    std::string new_version_address;

    EngineState();
    ~EngineState();
};

// The engine object, created on the first call; it lives until the process ends.
EngineState* engine_state_get();
// The kernel state, or null before init / core3d start and after cleanup.
Kernel* engine_kernel();

bool engine_state_core3d_start(EngineState* engine);
bool engine_state_core3d_stop(EngineState* engine);
bool engine_state_cleanup(EngineState* engine);

}  // namespace tdn
