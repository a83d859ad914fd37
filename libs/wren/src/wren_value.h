#ifndef wren_value_h
#define wren_value_h

#include <stdbool.h>
#include <string.h>

#include "wren_common.h"
#include "wren_utils.h"

// Heap-allocated objects and the Value type that refers to them.
//
// Values are NaN-tagged: a double whose quiet NaN bits are set and whose
// sign bit is set holds an object pointer in its low 48 bits; a quiet NaN
// without sign bit holds a singleton (null, false, true, undefined) in its low
// three bits. Every other bit pattern is a number.

#define AS_CLASS(value)       ((ObjClass*)AS_OBJ(value))
#define AS_CLOSURE(value)     ((ObjClosure*)AS_OBJ(value))
#define AS_FIBER(v)           ((ObjFiber*)AS_OBJ(v))
#define AS_FN(value)          ((ObjFn*)AS_OBJ(value))
#define AS_FOREIGN(v)         ((ObjForeign*)AS_OBJ(v))
#define AS_INSTANCE(value)    ((ObjInstance*)AS_OBJ(value))
#define AS_LIST(value)        ((ObjList*)AS_OBJ(value))
#define AS_MAP(value)         ((ObjMap*)AS_OBJ(value))
#define AS_MODULE(value)      ((ObjModule*)AS_OBJ(value))
#define AS_NUM(value)         (wrenValueToNum(value))
#define AS_RANGE(v)           ((ObjRange*)AS_OBJ(v))
#define AS_STRING(v)          ((ObjString*)AS_OBJ(v))
#define AS_CSTRING(v)         (AS_STRING(v)->value)

#define BOOL_VAL(boolean) ((boolean) ? TRUE_VAL : FALSE_VAL)
#define NUM_VAL(num) (wrenNumToValue(num))
#define OBJ_VAL(obj) (wrenObjectToValue((Obj*)(obj)))

#define IS_BOOL(value) (wrenIsBool(value))
#define IS_CLASS(value) (wrenIsObjType(value, OBJ_CLASS))
#define IS_CLOSURE(value) (wrenIsObjType(value, OBJ_CLOSURE))
#define IS_FIBER(value) (wrenIsObjType(value, OBJ_FIBER))
#define IS_FN(value) (wrenIsObjType(value, OBJ_FN))
#define IS_FOREIGN(value) (wrenIsObjType(value, OBJ_FOREIGN))
#define IS_INSTANCE(value) (wrenIsObjType(value, OBJ_INSTANCE))
#define IS_LIST(value) (wrenIsObjType(value, OBJ_LIST))
#define IS_MAP(value) (wrenIsObjType(value, OBJ_MAP))
#define IS_RANGE(value) (wrenIsObjType(value, OBJ_RANGE))
#define IS_STRING(value) (wrenIsObjType(value, OBJ_STRING))

#define CONST_STRING(vm, text) wrenNewStringLength((vm), (text), sizeof(text) - 1)

typedef enum {
  OBJ_CLASS,
  OBJ_CLOSURE,
  OBJ_FIBER,
  OBJ_FN,
  OBJ_FOREIGN,
  OBJ_INSTANCE,
  OBJ_LIST,
  OBJ_MAP,
  OBJ_MODULE,
  OBJ_RANGE,
  OBJ_STRING,
  OBJ_UPVALUE
} ObjType;

typedef struct sObjClass ObjClass;

// Header shared by every heap object.
typedef struct sObj Obj;
struct sObj
{
  ObjType type;
  bool isDark;

  // The object's class.
  ObjClass* classObj;

  // Next object in the list of every allocated object.
  struct sObj* next;
};

typedef uint64_t Value;

DECLARE_BUFFER(Value, Value);

struct sObjString
{
  Obj obj;
  uint32_t length;
  uint32_t hash;
  // Always terminated by a NUL byte beyond length, so it reads as a C string.
  char value[];
};

// A variable captured by a closure. While open it points at a stack slot; when
// the slot goes away it is copied into closed and value points there.
typedef struct sObjFiber ObjFiber;

