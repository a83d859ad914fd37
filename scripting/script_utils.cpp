// Scripts and the engine from outside the frame road: script-record queries, compile checks,
// running text in a window's plugins, plugin errors and parameters, the signal and message queues,
// renderer pointers, the new-scene request and extension plugins by name.

#include "scripting/script_utils.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/caller_text.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/plugins.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/script_plugins.h"
#include "engine/script_threads.h"
#include "engine/window3d.h"
#include "scripting/demo_sources.h"
#include "scripting/script_compile.h"
#include "tdc/log.h"
#include "tdc/zip.h"
#include "tdn/kmod_script.h"
#include "tdn/script.h"
#include "tdn/script_utils.h"
#include "tdn/utils.h"

namespace tdn {

// The switch names its languages one by one, so a value outside the list gives null without the
// window being looked at. A null window is passed on as it is, and the callers here rely on
// getting null back for it. The list ends at 3.11, while kernel_compile_plugin() goes up to 3.13:
// a text of 3.12 can be compile-checked but not run through this function.
KmodScript* window3d_get_utility_plugin(Window3d* window, u32 language) {
    switch (language) {
        case SCRIPT_LANGUAGE_LUA:
        case SCRIPT_LANGUAGE_PYTHON_2:
        case SCRIPT_LANGUAGE_PYTHON_3_8:
        case SCRIPT_LANGUAGE_PYTHON_3_9:
        case SCRIPT_LANGUAGE_PYTHON_3_10:
        case SCRIPT_LANGUAGE_PYTHON_3_11:
            return window3d_get_script_plugin(window, language);
        default:
            return nullptr;
    }
}

bool window3d_run_utility_text(Window3d* window, const char* text, u64 length, u32 language,
                               const CallSite& site) {
    // A missing plugin, a null text and a zero length all end in a false that is not traced here;
    // callers that want a message give it themselves.
    KmodScript* plugin = window3d_get_utility_plugin(window, language);
    if (!plugin || !text || length == 0) return false;
    // These plugins get the pointer without the length, which is why the text has to end in a zero
    // even though `length` is known.
    if (language != SCRIPT_LANGUAGE_LUA) return plugin->execute_command(text, false);
    // Tested before lua_master_state is touched, since no lock guards that state here.
    if (!window3d_lua_runs_here(window, site)) return false;
    return plugin->execute_command_on_state(window->lua_master_state, text, length, false);
}

// A script thread that shares the window would run its text in the master state while the frame
// thread runs it.
bool window3d_lua_runs_here(const Window3d* window, const CallSite& site) {
    // The id is atomic because the caller may be on a different thread from the one that renders
    // the window.
    if (window->render_thread_id.load(std::memory_order_acquire) == tdc::current_thread_id()) return true;
    return fail_at(site, "window %u runs its Lua on another thread; nothing runs on this one", window->id);
}

namespace {

// The kernel's plugin that compile checks go to.
KmodScript* kernel_compile_plugin(Kernel* kernel, u32 language) {
    if (!kernel) return nullptr;
    if (language == SCRIPT_LANGUAGE_LUA) {
        // The lock covers the read of the pointer and is released on return, so the compile that
        // follows does not run under it.
        tdc::ThreadLockGuard guard(kernel->plugin_lock);
        return kernel->lua_plugin;
    }
    if (language == SCRIPT_LANGUAGE_PYTHON_2) return kernel_get_python_plugin(kernel, 2, 7);
    // The minor version comes from the distance to PYTHON_3_8, so the enumerators from 3_8 to 3_13
    // must stay consecutive and in order. PYTHON_3_11 is three past PYTHON_3_8, which gives 8 + 3
    // = 11 and asks for Python 3.11.
    if (language >= SCRIPT_LANGUAGE_PYTHON_3_8 && language <= SCRIPT_LANGUAGE_PYTHON_3_13)
        return kernel_get_python_plugin(kernel, 3,
                                        static_cast<int>(8 + language - SCRIPT_LANGUAGE_PYTHON_3_8));
    return nullptr;
}

// Looks the window up without tracing a failure, for callers to whom a missing window is an
// ordinary answer. A negative number wraps to a large unsigned id: -1 becomes 4294967295.
Window3d* window_by_id(int window) {
    Kernel* kernel = engine_kernel();
    return kernel ? kernel_get_window3d(kernel, static_cast<u32>(window)) : nullptr;
}

// Runs the body on a script record of the kernel's scene registry while its lock is held, so that
// no other thread kills the record meanwhile. False when there is no such record.
template <class Find, class Body>
bool with_script_record(Find&& find, Body&& body) {
    // Without a registry the result is the same false as for a missing record, so the callers'
    // messages do not tell the two apart.
    SceneRegistry* registry = kernel_scene_registry(engine_kernel());
    if (!registry) return false;
    tdc::ThreadLockGuard guard(registry->lock);
    auto* record = record_cast<ScriptRecord>(find(registry));
    if (!record) return false;
    // The reference is good only while the lock is held, so a body copies out what it needs and
    // keeps no pointer into the record. True means that the body ran; anything it returns is
    // dropped.
    body(*record);
    return true;
}

// The lookups of the exported functions: a script that is not there is the caller's failure.
template <class Body>
bool with_script_at(u64 index, Body&& body, const CallSite& site = CallSite::current()) {
    auto find = [&](SceneRegistry* r) { return scene_registry_get_script_by_index(r, index); };
    // The right side runs only when no record was found, because with_script_record() returns true
    // whenever the body ran. The failure is reported against `site`, so that it names the exported
    // function and not this helper.
    return with_script_record(find, body) ||
           fail_at(site, "there is no script %llu", static_cast<unsigned long long>(index));
}

// As with_script_at(), but the key is the record's id, which stays with the script, while an index
// is a position in the list.
template <class Body>
bool with_script_id(u32 id, Body&& body, const CallSite& site = CallSite::current()) {
    auto find = [&](SceneRegistry* r) {
        return scene_registry_find_in_list_by_id(r, RECORD_KIND_SCRIPT, id);
    };
    return with_script_record(find, body) || fail_at(site, "there is no script of id %u", id);
}

// The null test comes before the registry is locked, since the lookup and the failure message both
// use the name as text.
template <class Body>
bool with_script_named(const char* name, Body&& body, const CallSite& site = CallSite::current()) {
    if (!name) return fail_at(site, "no script name");
    auto find = [&](SceneRegistry* r) {
        return scene_registry_find_in_list_by_name(r, RECORD_KIND_SCRIPT, name);
    };
    return with_script_record(find, body) || fail_at(site, "there is no script named %s", name);
}

// Copies the message while the registry is locked, because the pointer belongs to the script and
// the script may be gone once the lock is released. A script without a message gives an empty text
// and true, so "no error" differs from "no such script", which gives false and leaves `text` as it
// was.
bool script_error_text(const char* name, std::string& text, const CallSite& site = CallSite::current()) {
    auto read = [&](ScriptRecord& record) {
        const char* message = record.get_script()->get_error_msg();
        text = message ? message : "";
    };
    return with_script_named(name, read, site);
}

// A whole file as a zero-terminated text, freed with the engine's allocator.
struct FileText {
    // `text` is null when the read gave nothing, so each user tests it before use.
    explicit FileText(const char* path) : text(Utils::read_file_content(path)) {}
    ~FileText() { Utils::safe_delete(text); }
    // A copy would hold the same pointer, and the two destructors would free it twice.
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    char* text;
};

// Reads from the plugin of window 0, whichever window ran the failing text. False covers a missing
// window, a missing plugin, a language that window3d_get_utility_plugin() does not list and a
// plugin without an error; none of these is traced here.
bool last_error_text(u32 language, std::string& text) {
    KmodScript* plugin = window3d_get_utility_plugin(window_by_id(0), language);
    const char* error = plugin ? plugin->get_last_error() : nullptr;
    if (!error) return false;
    text = error;
    return true;
}

}  // namespace
}  // namespace tdn

