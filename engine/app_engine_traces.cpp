// The facade's traces, scripting traces and log messages.

#include <cstdarg>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/message_lists.h"
#include "engine/text_format.h"
#include "engine/traces.h"
#include "tdc/log.h"
#include "tdn/app_engine.h"

namespace tdn {
namespace {

// Routes the host's text to three places: the log manager and its default log, the scripting log,
// and the kernel's message log with its lists. The formatting methods build a text with
// kFacadeTextMax as the limit given to text_vformat and then hand it to the matching plain call.
// General traces need no kernel, but the message log does: log_messages_init must create it before
// its file can be opened or closed, and log_messages_free ends it.
constexpr size_t kFacadeTextMax = 4095;

tdc::LogMgr& mgr() { return tdc::LogMgr::get(); }
// The default log is fetched anew on each call and dereferenced untested, so the manager must have
// one by then.
tdc::Log& default_log() { return *tdc::LogMgr::get().get_default_log(); }

}  // namespace

bool AppEngine::init_traces(const char* file_name, u32 level, bool append) {
    // The manager is started before its default log is configured. Lines captured earlier are
    // dropped just before the capture callback goes in, so the new capture starts empty.
    mgr().start(file_name, append);
    traces_captured_clear();
    default_log().set_trace_callback(&traces_capture_line, nullptr);
    // Levels 1 to 4 are taken as given; 0 or 9, for example, becomes 3.
    default_log().set_trace_level(level >= 1 && level <= 4 ? level : 3);
    return true;
}

bool AppEngine::open_tracefile(const char* file_name, bool append) {
    return default_log().open(file_name, append);
}

bool AppEngine::close_tracefile() { return default_log().close(); }

bool AppEngine::traces_set_header_type(u32 type) {
    default_log().set_trace_header_mode(type);
    return true;
}

void AppEngine::write_traces_to_file(bool on) { default_log().set_write_to_file(on); }

void AppEngine::send_traces_to_terminal(bool on) { default_log().set_send_to_terminal(on); }

bool AppEngine::cleanup_traces() {
    // Drops the captured lines only; the log stays open and the capture callback stays installed.
    traces_captured_clear();
    return true;
}

void AppEngine::trace(const char* text) { mgr().trace(text); }

void AppEngine::trace_install_callback(TraceCallback callback, void* user_data) {
    Utils::trace_install_callback(callback, user_data);
}

// Each formatting form builds its text first, then hands it on as one "%s" argument.
#define TDN_FACADE_FORMATTED(name, body)                               \
    void AppEngine::name(const char* format, ...) {                    \
        if (!format) return;                                           \
        va_list args;                                                  \
        va_start(args, format);                                        \
        std::string text = text_vformat(kFacadeTextMax, format, args); \
        va_end(args);                                                  \
        body;                                                          \
    }
// The built text may contain percent signs that came from an argument, such as "50%d". Passing it
// as the format would make the log look for arguments that are not there, hence the fixed "%s".
// simple_tracef and scripting_tracef use calls that take plain text.
TDN_FACADE_FORMATTED(simple_tracef, mgr().trace_simple(text.c_str()))
TDN_FACADE_FORMATTED(tracef, mgr().tracef("%s", text.c_str()))
TDN_FACADE_FORMATTED(tracef_warning, mgr().tracef_warning("%s", text.c_str()))
TDN_FACADE_FORMATTED(tracef_error, mgr().tracef_error("%s", text.c_str()))
TDN_FACADE_FORMATTED(tracef_debug, mgr().tracef_debug("%s", text.c_str()))
TDN_FACADE_FORMATTED(scripting_tracef, scripting_trace(text.c_str()))
#undef TDN_FACADE_FORMATTED

bool AppEngine::init_scripting_traces(const char* file_name, bool append) {
    return traces_scripting_log_create(file_name, append);
}

bool AppEngine::free_scripting_traces() {
    traces_scripting_log_kill();
    return true;
}

void AppEngine::scripting_trace(const char* text) {
    // The text reaches the general trace only when the scripting log's write returns true.
    if (traces_scripting_log_write(text)) mgr().trace(text);
}

bool AppEngine::add_scripting_trace(const char* text, bool line_end) {
    return traces_append_line(text, line_end);
}

void AppEngine::clear_scripting_traces() { traces_clear(); }

const char* AppEngine::get_scripting_traces() { return traces_scripting_snapshot(); }

const char* AppEngine::get_copyright_info() {
    return "Tordane - programmable real-time 3D workbench\n"
           "Copyright (c) the Tordane developers. All rights reserved.\n"
           "\n"
           "This software is provided \"as is\", without warranty of any kind, express or implied,\n"
           "including but not limited to the warranties of merchantability, fitness for a particular\n"
           "purpose and noninfringement. In no event shall the authors be liable for any claim,\n"
           "damages or other liability arising from the use of this software.\n";
}

bool AppEngine::log_messages_init(const char* file_name, bool append) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    // An existing log is kept, so a second call with another file name changes nothing and still
    // returns true. Call log_messages_free first to switch files.
    if (k->log_messages_log) return true;
    // The name is kept for log_messages_open_file, with null stored as an empty string; create_log
    // below gets the pointer as it came.
    k->log_messages_file_name = file_name ? file_name : "";
    k->log_messages_log.reset(mgr().create_log(file_name, append));
    k->log_messages_log->set_trace_level(3);
    k->log_messages_log->set_trace_header_mode(1);
    return true;
}

