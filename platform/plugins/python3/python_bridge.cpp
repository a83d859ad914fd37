/*
 * Calls Lua library entries from Python: arguments become Lua values, the entry runs on a leased
 * Lua state, and its results become Python values. build lists the libraries' functions once and
 * wraps each in a Python function whose capsule leads call_entry to LibraryBridge::call. The entry
 * index ties the parts together, as entry i sits in slot i + 1 of the table at the bottom of each
 * pool state. Conversions need the interpreter lock, which is released only around lua_pcall.
 * build comes before install, and the bridge must outlive the functions it made, which point into
 * it.
 */
#include "python_bridge.h"

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "scripting/lua/lua_support.h"
#include "tdn/script_host.h"
#include "tdn/utils.h"

namespace python_plugin {

namespace {

// Deeper nesting (or a list that holds itself) is not converted: it reads as nil, comes back
// as None.
constexpr int kMaxDepth = 16;
// Unnamed: the name would be compared at every call.
constexpr const char* kEntryCapsule = nullptr;
// Far more than any entry reads.
constexpr Py_ssize_t kMaxArguments = 200;

// What a pool state's panic function throws: a Lua error raised outside any protected call
// (memory running out while arguments are pushed) comes back to the bridge instead of ending the
// process. The Lua build is C++, so the throw unwinds its frames.
struct LuaPanic {};

int panic_throw(lua_State*) { throw LuaPanic{}; }

// Gives the interpreter lock back for the time an entry runs; takes it again on every way out,
// a Lua error's unwinding included.
class LockReleased {
public:
    LockReleased() : saved_(PyEval_SaveThread()) {}
    ~LockReleased() { PyEval_RestoreThread(saved_); }
    LockReleased(const LockReleased&) = delete;
    LockReleased& operator=(const LockReleased&) = delete;

private:
    PyThreadState* saved_;
};

// Owns one reference and drops it when the scope ends, also when a LuaPanic passes through
// push_table. It must be destroyed with the interpreter lock held.
struct PyRef {
    PyObject* p;
    explicit PyRef(PyObject* object) : p(object) {}
    ~PyRef() { Py_XDECREF(p); }
    PyRef(const PyRef&) = delete;
    PyRef& operator=(const PyRef&) = delete;
    PyObject* release() {
        PyObject* out = p;
        p = nullptr;
        return out;
    }
};

const char* type_name(PyObject* value) { return Py_TYPE(value)->tp_name; }

PyObject* call_entry(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    auto* entry = static_cast<LibraryBridge::EntryRef*>(PyCapsule_GetPointer(self, kEntryCapsule));
    if (!entry) return nullptr;
    return entry->bridge->call(entry->index, args, nargs);
}

// Leaves one new table on the stack when it returns true and nothing when it returns false.
// push_python_value calls it for lists, tuples and dicts, and it calls back for each item one
// level deeper; the depth limit is checked there.
bool push_table(lua_State* L, PyObject* value, int depth) {
    if (PyDict_Check(value)) {
        lua_createtable(L, 0, static_cast<int>(std::min<Py_ssize_t>(PyDict_Size(value), 1 << 20)));
        PyObject* key = nullptr;
        PyObject* item = nullptr;
        Py_ssize_t pos = 0;
        while (PyDict_Next(value, &pos, &key, &item)) {
            // A nil key would make lua_rawset raise an error, so None is skipped; a key that
            // cannot be converted has pushed nothing, so the table is still on top. The keys "a"
            // and b"a" become the same Lua string, and the one met later wins.
            if (key == Py_None || !push_python_value(L, key, depth + 1)) continue;
            if (!push_python_value(L, item, depth + 1)) lua_pushnil(L);
            lua_rawset(L, -3);
        }
        return true;
    }
    PyRef items(PySequence_Fast(value, "a sequence"));
    if (!items.p) {
        PyErr_Clear();
        return false;
    }
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(items.p);
    lua_createtable(L, static_cast<int>(std::min<Py_ssize_t>(n, 1 << 20)), 0);
    PyObject** values = PySequence_Fast_ITEMS(items.p);
    for (Py_ssize_t i = 0; i < n; ++i) {
        // An item without a Lua value still takes its place, so the later ones keep their
        // positions: in [1, None, 3] the 3 goes to key 3 and key 2 stays absent.
        if (!push_python_value(L, values[i], depth + 1)) lua_pushnil(L);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return true;
}

// A table whose keys are exactly 1..n comes back as a list.
bool is_sequence(lua_State* L, int index, lua_Unsigned* length) {
    *length = lua_rawlen(L, index);
    // The raw length alone proves nothing for a table with holes. Keys are distinct, so if each is
    // an integer in 1..length and there are length of them, none is missing. With keys 1 and 3 the
    // length may read as 1, and 3 is out of range, or as 3, and the count of 2 falls short. An
    // empty table is no sequence and becomes an empty dict.
    lua_Unsigned count = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        ++count;
        if (!lua_isinteger(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
        const lua_Integer k = lua_tointeger(L, -1);
        if (k < 1 || static_cast<lua_Unsigned>(k) > *length) {
            lua_pop(L, 1);
            return false;
        }
    }
    return count == *length && count > 0;
}

PyObject* table_value(lua_State* L, int index, int depth) {
    // A table that holds itself ends here, with None at depth 16 instead of endless recursion;
    // lack of Lua stack room reads the same way.
    if (depth >= kMaxDepth || !lua_checkstack(L, 4)) Py_RETURN_NONE;
    index = lua_absindex(L, index);
    lua_Unsigned length = 0;
    if (is_sequence(L, index, &length)) {
        PyRef list(PyList_New(static_cast<Py_ssize_t>(length)));
        if (!list.p) return nullptr;
        for (lua_Unsigned i = 1; i <= length; ++i) {
            lua_rawgeti(L, index, static_cast<lua_Integer>(i));
            PyObject* item = python_value_of(L, -1, depth + 1);
            lua_pop(L, 1);
            if (!item) return nullptr;
            PyList_SET_ITEM(list.p, static_cast<Py_ssize_t>(i - 1), item);
        }
        return list.release();
    }
    PyRef dict(PyDict_New());
    if (!dict.p) return nullptr;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        PyRef key(python_value_of(L, -2, depth + 1));
        PyRef item(python_value_of(L, -1, depth + 1));
        lua_pop(L, 1);
        if (!key.p || !item.p) {
            lua_pop(L, 1);
            return nullptr;
        }
        if (PyDict_SetItem(dict.p, key.p, item.p) != 0) {
            // An unhashable key (a table as key) is left out.
            PyErr_Clear();
        }
    }
    return dict.release();
}

}  // namespace

bool push_python_value(lua_State* L, PyObject* value, int depth) {
    // A scalar may sit at depth 16, while a table has to start at depth 15 or less, hence the
    // stricter test before push_table. The three slots cover what push_table needs: the table, a
    // key and its item.
    if (depth > kMaxDepth || !lua_checkstack(L, 3)) return false;
    if (value == Py_None) {
        lua_pushnil(L);
    } else if (PyBool_Check(value)) {
        // Tested before int because Python's bool is a subclass of int: True would be pushed as
        // the integer 1.
        lua_pushboolean(L, value == Py_True);
    } else if (PyLong_Check(value)) {
        int overflow = 0;
        // Outside the 64-bit range the call sets overflow to 1 or -1 and raises nothing. So 2**63
        // arrives as the number 9223372036854775808.0, while 10**400 does not even fit a double
        // and becomes infinity with the sign of overflow.
        const long long n = PyLong_AsLongLongAndOverflow(value, &overflow);
        if (overflow != 0) {
            // As Lua reads an integer literal that does not fit: a number.
            double d = PyLong_AsDouble(value);
            if (d == -1.0 && PyErr_Occurred()) {
                PyErr_Clear();
                d = overflow > 0 ? HUGE_VAL : -HUGE_VAL;
            }
            lua_pushnumber(L, d);
        } else if (n == -1 && PyErr_Occurred()) {
            PyErr_Clear();
            return false;
        } else {
            lua_pushinteger(L, static_cast<lua_Integer>(n));
        }
    } else if (PyFloat_Check(value)) {
        lua_pushnumber(L, PyFloat_AS_DOUBLE(value));
    } else if (PyUnicode_Check(value)) {
        Py_ssize_t size = 0;
        const char* text = PyUnicode_AsUTF8AndSize(value, &size);
        if (!text) {  // lone surrogates have no UTF-8
            PyErr_Clear();
            return false;
        }
        lua_pushlstring(L, text, static_cast<size_t>(size));
    } else if (PyBytes_Check(value)) {
        lua_pushlstring(L, PyBytes_AS_STRING(value), static_cast<size_t>(PyBytes_GET_SIZE(value)));
    } else if (PyByteArray_Check(value)) {
        lua_pushlstring(L, PyByteArray_AS_STRING(value), static_cast<size_t>(PyByteArray_GET_SIZE(value)));
    } else if (PyCapsule_IsValid(value, kPointerCapsule)) {
        lua_pushlightuserdata(L, PyCapsule_GetPointer(value, kPointerCapsule));
    } else if (PyList_Check(value) || PyTuple_Check(value) || PyDict_Check(value)) {
        if (depth >= kMaxDepth) return false;
        return push_table(L, value, depth);
    } else {
        return false;
    }
    return true;
}

PyObject* python_value_of(lua_State* L, int index, int depth) {
    // The type is checked first so that lua_tolstring only sees real strings. On a number it would
    // turn the stack value itself into a string, and for a key that would upset the lua_next walk
    // in table_value.
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return PyBool_FromLong(lua_toboolean(L, index));
        case LUA_TNUMBER:
            if (lua_isinteger(L, index)) return PyLong_FromLongLong(lua_tointeger(L, index));
            return PyFloat_FromDouble(lua_tonumber(L, index));
        case LUA_TSTRING: {
            size_t size = 0;
            const char* text = lua_tolstring(L, index, &size);
            PyObject* out = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(size), nullptr);
            if (out) return out;
            PyErr_Clear();
            return PyBytes_FromStringAndSize(text, static_cast<Py_ssize_t>(size));
        }
        case LUA_TTABLE:
            return table_value(L, index, depth);
        case LUA_TLIGHTUSERDATA: {
            void* p = lua_touserdata(L, index);
            if (!p) Py_RETURN_NONE;
            return PyCapsule_New(p, kPointerCapsule, nullptr);
        }
        default:
            Py_RETURN_NONE;
    }
}

