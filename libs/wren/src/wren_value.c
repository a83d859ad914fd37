/*
 * Creates, changes, marks and frees the heap objects of the Wren VM, and holds the core operations
 * on lists, maps, strings and number formatting. A constructor allocates its block and initObj
 * links it into vm->first; from then on a later allocation may run a collection, so objects under
 * construction are rooted with wrenPushRoot or have their parts allocated first. In the mark phase
 * wrenGrayObj queues reachable objects on vm->gray and wrenBlackenObjects empties that queue,
 * queuing what each object refers to; wrenFreeObj releases an object with the memory it owns.
 * Strings store their hash when they are completed, and map lookup and wrenValuesEqual both rely
 * on it.
 */
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "wren_value.h"
#include "wren_vm.h"

// Frames a new fiber starts with; the array grows as calls nest.
#define INITIAL_CALL_FRAMES 4

// Maps grow at this load and shrink when half that is reached.
#define MAP_LOAD_PERCENT 75
// Has to be a power of two, like GROW_FACTOR, because findEntry and resizeMap wrap their probes
// with capacity - 1 as a bit mask.
#define MIN_CAPACITY 16
#define GROW_FACTOR 2

DEFINE_BUFFER(Value, Value);
DEFINE_BUFFER(Method, Method);

// Puts the header on a freshly allocated block and links it at the head of vm->first. The type
// must match the real struct, since blackenObject and wrenFreeObj cast by it. Once linked, the
// object is known to the collector but not yet reachable, so callers fill in its fields before
// they allocate again, or root it.
static void initObj(WrenVM* vm, Obj* obj, ObjType type, ObjClass* classObj)
{
  obj->type = type;
  obj->isDark = false;
  obj->classObj = classObj;
  obj->next = vm->first;
  vm->first = obj;
}

// Leaves the class without a superclass and without a class of its own; the caller sets both.
// wrenGrayObj skips the NULLs if a collection comes in between.
ObjClass* wrenNewSingleClass(WrenVM* vm, int numFields, ObjString* name)
{
  ObjClass* classObj = ALLOCATE(vm, ObjClass);
  initObj(vm, &classObj->obj, OBJ_CLASS, NULL);
  classObj->superclass = NULL;
  classObj->numFields = numFields;
  classObj->name = name;
  classObj->attributes = NULL_VAL;
  wrenMethodBufferInit(&classObj->methods);
  return classObj;
}

// Inherits by copying the superclass's whole method table, so a call needs one index by symbol and
// no walk up the chain. It has to run before the subclass binds methods of its own, which the copy
// would overwrite, and methods bound to the superclass afterwards do not reach the subclass.
void wrenBindSuperclass(WrenVM* vm, ObjClass* subclass, ObjClass* superclass)
{
  subclass->superclass = superclass;

  // Instances hold the inherited fields first.
  if (subclass->numFields != -1)
  {
    // With 2 inherited fields and 3 declared ones the total becomes 5: fields 0 and 1 are
    // inherited, 2 to 4 are the subclass's own. A numFields of -1 is a mark rather than a count,
    // so nothing is added to it.
    subclass->numFields += superclass->numFields;
  }

  for (int i = 0; i < superclass->methods.count; i++)
  {
    wrenBindMethod(vm, subclass, i, superclass->methods.data[i]);
  }
}

// Builds the pair of class and metaclass. Several allocations follow each other here, so whatever
// is not yet held by a reachable object is kept on the root stack; name and superclass are not
// rooted here and have to be reachable through the caller.
ObjClass* wrenNewClass(WrenVM* vm, ObjClass* superclass, int numFields,
                       ObjString* name)
{
  Value metaclassName = wrenStringFormat(vm, "@ metaclass", OBJ_VAL(name));
  wrenPushRoot(vm, AS_OBJ(metaclassName));

  ObjClass* metaclass = wrenNewSingleClass(vm, 0, AS_STRING(metaclassName));
  metaclass->obj.classObj = vm->classClass;

  // The metaclass now refers to its name, and blackenClass grays that name, so rooting the
  // metaclass covers both. Nothing allocates between the pop and the push.
  wrenPopRoot(vm);
  wrenPushRoot(vm, (Obj*)metaclass);

  // Metaclasses always inherit Class: static methods are not inherited.
  wrenBindSuperclass(vm, metaclass, vm->classClass);

  ObjClass* classObj = wrenNewSingleClass(vm, numFields, name);
  wrenPushRoot(vm, (Obj*)classObj);

  // From here the class keeps its metaclass alive through its header, which blackenClass follows.
  classObj->obj.classObj = metaclass;
  wrenBindSuperclass(vm, classObj, superclass);

  wrenPopRoot(vm);
  wrenPopRoot(vm);

  return classObj;
}

// The method table is indexed by symbol, and binding to a symbol that is already filled replaces
// the method, which is how an override displaces an inherited copy.
void wrenBindMethod(WrenVM* vm, ObjClass* classObj, int symbol, Method method)
{
  if (symbol >= classObj->methods.count)
  {
    Method noMethod;
    noMethod.type = METHOD_NONE;
    noMethod.as.primitive = NULL;
    // Fills the gap up to and including symbol. With count 5 and symbol 7, 7 - 5 + 1 = 3 empty
    // methods are added at 5, 6 and 7, and the last one is then overwritten.
    wrenMethodBufferFill(vm, &classObj->methods, noMethod,
                         symbol - classObj->methods.count + 1);
  }

  classObj->methods.data[symbol] = method;
}

ObjClosure* wrenNewClosure(WrenVM* vm, ObjFn* fn)
{
  // The upvalue pointers sit in the same block, right behind the struct, so wrenFreeObj has
  // nothing extra to release for a closure.
  ObjClosure* closure = ALLOCATE_FLEX(vm, ObjClosure,
                                      ObjUpvalue*, fn->numUpvalues);
  initObj(vm, &closure->obj, OBJ_CLOSURE, vm->fnClass);

  closure->fn = fn;

  // Clear them in case a collection runs before they are filled in.
  for (int i = 0; i < fn->numUpvalues; i++) closure->upvalues[i] = NULL;

  return closure;
}

