#ifndef wren_vm_h
#define wren_vm_h

#include "wren_common.h"
#include "wren_compiler.h"
#include "wren_value.h"
#include "wren_utils.h"

// Objects kept alive by C code while it builds something bigger. The compiler
// keeps the name of every class it is inside as one, and classes nest (in
// methods and functions) as deep as functions do.
#define WREN_MAX_TEMP_ROOTS 128

typedef enum
{
  #define OPCODE(name, _) CODE_##name,
  #include "wren_opcodes.h"
  #undef OPCODE
} Code;

// A value the host holds on to; every handle is a root of the collector.
struct WrenHandle
{
  Value value;

  WrenHandle* prev;
  WrenHandle* next;
};

struct WrenVM
{
  ObjClass* boolClass;
  ObjClass* classClass;
  ObjClass* fiberClass;
  ObjClass* fnClass;
  ObjClass* listClass;
  ObjClass* mapClass;
  ObjClass* nullClass;
  ObjClass* numClass;
  ObjClass* objectClass;
  ObjClass* rangeClass;
  ObjClass* stringClass;

  // The fiber that is running, or NULL when nothing runs.
  ObjFiber* fiber;

  // Every loaded module by name; the core module's key is null.
  ObjMap* modules;

  // The module that was imported last, to read its variables from.
  ObjModule* lastModule;

  // Bytes in use, and the threshold of the next collection.
  size_t bytesAllocated;
  size_t nextGC;

  // Every allocated object.
  Obj* first;

  // Objects marked but not traced yet.
  Obj** gray;
  int grayCount;
  int grayCapacity;

  Obj* tempRoots[WREN_MAX_TEMP_ROOTS];
  int numTempRoots;

  WrenHandle* handles;

  // The slots a foreign method or the host reads and writes, or NULL.
  Value* apiStack;

  WrenConfiguration config;

  // The compiler that is running, for the collector to reach its objects.
  Compiler* compiler;

  // Every method signature ever seen, by symbol.
  SymbolTable methodNames;

  // By method symbol, for the symbols that existed after the core library was
  // made: which method of Num, List or Range with one argument it names (0
  // for none). Built-in methods cannot change, so the interpreter runs these
  // itself for the usual operands, and calls them for the others.
  uint8_t* numOperators;
  int numOperatorCount;
};

typedef enum
{
  NUM_OP_NONE,
  NUM_OP_PLUS,
  NUM_OP_MINUS,
  NUM_OP_MULTIPLY,
  NUM_OP_DIVIDE,
  NUM_OP_MOD,
  NUM_OP_LT,
  NUM_OP_GT,
  NUM_OP_LTE,
  NUM_OP_GTE,
  NUM_OP_EQ,
  NUM_OP_NEQ,
  // On lists and ranges.
  SEQ_OP_ITERATE,
  SEQ_OP_ITERATOR_VALUE,
  SEQ_OP_SUBSCRIPT
} NumOperator;

void* wrenReallocate(WrenVM* vm, void* memory, size_t oldSize, size_t newSize);

void wrenFinalizeForeign(WrenVM* vm, ObjForeign* foreign);

// Reports the error of the current fiber and its stack trace to errorFn.
void wrenDebugPrintStackTrace(WrenVM* vm);

WrenHandle* wrenMakeHandle(WrenVM* vm, Value value);

// Compiles source as module (NULL for the core module) into a closure that runs
// its body, or returns NULL on a compile error.
ObjClosure* wrenCompileSource(WrenVM* vm, const char* module,
                              const char* source, bool isExpression,
                              bool printErrors);

// Looks up a variable of an already loaded module; an error fiber otherwise.
Value wrenGetModuleVariable(WrenVM* vm, Value moduleName, Value variableName);

Value wrenFindVariable(WrenVM* vm, ObjModule* module, const char* name);

int wrenDeclareVariable(WrenVM* vm, ObjModule* module, const char* name,
                        size_t length, int line);

// Defines a module variable. Returns its symbol, -1 if it is already defined,
// -2 when there are too many variables, -3 when a lowercase name was used
// before this definition (line then holds the first use).
int wrenDefineVariable(WrenVM* vm, ObjModule* module, const char* name,
                       size_t length, Value value, int* line);

static inline bool wrenCallFunction(WrenVM* vm, ObjFiber* fiber,
                                    ObjClosure* closure, int numArgs);

void wrenPushRoot(WrenVM* vm, Obj* obj);
void wrenPopRoot(WrenVM* vm);

static inline ObjClass* wrenGetClassInline(WrenVM* vm, Value value)
{
  if (IS_NUM(value)) return vm->numClass;
  if (IS_OBJ(value)) return AS_OBJ(value)->classObj;

  switch (GET_TAG(value))
  {
    case TAG_FALSE:     return vm->boolClass;
    case TAG_NAN:       return vm->numClass;
    case TAG_NULL:      return vm->nullClass;
    case TAG_TRUE:      return vm->boolClass;
    case TAG_UNDEFINED: UNREACHABLE();
  }
  return NULL;
}

// Grows the frame array and the stack as needed and pushes a call of closure
// whose receiver and arguments are the top numArgs slots. Reports a stack
// overflow as the fiber's error and returns false then.
static inline bool wrenCallFunction(WrenVM* vm, ObjFiber* fiber,
                                    ObjClosure* closure, int numArgs)
{
  if (fiber->numFrames + 1 > fiber->frameCapacity)
  {
    if (fiber->frameCapacity >= WREN_MAX_CALL_FRAMES)
    {
      fiber->error = CONST_STRING(vm, "Stack overflow.");
      return false;
    }
    int max = fiber->frameCapacity * 2;
    fiber->frames = (CallFrame*)wrenReallocate(vm, fiber->frames,
        sizeof(CallFrame) * fiber->frameCapacity, sizeof(CallFrame) * max);
    fiber->frameCapacity = max;
  }

  int stackSize = (int)(fiber->stackTop - fiber->stack);
  int needed = stackSize + closure->fn->maxSlots;
  if (fiber->stackCapacity < needed) wrenEnsureStack(vm, fiber, needed);

  wrenAppendCallFrame(vm, fiber, closure, fiber->stackTop - numArgs);
  return true;
}

static inline bool wrenIsLocalName(const char* name)
{
  return name[0] >= 'a' && name[0] <= 'z';
}

static inline bool wrenIsFalsyValue(Value value)
{
  return IS_FALSE(value) || IS_NULL(value);
}

#endif
