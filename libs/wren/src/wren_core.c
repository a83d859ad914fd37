/*
 * Supplies the built-in methods of Wren's core classes as C primitives, and starts up the core
 * module that holds those classes. A primitive finds its receiver in args[0] and its arguments
 * after it; it puts its result back in args[0] and returns true, or returns false when it has set
 * an error or changed vm->fiber, so that the interpreter looks at the fiber again.
 * wrenInitializeCore makes the first classes by hand, runs the Wren part of the core source to get
 * the rest, and then binds the primitives to them by signature. That order matters, because a
 * class has to exist before methods can be bound to it. The last steps fill an operator table from
 * the method symbols and give early objects their class.
 */
#include <ctype.h>
#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "wren_common.h"
#include "wren_core.h"
#include "wren_primitive.h"
#include "wren_string.h"
#include "wren_value.h"

// The part of the core module written in Wren, made into a C string by the
// build.
#include "wren_core.wren.inc"

// For a bool receiver the result is its opposite. null_not returns true and object_not returns
// false whatever the receiver, which together make null and false the falsy values under "!".
DEF_PRIMITIVE(bool_not)
{
  RETURN_BOOL(!AS_BOOL(args[0]));
}

DEF_PRIMITIVE(bool_toString)
{
  if (AS_BOOL(args[0]))
  {
    RETURN_VAL(CONST_STRING(vm, "true"));
  }
  else
  {
    RETURN_VAL(CONST_STRING(vm, "false"));
  }
}

DEF_PRIMITIVE(class_name)
{
  RETURN_OBJ(AS_CLASS(args[0])->name);
}

DEF_PRIMITIVE(class_supertype)
{
  // The superclass pointer is NULL at the root of the class tree, and object_is relies on the same
  // end mark for its walk. Wren code gets null there.
  ObjClass* classObj = AS_CLASS(args[0]);

  // Object has none.
  if (classObj->superclass == NULL) RETURN_NULL;

  RETURN_OBJ(classObj->superclass);
}

DEF_PRIMITIVE(class_toString)
{
  RETURN_OBJ(AS_CLASS(args[0])->name);
}

DEF_PRIMITIVE(class_attributes)
{
  RETURN_VAL(AS_CLASS(args[0])->attributes);
}

DEF_PRIMITIVE(fiber_new)
{
  // The validator sets the error on the running fiber when the argument is not a function, so the
  // primitive only has to return false. The same pattern is used for the other wrenValidate calls
  // that return a bool.
  if (!wrenValidateFn(vm, args[1], "Argument")) return false;

  ObjClosure* closure = AS_CLOSURE(args[1]);
  // A fiber gets at most one value when it starts, because call(_), try(_) and transfer(_) carry
  // just one. A function with two parameters could never have the second one filled, so it is
  // refused here rather than at the first call.
  if (closure->fn->arity > 1)
  {
    RETURN_ERROR("Function cannot take more than one parameter.");
  }

  RETURN_OBJ(wrenNewFiber(vm, closure));
}

DEF_PRIMITIVE(fiber_abort)
{
  // The error slot is what marks a fiber as aborted. Returning false makes the interpreter look at
  // the fiber and start unwinding; with null the slot stays without an error, and returning true
  // lets the fiber carry on.
  vm->fiber->error = args[1];

  // Aborting with null is no error.
  return IS_NULL(args[1]);
}

// Switches to fiber for call, transfer or try (the verb of the messages).
// With hasValue, args[1] is handed over.
static bool runFiber(WrenVM* vm, ObjFiber* fiber, Value* args, bool isCall,
                     bool hasValue, const char* verb)
{
  // This returns false on each path, for an error as well as for a switch, since in both cases the
  // interpreter must look at vm->fiber again. A caller that needs to know which one happened has
  // to test the error of vm->fiber, as fiber_try does. On an error vm->fiber is still the fiber
  // that made the request.
  if (wrenHasError(fiber))
  {
    RETURN_ERROR_FMT("Cannot $ an aborted fiber.", verb);
  }

  if (isCall)
  {
    // A called fiber cannot be called again until it returns; a transfer to
    // it is fine.
    if (fiber->caller != NULL) RETURN_ERROR("Fiber has already been called.");

    // The caller test above does not catch a root fiber, which has no caller of its own, so its
    // state is tested separately.
    if (fiber->state == FIBER_ROOT) RETURN_ERROR("Cannot call root fiber.");

    // Nor can the running one, or one that waits for a callee: every fiber
    // further down the running chain waits for one, so the chain would loop.
    if (fiber == vm->fiber || fiber->callees > 0)
    {
      RETURN_ERROR("Fiber has already been called.");
    }

    // This link is where the fiber's yield goes back to. A transfer skips this block, so it
    // records no caller, and the target keeps whatever caller it had before.
    wrenSetCaller(fiber, vm->fiber);
  }

  if (fiber->numFrames == 0)
  {
    // A fiber without frames has no code left to run. The test comes before any stack is touched,
    // so on this error the stack tops of both fibers are unchanged.
    RETURN_ERROR_FMT("Cannot $ a finished fiber.", verb);
  }

  // The switching fiber gets its result in one slot: drop the value's slot.
  if (hasValue) vm->fiber->stackTop--;

  // (The running fiber is never starting: its ip is not stored yet.)
  if (fiber != vm->fiber && fiber->numFrames == 1 &&
      fiber->frames[0].ip == fiber->frames[0].closure->fn->code.data)
  {
    // Starting: the value is the function's parameter, if it has one.
    if (fiber->frames[0].closure->fn->arity == 1)
    {
      // The parameter is pushed above what the new fiber's stack already holds. For a function
      // |x|, call(5) makes x 5 and call() makes it null; a function without parameters gets
      // nothing pushed and the value is dropped. Reading args[1] still works after the slot was
      // dropped above, because only the stack top moved and nothing has overwritten the slot
      // since.
      fiber->stackTop[0] = hasValue ? args[1] : NULL_VAL;
      fiber->stackTop++;
    }
  }
  else
  {
    // Resuming: the value is what yield() or transfer() returns there.
    fiber->stackTop[-1] = hasValue ? args[1] : NULL_VAL;
  }

  // From here on vm->fiber is the target, and the interpreter loads its frame when it sees false.
  // Code that calls this function and then writes to vm->fiber, such as fiber_try, depends on
  // that.
  vm->fiber = fiber;
  return false;
}

DEF_PRIMITIVE(fiber_call)
{
  return runFiber(vm, AS_FIBER(args[0]), args, true, false, "call");
}

DEF_PRIMITIVE(fiber_call1)
{
  return runFiber(vm, AS_FIBER(args[0]), args, true, true, "call");
}

DEF_PRIMITIVE(fiber_current)
{
  RETURN_OBJ(vm->fiber);
}

DEF_PRIMITIVE(fiber_error)
{
  RETURN_VAL(AS_FIBER(args[0])->error);
}

DEF_PRIMITIVE(fiber_isDone)
{
  // The local variable hides the function runFiber inside this primitive. A fiber counts as done
  // when it has run out of frames or when it was aborted, and these are the two states in which
  // runFiber refuses it.
  ObjFiber* runFiber = AS_FIBER(args[0]);
  RETURN_BOOL(runFiber->numFrames == 0 || wrenHasError(runFiber));
}

DEF_PRIMITIVE(fiber_suspend)
{
  // No fiber to run: the interpreter stops.
  vm->fiber = NULL;
  // The API stack is cleared along with the fiber, so that no pointer into the stack of the
  // suspended fiber stays behind.
  vm->apiStack = NULL;
  return false;
}

DEF_PRIMITIVE(fiber_transfer)
{
  return runFiber(vm, AS_FIBER(args[0]), args, false, false, "transfer to");
}

DEF_PRIMITIVE(fiber_transfer1)
{
  return runFiber(vm, AS_FIBER(args[0]), args, false, true, "transfer to");
}

DEF_PRIMITIVE(fiber_transferError)
{
  // The value is handed over like that of a plain transfer, and then also stored as the error.
  // After the switch vm->fiber is the target, so the error is raised in the target, at the point
  // where it was waiting, and not in the fiber that asked for the transfer.
  runFiber(vm, AS_FIBER(args[0]), args, false, true, "transfer to");
  vm->fiber->error = args[1];
  return false;
}

DEF_PRIMITIVE(fiber_try)
{
  runFiber(vm, AS_FIBER(args[0]), args, true, false, "try");

  // The state goes on the fiber that is now running, so this must follow the switch. When runFiber
  // refused, vm->fiber is still the calling fiber and has an error set; the test keeps that one
  // from being marked as tried. FIBER_TRY tells the interpreter to hand an error of the fiber to
  // its caller as the result of try() rather than abort the caller too.
  if (!wrenHasError(vm->fiber)) vm->fiber->state = FIBER_TRY;
  return false;
}