using tdn::engine_kernel;
using tdn::Kernel;
using tdn::KmodScript;
using tdn::ScriptRecord;
using tdn::Window3d;

// The count holds for the moment the lock is held. Another thread may add or remove scripts before
// the caller uses it, so a loop over indices must be ready for the lookups by index to fail.
bool TDN_C_Script_GetNumOf(u64* count) {
    tdn::SceneRegistry* registry = tdn::kernel_scene_registry(engine_kernel());
    if (!count) return TDN_FAIL("no place for the count");
    if (!registry) return TDN_FAIL("there is no scene");
    tdc::ThreadLockGuard guard(registry->lock);
    *count = registry->list(tdn::RECORD_KIND_SCRIPT).size();
    return true;
}

// On failure `id` is left untouched, so the caller has to look at the result before using it.
bool TDN_C_Script_GetId_ByIndex(u64 index, int* id) {
    if (!id) return TDN_FAIL("no place for the id");
    return tdn::with_script_at(index, [&](ScriptRecord& record) { *id = static_cast<int>(record.id); });
}

// The function cannot be told the size of `name`: the caller must provide kRecordNameCompareLength
// + 1 characters, the last one for the terminating zero.
bool TDN_C_Script_GetName_ByIndex(u64 index, char* name) {
    if (!name) return TDN_FAIL("no place for the name");
    return tdn::with_script_at(index, [&](ScriptRecord& record) {
        tdn::copy_text_to_caller(name, tdn::kRecordNameCompareLength + 1, record.name);
    });
}

