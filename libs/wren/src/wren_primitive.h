#ifndef wren_primitive_h
#define wren_primitive_h

#include "wren_vm.h"

// A primitive returns true with its result in args[0], or false after it set
// the fiber's error or switched fibers.

#define DEF_PRIMITIVE(name) \
    static bool prim_##name(WrenVM* vm, Value* args)

#define PRIMITIVE(cls, name, function) \
    do \
    { \
      int symbol = wrenSymbolTableEnsure(vm, \
          &vm->methodNames, name, strlen(name)); \
      Method method; \
      method.type = METHOD_PRIMITIVE; \
      method.as.primitive = prim_##function; \
      wrenBindMethod(vm, cls, symbol, method); \
    } while (false)

#define FUNCTION_CALL(cls, name) \
    do \
    { \
      int symbol = wrenSymbolTableEnsure(vm, \
          &vm->methodNames, name, strlen(name)); \
      Method method; \
      method.type = METHOD_FUNCTION_CALL; \
      method.as.primitive = NULL; \
      wrenBindMethod(vm, cls, symbol, method); \
    } while (false)

#define RETURN_VAL(value) \
    do \
    { \
      args[0] = value; \
      return true; \
    } while (false)

#define RETURN_OBJ(obj)     RETURN_VAL(OBJ_VAL(obj))
#define RETURN_BOOL(value)  RETURN_VAL(BOOL_VAL(value))
#define RETURN_FALSE        RETURN_VAL(FALSE_VAL)
#define RETURN_NULL         RETURN_VAL(NULL_VAL)
#define RETURN_NUM(value)   RETURN_VAL(NUM_VAL(value))
#define RETURN_TRUE         RETURN_VAL(TRUE_VAL)

#define RETURN_ERROR(msg) \
    do \
    { \
      vm->fiber->error = wrenNewStringLength(vm, msg, sizeof(msg) - 1); \
      return false; \
    } while (false)

#define RETURN_ERROR_FMT(...) \
    do \
    { \
      vm->fiber->error = wrenStringFormat(vm, __VA_ARGS__); \
      return false; \
    } while (false)

// Each validator sets the fiber's error and fails when arg is not what is
// named; argName starts the message.
bool wrenValidateFn(WrenVM* vm, Value arg, const char* argName);
// Sets "<argName> must be a number." and fails.
bool wrenNumArgumentError(WrenVM* vm, const char* argName);

// Inline: every arithmetic primitive checks its operand.
static inline bool wrenValidateNum(WrenVM* vm, Value arg, const char* argName)
{
  if (IS_NUM(arg)) return true;
  return wrenNumArgumentError(vm, argName);
}
bool wrenValidateIntValue(WrenVM* vm, double value, const char* argName);
bool wrenValidateInt(WrenVM* vm, Value arg, const char* argName);
bool wrenValidateKey(WrenVM* vm, Value arg);
bool wrenValidateString(WrenVM* vm, Value arg, const char* argName);

// Returns the index arg names within count, or UINT32_MAX after an error.
uint32_t wrenValidateIndexArg(WrenVM* vm, Value arg, uint32_t count,
                       const char* argName);

// Reduces range to the start index, the count (in length) and the direction
// (in step) of the elements it covers in a sequence of length elements.
// Returns UINT32_MAX after an error.
uint32_t wrenCalculateRange(WrenVM* vm, ObjRange* range, uint32_t* length,
                        int* step);

#endif