DEF_PRIMITIVE(fiber_try1)
{
  runFiber(vm, AS_FIBER(args[0]), args, true, true, "try");

  if (!wrenHasError(vm->fiber)) vm->fiber->state = FIBER_TRY;
  return false;
}

DEF_PRIMITIVE(fiber_yield)
{
  // The fiber is kept in a local because vm->fiber is replaced in the next step, while the old
  // fiber still has to be changed afterwards.
  ObjFiber* current = vm->fiber;
  vm->fiber = wrenResumableCaller(current);

  // The caller has to be looked up before this cuts the link. With the link gone, the caller test
  // in runFiber lets the fiber be called again. Setting the state back also ends a try(), so a
  // fiber that was tried once and is later resumed with call() does not go on catching errors.
  wrenClearCaller(current);
  current->state = FIBER_OTHER;

  if (vm->fiber != NULL)
  {
    // The caller's call() returns null.
    vm->fiber->stackTop[-1] = NULL_VAL;
  }

  return false;
}

DEF_PRIMITIVE(fiber_yield1)
{
  // The steps are those of fiber_yield, apart from the value: it goes into the slot on top of the
  // caller's stack, where the result of call() is expected. With no fiber to go back to, vm->fiber
  // is NULL and the interpreter stops.
  ObjFiber* current = vm->fiber;
  vm->fiber = wrenResumableCaller(current);

  wrenClearCaller(current);
  current->state = FIBER_OTHER;

  if (vm->fiber != NULL)
  {
    // The caller's call() returns the value.
    vm->fiber->stackTop[-1] = args[1];

    // When resumed, yield() returns in one slot: drop the value's slot.
    current->stackTop--;
  }

  return false;
}

DEF_PRIMITIVE(fn_new)
{
  if (!wrenValidateFn(vm, args[1], "Argument")) return false;

  // The block argument is the function already.
  RETURN_VAL(args[1]);
}

DEF_PRIMITIVE(fn_arity)
{
  RETURN_NUM(AS_CLOSURE(args[0])->fn->arity);
}

DEF_PRIMITIVE(fn_toString)
{
  RETURN_VAL(CONST_STRING(vm, "<fn>"));
}

DEF_PRIMITIVE(list_filled)
{
  if (!wrenValidateInt(vm, args[1], "Size")) return false;
  // Both bounds are tested on the double, before the cast, because converting a negative or too
  // large double to uint32_t is undefined in C.
  if (AS_NUM(args[1]) < 0) RETURN_ERROR("Size cannot be negative.");
  if (AS_NUM(args[1]) > (double)INT32_MAX) RETURN_ERROR("Size is too large.");

  uint32_t size = (uint32_t)AS_NUM(args[1]);
  ObjList* list = wrenNewList(vm, size);

  for (uint32_t i = 0; i < size; i++)
  {
    // The new list already has its full count, so each slot must be written before anything else
    // uses the list. The same value goes in each time and objects are not cloned: List.filled(3,
    // []) gives three references to one inner list.
    list->elements.data[i] = args[2];
  }

  RETURN_OBJ(list);
}

DEF_PRIMITIVE(list_new)
{
  RETURN_OBJ(wrenNewList(vm, 0));
}

DEF_PRIMITIVE(list_add)
{
  wrenValueBufferWrite(vm, &AS_LIST(args[0])->elements, args[1]);
  // Wren code gets the added element back, not the list, so calls to add() do not chain.
  // list_addCore differs from this only in what it returns.
  RETURN_VAL(args[1]);
}

// Used by list literals: returns the list for the next element.
DEF_PRIMITIVE(list_addCore)
{
  wrenValueBufferWrite(vm, &AS_LIST(args[0])->elements, args[1]);
  RETURN_VAL(args[0]);
}

DEF_PRIMITIVE(list_clear)
{
  wrenValueBufferClear(vm, &AS_LIST(args[0])->elements);
  RETURN_NULL;
}

DEF_PRIMITIVE(list_count)
{
  RETURN_NUM(AS_LIST(args[0])->elements.count);
}

DEF_PRIMITIVE(list_insert)
{
  ObjList* list = AS_LIST(args[0]);

  // count + 1: inserting at the very end is fine.
  uint32_t index = wrenValidateIndexArg(vm, args[1], list->elements.count + 1,
                                 "Index");
  // UINT32_MAX is the validator's failure mark, and the error is set by then. It cannot be
  // mistaken for an index, since valid ones are below the count that was passed in.
  if (index == UINT32_MAX) return false;

  wrenListInsert(vm, list, args[2], index);
  RETURN_VAL(args[2]);
}

DEF_PRIMITIVE(list_iterate)
{
  ObjList* list = AS_LIST(args[0]);

  // The iterator is the index of the last element visited, and null asks for the first. For a list
  // of three the steps are null to 0, 0 to 1, 1 to 2, and then 2 to false, since 2 >= 3 - 1. An
  // empty list gives false at once, so the loop body does not run.
  if (IS_NULL(args[1]))
  {
    if (list->elements.count == 0) RETURN_FALSE;
    RETURN_NUM(0);
  }

  if (!wrenValidateInt(vm, args[1], "Iterator")) return false;

  double index = AS_NUM(args[1]);
  // The count is read afresh at each step, so a list that shrinks during the loop just ends it
  // early. An index outside the list gives false and not an error.
  if (index < 0 || index >= list->elements.count - 1) RETURN_FALSE;

  RETURN_NUM(index + 1);
}

DEF_PRIMITIVE(list_iteratorValue)
{
  ObjList* list = AS_LIST(args[0]);
  uint32_t index = wrenValidateIndexArg(vm, args[1], list->elements.count, "Iterator");
  if (index == UINT32_MAX) return false;

  RETURN_VAL(list->elements.data[index]);
}

// The joined text of a list of strings, numbers, bools and nulls with the
// string sep between them, or null when there is anything else.
DEF_PRIMITIVE(list_joinCore)
{
  ObjList* list = AS_LIST(args[0]);
  // A separator that is not a string also gives null and not an error. That way the Wren code that
  // calls this can tell that the quick join does not apply.
  if (!IS_STRING(args[1])) RETURN_NULL;

  Value joined = wrenJoinValues(vm, list->elements.data, list->elements.count,
                                AS_STRING(args[1]));
  // Undefined is a marker for use inside the VM and must not reach Wren code, so it is turned into
  // null here.
  RETURN_VAL(IS_UNDEFINED(joined) ? NULL_VAL : joined);
}

DEF_PRIMITIVE(list_removeAt)
{
  ObjList* list = AS_LIST(args[0]);
  uint32_t index = wrenValidateIndexArg(vm, args[1], list->elements.count, "Index");
  if (index == UINT32_MAX) return false;

  RETURN_VAL(wrenListRemoveAt(vm, list, index));
}

DEF_PRIMITIVE(list_removeValue)
{
  ObjList* list = AS_LIST(args[0]);
  // The index is looked up first so that a missing value can give null without touching the list.
  // Only the first match is removed.
  int index = wrenListIndexOf(vm, list, args[1]);
  if (index == -1) RETURN_NULL;

  RETURN_VAL(wrenListRemoveAt(vm, list, index));
}

DEF_PRIMITIVE(list_indexOf)
{
  ObjList* list = AS_LIST(args[0]);
  RETURN_NUM(wrenListIndexOf(vm, list, args[1]));
}

DEF_PRIMITIVE(list_swap)
{
  ObjList* list = AS_LIST(args[0]);
  // The arguments are named by their position: "Index 0 out of bounds.".
  uint32_t indexA = wrenValidateIndexArg(vm, args[1], list->elements.count, "Index 0");
  // Both indexes are checked before anything moves, so a bad second index leaves the list as it
  // was. Two equal indexes are allowed and change nothing.
  if (indexA == UINT32_MAX) return false;
  uint32_t indexB = wrenValidateIndexArg(vm, args[2], list->elements.count, "Index 1");
  if (indexB == UINT32_MAX) return false;

  Value a = list->elements.data[indexA];
  list->elements.data[indexA] = list->elements.data[indexB];
  list->elements.data[indexB] = a;

  RETURN_NULL;
}

