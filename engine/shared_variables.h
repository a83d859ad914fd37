#pragma once
// The variables that scripts on several threads and the host share by name or id. The kernel's
// list owns them and guards itself: its lock is the one lock of every shared-variable operation,
// held for the lookup and the whole read or write (visit), and taken once per call.

#include <string>
#include <variant>
#include <vector>

#include "engine/failure_trace.h"
#include "engine/owned_list.h"
#include "tdc/types.h"

namespace tdn {

class Kernel;

// The array a variable may hold, of the kind its element-type name chose at creation.
using SharedVariableArray =
    std::variant<std::monostate, std::vector<tdc::f32>, std::vector<tdc::i32>, std::vector<void*>,
                 std::vector<std::string>, std::vector<std::wstring>>;

struct SharedVariable {
    SharedVariable();

    tdc::u32 id;  // fresh at construction, never changed
    std::string name;
    tdc::f32 vec4f[4] = {};
    tdc::i32 vec4i[4] = {};
    // The narrow and the wide text exclude each other: setting one empties the other.
    std::string text;
    std::wstring wide_text;
    // Opaque to the engine: never followed or freed by it, shared by the pointer and buffer setters.
    void* pointer = nullptr;
    tdc::u64 buffer_size = 0;
    tdc::u64 element_count = 0;
    SharedVariableArray array;

    // The element of the array of that kind, null when the variable has no such array or the index
    // is not below the element count.
    template <class T>
    T* element(tdc::u64 index) {
        auto* elements = std::get_if<std::vector<T>>(&array);
        return elements && index < elements->size() ? &(*elements)[static_cast<size_t>(index)] : nullptr;
    }
};

using SharedVariableList = OwnedList<SharedVariable>;

// A new variable with that name, no array and everything else zero or empty; appended last, so
// that it is seen only once it is whole. Null without a kernel.
SharedVariable* shared_variable_create(Kernel* kernel, const char* name);
// The same with an array of `count` elements of the element type's kind ("integer", "float" or
// "real", "string", "wstring", "pointer"; any other name, the empty one too, makes none). An array
// whose storage would pass the data size limit, or that cannot be allocated, creates nothing (null,
// traced as the caller's failure).
SharedVariable* shared_variable_create_array(Kernel* kernel, const char* name, const char* element_type,
                                             tdc::u64 count, const CallSite& site = CallSite::current());

// Runs `fn` on the first variable with that name (compared over its full length), or with that id,
// under the list's lock; `fn` must take no lock. False when no variable matches.
template <class Fn>
bool shared_variable_visit(const SharedVariableList& list, const char* name, Fn fn) {
    return name && list.visit_first_if([name](const SharedVariable& v) { return v.name == name; }, fn);
}
template <class Fn>
bool shared_variable_visit(const SharedVariableList& list, tdc::u32 id, Fn fn) {
    return list.visit_first_if([id](const SharedVariable& v) { return v.id == id; }, fn);
}

// Destroys the first variable with that name; false when there is none.
bool shared_variable_kill(Kernel* kernel, const char* name);

// Destroys every shared variable and empties the list; false without a kernel.
bool shared_variables_clear(Kernel* kernel);

}  // namespace tdn
