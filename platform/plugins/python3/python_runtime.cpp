/*
 * Starts, shares, interrupts and finalises the one embedded interpreter of the process. A single
 * static record holds the user count, the threads now running scripts and the watcher thread; the
 * first user starts the interpreter and the last one finishes it, both under the record's mutex.
 * Each run registers its thread through a scope object, and while a stop is requested the watcher
 * raises an exception in the registered threads. That exception comes back from the error text
 * function as a fixed phrase. The watcher takes the interpreter lock itself, so it must be joined
 * before finalisation takes that lock.
 */
#include "python_runtime.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "tdn/script_host.h"
#include "tdn/utils.h"

namespace python_plugin {

namespace {

constexpr const char* kInterruptedText = "script interrupted";
constexpr auto kWatchPeriod = std::chrono::milliseconds(10);

// What print and the error stream write, line by line, per thread.
PyObject* trace_write(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 2 || !PyUnicode_Check(args[0])) {
        PyErr_SetString(PyExc_TypeError, "write(text, error)");
        return nullptr;
    }
    const bool error = PyObject_IsTrue(args[1]) == 1;
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(args[0], &size);
    if (!text) return nullptr;
    // Text waits here for its newline: print("a") writes "a" and then the newline in a second
    // call, and the two make one trace line. Output and error text have separate buffers, so
    // neither lands in the middle of the other's line.
    thread_local std::string pending[2];
    std::string& line = pending[error ? 1 : 0];
    const auto write_line = [&] {
        if (error)
            tdn::Utils::tracef_warning("%s", line.c_str());
        else
            tdn::Utils::trace(line.c_str());
        line.clear();
    };
    for (Py_ssize_t i = 0; i < size; ++i) {
        if (text[i] != '\n')
            line += text[i];
        else
            write_line();
    }
    // A line never ended is written once it grows long, so that nothing piles up unseen.
    if (line.size() > 4096) write_line();
    Py_RETURN_NONE;
}

PyMethodDef trace_methods[] = {
    {"write", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(trace_write)), METH_FASTCALL,
     nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef trace_module = {
    PyModuleDef_HEAD_INIT, "_tordane_trace", nullptr, -1, trace_methods, nullptr, nullptr, nullptr, nullptr};

constexpr const char* kStreamsCode = R"(
import sys, _tordane_trace
class _TraceStream:
    encoding = 'utf-8'
    errors = 'replace'
    def __init__(self, error):
        self._error = error
    def write(self, text):
        _tordane_trace.write(str(text), self._error)
        return len(text)
    def flush(self):
        pass
    def isatty(self):
        return False
sys.stdout = _TraceStream(False)
sys.stderr = _TraceStream(True)
)";

// Lock order: the watcher and the run scopes take runners_mutex while holding the interpreter
// lock, so nothing may wait for the interpreter lock with runners_mutex held.
struct Runtime {
    std::mutex mutex;
    int users = 0;  // under mutex
    // An interpreter that failed to start is left as it is: a second start in the same process
    // would begin from its half-made state. Under mutex.
    std::string start_error;
    bool owned = false;  // we started the interpreter, so we finalise it
    // Set only when the interpreter was started here; null tells finish there is nothing to
    // finalise.
    PyThreadState* main = nullptr;
    PyObject* interrupted = nullptr;  // the exception a stop request raises

    std::mutex runners_mutex;
    // A multiset because runs nest: a script that starts another on its own thread enters the same
    // id twice, and the thread stays registered until the outer run ends.
    std::multiset<unsigned long> runners;  // under runners_mutex and the interpreter lock

    std::thread watcher;
    std::mutex watch_mutex;
    std::condition_variable watch_wake;
    bool watch_stop = false;  // under watch_mutex