DEF_PRIMITIVE(list_subscript)
{
  ObjList* list = AS_LIST(args[0]);

  // A number gives the element itself, while a range gives a new list. Anything else is an error.
  if (IS_NUM(args[1]))
  {
    uint32_t index = wrenValidateIndexArg(vm, args[1], list->elements.count,
                                   "Subscript");
    if (index == UINT32_MAX) return false;

    RETURN_VAL(list->elements.data[index]);
  }

  if (!IS_RANGE(args[1]))
  {
    RETURN_ERROR("Subscript must be a number or a range.");
  }

  int step;
  // count goes in as the length of the list and comes back as the number of elements to take, with
  // step set to 1 or -1 for the direction. For [10, 20, 30] the range 1..2 gives start 1, count 2
  // and step 1, so [20, 30]; the range 2..0 gives start 2, count 3 and step -1, so [30, 20, 10].
  uint32_t count = list->elements.count;
  uint32_t start = wrenCalculateRange(vm, AS_RANGE(args[1]), &count, &step);
  if (start == UINT32_MAX) return false;

  ObjList* result = wrenNewList(vm, count);
  for (uint32_t i = 0; i < count; i++)
  {
    // With step -1 the sum is worked out in unsigned 32-bit arithmetic and wraps back to the right
    // index: start 2 and i 1 give 2 + 4294967295, which is 1. The new list already has its count,
    // so this loop must write each slot.
    result->elements.data[i] = list->elements.data[start + i * step];
  }

  RETURN_OBJ(result);
}

DEF_PRIMITIVE(list_subscriptSetter)
{
  ObjList* list = AS_LIST(args[0]);
  uint32_t index = wrenValidateIndexArg(vm, args[1], list->elements.count,
                                 "Subscript");
  if (index == UINT32_MAX) return false;

  list->elements.data[index] = args[2];
  // An assignment is an expression in Wren, so the setter returns the assigned value.
  // map_subscriptSetter does the same.
  RETURN_VAL(args[2]);
}

DEF_PRIMITIVE(map_new)
{
  RETURN_OBJ(wrenNewMap(vm));
}

DEF_PRIMITIVE(map_subscript)
{
  // Only values that can be hashed may be keys; the validator sets the error for others. The
  // primitives that take a key make this check before they touch the map.
  if (!wrenValidateKey(vm, args[1])) return false;

  ObjMap* map = AS_MAP(args[0]);
  Value value = wrenMapGet(map, args[1]);
  // A missing key reads as null, just like a key that was stored with the value null.
  // map_containsKey tells the two apart, because it tests for undefined.
  if (IS_UNDEFINED(value)) RETURN_NULL;

  RETURN_VAL(value);
}

DEF_PRIMITIVE(map_subscriptSetter)
{
  if (!wrenValidateKey(vm, args[1])) return false;

  wrenMapSet(vm, AS_MAP(args[0]), args[1], args[2]);
  RETURN_VAL(args[2]);
}

// Used by map literals: returns the map for the next entry.
DEF_PRIMITIVE(map_addCore)
{
  if (!wrenValidateKey(vm, args[1])) return false;

  wrenMapSet(vm, AS_MAP(args[0]), args[1], args[2]);

  RETURN_VAL(args[0]);
}

DEF_PRIMITIVE(map_clear)
{
  wrenMapClear(vm, AS_MAP(args[0]));
  RETURN_NULL;
}

DEF_PRIMITIVE(map_containsKey)
{
  if (!wrenValidateKey(vm, args[1])) return false;

  RETURN_BOOL(!IS_UNDEFINED(wrenMapGet(AS_MAP(args[0]), args[1])));
}

DEF_PRIMITIVE(map_count)
{
  RETURN_NUM(AS_MAP(args[0])->count);
}

DEF_PRIMITIVE(map_iterate)
{
  ObjMap* map = AS_MAP(args[0]);

  // The iterator is a slot number in the entry table and not a count of visited entries. With keys
  // in slots 2 and 7 the steps are null to 2, 2 to 7, and 7 to false.
  if (map->count == 0) RETURN_FALSE;

  uint32_t index = 0;

  // Past the entry where the last step stopped.
  if (!IS_NULL(args[1]))
  {
    if (!wrenValidateInt(vm, args[1], "Iterator")) return false;

    // The range is tested before the cast, as the conversion of a negative or too large double is
    // undefined. An iterator beyond the table ends the loop without an error, for example when the
    // table has become smaller since the last step.
    if (AS_NUM(args[1]) < 0) RETURN_FALSE;
    if (AS_NUM(args[1]) >= map->capacity) RETURN_FALSE;
    index = (uint32_t)AS_NUM(args[1]);

    index++;
  }

  for (; index < map->capacity; index++)
  {
    // Unused slots have an undefined key and are passed over. The order of a loop is therefore the
    // order of the table, not the order in which entries were added.
    if (!IS_UNDEFINED(map->entries[index].key)) RETURN_NUM(index);
  }

  RETURN_FALSE;
}

DEF_PRIMITIVE(map_remove)
{
  if (!wrenValidateKey(vm, args[1])) return false;

  RETURN_VAL(wrenMapRemoveKey(vm, AS_MAP(args[0]), args[1]));
}

DEF_PRIMITIVE(map_keyIteratorValue)
{
  ObjMap* map = AS_MAP(args[0]);
  // The bound is the capacity and not the count, because the iterator is a slot number: a map with
  // two entries can have one of them in slot 7.
  uint32_t index = wrenValidateIndexArg(vm, args[1], map->capacity, "Iterator");
  if (index == UINT32_MAX) return false;

  MapEntry* entry = &map->entries[index];
  // The slot can be empty if the entry was removed after map_iterate returned it, or if Wren code
  // passes a number of its own. Without this test the undefined marker would get out as a key.
  if (IS_UNDEFINED(entry->key))
  {
    RETURN_ERROR("Invalid map iterator.");
  }

  RETURN_VAL(entry->key);
}

DEF_PRIMITIVE(map_valueIteratorValue)
{
  ObjMap* map = AS_MAP(args[0]);
  uint32_t index = wrenValidateIndexArg(vm, args[1], map->capacity, "Iterator");
  if (index == UINT32_MAX) return false;

  MapEntry* entry = &map->entries[index];
  // The key decides whether the slot is in use, even though the value is what is wanted here.
  if (IS_UNDEFINED(entry->key))
  {
    RETURN_ERROR("Invalid map iterator.");
  }

  RETURN_VAL(entry->value);
}

DEF_PRIMITIVE(null_not)
{
  RETURN_VAL(TRUE_VAL);
}

DEF_PRIMITIVE(null_toString)
{
  RETURN_VAL(CONST_STRING(vm, "null"));
}

DEF_PRIMITIVE(num_fromString)
{
  if (!wrenValidateString(vm, args[1], "Argument")) return false;

  ObjString* string = AS_STRING(args[1]);

  if (string->length == 0) RETURN_NULL;

  // strtod sets errno when it fails but does not reset it on success, so a value left by some
  // earlier call would look like a range error below.
  errno = 0;
  char* end;
  // strtod skips leading spaces itself and stops at the first character that does not fit; the
  // loop after it skips trailing spaces. So "  3.5 " gives 3.5, while "12abc" stops at the "a" and
  // gives null. The end is compared with the stored length, so a zero byte inside the string
  // counts as left over text too.
  double number = strtod(string->value, &end);

  while (*end != '\0' && isspace((unsigned char)*end)) end++;

  if (errno == ERANGE) RETURN_ERROR("Number literal is too large.");

  // Anything left over is no number.
  if (end < string->value + string->length) RETURN_NULL;

  RETURN_NUM(number);
}

DEF_PRIMITIVE(num_infinity)
{
  RETURN_NUM(INFINITY);
}

DEF_PRIMITIVE(num_nan)
{
  RETURN_NUM(NAN);
}

DEF_PRIMITIVE(num_pi)
{
  RETURN_NUM(3.14159265358979323846264338327950288);
}

DEF_PRIMITIVE(num_tau)
{
  RETURN_NUM(6.28318530717958647692528676655900577);
}

DEF_PRIMITIVE(num_largest)
{
  RETURN_NUM(DBL_MAX);
}

DEF_PRIMITIVE(num_smallest)
{
  // DBL_MIN is the smallest positive normal double, not the most negative number; that one is the
  // negated DBL_MAX.
  RETURN_NUM(DBL_MIN);
}

DEF_PRIMITIVE(num_maxSafeInteger)
{
  // This is 2^53 - 1. Up to here each integer has a double of its own, while 2^53 and 2^53 + 1
  // already share one.
  RETURN_NUM(9007199254740991.0);
}

DEF_PRIMITIVE(num_minSafeInteger)
{
  RETURN_NUM(-9007199254740991.0);
}