ObjFiber* wrenNewFiber(WrenVM* vm, ObjClosure* closure)
{
  // Allocate the arrays first: the fiber is not reachable while they are.
  CallFrame* frames = ALLOCATE_ARRAY(vm, CallFrame, INITIAL_CALL_FRAMES);

  // One more slot for the receiver slot every function assumes.
  int stackCapacity = closure == NULL
      ? 1
      : wrenPowerOf2Ceil(closure->fn->maxSlots + 1);
  // The capacity is rounded up to a power of two: a function with maxSlots 5 needs 6 slots and
  // gets 8. A fiber without a closure starts with a single slot.
  Value* stack = ALLOCATE_ARRAY(vm, Value, stackCapacity);

  ObjFiber* fiber = ALLOCATE(vm, ObjFiber);
  initObj(vm, &fiber->obj, OBJ_FIBER, vm->fiberClass);

  fiber->stack = stack;
  fiber->stackTop = fiber->stack;
  fiber->stackCapacity = stackCapacity;

  fiber->frames = frames;
  fiber->frameCapacity = INITIAL_CALL_FRAMES;
  fiber->numFrames = 0;

  fiber->openUpvalues = NULL;
  fiber->caller = NULL;
  fiber->callees = 0;
  fiber->error = NULL_VAL;
  fiber->state = FIBER_OTHER;

  if (closure != NULL)
  {
    // The first frame starts at the bottom of the stack, so the closure stored there next is slot
    // 0 of that frame.
    wrenAppendCallFrame(vm, fiber, closure, fiber->stack);

    // The first slot always holds the closure.
    fiber->stackTop[0] = OBJ_VAL(closure);
    fiber->stackTop++;
  }

  return fiber;
}

// Grows the stack to at least needed slots, and may move it. Four kinds of pointers into it are
// carried over: stackTop, the stackStart of the frames, the value of the open upvalues, and
// vm->apiStack when it lies in this stack. Any other pointer into the stack that a caller holds
// has to be fetched again afterwards.
void wrenEnsureStack(WrenVM* vm, ObjFiber* fiber, int needed)
{
  if (fiber->stackCapacity >= needed) return;

  // Rounding up keeps repeated growth rare: needing 9 slots with 8 present gives 16.
  int capacity = wrenPowerOf2Ceil(needed);

  // Offsets rather than pointers: comparing pointers into a freed block is
  // not defined.
  uintptr_t oldBase = (uintptr_t)fiber->stack;
  uintptr_t oldEnd = oldBase + sizeof(Value) * (size_t)fiber->stackCapacity;
  uintptr_t apiStack = (uintptr_t)vm->apiStack;
  // apiStack may belong to another fiber's stack, in which case it must stay as it is. The upper
  // bound is inclusive because a pointer just past the last slot is also a valid position.
  bool apiInStack = vm->apiStack != NULL && apiStack >= oldBase &&
                    apiStack <= oldEnd;
  size_t apiOffset = apiInStack ? (apiStack - oldBase) / sizeof(Value) : 0;
  // The top is saved on the side while fiber->stack and fiber->stackTop keep their old values,
  // because a collection during the reallocation walks from one to the other in blackenFiber.
  size_t topOffset = (size_t)(fiber->stackTop - fiber->stack);

  for (int i = 0; i < fiber->numFrames; i++)
  {
    // Stored as an index in the pointer's place for the move.
    CallFrame* frame = &fiber->frames[i];
    frame->stackStart = (Value*)(uintptr_t)(frame->stackStart - fiber->stack);
  }
  for (ObjUpvalue* upvalue = fiber->openUpvalues; upvalue != NULL;
       upvalue = upvalue->next)
  {
    // Until the loops below turn them back, these fields hold plain indexes and must not be
    // dereferenced. The mark phase does not do so: it reads a frame's closure and an upvalue's
    // closed value and fiber, not stackStart or value.
    upvalue->value = (Value*)(uintptr_t)(upvalue->value - fiber->stack);
  }

  fiber->stack = (Value*)wrenReallocate(vm, fiber->stack,
                                        sizeof(Value) * fiber->stackCapacity,
                                        sizeof(Value) * capacity);
  fiber->stackCapacity = capacity;

  for (int i = 0; i < fiber->numFrames; i++)
  {
    CallFrame* frame = &fiber->frames[i];
    frame->stackStart = fiber->stack + (uintptr_t)frame->stackStart;
  }
  for (ObjUpvalue* upvalue = fiber->openUpvalues; upvalue != NULL;
       upvalue = upvalue->next)
  {
    upvalue->value = fiber->stack + (uintptr_t)upvalue->value;
  }
  if (apiInStack) vm->apiStack = fiber->stack + apiOffset;
  fiber->stackTop = fiber->stack + topOffset;
}

ObjForeign* wrenNewForeign(WrenVM* vm, ObjClass* classObj, size_t size)
{
  // The payload of size bytes follows the header in one block, so it goes away with the object,
  // after wrenFreeObj has run the finalizer.
  ObjForeign* object = ALLOCATE_FLEX(vm, ObjForeign, uint8_t, size);
  initObj(vm, &object->obj, OBJ_FOREIGN, classObj);

  // Zero out the bytes.
  memset(object->data, 0, size);
  return object;
}

ObjFn* wrenNewFunction(WrenVM* vm, ObjModule* module, int maxSlots)
{
  // Allocated before the function, so that no allocation happens while the new function is linked
  // but still unreachable.
  FnDebug* debug = ALLOCATE(vm, FnDebug);
  debug->name = NULL;
  wrenIntBufferInit(&debug->sourceLines);

  ObjFn* fn = ALLOCATE(vm, ObjFn);
  initObj(vm, &fn->obj, OBJ_FN, vm->fnClass);

  wrenValueBufferInit(&fn->constants);
  wrenByteBufferInit(&fn->code);
  fn->module = module;
  fn->maxSlots = maxSlots;
  fn->numUpvalues = 0;
  fn->arity = 0;
  fn->fieldOffset = -1;
  fn->debug = debug;

  return fn;
}