    // A process that ends with the interpreter still running (no plugin terminated) stops the
    // watcher; the interpreter itself is left to the process's end.
    ~Runtime() {
        {
            std::lock_guard<std::mutex> guard(watch_mutex);
            watch_stop = true;
        }
        watch_wake.notify_all();
        // Destroying a std::thread that is still joinable would end the process through
        // std::terminate.
        if (watcher.joinable()) watcher.join();
    }
};

Runtime& runtime() {
    static Runtime r;
    return r;
}

// Needs no interpreter lock, so the watcher does not contend for it when no script is running.
bool has_runners(Runtime& r) {
    std::lock_guard<std::mutex> guard(r.runners_mutex);
    return !r.runners.empty();
}

void watch(Runtime& r) {
    std::unique_lock<std::mutex> lock(r.watch_mutex);
    while (!r.watch_stop) {
        // Only a stop of the watcher notifies; a script interrupt is found by polling, at most one
        // period later.
        r.watch_wake.wait_for(lock, kWatchPeriod);
        if (r.watch_stop) break;
        if (!tdn::script_host::interrupt_requested() || !has_runners(r)) continue;
        // Given up before waiting for the interpreter lock, so that finish can set watch_stop even
        // while a script keeps the watcher waiting.
        lock.unlock();
        {
            PyGILState_STATE g = PyGILState_Ensure();
            // Checked again under the lock: a run that ended meanwhile must not take the
            // exception into a later run.
            std::vector<unsigned long> threads;
            {
                std::lock_guard<std::mutex> guard(r.runners_mutex);
                // Copied out so that runners_mutex is free again before exceptions are raised. A
                // nested run lists its thread twice, which is harmless: the second call replaces
                // the pending exception with the same one.
                threads.assign(r.runners.begin(), r.runners.end());
            }
            if (tdn::script_host::interrupt_requested())
                for (unsigned long t : threads) PyThreadState_SetAsyncExc(t, r.interrupted);
            PyGILState_Release(g);
        }
        lock.lock();
    }
}

bool set_streams(std::string* error) {
    PyObject* module = PyModule_Create(&trace_module);
    if (!module || PyDict_SetItemString(PyImport_GetModuleDict(), "_tordane_trace", module) != 0) {
        Py_XDECREF(module);
        *error = "the trace streams cannot be made";
        return false;
    }
    // The module dictionary holds its own reference, so ours can go.
    Py_DECREF(module);
    PyObject* globals = PyDict_New();
    PyObject* done = globals ? PyRun_String(kStreamsCode, Py_file_input, globals, globals) : nullptr;
    Py_XDECREF(globals);
    if (!done) {
        *error = "the trace streams cannot be set: " + take_error_text();
        return false;
    }
    Py_DECREF(done);
    return true;
}

// Puts the directories in front of the existing entries in their given order. With "/a:/b", "/a"
// goes in at 0 and "/b" at 1; begin then becomes 6, past the size of 5, and the loop ends. Empty
// pieces, as in "/a::/b", are skipped.
bool add_paths(const std::string& path, std::string* error) {
    if (path.empty()) return true;
    PyObject* sys_path = PySys_GetObject("path");  // borrowed
    if (!sys_path || !PyList_Check(sys_path)) {
        *error = "sys.path is not a list";
        return false;
    }
    Py_ssize_t at = 0;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find(':', begin);
        if (end == std::string::npos) end = path.size();
        if (end > begin) {
            PyObject* dir =
                PyUnicode_DecodeFSDefaultAndSize(path.data() + begin, static_cast<Py_ssize_t>(end - begin));
            if (!dir || PyList_Insert(sys_path, at++, dir) != 0) {
                Py_XDECREF(dir);
                *error = "sys.path cannot take " + path;
                return false;
            }
            Py_DECREF(dir);
        }
        begin = end + 1;
    }
    return true;
}

bool start(Runtime& r, const std::string& home, const std::string& path, std::string* error) {
    // Extension modules of the standard library take the interpreter's symbols from the global
    // scope, which a plugin's own libraries are not part of.
    dlopen("libpython3.11.so.1.0", RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);

    // An interpreter that already runs is only borrowed: home is then ignored, and finish leaves
    // it running.
    r.owned = !Py_IsInitialized();
    if (r.owned) {
        PyConfig config;
        // Isolated: no environment variables, no user site, no signal handlers, no argv parsing.
        PyConfig_InitIsolatedConfig(&config);
        PyStatus status = PyStatus_Ok();
        if (!home.empty()) status = PyConfig_SetBytesString(&config, &config.home, home.c_str());
        if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
        PyConfig_Clear(&config);
        if (PyStatus_Exception(status)) {
            *error = std::string("the interpreter does not start: ") +
                     (status.err_msg ? status.err_msg : "no reason given");
            return false;
        }
    }
    PyGILState_STATE g = PyGILState_Ensure();
    bool ok = set_streams(error) && add_paths(path, error);
    if (ok) {
        // Derived from BaseException so that a script's "except Exception" does not swallow the
        // stop request.
        r.interrupted = PyErr_NewException("tordane.ScriptInterrupted", PyExc_BaseException, nullptr);
        if (!r.interrupted) {
            *error = "the interrupt exception cannot be made";
            ok = false;
        }
    }
    // Also reached after a failed step, so that no pending error is left on the thread state when
    // the lock is given up.
    PyErr_Clear();
    if (r.owned) {
        // Undoes only the nested Ensure; the initialisation itself left this thread holding the
        // lock, which PyEval_SaveThread then releases. This happens on failure too, because finish
        // restores that saved state.
        PyGILState_Release(g);
        // The starting thread's state, kept for the finalisation; the lock is given up.
        r.main = PyEval_SaveThread();
    } else {
        PyGILState_Release(g);
    }
    if (!ok) return false;
    {
        std::lock_guard<std::mutex> guard(r.watch_mutex);
        // An earlier finish leaves the flag true, and the new watcher would end at once.
        r.watch_stop = false;
    }
    // Started last, since the watcher raises r.interrupted and needs it made.
    r.watcher = std::thread(watch, std::ref(r));
    return true;
}

