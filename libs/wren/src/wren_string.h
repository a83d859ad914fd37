#ifndef wren_string_h
#define wren_string_h

// Searching, cutting and joining strings: the natives behind String's
// subscript by range, indexOf, split and replace, List.join and string
// interpolation.

#include "wren_value.h"

// The code points that start at count bytes of source, from start and step
// apart: each one whole, even when it runs past the last of those bytes;
// bytes that start no valid sequence are left out.
Value wrenNewStringFromRange(WrenVM* vm, ObjString* source, int start,
                             uint32_t count, int step);

// Byte index of the first needle in haystack at or after start, or
// UINT32_MAX.
uint32_t wrenStringFind(ObjString* haystack, ObjString* needle, uint32_t start);

// The pieces of string between the delimiters (not empty), as
// wrenNewStringFromRange cuts them; "" after a delimiter that ends it.
ObjList* wrenStringSplit(WrenVM* vm, ObjString* string, ObjString* delimiter);

// string with every from (not empty) replaced by to, left to right; the
// rest as wrenNewStringFromRange cuts it.
Value wrenStringReplace(WrenVM* vm, ObjString* string, ObjString* from,
                        ObjString* to);

// The strings, numbers, bools and nulls of values as text, with sep (or
// nothing when NULL) between them, as List.join gives them; UNDEFINED_VAL
// when one of them is anything else (its toString is Wren's to call).
Value wrenJoinValues(WrenVM* vm, const Value* values, int count,
                     const ObjString* sep);

#endif
