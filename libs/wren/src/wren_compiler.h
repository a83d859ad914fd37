#ifndef wren_compiler_h
#define wren_compiler_h

#include "wren.h"
#include "wren_value.h"

typedef struct sCompiler Compiler;

// Compiles source as the body of module. Returns the function that runs it,
// or NULL after reporting the compile errors (when printErrors is set). An
// expression source compiles to a function that returns its value.
ObjFn* wrenCompile(WrenVM* vm, ObjModule* module, const char* source,
                   bool isExpression, bool printErrors);

// Adjusts a method's code for the class it is bound to: field indexes move
// by fieldShift (to past the inherited fields), super calls get the
// superclass.
void wrenBindMethodCode(ObjClass* classObj, ObjFn* fn, int fieldShift);

// Marks the objects of the running compilers for the collector.
void wrenMarkCompiler(WrenVM* vm, Compiler* compiler);

#endif
