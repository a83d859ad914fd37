/*
 * Creates, removes, writes and reads shared variables in the list that the engine's kernel holds.
 * A setter builds a lambda holding its arguments, and with_shared_variable runs it on the variable
 * under the list's lock; a getter passes through read_into first, which refuses a null
 * out-pointer. A variable has to be created before it can be reached, and the id given then is the
 * key for the _v2 forms. Numbers and pointers are copied out, but the text getters hand out
 * pointers into the variable's own strings, which later writes can invalidate.
 */
#include "tdn/shared_variables.h"

#include "api/utils/shared/shared_variable_access.h"

namespace {

using tdn::SharedVariable;
using tdn::with_shared_variable;

// What each pair of exports does to its variable; the plain form and its _v2 form differ only in
// how they name it.
auto write_4f(float x, float y, float z, float w) {
    // Captures by value, so the lambda carries the numbers with it. All four are stored in one
    // hold of the lock, so a reader going through the same lock cannot see a mix of two writes.
    return [=](SharedVariable& v) {
        v.vec4f[0] = x;
        v.vec4f[1] = y;
        v.vec4f[2] = z;
        v.vec4f[3] = w;
    };
}
// The caller's array must have room for 4 floats; read_into can tell a null pointer but not a
// short array.
auto read_4f(float* out) {
    return [=](const SharedVariable& v) {
        for (int i = 0; i < 4; ++i) out[i] = v.vec4f[i];
    };
}
auto write_4i(int a, int b, int c, int d) {
    return [=](SharedVariable& v) {
        v.vec4i[0] = a;
        v.vec4i[1] = b;
        v.vec4i[2] = c;
        v.vec4i[3] = d;
    };
}
auto read_4i(int* out) {
    // Copies the ints as stored; nothing here converts a value written through the 4f setters.
    return [=](const SharedVariable& v) {
        for (int i = 0; i < 4; ++i) out[i] = v.vec4i[i];
    };
}
auto write_text(const char* text) {
    return [=](SharedVariable& v) {
        // A null text leaves both texts as they were, and the call still succeeds because the
        // variable was found.
        if (!text) return;
        v.text = text;
        // A variable holds its text in one form at a time. Clearing the other makes the wide
        // getter give an empty text instead of an outdated one.
        v.wide_text.clear();
    };
}
auto write_wide_text(const wchar_t* text) {
    return [=](SharedVariable& v) {
        if (!text) return;
        v.wide_text = text;
        v.text.clear();
    };
}
auto write_pointer(void* pointer) {
    // Stores the address alone, so the target stays the caller's to keep alive and to free.
    return [=](SharedVariable& v) { v.pointer = pointer; };
}
// Writes through out unchecked, so it has to run behind read_into.
auto read_pointer(void** out) {
    return [=](const SharedVariable& v) { *out = v.pointer; };
}

// An element of the array of T, written when there is one at the index.
template <class T>
auto write_element(unsigned long long index, T value) {
    // When element gives null, nothing is written and the export still returns true, since its
    // result tells whether the variable was found, not whether the element was.
    return [=](SharedVariable& v) {
        if (T* e = v.element<T>(index)) *e = value;
    };
}
// An element of the array of T, or the kind's zero when there is none at the index.
template <class T>
auto read_element(unsigned long long index, T* out) {
    // Once the variable is found the output is set in either case; when the variable is missing
    // this does not run and the output keeps its old value.
    return [=](SharedVariable& v) {
        const T* e = v.element<T>(index);
        *out = e ? *e : T{};
    };
}
// Callers name the string class S, and the character type C follows from the text pointer:
// std::string goes with char, std::wstring with wchar_t.
template <class S, class C>
auto write_text_element(unsigned long long index, const C* text) {
    return [=](SharedVariable& v) {
        // A null text keeps the element's present text, as in write_text.
        if (S* e = v.element<S>(index); e && text) *e = text;
    };
}
// The element's own characters, or a static empty text.
template <class S, class C>
auto read_text_element(unsigned long long index, C** out) {
    return [=](SharedVariable& v) {
        // One buffer for each character type, shared by all callers that ask for a missing
        // element, so it must not be written through. Being static, it outlives the call.
        static C empty[1] = {};
        S* e = v.element<S>(index);
        *out = e ? e->data() : empty;
    };
}

// The null out-pointer check of the getters, then the access.
template <class Key, class Out, class Fn>
bool read_into(Key key, Out* out, Fn&& fn, const tdn::CallSite& site = tdn::CallSite::current()) {
    // Comes first so that a call without a kernel is a silent false even when the out-pointer is
    // null as well.
    if (!tdn::engine_kernel()) return false;
    // The lambdas write through out without a test of their own, so this has to come before the
    // access.
    if (!out) return tdn::fail_at(site, "no place for the value");
    // The type of the key picks the lookup: a const char* searches by name, an int by id. Passing
    // site on keeps the trace under the export that was called.
    return with_shared_variable(key, fn, site);
}

}  // namespace

