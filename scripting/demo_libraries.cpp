// User demo libraries (native code a demo loads and calls every frame) and data libraries holding a
// Lua script. Both are named by demos, so neither is ever looked for through the library search.

#include "scripting/demo_libraries.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/library_teardown.h"
#include "engine/window3d.h"
#include "os/dynlib.h"
#include "scripting/script_utils.h"
#include "tdc/log.h"
#include "tdc/renderer.h"
#include "tdc/thread.h"
#include "tdn/script_utils.h"

namespace tdn {
namespace {

using DylibStartFn = i32 (*)(DylibStartContext*, i32, i32, const char*, void*);
using DylibStopFn = i32 (*)(const char*, void*);
using DylibFrameFn = i32 (*)(f32, const char*, void*);
using DylibResizeFn = i32 (*)(i32, i32, const char*, void*);
using DylibSetMessageFn = i32 (*)(const char*);
using DylibGetMessageFn = const char* (*)();

using DataSizeFn = u64 (*)(const char*);
using DataBufferFn = const void* (*)(const char*);

// One loaded library: its id, its module and the entry points found in it. A null entry point
// means the library does not offer it, and the calls below then answer 0 or null in its place.
// Records are shared, so a module stays open as long as the list or a running call still holds its
// record.
struct DylibRecord {
    u32 id = 0;
    // The function pointers below lead into this module's code, so they may be called only while
    // the record lives.
    os::DynLib module;
    DylibStartFn start = nullptr;
    DylibStopFn stop = nullptr;
    DylibFrameFn frame = nullptr;
    DylibResizeFn resize = nullptr;
    DylibSetMessageFn set_message = nullptr;
    DylibGetMessageFn get_message = nullptr;
};

// The process-wide list, in load order. A caller takes a reference to the record under the lock and
// calls the library after releasing it: the library may call back in, and an unload on another
// thread closes the module only once the last call into it has returned.
struct DylibList {
    tdc::ThreadLock lock;
    std::vector<std::shared_ptr<DylibRecord>> records;
};

// The list is created on first use and never deleted, so it and its lock remain usable however
// late in the process a call arrives. Teardown only empties it.
DylibList& dylib_list() {
    static DylibList* list = [] {
        auto* l = new DylibList;
        // The callback calls dylib_list() itself, so it must not run until this initialiser has
        // returned; otherwise it would re-enter the initialisation of the same static.
        library_teardown_add([] {
            // Declared before the guard and therefore destroyed after it: the modules close once
            // the lock is released, so code that a library runs while closing does not run under
            // the lock.
            std::vector<std::shared_ptr<DylibRecord>> gone;
            DylibList& d = dylib_list();
            tdc::ThreadLockGuard guard(d.lock);
            gone.swap(d.records);
        });
        return l;
    }();
    return *list;
}

// The record of the id, the first in load order; null for an unknown id or without a kernel.
std::shared_ptr<DylibRecord> find_dylib(int id) {
    if (!engine_kernel()) return nullptr;
    DylibList& list = dylib_list();
    tdc::ThreadLockGuard guard(list.lock);
    // Callers hold ids as int while records keep u32, hence the cast: an id of 4294967295 was
    // handed out as -1, and -1 converts back to it.
    for (const auto& record : list.records)
        if (record->id == static_cast<u32>(id)) return record;
    return nullptr;
}

// Nothing compares Fn with the real signature, so the function types above must match what a
// library exports under the given name.
template <class Fn>
Fn resolve(const os::DynLib& module, const char* name) {
    return reinterpret_cast<Fn>(module.symbol(name));
}

// Calls the entry point when the library has it; the result is 0 without it.
template <class Call>
bool call_dylib(int id, int* result, Call&& call, const CallSite& site = CallSite::current()) {
    // Holding this reference across the call keeps the module open even if another thread, or the
    // library itself by calling back, unloads the id meanwhile.
    std::shared_ptr<DylibRecord> record = find_dylib(id);
    if (!record) return fail_at(site, "there is no library of id %d", id);
    const i32 value = call(*record);
    // A library without the wanted entry point still counts as reached, so the caller gets true
    // and 0. For an unknown id `result` is left untouched.
    if (result) *result = value;
    return true;
}

}  // namespace

// Fills in what the window has: without a render window all three values stay null, without a
// renderer only the context does.
DylibStartContext dylib_start_context(Window3d* window) {
    DylibStartContext context;
    if (!window || !window->render_window) return context;
    context.native_handle = window->render_window->data.native_handle;
    context.native_window = window->render_window->data.native_window;
    // The renderer returns a record of pointers rather than the context itself. A null record
    // leaves the context null.
    if (window->renderer)
        if (auto* record =
                static_cast<void* const*>(window->renderer->get_native_context(window->render_window)))
            context.native_context = record[0];
    return context;
}

}  // namespace tdn