// Either pointer may be null when the caller wants just the other value; with both null this tells
// whether the script exists.
bool TDN_C_Script_GetProperties(u32 id, int* run_mode, int* language) {
    return tdn::with_script_id(id, [&](ScriptRecord& record) {
        if (run_mode) *run_mode = static_cast<int>(record.get_script()->get_run_mode());
        if (language) *language = static_cast<int>(record.get_script()->get_language());
    });
}

// Meant for two calls: one with a null `text` to learn the length, then one with a buffer of at
// least that many bytes. Exactly `size` bytes are copied and no terminating zero is added, so a
// caller that wants a C string adds its own.
bool TDN_C_Script_GetSourceCode(u32 id, char* text, u64* length) {
    return tdn::with_script_id(id, [&](ScriptRecord& record) {
        const tdn::Script* script = record.get_script();
        // A script without source counts as length 0, and its length is not asked for.
        const u64 size = script->source_code ? script->get_source_code_len() : 0;
        if (length) *length = size;
        if (text && size) std::memcpy(text, script->source_code, static_cast<size_t>(size));
    });
}

// The bounded form. `length` receives the full length of the source, not the number of characters
// copied: a source of 100 characters read into a buffer of 16 still reports 100, which tells the
// caller that the text was cut and how much room it needs.
bool TDN_C_Script_GetSourceCode_v2(u32 id, char* buffer, u64 buffer_size, u64* length) {
    if (!buffer || buffer_size == 0) return TDN_FAIL("no buffer for the source of script %u", id);
    return tdn::with_script_id(id, [&](ScriptRecord& record) {
        const tdn::Script* script = record.get_script();
        const u64 size = script->source_code ? script->get_source_code_len() : 0;
        if (length) *length = size;
        // The null source is replaced before the view is built, and `size` is 0 in that case, so
        // the caller gets an empty string.
        tdn::copy_text_to_caller(buffer, static_cast<size_t>(buffer_size),
                                 std::string_view(script->source_code ? script->source_code : "", size));
    });
}

// Compiles in the kernel's plugin, so no window is needed, and nothing is run. False stands for a
// text that does not compile as well as for a language without a plugin; only the second is traced
// here.
bool TDN_C_Script_IsValid(u32 language, const char* text) {
    if (!text) return TDN_FAIL("no text");
    KmodScript* plugin = tdn::kernel_compile_plugin(engine_kernel(), language);
    if (!plugin) return TDN_FAIL("no plugin compiles language %u", language);
    return plugin->compile_text(text, nullptr, false);
}

// Hands the change to the queue and leaves the script record alone, so the new text is not in
// place when this returns. The id, the text and the two numbers cast to enumerations are not
// checked here.
bool TDN_C_Script_Update(u32 id, const char* text, u32 language, u32 run_mode) {
    return tdn::script_queue_update(engine_kernel(), id, text, static_cast<tdn::SCRIPT_LANGUAGE>(language),
                                    static_cast<tdn::SCRIPT_RUN_MODE>(run_mode));
}

