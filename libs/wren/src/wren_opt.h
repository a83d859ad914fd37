#ifndef wren_opt_h
#define wren_opt_h

#include "wren.h"

// The optional modules "meta" and "random".

// The source of the optional module name, or NULL.
const char* wrenOptModuleSource(const char* name);

WrenForeignMethodFn wrenOptBindForeignMethod(WrenVM* vm, const char* module,
                                             const char* className,
                                             bool isStatic,
                                             const char* signature);

WrenForeignClassMethods wrenOptBindForeignClass(WrenVM* vm, const char* module,
                                                const char* className);

#endif