typedef struct sUpvalue
{
  Obj obj;
  Value* value;
  Value closed;
  // While open: the fiber whose stack holds the variable, kept alive by the
  // upvalue (a suspended fiber can be unreachable while its closures live).
  ObjFiber* fiber;
  // Open upvalues of a fiber, sorted by stack slot, highest first.
  struct sUpvalue* next;
} ObjUpvalue;

typedef bool (*Primitive)(WrenVM* vm, Value* args);

typedef struct
{
  // Name of the function, for stack traces.
  char* name;
  // Source line of each bytecode byte.
  IntBuffer sourceLines;
} FnDebug;

typedef struct
{
  Obj obj;

  // Module variables, in the order they were declared.
  ValueBuffer variables;
  SymbolTable variableNames;

  // NULL for the core module.
  ObjString* name;
} ObjModule;

typedef struct
{
  Obj obj;

  ByteBuffer code;
  ValueBuffer constants;

  ObjModule* module;

  // Stack slots the function needs: locals, temporaries and arguments.
  int maxSlots;
  int numUpvalues;
  int arity;

  // For a method: the inherited fields its field indexes are shifted past,
  // or -1 while it was never bound to a class.
  int fieldOffset;

  FnDebug* debug;
} ObjFn;

typedef struct
{
  Obj obj;
  ObjFn* fn;
  ObjUpvalue* upvalues[];
} ObjClosure;

typedef struct
{
  // Next instruction to run.
  uint8_t* ip;
  ObjClosure* closure;
  // First stack slot of this call: the receiver, then the arguments.
  Value* stackStart;
} CallFrame;

typedef enum
{
  // Run with Fiber.try(): an error comes back to the caller as the result.
  FIBER_TRY,
  // The fiber the host runs: wrenInterpret() or wrenCall().
  FIBER_ROOT,
  FIBER_OTHER,
} FiberState;

struct sObjFiber
{
  Obj obj;

  Value* stack;
  Value* stackTop;
  int stackCapacity;

  CallFrame* frames;
  int numFrames;
  int frameCapacity;

  ObjUpvalue* openUpvalues;

  // The fiber that ran this one, to resume when it finishes or yields.
  struct sObjFiber* caller;

  // How many fibers have this one as their caller. While any has, this fiber
  // waits for a callee to come back and cannot be called: the chain of callers
  // never loops, and the check needs no walk along it.
  int callees;

  // Null while the fiber runs fine, the error once it was aborted.
  Value error;

  FiberState state;
};

typedef enum
{
  METHOD_PRIMITIVE,
  // Fn.call(...): the receiver closure itself gets called.
  METHOD_FUNCTION_CALL,
  METHOD_FOREIGN,
  METHOD_BLOCK,
  METHOD_NONE
} MethodType;

typedef struct
{
  MethodType type;
  union
  {
    Primitive primitive;
    WrenForeignMethodFn foreign;
    WrenFinalizerFn finalize;
    ObjClosure* closure;
  } as;
} Method;

DECLARE_BUFFER(Method, Method);

struct sObjClass
{
  Obj obj;
  ObjClass* superclass;

  // Fields of instances, inherited ones included; -1 for a foreign class.
  int numFields;

  // Indexed by method symbol; a missing method has type METHOD_NONE.
  MethodBuffer methods;

  ObjString* name;

  // ClassAttributes instance, or null.
  Value attributes;
};

typedef struct
{
  Obj obj;
  uint8_t data[];
} ObjForeign;

typedef struct
{
  Obj obj;
  Value fields[];
} ObjInstance;

typedef struct
{
  Obj obj;
  ValueBuffer elements;
} ObjList;

typedef struct
{
  // UNDEFINED_VAL for an empty entry.
  Value key;
  // For an empty entry: false if never used, true for a tombstone.
  Value value;
} MapEntry;

typedef struct
{
  Obj obj;
  uint32_t capacity;
  uint32_t count;
  MapEntry* entries;
} ObjMap;