// The plugin is looked up before the file is read, so an unsupported language costs no file
// access. The file's text lives until the function returns, which covers the whole compile.
bool tdn_script_check_file_compilation(u32 language, const char* file_name, const char* chunk_name) {
    if (!file_name) return TDN_FAIL("no file name");
    KmodScript* plugin = tdn::kernel_compile_plugin(engine_kernel(), language);
    if (!plugin) return TDN_FAIL("no plugin compiles language %u", language);
    tdn::FileText file(file_name);
    if (!file.text) return TDN_FAIL("cannot read %s", file_name);
    return plugin->compile_text(file.text, chunk_name, false);
}

bool tdn_script_update_from_file(const char* script_name, const char* file_name) {
    if (!script_name || !file_name || !*file_name) return TDN_FAIL("no script name or no file name");
    if (!engine_kernel()) return false;
    tdn::FileText file(file_name);  // read before the registry's lock is taken
    // An empty file is refused, so that a file caught while it is being rewritten does not wipe
    // the script's source.
    if (!file.text || !*file.text) return TDN_FAIL("cannot read %s, or it is empty", file_name);
    // Source, file name and flags change under one hold of the registry's lock, so lookups that
    // take this lock see either the old script or the whole change.
    return tdn::with_script_named(script_name, [&](ScriptRecord& record) {
        record.set_source_code(file.text);
        record.set_filename(file_name);
        tdn::Script* script = record.get_script();
        // The next run compiles the new text; live coding would reload the old file over it.
        script->absolute_path = 1;
        script->compiled = 0;
        script->live_coding = 0;
    });
}

// The returned pointer refers to a copy owned by the calling thread. It stays good until that
// thread calls this function again, whatever happens to the script. Null means there is no such
// script; a script without an error gives an empty string.
const char* tdn_script_get_error_message(const char* script_name) {
    thread_local std::string copy;
    return tdn::script_error_text(script_name, copy) ? copy.c_str() : nullptr;
}

// Unlike the form above, nothing is kept between calls: the caller owns the buffer, a longer
// message is cut to fit, and on failure the buffer is not written.
bool tdn_script_get_error_message_v2(const char* script_name, char* buffer, size_t size) {
    if (!buffer || size == 0) return TDN_FAIL("no buffer for the error message");
    std::string text;
    if (!tdn::script_error_text(script_name, text)) return false;
    tdn::copy_text_to_caller(buffer, size, text);
    return true;
}

bool tdn_utils_execute_string(int window, const char* text, u32 language) {
    if (!text || !*text) return TDN_FAIL("no text");
    Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    return w && tdn::window3d_run_utility_text(w, text, std::strlen(text), language);
}

// The bytes need not end in a zero. The copy adds one, as window3d_run_utility_text() requires,
// and `size` does not count it: for 5 bytes the copy holds 6 and 5 is passed on. Lua receives that
// length; the other languages get only the pointer.
bool tdn_utils_execute_from_buffer(int window, const void* bytes, u64 size, u32 language) {
    if (!bytes || size == 0) return TDN_FAIL("no bytes");
    Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w) return false;
    const std::string copy(static_cast<const char*>(bytes), static_cast<size_t>(size));  // zero-terminated
    return tdn::window3d_run_utility_text(w, copy.c_str(), size, language);
}

bool tdn_utils_do_file_from_zip(int window, const char* zip_file, const char* file_name, u32 language) {
    Kernel* kernel = engine_kernel();
    if (!file_name) return TDN_FAIL("no file name");
    Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w) return false;
    // window3d_run_utility_text() makes the same test, but by then the file would have been read,
    // and the refusal would also be logged below as a script error in the file.
    if (language == tdn::SCRIPT_LANGUAGE_LUA && !tdn::window3d_lua_runs_here(w)) return false;
    u64 size = 0;
    u8* bytes = tdn::demo_read_file(kernel, zip_file, file_name, &size);
    if (!bytes) return TDN_FAIL("there is no file %s in the demo's sources", file_name);
    // The result is kept rather than returned at once, because the bytes must outlive the run and
    // still be freed after it, whether it succeeded or not.
    const bool ran = tdn::window3d_run_utility_text(w, reinterpret_cast<const char*>(bytes), size, language);
    if (!ran && language == tdn::SCRIPT_LANGUAGE_LUA)
        tdc::LogMgr::get().tracef_error("script error in file: %s", file_name);
    tdc::utils::zip_free(bytes);
    return ran;
}