bool tdn_utils_shared_variable_create(int, int* id, const char* name) {
    if (!tdn::engine_kernel()) return false;
    if (!name) return TDN_FAIL("no variable name");
    SharedVariable* v = tdn::shared_variable_create(tdn::engine_kernel(), name);
    if (!v) return false;
    // An id above 2147483647 comes out negative, and with_shared_variable casts it back:
    // 3000000000 is handed out as -1294967296 and becomes 3000000000 again at lookup. A null id
    // pointer is allowed here.
    if (id) *id = static_cast<int>(v->id);
    return true;
}

bool tdn_utils_shared_variable_create_v2(int, int* id, const char* name, const char* element_type,
                                         unsigned long long count) {
    if (!tdn::engine_kernel()) return false;
    if (!name || !element_type) return TDN_FAIL("no variable name or no element type");
    // An array needs at least one element, unlike the global arrays, where a count of 0 frees the
    // storage.
    if (count == 0) return TDN_FAIL("no elements for the array of %s", name);
    SharedVariable* v = tdn::shared_variable_create_array(tdn::engine_kernel(), name, element_type, count);
    if (!v) return false;
    if (id) *id = static_cast<int>(v->id);
    return true;
}

bool tdn_utils_shared_variable_kill(int, const char* name) {
    if (!tdn::engine_kernel()) return false;
    if (!name) return TDN_FAIL("no variable name");
    // Removing a name that is not in the list is a traced failure, so a second kill of a name that
    // stood once returns false.
    return tdn::shared_variable_kill(tdn::engine_kernel(), name) ||
           TDN_FAIL("there is no shared variable named %s", name);
}

bool tdn_utils_shared_variable_killall(int) { return tdn::shared_variables_clear(tdn::engine_kernel()); }

// A question, not a request: a missing variable is an answer, not a failure.
bool tdn_utils_shared_variable_is_exist(int, const char* name) {
    // Visits directly, because with_shared_variable would trace a missing name. The lambda is
    // empty since only the found result matters, and another thread may change the answer once the
    // lock is released.
    tdn::Kernel* kernel = tdn::engine_kernel();
    return kernel && tdn::shared_variable_visit(kernel->shared_variables, name, [](const SharedVariable&) {});
}

bool tdn_utils_shared_variable_get_id(int, const char* name, int* id) {
    // Unlike the create calls, this one refuses a null id, as the id is its whole result.
    return read_into(name, id, [id](const SharedVariable& v) { *id = static_cast<int>(v.id); });
}

bool tdn_utils_shared_variable_set_value_4f(int, const char* name, float x, float y, float z, float w) {
    return with_shared_variable(name, write_4f(x, y, z, w));
}
bool tdn_utils_shared_variable_set_value_4f_v2(int, int id, float x, float y, float z, float w) {
    return with_shared_variable(id, write_4f(x, y, z, w));
}
bool tdn_utils_shared_variable_get_value_4f(int, const char* name, float* xyzw) {
    // read_4f just captures the pointer here; it is first written through after read_into has
    // tested it.
    return read_into(name, xyzw, read_4f(xyzw));
}
bool tdn_utils_shared_variable_get_value_4f_v2(int, int id, float* xyzw) {
    return read_into(id, xyzw, read_4f(xyzw));
}
bool tdn_utils_shared_variable_set_value_4i(int, const char* name, int a, int b, int c, int d) {
    return with_shared_variable(name, write_4i(a, b, c, d));
}
bool tdn_utils_shared_variable_set_value_4i_v2(int, int id, int a, int b, int c, int d) {
    return with_shared_variable(id, write_4i(a, b, c, d));
}
bool tdn_utils_shared_variable_get_value_4i(int, const char* name, int* abcd) {
    return read_into(name, abcd, read_4i(abcd));
}
bool tdn_utils_shared_variable_get_value_4i_v2(int, int id, int* abcd) {
    return read_into(id, abcd, read_4i(abcd));
}