// Makes a deep copy of the code, the line table, the name and nested functions, so changing the
// instructions of the copy leaves fn untouched. Constants other than functions are shared between
// the two.
ObjFn* wrenCloneFunction(WrenVM* vm, ObjFn* fn)
{
  ObjFn* copy = wrenNewFunction(vm, fn->module, fn->maxSlots);
  // Every buffer write below may allocate, and nothing else refers to the copy yet.
  wrenPushRoot(vm, (Obj*)copy);

  copy->numUpvalues = fn->numUpvalues;
  copy->arity = fn->arity;
  copy->fieldOffset = fn->fieldOffset;

  for (int i = 0; i < fn->code.count; i++)
  {
    wrenByteBufferWrite(vm, &copy->code, fn->code.data[i]);
  }
  for (int i = 0; i < fn->debug->sourceLines.count; i++)
  {
    wrenIntBufferWrite(vm, &copy->debug->sourceLines,
                       fn->debug->sourceLines.data[i]);
  }
  if (fn->debug->name != NULL)
  {
    wrenFunctionBindName(vm, copy, fn->debug->name,
                         (int)strlen(fn->debug->name));
  }

  // The order is kept, so each constant has the same index in both functions and the copied code
  // finds the same entries.
  for (int i = 0; i < fn->constants.count; i++)
  {
    Value constant = fn->constants.data[i];
    if (IS_FN(constant))
    {
      constant = OBJ_VAL(wrenCloneFunction(vm, AS_FN(constant)));
      // The nested clone is not in the constant table until the write is done, and that write may
      // have to grow the table first.
      wrenPushRoot(vm, AS_OBJ(constant));
      wrenValueBufferWrite(vm, &copy->constants, constant);
      wrenPopRoot(vm);
    }
    else
    {
      wrenValueBufferWrite(vm, &copy->constants, constant);
    }
  }

  wrenPopRoot(vm);
  return copy;
}

// Stores its own terminated copy, so name need not outlive the call; length does not include the
// terminator. The function has to be reachable, because allocating the copy may run a collection.
void wrenFunctionBindName(WrenVM* vm, ObjFn* fn, const char* name, int length)
{
  fn->debug->name = ALLOCATE_ARRAY(vm, char, length + 1);
  memcpy(fn->debug->name, name, length);
  fn->debug->name[length] = '\0';
}

Value wrenNewInstance(WrenVM* vm, ObjClass* classObj)
{
  ObjInstance* instance = ALLOCATE_FLEX(vm, ObjInstance,
                                        Value, classObj->numFields);
  initObj(vm, &instance->obj, OBJ_INSTANCE, classObj);

  // Fields start as null, which also gives blackenInstance valid values to read from the
  // beginning.
  for (int i = 0; i < classObj->numFields; i++)
  {
    instance->fields[i] = NULL_VAL;
  }

  return OBJ_VAL(instance);
}

// The element array comes first, while there is no list that a collection could free. The count is
// set to numElements at once, so the caller stores into existing slots instead of appending.
ObjList* wrenNewList(WrenVM* vm, uint32_t numElements)
{
  Value* elements = NULL;
  if (numElements > 0)
  {
    elements = ALLOCATE_ARRAY(vm, Value, numElements);
  }

  ObjList* list = ALLOCATE(vm, ObjList);
  initObj(vm, &list->obj, OBJ_LIST, vm->listClass);
  list->elements.capacity = numElements;
  list->elements.count = numElements;
  list->elements.data = elements;
  // Not filled yet; keep the collector from reading garbage.
  for (uint32_t i = 0; i < numElements; i++) elements[i] = NULL_VAL;
  return list;
}

// Index may equal the count, which appends; larger values are for the caller to rule out.
void wrenListInsert(WrenVM* vm, ObjList* list, Value value, uint32_t index)
{
  if (IS_OBJ(value)) wrenPushRoot(vm, AS_OBJ(value));

  // Add a slot at the end of the list.
  wrenValueBufferWrite(vm, &list->elements, NULL_VAL);

  if (IS_OBJ(value)) wrenPopRoot(vm);

  // Shift the existing elements down.
  for (uint32_t i = list->elements.count - 1; i > index; i--)
  {
    // Moves from the back, so nothing is overwritten before it has been copied. Inserting at 1
    // into [a, b, c] first copies c to slot 3, then b to slot 2, and leaves slot 1 for the new
    // value.
    list->elements.data[i] = list->elements.data[i - 1];
  }

  list->elements.data[index] = value;
}

// Compares with wrenValuesEqual, so strings and ranges match by content and other objects by
// identity; no Wren code is called. Gives the first match or -1.
int wrenListIndexOf(WrenVM* vm, ObjList* list, Value value)
{
  (void)vm;
  int count = list->elements.count;
  for (int i = 0; i < count; i++)
  {
    if (wrenValuesEqual(list->elements.data[i], value)) return i;
  }
  return -1;
}

Value wrenListRemoveAt(WrenVM* vm, ObjList* list, uint32_t index)
{
  Value removed = list->elements.data[index];

  // After the shift the list no longer holds the removed value, and the reallocation below may run
  // a collection before the caller gets it.
  if (IS_OBJ(removed)) wrenPushRoot(vm, AS_OBJ(removed));

  // Shift items up.
  for (int i = index; i < list->elements.count - 1; i++)
  {
    list->elements.data[i] = list->elements.data[i + 1];
  }

  // If we have too much excess capacity, shrink it.
  if (list->elements.capacity / GROW_FACTOR >= list->elements.count)
  {
    // The count still includes the removed element here: with capacity 8 and 4 elements the array
    // is cut to 4, and the count becomes 3 afterwards. The old last slot still holds a valid
    // value, so a collection that reads up to the old count meets no garbage.
    list->elements.data = (Value*)wrenReallocate(vm, list->elements.data,
        sizeof(Value) * list->elements.capacity,
        sizeof(Value) * (list->elements.capacity / GROW_FACTOR));
    list->elements.capacity /= GROW_FACTOR;
  }

  if (IS_OBJ(removed)) wrenPopRoot(vm);

  list->elements.count--;
  return removed;
}