// The window is looked up without a failure of its own: an unknown id reaches
// run_script_in_thread() as whatever the lookup gave, and the name is not checked here either.
bool tdn_utils_execute_script(const char* name, u32 window_id, bool in_thread, bool window_context,
                              u32 affinity_mask) {
    Kernel* kernel = engine_kernel();
    if (!kernel) return false;
    return tdn::run_script_in_thread(kernel, name, tdn::kernel_get_window3d(kernel, window_id), in_thread,
                                     window_context, affinity_mask);
}

// The short form: runs with the window's context and an affinity mask of 0.
bool TDN_C_Utils_Core3DExecuteScript(const char* name, u32 window_id, bool in_thread) {
    return tdn_utils_execute_script(name, window_id, in_thread, true, 0);
}

// This copy is separate from the one in tdn_script_get_error_message(), so a thread can hold both
// results at once. Null means that there is no error text to be had, for any of the reasons in
// last_error_text().
const char* tdn_utils_get_scripting_last_error_message(u32 language) {
    thread_local std::string copy;
    return tdn::last_error_text(language, copy) ? copy.c_str() : nullptr;
}

// A missing buffer gives a false that is not traced, as does a missing error text; the buffer is
// written only on success.
bool tdn_utils_get_scripting_last_error_message_v2(u32 language, char* buffer, size_t size) {
    if (!buffer || size == 0) return false;
    std::string text;
    if (!tdn::last_error_text(language, text)) return false;
    tdn::copy_text_to_caller(buffer, size, text);
    return true;
}

bool tdn_utils_script_plugin_set_param_1i(int window, u32 language, const char* name, int value) {
    Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    KmodScript* plugin = tdn::window3d_get_utility_plugin(w, language);
    // `w &&` stops before the label dereferences a null window. Without a window the result is
    // then false, and the message about the plugin is left out.
    if (!plugin)
        return w && TDN_FAIL("%s has no plugin of language %u", tdn::window3d_label(*w).c_str(), language);
    if (!name) return TDN_FAIL("no parameter name (value %d)", value);
    plugin->set_param_1i(name, value);
    return true;
}

// Works on window 0. As above, the message about a missing plugin is given only when the window
// exists.
bool tdn_utils_dump_all_funcs_lua(int format) {
    Window3d* w = tdn::window3d_or_fail(0);
    KmodScript* plugin = tdn::window3d_get_lua_plugin(w);
    if (!plugin) return w && TDN_FAIL("the window has no Lua plugin");
    plugin->dump_all_funcs(format);
    return true;
}

bool tdn_utils_dump_all_funcs_python(int format) {
    Window3d* w = tdn::window3d_or_fail(0);
    if (!w) return false;
    // Covers Python 2.7 and 3.8 alone. A missing plugin is skipped, so with a window the result is
    // true even when neither is loaded and nothing was dumped.
    for (KmodScript* plugin :
         {tdn::window3d_get_python27_plugin(w), tdn::window3d_get_python_plugin(w, 3, 8)})
        if (plugin) plugin->dump_all_funcs(format);
    return true;
}

bool TDN_C_Utils_Core3DPostSignal(u32 signal) { return tdn::kernel_post_signal(engine_kernel(), signal); }

// Reading takes the signal out, so it is delivered to one reader. True says only that there is a
// kernel; `signal` receives whatever the queue's function returned, also when nothing was waiting.
bool TDN_C_Utils_Core3DGetSignal(u32* signal) {
    if (!signal) return TDN_FAIL("no place for the signal");
    Kernel* kernel = engine_kernel();
    if (!kernel) return false;
    *signal = tdn::kernel_pop_signal(kernel);
    return true;
}