LibraryBridge::~LibraryBridge() {
    // all_ holds leased states as well as idle ones, so no call may be under way. The module
    // references are left alone here: release_modules has to drop them earlier, with the
    // interpreter lock held.
    for (lua_State* L : all_) lua_close(L);
}

lua_State* LibraryBridge::make_state() {
    lua_State* L = luaL_newstate();
    if (!L) return nullptr;
    if (!tdn::script_host::open_libraries(L, prefix_.c_str())) {
        lua_close(L);
        return nullptr;
    }
    lua_atpanic(L, panic_throw);
    // The entry functions, in entry order, stay at the bottom of the stack for the state's life.
    lua_settop(L, 0);
    try {
        lua_createtable(L, static_cast<int>(entries_.size()), 0);
        lua_Integer slot = 1;
        for (const Entry& e : entries_) {
            if (lua_getglobal(L, e.module.c_str()) == LUA_TTABLE) {
                lua_getfield(L, -1, e.name.c_str());
                lua_remove(L, -2);
            } else {
                lua_pop(L, 1);
                // Stands in for a library that is absent, so the later slots stay in step; calling
                // the nil is an ordinary Lua error that call turns into a TypeError.
                lua_pushnil(L);
            }
            lua_rawseti(L, 1, slot++);
        }
    } catch (const LuaPanic&) {
        // A metamethod of the globals cannot be here (the libraries set none); only memory runs out.
        lua_close(L);
        return nullptr;
    }
    return L;
}