ObjMap* wrenNewMap(WrenVM* vm)
{
  ObjMap* map = ALLOCATE(vm, ObjMap);
  initObj(vm, &map->obj, OBJ_MAP, vm->mapClass);
  map->capacity = 0;
  map->count = 0;
  map->entries = NULL;
  return map;
}

static inline uint32_t hashBits(uint64_t hash)
{
  // Thomas Wang's 64-bit to 32-bit integer hash.
  hash = ~hash + (hash << 18);
  hash = hash ^ (hash >> 31);
  hash = hash * 21;
  hash = hash ^ (hash >> 11);
  hash = hash + (hash << 6);
  hash = hash ^ (hash >> 22);
  return (uint32_t)(hash & 0x3fffffff);
}

// Hashes the bits of the number as it is represented in a Value, not its numeric value.
static inline uint32_t hashNumber(double num)
{
  return hashBits(wrenNumToValue(num));
}

static uint32_t hashObject(Obj* object)
{
  switch (object->type)
  {
    case OBJ_CLASS:
      // Classes just use their name.
      return hashObject((Obj*)((ObjClass*)object)->name);

    case OBJ_FN:
    {
      // Allow bare (non-closure) functions so that we can use a map to find
      // existing constants in a function's constant table.
      ObjFn* fn = (ObjFn*)object;
      // The length of the code is part of the hash, so a function's code has to be complete before
      // it is used as a key.
      return hashNumber(fn->arity) ^ hashNumber(fn->code.count);
    }

    case OBJ_RANGE:
    {
      ObjRange* range = (ObjRange*)object;
      // Inclusiveness is left out: 1..3 and 1...3 begin probing at the same entry, and
      // wrenValuesEqual tells them apart.
      return hashNumber(range->from) ^ hashNumber(range->to);
    }

    case OBJ_STRING:
      return ((ObjString*)object)->hash;

    default:
      // The remaining types all begin at entry 0 and are told apart by identity, so many such keys
      // in one map are searched one after the other.
      return 0;
  }
}

static uint32_t hashValue(Value value)
{
  if (IS_OBJ(value)) return hashObject(AS_OBJ(value));
  return hashBits(value);
}

// Looks for key in entries. Returns true and the entry when it is there,
// otherwise false and the entry where it would go.
static bool findEntry(MapEntry* entries, uint32_t capacity, Value key,
                      MapEntry** result)
{
  // There is no entry to point at, so result stays unset. insertEntry depends on wrenMapSet having
  // made room before it is called.
  if (capacity == 0) return false;

  // Open addressing with linear probing.
  // Capacities are powers of two: the mask is the remainder.
  uint32_t mask = capacity - 1;
  // With capacity 16 a hash of 30 starts at entry 14, and the probe goes on to 15, 0, 1 and so
  // forth.
  uint32_t startIndex = hashValue(key) & mask;
  uint32_t index = startIndex;

  // A tombstone passed on the way is reused when the key is not there.
  // Only strings and ranges are equal without being the same value.
  bool keyIsObj = IS_OBJ(key);
  MapEntry* tombstone = NULL;

  // Tombstones are not part of the map's count, so an array can run out of never-used entries; the
  // probe then ends when it is back at its start. At most three quarters of the entries are live,
  // so a full circle without a match has passed at least one tombstone.
  do
  {
    MapEntry* entry = &entries[index];

    if (IS_UNDEFINED(entry->key))
    {
      // An undefined key with false is an entry that was never used, as resizeMap sets it up; with
      // true it is a tombstone from wrenMapRemoveKey. The search must go past a tombstone, since
      // the key may have been placed behind it.
      if (IS_FALSE(entry->value))
      {
        // Never used: the end of the probe sequence.
        *result = tombstone != NULL ? tombstone : entry;
        return false;
      }
      else
      {
        if (tombstone == NULL) tombstone = entry;
      }
    }
    else if (entry->key == key ||
             (keyIsObj && IS_OBJ(entry->key) && wrenValuesEqual(entry->key, key)))
    {
      *result = entry;
      return true;
    }

    index = (index + 1) & mask;
  }
  while (index != startIndex);

  // Only tombstones left: use the first.
  *result = tombstone;
  return false;
}

// Returns true when the key is new, which tells wrenMapSet to raise the count. For a key already
// present just the value changes, and the key object first stored stays.
static bool insertEntry(MapEntry* entries, uint32_t capacity,
                        Value key, Value value)
{
  MapEntry* entry;
  if (findEntry(entries, capacity, key, &entry))
  {
    entry->value = value;
    return false;
  }
  else
  {
    entry->key = key;
    entry->value = value;
    return true;
  }
}

// Moves the live entries to a new array and drops the tombstones. Capacity has to be a power of
// two and larger than the number of live entries, or the probe loop below would find no free entry
// and never end.
static void resizeMap(WrenVM* vm, ObjMap* map, uint32_t capacity)
{
  // The map keeps its old array until the new one is filled, so a collection during this
  // allocation still finds all its entries.
  MapEntry* entries = ALLOCATE_ARRAY(vm, MapEntry, capacity);
  for (uint32_t i = 0; i < capacity; i++)
  {
    entries[i].key = UNDEFINED_VAL;
    entries[i].value = FALSE_VAL;
  }

  // The keys are distinct and the new array holds no tombstones: each goes to
  // the first free entry of its probe sequence, where insertEntry would put
  // it, without comparing keys.
  uint32_t mask = capacity - 1;
  for (uint32_t i = 0; i < map->capacity; i++)
  {
    MapEntry* entry = &map->entries[i];
    if (IS_UNDEFINED(entry->key)) continue;
    uint32_t index = hashValue(entry->key) & mask;
    while (!IS_UNDEFINED(entries[index].key)) index = (index + 1) & mask;
    entries[index] = *entry;
  }

  DEALLOCATE(vm, map->entries);
  map->entries = entries;
  map->capacity = capacity;
}