// The name is pasted after num_, so that the function can be bound under that name with PRIMITIVE.
#define DEF_NUM_CONSTANT(name, value) \
    DEF_PRIMITIVE(num_##name) \
    { \
      RETURN_NUM(value); \
    }

// The type argument picks the return macro, RETURN_NUM or RETURN_BOOL, so one macro serves
// arithmetic and comparison alike. The receiver needs no check, because the method is found
// through its class. Division follows IEEE 754: 1/0 is infinity and 0/0 is NaN, with no error.
#define DEF_NUM_INFIX(name, op, type) \
    DEF_PRIMITIVE(num_##name) \
    { \
      if (!wrenValidateNum(vm, args[1], "Right operand")) return false; \
      RETURN_##type(AS_NUM(args[0]) op AS_NUM(args[1])); \
    }

DEF_NUM_INFIX(minus,    -,  NUM)
DEF_NUM_INFIX(plus,     +,  NUM)
DEF_NUM_INFIX(multiply, *,  NUM)
DEF_NUM_INFIX(divide,   /,  NUM)
DEF_NUM_INFIX(lt,       <,  BOOL)
DEF_NUM_INFIX(gt,       >,  BOOL)
DEF_NUM_INFIX(lte,      <=, BOOL)
DEF_NUM_INFIX(gte,      >=, BOOL)

// Bitwise operators work on 32-bit unsigned integers. The conversion is the
// one x86-64 code does (through a 64-bit integer), without its undefined
// cases.
static uint32_t toUint32(double value)
{
  // Values that do not fit in an int64_t give 0, and so do NaN and both infinities. The lower
  // bound itself does fit, hence the "<" there against ">=" above.
  if (isnan(value) || value >= 9223372036854775808.0 ||
      value < -9223372036854775808.0)
  {
    return 0;
  }
  // The first cast drops the fraction and the second keeps the low 32 bits: 1.9 gives 1, -1 gives
  // 4294967295, and 4294967301 gives 5. Casting a negative double straight to uint32_t would be
  // undefined.
  return (uint32_t)(int64_t)value;
}

// Both sides are made unsigned first, so the result is between 0 and 4294967295 and a double holds
// it exactly. Thus -1 & 255 is 255, and -1 | 0 is 4294967295, not -1.
#define DEF_NUM_BITWISE(name, op) \
    DEF_PRIMITIVE(num_bitwise##name) \
    { \
      if (!wrenValidateNum(vm, args[1], "Right operand")) return false; \
      uint32_t left = toUint32(AS_NUM(args[0])); \
      uint32_t right = toUint32(AS_NUM(args[1])); \
      RETURN_NUM(left op right); \
    }

DEF_NUM_BITWISE(And, &)
DEF_NUM_BITWISE(Or,  |)
DEF_NUM_BITWISE(Xor, ^)

// Shift counts wrap at 32 as on the hardware.
DEF_PRIMITIVE(num_bitwiseLeftShift)
{
  if (!wrenValidateNum(vm, args[1], "Right operand")) return false;
  uint32_t left = toUint32(AS_NUM(args[0]));
  uint32_t right = toUint32(AS_NUM(args[1]));
  // Shifting a 32-bit value by 32 or more is undefined in C, so the count is masked: 1 << 33
  // shifts by 1 and gives 2. Bits pushed past the top are lost.
  RETURN_NUM((uint32_t)(left << (right & 31)));
}

DEF_PRIMITIVE(num_bitwiseRightShift)
{
  if (!wrenValidateNum(vm, args[1], "Right operand")) return false;
  uint32_t left = toUint32(AS_NUM(args[0]));
  uint32_t right = toUint32(AS_NUM(args[1]));
  // The left side is unsigned, so zeros come in from the top and the sign is not kept: -1 >> 28
  // gives 15.
  RETURN_NUM(left >> (right & 31));
}

// fn is placed as plain text before the parenthesis, so it can be a C function or, for negate, the
// minus sign, which makes -(x).
#define DEF_NUM_FN(name, fn) \
    DEF_PRIMITIVE(num_##name) \
    { \
      RETURN_NUM(fn(AS_NUM(args[0]))); \
    }

DEF_NUM_FN(abs,     fabs)
DEF_NUM_FN(acos,    acos)
DEF_NUM_FN(asin,    asin)
DEF_NUM_FN(atan,    atan)
DEF_NUM_FN(cbrt,    cbrt)
DEF_NUM_FN(ceil,    ceil)
DEF_NUM_FN(cos,     cos)
DEF_NUM_FN(floor,   floor)
DEF_NUM_FN(negate,  -)
DEF_NUM_FN(round,   round)
DEF_NUM_FN(sin,     sin)
DEF_NUM_FN(sqrt,    sqrt)
DEF_NUM_FN(tan,     tan)
DEF_NUM_FN(log,     log)
DEF_NUM_FN(log2,    log2)
DEF_NUM_FN(exp,     exp)

DEF_PRIMITIVE(num_mod)
{
  if (!wrenValidateNum(vm, args[1], "Right operand")) return false;
  // fmod keeps the sign of the left operand, so -5 % 3 is -2 and not 1. A right operand of 0 gives
  // NaN and no error.
  RETURN_NUM(fmod(AS_NUM(args[0]), AS_NUM(args[1])));
}

DEF_PRIMITIVE(num_eqeq)
{
  // Comparing with something that is not a number is false, not an error, unlike the ordering
  // operators. Two numbers are compared as doubles, so NaN is not equal to itself.
  if (!IS_NUM(args[1])) RETURN_FALSE;
  RETURN_BOOL(AS_NUM(args[0]) == AS_NUM(args[1]));
}

DEF_PRIMITIVE(num_bangeq)
{
  if (!IS_NUM(args[1])) RETURN_TRUE;
  RETURN_BOOL(AS_NUM(args[0]) != AS_NUM(args[1]));
}

DEF_PRIMITIVE(num_bitwiseNot)
{
  RETURN_NUM(~toUint32(AS_NUM(args[0])));
}

DEF_PRIMITIVE(num_dotDot)
{
  if (!wrenValidateNum(vm, args[1], "Right hand side of range")) return false;

  double from = AS_NUM(args[0]);
  double to = AS_NUM(args[1]);
  // The ends are stored as they are, so they may be fractions and may run downwards. What they
  // mean is settled later, by range_iterate or by a subscript. The last argument is the only
  // difference from num_dotDotDot.
  RETURN_VAL(wrenNewRange(vm, from, to, true));
}

DEF_PRIMITIVE(num_dotDotDot)
{
  if (!wrenValidateNum(vm, args[1], "Right hand side of range")) return false;

  double from = AS_NUM(args[0]);
  double to = AS_NUM(args[1]);
  RETURN_VAL(wrenNewRange(vm, from, to, false));
}

DEF_PRIMITIVE(num_atan2)
{
  if (!wrenValidateNum(vm, args[1], "x value")) return false;

  // The receiver is y and the argument is x, so the signs of both pick the quadrant.
  RETURN_NUM(atan2(AS_NUM(args[0]), AS_NUM(args[1])));
}

DEF_PRIMITIVE(num_min)
{
  if (!wrenValidateNum(vm, args[1], "Other value")) return false;

  double value = AS_NUM(args[0]);
  double other = AS_NUM(args[1]);
  // A comparison with NaN is false, so when either side is NaN the argument is returned: the
  // result is NaN if the argument is NaN, but the other number if only the receiver is. num_max
  // behaves the same way.
  RETURN_NUM(value <= other ? value : other);
}

DEF_PRIMITIVE(num_max)
{
  if (!wrenValidateNum(vm, args[1], "Other value")) return false;

  double value = AS_NUM(args[0]);
  double other = AS_NUM(args[1]);
  RETURN_NUM(value > other ? value : other);
}

DEF_PRIMITIVE(num_clamp)
{
  if (!wrenValidateNum(vm, args[1], "Min value")) return false;
  if (!wrenValidateNum(vm, args[2], "Max value")) return false;

  double value = AS_NUM(args[0]);
  double min = AS_NUM(args[1]);
  double max = AS_NUM(args[2]);
  // The lower bound is tested first and wins if the bounds are given the wrong way round: 5
  // clamped to 10 and 1 gives 10. A NaN receiver fails both tests and comes back unchanged.
  double result = (value < min) ? min : ((value > max) ? max : value);
  RETURN_NUM(result);
}

DEF_PRIMITIVE(num_pow)
{
  if (!wrenValidateNum(vm, args[1], "Power value")) return false;

  RETURN_NUM(pow(AS_NUM(args[0]), AS_NUM(args[1])));
}

DEF_PRIMITIVE(num_fraction)
{
  double dummy;
  // modf gives both parts the sign of the number: -2.5 splits into -0.5 here and -2 in
  // num_truncate.
  RETURN_NUM(modf(AS_NUM(args[0]), &dummy));
}

DEF_PRIMITIVE(num_isInfinity)
{
  RETURN_BOOL(isinf(AS_NUM(args[0])));
}

DEF_PRIMITIVE(num_isInteger)
{
  double value = AS_NUM(args[0]);
  // Infinity has to be ruled out by hand, since trunc leaves it unchanged and the comparison below
  // would hold.
  if (isnan(value) || isinf(value)) RETURN_FALSE;
  RETURN_BOOL(trunc(value) == value);
}

DEF_PRIMITIVE(num_isNan)
{
  RETURN_BOOL(isnan(AS_NUM(args[0])));
}

DEF_PRIMITIVE(num_sign)
{
  double value = AS_NUM(args[0]);
  if (value > 0)
  {
    RETURN_NUM(1);
  }
  else if (value < 0)
  {
    RETURN_NUM(-1);
  }
  else
  {
    // Zero, negative zero and NaN all end up here, since NaN fails both comparisons above.
    RETURN_NUM(0);
  }
}

DEF_PRIMITIVE(num_toString)
{
  RETURN_VAL(wrenNumToString(vm, AS_NUM(args[0])));
}

DEF_PRIMITIVE(num_truncate)
{
  double integer;
  modf(AS_NUM(args[0]), &integer);
  RETURN_NUM(integer);
}

DEF_PRIMITIVE(object_same)
{
  // This is bound to the metaclass of Object, so args[0] is the class and the two values to
  // compare follow it. It uses the built-in comparison even for classes that define their own ==.
  RETURN_BOOL(wrenValuesEqual(args[1], args[2]));
}

DEF_PRIMITIVE(object_not)
{
  RETURN_VAL(FALSE_VAL);
}

DEF_PRIMITIVE(object_eqeq)
{
  RETURN_BOOL(wrenValuesEqual(args[0], args[1]));
}

DEF_PRIMITIVE(object_bangeq)
{
  RETURN_BOOL(!wrenValuesEqual(args[0], args[1]));
}

DEF_PRIMITIVE(object_is)
{
  if (!IS_CLASS(args[1]))
  {
    RETURN_ERROR("Right operand must be a class.");
  }

  // The walk starts at the class of the value itself and goes up one superclass at a time, so a
  // value is also an instance of each class above its own. It ends after the root class, whose
  // superclass is NULL.
  ObjClass* classObj = wrenGetClass(vm, args[0]);
  ObjClass* baseClassObj = AS_CLASS(args[1]);

  do
  {
    if (baseClassObj == classObj) RETURN_BOOL(true);

    classObj = classObj->superclass;
  }
  while (classObj != NULL);

  RETURN_BOOL(false);
}

DEF_PRIMITIVE(object_toString)
{
  ObjClass* classObj = wrenGetClass(vm, args[0]);
  RETURN_VAL(wrenStringFormat(vm, "instance of @", OBJ_VAL(classObj->name)));
}

DEF_PRIMITIVE(object_type)
{
  RETURN_OBJ(wrenGetClass(vm, args[0]));
}

DEF_PRIMITIVE(range_from)
{
  RETURN_NUM(AS_RANGE(args[0])->from);
}

DEF_PRIMITIVE(range_to)
{
  RETURN_NUM(AS_RANGE(args[0])->to);
}

DEF_PRIMITIVE(range_min)
{
  ObjRange* range = AS_RANGE(args[0]);
  // The ends may be in either order, so this is not the same as from: the range 5..2 has min 2 and
  // from 5.
  RETURN_NUM(fmin(range->from, range->to));
}

DEF_PRIMITIVE(range_max)
{
  ObjRange* range = AS_RANGE(args[0]);
  RETURN_NUM(fmax(range->from, range->to));
}

DEF_PRIMITIVE(range_isInclusive)
{
  RETURN_BOOL(AS_RANGE(args[0])->isInclusive);
}

DEF_PRIMITIVE(range_iterate)
{
  ObjRange* range = AS_RANGE(args[0]);

  // An empty range.
  if (range->from == range->to && !range->isInclusive) RETURN_FALSE;

  // The first value is from itself, whichever way the range runs, and the later steps add or take
  // away 1. So 1..3 gives 1, 2, 3; 3..1 gives 3, 2, 1; and 1..2.5 gives 1, 2.
  if (IS_NULL(args[1])) RETURN_NUM(range->from);

  if (!wrenValidateNum(vm, args[1], "Iterator")) return false;

  double iterator = AS_NUM(args[1]);

  // From from towards to.
  if (range->from < range->to)
  {
    iterator++;
    if (iterator > range->to) RETURN_FALSE;
  }
  else
  {
    iterator--;
    // Equal ends come this way as well: 2..2 gives 2 first, and then 1 is below 2 and ends the
    // loop.
    if (iterator < range->to) RETURN_FALSE;
  }

  // An exclusive range leaves out its end only when a step lands on it exactly: 1...3 stops at 2,
  // while 1...2.5 gives 1, 2 just as the inclusive range does.
  if (!range->isInclusive && iterator == range->to) RETURN_FALSE;

  RETURN_NUM(iterator);
}

DEF_PRIMITIVE(range_iteratorValue)
{
  // The iterator is the value.
  RETURN_VAL(args[1]);
}

DEF_PRIMITIVE(range_toString)
{
  ObjRange* range = AS_RANGE(args[0]);

  Value from = wrenNumToString(vm, range->from);
  // Making the second string or the result can start a collection, and at that point only these
  // roots keep the strings alive. The roots form a stack, so each push needs its own pop before
  // returning.
  wrenPushRoot(vm, AS_OBJ(from));

  Value to = wrenNumToString(vm, range->to);
  wrenPushRoot(vm, AS_OBJ(to));

  Value result = wrenStringFormat(vm, "@$@", from,
                                  range->isInclusive ? ".." : "...", to);

  wrenPopRoot(vm);
  wrenPopRoot(vm);
  RETURN_VAL(result);
}

DEF_PRIMITIVE(string_fromCodePoint)
{
  if (!wrenValidateInt(vm, args[1], "Code point")) return false;

  double codePoint = AS_NUM(args[1]);
  // The checks keep the value in the range of Unicode, which also makes the cast to int below lose
  // nothing.
  if (codePoint < 0)
  {
    RETURN_ERROR("Code point cannot be negative.");
  }
  else if (codePoint > 0x10ffff)
  {
    RETURN_ERROR("Code point cannot be greater than 0x10ffff.");
  }

  RETURN_VAL(wrenStringFromCodePoint(vm, (int)codePoint));
}

DEF_PRIMITIVE(string_fromByte)
{
  if (!wrenValidateInt(vm, args[1], "Byte")) return false;
  double byte = AS_NUM(args[1]);
  if (byte < 0)
  {
    RETURN_ERROR("Byte cannot be negative.");
  }
  else if (byte > 0xff)
  {
    RETURN_ERROR("Byte cannot be greater than 0xff.");
  }
  RETURN_VAL(wrenStringFromByte(vm, (uint8_t)byte));
}

DEF_PRIMITIVE(string_byteAt)
{
  ObjString* string = AS_STRING(args[0]);

  uint32_t index = wrenValidateIndexArg(vm, args[1], string->length, "Index");
  if (index == UINT32_MAX) return false;

  // The cast matters where char is signed: the byte 0xC3 has to come out as 195 and not as -61.
  RETURN_NUM((uint8_t)string->value[index]);
}

DEF_PRIMITIVE(string_byteCount)
{
  RETURN_NUM(AS_STRING(args[0])->length);
}

// What iterating counts: the first byte, then each byte that starts a UTF-8
// sequence.
DEF_PRIMITIVE(string_count)
{
  ObjString* string = AS_STRING(args[0]);
  if (string->length == 0) RETURN_NUM(0);

  // The count starts at 1 for the first byte, whatever that byte is, because string_iterate starts
  // at index 0 without looking at it. Bytes of the form 10xxxxxx continue a sequence and are not
  // counted: "aé" is 61 C3 A9, three bytes, and gives 2.
  uint32_t count = 1;
  for (uint32_t i = 1; i < string->length; i++)
  {
    if ((string->value[i] & 0xc0) != 0x80) count++;
  }
  RETURN_NUM(count);
}

DEF_PRIMITIVE(string_codePointAt)
{
  ObjString* string = AS_STRING(args[0]);

  uint32_t index = wrenValidateIndexArg(vm, args[1], string->length, "Index");
  if (index == UINT32_MAX) return false;

  // In the middle of a UTF-8 sequence.
  const uint8_t* bytes = (uint8_t*)string->value;
  // The index counts bytes, so it can point inside a sequence. That gives -1, which is not a code
  // point, rather than an error.
  if ((bytes[index] & 0xc0) == 0x80) RETURN_NUM(-1);

  RETURN_NUM(wrenUtf8Decode((uint8_t*)string->value + index,
                            string->length - index));
}

DEF_PRIMITIVE(string_contains)
{
  if (!wrenValidateString(vm, args[1], "Argument")) return false;

  ObjString* string = AS_STRING(args[0]);
  ObjString* search = AS_STRING(args[1]);

  RETURN_BOOL(wrenStringFind(string, search, 0) != UINT32_MAX);
}

DEF_PRIMITIVE(string_endsWith)
{
  if (!wrenValidateString(vm, args[1], "Argument")) return false;

  ObjString* string = AS_STRING(args[0]);
  ObjString* search = AS_STRING(args[1]);

  // This must come before the comparison: the lengths are unsigned, so with a longer search string
  // the subtraction would wrap and memcmp would read outside the string. An empty search string
  // compares zero bytes and gives true.
  if (search->length > string->length) RETURN_FALSE;

  RETURN_BOOL(memcmp(string->value + string->length - search->length,
                     search->value, search->length) == 0);
}

DEF_PRIMITIVE(string_indexOf1)
{
  if (!wrenValidateString(vm, args[1], "Argument")) return false;

  ObjString* string = AS_STRING(args[0]);
  ObjString* search = AS_STRING(args[1]);

  uint32_t index = wrenStringFind(string, search, 0);
  // The result is a byte offset and not a count of characters, so it fits byteAt_ and the
  // subscripts. In "éa" the "a" is at 2.
  RETURN_NUM(index == UINT32_MAX ? -1 : (int)index);
}

DEF_PRIMITIVE(string_indexOf2)
{
  if (!wrenValidateString(vm, args[1], "Argument")) return false;

  ObjString* string = AS_STRING(args[0]);
  ObjString* search = AS_STRING(args[1]);
  uint32_t start = wrenValidateIndexArg(vm, args[2], string->length, "Start");
  if (start == UINT32_MAX) return false;

  uint32_t index = wrenStringFind(string, search, start);
  RETURN_NUM(index == UINT32_MAX ? -1 : (int)index);
}

DEF_PRIMITIVE(string_iterate)
{
  ObjString* string = AS_STRING(args[0]);

  if (IS_NULL(args[1]))
  {
    if (string->length == 0) RETURN_FALSE;
    RETURN_NUM(0);
  }

  if (!wrenValidateInt(vm, args[1], "Iterator")) return false;

  // An iterator outside the string ends the loop and is no error. Testing it on the double keeps
  // the cast below within its range.
  if (AS_NUM(args[1]) < 0) RETURN_FALSE;
  if (AS_NUM(args[1]) >= string->length) RETURN_FALSE;
  uint32_t index = (uint32_t)AS_NUM(args[1]);

  // To the start of the next UTF-8 sequence.
  do
  {
    // The iterator is a byte index. For "é!", the bytes C3 A9 21, the steps are null to 0, then
    // past the A9 to 2, and then false. A string that ends in the middle of a sequence ends the
    // loop as well.
    index++;
    if (index >= string->length) RETURN_FALSE;
  } while ((string->value[index] & 0xc0) == 0x80);

  RETURN_NUM(index);
}

DEF_PRIMITIVE(string_iterateByte)
{
  ObjString* string = AS_STRING(args[0]);

  if (IS_NULL(args[1]))
  {
    if (string->length == 0) RETURN_FALSE;
    RETURN_NUM(0);
  }

  if (!wrenValidateInt(vm, args[1], "Iterator")) return false;

  if (AS_NUM(args[1]) < 0) RETURN_FALSE;
  if (AS_NUM(args[1]) >= string->length) RETURN_FALSE;
  uint32_t index = (uint32_t)AS_NUM(args[1]);

  // Unlike string_iterate this stops at each byte, including those in the middle of a UTF-8
  // sequence.
  index++;
  if (index >= string->length) RETURN_FALSE;

  RETURN_NUM(index);
}

DEF_PRIMITIVE(string_iteratorValue)
{
  ObjString* string = AS_STRING(args[0]);
  uint32_t index = wrenValidateIndexArg(vm, args[1], string->length, "Iterator");
  if (index == UINT32_MAX) return false;

  RETURN_VAL(wrenStringCodePointAt(vm, string, index));
}

DEF_PRIMITIVE(string_split)
{
  // AS_STRING may only be used on a string, so the type test has to stay on the left of the ||.
  if (!IS_STRING(args[1]) || AS_STRING(args[1])->length == 0)
  {
    RETURN_ERROR("Delimiter must be a non-empty string.");
  }
  RETURN_OBJ(wrenStringSplit(vm, AS_STRING(args[0]), AS_STRING(args[1])));
}

DEF_PRIMITIVE(string_replace)
{
  if (!IS_STRING(args[1]) || AS_STRING(args[1])->length == 0)
  {
    RETURN_ERROR("From must be a non-empty string.");
  }
  if (!IS_STRING(args[2])) RETURN_ERROR("To must be a string.");
  RETURN_VAL(wrenStringReplace(vm, AS_STRING(args[0]), AS_STRING(args[1]),
                               AS_STRING(args[2])));
}

DEF_PRIMITIVE(string_startsWith)
{
  if (!wrenValidateString(vm, args[1], "Argument")) return false;

  ObjString* string = AS_STRING(args[0]);
  ObjString* search = AS_STRING(args[1]);

  // memcmp reads search->length bytes from both strings, so a longer search string has to be ruled
  // out first.
  if (search->length > string->length) RETURN_FALSE;

  RETURN_BOOL(memcmp(string->value, search->value, search->length) == 0);
}

DEF_PRIMITIVE(string_plus)
{
  if (!wrenValidateString(vm, args[1], "Right operand")) return false;
  RETURN_VAL(wrenStringConcat(vm, AS_STRING(args[0]), AS_STRING(args[1])));
}

DEF_PRIMITIVE(string_subscript)
{
  ObjString* string = AS_STRING(args[0]);

  if (IS_NUM(args[1]))
  {
    uint32_t index = wrenValidateIndexArg(vm, args[1], string->length, "Subscript");
    if (index == UINT32_MAX) return false;

    // The index counts bytes, but the result is the whole code point that starts there: "é"[0] is
    // the full two-byte character.
    RETURN_VAL(wrenStringCodePointAt(vm, string, index));
  }

  if (!IS_RANGE(args[1]))
  {
    RETURN_ERROR("Subscript must be a number or a range.");
  }

  int step;
  // The range is applied to byte positions, with count going in as the byte length and coming back
  // as the number of positions to cover, as in list_subscript.
  uint32_t count = string->length;
  uint32_t start = wrenCalculateRange(vm, AS_RANGE(args[1]), &count, &step);
  if (start == UINT32_MAX) return false;

  RETURN_VAL(wrenNewStringFromRange(vm, string, (int)start, count, step));
}

DEF_PRIMITIVE(string_toString)
{
  RETURN_VAL(args[0]);
}

DEF_PRIMITIVE(system_clock)
{
  // clock() measures the processor time used by the program, not the time of day, so the
  // difference between two readings is what is useful.
  RETURN_NUM((double)clock() / CLOCKS_PER_SEC);
}

DEF_PRIMITIVE(system_gc)
{
  wrenCollectGarbage(vm);
  RETURN_NULL;
}

DEF_PRIMITIVE(system_writeString)
{
  if (!wrenValidateString(vm, args[1], "Argument")) return false;

  // The host may leave the write function unset; then the output is dropped and the method still
  // returns its argument.
  if (vm->config.writeFn != NULL)
  {
    vm->config.writeFn(vm, AS_CSTRING(args[1]));
  }

  RETURN_VAL(args[1]);
}

// A class defined by hand, before the core source runs.
static ObjClass* defineClass(WrenVM* vm, ObjModule* module, const char* name)
{
  ObjString* nameString = AS_STRING(wrenNewString(vm, name));
  // Making the class and defining the variable can both start a collection, and until the module
  // holds the class nothing else refers to these two objects. Once it is defined, the module
  // variable keeps the class alive, so the roots can go.
  wrenPushRoot(vm, (Obj*)nameString);

  // The class starts without fields, superclass or metaclass. The caller has to set the last two
  // itself, since the normal way of making a class needs Object and Class to exist already.
  ObjClass* classObj = wrenNewSingleClass(vm, 0, nameString);
  wrenPushRoot(vm, (Obj*)classObj);

  wrenDefineVariable(vm, module, name, nameString->length, OBJ_VAL(classObj),
                     NULL);

  wrenPopRoot(vm);
  wrenPopRoot(vm);
  return classObj;
}

void wrenInitializeCore(WrenVM* vm)
{
  // The module is kept as a root until the module map holds it, because adding the map entry can
  // allocate.
  ObjModule* coreModule = wrenNewModule(vm, NULL);
  wrenPushRoot(vm, (Obj*)coreModule);

  // The core module's key in the module map is null.
  wrenMapSet(vm, vm->modules, NULL_VAL, OBJ_VAL(coreModule));
  wrenPopRoot(vm);

  // Object, Class and Object's metaclass refer to each other, so they are
  // wired up by hand.
  vm->objectClass = defineClass(vm, coreModule, "Object");
  PRIMITIVE(vm->objectClass, "!", object_not);
  PRIMITIVE(vm->objectClass, "==(_)", object_eqeq);
  PRIMITIVE(vm->objectClass, "!=(_)", object_bangeq);
  PRIMITIVE(vm->objectClass, "is(_)", object_is);
  PRIMITIVE(vm->objectClass, "toString", object_toString);
  PRIMITIVE(vm->objectClass, "type", object_type);

  vm->classClass = defineClass(vm, coreModule, "Class");
  // Binding a superclass copies its methods into the subclass, so the methods of Object must be
  // bound before this line. A primitive added to a class later does not reach subclasses that were
  // bound already.
  wrenBindSuperclass(vm, vm->classClass, vm->objectClass);
  PRIMITIVE(vm->classClass, "name", class_name);
  PRIMITIVE(vm->classClass, "supertype", class_supertype);
  PRIMITIVE(vm->classClass, "toString", class_toString);
  PRIMITIVE(vm->classClass, "attributes", class_attributes);

  ObjClass* objectMetaclass = defineClass(vm, coreModule, "Object metaclass");

  // The chain of classes is Object, its metaclass, Class, and then Class again, which is its own
  // class. That loop is what ends the chain.
  vm->objectClass->obj.classObj = objectMetaclass;
  objectMetaclass->obj.classObj = vm->classClass;
  vm->classClass->obj.classObj = vm->classClass;

  // This comes after the methods of Class are bound, so that Object takes them over through its
  // metaclass and Object.name works.
  wrenBindSuperclass(vm, objectMetaclass, vm->classClass);

  PRIMITIVE(objectMetaclass, "same(_,_)", object_same);

  // Running the core source creates the remaining classes, which needs the objectClass and
  // classClass set above. The lookups below rely on the names it defines. Passing NULL as the
  // module selects the core module.
  wrenInterpret(vm, NULL, coreModuleSource);

  vm->boolClass = AS_CLASS(wrenFindVariable(vm, coreModule, "Bool"));
  PRIMITIVE(vm->boolClass, "toString", bool_toString);
  PRIMITIVE(vm->boolClass, "!", bool_not);

  vm->fiberClass = AS_CLASS(wrenFindVariable(vm, coreModule, "Fiber"));
  // The class of a class object is its metaclass, so a primitive bound there is a static method,
  // called as Fiber.new(...). The ones bound to fiberClass itself are called on a fiber.
  PRIMITIVE(vm->fiberClass->obj.classObj, "new(_)", fiber_new);
  PRIMITIVE(vm->fiberClass->obj.classObj, "abort(_)", fiber_abort);
  PRIMITIVE(vm->fiberClass->obj.classObj, "current", fiber_current);
  PRIMITIVE(vm->fiberClass->obj.classObj, "suspend()", fiber_suspend);
  PRIMITIVE(vm->fiberClass->obj.classObj, "yield()", fiber_yield);
  PRIMITIVE(vm->fiberClass->obj.classObj, "yield(_)", fiber_yield1);
  PRIMITIVE(vm->fiberClass, "call()", fiber_call);
  PRIMITIVE(vm->fiberClass, "call(_)", fiber_call1);
  PRIMITIVE(vm->fiberClass, "error", fiber_error);
  PRIMITIVE(vm->fiberClass, "isDone", fiber_isDone);
  PRIMITIVE(vm->fiberClass, "transfer()", fiber_transfer);
  PRIMITIVE(vm->fiberClass, "transfer(_)", fiber_transfer1);
  PRIMITIVE(vm->fiberClass, "transferError(_)", fiber_transferError);
  PRIMITIVE(vm->fiberClass, "try()", fiber_try);
  PRIMITIVE(vm->fiberClass, "try(_)", fiber_try1);

  vm->fnClass = AS_CLASS(wrenFindVariable(vm, coreModule, "Fn"));
  PRIMITIVE(vm->fnClass->obj.classObj, "new(_)", fn_new);

  PRIMITIVE(vm->fnClass, "arity", fn_arity);

  // One entry for each number of arguments from 0 to 16, since the signature is part of a method's
  // name. These have no C function here: the interpreter handles this kind of method by calling
  // the closure that is the receiver.
  FUNCTION_CALL(vm->fnClass, "call()");
  FUNCTION_CALL(vm->fnClass, "call(_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_,_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_,_,_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_,_,_,_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_,_,_,_,_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_,_,_,_,_,_,_,_,_,_)");
  FUNCTION_CALL(vm->fnClass, "call(_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_)");

  PRIMITIVE(vm->fnClass, "toString", fn_toString);

  vm->nullClass = AS_CLASS(wrenFindVariable(vm, coreModule, "Null"));
  PRIMITIVE(vm->nullClass, "!", null_not);
  PRIMITIVE(vm->nullClass, "toString", null_toString);

  vm->numClass = AS_CLASS(wrenFindVariable(vm, coreModule, "Num"));
  PRIMITIVE(vm->numClass->obj.classObj, "fromString(_)", num_fromString);
  PRIMITIVE(vm->numClass->obj.classObj, "infinity", num_infinity);
  PRIMITIVE(vm->numClass->obj.classObj, "nan", num_nan);
  PRIMITIVE(vm->numClass->obj.classObj, "pi", num_pi);
  PRIMITIVE(vm->numClass->obj.classObj, "tau", num_tau);
  PRIMITIVE(vm->numClass->obj.classObj, "largest", num_largest);
  PRIMITIVE(vm->numClass->obj.classObj, "smallest", num_smallest);
  PRIMITIVE(vm->numClass->obj.classObj, "maxSafeInteger", num_maxSafeInteger);
  PRIMITIVE(vm->numClass->obj.classObj, "minSafeInteger", num_minSafeInteger);
  PRIMITIVE(vm->numClass, "-(_)", num_minus);
  PRIMITIVE(vm->numClass, "+(_)", num_plus);
  PRIMITIVE(vm->numClass, "*(_)", num_multiply);
  PRIMITIVE(vm->numClass, "/(_)", num_divide);
  PRIMITIVE(vm->numClass, "<(_)", num_lt);
  PRIMITIVE(vm->numClass, ">(_)", num_gt);
  PRIMITIVE(vm->numClass, "<=(_)", num_lte);
  PRIMITIVE(vm->numClass, ">=(_)", num_gte);
  PRIMITIVE(vm->numClass, "&(_)", num_bitwiseAnd);
  PRIMITIVE(vm->numClass, "|(_)", num_bitwiseOr);
  PRIMITIVE(vm->numClass, "^(_)", num_bitwiseXor);
  PRIMITIVE(vm->numClass, "<<(_)", num_bitwiseLeftShift);
  PRIMITIVE(vm->numClass, ">>(_)", num_bitwiseRightShift);
  PRIMITIVE(vm->numClass, "abs", num_abs);
  PRIMITIVE(vm->numClass, "acos", num_acos);
  PRIMITIVE(vm->numClass, "asin", num_asin);
  PRIMITIVE(vm->numClass, "atan", num_atan);
  PRIMITIVE(vm->numClass, "cbrt", num_cbrt);
  PRIMITIVE(vm->numClass, "ceil", num_ceil);
  PRIMITIVE(vm->numClass, "cos", num_cos);
  PRIMITIVE(vm->numClass, "floor", num_floor);
  // The signature sets this apart from subtraction: "-" has no argument list, while "-(_)" takes
  // one argument. "atan" and "atan(_)" are two methods in the same way.
  PRIMITIVE(vm->numClass, "-", num_negate);
  PRIMITIVE(vm->numClass, "round", num_round);
  PRIMITIVE(vm->numClass, "min(_)", num_min);
  PRIMITIVE(vm->numClass, "max(_)", num_max);
  PRIMITIVE(vm->numClass, "clamp(_,_)", num_clamp);
  PRIMITIVE(vm->numClass, "sin", num_sin);
  PRIMITIVE(vm->numClass, "sqrt", num_sqrt);
  PRIMITIVE(vm->numClass, "tan", num_tan);
  PRIMITIVE(vm->numClass, "log", num_log);
  PRIMITIVE(vm->numClass, "log2", num_log2);
  PRIMITIVE(vm->numClass, "exp", num_exp);
  PRIMITIVE(vm->numClass, "%(_)", num_mod);
  PRIMITIVE(vm->numClass, "~", num_bitwiseNot);
  PRIMITIVE(vm->numClass, "..(_)", num_dotDot);
  PRIMITIVE(vm->numClass, "...(_)", num_dotDotDot);
  PRIMITIVE(vm->numClass, "atan(_)", num_atan2);
  PRIMITIVE(vm->numClass, "pow(_)", num_pow);
  PRIMITIVE(vm->numClass, "fraction", num_fraction);
  PRIMITIVE(vm->numClass, "isInfinity", num_isInfinity);
  PRIMITIVE(vm->numClass, "isInteger", num_isInteger);
  PRIMITIVE(vm->numClass, "isNan", num_isNan);
  PRIMITIVE(vm->numClass, "sign", num_sign);
  PRIMITIVE(vm->numClass, "toString", num_toString);
  PRIMITIVE(vm->numClass, "truncate", num_truncate);

  // These are defined just so that 0 and -0 are equal, which is specified by
  // IEEE 754 even though they have different bit representations.
  PRIMITIVE(vm->numClass, "==(_)", num_eqeq);
  PRIMITIVE(vm->numClass, "!=(_)", num_bangeq);

  vm->stringClass = AS_CLASS(wrenFindVariable(vm, coreModule, "String"));
  PRIMITIVE(vm->stringClass->obj.classObj, "fromCodePoint(_)", string_fromCodePoint);
  PRIMITIVE(vm->stringClass->obj.classObj, "fromByte(_)", string_fromByte);
  PRIMITIVE(vm->stringClass, "+(_)", string_plus);
  PRIMITIVE(vm->stringClass, "[_]", string_subscript);
  PRIMITIVE(vm->stringClass, "byteAt_(_)", string_byteAt);
  PRIMITIVE(vm->stringClass, "byteCount_", string_byteCount);
  PRIMITIVE(vm->stringClass, "codePointAt_(_)", string_codePointAt);
  PRIMITIVE(vm->stringClass, "count", string_count);
  PRIMITIVE(vm->stringClass, "contains(_)", string_contains);
  PRIMITIVE(vm->stringClass, "endsWith(_)", string_endsWith);
  PRIMITIVE(vm->stringClass, "indexOf(_)", string_indexOf1);
  PRIMITIVE(vm->stringClass, "indexOf(_,_)", string_indexOf2);
  PRIMITIVE(vm->stringClass, "iterate(_)", string_iterate);
  PRIMITIVE(vm->stringClass, "iterateByte_(_)", string_iterateByte);
  PRIMITIVE(vm->stringClass, "iteratorValue(_)", string_iteratorValue);
  PRIMITIVE(vm->stringClass, "replace(_,_)", string_replace);
  PRIMITIVE(vm->stringClass, "split(_)", string_split);
  PRIMITIVE(vm->stringClass, "startsWith(_)", string_startsWith);
  PRIMITIVE(vm->stringClass, "toString", string_toString);

  vm->listClass = AS_CLASS(wrenFindVariable(vm, coreModule, "List"));
  // Static methods go on the metaclass, as for the other classes. list_filled therefore finds its
  // size in args[1] and the value in args[2], after the class.
  PRIMITIVE(vm->listClass->obj.classObj, "filled(_,_)", list_filled);
  PRIMITIVE(vm->listClass->obj.classObj, "new()", list_new);
  PRIMITIVE(vm->listClass, "[_]", list_subscript);
  PRIMITIVE(vm->listClass, "[_]=(_)", list_subscriptSetter);
  PRIMITIVE(vm->listClass, "add(_)", list_add);
  PRIMITIVE(vm->listClass, "addCore_(_)", list_addCore);
  PRIMITIVE(vm->listClass, "clear()", list_clear);
  PRIMITIVE(vm->listClass, "count", list_count);
  PRIMITIVE(vm->listClass, "insert(_,_)", list_insert);
  PRIMITIVE(vm->listClass, "iterate(_)", list_iterate);
  PRIMITIVE(vm->listClass, "iteratorValue(_)", list_iteratorValue);
  PRIMITIVE(vm->listClass, "joinCore_(_)", list_joinCore);
  PRIMITIVE(vm->listClass, "removeAt(_)", list_removeAt);
  PRIMITIVE(vm->listClass, "remove(_)", list_removeValue);
  PRIMITIVE(vm->listClass, "indexOf(_)", list_indexOf);
  PRIMITIVE(vm->listClass, "swap(_,_)", list_swap);

  vm->mapClass = AS_CLASS(wrenFindVariable(vm, coreModule, "Map"));
  PRIMITIVE(vm->mapClass->obj.classObj, "new()", map_new);
  PRIMITIVE(vm->mapClass, "[_]", map_subscript);
  PRIMITIVE(vm->mapClass, "[_]=(_)", map_subscriptSetter);
  PRIMITIVE(vm->mapClass, "addCore_(_,_)", map_addCore);
  PRIMITIVE(vm->mapClass, "clear()", map_clear);
  PRIMITIVE(vm->mapClass, "containsKey(_)", map_containsKey);
  PRIMITIVE(vm->mapClass, "count", map_count);
  PRIMITIVE(vm->mapClass, "remove(_)", map_remove);
  PRIMITIVE(vm->mapClass, "iterate(_)", map_iterate);
  PRIMITIVE(vm->mapClass, "keyIteratorValue_(_)", map_keyIteratorValue);
  PRIMITIVE(vm->mapClass, "valueIteratorValue_(_)", map_valueIteratorValue);

  vm->rangeClass = AS_CLASS(wrenFindVariable(vm, coreModule, "Range"));
  PRIMITIVE(vm->rangeClass, "from", range_from);
  PRIMITIVE(vm->rangeClass, "to", range_to);
  PRIMITIVE(vm->rangeClass, "min", range_min);
  PRIMITIVE(vm->rangeClass, "max", range_max);
  PRIMITIVE(vm->rangeClass, "isInclusive", range_isInclusive);
  PRIMITIVE(vm->rangeClass, "iterate(_)", range_iterate);
  PRIMITIVE(vm->rangeClass, "iteratorValue(_)", range_iteratorValue);
  PRIMITIVE(vm->rangeClass, "toString", range_toString);

  ObjClass* systemClass = AS_CLASS(wrenFindVariable(vm, coreModule, "System"));
  PRIMITIVE(systemClass->obj.classObj, "clock", system_clock);
  PRIMITIVE(systemClass->obj.classObj, "gc()", system_gc);
  PRIMITIVE(systemClass->obj.classObj, "writeString_(_)", system_writeString);

  // This maps signatures to operator codes. Each name here must also be bound by a PRIMITIVE
  // above, because the loop below uses the symbol it looks up as an index without testing whether
  // it was found.
  static const struct { const char* name; NumOperator op; } numOperators[] = {
    {"+(_)", NUM_OP_PLUS}, {"-(_)", NUM_OP_MINUS}, {"*(_)", NUM_OP_MULTIPLY},
    {"/(_)", NUM_OP_DIVIDE}, {"%(_)", NUM_OP_MOD}, {"<(_)", NUM_OP_LT},
    {">(_)", NUM_OP_GT}, {"<=(_)", NUM_OP_LTE}, {">=(_)", NUM_OP_GTE},
    {"==(_)", NUM_OP_EQ}, {"!=(_)", NUM_OP_NEQ},
    {"iterate(_)", SEQ_OP_ITERATE}, {"iteratorValue(_)", SEQ_OP_ITERATOR_VALUE},
    {"[_]", SEQ_OP_SUBSCRIPT}
  };
  // The table is indexed by method symbol and has as many entries as there are symbols now, so it
  // must be built after the primitives have been bound. Code that runs later can add symbols
  // beyond its end, which is why the count is kept with it: a symbol at or above numOperatorCount
  // has no entry.
  vm->numOperatorCount = vm->methodNames.count;
  vm->numOperators = (uint8_t*)wrenReallocate(vm, NULL, 0,
                                              (size_t)vm->numOperatorCount);
  // Most symbols are no operator and keep this mark. Filling by bytes works because each entry is
  // a single byte.
  memset(vm->numOperators, NUM_OP_NONE, (size_t)vm->numOperatorCount);
  for (size_t i = 0; i < sizeof(numOperators) / sizeof(numOperators[0]); i++)
  {
    int symbol = wrenSymbolTableFind(&vm->methodNames, numOperators[i].name,
                                     strlen(numOperators[i].name));
    // If "+(_)" has symbol 40, for example, entry 40 becomes NUM_OP_PLUS. The codes are stored as
    // bytes, so their values have to stay below 256.
    vm->numOperators[symbol] = (uint8_t)numOperators[i].op;
  }

  // Objects made while bootstrapping, before their class existed, get it now.
  for (Obj* obj = vm->first; obj != NULL; obj = obj->next)
  {
    // This has to run after all the class fields used below are set. Names, functions and closures
    // made while the core source was compiled and run may have been created when these fields were
    // still empty.
    switch (obj->type)
    {
      case OBJ_STRING:  obj->classObj = vm->stringClass; break;
      // A bare function and the closure around it share the class Fn.
      case OBJ_FN:
      case OBJ_CLOSURE: obj->classObj = vm->fnClass; break;
      case OBJ_FIBER:   obj->classObj = vm->fiberClass; break;
      case OBJ_LIST:    obj->classObj = vm->listClass; break;
      case OBJ_MAP:     obj->classObj = vm->mapClass; break;
      case OBJ_RANGE:   obj->classObj = vm->rangeClass; break;
      // Objects of other types, such as the classes themselves, keep the class pointer they have.
      // For Object and Class that is the wiring done by hand above.
      default: break;
    }
  }
}