lua_State* LibraryBridge::lease() {
    // With one call at a time, the state given back last is taken here without the mutex. The
    // exchange leaves null, so two threads cannot get the same state, and its acquire pairs with
    // the release in give_back to make the last user's writes visible.
    if (lua_State* L = fast_.exchange(nullptr, std::memory_order_acquire)) return L;
    {
        std::lock_guard<std::mutex> guard(pool_mutex_);
        if (!idle_.empty()) {
            lua_State* L = idle_.back();
            idle_.pop_back();
            return L;
        }
    }
    lua_State* L = make_state();
    if (!L) {
        tdn::Utils::tracef_error("Python: no Lua state for the script libraries");
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(pool_mutex_);
    all_.push_back(L);
    return L;
}

void LibraryBridge::give_back(lua_State* state) {
    // Cuts the stack back to the entry table, dropping arguments, results or an error value. This
    // must come before the state is published, since another thread may lease it right after.
    lua_settop(state, 1);
    lua_State* empty = nullptr;
    // Stores only into an empty fast_; overwriting a state there would lose it to the pool, so a
    // second idle state goes to idle_.
    if (fast_.compare_exchange_strong(empty, state, std::memory_order_release)) return;
    std::lock_guard<std::mutex> guard(pool_mutex_);
    idle_.push_back(state);
}

void LibraryBridge::discard(lua_State* state) {
    {
        std::lock_guard<std::mutex> guard(pool_mutex_);
        all_.erase(std::remove(all_.begin(), all_.end(), state), all_.end());
    }
    lua_close(state);
}

bool LibraryBridge::build(std::string* error) {
    // The names come from a state opened as the pool's are, sorted so that every state puts the
    // functions in the same slots.
    lua_State* L = luaL_newstate();
    if (!L || !tdn::script_host::open_libraries(L, prefix_.c_str())) {
        if (L) lua_close(L);
        *error = "the script libraries do not open";
        return false;
    }
    struct Constant {
        size_t library;
        std::string name;
        PyObject* value;
    };
    std::vector<Constant> constants;
    std::vector<std::vector<std::string>> names;
    const int status = tdn::lua_protected(L, 0, 0, [&](lua_State* s) {
        for (size_t i = 0; i < tdn::script_host::library_count(); ++i) {
            const std::string module = prefix_ + tdn::script_host::library_word(i);
            // Added even when the global is not a table, so that index i means the same library in
            // libraries_, names and Constant::library; such a library ends up as an empty module.
            libraries_.push_back({module, nullptr});
            names.emplace_back();
            lua_getglobal(s, module.c_str());
            if (!lua_istable(s, -1)) {
                lua_pop(s, 1);
                continue;
            }
            lua_pushnil(s);
            while (lua_next(s, -2) != 0) {
                if (lua_type(s, -2) == LUA_TSTRING) {
                    std::string name = lua_tostring(s, -2);
                    if (lua_isfunction(s, -1))
                        names.back().push_back(std::move(name));
                    else if (PyObject* v = python_value_of(s, -1))
                        constants.push_back({i, std::move(name), v});
                    else
                        PyErr_Clear();
                }
                lua_pop(s, 1);
            }
            lua_pop(s, 1);
            std::sort(names.back().begin(), names.back().end());
        }
        return 0;
    });
    lua_close(L);
    if (status != LUA_OK) {
        for (Constant& c : constants) Py_DECREF(c.value);
        *error = "the script libraries' entries cannot be listed";
        return false;
    }
    // entries_ must be complete before the modules are made: the method records keep name.c_str(),
    // and growing the vector later could move the strings.
    for (size_t i = 0; i < names.size(); ++i)
        for (std::string& name : names[i]) entries_.push_back({libraries_[i].module, std::move(name)});

    // Runs on across libraries, because entries_ is grouped in library order: with 3 entries in
    // the first and 2 in the second, the inner loop takes 0 to 2, then 3 and 4.
    size_t index = 0;
    bool ok = true;
    for (size_t i = 0; i < libraries_.size() && ok; ++i) {
        Library& library = libraries_[i];
        library.object = PyModule_New(library.module.c_str());
        if (!library.object) {
            ok = false;
            break;
        }
        PyRef module_name(PyUnicode_FromString(library.module.c_str()));
        for (; index < entries_.size() && entries_[index].module == library.module; ++index) {
            // The element is stored before its address is taken, and a deque's push_back leaves
            // the addresses of earlier elements valid. The index kept here is the one call uses to
            // pick the Lua slot.
            refs_.push_back({this, index});
            methods_.push_back({entries_[index].name.c_str(),
                                reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(call_entry)),
                                METH_FASTCALL, nullptr});
            PyRef self(PyCapsule_New(&refs_.back(), kEntryCapsule, nullptr));
            PyRef function(self.p ? PyCFunction_NewEx(&methods_.back(), self.p, module_name.p) : nullptr);
            if (!function.p ||
                PyModule_AddObjectRef(library.object, entries_[index].name.c_str(), function.p) != 0) {
                ok = false;
                break;
            }
        }
    }
    // The loop goes on after a failure, since each constant still holds a reference to drop;
    // PyModule_AddObjectRef takes its own and does not use up this one.
    for (Constant& c : constants) {
        if (ok && libraries_[c.library].object)
            ok = PyModule_AddObjectRef(libraries_[c.library].object, c.name.c_str(), c.value) == 0;
        Py_DECREF(c.value);
    }
    if (!ok) {
        PyErr_Clear();
        release_modules();
        *error = "the script libraries' modules cannot be made";
        return false;
    }
    return true;
}