typedef struct
{
  Obj obj;
  double from;
  double to;
  bool isInclusive;
} ObjRange;

#define SIGN_BIT ((uint64_t)1 << 63)
#define QNAN ((uint64_t)0x7ffc000000000000)

#define IS_NUM(value) (((value) & QNAN) != QNAN)
#define IS_OBJ(value) (((value) & (QNAN | SIGN_BIT)) == (QNAN | SIGN_BIT))

#define IS_FALSE(value)     ((value) == FALSE_VAL)
#define IS_NULL(value)      ((value) == NULL_VAL)
#define IS_UNDEFINED(value) ((value) == UNDEFINED_VAL)

#define MASK_TAG (7)

#define TAG_NAN       (0)
#define TAG_NULL      (1)
#define TAG_FALSE     (2)
#define TAG_TRUE      (3)
#define TAG_UNDEFINED (4)

#define GET_TAG(value) ((int)((value) & MASK_TAG))

#define AS_BOOL(value) ((value) == TRUE_VAL)
#define AS_OBJ(value) ((Obj*)(uintptr_t)((value) & ~(SIGN_BIT | QNAN)))

#define FALSE_VAL     ((Value)(uint64_t)(QNAN | TAG_FALSE))
#define NULL_VAL      ((Value)(uint64_t)(QNAN | TAG_NULL))
#define TRUE_VAL      ((Value)(uint64_t)(QNAN | TAG_TRUE))
#define UNDEFINED_VAL ((Value)(uint64_t)(QNAN | TAG_UNDEFINED))

ObjClass* wrenNewSingleClass(WrenVM* vm, int numFields, ObjString* name);
void wrenBindSuperclass(WrenVM* vm, ObjClass* subclass, ObjClass* superclass);
ObjClass* wrenNewClass(WrenVM* vm, ObjClass* superclass, int numFields,
                       ObjString* name);
void wrenBindMethod(WrenVM* vm, ObjClass* classObj, int symbol, Method method);

ObjClosure* wrenNewClosure(WrenVM* vm, ObjFn* fn);

ObjFiber* wrenNewFiber(WrenVM* vm, ObjClosure* closure);
// Grows the fiber's stack to hold needed slots, fixing up pointers into it.
void wrenEnsureStack(WrenVM* vm, ObjFiber* fiber, int needed);

static inline bool wrenHasError(const ObjFiber* fiber)
{
  return !IS_NULL(fiber->error);
}

// The fiber to resume when fiber yields or ends: its caller, unless that one
// has ended or failed in the meantime (transfers can get it there).
static inline ObjFiber* wrenResumableCaller(const ObjFiber* fiber)
{
  ObjFiber* caller = fiber->caller;
  if (caller == NULL || caller->numFrames == 0 || wrenHasError(caller))
  {
    return NULL;
  }
  return caller;
}

// Links fiber to the caller it returns to.
static inline void wrenSetCaller(ObjFiber* fiber, ObjFiber* caller)
{
  fiber->caller = caller;
  caller->callees++;
}

// Unlinks fiber from its caller, which then waits for one callee fewer.
static inline void wrenClearCaller(ObjFiber* fiber)
{
  if (fiber->caller != NULL) fiber->caller->callees--;
  fiber->caller = NULL;
}

static inline void wrenAppendCallFrame(WrenVM* vm, ObjFiber* fiber,
                                       ObjClosure* closure, Value* stackStart)
{
  (void)vm;
  CallFrame* frame = &fiber->frames[fiber->numFrames++];
  frame->stackStart = stackStart;
  frame->closure = closure;
  frame->ip = closure->fn->code.data;
}

ObjForeign* wrenNewForeign(WrenVM* vm, ObjClass* classObj, size_t size);

ObjFn* wrenNewFunction(WrenVM* vm, ObjModule* module, int maxSlots);
// A copy of fn and of the functions it creates, to bind apart from fn.
ObjFn* wrenCloneFunction(WrenVM* vm, ObjFn* fn);
void wrenFunctionBindName(WrenVM* vm, ObjFn* fn, const char* name, int length);