bool tdn_utils_shared_variable_set_value_str(int, const char* name, const char* text) {
    return with_shared_variable(name, write_text(text));
}
bool tdn_utils_shared_variable_set_value_str_v2(int, int id, const char* text) {
    return with_shared_variable(id, write_text(text));
}
bool tdn_utils_shared_variable_get_value_str(int, const char* name, char** text) {
    // The pointer leads into the variable's own string and outlives the lock, so a later set or
    // kill, also from another thread, can leave it dangling. It gives an empty text when the last
    // set was a wide one.
    return read_into(name, text, [text](SharedVariable& v) { *text = v.text.data(); });
}
bool tdn_utils_shared_variable_get_value_str_v2(int, int id, char** text) {
    return read_into(id, text, [text](SharedVariable& v) { *text = v.text.data(); });
}
bool tdn_utils_shared_variable_set_value_wstr(int, const char* name, const wchar_t* text) {
    return with_shared_variable(name, write_wide_text(text));
}
bool tdn_utils_shared_variable_set_value_wstr_v2(int, int id, const wchar_t* text) {
    return with_shared_variable(id, write_wide_text(text));
}
bool tdn_utils_shared_variable_get_value_wstr(int, const char* name, wchar_t** text) {
    // Holds under the same limits as the narrow getter, and is empty after a narrow set.
    return read_into(name, text, [text](SharedVariable& v) { *text = v.wide_text.data(); });
}
bool tdn_utils_shared_variable_get_value_wstr_v2(int, int id, wchar_t** text) {
    return read_into(id, text, [text](SharedVariable& v) { *text = v.wide_text.data(); });
}

bool tdn_utils_shared_variable_set_value_ptr(int, const char* name, void* pointer) {
    return with_shared_variable(name, write_pointer(pointer));
}
bool tdn_utils_shared_variable_set_value_ptr_v2(int, int id, void* pointer) {
    return with_shared_variable(id, write_pointer(pointer));
}
bool tdn_utils_shared_variable_get_value_ptr(int, const char* name, void** pointer) {
    return read_into(name, pointer, read_pointer(pointer));
}
bool tdn_utils_shared_variable_get_value_ptr_v2(int, int id, void** pointer) {
    return read_into(id, pointer, read_pointer(pointer));
}
bool tdn_utils_shared_variable_set_value_buffer(int, const char* name, void* pointer,
                                                unsigned long long size) {
    return with_shared_variable(name, [=](SharedVariable& v) {
        // Both fields change in one hold of the lock, so a reader cannot pair the new address with
        // the old size. The address shares its field with the plain pointer calls, which leave the
        // size alone.
        v.pointer = pointer;
        v.buffer_size = size;
    });
}
bool tdn_utils_shared_variable_get_value_buffer(int, const char* name, void** pointer,
                                                unsigned long long* size) {
    // read_into tests one out-pointer, so the second is tested here. The kernel test in front
    // keeps a call without a kernel silent, and the failure macro makes the result false.
    if (!size) return tdn::engine_kernel() && TDN_FAIL("no place for the size");
    return read_into(name, pointer, [=](const SharedVariable& v) {
        *pointer = v.pointer;
        *size = v.buffer_size;
    });
}