bool AppEngine::log_messages_free() {
    Kernel* k = engine_kernel();
    if (!k) return false;
    // The lists are emptied even when no log was ever created, and a repeated call still returns
    // true as long as there is a kernel.
    kernel_log_messages_clear_all(k);
    if (k->log_messages_log) {
        k->log_messages_log->close();
        k->log_messages_log.reset();
    }
    return true;
}

bool AppEngine::log_messages_open_file() {
    Kernel* k = engine_kernel();
    if (!k || !k->log_messages_log) return false;
    // Opens with append off, whatever log_messages_init was given.
    return k->log_messages_log->open(k->log_messages_file_name.c_str(), false);
}

bool AppEngine::log_messages_close_file() {
    Kernel* k = engine_kernel();
    if (!k || !k->log_messages_log) return false;
    // Closes the file but keeps the log object, so log_messages_open_file can open it again.
    return k->log_messages_log->close();
}

void AppEngine::log_messages_write_to_file() { kernel_log_messages_write(engine_kernel()); }

void AppEngine::log_messages_clear_all() { kernel_log_messages_clear_all(engine_kernel()); }

// Defines a count getter and an entry getter for one of the kernel's message lists. Without a
// kernel they give 0 and null. The index goes to the list unchecked, so the range rule is the
// list's own.
#define TDN_MESSAGE_LIST_GETTERS(get_num, get_entry, list) \
    u32 AppEngine::get_num() {                             \
        Kernel* k = engine_kernel();                       \
        return k ? k->list.size() : 0;                     \
    }                                                      \
    const char* AppEngine::get_entry(u32 index) {          \
        Kernel* k = engine_kernel();                       \
        return k ? k->list.get(index) : nullptr;           \
    }
// The Python getters read the list named messages_other; the other pairs read lists named after
// their subject.
TDN_MESSAGE_LIST_GETTERS(log_messages_gpu_program_get_num, log_messages_gpu_program_get,
                         messages_gpu_programs)
TDN_MESSAGE_LIST_GETTERS(log_messages_script_lua_get_num, log_messages_script_lua_get, messages_lua)
TDN_MESSAGE_LIST_GETTERS(log_messages_script_python_get_num, log_messages_script_python_get, messages_other)
TDN_MESSAGE_LIST_GETTERS(log_messages_script_wren_get_num, log_messages_script_wren_get, messages_wren)
#undef TDN_MESSAGE_LIST_GETTERS

}  // namespace tdn
