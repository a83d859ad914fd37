/*
 * Creates the process-wide engine object on first use and takes its kernel through start, stop and
 * cleanup. Start makes the kernel if there is none and copies the host's naming into it; stop
 * cleans the kernel up but keeps the object for a later start; cleanup also frees it and empties
 * the plugin cache. The started flag turns a repeated start or stop into a successful no-op.
 */
#include "engine/engine_state.h"

#include <mutex>

#include "engine/caller_text.h"
#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "tdc/plugin.h"

namespace tdn {

EngineState::EngineState() {
    for (auto& slot : plugin_cache) slot.store(nullptr, std::memory_order_relaxed);
}

EngineState::~EngineState() = default;

EngineState* engine_state_get() {
    static std::atomic<EngineState*> engine{nullptr};
    static std::mutex creation;
    // Pairs with the release store below, so a caller that skips the mutex still sees a fully
    // constructed object.
    EngineState* e = engine.load(std::memory_order_acquire);
    if (e) return e;
    std::lock_guard lock(creation);
    // Another thread may have created the object while this one waited; the mutex already orders
    // this read.
    e = engine.load(std::memory_order_relaxed);
    if (!e) {
        e = new EngineState;  // never destroyed: exported functions may run during process exit
        engine.store(e, std::memory_order_release);
    }
    return e;
}

Kernel* engine_kernel() { return engine_state_get()->kernel.get(); }

tdc::u32 forced_buffer_usage_code(tdc::u32 code) {
    // The accepted codes have gaps: 5 gives 5, but 6 gives 0, as does 9.
    switch (code) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 7:
        case 8:
            return code;
        default:
            return 0;
    }
}

bool engine_state_core3d_start(EngineState* engine) {
    if (engine->started) return true;
    if (!engine->kernel) engine->kernel = std::make_unique<Kernel>();
    Kernel& k = *engine->kernel;

    copy_text_to_caller(k.library_prefix, sizeof(k.library_prefix), engine->naming->library_prefix, true);

    // Tests the kernel's own flag, not the engine's: a kernel that still has it set keeps its
    // scene.
    if (!k.started) {
        k.scene = std::make_unique<Scene3d>();
        k.current_vertex_alloc_params.reset();
        k.started = true;
    }
    kernel_set_app_name(&k, engine->naming->app_name.c_str());
    k.app_data->xml_root_tag = engine->naming->xml_root_tag;
    k.lua_share_state = engine->lua_share_state;
    engine->started = true;
    return true;
}

bool engine_state_core3d_stop(EngineState* engine) {
    if (!engine->started) return true;
    if (!engine->kernel) return false;
    engine->kernel->cleanup();
    // Copied out now because the engine's value must outlast the kernel, which
    // engine_state_cleanup frees after this.
    engine->new_version = engine->kernel->new_version;
    engine->started = false;
    return true;
}

bool engine_state_cleanup(EngineState* engine) {
    // Script threads end before the kernel they use goes. The process-wide arrays stay: they go
    // with the library (engine/global_arrays.h).
    if (engine->kernel) kernel_join_script_threads(engine->kernel.get());
    // Stop needs the kernel, so it runs before the reset below.
    if (engine->started) engine_state_core3d_stop(engine);
    engine->kernel.reset();
    for (auto& slot : engine->plugin_cache) slot.store(nullptr, std::memory_order_release);
    return true;
}

}  // namespace tdn