void LibraryBridge::install() const {
    PyObject* modules = PyImport_GetModuleDict();
    PyObject* builtins = PyEval_GetBuiltins();
    for (const Library& library : libraries_) {
        if (!library.object) continue;
        PyDict_SetItemString(modules, library.module.c_str(), library.object);
        if (builtins) PyDict_SetItemString(builtins, library.module.c_str(), library.object);
    }
    PyErr_Clear();
}

void LibraryBridge::uninstall() const {
    PyObject* modules = PyImport_GetModuleDict();
    PyObject* builtins = PyEval_GetBuiltins();
    for (const Library& library : libraries_) {
        // Removes the name only while it still leads to this bridge's module; if a script has put
        // something else under it, that stays.
        if (PyDict_GetItemString(modules, library.module.c_str()) == library.object)
            PyDict_DelItemString(modules, library.module.c_str());
        if (builtins && PyDict_GetItemString(builtins, library.module.c_str()) == library.object)
            PyDict_DelItemString(builtins, library.module.c_str());
    }
    PyErr_Clear();
}

void LibraryBridge::release_modules() {
    for (Library& library : libraries_) Py_CLEAR(library.object);
}

PyObject* LibraryBridge::call(size_t index, PyObject* const* args, Py_ssize_t nargs) {
    if (index >= entries_.size()) {
        PyErr_SetString(PyExc_RuntimeError, "no such script library entry");
        return nullptr;
    }
    const Entry& entry = entries_[index];
    if (nargs > kMaxArguments) {
        PyErr_Format(PyExc_TypeError, "%s.%s: too many arguments (%zd)", entry.module.c_str(),
                     entry.name.c_str(), nargs);
        return nullptr;
    }
    lua_State* L = lease();
    if (!L) {
        PyErr_SetString(PyExc_RuntimeError, "no Lua state for the script libraries");
        return nullptr;
    }
    if (!lua_checkstack(L, static_cast<int>(nargs) + 8)) {
        give_back(L);
        PyErr_SetString(PyExc_MemoryError, "no Lua stack room for the arguments");
        return nullptr;
    }
    // The arguments are pushed outside a protected call, so that the entry runs in the only Lua
    // frame of the call; the one error a push can raise (no memory) reaches the panic function,
    // which throws it here.
    try {
        // Entry 0 is in slot 1, as the table counts from 1. The function has to lie below its
        // arguments for lua_pcall.
        lua_rawgeti(L, 1, static_cast<lua_Integer>(index + 1));
        for (Py_ssize_t i = 0; i < nargs; ++i) {
            if (push_python_value(L, args[i])) continue;
            tdn::Utils::tracef_warning("%s.%s: argument %zd (%s) has no script value; it reads as nil",
                                       entry.module.c_str(), entry.name.c_str(), i + 1, type_name(args[i]));
            lua_pushnil(L);
        }
    } catch (const LuaPanic&) {
        discard(L);
        PyErr_Clear();
        PyErr_Format(PyExc_MemoryError, "%s.%s: no memory for the arguments", entry.module.c_str(),
                     entry.name.c_str());
        return nullptr;
    }
    int status = LUA_OK;
    {
        // The scope ends right after the call, so the lock is held again before the error text or
        // the results become Python objects.
        LockReleased unlocked;
        status = lua_pcall(L, static_cast<int>(nargs), LUA_MULTRET, 0);
    }
    if (status != LUA_OK) {
        std::string message;
        if (!tdn::lua_error_text(L, -1, message) || message.empty())
            message = entry.module + "." + entry.name + ": the call failed";
        give_back(L);
        PyErr_SetString(PyExc_TypeError, message.c_str());
        return nullptr;
    }
    // Reading the results allocates nothing in Lua.
    const int count = lua_gettop(L) - 1;
    PyObject* result = nullptr;
    // lua_pcall has replaced the function and its arguments with the results, which start at stack
    // index 2, above the entry table. With a top of 4 there are 3 results and they come back as a
    // tuple; a single one comes back bare.
    if (count <= 0) {
        result = Py_NewRef(Py_None);
    } else if (count == 1) {
        result = python_value_of(L, 2);
    } else {
        result = PyTuple_New(count);
        for (int i = 0; result && i < count; ++i) {
            PyObject* item = python_value_of(L, 2 + i);
            if (!item) {
                Py_CLEAR(result);
                break;
            }
            PyTuple_SET_ITEM(result, i, item);
        }
    }
    // Only after the conversion, since the results live on this state's stack until then.
    give_back(L);
    return result;
}

}  // namespace python_plugin