bool tdn_utils_shared_variable_set_array_value_1f(int, const char* name, unsigned long long index,
                                                  float value) {
    // The element type is spelled out because it selects which kind of array the variable is asked
    // for. In an array of 3, index 3 has no element, so nothing is stored and the result is true.
    return with_shared_variable(name, write_element<float>(index, value));
}
bool tdn_utils_shared_variable_set_array_value_1f_v2(int, int id, unsigned long long index, float value) {
    return with_shared_variable(id, write_element<float>(index, value));
}
bool tdn_utils_shared_variable_get_array_value_1f(int, const char* name, unsigned long long index,
                                                  float* value) {
    return read_into(name, value, read_element<float>(index, value));
}
bool tdn_utils_shared_variable_get_array_value_1f_v2(int, int id, unsigned long long index, float* value) {
    return read_into(id, value, read_element<float>(index, value));
}
bool tdn_utils_shared_variable_set_array_value_1i(int, const char* name, unsigned long long index,
                                                  int value) {
    return with_shared_variable(name, write_element<int>(index, value));
}
bool tdn_utils_shared_variable_set_array_value_1i_v2(int, int id, unsigned long long index, int value) {
    return with_shared_variable(id, write_element<int>(index, value));
}
bool tdn_utils_shared_variable_get_array_value_1i(int, const char* name, unsigned long long index,
                                                  int* value) {
    // A result of 0 can be a stored 0 or a missing element; the return value does not tell them
    // apart.
    return read_into(name, value, read_element<int>(index, value));
}
bool tdn_utils_shared_variable_get_array_value_1i_v2(int, int id, unsigned long long index, int* value) {
    return read_into(id, value, read_element<int>(index, value));
}
bool tdn_utils_shared_variable_set_array_value_ptr(int, const char* name, unsigned long long index,
                                                   void* value) {
    // Stores addresses without taking over what they point to.
    return with_shared_variable(name, write_element<void*>(index, value));
}
bool tdn_utils_shared_variable_set_array_value_ptr_v2(int, int id, unsigned long long index, void* value) {
    return with_shared_variable(id, write_element<void*>(index, value));
}
bool tdn_utils_shared_variable_get_array_value_ptr(int, const char* name, unsigned long long index,
                                                   void** value) {
    return read_into(name, value, read_element<void*>(index, value));
}
bool tdn_utils_shared_variable_get_array_value_ptr_v2(int, int id, unsigned long long index, void** value) {
    return read_into(id, value, read_element<void*>(index, value));
}
bool tdn_utils_shared_variable_set_array_value_str(int, const char* name, unsigned long long index,
                                                   const char* text) {
    // The characters are copied into the element, so the caller's text may go away after the call.
    return with_shared_variable(name, write_text_element<std::string>(index, text));
}
bool tdn_utils_shared_variable_set_array_value_str_v2(int, int id, unsigned long long index,
                                                      const char* text) {
    return with_shared_variable(id, write_text_element<std::string>(index, text));
}
bool tdn_utils_shared_variable_get_array_value_str(int, const char* name, unsigned long long index,
                                                   char** text) {
    // Gives a pointer into the element itself, good until that element is rewritten or the
    // variable is removed, or the shared empty text when there is no element.
    return read_into(name, text, read_text_element<std::string>(index, text));
}
bool tdn_utils_shared_variable_get_array_value_str_v2(int, int id, unsigned long long index, char** text) {
    return read_into(id, text, read_text_element<std::string>(index, text));
}
bool tdn_utils_shared_variable_set_array_value_wstr(int, const char* name, unsigned long long index,
                                                    const wchar_t* text) {
    return with_shared_variable(name, write_text_element<std::wstring>(index, text));
}
bool tdn_utils_shared_variable_set_array_value_wstr_v2(int, int id, unsigned long long index,
                                                       const wchar_t* text) {
    return with_shared_variable(id, write_text_element<std::wstring>(index, text));
}
bool tdn_utils_shared_variable_get_array_value_wstr(int, const char* name, unsigned long long index,
                                                    wchar_t** text) {
    // The wide form has its own static empty text, and the pointer has the same lifetime as the
    // narrow one.
    return read_into(name, text, read_text_element<std::wstring>(index, text));
}
bool tdn_utils_shared_variable_get_array_value_wstr_v2(int, int id, unsigned long long index,
                                                       wchar_t** text) {
    return read_into(id, text, read_text_element<std::wstring>(index, text));
}