// A missing key gives UNDEFINED_VAL and not null, because null can be a stored value.
Value wrenMapGet(ObjMap* map, Value key)
{
  MapEntry* entry;
  if (findEntry(map->entries, map->capacity, key, &entry)) return entry->value;

  return UNDEFINED_VAL;
}

void wrenMapSet(WrenVM* vm, ObjMap* map, Value key, Value value)
{
  // Capacity 16 allows 16 * 75 / 100 = 12 entries, so the 13th grows the map to 32. With capacity
  // 0 the limit is 0, so the first entry creates the array. The test comes before the lookup, so
  // even replacing the value of a present key can grow a map that is at its limit.
  if (map->count + 1 > map->capacity * MAP_LOAD_PERCENT / 100)
  {
    uint32_t capacity = map->capacity * GROW_FACTOR;
    if (capacity < MIN_CAPACITY) capacity = MIN_CAPACITY;

    resizeMap(vm, map, capacity);
  }

  if (insertEntry(map->entries, map->capacity, key, value))
  {
    map->count++;
  }
}

void wrenMapClear(WrenVM* vm, ObjMap* map)
{
  DEALLOCATE(vm, map->entries);
  map->entries = NULL;
  map->capacity = 0;
  map->count = 0;
}

// Returns the removed value, or null when the key is absent, so a stored null and a missing key
// look the same to the caller.
Value wrenMapRemoveKey(WrenVM* vm, ObjMap* map, Value key)
{
  MapEntry* entry;
  if (!findEntry(map->entries, map->capacity, key, &entry)) return NULL_VAL;

  // Leave a tombstone: lookups go on past it, inserts reuse it.
  Value value = entry->value;
  entry->key = UNDEFINED_VAL;
  entry->value = TRUE_VAL;

  // The map has let go of the value, and the resize below allocates.
  if (IS_OBJ(value)) wrenPushRoot(vm, AS_OBJ(value));

  map->count--;

  if (map->count == 0)
  {
    // Giving up the array when the last entry goes also gets rid of all tombstones.
    wrenMapClear(vm, map);
  }
  else if (map->capacity > MIN_CAPACITY &&
           map->count < map->capacity / GROW_FACTOR * MAP_LOAD_PERCENT / 100)
  {
    // A map of capacity 32 shrinks once fewer than 16 * 75 / 100 = 12 entries are left. The 11
    // remaining ones are within the limit of the 16 entries it is cut to, so the next insert does
    // not grow it straight back.
    uint32_t capacity = map->capacity / GROW_FACTOR;
    if (capacity < MIN_CAPACITY) capacity = MIN_CAPACITY;
    resizeMap(vm, map, capacity);
  }

  if (IS_OBJ(value)) wrenPopRoot(vm);
  return value;
}

ObjModule* wrenNewModule(WrenVM* vm, ObjString* name)
{
  ObjModule* module = ALLOCATE(vm, ObjModule);

  // Modules are never used as first-class objects, so don't need a class.
  initObj(vm, (Obj*)module, OBJ_MODULE, NULL);

  wrenPushRoot(vm, (Obj*)module);

  wrenSymbolTableInit(&module->variableNames);
  wrenValueBufferInit(&module->variables);

  module->name = name;

  wrenPopRoot(vm);
  return module;
}

Value wrenNewRange(WrenVM* vm, double from, double to, bool isInclusive)
{
  ObjRange* range = ALLOCATE(vm, ObjRange);
  initObj(vm, &range->obj, OBJ_RANGE, vm->rangeClass);
  range->from = from;
  range->to = to;
  range->isInclusive = isInclusive;

  return OBJ_VAL(range);
}

// A string of length bytes, not filled in yet but terminated.
static ObjString* allocateString(WrenVM* vm, size_t length)
{
  // The extra byte is for the terminator, though length is what counts, as a string may contain
  // zero bytes. The hash is not set here: each caller has to compute it before the string is
  // compared or used as a key.
  ObjString* string = ALLOCATE_FLEX(vm, ObjString, char, length + 1);
  initObj(vm, &string->obj, OBJ_STRING, vm->stringClass);
  string->length = (int)length;
  string->value[length] = '\0';

  return string;
}

// FNV-1a, carried on from hash over length more bytes: the hash of a
// concatenation goes on from the hash of its left part.
static uint32_t hashBytes(uint32_t hash, const char* bytes, uint32_t length)
{
  for (uint32_t i = 0; i < length; i++)
  {
    // Bytes from 0x80 up are sign-extended before the xor, so 0xe9 enters as 0xffffffe9. The cast
    // through signed char makes the result the same whether plain char is signed or not.
    hash ^= (uint32_t)(int32_t)(signed char)bytes[i];
    hash *= 16777619;
  }

  return hash;
}

static void hashString(ObjString* string)
{
  string->hash = hashBytes(2166136261u, string->value, string->length);
}

Value wrenNewString(WrenVM* vm, const char* text)
{
  return wrenNewStringLength(vm, text, strlen(text));
}

Value wrenNewStringLength(WrenVM* vm, const char* text, size_t length)
{
  ObjString* string = allocateString(vm, length);

  // Copy the string (if given one).
  if (length > 0 && text != NULL) memcpy(string->value, text, length);

  hashString(string);
  return OBJ_VAL(string);
}

Value wrenStringConcat(WrenVM* vm, ObjString* left, ObjString* right)
{
  ObjString* result = allocateString(vm, (size_t)left->length + right->length);
  memcpy(result->value, left->value, left->length);
  memcpy(result->value + left->length, right->value, right->length);
  // Works because hashString starts from the same initial value for every string: the hash of "ab"
  // carried on over "c" is the hash of "abc". The left part need not be read again for it.
  result->hash = hashBytes(left->hash, right->value, right->length);
  return OBJ_VAL(result);
}

