#ifndef wren_core_h
#define wren_core_h

#include "wren_vm.h"

// Creates the core module: its classes, their primitives and the part of it
// written in Wren.
void wrenInitializeCore(WrenVM* vm);

#endif