void finish(Runtime& r) {
    {
        std::lock_guard<std::mutex> guard(r.watch_mutex);
        r.watch_stop = true;
    }
    r.watch_wake.notify_all();
    // Joined without the interpreter lock: the watcher may be waiting for that lock, and holding
    // it here would deadlock.
    if (r.watcher.joinable()) r.watcher.join();
    if (r.owned && r.main) {
        PyEval_RestoreThread(r.main);
        Py_CLEAR(r.interrupted);
        Py_FinalizeEx();
        r.main = nullptr;
    } else if (Py_IsInitialized()) {
        Gil gil;
        Py_CLEAR(r.interrupted);
    }
    r.owned = false;
}

}  // namespace

bool runtime_acquire(const std::string& home, const std::string& path, std::string* error) {
    Runtime& r = runtime();
    // Held through the whole start, so a second plugin arriving meanwhile waits and then shares
    // the result.
    std::lock_guard<std::mutex> guard(r.mutex);
    // The home and path of later users have no effect; those of the first user stand.
    if (r.users > 0) {
        ++r.users;
        return true;
    }
    if (!r.start_error.empty()) {
        *error = r.start_error;
        return false;
    }
    if (!start(r, home, path, error)) {
        // Clears up whatever part of the start succeeded. The count stays 0, and the kept error
        // answers later calls.
        finish(r);
        r.start_error = *error;
        return false;
    }
    r.users = 1;
    return true;
}

void runtime_release() {
    Runtime& r = runtime();
    std::lock_guard<std::mutex> guard(r.mutex);
    // A release without a user does nothing; with two users the first release only lowers the
    // count to 1.
    if (r.users == 0 || --r.users > 0) return;
    finish(r);
}

RunScope::RunScope() : thread_(PyThread_get_thread_ident()) {
    Runtime& r = runtime();
    std::lock_guard<std::mutex> guard(r.runners_mutex);
    r.runners.insert(thread_);
}

RunScope::~RunScope() {
    Runtime& r = runtime();
    bool last = false;
    {
        std::lock_guard<std::mutex> guard(r.runners_mutex);
        auto it = r.runners.find(thread_);
        if (it != r.runners.end()) r.runners.erase(it);
        // False when an inner run ends inside an outer one: the outer run must still receive a
        // pending stop.
        last = r.runners.count(thread_) == 0;
    }
    // A request that came as the run ended must not fail the thread's next run.
    if (last) PyThreadState_SetAsyncExc(thread_, nullptr);
}

std::string take_error_text() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    // No pending error gives an empty text.
    if (!type) return {};
    // The fetched value may not be an exception instance yet, and format_exception needs one, with
    // the traceback attached to it.
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value && traceback) PyException_SetTraceback(value, traceback);
    std::string text;
    Runtime& r = runtime();
    // Tested before formatting, so a stop gives the fixed phrase without a traceback.
    if (r.interrupted && PyErr_GivenExceptionMatches(type, r.interrupted)) {
        text = kInterruptedText;
    } else if (value) {
        PyObject* module = PyImport_ImportModule("traceback");
        PyObject* lines = module ? PyObject_CallMethod(module, "format_exception", "O", value) : nullptr;
        PyObject* empty = lines ? PyUnicode_FromString("") : nullptr;
        PyObject* joined = empty ? PyUnicode_Join(empty, lines) : nullptr;
        const char* utf8 = joined ? PyUnicode_AsUTF8(joined) : nullptr;
        if (utf8) {
            text = utf8;
        } else {
            // Formatting failed and may have left its own error, which must go before more Python
            // calls. The text falls back to the type name and message, such as "ValueError: bad".
            PyErr_Clear();
            PyObject* s = PyObject_Str(value);
            const char* plain = s ? PyUnicode_AsUTF8(s) : nullptr;
            text = std::string(reinterpret_cast<PyTypeObject*>(type)->tp_name) + ": " + (plain ? plain : "");
            Py_XDECREF(s);
        }
        Py_XDECREF(joined);
        Py_XDECREF(empty);
        Py_XDECREF(lines);
        Py_XDECREF(module);
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace python_plugin
