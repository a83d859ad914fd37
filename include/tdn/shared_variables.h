#pragma once
// Shared variables: named values of the engine's kernel that the host, native plugins and scripts
// on any thread hand to one another. A variable holds at once four floats, four integers, a text,
// a wide text, a pointer with a buffer size and at most one array, whose kind its element-type name
// chose at creation: "integer", "float" or "real", "string", "wstring" or "pointer" (any other name
// makes a variable without an array).
//
// The first argument of every function, a window id, is ignored: the variables belong to the
// kernel. Each plain form names the variable (the first variable with that name, compared over its
// full length: names need not be unique); its _v2 form gives the variable's id instead. Every
// function answers false without a kernel, for a null name or out-pointer, and when no variable has
// the name or id; the variable then stays as it was and nothing is written to the outs.
//
// Array accesses with an index at or past the element count, or on a variable without an array of
// that kind, write nothing and read 0, null or the empty text, and still answer true.
//
// Each call takes the variable list's one lock for its whole lookup and access. The text getters
// hand out the variable's own characters: they stay valid until that value or element is set again
// or the variable is killed, on any thread, so a caller that shares the variable with writers on
// other threads orders its accesses with them itself, and never writes through the pointer.

#include "tdn/export.h"

// Appends a new variable with the name and no array; its id goes to `id` when that is not null.
TDN_API bool tdn_utils_shared_variable_create(int window, int* id, const char* name);
// Appends a new variable with the name and an array of `count` elements by the element type (0,
// 0.0, null or empty texts). False for a null element type or a count of 0, and, traced, when the
// array's storage would pass the data size limit or cannot be allocated: nothing is created then.
TDN_API bool tdn_utils_shared_variable_create_v2(int window, int* id, const char* name,
                                                 const char* element_type, unsigned long long count);
// Destroys the first variable with the name; the others keep their order.
TDN_API bool tdn_utils_shared_variable_kill(int window, const char* name);
// Destroys every variable; true with a kernel.
TDN_API bool tdn_utils_shared_variable_killall(int window);
TDN_API bool tdn_utils_shared_variable_is_exist(int window, const char* name);
TDN_API bool tdn_utils_shared_variable_get_id(int window, const char* name, int* id);

TDN_API bool tdn_utils_shared_variable_set_value_4f(int window, const char* name, float x, float y, float z,
                                                    float w);
TDN_API bool tdn_utils_shared_variable_set_value_4f_v2(int window, int id, float x, float y, float z,
                                                       float w);
// Four floats to `xyzw`.
TDN_API bool tdn_utils_shared_variable_get_value_4f(int window, const char* name, float* xyzw);
TDN_API bool tdn_utils_shared_variable_get_value_4f_v2(int window, int id, float* xyzw);
TDN_API bool tdn_utils_shared_variable_set_value_4i(int window, const char* name, int a, int b, int c, int d);
TDN_API bool tdn_utils_shared_variable_set_value_4i_v2(int window, int id, int a, int b, int c, int d);
TDN_API bool tdn_utils_shared_variable_get_value_4i(int window, const char* name, int* abcd);
TDN_API bool tdn_utils_shared_variable_get_value_4i_v2(int window, int id, int* abcd);

// The text becomes a copy of `text` and the wide text empty; a null text changes nothing.
TDN_API bool tdn_utils_shared_variable_set_value_str(int window, const char* name, const char* text);
TDN_API bool tdn_utils_shared_variable_set_value_str_v2(int window, int id, const char* text);
// The variable's own characters (see above).
TDN_API bool tdn_utils_shared_variable_get_value_str(int window, const char* name, char** text);
TDN_API bool tdn_utils_shared_variable_get_value_str_v2(int window, int id, char** text);
// The wide text becomes a copy of `text` and the narrow text empty; a null text changes nothing.
TDN_API bool tdn_utils_shared_variable_set_value_wstr(int window, const char* name, const wchar_t* text);
TDN_API bool tdn_utils_shared_variable_set_value_wstr_v2(int window, int id, const wchar_t* text);
TDN_API bool tdn_utils_shared_variable_get_value_wstr(int window, const char* name, wchar_t** text);
TDN_API bool tdn_utils_shared_variable_get_value_wstr_v2(int window, int id, wchar_t** text);

