/*
 * Runs Wren scripts in one virtual machine that is made by start() and freed by stop() or the
 * destructor. run_script() gets a compiled body from body_of(), which compiles only when the
 * source differs from the cached one, and calls it through a handle prepared at the start. While a
 * script compiles or runs, the virtual machine calls back into this code: to bind and call the
 * native functions, to ask whether to interrupt, and to report errors, which end up in the log and
 * as the last error. Starting, stopping and running hold the plugin lock throughout.
 */
#include "scripting/wren/wren_core_plugin.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "scripting/script_interrupt.h"
#include "tdn/script.h"
#include "tdn/utils.h"
#include "wren.h"
#include "wren_host.h"

namespace tdn {

namespace {

// Compiling and binding both use this name: if they differed, the foreign methods of `td_utils`
// would not be found.
constexpr const char* kModule = "main";
constexpr const char* kNativeClass = "td_utils";

// The heap: no collection before 100 MiB have been allocated, then growth by half the live heap,
// never below 1 MiB.
constexpr size_t kInitialHeapSize = 104857600;
// With 40 MiB alive after a collection the next one comes at 60 MiB; with half a MiB alive, the
// computed 0.75 MiB is raised to this minimum.
constexpr size_t kMinHeapSize = 1048576;
constexpr int kHeapGrowthPercent = 50;

// Keeps null pointers away from "%s" and std::strlen(), where they would be undefined behaviour.
const char* text_or_empty(const char* text) { return text ? text : ""; }

// Native functions of `td_utils`. They are called from inside the virtual machine, which is C:
// no exception may pass through it.

void td_utils_get_demo_dir(WrenVM* vm) {
    // Copying the directory into a string can throw; the script then gets an empty string.
    try {
        Kernel* kernel = engine_kernel();
        std::string dir = kernel && kernel->app_data ? kernel->app_data->demo_dir : std::string();
        wrenSetSlotString(vm, 0, dir.c_str());
    } catch (...) {
        wrenSetSlotString(vm, 0, "");
    }
}

void td_utils_trace(WrenVM* vm) {
    // Anything but a string is the script's error, reported with the line that passed it.
    if (wrenGetSlotType(vm, 1) != WREN_TYPE_STRING) {
        // wrenAbortFiber() takes the error from a slot, so the message is put in slot 0 first.
        wrenSetSlotString(vm, 0, "td_utils.trace(_) expects a string.");
        wrenAbortFiber(vm, 0);
        return;
    }
    try {
        Utils::trace(wrenGetSlotString(vm, 1));
    } catch (...) {}
}

void td_utils_get_elapsed_time(WrenVM* vm) {
    // Without a window (none, or none of the calling thread) no time has passed.
    Window3d* window = kernel_get_window3d(engine_kernel(), 0);
    wrenSetSlotDouble(vm, 0, window ? static_cast<double>(window->elapsed_time) : 0.0);
}

// Wren calls this when a class declares a foreign method. The signature has one underscore for
// each argument, so `trace(_)` matches and `trace(_,_)` does not. Null tells Wren that there is no
// such method. The unnamed bool says whether the method is static; it is ignored, so both kinds
// bind to the same function.
WrenForeignMethodFn bind_td_utils(WrenVM*, const char* module, const char* class_name, bool,
                                  const char* signature) {
    if (!module || !class_name || !signature) return nullptr;
    if (std::strcmp(module, kModule) != 0 || std::strcmp(class_name, kNativeClass) != 0) return nullptr;
    static constexpr struct {
        const char* signature;
        WrenForeignMethodFn function;
    } kFunctions[] = {
        {"get_demo_dir()", td_utils_get_demo_dir},
        {"trace(_)", td_utils_trace},
        {"get_elapsed_time()", td_utils_get_elapsed_time},
    };
    for (const auto& f : kFunctions)
        if (std::strcmp(signature, f.signature) == 0) return f.function;
    return nullptr;
}

}  // namespace

KmodScriptWren::KmodScriptWren(const char* prefix) : ScriptPluginBase("Wren", prefix) {}

// A virtual machine left by a plugin that was never stopped is still its own.
KmodScriptWren::~KmodScriptWren() { free_vm(); }

bool KmodScriptWren::start() {
    return guarded("start", false, [&] {
        tdc::ThreadLockGuard guard(plugin_lock_);
        // A second start keeps the running virtual machine, and with it what the scripts have
        // declared and the compiled bodies.
        if (started_) return true;
        tracef("Wren version: %d.%d.%d", WREN_VERSION_MAJOR, WREN_VERSION_MINOR, WREN_VERSION_PATCH);

        WrenConfiguration config;
        // Fills in the defaults, so it has to come before the fields set below, which it would
        // overwrite.
        wrenInitConfiguration(&config);
        // No module resolution or loading: scripts cannot import files. No write function:
        // System.print writes nothing.
        config.bindForeignMethodFn = bind_td_utils;
        config.errorFn = [](WrenVM* vm, WrenErrorType type, const char* module, int line,
                            const char* message) {
            try {
                static_cast<KmodScriptWren*>(wrenGetUserData(vm))->report_error(type, module, line, message);
            } catch (...) {}
        };
        // Null lets the script go on; a message is returned once an interrupt is requested.
        config.interruptFn = [](WrenVM*) -> const char* {
            return script_interrupt_requested() ? kScriptInterruptedMessage : nullptr;
        };
        config.initialHeapSize = kInitialHeapSize;
        config.minHeapSize = kMinHeapSize;
        config.heapGrowthPercent = kHeapGrowthPercent;
        config.userData = this;  // the error function finds the plugin through it
        vm_ = wrenNewVM(&config);
        if (!vm_) {
            tracef_error("Wren virtual machine could not be created.");
            return false;
        }
        // Made once and used for every run, so that the signature is not looked up each time.
        call_handle_ = wrenMakeCallHandle(vm_, "call()");
        if (!call_handle_) {
            tracef_error("Wren virtual machine could not be prepared.");
            // `started_` is still false here, and stop() frees nothing in that case, so the
            // half-prepared virtual machine is released at once.
            free_vm();
            return false;
        }
        started_ = true;
        tracef("initialization ok.");
        return true;
    });
}

// Stopping a plugin that is not started is no error. start() can follow and begins with an empty
// virtual machine, so INIT scripts have to run again to restore their declarations.
bool KmodScriptWren::stop() {
    tdc::ThreadLockGuard guard(plugin_lock_);
    if (started_) free_vm();
    return true;
}

// The handles go before the virtual machine: they belong to it, and Wren expects them all to be
// released by the time it is freed. The fields are reset at the end, so a second call, such as the
// destructor's after stop(), finds nothing to free.
void KmodScriptWren::free_vm() {
    if (vm_) {
        for (auto& [name, entry] : compiled_)
            if (entry.body) wrenReleaseHandle(vm_, entry.body);
        if (call_handle_) wrenReleaseHandle(vm_, call_handle_);
        wrenFreeVM(vm_);
    }
    compiled_.clear();
    call_handle_ = nullptr;
    vm_ = nullptr;
    started_ = false;
}

// run_script() holds the same lock for the whole run, so this waits until a running script has
// ended.
bool KmodScriptWren::is_started() const {
    tdc::ThreadLockGuard guard(plugin_lock_);
    return started_;
}

// Called by the virtual machine while the thread that compiles or runs a script holds
// plugin_lock_.
void KmodScriptWren::report_error(int type, const char* module, int line, const char* message) {
    module = text_or_empty(module);
    message = text_or_empty(message);
    // The last error is cut to the length of the message plus 127 characters.
    std::string text(std::strlen(message) + 128, '\0');
    switch (type) {
        case WREN_ERROR_COMPILE:
            tracef_error("[Wren] %s line %d - %s", module, line, message);
            std::snprintf(text.data(), text.size(), "%s line %d - %s", module, line, message);
            break;
        case WREN_ERROR_RUNTIME:
            tracef_error("[Wren] %s", message);
            std::snprintf(text.data(), text.size(), "%s", message);
            break;
        case WREN_ERROR_STACK_TRACE:  // the message is the function's name
            tracef_error("[Wren] %s line %d in %s", module, line, message);
            std::snprintf(text.data(), text.size(), "%s line %d - %s", module, line, message);
            break;
        default:
            break;
    }
    text.resize(std::strlen(text.c_str()));
    set_last_error(std::move(text));
}

// The name is the key, so two scripts that share a name but not a text would make each other
// compile again at each run.
WrenHandle* KmodScriptWren::body_of(const char* name, const char* source) {
    Compiled& entry = compiled_[name];
    // A failed compile leaves a null body, so the same text is tried, and its error reported,
    // again at the next run.
    if (entry.body && entry.source == source) return entry.body;
    if (entry.body) wrenReleaseHandle(vm_, entry.body);
    // Cleared before the source is assigned: if that assignment threw, the entry would otherwise
    // keep a handle that was already released.
    entry.body = nullptr;
    entry.source = source;
    entry.body = wrenCompileInModule(vm_, kModule, source);
    return entry.body;
}

bool KmodScriptWren::run_script(Script* script) {
    if (!script) return false;
    return guarded("run_script", false, [&] {
        const char* name = text_or_empty(script->name);
        tdc::ThreadLockGuard guard(plugin_lock_);
        if (!vm_) {
            tracef_error("Wren script %s not run: the virtual machine is not started.", name);
            return false;
        }
        if (!script->source_code) {
            tracef_error("Wren script %s not run: it has no source text.", name);
            return false;
        }
        WrenHandle* body = body_of(name, script->source_code);
        // The compile error has already gone through report_error().
        if (!body) return false;
        wrenEnsureSlots(vm_, 1);
        // wrenCall() takes the receiver from slot 0, and "call()" has no arguments, so one slot is
        // enough.
        wrenSetSlotHandle(vm_, 0, body);
        return wrenCall(vm_, call_handle_) == WREN_RESULT_SUCCESS;
    });
}

}  // namespace tdn
