#pragma once
// The engine's script libraries as Python modules. Every entry of every library is one Python
// function; calling it runs the entry's own Lua function on a private Lua state that carries only
// that call: the Python arguments become the Lua values the entry reads, and what the entry pushes
// comes back as Python values. So every lenient rule, cap and trace of an entry holds for Python
// unchanged, and one bridge serves all of them.
//
// Threads: the Lua states are leased, one per call under way, from a pool that grows to the
// number of calls running at once (at most one per thread that calls, plus the nested calls). The interpreter
// lock is released while an entry runs, so that an entry that waits (a sleep, a lock) holds up no other
// Python thread.

#include <Python.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

struct lua_State;

namespace python_plugin {

class LibraryBridge {
public:
    explicit LibraryBridge(std::string prefix) : prefix_(std::move(prefix)) {}
    ~LibraryBridge();
    LibraryBridge(const LibraryBridge&) = delete;
    LibraryBridge& operator=(const LibraryBridge&) = delete;

    // Opens the libraries under the prefix and makes their modules. Interpreter lock held. False,
    // with `error` set, when the libraries do not open.
    bool build(std::string* error);
    // Puts the modules into sys.modules and the builtins, so that a script finds `td_mesh` as a
    // Lua script does, with or without an import. Interpreter lock held.
    void install() const;
    // Takes them out again (a prefix change). Interpreter lock held.
    void uninstall() const;
    // Drops the modules. Interpreter lock held.
    void release_modules();

    // What a module's function carries to the call.
    struct EntryRef {
        LibraryBridge* bridge;
        size_t index;
    };

    const std::string& prefix() const { return prefix_; }

    // Runs entry `index` with the arguments. Interpreter lock held; a new reference, or null with
    // the Python error set.
    PyObject* call(size_t index, PyObject* const* args, Py_ssize_t nargs);

private:
    struct Entry {
        std::string module;
        std::string name;
    };
    struct Library {
        std::string module;
        PyObject* object = nullptr;
    };

    // A state of the pool with the entries' functions in order, or null (traced).
    lua_State* lease();
    void give_back(lua_State* state);
    lua_State* make_state();
    // A state left unsure by a panic is closed, not given back.
    void discard(lua_State* state);

    std::string prefix_;
    std::vector<Entry> entries_;
    std::vector<Library> libraries_;
    // Stable addresses: the functions' method records and capsules point into these.
    std::deque<PyMethodDef> methods_;
    std::deque<EntryRef> refs_;

    // One idle state without the lock, the rest under it.
    std::atomic<lua_State*> fast_{nullptr};
    std::mutex pool_mutex_;
    std::vector<lua_State*> idle_;  // under pool_mutex_
    std::vector<lua_State*> all_;   // under pool_mutex_
};

// Converts a Python value into the Lua value an entry reads, pushed on `L`: None nil, bool
// boolean, int integer (beyond 64 bits a number), float number, str and bytes strings, a pointer
// capsule light userdata, lists, tuples and dicts tables. False, with nothing pushed, for a value
// of none of these kinds. Interpreter lock held; inside a protected Lua call.
bool push_python_value(lua_State* L, PyObject* value, int depth = 0);
// The Python value of the Lua value at `index`: nil None, booleans bool, integers int, numbers
// float, strings str (bytes when not UTF-8), tables lists (a sequence) or dicts, light userdata a
// pointer capsule, anything else None. Interpreter lock held; a new reference or null with the
// Python error set.
PyObject* python_value_of(lua_State* L, int index, int depth = 0);

inline constexpr const char* kPointerCapsule = "tordane.pointer";

}  // namespace python_plugin
