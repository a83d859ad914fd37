#pragma once
// The embedded interpreter: one per process, started by the first plugin that needs it and
// finalised when the last one goes. Its standard streams write trace lines (print writes as the
// Lua print does), it installs no signal handlers, and a watcher thread turns the engine's stop
// request into an exception in every thread that runs Python code at that moment.

#include <Python.h>

#include <string>

namespace python_plugin {

// Starts the interpreter, or counts one more user of the running one. `home` and `path` (module
// directories separated by ':') may be empty: the interpreter's own home and path. The interpreter
// lock is not held on return. False with `error` set when the interpreter does not start.
bool runtime_acquire(const std::string& home, const std::string& path, std::string* error);
// The last user finalises the interpreter. Interpreter lock not held.
void runtime_release();

// Takes the interpreter lock for the scope; any thread.
class Gil {
public:
    Gil() : state_(PyGILState_Ensure()) {}
    ~Gil() { PyGILState_Release(state_); }
    Gil(const Gil&) = delete;
    Gil& operator=(const Gil&) = delete;

private:
    PyGILState_STATE state_;
};

// Marks the calling thread as running Python code for the scope, so that a stop request reaches
// it. Interpreter lock held.
class RunScope {
public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    unsigned long thread_;
};

// The text of the pending Python error with its traceback, the error cleared; "script interrupted"
// for a stop request. Interpreter lock held.
std::string take_error_text();

}  // namespace python_plugin