// The caller writes all length bytes and then calls wrenStringFinish; until then the hash is
// undefined and the string must not be compared or looked up.
ObjString* wrenNewStringUnfilled(WrenVM* vm, size_t length)
{
  return allocateString(vm, length);
}

void wrenStringFinish(ObjString* string)
{
  hashString(string);
}

// Writes the text and its terminator to buffer, which needs WREN_NUM_BUFFER bytes, and returns the
// length without the terminator.
int wrenFormatNum(double value, char* buffer)
{
  // libcs differ on how they print these, so spell them out.
  if (isnan(value))
  {
    memcpy(buffer, "nan", 4);
    return 3;
  }
  if (isinf(value))
  {
    if (value > 0.0)
    {
      memcpy(buffer, "infinity", 9);
      return 8;
    }
    memcpy(buffer, "-infinity", 10);
    return 9;
  }

  // Integers of up to 14 digits print as "%.14g" prints them, only faster.
  if (value == trunc(value) && fabs(value) < 1e14)
  {
    // Converting to an integer would lose the sign of negative zero.
    if (value == 0 && signbit(value))
    {
      memcpy(buffer, "-0", 3);
      return 2;
    }

    long long integer = (long long)value;
    bool negative = integer < 0;
    if (negative) integer = -integer;
    char digits[20];
    int count = 0;
    // Collects the digits from the last to the first, and the loop further down writes them out
    // reversed: -120 gives 0, 2, 1 and then "-120". The body runs at least once, so zero still
    // gets its digit.
    do
    {
      digits[count++] = (char)('0' + integer % 10);
      integer /= 10;
    } while (integer > 0);

    int length = 0;
    if (negative) buffer[length++] = '-';
    while (count > 0) buffer[length++] = digits[--count];
    buffer[length] = '\0';
    return length;
  }

  // Enough for any double formatted with "%.14g", such as
  // -1.12345678901234e-1022.
  return snprintf(buffer, WREN_NUM_BUFFER, "%.14g", value);
}

Value wrenNumToString(WrenVM* vm, double value)
{
  char buffer[WREN_NUM_BUFFER];
  int length = wrenFormatNum(value, buffer);
  return wrenNewStringLength(vm, buffer, length);
}

// Sizes the string first and then encodes into it, so the two UTF-8 helpers have to agree on the
// length: 0x20ac takes 3 bytes, e2 82 ac.
Value wrenStringFromCodePoint(WrenVM* vm, int value)
{
  int length = wrenUtf8EncodeNumBytes(value);

  ObjString* string = allocateString(vm, length);

  wrenUtf8Encode(value, (uint8_t*)string->value);
  hashString(string);

  return OBJ_VAL(string);
}

Value wrenStringFromByte(WrenVM *vm, uint8_t value)
{
  int length = 1;
  ObjString* string = allocateString(vm, length);
  string->value[0] = (char)value;
  hashString(string);
  return OBJ_VAL(string);
}

// In format, $ takes a C string and @ a Wren string Value; other characters are copied, and there
// is no escape for those two. The arguments are walked twice, so both switches have to consume
// them in the same way. "@ metaclass" with "Foo" measures 3 + 10 = 13 bytes. The Wren strings have
// to be reachable, because the result is allocated between the two walks.
Value wrenStringFormat(WrenVM* vm, const char* format, ...)
{
  va_list argList;

  // Measure first so that the result is a single allocation.
  va_start(argList, format);
  size_t totalLength = 0;
  for (const char* c = format; *c != '\0'; c++)
  {
    switch (*c)
    {
      case '$':
        totalLength += strlen(va_arg(argList, const char*));
        break;

      case '@':
        totalLength += AS_STRING(va_arg(argList, Value))->length;
        break;

      default:
        totalLength++;
    }
  }
  va_end(argList);

  ObjString* result = allocateString(vm, totalLength);

  va_start(argList, format);
  char* start = result->value;
  for (const char* c = format; *c != '\0'; c++)
  {
    switch (*c)
    {
      case '$':
      {
        const char* string = va_arg(argList, const char*);
        size_t length = strlen(string);
        memcpy(start, string, length);
        start += length;
        break;
      }

      case '@':
      {
        ObjString* string = AS_STRING(va_arg(argList, Value));
        memcpy(start, string->value, string->length);
        start += string->length;
        break;
      }

      default:
        *start++ = *c;
    }
  }
  va_end(argList);

  hashString(result);

  return OBJ_VAL(result);
}

// Index counts bytes and has to be below the string's length. For the two bytes c3 a9, index 0
// gives the whole two-byte character, while index 1 hits a continuation byte and gives a9 alone.
Value wrenStringCodePointAt(WrenVM* vm, ObjString* string, uint32_t index)
{
  int codePoint = wrenUtf8Decode((uint8_t*)string->value + index,
                                 string->length - index);
  if (codePoint == -1)
  {
    // Not valid UTF-8 here: the single raw byte.
    return wrenNewStringLength(vm, string->value + index, 1);
  }

  return wrenStringFromCodePoint(vm, codePoint);
}

// Boyer-Moore-Horspool substring search.
ObjUpvalue* wrenNewUpvalue(WrenVM* vm, ObjFiber* fiber, Value* value)
{
  ObjUpvalue* upvalue = ALLOCATE(vm, ObjUpvalue);

  // Upvalues are never used as first-class objects, so don't need a class.
  initObj(vm, &upvalue->obj, OBJ_UPVALUE, NULL);

  // An open upvalue points at a live stack slot. The caller links it into the fiber's
  // openUpvalues; wrenEnsureStack corrects just the upvalues on that list when the stack moves.
  upvalue->value = value;
  upvalue->closed = NULL_VAL;
  upvalue->fiber = fiber;
  upvalue->next = NULL;
  return upvalue;
}