Value wrenNewInstance(WrenVM* vm, ObjClass* classObj);

ObjList* wrenNewList(WrenVM* vm, uint32_t numElements);
void wrenListInsert(WrenVM* vm, ObjList* list, Value value, uint32_t index);
Value wrenListRemoveAt(WrenVM* vm, ObjList* list, uint32_t index);
int wrenListIndexOf(WrenVM* vm, ObjList* list, Value value);

ObjMap* wrenNewMap(WrenVM* vm);
// UNDEFINED_VAL when the key is missing.
Value wrenMapGet(ObjMap* map, Value key);
void wrenMapSet(WrenVM* vm, ObjMap* map, Value key, Value value);
void wrenMapClear(WrenVM* vm, ObjMap* map);
// Returns the removed value, or null.
Value wrenMapRemoveKey(WrenVM* vm, ObjMap* map, Value key);

ObjModule* wrenNewModule(WrenVM* vm, ObjString* name);

Value wrenNewRange(WrenVM* vm, double from, double to, bool isInclusive);

Value wrenNewString(WrenVM* vm, const char* text);
Value wrenNewStringLength(WrenVM* vm, const char* text, size_t length);
// left followed by right, in one allocation.
Value wrenStringConcat(WrenVM* vm, ObjString* left, ObjString* right);
// A string of length bytes for the caller to fill in, then to hand to
// wrenStringFinish before anything else sees it.
ObjString* wrenNewStringUnfilled(WrenVM* vm, size_t length);
void wrenStringFinish(ObjString* string);
// Room for any number as text: -1.12345678901234e-1022 and a terminator.
#define WREN_NUM_BUFFER 24

// Writes value as Num.toString shows it; returns the length.
int wrenFormatNum(double value, char* buffer);
Value wrenNumToString(WrenVM* vm, double value);
// Builds a string from format: "$" takes a C string, "@" a String value.
Value wrenStringFormat(WrenVM* vm, const char* format, ...);
Value wrenStringFromCodePoint(WrenVM* vm, int value);
Value wrenStringFromByte(WrenVM* vm, uint8_t value);
Value wrenStringCodePointAt(WrenVM* vm, ObjString* string, uint32_t index);

static inline bool wrenStringEqualsCString(const ObjString* a,
                                           const char* b, size_t length)
{
  return a->length == length && memcmp(a->value, b, length) == 0;
}

ObjUpvalue* wrenNewUpvalue(WrenVM* vm, ObjFiber* fiber, Value* value);

void wrenGrayObj(WrenVM* vm, Obj* obj);
void wrenGrayValue(WrenVM* vm, Value value);
void wrenGrayBuffer(WrenVM* vm, ValueBuffer* buffer);
void wrenBlackenObjects(WrenVM* vm);

void wrenFreeObj(WrenVM* vm, Obj* obj);

ObjClass* wrenGetClass(WrenVM* vm, Value value);

static inline bool wrenValuesSame(Value a, Value b)
{
  return a == b;
}

bool wrenValuesEqual(Value a, Value b);

static inline bool wrenIsBool(Value value)
{
  return value == TRUE_VAL || value == FALSE_VAL;
}

static inline bool wrenIsObjType(Value value, ObjType type)
{
  return IS_OBJ(value) && AS_OBJ(value)->type == type;
}

static inline Value wrenObjectToValue(Obj* obj)
{
  return (Value)(SIGN_BIT | QNAN | (uint64_t)(uintptr_t)(obj));
}

static inline double wrenValueToNum(Value value)
{
  double num;
  memcpy(&num, &value, sizeof(double));
  return num;
}

static inline Value wrenNumToValue(double num)
{
  Value value;
  memcpy(&value, &num, sizeof(double));
  return value;
}

static inline bool wrenMapIsValidKey(Value arg)
{
  return IS_BOOL(arg)
      || IS_CLASS(arg)
      || IS_NULL(arg)
      || IS_NUM(arg)
      || IS_RANGE(arg)
      || IS_STRING(arg);
}

#endif
