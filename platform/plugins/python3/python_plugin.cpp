/*
 * Runs Python text for the engine's script plugin interface. Each state is a namespace, that is a
 * globals dict and the compiled code kept by script name; lua_State pointers serve here only as
 * keys that namespace_of looks up. init acquires the interpreter, start makes the master namespace
 * and installs the library modules, and compiling and running need both. Running a script compiles
 * it first if necessary, then evaluates the kept code in the namespace of its state. Work on
 * namespaces happens under Gil, taken after the plugin lock where that is asked for.
 */
#include "python_plugin.h"

#include <cstring>

#include "python_runtime.h"
#include "tdc/plugin.h"
#include "tdn/script.h"
#include "tdn/script_host.h"

namespace python_plugin {

namespace {

constexpr const char* kCommandChunk = "_exepython_";
constexpr const char* kNoName = "tdn_lua_noname";

const char* text_or_empty(const char* text) { return text ? text : ""; }

// Compiles a module text; a new reference or null with the Python error set.
PyObject* compile(const char* text, size_t length, const char* chunk_name) {
    // The compiler reads up to a terminating zero: a text given by length is copied to have one.
    std::string copy(text, length);
    if (copy.find('\0') != std::string::npos) {
        PyErr_SetString(PyExc_SyntaxError, "source code contains a zero byte");
        return nullptr;
    }
    return Py_CompileString(copy.c_str(), chunk_name, Py_file_input);
}

// Runs a code object in a namespace; false with the Python error set.
bool evaluate(PyObject* code, PyObject* globals) {
    RunScope running;
    // The same dict serves as globals and locals, as at a module's top level. With a separate
    // locals dict, a function defined by the text could not see the text's other top-level names.
    PyObject* result = PyEval_EvalCode(code, globals, globals);
    if (!result) return false;
    Py_DECREF(result);
    return true;
}

}  // namespace

PythonPlugin::PythonPlugin() : ScriptPluginBase("Python3_11", nullptr) {}

PythonPlugin::~PythonPlugin() {
    stop();
    terminate();
}

bool PythonPlugin::init() {
    ScriptPluginBase::init();
    if (runtime_held_) return true;
    std::string error;
    if (!runtime_acquire(home_, path_, &error)) {
        // A failed start is traced once, however often init is tried again, while the last error
        // is set each time.
        if (!start_failed_) tracef_error("Python 3.11 plugin: %s", error.c_str());
        start_failed_ = true;
        set_last_error("the Python 3.11 interpreter did not start: " + error);
        return false;
    }
    runtime_held_ = true;
    tracef("Python version: %s", Py_GetVersion());
    return true;
}

void PythonPlugin::terminate() {
    if (runtime_held_) {
        // The order matters. stop needs the interpreter, the modules have to be released under
        // Gil, and the inner block ends Gil before runtime_release. The bridges go last, because
        // Python functions alive until then point into their records.
        stop();
        {
            Gil gil;
            for (auto& bridge : bridges_) bridge->release_modules();
        }
        runtime_release();
        runtime_held_ = false;
        installed_ = nullptr;
        // The interpreter is gone: no function of a bridge can be called any more.
        bridges_.clear();
    }
    ScriptPluginBase::terminate();
}

bool PythonPlugin::start() {
    if (!runtime_held_ && !init()) return false;
    return guarded("start", false, [&] {
        Gil gil;
        if (started_) return true;
        master_.reset(make_namespace(false));
        if (!master_) {
            tracef_error("Python 3.11 plugin: no master namespace: %s", take_error_text().c_str());
            return false;
        }
        started_ = true;
        // The result is not looked at: start succeeds without the modules and scripts can still
        // run. ensure_libraries has traced the reason, and register_libs can try again, since
        // installed_ is still null.
        ensure_libraries();
        tracef("initialization ok.");
        return true;
    });
}

bool PythonPlugin::stop() {
    if (!runtime_held_) return true;
    return guarded("stop", false, [&] {
        Gil gil;
        if (!started_) return true;
        for (auto& [key, ns] : namespaces_) drop_namespace(ns.get());
        namespaces_.clear();
        drop_namespace(master_.get());
        master_.reset();
        if (installed_) installed_->uninstall();
        // The bridge itself stays in bridges_, so a later start with the same prefix finds it in
        // ensure_libraries and installs its modules again without building.
        installed_ = nullptr;
        started_ = false;
        return true;
    });
}

// Returns a namespace that the caller has to own, or null with the Python error set when a step
// fails. own is true only for namespaces from new_state, and close_state closes no others. Gil
// must be held.
PythonPlugin::Namespace* PythonPlugin::make_namespace(bool own) {
    auto ns = std::make_unique<Namespace>();
    ns->own = own;
    ns->globals = PyDict_New();
    ns->code = PyDict_New();
    PyObject* main_name = PyUnicode_FromString("__main__");
    // The builtins dict is shared, not copied, so the library names that LibraryBridge::install
    // puts there are found from a script's globals. The __name__ entry makes a script's usual test
    // for __main__ hold.
    const bool ok = ns->globals && ns->code && main_name &&
                    PyDict_SetItemString(ns->globals, "__builtins__", PyEval_GetBuiltins()) == 0 &&
                    PyDict_SetItemString(ns->globals, "__name__", main_name) == 0;
    Py_XDECREF(main_name);
    if (!ok) {
        drop_namespace(ns.get());
        return nullptr;
    }
    return ns.release();
}

void PythonPlugin::drop_namespace(Namespace* ns) {
    if (!ns) return;
    // A namespace's functions refer back to it: clearing breaks the cycles.
    if (ns->globals) PyDict_Clear(ns->globals);
    Py_CLEAR(ns->globals);
    Py_CLEAR(ns->code);
}

// Maps a key to its namespace: null and the master's own key give the master, a known key its
// entry, and an unknown key a fresh, empty namespace with own false, which lasts until stop.
// Returns null before start or when a namespace cannot be made.
PythonPlugin::Namespace* PythonPlugin::namespace_of(lua_State* state) {
    if (!started_) return nullptr;
    if (!state) return master_.get();
    if (state == key_of(master_.get())) return master_.get();
    auto it = namespaces_.find(state);
    if (it != namespaces_.end()) return it->second.get();
    // A state of another plugin (the window's Lua state): a namespace is kept for it.
    Namespace* ns = make_namespace(false);
    if (!ns) return nullptr;
    namespaces_.emplace(state, std::unique_ptr<Namespace>(ns));
    return ns;
}

bool PythonPlugin::ensure_libraries() {
    const std::string prefix = get_lib_prefix();
    if (installed_ && installed_->prefix() == prefix) return true;
    if (installed_) installed_->uninstall();
    installed_ = nullptr;
    // Bridges of former prefixes are kept and reused: going from one prefix to another and back
    // builds two bridges, not three. They also have to stay because a script may still hold
    // functions that point into them.
    for (auto& bridge : bridges_)
        if (bridge->prefix() == prefix) installed_ = bridge.get();
    if (!installed_) {
        auto bridge = std::make_unique<LibraryBridge>(prefix);
        std::string error;
        if (!bridge->build(&error)) {
            tracef_error("Python 3.11 plugin: %s", error.c_str());
            return false;
        }
        installed_ = bridge.get();
        bridges_.push_back(std::move(bridge));
    }
    installed_->install();
    return true;
}

bool PythonPlugin::register_libs() {
    if (!runtime_held_) return false;
    return guarded("register_libs", false, [&] {
        Gil gil;
        return started_ && ensure_libraries();
    });
}

bool PythonPlugin::set_share_state(bool share) {
    share_state_ = share;
    return true;
}

bool PythonPlugin::set_python_home(const char* home) {
    if (!home) return false;
    home_ = home;
    return true;
}

bool PythonPlugin::set_python_path(const char* path) {
    if (!path) return false;
    path_ = path;
    return true;
}

void PythonPlugin::dump_all_funcs(int format) {
    tdn::script_host::dump_libraries(get_lib_prefix().c_str(), format);
}

// Compiles and runs a text at once, without keeping its code in ns->code. Gil must be held and ns
// must not be null.
bool PythonPlugin::execute_text(Namespace* ns, const char* text, size_t length, const char* chunk_name,
                                std::string* error) {
    PyObject* code = compile(text, length, chunk_name);
    const bool ok = code && evaluate(code, ns->globals);
    Py_XDECREF(code);
    if (ok) return true;
    std::string message = take_error_text();
    // No text means the failure is passed on as false alone, with nothing traced and no last error
    // set.
    if (message.empty()) return false;
    set_last_error(message);
    tracef_error("*** RUNTIME ERROR *** > %s", message.c_str());
    if (error) *error = std::move(message);
    return false;
}

bool PythonPlugin::execute_command(const char* text, bool lock) {
    if (!text || !runtime_held_) return false;
    return guarded("execute_command", false, [&] {
        tdc::OptionalLockGuard held(lock ? &plugin_lock_ : nullptr);
        Gil gil;
        Namespace* ns = namespace_of(nullptr);
        return ns && execute_text(ns, text, std::strlen(text), kCommandChunk, nullptr);
    });
}

bool PythonPlugin::execute_command_on_state(lua_State* state, const char* text, u64 length, bool lock) {
    if (!state || !text || !runtime_held_) return false;
    // A length of 0 means the text ends at its zero byte. An empty text is refused here, whereas
    // execute_command compiles and runs it as an empty module.
    const size_t size = length ? static_cast<size_t>(length) : std::strlen(text);
    if (size == 0) return false;
    return guarded("execute_command_on_state", false, [&] {
        tdc::OptionalLockGuard held(lock ? &plugin_lock_ : nullptr);
        Gil gil;
        Namespace* ns = namespace_of(state);
        return ns && execute_text(ns, text, size, kCommandChunk, nullptr);
    });
}

bool PythonPlugin::compile_text(const char* text, const char* chunk_name, bool lock) {
    if (!text || !runtime_held_) return false;
    const char* name = chunk_name ? chunk_name : kNoName;
    return guarded("compile_text", false, [&] {
        // The plugin lock before the interpreter lock, as every operation takes them.
        tdc::OptionalLockGuard held(lock ? &plugin_lock_ : nullptr);
        Gil gil;
        if (!started_) return false;
        PyObject* code = compile(text, std::strlen(text), name);
        if (code) {
            Py_DECREF(code);
            return true;
        }
        std::string message = take_error_text();
        set_last_error(message);
        tracef_error("*** SYNTAX ERROR *** > SCRIPT:[\"%s\"] > %s", name, message.c_str());
        return false;
    });
}

bool PythonPlugin::compile_script(tdn::Script* script, bool lock) {
    if (!script || !runtime_held_) return false;
    return guarded("compile_script", false, [&] {
        tdc::OptionalLockGuard held(lock ? &plugin_lock_ : nullptr);
        Gil gil;
        return compile_locked(script);
    });
}

bool PythonPlugin::compile_locked(tdn::Script* script) {
    if (!started_) return false;
    // A script without a state gets its own namespace if new_lua_state is set and the master
    // otherwise; the choice is stored in the script and so holds for later compiles.
    if (!script->lua_state)
        script->lua_state = script->new_lua_state ? new_state(nullptr) : key_of(master_.get());
    Namespace* ns = namespace_of(script->lua_state);
    if (!ns || !script->name) return false;
    const char* name = script->name;
    const char* chunk_name = script->filename ? script->filename : name;
    const char* source = script->source_code ? script->source_code : "";
    const size_t length = script->source_code ? static_cast<size_t>(script->source_code_len) : 0;

    PyObject* code = compile(source, length, chunk_name);
    if (code) {
        // The name is the key run_locked looks under, so a second script of the same name in the
        // same namespace replaces the code of the first. chunk_name only serves messages and
        // tracebacks.
        const bool kept = PyDict_SetItemString(ns->code, name, code) == 0;
        Py_DECREF(code);
        if (kept) {
            script->errors_state = 0;
            script->compiled = 1;
            return true;
        }
    }
    // A failed compile does not remove older code kept under the name; these two flags are what
    // makes run_locked refuse the script.
    script->compiled = 0;
    script->errors_state = 1;
    std::string message = take_error_text();
    set_last_error(message);
    tracef_error("*** SYNTAX ERROR *** > SCRIPT:[\"%s\"] > %s", name, message.c_str());
    return false;
}

bool PythonPlugin::run_script(tdn::Script* script) {
    if (!script || !runtime_held_) return false;
    return guarded("run_script", false, [&] {
        Gil gil;
        return run_locked(script);
    });
}

bool PythonPlugin::run_locked(tdn::Script* script) {
    // A script whose state was taken from it (run by name for a window without a Lua state) is
    // compiled again where a script without a state goes.
    if (!script->lua_state && !script->override_lua_state) script->compiled = 0;
    if (!script->compiled) {
        // A text that failed to compile was reported then.
        if (script->errors_state) return false;
        compile_locked(script);
        if (!script->compiled) return false;
    }
    // The override wins over the script's own state, but compile_locked keeps the code in the
    // latter's namespace. The lookup below therefore ends in the traced error unless code of that
    // name was compiled in the override's namespace too.
    lua_State* key = script->override_lua_state ? script->override_lua_state : script->lua_state;
    Namespace* ns = key ? namespace_of(key) : nullptr;
    if (!ns) return false;
    const char* name = text_or_empty(script->name);

    bool live_result = false;
    if (run_live_coded(
            script,
            [&](const char* source, size_t length, const char* file, std::string* error) {
                return execute_text(ns, source, length, file, error);
            },
            &live_result))
        return live_result;

    PyObject* code = PyDict_GetItemString(ns->code, name);  // borrowed
    if (!code) {
        tracef_error("*** RUNTIME ERROR *** > SCRIPT:[\"%s\"] > not compiled in the state it was run in",
                     name);
        return false;
    }
    // The dict's reference is borrowed: a compile under the same name during the run would replace
    // the entry and could free the code being evaluated.
    Py_INCREF(code);
    const bool ok = evaluate(code, ns->globals);
    Py_DECREF(code);
    if (ok) return true;
    ++script->error_count;
    std::string message = take_error_text();
    if (message.empty()) return false;
    set_last_error(message);
    // Each failure is counted and sets the last error, but only the one that brings the count to 1
    // is traced: counted from 0, a script that fails in 100 runs gives one trace line, not 100.
    if (script->error_count == 1)
        tracef_error("*** RUNTIME ERROR *** > SCRIPT:[\"%s\"] > %s", name, message.c_str());
    return false;
}

bool PythonPlugin::reset_script(tdn::Script* script) {
    if (!script) return false;
    script->override_lua_state = nullptr;
    return true;
}

lua_State* PythonPlugin::new_state(void*) {
    if (!runtime_held_) return nullptr;
    return guarded("new_state", static_cast<lua_State*>(nullptr), [&]() -> lua_State* {
        Gil gil;
        if (!started_) return nullptr;
        Namespace* ns = make_namespace(true);
        if (!ns) {
            // The caller only gets null, so the Python error is cleared and cannot surface in a
            // later, unrelated call.
            PyErr_Clear();
            return nullptr;
        }
        namespaces_.emplace(key_of(ns), std::unique_ptr<Namespace>(ns));
        return key_of(ns);
    });
}

bool PythonPlugin::close_state(lua_State* state) {
    if (!state || !runtime_held_) return false;
    return guarded("close_state", false, [&] {
        Gil gil;
        auto it = namespaces_.find(state);
        // The master is not in namespaces_, and the namespaces made for foreign keys have own
        // false, so neither can be closed here.
        if (it == namespaces_.end() || !it->second->own) return false;
        drop_namespace(it->second.get());
        namespaces_.erase(it);
        return true;
    });
}

bool PythonPlugin::call_global_function(lua_State* state, const char* name, bool check_only) {
    if (!state || !name || !runtime_held_) return false;
    return guarded("call_global_function", false, [&] {
        Gil gil;
        Namespace* ns = namespace_of(state);
        if (!ns) return false;
        PyObject* function = PyDict_GetItemString(ns->globals, name);  // borrowed
        if (!function || function == Py_None) {
            tracef_error("error: function %s is unknown.", name);
            return false;
        }
        if (check_only) return true;
        // The function may rebind or delete its own global name while it runs, which would drop
        // the dict's reference.
        Py_INCREF(function);
        PyObject* result = nullptr;
        {
            RunScope running;
            result = PyObject_CallNoArgs(function);
        }
        Py_DECREF(function);
        if (result) {
            Py_DECREF(result);
            return true;
        }
        std::string message = take_error_text();
        tracef_error("error running function %s: %s", name, message.c_str());
        return false;
    });
}

}  // namespace python_plugin

// The caller owns the new object; the interpreter is acquired later, by init.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new python_plugin::PythonPlugin; }
