#include <math.h>

#include "wren_primitive.h"

static uint32_t validateIndexValue(WrenVM* vm, uint32_t count, double value,
                                   const char* argName)
{
  if (!wrenValidateIntValue(vm, value, argName)) return UINT32_MAX;

  // Negative indexes count from the end.
  if (value < 0) value = count + value;

  if (value >= 0 && value < count) return (uint32_t)value;

  vm->fiber->error = wrenStringFormat(vm, "$ out of bounds.", argName);
  return UINT32_MAX;
}

bool wrenValidateFn(WrenVM* vm, Value arg, const char* argName)
{
  if (IS_CLOSURE(arg)) return true;
  RETURN_ERROR_FMT("$ must be a function.", argName);
}

bool wrenNumArgumentError(WrenVM* vm, const char* argName)
{
  RETURN_ERROR_FMT("$ must be a number.", argName);
}

bool wrenValidateIntValue(WrenVM* vm, double value, const char* argName)
{
  if (trunc(value) == value) return true;
  RETURN_ERROR_FMT("$ must be an integer.", argName);
}

bool wrenValidateInt(WrenVM* vm, Value arg, const char* argName)
{
  if (!wrenValidateNum(vm, arg, argName)) return false;
  return wrenValidateIntValue(vm, AS_NUM(arg), argName);
}

bool wrenValidateKey(WrenVM* vm, Value arg)
{
  if (wrenMapIsValidKey(arg)) return true;

  RETURN_ERROR("Key must be a value type.");
}

uint32_t wrenValidateIndexArg(WrenVM* vm, Value arg, uint32_t count,
                       const char* argName)
{
  if (!wrenValidateNum(vm, arg, argName)) return UINT32_MAX;
  return validateIndexValue(vm, count, AS_NUM(arg), argName);
}

bool wrenValidateString(WrenVM* vm, Value arg, const char* argName)
{
  if (IS_STRING(arg)) return true;
  RETURN_ERROR_FMT("$ must be a string.", argName);
}

uint32_t wrenCalculateRange(WrenVM* vm, ObjRange* range, uint32_t* length,
                        int* step)
{
  *step = 0;

  // An empty range just past the end is fine, so that list[0..-1] and
  // list[0...list.count] copy a list even when it is empty.
  if (range->from == *length &&
      range->to == (range->isInclusive ? -1.0 : (double)*length))
  {
    *length = 0;
    return 0;
  }

  uint32_t from = validateIndexValue(vm, *length, range->from, "Range start");
  if (from == UINT32_MAX) return UINT32_MAX;

  // The end is checked here: an exclusive end may be one past the last.
  double value = range->to;
  if (!wrenValidateIntValue(vm, value, "Range end")) return UINT32_MAX;

  if (value < 0) value = *length + value;

  if (!range->isInclusive)
  {
    // The same start and end: empty.
    if (value == from)
    {
      *length = 0;
      return from;
    }

    // Make the end inclusive, whichever way the range goes.
    value += value >= from ? -1 : 1;
  }

  if (value < 0 || value >= *length)
  {
    vm->fiber->error = CONST_STRING(vm, "Range end out of bounds.");
    return UINT32_MAX;
  }

  uint32_t to = (uint32_t)value;
  *length = (from > to ? from - to : to - from) + 1;
  *step = from < to ? 1 : -1;
  return from;
}
