#ifndef wren_ext_h
#define wren_ext_h

// Our own additions to the embedding API of wren.h, for hosts that run the same
// text many times. wrenInterpret compiles at every call, and a second compile
// of a text that defines module variables fails ("Module variable is already
// defined."); these functions compile once and let the host run the body as
// often as it likes.

#include "wren.h"

#ifdef __cplusplus
extern "C" {
#endif

// Compiles [source] as a body of [module] (made like wrenInterpret makes it
// when it does not exist) without running it. Returns a handle to the body, a
// function of no arguments: put it into a slot and wrenCall the handle of
// "call()" to run it, as often as needed; each call runs the whole body again
// on the module's variables. Release it with wrenReleaseHandle.
//
// Compile errors are reported through the error function as by wrenInterpret
// and give NULL; the module's variables are then as they were before the call.
//
// The [redefinableCount] names of [redefinable] are module variables that this
// source may define again without the "already defined" error: the variable
// keeps its slot, so code compiled before sees what the new body stores. A host
// passes the names that earlier compiles of the same script added, so that an
// edited script compiles again. Other existing variables stay as protected as
// under wrenInterpret.
WREN_API WrenHandle* wrenCompileModuleBody(WrenVM* vm, const char* module,
                                           const char* source,
                                           const char* const* redefinable,
                                           int redefinableCount);

// The number of variables of [module], the core variables that every module
// starts with included; 0 when the module is not loaded. Variables are only
// ever added, in order, so the names that a compile into a loaded module added
// are those from the count before it to the count after it.
WREN_API int wrenGetModuleVariableCount(WrenVM* vm, const char* module);

// The name of variable [index] of [module], or NULL when there is none. The
// text lives as long as the VM.
WREN_API const char* wrenGetModuleVariableName(WrenVM* vm, const char* module,
                                               int index);

#ifdef __cplusplus
}
#endif

#endif
