#ifndef wren_host_h
#define wren_host_h

// Additions of our own to the embedding API, for hosts that run the same
// script text many times.

#include "wren.h"

#ifdef __cplusplus
extern "C" {
#endif

// Compiles [source] into the resolved [module] (created when missing) without
// running it. Returns a handle to a function that runs the source's body each
// time it is called (with a "call()" handle through wrenCall), or NULL after
// reporting the compile errors. The variables and classes the source declares
// are declared in the module once, here; each run assigns them again.
//
// A variable that an earlier source of the module defined may be declared
// again (a changed script compiled anew, say): the declaration assigns it.
//
// Release the handle with wrenReleaseHandle().
WREN_API WrenHandle* wrenCompileInModule(WrenVM* vm, const char* module,
                                         const char* source);

#ifdef __cplusplus
}
#endif

#endif