// The pointer; the buffer size stays.
TDN_API bool tdn_utils_shared_variable_set_value_ptr(int window, const char* name, void* pointer);
TDN_API bool tdn_utils_shared_variable_set_value_ptr_v2(int window, int id, void* pointer);
TDN_API bool tdn_utils_shared_variable_get_value_ptr(int window, const char* name, void** pointer);
TDN_API bool tdn_utils_shared_variable_get_value_ptr_v2(int window, int id, void** pointer);
// The pointer and a size given with it; nothing is copied.
TDN_API bool tdn_utils_shared_variable_set_value_buffer(int window, const char* name, void* pointer,
                                                        unsigned long long size);
TDN_API bool tdn_utils_shared_variable_get_value_buffer(int window, const char* name, void** pointer,
                                                        unsigned long long* size);

// Array elements.
TDN_API bool tdn_utils_shared_variable_set_array_value_1f(int window, const char* name,
                                                          unsigned long long index, float value);
TDN_API bool tdn_utils_shared_variable_set_array_value_1f_v2(int window, int id, unsigned long long index,
                                                             float value);
TDN_API bool tdn_utils_shared_variable_get_array_value_1f(int window, const char* name,
                                                          unsigned long long index, float* value);
TDN_API bool tdn_utils_shared_variable_get_array_value_1f_v2(int window, int id, unsigned long long index,
                                                             float* value);
TDN_API bool tdn_utils_shared_variable_set_array_value_1i(int window, const char* name,
                                                          unsigned long long index, int value);
TDN_API bool tdn_utils_shared_variable_set_array_value_1i_v2(int window, int id, unsigned long long index,
                                                             int value);
TDN_API bool tdn_utils_shared_variable_get_array_value_1i(int window, const char* name,
                                                          unsigned long long index, int* value);
TDN_API bool tdn_utils_shared_variable_get_array_value_1i_v2(int window, int id, unsigned long long index,
                                                             int* value);
TDN_API bool tdn_utils_shared_variable_set_array_value_ptr(int window, const char* name,
                                                           unsigned long long index, void* value);
TDN_API bool tdn_utils_shared_variable_set_array_value_ptr_v2(int window, int id, unsigned long long index,
                                                              void* value);
TDN_API bool tdn_utils_shared_variable_get_array_value_ptr(int window, const char* name,
                                                           unsigned long long index, void** value);
TDN_API bool tdn_utils_shared_variable_get_array_value_ptr_v2(int window, int id, unsigned long long index,
                                                              void** value);
// A copy of a non-null text; a null text writes nothing.
TDN_API bool tdn_utils_shared_variable_set_array_value_str(int window, const char* name,
                                                           unsigned long long index, const char* text);
TDN_API bool tdn_utils_shared_variable_set_array_value_str_v2(int window, int id, unsigned long long index,
                                                              const char* text);
// The element's own characters, or a static empty text for a missing element.
TDN_API bool tdn_utils_shared_variable_get_array_value_str(int window, const char* name,
                                                           unsigned long long index, char** text);
TDN_API bool tdn_utils_shared_variable_get_array_value_str_v2(int window, int id, unsigned long long index,
                                                              char** text);
TDN_API bool tdn_utils_shared_variable_set_array_value_wstr(int window, const char* name,
                                                            unsigned long long index, const wchar_t* text);
TDN_API bool tdn_utils_shared_variable_set_array_value_wstr_v2(int window, int id, unsigned long long index,
                                                               const wchar_t* text);
TDN_API bool tdn_utils_shared_variable_get_array_value_wstr(int window, const char* name,
                                                            unsigned long long index, wchar_t** text);
TDN_API bool tdn_utils_shared_variable_get_array_value_wstr_v2(int window, int id, unsigned long long index,
                                                               wchar_t** text);