bool TDN_C_Utils_Core3DPostMessage(const char* text, float value) {
    Kernel* kernel = engine_kernel();
    if (!kernel) return false;
    tdn::Core3dMessage message;
    // A null text leaves the message's text as constructed; a longer one is cut to
    // kCore3dMessageTextMax characters.
    if (text) tdn::copy_text_to_caller(message.text, tdn::kCore3dMessageTextMax + 1, text);
    message.value = value;
    kernel->app_data->core_messages.push(message);
    return true;
}

// False also means that no message is waiting, so a caller can drain the queue by calling until it
// gets false. `text` needs room for kCore3dMessageTextMax + 1 characters, while `value` may be
// null. The message has left the queue by the time it is copied out.
bool TDN_C_Utils_Core3DGetMessage(char* text, float* value) {
    Kernel* kernel = engine_kernel();
    if (!kernel) return false;
    tdn::Core3dMessage message;
    if (!kernel->app_data->core_messages.pop(message)) return false;
    tdn::copy_text_to_caller(text, tdn::kCore3dMessageTextMax + 1, message.text);
    if (value) *value = message.value;
    return true;
}

// With a kernel the result is true even for a window that does not exist, and the pointer is then
// null: callers must test the pointer and not just the result.
bool TDN_C_Utils_GetRendererPtr(int window, void** renderer) {
    if (!renderer) return TDN_FAIL("no place for the renderer (window %d)", window);
    if (!engine_kernel()) return false;
    Window3d* w = tdn::window_by_id(window);
    *renderer = w ? w->renderer : nullptr;
    return true;
}

// Follows the same rule as TDN_C_Utils_GetRendererPtr(): true with a null pointer for an unknown
// window.
bool TDN_C_Utils_GetRenderWindowPtr(int window, void** render_window) {
    if (!render_window) return TDN_FAIL("no place for the render window (window %d)", window);
    if (!engine_kernel()) return false;
    Window3d* w = tdn::window_by_id(window);
    *render_window = w ? w->render_window : nullptr;
    return true;
}

// Passes its arguments on unexamined; true says only that there was a kernel to take them.
bool tdn_utils_set_new_scene_data(const char* file_name, u32 a, u32 b, int flag, const char* text) {
    Kernel* kernel = engine_kernel();
    if (!kernel) return false;
    tdn::kernel_set_new_scene_data(kernel, file_name, a, b, flag, text);
    return true;
}

// Matches the name without regard to case and calls the getter of that one plugin: "FFmpeg" is
// lowered to "ffmpeg" and calls get_ffmpeg_plugin(). A known plugin whose getter returns null
// gives a false that is not traced here.
bool tdn_utils_load_plugin(const char* name) {
    struct Named {
        const char* name;
        tdc::Plugin* (*getter)();
    };
    // The names must be in lower case, since they are compared with the lowered input; an entry
    // with a capital would never match.
    static constexpr Named kPlugins[] = {
        {"imagemagick", tdn::get_imagemagick_plugin},
        {"ffmpeg", tdn::get_ffmpeg_plugin},
        {"spout", tdn::get_spout_plugin},
        {"physx3", tdn::get_physx3_plugin},
        {"physx4", tdn::get_physx4_plugin},
        {"openvr", tdn::get_openvr_plugin},
        {"bullet3", tdn::get_bullet3_plugin},
    };
    constexpr size_t kNameLimit = 1024;
    if (!name) return TDN_FAIL("no plugin name");
    if (!engine_kernel()) return false;
    // The scan stops at the limit, so a text without an end is not read past 1024 characters. A
    // name of 1023 characters passes; at 1024 it is refused.
    const size_t length = strnlen(name, kNameLimit);
    if (length >= kNameLimit) return TDN_FAIL("plugin names are shorter than %zu characters", kNameLimit);
    std::string lower(name, length);
    // std::tolower() is undefined for negative values other than EOF, which a plain char above 127
    // can be; hence the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Named& p : kPlugins)
        if (lower == p.name) return p.getter() != nullptr;
    return TDN_FAIL("there is no plugin named %s", lower.c_str());
}