using tdn::DylibRecord;
using tdn::Window3d;

// Opens the library, looks up its entry points and only then puts the record in the list, so no
// other thread can find one half filled. Missing entry points do not fail the load; the log tells
// which were found. `id` may be null and is written only on success.
bool tdn_utils_dylib_load(int window, const char* file, int* id) {
    if (!file) return TDN_FAIL("no file name");
    // The window only has to exist. The record does not remember it, so the id is not tied to this
    // window.
    if (!tdn::window3d_or_fail(static_cast<u32>(window))) return false;
    tdc::LogMgr& log = tdc::LogMgr::get();
    log.tracef("Loading %s...", file);
    auto record = std::make_shared<DylibRecord>();
    if (!record->module.open_file(file)) {
        log.tracef_error("Unable to load %s", file);
        log.tracef_debug("%s", record->module.last_error().c_str());
        return false;
    }
    record->id = tdc::GenId::next();
    const os::DynLib& m = record->module;
    record->start = tdn::resolve<tdn::DylibStartFn>(m, "tdn_dylib_start");
    record->stop = tdn::resolve<tdn::DylibStopFn>(m, "tdn_dylib_stop");
    record->frame = tdn::resolve<tdn::DylibFrameFn>(m, "tdn_dylib_frame");
    record->resize = tdn::resolve<tdn::DylibResizeFn>(m, "tdn_dylib_resize");
    record->set_message = tdn::resolve<tdn::DylibSetMessageFn>(m, "tdn_dylib_set_message");
    record->get_message = tdn::resolve<tdn::DylibGetMessageFn>(m, "tdn_dylib_get_message");
    auto found = [](const void* entry) { return entry ? "found" : "NOT found"; };
    log.tracef("tdn_dylib_start() function pointer %s", found(reinterpret_cast<const void*>(record->start)));
    log.tracef("tdn_dylib_stop() function pointer %s", found(reinterpret_cast<const void*>(record->stop)));
    log.tracef("tdn_dylib_frame() function pointer %s", found(reinterpret_cast<const void*>(record->frame)));
    log.tracef("tdn_dylib_resize() function pointer %s",
               found(reinterpret_cast<const void*>(record->resize)));
    log.tracef("tdn_dylib_set_message() function pointer %s",
               found(reinterpret_cast<const void*>(record->set_message)));
    log.tracef("tdn_dylib_get_message() function pointer %s",
               found(reinterpret_cast<const void*>(record->get_message)));
    // Read before the move below, which leaves `record` null.
    const u32 new_id = record->id;
    {
        tdn::DylibList& list = tdn::dylib_list();
        tdc::ThreadLockGuard guard(list.lock);
        list.records.push_back(std::move(record));
    }
    if (id) *id = static_cast<int>(new_id);
    return true;
}

// Takes the record off the list, so new calls no longer find the id. If a call is still running in
// the library, the module closes when that call drops its reference.
bool tdn_utils_dylib_unload(int window, int id) {
    if (!tdn::window3d_or_fail(static_cast<u32>(window))) return false;
    std::shared_ptr<DylibRecord> gone;  // released after the lock
    tdn::DylibList& list = tdn::dylib_list();
    tdc::ThreadLockGuard guard(list.lock);
    auto it = std::find_if(list.records.begin(), list.records.end(),
                           [id](const auto& r) { return r->id == static_cast<u32>(id); });
    if (it == list.records.end()) return TDN_FAIL("there is no library of id %d", id);
    // Moving the reference out first keeps erase() from dropping the last one, and so closing the
    // module, while the lock is held.
    gone = std::move(*it);
    list.records.erase(it);
    return true;
}

