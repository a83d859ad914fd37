#ifndef wren_compiler_h
#define wren_compiler_h

#include "wren.h"
#include "wren_value.h"

typedef struct sCompiler Compiler;

// Compiles source as the body of module. Returns the function that runs it,
// or NULL after reporting the compile errors (when printErrors is set). An
// expression source compiles to a function that returns its value. With
// redeclareExisting, declaring a module variable that an earlier source
// defined assigns it rather than failing.
ObjFn* wrenCompile(WrenVM* vm, ObjModule* module, const char* source,
                   bool isExpression, bool printErrors, bool redeclareExisting);

// Adjusts a method's code for the class it is bound to: field indexes move
// by fieldShift (to past the inherited fields), super calls get the
// superclass.
void wrenBindMethodCode(ObjClass* classObj, ObjFn* fn, int fieldShift);

// The superclass that the super calls of fn were bound to, or NULL.
ObjClass* wrenBoundSuperclass(ObjFn* fn);

// Marks the objects of the running compilers for the collector.
void wrenMarkCompiler(WrenVM* vm, Compiler* compiler);

#endif