// Marks the object and queues it; its references are followed later, by wrenBlackenObjects. An
// object whose isDark is still set is skipped along with its references, so the flag has to be
// cleared before the next mark phase.
void wrenGrayObj(WrenVM* vm, Obj* obj)
{
  if (obj == NULL) return;

  // Already marked: done (this also stops cycles).
  if (obj->isDark) return;

  obj->isDark = true;

  // A worklist instead of recursion keeps deep structures off the C stack.
  if (vm->grayCount >= vm->grayCapacity)
  {
    vm->grayCapacity = vm->grayCount * 2;
    // Grown directly through the host's allocator: the worklist is no heap object, and this code
    // does not add it to vm->bytesAllocated.
    vm->gray = (Obj**)vm->config.reallocateFn(vm->gray,
        vm->grayCapacity * sizeof(Obj*), vm->config.userData);
    if (vm->gray == NULL)
    {
      fprintf(stderr, "wren: out of memory while collecting garbage\n");
      abort();
    }
  }

  vm->gray[vm->grayCount++] = obj;
}

void wrenGrayValue(WrenVM* vm, Value value)
{
  if (!IS_OBJ(value)) return;
  wrenGrayObj(vm, AS_OBJ(value));
}

void wrenGrayBuffer(WrenVM* vm, ValueBuffer* buffer)
{
  for (int i = 0; i < buffer->count; i++)
  {
    wrenGrayValue(vm, buffer->data[i]);
  }
}

static void blackenClass(WrenVM* vm, ObjClass* classObj)
{
  wrenGrayObj(vm, (Obj*)classObj->obj.classObj);
  wrenGrayObj(vm, (Obj*)classObj->superclass);

  for (int i = 0; i < classObj->methods.count; i++)
  {
    // For other method types the union does not hold a closure, so the field must not be followed.
    if (classObj->methods.data[i].type == METHOD_BLOCK)
    {
      wrenGrayObj(vm, (Obj*)classObj->methods.data[i].as.closure);
    }
  }

  wrenGrayObj(vm, (Obj*)classObj->name);

  if (!IS_NULL(classObj->attributes)) wrenGrayValue(vm, classObj->attributes);

  // The blacken functions add up sizes as they go, so the total is built from objects that were
  // reached.
  vm->bytesAllocated += sizeof(ObjClass);
  vm->bytesAllocated += classObj->methods.capacity * sizeof(Method);
}

static void blackenClosure(WrenVM* vm, ObjClosure* closure)
{
  wrenGrayObj(vm, (Obj*)closure->fn);

  for (int i = 0; i < closure->fn->numUpvalues; i++)
  {
    wrenGrayObj(vm, (Obj*)closure->upvalues[i]);
  }

  vm->bytesAllocated += sizeof(ObjClosure);
  vm->bytesAllocated += sizeof(ObjUpvalue*) * closure->fn->numUpvalues;
}

static void blackenFiber(WrenVM* vm, ObjFiber* fiber)
{
  for (int i = 0; i < fiber->numFrames; i++)
  {
    wrenGrayObj(vm, (Obj*)fiber->frames[i].closure);
  }

  // Slots from stackTop up may be uninitialized or stale and are not read.
  for (Value* slot = fiber->stack; slot < fiber->stackTop; slot++)
  {
    wrenGrayValue(vm, *slot);
  }

  ObjUpvalue* upvalue = fiber->openUpvalues;
  while (upvalue != NULL)
  {
    wrenGrayObj(vm, (Obj*)upvalue);
    upvalue = upvalue->next;
  }

  wrenGrayObj(vm, (Obj*)fiber->caller);
  wrenGrayValue(vm, fiber->error);

  vm->bytesAllocated += sizeof(ObjFiber);
  vm->bytesAllocated += fiber->frameCapacity * sizeof(CallFrame);
  vm->bytesAllocated += fiber->stackCapacity * sizeof(Value);
}

static void blackenFn(WrenVM* vm, ObjFn* fn)
{
  wrenGrayBuffer(vm, &fn->constants);
  // Keeps the module alive for as long as any of its functions can be reached.
  wrenGrayObj(vm, (Obj*)fn->module);

  vm->bytesAllocated += sizeof(ObjFn);
  vm->bytesAllocated += sizeof(uint8_t) * fn->code.capacity;
  vm->bytesAllocated += sizeof(Value) * fn->constants.capacity;
  vm->bytesAllocated += sizeof(int) * fn->debug->sourceLines.capacity;
}

static void blackenForeign(WrenVM* vm, ObjForeign* foreign)
{
  (void)vm;
  (void)foreign;
}

static void blackenInstance(WrenVM* vm, ObjInstance* instance)
{
  wrenGrayObj(vm, (Obj*)instance->obj.classObj);

  // An instance does not record how many fields it has. The count comes from its class, so
  // numFields must not change once instances exist.
  for (int i = 0; i < instance->obj.classObj->numFields; i++)
  {
    wrenGrayValue(vm, instance->fields[i]);
  }

  vm->bytesAllocated += sizeof(ObjInstance);
  vm->bytesAllocated += sizeof(Value) * instance->obj.classObj->numFields;
}

static void blackenList(WrenVM* vm, ObjList* list)
{
  wrenGrayBuffer(vm, &list->elements);

  vm->bytesAllocated += sizeof(ObjList);
  vm->bytesAllocated += sizeof(Value) * list->elements.capacity;
}

static void blackenMap(WrenVM* vm, ObjMap* map)
{
  for (uint32_t i = 0; i < map->capacity; i++)
  {
    MapEntry* entry = &map->entries[i];
    // Skips tombstones as well as unused entries; both have an undefined key, and their values are
    // plain bools.
    if (IS_UNDEFINED(entry->key)) continue;

    wrenGrayValue(vm, entry->key);
    wrenGrayValue(vm, entry->value);
  }

  vm->bytesAllocated += sizeof(ObjMap);
  vm->bytesAllocated += sizeof(MapEntry) * map->capacity;
}