// Needs an existing window, because the handles given to the library are taken from it.
bool tdn_utils_dylib_start(int window, int id, int width, int height, const char* text, int* result) {
    Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w) return false;
    return tdn::call_dylib(id, result, [&](DylibRecord& r) {
        if (!r.start) return 0;
        // The context is a local of this call, so the pointer the library receives is valid only
        // until its start entry returns.
        tdn::DylibStartContext context = tdn::dylib_start_context(w);
        return r.start(&context, width, height, text, nullptr);
    });
}

// The window number is ignored here and in the other dylib calls below; the id alone selects the
// library.
bool tdn_utils_dylib_stop(int, int id, const char* text, int* result) {
    return tdn::call_dylib(id, result, [&](DylibRecord& r) { return r.stop ? r.stop(text, nullptr) : 0; });
}

bool tdn_utils_dylib_frame(int, int id, float elapsed, const char* text, int* result) {
    return tdn::call_dylib(id, result,
                           [&](DylibRecord& r) { return r.frame ? r.frame(elapsed, text, nullptr) : 0; });
}

bool tdn_utils_dylib_resize(int, int id, int width, int height, const char* text, int* result) {
    return tdn::call_dylib(
        id, result, [&](DylibRecord& r) { return r.resize ? r.resize(width, height, text, nullptr) : 0; });
}

bool tdn_utils_dylib_set_message(int, int id, const char* text, int* result) {
    return tdn::call_dylib(id, result,
                           [&](DylibRecord& r) { return r.set_message ? r.set_message(text) : 0; });
}

// Null has two meanings: an unknown id, which is also reported as a failure, or a library that has
// no such entry or returned null itself. The library's pointer is passed on without a copy.
const char* tdn_utils_dylib_get_message(int, int id) {
    std::shared_ptr<DylibRecord> record = tdn::find_dylib(id);
    if (!record) {
        TDN_FAIL("there is no library of id %d", id);
        return nullptr;
    }
    return record->get_message ? record->get_message() : nullptr;
}

// Asks a data library for a named block and runs it as Lua in the window. The library gets no id
// and no place in the list, since it is needed only until this function returns.
bool tdn_utils_exe_lua_script_dynlib(int window, const char* library, bool absolute, const char* name) {
    if (!library || !name) return TDN_FAIL("no library or no data name");
    tdn::Kernel* kernel = tdn::engine_kernel();
    Window3d* w = tdn::kernel_window3d_or_fail(kernel, static_cast<u32>(window));
    // Tested before the library is opened, so none of its code runs when the script could not run
    // anyway.
    if (!w || !tdn::window3d_lua_runs_here(w)) return false;
    // The two parts are joined without adding a separator, so the directory must bring its own:
    // "demos/" and "data.so" give "demos/data.so".
    const std::string path = absolute ? std::string(library) : kernel->app_data->demo_dir + library;
    tdc::LogMgr& log = tdc::LogMgr::get();
    os::DynLib module;  // released on every path
    if (!module.open_file(path)) {
        log.tracef_error("tdn_utils_exe_lua_script_dynlib: unable to load %s", path.c_str());
        return false;
    }
    auto size_of = tdn::resolve<tdn::DataSizeFn>(module, "data_get_buffer_size");
    auto buffer_of = tdn::resolve<tdn::DataBufferFn>(module, "data_get_buffer");
    if (!size_of || !buffer_of) {
        log.tracef_error(
            "tdn_utils_exe_lua_script_dynlib: %s does not export data_get_buffer_size and "
            "data_get_buffer",
            path.c_str());
        return false;
    }
    const u64 size = size_of(name);
    const void* bytes = buffer_of(name);
    // Both answers are tested before the copy below, which may not be built from a null pointer.
    if (size == 0 || !bytes) {
        log.tracef_error("tdn_utils_exe_lua_script_dynlib: %s holds no data named %s", path.c_str(), name);
        return false;
    }
    // A zero-terminated copy: the library's block need not end with a zero.
    const std::string text(static_cast<const char*>(bytes), static_cast<size_t>(size));
    return tdn::window3d_run_utility_text(w, text.c_str(), size, tdn::SCRIPT_LANGUAGE_LUA);
}