static void blackenModule(WrenVM* vm, ObjModule* module)
{
  for (int i = 0; i < module->variables.count; i++)
  {
    wrenGrayValue(vm, module->variables.data[i]);
  }

  wrenBlackenSymbolTable(vm, &module->variableNames);

  wrenGrayObj(vm, (Obj*)module->name);

  vm->bytesAllocated += sizeof(ObjModule);
}

static void blackenRange(WrenVM* vm, ObjRange* range)
{
  (void)range;
  vm->bytesAllocated += sizeof(ObjRange);
}

static void blackenString(WrenVM* vm, ObjString* string)
{
  vm->bytesAllocated += sizeof(ObjString) + string->length + 1;
}

static void blackenUpvalue(WrenVM* vm, ObjUpvalue* upvalue)
{
  wrenGrayValue(vm, upvalue->closed);
  // While the upvalue is open its variable lives on the fiber's stack, so the fiber has to stay
  // alive for value to remain valid.
  wrenGrayObj(vm, (Obj*)upvalue->fiber);
  vm->bytesAllocated += sizeof(ObjUpvalue);
}

static void blackenObject(WrenVM* vm, Obj* obj)
{
  switch (obj->type)
  {
    case OBJ_CLASS:    blackenClass(   vm, (ObjClass*)   obj); break;
    case OBJ_CLOSURE:  blackenClosure( vm, (ObjClosure*) obj); break;
    case OBJ_FIBER:    blackenFiber(   vm, (ObjFiber*)   obj); break;
    case OBJ_FN:       blackenFn(      vm, (ObjFn*)      obj); break;
    case OBJ_FOREIGN:  blackenForeign( vm, (ObjForeign*) obj); break;
    case OBJ_INSTANCE: blackenInstance(vm, (ObjInstance*)obj); break;
    case OBJ_LIST:     blackenList(    vm, (ObjList*)    obj); break;
    case OBJ_MAP:      blackenMap(     vm, (ObjMap*)     obj); break;
    case OBJ_MODULE:   blackenModule(  vm, (ObjModule*)  obj); break;
    case OBJ_RANGE:    blackenRange(   vm, (ObjRange*)   obj); break;
    case OBJ_STRING:   blackenString(  vm, (ObjString*)  obj); break;
    case OBJ_UPVALUE:  blackenUpvalue( vm, (ObjUpvalue*) obj); break;
  }
}

// Blackening an object may queue more, so the loop runs until nothing is left. It ends even with
// cycles, because wrenGrayObj queues an object once.
void wrenBlackenObjects(WrenVM* vm)
{
  while (vm->grayCount > 0)
  {
    Obj* obj = vm->gray[--vm->grayCount];
    blackenObject(vm, obj);
  }
}

// Releases the object and the buffers it owns, but not the heap objects it refers to, which are
// freed on their own account. It does not unlink the object from vm->first; that is up to the
// caller.
void wrenFreeObj(WrenVM* vm, Obj* obj)
{
  switch (obj->type)
  {
    case OBJ_CLASS:
      wrenMethodBufferClear(vm, &((ObjClass*)obj)->methods);
      break;

    case OBJ_FIBER:
    {
      ObjFiber* fiber = (ObjFiber*)obj;
      DEALLOCATE(vm, fiber->frames);
      DEALLOCATE(vm, fiber->stack);
      break;
    }

    case OBJ_FN:
    {
      ObjFn* fn = (ObjFn*)obj;
      wrenValueBufferClear(vm, &fn->constants);
      wrenByteBufferClear(vm, &fn->code);
      wrenIntBufferClear(vm, &fn->debug->sourceLines);
      // The name is reached through debug, so it has to go first.
      DEALLOCATE(vm, fn->debug->name);
      DEALLOCATE(vm, fn->debug);
      break;
    }

    case OBJ_FOREIGN:
      // The finalizer works on the object's data, so it runs before the block is released.
      wrenFinalizeForeign(vm, (ObjForeign*)obj);
      break;

    case OBJ_LIST:
      wrenValueBufferClear(vm, &((ObjList*)obj)->elements);
      break;

    case OBJ_MAP:
      DEALLOCATE(vm, ((ObjMap*)obj)->entries);
      break;

    case OBJ_MODULE:
      wrenSymbolTableClear(vm, &((ObjModule*)obj)->variableNames);
      wrenValueBufferClear(vm, &((ObjModule*)obj)->variables);
      break;

    case OBJ_CLOSURE:
    case OBJ_INSTANCE:
    case OBJ_RANGE:
    case OBJ_STRING:
    case OBJ_UPVALUE:
      break;
  }

  DEALLOCATE(vm, obj);
}

ObjClass* wrenGetClass(WrenVM* vm, Value value)
{
  return wrenGetClassInline(vm, value);
}

bool wrenValuesEqual(Value a, Value b)
{
  if (wrenValuesSame(a, b)) return true;

  // Otherwise only two immutable heap objects can be equal.
  if (!IS_OBJ(a) || !IS_OBJ(b)) return false;

  Obj* aObj = AS_OBJ(a);
  Obj* bObj = AS_OBJ(b);

  if (aObj->type != bObj->type) return false;

  switch (aObj->type)
  {
    case OBJ_RANGE:
    {
      ObjRange* aRange = (ObjRange*)aObj;
      ObjRange* bRange = (ObjRange*)bObj;
      return aRange->from == bRange->from &&
             aRange->to == bRange->to &&
             aRange->isInclusive == bRange->isInclusive;
    }

    case OBJ_STRING:
    {
      ObjString* aString = (ObjString*)aObj;
      ObjString* bString = (ObjString*)bObj;
      // Comparing the hashes first settles most unequal pairs without reading the bytes. It also
      // means that a string with an unfinished hash would not match its equal.
      return aString->hash == bString->hash &&
             wrenStringEqualsCString(aString, bString->value, bString->length);
    }

    default:
      // Other types are equal only by identity, which the first test has already ruled out.
      return false;
  }
}
