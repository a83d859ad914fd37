/*
 * Runs Wren bytecode and gives the host its C interface to it. Source text becomes a closure in
 * compileInModule(), the closure becomes the first frame of a fiber, and runInterpreter() executes
 * that fiber, moving to others on calls, yields and errors. Helpers report failure by storing a
 * value in the error field of vm->fiber, which the interpreter tests before it unwinds with
 * runtimeError(). The host exchanges values through slots, a window on the current fiber's stack
 * starting at vm->apiStack, and keeps objects for longer with handles. Allocating can start a
 * collection, so an object held just in a C local needs a temporary root, a handle or a stack slot
 * first.
 */
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "wren.h"
#include "wren_host.h"
#include "wren_common.h"
#include "wren_compiler.h"
#include "wren_core.h"
#include "wren_opt.h"
#include "wren_string.h"
#include "wren_vm.h"

static void* defaultReallocate(void* ptr, size_t newSize, void* userData)
{
  (void)userData;
  // What realloc() does with a size of zero depends on the C library, so freeing is spelled out
  // and NULL returned.
  if (newSize == 0)
  {
    free(ptr);
    return NULL;
  }

  return realloc(ptr, newSize);
}

int wrenGetVersionNumber(void)
{
  return WREN_VERSION_NUMBER;
}

void wrenInitConfiguration(WrenConfiguration* config)
{
  config->reallocateFn = defaultReallocate;
  config->resolveModuleFn = NULL;
  config->loadModuleFn = NULL;
  config->bindForeignMethodFn = NULL;
  config->bindForeignClassFn = NULL;
  config->writeFn = NULL;
  config->errorFn = NULL;
  config->interruptFn = NULL;
  // The first collection comes once more than 10 MiB are counted. Later thresholds are computed
  // after each collection from what survived: 50 percent on top, but at least 1 MiB.
  config->initialHeapSize = 1024 * 1024 * 10;
  config->minHeapSize = 1024 * 1024;
  config->heapGrowthPercent = 50;
  config->userData = NULL;
}

// Settles the allocator and its user data first, because the VM's own block already comes from it.
// The garbage collector's fields must then be ready before the first object is made, since that
// allocation goes through the accounting that can trigger a collection. Returns NULL when the
// block for the VM cannot be had.
WrenVM* wrenNewVM(WrenConfiguration* config)
{
  WrenReallocateFn reallocate = defaultReallocate;
  void* userData = NULL;
  if (config != NULL)
  {
    userData = config->userData;
    reallocate = config->reallocateFn ? config->reallocateFn : defaultReallocate;
  }

  WrenVM* vm = (WrenVM*)reallocate(NULL, sizeof(*vm), userData);
  if (vm == NULL) return NULL;
  // Zero bytes leave no fiber, compiler, handles, temporary roots or objects, which is the state a
  // collection must find if one starts early.
  memset(vm, 0, sizeof(WrenVM));

  if (config != NULL)
  {
    // The configuration is copied, so the host's struct need not outlive this call. The allocator
    // chosen above then replaces a NULL one in the copy.
    memcpy(&vm->config, config, sizeof(WrenConfiguration));
    vm->config.reallocateFn = reallocate;

    // Zero means the default for the heap settings.
    if (vm->config.initialHeapSize == 0)
    {
      vm->config.initialHeapSize = 1024 * 1024 * 10;
    }
    if (vm->config.minHeapSize == 0) vm->config.minHeapSize = 1024 * 1024;
    if (vm->config.heapGrowthPercent <= 0) vm->config.heapGrowthPercent = 50;
  }
  else
  {
    wrenInitConfiguration(&vm->config);
  }

  vm->grayCount = 0;
  vm->grayCapacity = 4;
  // Taken straight from the allocator and not through wrenReallocate(): the gray stack is not
  // counted as heap and getting it cannot start a collection.
  vm->gray = (Obj**)reallocate(NULL, vm->grayCapacity * sizeof(Obj*), userData);
  // Set before any object exists. Left at zero, the very first counted allocation would exceed it
  // and collect.
  vm->nextGC = vm->config.initialHeapSize;

  wrenSymbolTableInit(&vm->methodNames);

  vm->modules = wrenNewMap(vm);
  wrenInitializeCore(vm);
  return vm;
}

void wrenFreeVM(WrenVM* vm)
{
  if (vm == NULL) return;

  Obj* obj = vm->first;
  while (obj != NULL)
  {
    // Read before the object is freed, because the link lives in the object's own memory.
    Obj* next = obj->next;
    wrenFreeObj(vm, obj);
    obj = next;
  }

  // Returned the way it was obtained, past the byte count.
  vm->gray = (Obj**)vm->config.reallocateFn(vm->gray, 0, vm->config.userData);

  // Handles the host forgot to release: their objects are gone now.
  while (vm->handles != NULL)
  {
    WrenHandle* next = vm->handles->next;
    DEALLOCATE(vm, vm->handles);
    vm->handles = next;
  }

  wrenSymbolTableClear(vm, &vm->methodNames);
  DEALLOCATE(vm, vm->numOperators);

  // The VM goes last, since each step above still reads its configuration and lists.
  vm->config.reallocateFn(vm, 0, vm->config.userData);
}

// Mark and sweep. The roots are grayed first: loaded modules, temporary roots, the current fiber,
// the host's handles, a compiler at work and the method names. wrenBlackenObjects() then follows
// references from them, and the sweep frees each object that stayed unmarked. An object reachable
// from none of these roots is gone afterwards, even if a C local still points at it.
void wrenCollectGarbage(WrenVM* vm)
{
  // Counted again while marking: the size of a freed object is not always
  // known (an instance's class may be freed first).
  vm->bytesAllocated = 0;

  wrenGrayObj(vm, (Obj*)vm->modules);

  for (int i = 0; i < vm->numTempRoots; i++)
  {
    wrenGrayObj(vm, vm->tempRoots[i]);
  }

  wrenGrayObj(vm, (Obj*)vm->fiber);

  for (WrenHandle* handle = vm->handles; handle != NULL; handle = handle->next)
  {
    wrenGrayValue(vm, handle->value);
  }

  if (vm->compiler != NULL) wrenMarkCompiler(vm, vm->compiler);

  wrenBlackenSymbolTable(vm, &vm->methodNames);

  wrenBlackenObjects(vm);

  // obj points at the link leading to an object, not at the object, so unlinking the first one
  // needs no special case. After a removal it stays put, because the same link now leads to the
  // next object. Survivors lose their mark here so that the next collection starts with none set.
  Obj** obj = &vm->first;
  while (*obj != NULL)
  {
    if (!((*obj)->isDark))
    {
      Obj* unreached = *obj;
      *obj = unreached->next;
      wrenFreeObj(vm, unreached);
    }
    else
    {
      (*obj)->isDark = false;
      obj = &(*obj)->next;
    }
  }

  // With 4,000,000 bytes surviving and 50 percent growth the next collection comes beyond
  // 6,000,000. With 400,000 surviving the sum is 600,000, which the minimum of 1 MiB raises to
  // 1,048,576, so a small heap is not collected over and over.
  vm->nextGC = vm->bytesAllocated +
      ((vm->bytesAllocated * vm->config.heapGrowthPercent) / 100);
  if (vm->nextGC < vm->config.minHeapSize) vm->nextGC = vm->config.minHeapSize;
}

// The single path for getting, resizing and freeing counted memory: an old size of zero allocates,
// a new size of zero frees. The unsigned difference wraps when a block shrinks, and adding the
// wrapped number takes the bytes off the count again.
void* wrenReallocate(WrenVM* vm, void* memory, size_t oldSize, size_t newSize)
{
  // Only the difference is known here; see wrenCollectGarbage().
  vm->bytesAllocated += newSize - oldSize;

#if WREN_DEBUG_GC_STRESS
  // Freeing is exempt, so releasing memory during the sweep cannot start a collection inside the
  // running one.
  if (newSize > 0) wrenCollectGarbage(vm);
#else
  // The collection runs before the block is resized. At this moment the caller's structures must
  // be consistent and whatever it still needs must be reachable.
  if (newSize > 0 && vm->bytesAllocated > vm->nextGC) wrenCollectGarbage(vm);
#endif

  void* result = vm->config.reallocateFn(memory, newSize, vm->config.userData);
  // Ending the process here means callers that ask for a nonzero size never have to test for NULL.
  if (result == NULL && newSize > 0)
  {
    fprintf(stderr, "wren: out of memory (%zu bytes)\n", newSize);
    abort();
  }
  return result;
}

// Finds or makes the upvalue for a stack slot. Closures that capture the same variable must share
// one upvalue, or an assignment through one would stay hidden from the others.
static ObjUpvalue* captureUpvalue(WrenVM* vm, ObjFiber* fiber, Value* local)
{
  if (fiber->openUpvalues == NULL)
  {
    fiber->openUpvalues = wrenNewUpvalue(vm, fiber, local);
    return fiber->openUpvalues;
  }

  ObjUpvalue* prevUpvalue = NULL;
  ObjUpvalue* upvalue = fiber->openUpvalues;

  // The list is sorted from the top of the stack down.
  while (upvalue != NULL && upvalue->value > local)
  {
    prevUpvalue = upvalue;
    upvalue = upvalue->next;
  }

  // The walk stops at the first upvalue at or below local. With upvalues open for slots 5 and 2,
  // capturing slot 2 returns the existing one, while capturing slot 3 stops at 2 and links a new
  // one between them, which keeps the order closeUpvalues() depends on.
  if (upvalue != NULL && upvalue->value == local) return upvalue;

  ObjUpvalue* createdUpvalue = wrenNewUpvalue(vm, fiber, local);
  if (prevUpvalue == NULL)
  {
    fiber->openUpvalues = createdUpvalue;
  }
  else
  {
    prevUpvalue->next = createdUpvalue;
  }

  createdUpvalue->next = upvalue;
  return createdUpvalue;
}

// Closes every open upvalue of a slot at last or above.
static void closeUpvalues(ObjFiber* fiber, Value* last)
{
  // Because the highest slots come first, the loop can stop at the first upvalue below last: the
  // rest of the list lies lower still.
  while (fiber->openUpvalues != NULL && fiber->openUpvalues->value >= last)
  {
    ObjUpvalue* upvalue = fiber->openUpvalues;

    // The value must be copied before the pointer is redirected. In the other order the copy would
    // read closed itself and the variable's value would be lost.
    upvalue->closed = *upvalue->value;
    upvalue->value = &upvalue->closed;
    // A closed upvalue no longer refers to the stack, so it need not keep the fiber alive.
    upvalue->fiber = NULL;

    fiber->openUpvalues = upvalue->next;
  }
}

static WrenForeignMethodFn findForeignMethod(WrenVM* vm,
                                             const char* moduleName,
                                             const char* className,
                                             bool isStatic,
                                             const char* signature)
{
  // The host is asked first, so it can supply its own version of a method that an optional module
  // offers too. NULL means that neither knows it.
  WrenForeignMethodFn method = NULL;

  if (vm->config.bindForeignMethodFn != NULL)
  {
    method = vm->config.bindForeignMethodFn(vm, moduleName, className, isStatic,
                                            signature);
  }

  // Then the optional modules.
  if (method == NULL)
  {
    method = wrenOptBindForeignMethod(vm, moduleName, className, isStatic,
                                      signature);
  }

  return method;
}

// Turns the value left by a class body into a method and stores it under symbol. A string is the
// signature of a foreign method to look up; anything else is a closure whose field indexes must be
// moved past the inherited fields. Failure shows in the fiber's error alone.
static void bindMethod(WrenVM* vm, int methodType, int symbol,
                       ObjModule* module, ObjClass* classObj, Value methodValue)
{
  const char* className = classObj->name->value;
  // Static methods live on the class of the class. The name was read above because the lookup of a
  // foreign method needs that of the class itself.
  if (methodType == CODE_METHOD_STATIC) classObj = classObj->obj.classObj;

  Method method;
  if (IS_STRING(methodValue))
  {
    const char* name = AS_CSTRING(methodValue);
    const char* moduleName = module->name != NULL ? module->name->value : "";
    method.type = METHOD_FOREIGN;
    method.as.foreign = findForeignMethod(vm, moduleName, className,
                                          methodType == CODE_METHOD_STATIC,
                                          name);

    if (method.as.foreign == NULL)
    {
      vm->fiber->error = wrenStringFormat(vm,
          "Could not find foreign method '@' for class $ in module '$'.",
          methodValue, className, moduleName);
      return;
    }
  }
  else
  {
    method.as.closure = AS_CLOSURE(methodValue);
    method.type = METHOD_BLOCK;

    // Now that the superclass is known. A class definition that runs again
    // (in a loop, or a function called twice) binds the same code again:
    // with the same superclass nothing changes; with another, the method
    // gets code of its own so that the earlier class keeps working.
    ObjFn* fn = method.as.closure->fn;
    int offset = classObj->superclass->numFields;
    if (fn->fieldOffset != -1 &&
        (fn->fieldOffset != offset ||
         (wrenBoundSuperclass(fn) != NULL &&
          wrenBoundSuperclass(fn) != classObj->superclass)))
    {
      fn = wrenCloneFunction(vm, fn);
      method.as.closure->fn = fn;
    }
    // On the first binding with 2 inherited fields the shift is 2, so own field 0 becomes 2. Code
    // already shifted by 2 and bound again under a superclass with 5 fields needs just 3 more to
    // arrive at 5; shifting by the full 5 would give 7. The new offset is recorded below for the
    // next binding.
    int shift = fn->fieldOffset == -1 ? offset : offset - fn->fieldOffset;
    wrenBindMethodCode(classObj, fn, shift);
    fn->fieldOffset = offset;
  }

  wrenBindMethod(vm, classObj, symbol, method);
}

static void callForeign(WrenVM* vm, ObjFiber* fiber,
                        WrenForeignMethodFn foreign, int numArgs)
{
  // Opens the slot window on the receiver. With two arguments numArgs is 3: slot 0 is the
  // receiver, slots 1 and 2 are the arguments, and the method leaves its result in slot 0. The
  // base is read back from vm->apiStack after the call because the stack may have moved.
  vm->apiStack = fiber->stackTop - numArgs;

  foreign(vm);

  // Keep the result slot only.
  fiber->stackTop = vm->apiStack + 1;

  // Closed again: slot functions test this pointer, and wrenEnsureSlots() makes a new fiber when
  // it is NULL.
  vm->apiStack = NULL;
}

// Passes the error of the current fiber up the chain of callers to the
// nearest Fiber.try(), or reports it when nothing catches it.
static void runtimeError(WrenVM* vm)
{
  // vm->fiber stays on the fiber that failed during the whole walk, because the stack trace at the
  // end is printed from it.
  ObjFiber* current = vm->fiber;
  Value error = current->error;

  while (current != NULL)
  {
    // Every fiber on the way is aborted with the same error.
    current->error = error;

    // Say A runs B with try(), B calls C, and C fails. C is aborted and unlinked, then B gets the
    // same error; since B is in the try state, the error lands in A's top stack slot as the result
    // of try() and A goes on. A try fiber whose caller can no longer be resumed does not catch,
    // and the walk continues.
    if (current->state == FIBER_TRY && wrenResumableCaller(current) != NULL)
    {
      // The caller's try() returns the error.
      current->caller->stackTop[-1] = vm->fiber->error;
      // The caller must be taken before wrenClearCaller(), which sets the link to NULL.
      vm->fiber = current->caller;
      wrenClearCaller(current);
      return;
    }

    ObjFiber* caller = current->caller;
    wrenClearCaller(current);
    current = caller;
  }

  // Nothing caught the error. The trace is printed while vm->fiber is still set; clearing it
  // afterwards is what tells the interpreter loop to stop with a runtime error.
  wrenDebugPrintStackTrace(vm);
  vm->fiber = NULL;
  vm->apiStack = NULL;
}

// Reports the error first, without module or line, then one entry per frame from the innermost
// outward. Without an error function nothing is printed.
void wrenDebugPrintStackTrace(WrenVM* vm)
{
  if (vm->config.errorFn == NULL) return;

  ObjFiber* fiber = vm->fiber;
  if (IS_STRING(fiber->error))
  {
    vm->config.errorFn(vm, WREN_ERROR_RUNTIME, NULL, -1,
                       AS_CSTRING(fiber->error));
  }
  else
  {
    // A fiber can be aborted with a value that is not a string, and no Wren code is run here to
    // turn it into one.
    vm->config.errorFn(vm, WREN_ERROR_RUNTIME, NULL, -1, "[error object]");
  }

  for (int i = fiber->numFrames - 1; i >= 0; i--)
  {
    CallFrame* frame = &fiber->frames[i];
    ObjFn* fn = frame->closure->fn;

    // The stubs of wrenCall() and the core module are no user code.
    if (fn->module == NULL) continue;
    if (fn->module->name == NULL) continue;

    // -1: ip is already past the instruction that failed.
    int offset = (int)(frame->ip - fn->code.data - 1);
    if (offset < 0) offset = 0;
    if (offset >= fn->debug->sourceLines.count)
    {
      offset = fn->debug->sourceLines.count - 1;
    }
    int line = offset >= 0 ? fn->debug->sourceLines.data[offset] : 0;
    vm->config.errorFn(vm, WREN_ERROR_STACK_TRACE, fn->module->name->value,
                       line, fn->debug->name);
  }
}

// Only records the error; the caller still has to raise it. The class name is a Wren string and
// takes \"@\", the method name is passed as C text and takes \"$\".
static void methodNotFound(WrenVM* vm, ObjClass* classObj, int symbol)
{
  vm->fiber->error = wrenStringFormat(vm, "@ does not implement '$'.",
      OBJ_VAL(classObj->name), vm->methodNames.data[symbol]->value);
}

// Modules are keyed by name, with null as the key of the core module. A missing one comes back
// from the map as undefined and is turned into NULL here.
static ObjModule* getModule(WrenVM* vm, Value name)
{
  Value moduleValue = wrenMapGet(vm->modules, name);
  return !IS_UNDEFINED(moduleValue) ? AS_MODULE(moduleValue) : NULL;
}

// Compiles source into the named module, creating it on first use. An existing module is reused,
// so further source sees the variables of earlier source. The result is a closure that has not run
// yet, or NULL when compilation failed.
static ObjClosure* compileInModule(WrenVM* vm, Value name, const char* source,
                                   bool isExpression, bool printErrors,
                                   bool redeclareExisting)
{
  ObjModule* module = getModule(vm, name);
  if (module == NULL)
  {
    module = wrenNewModule(vm, IS_NULL(name) ? NULL : AS_STRING(name));

    // Growing the map can collect, and until the entry is stored nothing else refers to the new
    // module.
    wrenPushRoot(vm, (Obj*)module);
    wrenMapSet(vm, vm->modules, name, OBJ_VAL(module));
    wrenPopRoot(vm);

    // Every module sees the core module's variables.
    ObjModule* coreModule = getModule(vm, NULL_VAL);
    // The values are copied once, before compilation, so that the source can use the core names.
    // They take the first indexes of the module's variables, in the core module's order.
    for (int i = 0; i < coreModule->variables.count; i++)
    {
      wrenDefineVariable(vm, module,
                         coreModule->variableNames.data[i]->value,
                         coreModule->variableNames.data[i]->length,
                         coreModule->variables.data[i], NULL);
    }
  }

  ObjFn* fn = wrenCompile(vm, module, source, isExpression, printErrors,
                          redeclareExisting);
  if (fn == NULL) return NULL;

  // Making the closure allocates, and fn is reachable from nowhere else until the closure holds
  // it.
  wrenPushRoot(vm, (Obj*)fn);
  ObjClosure* closure = wrenNewClosure(vm, fn);
  wrenPopRoot(vm);

  return closure;
}

// Returns null when the class may be created, otherwise the message for the error. The type check
// comes first because the later checks read fields of the superclass.
static Value validateSuperclass(WrenVM* vm, Value name, Value superclassValue,
                                int numFields)
{
  if (!IS_CLASS(superclassValue))
  {
    return wrenStringFormat(vm,
        "Class '@' cannot inherit from a non-class object.", name);
  }

  // The primitives of these classes assume their own object layout.
  ObjClass* superclass = AS_CLASS(superclassValue);
  if (superclass == vm->classClass ||
      superclass == vm->fiberClass ||
      superclass == vm->fnClass ||
      superclass == vm->listClass ||
      superclass == vm->mapClass ||
      superclass == vm->rangeClass ||
      superclass == vm->stringClass ||
      superclass == vm->boolClass ||
      superclass == vm->nullClass ||
      superclass == vm->numClass)
  {
    return wrenStringFormat(vm,
        "Class '@' cannot inherit from built-in class '@'.",
        name, OBJ_VAL(superclass->name));
  }

  // -1 marks a foreign class, whose instances hold raw bytes of the host's choosing instead of an
  // array of fields.
  if (superclass->numFields == -1)
  {
    return wrenStringFormat(vm,
        "Class '@' cannot inherit from foreign class '@'.",
        name, OBJ_VAL(superclass->name));
  }

  // For the same reason a foreign class has nowhere to keep inherited fields; a superclass with
  // none is fine.
  if (numFields == -1 && superclass->numFields > 0)
  {
    return wrenStringFormat(vm,
        "Foreign class '@' may not inherit from a class with fields.", name);
  }

  // With the limit of 255 named in the message, 200 inherited fields leave room for 55 own ones:
  // 200 + 56 is refused.
  if (superclass->numFields + numFields > MAX_FIELDS)
  {
    return wrenStringFormat(vm,
        "Class '@' may not have more than 255 fields, including inherited "
        "ones.", name);
  }

  return NULL_VAL;
}

static void bindForeignClass(WrenVM* vm, ObjClass* classObj, ObjModule* module)
{
  WrenForeignClassMethods methods;
  methods.allocate = NULL;
  methods.finalize = NULL;

  const char* moduleName = module->name != NULL ? module->name->value : "";

  if (vm->config.bindForeignClassFn != NULL)
  {
    methods = vm->config.bindForeignClassFn(vm, moduleName,
                                            classObj->name->value);
  }

  // The optional modules are asked only if the host gave neither function. A host that supplies
  // just one of the two keeps its answer as it is.
  if (methods.allocate == NULL && methods.finalize == NULL)
  {
    methods = wrenOptBindForeignClass(vm, moduleName, classObj->name->value);
  }

  Method method;
  method.type = METHOD_FOREIGN;

  // The allocator and finalizer are stored in the ordinary method table under names in angle
  // brackets, 10 characters each. The symbols are created even when the function is missing;
  // createForeign() and wrenFinalizeForeign() look them up by the same text.
  int symbol = wrenSymbolTableEnsure(vm, &vm->methodNames, "<allocate>", 10);
  if (methods.allocate != NULL)
  {
    method.as.foreign = methods.allocate;
    wrenBindMethod(vm, classObj, symbol, method);
  }

  symbol = wrenSymbolTableEnsure(vm, &vm->methodNames, "<finalize>", 10);
  if (methods.finalize != NULL)
  {
    // The finalizer shares the foreign method type but has another signature, so it must be read
    // back through as.finalize and not called as a foreign method.
    method.as.finalize = methods.finalize;
    wrenBindMethod(vm, classObj, symbol, method);
  }
}

// Pops the superclass, replaces the name below it by the new class.
static void createClass(WrenVM* vm, int numFields, ObjModule* module)
{
  Value name = vm->fiber->stackTop[-2];
  Value superclass = vm->fiber->stackTop[-1];

  vm->fiber->stackTop--;

  // validateSuperclass() gives null for success, and null in the error field means no error, so
  // the result can be stored without a test.
  vm->fiber->error = validateSuperclass(vm, name, superclass, numFields);
  if (wrenHasError(vm->fiber)) return;

  ObjClass* classObj = wrenNewClass(vm, AS_CLASS(superclass), numFields,
                                    AS_STRING(name));
  // Putting the class on the stack before the foreign functions are bound keeps it reachable while
  // that step adds symbols and methods.
  vm->fiber->stackTop[-1] = OBJ_VAL(classObj);

  // Only this step needs the module, which is why the instruction for ordinary classes passes NULL
  // for it.
  if (numFields == -1) bindForeignClass(vm, classObj, module);
}

// Runs the allocator of a foreign class for a constructor. stack[0] holds the class on entry, and
// the allocator is expected to put the new object there.
static void createForeign(WrenVM* vm, ObjFiber* fiber, Value* stack)
{
  ObjClass* classObj = AS_CLASS(stack[0]);

  int symbol = wrenSymbolTableFind(&vm->methodNames, "<allocate>", 10);
  // Symbols are shared by all classes and a class's table reaches only as far as it needs, so the
  // range is tested before the entry is read. An entry of another type counts as no allocator.
  if (symbol == -1 || symbol >= classObj->methods.count ||
      classObj->methods.data[symbol].type != METHOD_FOREIGN)
  {
    fiber->error = wrenStringFormat(vm,
        "Foreign class '@' has no allocator.", OBJ_VAL(classObj->name));
    return;
  }
  Method* method = &classObj->methods.data[symbol];

  // The allocator sees the constructor's arguments too.
  vm->apiStack = stack;

  method->as.foreign(vm);

  vm->apiStack = NULL;
}

void wrenFinalizeForeign(WrenVM* vm, ObjForeign* foreign)
{
  int symbol = wrenSymbolTableFind(&vm->methodNames, "<finalize>", 10);
  // bindForeignClass() creates the symbol for each foreign class it handles, so an unknown name
  // means there is nothing to call. Having no finalizer is no error at any of these tests.
  if (symbol == -1) return;

  ObjClass* classObj = foreign->obj.classObj;
  if (symbol >= classObj->methods.count) return;

  Method* method = &classObj->methods.data[symbol];
  if (method->type != METHOD_FOREIGN) return;

  method->as.finalize(foreign->data);
}

// Asks the host for the canonical name of an import.
static Value resolveModule(WrenVM* vm, Value name)
{
  if (vm->config.resolveModuleFn == NULL) return name;

  // The importer is the module of the function on top of the frame stack, the one executing the
  // import.
  ObjFiber* fiber = vm->fiber;
  ObjFn* fn = fiber->frames[fiber->numFrames - 1].closure->fn;
  ObjString* importer = fn->module->name;

  const char* resolved = vm->config.resolveModuleFn(vm,
      importer != NULL ? importer->value : "", AS_CSTRING(name));
  if (resolved == NULL)
  {
    vm->fiber->error = wrenStringFormat(vm,
        "Could not resolve module '@' imported from '@'.",
        name, importer != NULL ? OBJ_VAL(importer) : CONST_STRING(vm, ""));
    return NULL_VAL;
  }

  // Comparing addresses, not text: the same pointer means that the host kept the name, and it
  // belongs to the Wren string. Any other result is copied into a new string and freed with the
  // VM's allocator, so the host must have allocated it there.
  if (resolved == AS_CSTRING(name)) return name;

  name = wrenNewString(vm, resolved);
  DEALLOCATE(vm, (char*)resolved);
  return name;
}

// Returns the closure that runs a module's body, or the module itself when it
// is loaded already.
static Value importModule(WrenVM* vm, Value name)
{
  name = resolveModule(vm, name);
  if (wrenHasError(vm->fiber)) return NULL_VAL;

  // Looked up by the resolved name, so different spellings that resolve alike load the module
  // once. compileInModule() registers a module before its body runs, so modules that import each
  // other find the existing entry here instead of loading without end.
  Value existing = wrenMapGet(vm->modules, name);
  if (!IS_UNDEFINED(existing)) return existing;

  // The name may be a fresh string that nothing refers to, and its text is handed to the host's
  // functions below. Each way out from here must pop this root.
  wrenPushRoot(vm, AS_OBJ(name));

  WrenLoadModuleResult result = {0};

  if (vm->config.loadModuleFn != NULL)
  {
    result = vm->config.loadModuleFn(vm, AS_CSTRING(name));
  }

  if (result.source == NULL)
  {
    // The source of an optional module does not come from the host, so the host must get no
    // completion call for it.
    result.onComplete = NULL;
    result.source = wrenOptModuleSource(AS_CSTRING(name));
  }

  if (result.source == NULL)
  {
    vm->fiber->error = wrenStringFormat(vm, "Could not load module '@'.", name);
    wrenPopRoot(vm);
    return NULL_VAL;
  }

  ObjClosure* moduleClosure = compileInModule(vm, name, result.source,
                                              false, true, false);

  // The host may free the source now.
  if (result.onComplete) result.onComplete(vm, AS_CSTRING(name), result);

  // Tested after the completion call, so that the host can release its source when compilation
  // fails too.
  if (moduleClosure == NULL)
  {
    vm->fiber->error = wrenStringFormat(vm,
                                        "Could not compile module '@'.", name);
    wrenPopRoot(vm);
    return NULL_VAL;
  }

  wrenPopRoot(vm);

  return OBJ_VAL(moduleClosure);
}

// Null can be the variable's real value, so callers have to test the fiber's error to tell it from
// a failed lookup.
static Value getModuleVariable(WrenVM* vm, ObjModule* module,
                               Value variableName)
{
  ObjString* variable = AS_STRING(variableName);
  int variableEntry = wrenSymbolTableFind(&module->variableNames,
                                          variable->value, variable->length);

  if (variableEntry != -1)
  {
    return module->variables.data[variableEntry];
  }

  vm->fiber->error = wrenStringFormat(vm,
      "Could not find a variable named '@' in module '@'.",
      variableName, OBJ_VAL(module->name));
  return NULL_VAL;
}

// For fn.call(1), numArgs is 2 because the function counts as the receiver. One argument is left,
// enough for an arity of 1 but not of 2.
static bool checkArity(WrenVM* vm, Value value, int numArgs)
{
  ObjFn* fn = AS_CLOSURE(value)->fn;

  // Extra arguments are fine; -1 leaves out the function itself.
  if (numArgs - 1 >= fn->arity) return true;

  vm->fiber->error = CONST_STRING(vm, "Function expects more arguments.");
  return false;
}

static void endClass(WrenVM* vm)
{
  // The class lies on top with its attributes below. Both are popped before the store, which is
  // possible because nothing allocates in between.
  Value attributes = vm->fiber->stackTop[-2];
  Value classValue = vm->fiber->stackTop[-1];

  vm->fiber->stackTop -= 2;

  ObjClass* classObj = AS_CLASS(classValue);
  classObj->attributes = attributes;
}

// Loop iterations and calls between two questions to the interrupt function.
#define WREN_INTERRUPT_INTERVAL 4096

// The question is asked rarely: kept out of the interpreter's hot paths.
#if defined(__GNUC__)
  #define WREN_RARELY(condition) __builtin_expect(!!(condition), 0)
  #define WREN_COLD __attribute__((noinline, cold))
#else
  #define WREN_RARELY(condition) (condition)
  #define WREN_COLD
#endif

// Whether the host stops the running fiber; its error is then set.
WREN_COLD static bool interruptRequested(WrenVM* vm)
{
  // Having no function and getting a NULL message both mean carry on. A message becomes the text
  // of an ordinary runtime error, which Fiber.try() can catch.
  if (vm->config.interruptFn == NULL) return false;
  const char* message = vm->config.interruptFn(vm);
  if (message == NULL) return false;
  vm->fiber->error = wrenNewString(vm, message);
  return true;
}

// The interpreter loop. Runs until the fiber it started with (or one it hands
// over to) finishes, or an error nothing catches.
static WrenInterpretResult runInterpreter(WrenVM* vm, ObjFiber* fiber)
{
  // The local fiber is a copy of vm->fiber, which the helpers use. Both have to change together
  // whenever another fiber takes over.
  vm->fiber = fiber;
  fiber->state = FIBER_ROOT;

  // Copies of the current frame's state, for speed.
  CallFrame* frame;
  Value* stackStart;
  uint8_t* ip;
  ObjFn* fn;

  // There is no bounds check: the maxSlots of a function must cover the deepest point its pushes
  // reach.
  #define PUSH(value)  (*fiber->stackTop++ = value)
  #define POP()        (*(--fiber->stackTop))
  #define DROP()       (fiber->stackTop--)
  #define PEEK()       (*(fiber->stackTop - 1))
  #define PEEK2()      (*(fiber->stackTop - 2))
  #define READ_BYTE()  (*ip++)
  // Operands are stored high byte first: bytes 0x01 and 0x2c give 300. ip is moved before the
  // bytes are read, hence the negative indexes.
  #define READ_SHORT() (ip += 2, (uint16_t)((ip[-2] << 8) | ip[-1]))

  // The local ip runs ahead of the one in the frame. It must be written back before another frame
  // or fiber takes over, or the caller would resume at an old instruction, and before an error, or
  // the trace would show a wrong line.
  #define STORE_FRAME() frame->ip = ip

  // Needed after anything that can add or remove a frame, switch fibers or grow the stack, since
  // each of these makes the local copies stale.
  #define LOAD_FRAME() \
      do \
      { \
        frame = &fiber->frames[fiber->numFrames - 1]; \
        stackStart = frame->stackStart; \
        ip = frame->ip; \
        fn = frame->closure->fn; \
      } while (false)

  // Control never passes beyond this macro: it returns when nothing caught the error, or
  // dispatches in the fiber that did. That is why its uses need no else branch.
  #define RUNTIME_ERROR() \
      do \
      { \
        STORE_FRAME(); \
        runtimeError(vm); \
        if (vm->fiber == NULL) return WREN_RESULT_RUNTIME_ERROR; \
        fiber = vm->fiber; \
        LOAD_FRAME(); \
        DISPATCH(); \
      } while (false)

  // At back-edges and at calls that run Wren code: the only ways a fiber can
  // run without end. After a stop the next one asks again.
  int interruptCountdown = WREN_INTERRUPT_INTERVAL;
  // The countdown is set to 1 before the error is raised, because raising leaves this point. A
  // script that catches the stop with try() is thus asked again at its next loop or call and not
  // 4096 steps later.
  #define CHECK_INTERRUPT() \
      do \
      { \
        if (WREN_RARELY(--interruptCountdown == 0)) \
        { \
          interruptCountdown = WREN_INTERRUPT_INTERVAL; \
          if (interruptRequested(vm)) \
          { \
            interruptCountdown = 1; \
            RUNTIME_ERROR(); \
          } \
        } \
      } while (false)

  #if WREN_COMPUTED_GOTO

  // Indexed by opcode, so its order has to be the opcode numbering; generating it from
  // wren_opcodes.h keeps the labels in the order listed there.
  static void* dispatchTable[] = {
    #define OPCODE(name, _) &&code_##name,
    #include "wren_opcodes.h"
    #undef OPCODE
  };

  #define INTERPRET_LOOP    DISPATCH();
  #define CASE_CODE(name)   code_##name

  #define DISPATCH() \
      do \
      { \
        goto *dispatchTable[instruction = (Code)READ_BYTE()]; \
      } while (false)

  #else

  #define INTERPRET_LOOP \
      loop: \
        switch (instruction = (Code)READ_BYTE())

  #define CASE_CODE(name)  case CODE_##name
  #define DISPATCH()       goto loop

  #endif

  LOAD_FRAME();

  // Handlers shared by several opcodes derive their operand from this: LOAD_LOCAL_3 minus
  // LOAD_LOCAL_0 is slot 3, and CALL_2 means two arguments plus the receiver. The opcodes of such
  // a group must therefore stay consecutive.
  Code instruction;
  INTERPRET_LOOP
  {
    CASE_CODE(LOAD_LOCAL_0):
    CASE_CODE(LOAD_LOCAL_1):
    CASE_CODE(LOAD_LOCAL_2):
    CASE_CODE(LOAD_LOCAL_3):
    CASE_CODE(LOAD_LOCAL_4):
    CASE_CODE(LOAD_LOCAL_5):
    CASE_CODE(LOAD_LOCAL_6):
    CASE_CODE(LOAD_LOCAL_7):
    CASE_CODE(LOAD_LOCAL_8):
      PUSH(stackStart[instruction - CODE_LOAD_LOCAL_0]);
      DISPATCH();

    CASE_CODE(LOAD_LOCAL):
      PUSH(stackStart[READ_BYTE()]);
      DISPATCH();

    CASE_CODE(LOAD_FIELD_THIS):
    {
      uint8_t field = READ_BYTE();
      ObjInstance* instance = AS_INSTANCE(stackStart[0]);
      PUSH(instance->fields[field]);
      DISPATCH();
    }

    CASE_CODE(POP):   DROP(); DISPATCH();
    CASE_CODE(NULL):  PUSH(NULL_VAL); DISPATCH();
    CASE_CODE(FALSE): PUSH(FALSE_VAL); DISPATCH();
    CASE_CODE(TRUE):  PUSH(TRUE_VAL); DISPATCH();

    CASE_CODE(STORE_LOCAL):
      stackStart[READ_BYTE()] = PEEK();
      DISPATCH();

    CASE_CODE(CONSTANT):
      PUSH(fn->constants.data[READ_SHORT()]);
      DISPATCH();

    {
      // Plain and super calls share their tail through a goto: a test in the
      // middle would slow every call.
      int numArgs;
      int symbol;

      Value* args;
      ObjClass* classObj;

      Method* method;

    CASE_CODE(CALL_1):
      symbol = READ_SHORT();
      args = fiber->stackTop - 2;
      if (symbol < vm->numOperatorCount &&
          vm->numOperators[symbol] >= SEQ_OP_ITERATE && IS_OBJ(args[0]))
      {
        // What the primitives of List and Range do for valid arguments.
        Obj* receiver = AS_OBJ(args[0]);
        // numOperators translates a method symbol to an operator code: from SEQ_OP_ITERATE up for
        // sequences, below it for numbers. Symbols beyond the table have no shortcut. Whatever the
        // shortcuts do not handle, invalid arguments included, falls through to the ordinary call,
        // which then also reports the error.
        NumOperator op = (NumOperator)vm->numOperators[symbol];
        if (receiver->type == OBJ_LIST)
        {
          ValueBuffer* elements = &((ObjList*)receiver)->elements;
          if (op == SEQ_OP_ITERATE && IS_NULL(args[1]))
          {
            // Iteration starts with null and ends with false, so an empty list ends at once.
            args[0] = elements->count == 0 ? FALSE_VAL : NUM_VAL(0);
            DROP();
            DISPATCH();
          }
          if (IS_NUM(args[1]))
          {
            double index = AS_NUM(args[1]);
            if (op == SEQ_OP_ITERATE && index == trunc(index))
            {
              // In a list of 3, index 0 gives 1 and 1 gives 2, while 2 reaches count - 1 and gives
              // false. Comparing before adding also ends the loop if the list shrank meanwhile.
              args[0] = (index < 0 || index >= elements->count - 1)
                  ? FALSE_VAL : NUM_VAL(index + 1);
              DROP();
              DISPATCH();
            }
            if (index == trunc(index))
            {
              // Negative indexes count from the end: -1 in a list of 3 becomes 2. An index that is
              // still outside the list, such as -4, is left to the primitive.
              if (index < 0) index += elements->count;
              if (index >= 0 && index < elements->count)
              {
                args[0] = elements->data[(uint32_t)index];
                DROP();
                DISPATCH();
              }
            }
          }
        }
        else if (receiver->type == OBJ_RANGE && op != SEQ_OP_SUBSCRIPT)
        {
          ObjRange* range = (ObjRange*)receiver;
          if (op == SEQ_OP_ITERATOR_VALUE)
          {
            // A range's iterator is the number itself, so there is nothing to look up.
            args[0] = args[1];
            DROP();
            DISPATCH();
          }
          // 3...3 contains nothing. This has to come before the test for null, which would
          // otherwise hand out 3 as the first element.
          if (range->from == range->to && !range->isInclusive)
          {
            args[0] = FALSE_VAL;
            DROP();
            DISPATCH();
          }
          if (IS_NULL(args[1]))
          {
            args[0] = NUM_VAL(range->from);
            DROP();
            DISPATCH();
          }
          if (IS_NUM(args[1]))
          {
            double iterator = AS_NUM(args[1]);
            bool done;
            if (range->from < range->to)
            {
              // 1..3 gives 1, 2, 3 and stops when 4 exceeds the end; 3..1 counts down in the other
              // branch. 3..3 goes there as well: 3 becomes 2, which is below the end, so it yields
              // one element.
              iterator++;
              done = iterator > range->to;
            }
            else
            {
              iterator--;
              done = iterator < range->to;
            }
            // An exclusive range stops on reaching its end, so 1...3 gives 1 and 2. When the steps
            // jump over the end, as in 0.5...2 going from 1.5 to 2.5, the comparison above has
            // ended it already.
            if (!range->isInclusive && iterator == range->to) done = true;
            args[0] = done ? FALSE_VAL : NUM_VAL(iterator);
            DROP();
            DISPATCH();
          }
        }
      }
      if (IS_NUM(args[0]) && IS_NUM(args[1]) &&
          symbol < vm->numOperatorCount &&
          vm->numOperators[symbol] != NUM_OP_NONE &&
          vm->numOperators[symbol] < SEQ_OP_ITERATE)
      {
        double a = AS_NUM(args[0]);
        double b = AS_NUM(args[1]);
        Value result;
        switch ((NumOperator)vm->numOperators[symbol])
        {
          case NUM_OP_PLUS:     result = NUM_VAL(a + b); break;
          case NUM_OP_MINUS:    result = NUM_VAL(a - b); break;
          case NUM_OP_MULTIPLY: result = NUM_VAL(a * b); break;
          case NUM_OP_DIVIDE:   result = NUM_VAL(a / b); break;
          // fmod() takes the sign of the dividend: -5 % 3 is -2, not 1.
          case NUM_OP_MOD:      result = NUM_VAL(fmod(a, b)); break;
          case NUM_OP_LT:       result = BOOL_VAL(a < b); break;
          case NUM_OP_GT:       result = BOOL_VAL(a > b); break;
          case NUM_OP_LTE:      result = BOOL_VAL(a <= b); break;
          case NUM_OP_GTE:      result = BOOL_VAL(a >= b); break;
          case NUM_OP_EQ:       result = BOOL_VAL(a == b); break;
          case NUM_OP_NEQ:      result = BOOL_VAL(a != b); break;
          default:              result = NULL_VAL; break;
        }
        // As with a full call, the result replaces the receiver and the argument is dropped, so
        // one value remains from the two.
        args[0] = result;
        DROP();
        DISPATCH();
      }
      numArgs = 2;
      classObj = wrenGetClassInline(vm, args[0]);
      goto completeCall;

    CASE_CODE(CALL_0):
    CASE_CODE(CALL_2):
    CASE_CODE(CALL_3):
    CASE_CODE(CALL_4):
    CASE_CODE(CALL_5):
    CASE_CODE(CALL_6):
    CASE_CODE(CALL_7):
    CASE_CODE(CALL_8):
    CASE_CODE(CALL_9):
    CASE_CODE(CALL_10):
    CASE_CODE(CALL_11):
    CASE_CODE(CALL_12):
    CASE_CODE(CALL_13):
    CASE_CODE(CALL_14):
    CASE_CODE(CALL_15):
    CASE_CODE(CALL_16):
      // One more for the receiver.
      numArgs = instruction - CODE_CALL_0 + 1;
      symbol = READ_SHORT();

      args = fiber->stackTop - numArgs;
      classObj = wrenGetClassInline(vm, args[0]);
      goto completeCall;

    CASE_CODE(SUPER_0):
    CASE_CODE(SUPER_1):
    CASE_CODE(SUPER_2):
    CASE_CODE(SUPER_3):
    CASE_CODE(SUPER_4):
    CASE_CODE(SUPER_5):
    CASE_CODE(SUPER_6):
    CASE_CODE(SUPER_7):
    CASE_CODE(SUPER_8):
    CASE_CODE(SUPER_9):
    CASE_CODE(SUPER_10):
    CASE_CODE(SUPER_11):
    CASE_CODE(SUPER_12):
    CASE_CODE(SUPER_13):
    CASE_CODE(SUPER_14):
    CASE_CODE(SUPER_15):
    CASE_CODE(SUPER_16):
      numArgs = instruction - CODE_SUPER_0 + 1;
      symbol = READ_SHORT();

      args = fiber->stackTop - numArgs;

      classObj = AS_CLASS(fn->constants.data[READ_SHORT()]);
      goto completeCall;

    CASE_CODE(INTERPOLATE):
    {
      // The pieces are the top count values of the stack. Joining them directly needs no list;
      // undefined means that at least one piece has to be converted by a real call.
      int count = READ_SHORT();
      symbol = READ_SHORT();
      Value* pieces = fiber->stackTop - count;
      Value joined = wrenJoinValues(vm, pieces, count, NULL);
      if (!IS_UNDEFINED(joined))
      {
        fiber->stackTop = pieces;
        PUSH(joined);
        DISPATCH();
      }

      // A piece whose toString is Wren code: List.join() calls it.
      ObjList* list = wrenNewList(vm, (uint32_t)count);
      // The pieces stay on the stack while the list is allocated, which keeps them reachable. They
      // are popped only once the list holds them.
      memcpy(list->elements.data, pieces, sizeof(Value) * (size_t)count);
      fiber->stackTop = pieces;
      PUSH(OBJ_VAL(list));
      // From here this is an ordinary call without arguments: the list sits in the receiver's slot
      // and symbol, read above, names the method.
      numArgs = 1;
      args = pieces;
      classObj = vm->listClass;
      goto completeCall;
    }

    completeCall:
      if (symbol >= classObj->methods.count ||
          (method = &classObj->methods.data[symbol])->type == METHOD_NONE)
      {
        // A missing method shows in two ways: the symbol lies beyond the class's table, or its
        // entry is METHOD_NONE. The range is tested first so that no entry outside the table is
        // read.
        methodNotFound(vm, classObj, symbol);
        RUNTIME_ERROR();
      }

      switch (method->type)
      {
        case METHOD_PRIMITIVE:
          if (method->as.primitive(vm, args))
          {
            // The result is in the receiver's slot.
            fiber->stackTop -= numArgs - 1;
          }
          else
          {
            // An error or a switch of fiber.
            STORE_FRAME();

            // vm->fiber tells what happened: NULL ends the run as a success, an error on it is
            // raised, and otherwise execution goes on in that fiber, which may be another one. The
            // old frame was stored above, before the local fiber changes.
            fiber = vm->fiber;
            if (fiber == NULL) return WREN_RESULT_SUCCESS;
            if (wrenHasError(fiber)) RUNTIME_ERROR();
            LOAD_FRAME();
          }
          break;

        case METHOD_FUNCTION_CALL:
          CHECK_INTERRUPT();
          if (!checkArity(vm, args[0], numArgs)) RUNTIME_ERROR();

          // The caller's position is saved past this call. wrenCallFunction() adds a frame for the
          // callee and LOAD_FRAME() switches to it, so the next dispatch runs the callee's first
          // instruction.
          STORE_FRAME();
          if (!wrenCallFunction(vm, fiber, AS_CLOSURE(args[0]), numArgs))
          {
            RUNTIME_ERROR();
          }
          LOAD_FRAME();
          break;

        case METHOD_FOREIGN:
          STORE_FRAME();
          callForeign(vm, fiber, method->as.foreign, numArgs);
          // The foreign method may have grown the stack.
          LOAD_FRAME();
          if (wrenHasError(fiber)) RUNTIME_ERROR();
          break;

        case METHOD_BLOCK:
          CHECK_INTERRUPT();
          STORE_FRAME();
          if (!wrenCallFunction(vm, fiber, method->as.closure, numArgs))
          {
            RUNTIME_ERROR();
          }
          LOAD_FRAME();
          break;

        case METHOD_NONE:
          // Ruled out by the test at completeCall.
          UNREACHABLE();
          break;
      }
      DISPATCH();
    }

    CASE_CODE(LOAD_UPVALUE):
    {
      // Reading through the value pointer works alike for open and closed upvalues: it leads to
      // the stack slot or to the upvalue's own copy.
      ObjUpvalue** upvalues = frame->closure->upvalues;
      PUSH(*upvalues[READ_BYTE()]->value);
      DISPATCH();
    }

    CASE_CODE(STORE_UPVALUE):
    {
      ObjUpvalue** upvalues = frame->closure->upvalues;
      *upvalues[READ_BYTE()]->value = PEEK();
      DISPATCH();
    }

    CASE_CODE(LOAD_MODULE_VAR):
      PUSH(fn->module->variables.data[READ_SHORT()]);
      DISPATCH();

    CASE_CODE(STORE_MODULE_VAR):
      fn->module->variables.data[READ_SHORT()] = PEEK();
      DISPATCH();

    CASE_CODE(STORE_FIELD_THIS):
    {
      uint8_t field = READ_BYTE();
      ObjInstance* instance = AS_INSTANCE(stackStart[0]);
      // The value is left on the stack because an assignment is an expression with that value.
      instance->fields[field] = PEEK();
      DISPATCH();
    }

    CASE_CODE(LOAD_FIELD):
    {
      uint8_t field = READ_BYTE();
      Value receiver = POP();
      ObjInstance* instance = AS_INSTANCE(receiver);
      PUSH(instance->fields[field]);
      DISPATCH();
    }

    CASE_CODE(STORE_FIELD):
    {
      uint8_t field = READ_BYTE();
      // The receiver lies above the value. Popping it leaves the assigned value on top as the
      // result of the expression.
      Value receiver = POP();
      ObjInstance* instance = AS_INSTANCE(receiver);
      instance->fields[field] = PEEK();
      DISPATCH();
    }

    CASE_CODE(JUMP):
    {
      uint16_t offset = READ_SHORT();
      // Counted from the byte after the operand, since READ_SHORT() has already moved ip there.
      ip += offset;
      DISPATCH();
    }

    CASE_CODE(LOOP):
    {
      uint16_t offset = READ_SHORT();
      // Subtracted from the same place, so the distance back includes this instruction with its
      // operand.
      ip -= offset;
      CHECK_INTERRUPT();
      DISPATCH();
    }

    CASE_CODE(JUMP_IF):
    {
      uint16_t offset = READ_SHORT();
      Value condition = POP();

      // The jump is taken on a falsy condition: the code directly after it is the branch for a
      // truthy one. The condition is consumed either way.
      if (wrenIsFalsyValue(condition)) ip += offset;
      DISPATCH();
    }

    CASE_CODE(AND):
    {
      uint16_t offset = READ_SHORT();
      Value condition = PEEK();

      // A falsy left operand is the result of the whole expression and stays on the stack while
      // the right one is skipped. A truthy one is dropped to make room for the right operand.
      if (wrenIsFalsyValue(condition))
      {
        ip += offset;
      }
      else
      {
        DROP();
      }
      DISPATCH();
    }

    CASE_CODE(OR):
    {
      uint16_t offset = READ_SHORT();
      Value condition = PEEK();

      // The mirror image of AND: a truthy left operand is kept and skips the right one.
      if (wrenIsFalsyValue(condition))
      {
        DROP();
      }
      else
      {
        ip += offset;
      }
      DISPATCH();
    }

    CASE_CODE(CLOSE_UPVALUE):
      closeUpvalues(fiber, fiber->stackTop - 1);
      DROP();
      DISPATCH();

    CASE_CODE(RETURN):
    {
      Value result = POP();
      fiber->numFrames--;

      // The slots of this call are about to be reused, so captured variables must move into their
      // upvalues now or closures would read unrelated values.
      closeUpvalues(fiber, stackStart);

      if (fiber->numFrames == 0)
      {
        // The fiber is done: resume its caller, or stop when there is none.
        if (wrenResumableCaller(fiber) == NULL)
        {
          wrenClearCaller(fiber);
          // Slot 0 holds the result for the host.
          fiber->stack[0] = result;
          fiber->stackTop = fiber->stack + 1;
          return WREN_RESULT_SUCCESS;
        }

        // Saved first, because wrenClearCaller() erases the link.
        ObjFiber* resumingFiber = fiber->caller;
        wrenClearCaller(fiber);
        fiber = resumingFiber;
        vm->fiber = resumingFiber;

        // The resumed fiber was waiting with a slot on top of its stack for the outcome of its
        // call.
        fiber->stackTop[-1] = result;
      }
      else
      {
        // The caller finds the result in the receiver's slot.
        stackStart[0] = result;
        // frame still points at the finished frame, as only the count was lowered. With the
        // receiver in slot 4 and two arguments, the result goes to slot 4 and the top becomes 5.
        fiber->stackTop = frame->stackStart + 1;
      }

      LOAD_FRAME();
      DISPATCH();
    }

    CASE_CODE(CONSTRUCT):
      stackStart[0] = wrenNewInstance(vm, AS_CLASS(stackStart[0]));
      DISPATCH();

    CASE_CODE(FOREIGN_CONSTRUCT):
      STORE_FRAME();
      createForeign(vm, fiber, stackStart);
      // The allocator may have grown the stack.
      LOAD_FRAME();
      if (wrenHasError(fiber)) RUNTIME_ERROR();
      DISPATCH();

    CASE_CODE(CLOSURE):
    {
      // Pushed before the upvalues are made so that it is a root.
      ObjFn* function = AS_FN(fn->constants.data[READ_SHORT()]);
      ObjClosure* closure = wrenNewClosure(vm, function);
      PUSH(OBJ_VAL(closure));

      for (int i = 0; i < function->numUpvalues; i++)
      {
        // Two bytes per upvalue follow the constant index. A local variable of the running
        // function is captured from its stack slot; one from further out is already an upvalue of
        // the running closure and is shared by pointer.
        uint8_t isLocal = READ_BYTE();
        uint8_t index = READ_BYTE();
        if (isLocal)
        {
          closure->upvalues[i] = captureUpvalue(vm, fiber,
                                                frame->stackStart + index);
        }
        else
        {
          closure->upvalues[i] = frame->closure->upvalues[index];
        }
      }
      DISPATCH();
    }

    CASE_CODE(END_CLASS):
    {
      endClass(vm);
      if (wrenHasError(fiber)) RUNTIME_ERROR();
      DISPATCH();
    }

    CASE_CODE(CLASS):
    {
      createClass(vm, READ_BYTE(), NULL);
      if (wrenHasError(fiber)) RUNTIME_ERROR();
      DISPATCH();
    }

    CASE_CODE(FOREIGN_CLASS):
    {
      createClass(vm, -1, fn->module);
      if (wrenHasError(fiber)) RUNTIME_ERROR();
      DISPATCH();
    }

    CASE_CODE(METHOD_INSTANCE):
    CASE_CODE(METHOD_STATIC):
    {
      uint16_t symbol = READ_SHORT();
      ObjClass* classObj = AS_CLASS(PEEK());
      Value method = PEEK2();
      bindMethod(vm, instruction, symbol, fn->module, classObj, method);
      if (wrenHasError(fiber)) RUNTIME_ERROR();
      // The class and the method below it are dropped only now: binding can allocate, and the
      // stack keeps both reachable until the method is stored.
      DROP();
      DROP();
      DISPATCH();
    }

    CASE_CODE(END_MODULE):
    {
      // Set at the end of the body, because imports inside it have set lastModule to other
      // modules. The importer's IMPORT_VARIABLE instructions run next and must find this one. The
      // null serves as the body's return value.
      vm->lastModule = fn->module;
      PUSH(NULL_VAL);
      DISPATCH();
    }

    CASE_CODE(IMPORT_MODULE):
    {
      // The slot keeps the module's body closure alive while it runs, then
      // receives its result, which the next instruction pops.
      STORE_FRAME();
      Value imported = importModule(vm, fn->constants.data[READ_SHORT()]);
      PUSH(imported);
      if (wrenHasError(fiber)) RUNTIME_ERROR();

      if (IS_CLOSURE(PEEK()))
      {
        // Stored a second time because the operand has been read since. With the earlier position
        // the importer would resume on the operand bytes and take them for an instruction.
        STORE_FRAME();
        ObjClosure* closure = AS_CLOSURE(PEEK());
        if (!wrenCallFunction(vm, fiber, closure, 1)) RUNTIME_ERROR();
        LOAD_FRAME();
      }
      else
      {
        // Loaded before: its variables can be imported at once.
        vm->lastModule = AS_MODULE(PEEK());
      }

      DISPATCH();
    }

    CASE_CODE(IMPORT_VARIABLE):
    {
      Value variable = fn->constants.data[READ_SHORT()];
      // The core module has no name, and getModuleVariable() needs one for its message, so it is
      // refused here as well.
      if (vm->lastModule == NULL || vm->lastModule->name == NULL)
      {
        STORE_FRAME();
        fiber->error = CONST_STRING(vm, "No module to import from.");
        RUNTIME_ERROR();
      }
      Value result = getModuleVariable(vm, vm->lastModule, variable);
      if (wrenHasError(fiber)) RUNTIME_ERROR();

      PUSH(result);
      DISPATCH();
    }

    CASE_CODE(END):
      // A function always returns before its end.
      UNREACHABLE();
  }

  UNREACHABLE();
  return WREN_RESULT_RUNTIME_ERROR;

  #undef READ_BYTE
  #undef READ_SHORT
}

// Builds a small reusable function that calls the method named by signature on whatever lies in
// its slots. Returns NULL for a missing or empty signature or one with too many parameters. The
// handle stays valid until the host releases it.
WrenHandle* wrenMakeCallHandle(WrenVM* vm, const char* signature)
{
  if (signature == NULL) return NULL;

  int signatureLength = (int)strlen(signature);
  if (signatureLength == 0) return NULL;

  int numParams = 0;
  if (signature[signatureLength - 1] == ')')
  {
    // Counts the underscores back from the closing parenthesis: foo(_,_) has 2, and a getter
    // without parentheses skips this and has none.
    for (int i = signatureLength - 1; i > 0 && signature[i] != '('; i--)
    {
      if (signature[i] == '_') numParams++;
    }
  }

  // Subscript arguments.
  if (signature[0] == '[')
  {
    // Added to the count above, so [_]=(_) has 2: the index and the assigned value.
    for (int i = 0; i < signatureLength && signature[i] != ']'; i++)
    {
      if (signature[i] == '_') numParams++;
    }
  }
  if (numParams > MAX_PARAMETERS) return NULL;

  // Adds the signature if it is new, so a handle can be made before a class defines the method.
  // Whether the receiver implements it is decided at the call.
  int method = wrenSymbolTableEnsure(vm, &vm->methodNames,
                                     signature, signatureLength);

  // A stub function that calls the method on the arguments in its slots.
  ObjFn* fn = wrenNewFunction(vm, NULL, numParams + 1);

  // The handle keeps the function alive while it is filled in.
  WrenHandle* value = wrenMakeHandle(vm, OBJ_VAL(fn));
  // The handle now refers to the closure, which in turn holds the function, so fn stays alive
  // while its code is written.
  value->value = OBJ_VAL(wrenNewClosure(vm, fn));

  wrenByteBufferWrite(vm, &fn->code, (uint8_t)(CODE_CALL_0 + numParams));
  wrenByteBufferWrite(vm, &fn->code, (method >> 8) & 0xff);
  wrenByteBufferWrite(vm, &fn->code, method & 0xff);
  wrenByteBufferWrite(vm, &fn->code, CODE_RETURN);
  wrenByteBufferWrite(vm, &fn->code, CODE_END);
  wrenIntBufferFill(vm, &fn->debug->sourceLines, 0, 5);
  wrenFunctionBindName(vm, fn, signature, signatureLength);

  return value;
}

WrenInterpretResult wrenCall(WrenVM* vm, WrenHandle* method)
{
  // The slots must have been set up with wrenEnsureSlots() beforehand; without them there is no
  // receiver to call on.
  if (method == NULL || !IS_CLOSURE(method->value) || vm->fiber == NULL ||
      vm->apiStack == NULL)
  {
    return WREN_RESULT_RUNTIME_ERROR;
  }

  ObjClosure* closure = AS_CLOSURE(method->value);

  // The arguments must be in place.
  if (vm->fiber->stackTop - vm->fiber->stack < closure->fn->arity)
  {
    return WREN_RESULT_RUNTIME_ERROR;
  }

  // Cleared: a foreign method called from here may set it again.
  vm->apiStack = NULL;

  // Extra slots are dropped: the stub has one slot per argument.
  wrenEnsureStack(vm, vm->fiber, closure->fn->maxSlots);
  for (Value* slot = vm->fiber->stackTop;
       slot < &vm->fiber->stack[closure->fn->maxSlots]; slot++)
  {
    *slot = NULL_VAL;
  }
  // The call in a stub takes its arguments from the top of the stack, so the top has to lie
  // exactly behind them. For a stub with 3 slots, a host that prepared 5 loses the last two, and
  // one that prepared 2 gets a null in the third.
  vm->fiber->stackTop = &vm->fiber->stack[closure->fn->maxSlots];

  wrenCallFunction(vm, vm->fiber, closure, 0);
  WrenInterpretResult result = runInterpreter(vm, vm->fiber);

  // Slot 0 now holds the return value.
  if (vm->fiber != NULL) vm->apiStack = vm->fiber->stack;

  // After an uncaught error vm->fiber is NULL and the slots stay closed, so the host has to call
  // wrenEnsureSlots() again before it uses any.
  return result;
}

// Keeps a value alive for the host by linking it into the list that the collector treats as roots.
// It stays there until wrenReleaseHandle() is called.
WrenHandle* wrenMakeHandle(WrenVM* vm, Value value)
{
  // Allocating the handle can collect, and the value may have no other reference yet. Numbers and
  // singletons are no objects and need no root.
  if (IS_OBJ(value)) wrenPushRoot(vm, AS_OBJ(value));

  WrenHandle* handle = ALLOCATE(vm, WrenHandle);
  handle->value = value;

  if (IS_OBJ(value)) wrenPopRoot(vm);

  if (vm->handles != NULL) vm->handles->prev = handle;
  handle->prev = NULL;
  handle->next = vm->handles;
  vm->handles = handle;

  return handle;
}

void wrenReleaseHandle(WrenVM* vm, WrenHandle* handle)
{
  if (handle == NULL) return;

  // When the handle is the head, the list must start at its successor. The links in both
  // directions make removal possible without a walk.
  if (vm->handles == handle) vm->handles = handle->next;

  if (handle->prev != NULL) handle->prev->next = handle->next;
  if (handle->next != NULL) handle->next->prev = handle->prev;

  handle->prev = NULL;
  handle->next = NULL;
  handle->value = NULL_VAL;
  DEALLOCATE(vm, handle);
}

// Compiles and runs source in a new fiber. A NULL module name selects the core module. Compilation
// and runtime failures are told apart by the result.
WrenInterpretResult wrenInterpret(WrenVM* vm, const char* module,
                                  const char* source)
{
  if (source == NULL) return WREN_RESULT_COMPILE_ERROR;

  ObjClosure* closure = wrenCompileSource(vm, module, source, false, true);
  if (closure == NULL) return WREN_RESULT_COMPILE_ERROR;

  // Protects the closure until the new fiber's first frame refers to it.
  wrenPushRoot(vm, (Obj*)closure);
  ObjFiber* fiber = wrenNewFiber(vm, closure);
  wrenPopRoot(vm);
  // Slots left from an earlier call belong to another fiber's stack.
  vm->apiStack = NULL;

  return runInterpreter(vm, fiber);
}

// Compiles without running: the closure comes back in a handle, which wrenCall() accepts. Unlike
// wrenInterpret() it passes true for redeclareExisting.
WrenHandle* wrenCompileInModule(WrenVM* vm, const char* module,
                                const char* source)
{
  if (module == NULL || source == NULL) return NULL;

  Value nameValue = wrenNewString(vm, module);
  wrenPushRoot(vm, AS_OBJ(nameValue));
  ObjClosure* closure = compileInModule(vm, nameValue, source, false, true,
                                        true);
  wrenPopRoot(vm);
  if (closure == NULL) return NULL;

  return wrenMakeHandle(vm, OBJ_VAL(closure));
}

ObjClosure* wrenCompileSource(WrenVM* vm, const char* module,
                              const char* source, bool isExpression,
                              bool printErrors)
{
  // Null is the core module's key. Only a real name is an object that needs a root.
  Value nameValue = NULL_VAL;
  if (module != NULL)
  {
    nameValue = wrenNewString(vm, module);
    wrenPushRoot(vm, AS_OBJ(nameValue));
  }

  ObjClosure* closure = compileInModule(vm, nameValue, source,
                                        isExpression, printErrors, false);

  if (module != NULL) wrenPopRoot(vm);
  return closure;
}

Value wrenGetModuleVariable(WrenVM* vm, Value moduleName, Value variableName)
{
  ObjModule* module = getModule(vm, moduleName);
  if (module == NULL)
  {
    vm->fiber->error = wrenStringFormat(vm, "Module '@' is not loaded.",
                                        moduleName);
    return NULL_VAL;
  }

  return getModuleVariable(vm, module, variableName);
}

Value wrenFindVariable(WrenVM* vm, ObjModule* module, const char* name)
{
  (void)vm;
  // The name must exist in the module, since the symbol serves directly as the index of the value.
  int symbol = wrenSymbolTableFind(&module->variableNames, name, strlen(name));
  return module->variables.data[symbol];
}

// Reserves a variable that is used before its definition. Names and values are appended in step,
// so one index fits both. Returns that index, or -2 when the module is full.
int wrenDeclareVariable(WrenVM* vm, ObjModule* module, const char* name,
                        size_t length, int line)
{
  if (module->variables.count == MAX_MODULE_VARS) return -2;

  // The value of a declared but not yet defined variable is the line of its
  // first use, for the error when no definition comes.
  wrenValueBufferWrite(vm, &module->variables, NUM_VAL(line));
  return wrenSymbolTableAdd(vm, &module->variableNames, name, length);
}

int wrenDefineVariable(WrenVM* vm, ObjModule* module, const char* name,
                       size_t length, Value value, int* line)
{
  if (module->variables.count == MAX_MODULE_VARS) return -2;

  // Both buffers can grow below, and the value may not be referenced anywhere else yet.
  if (IS_OBJ(value)) wrenPushRoot(vm, AS_OBJ(value));

  int symbol = wrenSymbolTableFind(&module->variableNames, name, length);

  if (symbol == -1)
  {
    symbol = wrenSymbolTableAdd(vm, &module->variableNames, name, length);
    wrenValueBufferWrite(vm, &module->variables, value);
  }
  else if (IS_NUM(module->variables.data[symbol]))
  {
    // Declared by an earlier use: this is its definition.
    if (line) *line = (int)AS_NUM(module->variables.data[symbol]);
    module->variables.data[symbol] = value;

    // A lowercase name used before its definition was meant as a local.
    if (wrenIsLocalName(name)) symbol = -3;
  }
  else
  {
    symbol = -1;
  }

  if (IS_OBJ(value)) wrenPopRoot(vm);

  return symbol;
}

// Protects an object that only a C local refers to. The roots form a stack of fixed size, so
// pushes and pops have to pair up in reverse order on each path; too many at once end the process.
void wrenPushRoot(WrenVM* vm, Obj* obj)
{
  if (vm->numTempRoots >= WREN_MAX_TEMP_ROOTS)
  {
    fprintf(stderr, "wren: too many temporary roots\n");
    abort();
  }
  vm->tempRoots[vm->numTempRoots++] = obj;
}

void wrenPopRoot(WrenVM* vm)
{
  vm->numTempRoots--;
}

// Slots ----------------------------------------------------------------------

static bool validSlot(WrenVM* vm, int slot)
{
  // The common guard of the slot functions. An invalid slot makes them do nothing or return a
  // neutral value instead of raising an error.
  return vm->apiStack != NULL && slot >= 0 && slot < wrenGetSlotCount(vm);
}

int wrenGetSlotCount(WrenVM* vm)
{
  if (vm->apiStack == NULL) return 0;

  return (int)(vm->fiber->stackTop - vm->apiStack);
}

// Makes at least numSlots slots available and never takes any away. Existing slots keep their
// values.
void wrenEnsureSlots(WrenVM* vm, int numSlots)
{
  // Outside a foreign method, the host gets a fiber of its own.
  if (vm->apiStack == NULL)
  {
    // Without a closure the fiber has no code to run yet; it serves as the stack for the slots
    // until wrenCall() adds a frame.
    vm->fiber = wrenNewFiber(vm, NULL);
    vm->apiStack = vm->fiber->stack;
  }

  int currentSize = (int)(vm->fiber->stackTop - vm->apiStack);
  if (currentSize >= numSlots) return;

  // The stack is measured from its base, the slots from apiStack. If the window of a foreign
  // method begins at stack slot 10, 5 slots need a stack of 15.
  int needed = (int)(vm->apiStack - vm->fiber->stack) + numSlots;
  wrenEnsureStack(vm, vm->fiber, needed);

  // New slots must not hold garbage for the collector.
  for (Value* slot = vm->fiber->stackTop; slot < vm->apiStack + numSlots;
       slot++)
  {
    *slot = NULL_VAL;
  }
  vm->fiber->stackTop = vm->apiStack + numSlots;
}

WrenType wrenGetSlotType(WrenVM* vm, int slot)
{
  if (!validSlot(vm, slot)) return WREN_TYPE_UNKNOWN;

  Value value = vm->apiStack[slot];
  if (IS_BOOL(value)) return WREN_TYPE_BOOL;
  if (IS_NUM(value)) return WREN_TYPE_NUM;
  if (IS_FOREIGN(value)) return WREN_TYPE_FOREIGN;
  if (IS_LIST(value)) return WREN_TYPE_LIST;
  if (IS_MAP(value)) return WREN_TYPE_MAP;
  if (IS_NULL(value)) return WREN_TYPE_NULL;
  if (IS_STRING(value)) return WREN_TYPE_STRING;

  // Reached by objects the interface has no type for, such as classes, ranges and functions.
  return WREN_TYPE_UNKNOWN;
}

bool wrenGetSlotBool(WrenVM* vm, int slot)
{
  // A slot of another type also reads as false, so a caller that must know the difference asks
  // wrenGetSlotType() first. The other getters work the same way with 0.0 or NULL.
  if (!validSlot(vm, slot) || !IS_BOOL(vm->apiStack[slot])) return false;

  return AS_BOOL(vm->apiStack[slot]);
}

// Passes the length separately because the bytes may include NUL. The pointer leads into the
// string object and holds only as long as that object is alive.
const char* wrenGetSlotBytes(WrenVM* vm, int slot, int* length)
{
  if (!validSlot(vm, slot) || !IS_STRING(vm->apiStack[slot]))
  {
    if (length != NULL) *length = 0;
    return NULL;
  }

  ObjString* string = AS_STRING(vm->apiStack[slot]);
  if (length != NULL) *length = (int)string->length;
  return string->value;
}

double wrenGetSlotDouble(WrenVM* vm, int slot)
{
  if (!validSlot(vm, slot) || !IS_NUM(vm->apiStack[slot])) return 0.0;

  return AS_NUM(vm->apiStack[slot]);
}

void* wrenGetSlotForeign(WrenVM* vm, int slot)
{
  if (!validSlot(vm, slot) || !IS_FOREIGN(vm->apiStack[slot])) return NULL;

  return AS_FOREIGN(vm->apiStack[slot])->data;
}

const char* wrenGetSlotString(WrenVM* vm, int slot)
{
  if (!validSlot(vm, slot) || !IS_STRING(vm->apiStack[slot])) return NULL;

  return AS_CSTRING(vm->apiStack[slot]);
}

WrenHandle* wrenGetSlotHandle(WrenVM* vm, int slot)
{
  if (!validSlot(vm, slot)) return NULL;

  return wrenMakeHandle(vm, vm->apiStack[slot]);
}

static void setSlot(WrenVM* vm, int slot, Value value)
{
  if (!validSlot(vm, slot)) return;
  vm->apiStack[slot] = value;
}

void wrenSetSlotBool(WrenVM* vm, int slot, bool value)
{
  setSlot(vm, slot, BOOL_VAL(value));
}

void wrenSetSlotBytes(WrenVM* vm, int slot, const char* bytes, size_t length)
{
  // Tested here as well as in setSlot(), so that an invalid slot costs no allocation.
  if (!validSlot(vm, slot)) return;
  setSlot(vm, slot, wrenNewStringLength(vm, bytes, length));
}

void wrenSetSlotDouble(WrenVM* vm, int slot, double value)
{
  setSlot(vm, slot, NUM_VAL(value));
}

void* wrenSetSlotNewForeign(WrenVM* vm, int slot, int classSlot, size_t size)
{
  if (!validSlot(vm, slot) || !validSlot(vm, classSlot)) return NULL;
  if (!IS_CLASS(vm->apiStack[classSlot])) return NULL;

  ObjClass* classObj = AS_CLASS(vm->apiStack[classSlot]);
  // Only foreign classes, marked by -1, have instances made of raw bytes.
  if (classObj->numFields != -1) return NULL;

  ObjForeign* foreign = wrenNewForeign(vm, classObj, size);
  // Stored before anything else can allocate. Since the class was read first, slot and classSlot
  // may be the same, which is how an allocator replaces the class in slot 0.
  vm->apiStack[slot] = OBJ_VAL(foreign);

  return (void*)foreign->data;
}

void wrenSetSlotNewList(WrenVM* vm, int slot)
{
  if (!validSlot(vm, slot)) return;
  setSlot(vm, slot, OBJ_VAL(wrenNewList(vm, 0)));
}

void wrenSetSlotNewMap(WrenVM* vm, int slot)
{
  if (!validSlot(vm, slot)) return;
  setSlot(vm, slot, OBJ_VAL(wrenNewMap(vm)));
}

void wrenSetSlotNull(WrenVM* vm, int slot)
{
  setSlot(vm, slot, NULL_VAL);
}

void wrenSetSlotString(WrenVM* vm, int slot, const char* text)
{
  if (!validSlot(vm, slot) || text == NULL) return;
  setSlot(vm, slot, wrenNewString(vm, text));
}

void wrenSetSlotHandle(WrenVM* vm, int slot, WrenHandle* handle)
{
  if (handle == NULL) return;
  setSlot(vm, slot, handle->value);
}

int wrenGetListCount(WrenVM* vm, int slot)
{
  if (!validSlot(vm, slot) || !IS_LIST(vm->apiStack[slot])) return 0;

  return AS_LIST(vm->apiStack[slot])->elements.count;
}

void wrenGetListElement(WrenVM* vm, int listSlot, int index, int elementSlot)
{
  if (!validSlot(vm, listSlot) || !validSlot(vm, elementSlot)) return;
  if (!IS_LIST(vm->apiStack[listSlot])) return;

  ValueBuffer elements = AS_LIST(vm->apiStack[listSlot])->elements;
  uint32_t usedIndex = wrenValidateIndex(elements.count, index);
  // UINT32_MAX stands for an index outside the list; the element slot is then left as it was.
  if (usedIndex == UINT32_MAX) return;

  vm->apiStack[elementSlot] = elements.data[usedIndex];
}

void wrenSetListElement(WrenVM* vm, int listSlot, int index, int elementSlot)
{
  if (!validSlot(vm, listSlot) || !validSlot(vm, elementSlot)) return;
  if (!IS_LIST(vm->apiStack[listSlot])) return;

  ObjList* list = AS_LIST(vm->apiStack[listSlot]);
  uint32_t usedIndex = wrenValidateIndex(list->elements.count, index);
  if (usedIndex == UINT32_MAX) return;

  list->elements.data[usedIndex] = vm->apiStack[elementSlot];
}

void wrenInsertInList(WrenVM* vm, int listSlot, int index, int elementSlot)
{
  if (!validSlot(vm, listSlot) || !validSlot(vm, elementSlot)) return;
  if (!IS_LIST(vm->apiStack[listSlot])) return;

  ObjList* list = AS_LIST(vm->apiStack[listSlot]);

  // One past the end is allowed: that appends.
  if (index < 0) index = list->elements.count + 1 + index;
  // In a list of 3, -1 becomes 3 and appends, -4 becomes 0 and inserts at the front, and -5
  // becomes -1 and is ignored.
  if (index < 0 || index > list->elements.count) return;

  wrenListInsert(vm, list, vm->apiStack[elementSlot], index);
}

int wrenGetMapCount(WrenVM* vm, int slot)
{
  if (!validSlot(vm, slot) || !IS_MAP(vm->apiStack[slot])) return 0;

  return (int)AS_MAP(vm->apiStack[slot])->count;
}

bool wrenGetMapContainsKey(WrenVM* vm, int mapSlot, int keySlot)
{
  if (!validSlot(vm, mapSlot) || !validSlot(vm, keySlot)) return false;
  if (!IS_MAP(vm->apiStack[mapSlot])) return false;

  Value key = vm->apiStack[keySlot];
  // Only values that can be keys are looked up; a list or an instance is simply not contained.
  if (!wrenMapIsValidKey(key)) return false;

  ObjMap* map = AS_MAP(vm->apiStack[mapSlot]);
  return !IS_UNDEFINED(wrenMapGet(map, key));
}

void wrenGetMapValue(WrenVM* vm, int mapSlot, int keySlot, int valueSlot)
{
  if (!validSlot(vm, mapSlot) || !validSlot(vm, keySlot) ||
      !validSlot(vm, valueSlot))
  {
    return;
  }
  if (!IS_MAP(vm->apiStack[mapSlot])) return;

  ObjMap* map = AS_MAP(vm->apiStack[mapSlot]);
  Value value = wrenMapGet(map, vm->apiStack[keySlot]);
  // A missing key and a stored null look the same here; wrenGetMapContainsKey() tells them apart.
  if (IS_UNDEFINED(value)) value = NULL_VAL;

  vm->apiStack[valueSlot] = value;
}

void wrenSetMapValue(WrenVM* vm, int mapSlot, int keySlot, int valueSlot)
{
  if (!validSlot(vm, mapSlot) || !validSlot(vm, keySlot) ||
      !validSlot(vm, valueSlot))
  {
    return;
  }
  if (!IS_MAP(vm->apiStack[mapSlot])) return;

  Value key = vm->apiStack[keySlot];
  if (!wrenMapIsValidKey(key)) return;

  ObjMap* map = AS_MAP(vm->apiStack[mapSlot]);
  wrenMapSet(vm, map, key, vm->apiStack[valueSlot]);
}

void wrenRemoveMapValue(WrenVM* vm, int mapSlot, int keySlot,
                        int removedValueSlot)
{
  if (!validSlot(vm, mapSlot) || !validSlot(vm, keySlot)) return;
  if (!IS_MAP(vm->apiStack[mapSlot])) return;

  Value key = vm->apiStack[keySlot];
  if (!wrenMapIsValidKey(key)) return;

  ObjMap* map = AS_MAP(vm->apiStack[mapSlot]);
  Value removed = wrenMapRemoveKey(vm, map, key);
  // The target slot is checked only at this point: with an invalid one the key is still removed
  // and just the old value is discarded.
  setSlot(vm, removedValueSlot, removed);
}

void wrenGetVariable(WrenVM* vm, const char* module, const char* name,
                     int slot)
{
  if (module == NULL || name == NULL || !validSlot(vm, slot)) return;

  Value moduleName = wrenStringFormat(vm, "$", module);
  // The name string exists only for this lookup and is rooted for its duration.
  wrenPushRoot(vm, AS_OBJ(moduleName));

  ObjModule* moduleObj = getModule(vm, moduleName);

  wrenPopRoot(vm);

  if (moduleObj == NULL)
  {
    setSlot(vm, slot, NULL_VAL);
    return;
  }

  int variableSlot = wrenSymbolTableFind(&moduleObj->variableNames,
                                         name, strlen(name));
  if (variableSlot == -1)
  {
    // An unknown variable gives null, like an unknown module. wrenHasVariable() and
    // wrenHasModule() distinguish these from a variable that holds null.
    setSlot(vm, slot, NULL_VAL);
    return;
  }

  setSlot(vm, slot, moduleObj->variables.data[variableSlot]);
}

bool wrenHasVariable(WrenVM* vm, const char* module, const char* name)
{
  if (module == NULL || name == NULL) return false;

  Value moduleName = wrenStringFormat(vm, "$", module);
  wrenPushRoot(vm, AS_OBJ(moduleName));

  ObjModule* moduleObj = getModule(vm, moduleName);

  wrenPopRoot(vm);

  if (moduleObj == NULL) return false;

  int variableSlot = wrenSymbolTableFind(&moduleObj->variableNames,
                                         name, strlen(name));

  // Names copied from the core module when the module was created count as well.
  return variableSlot != -1;
}

bool wrenHasModule(WrenVM* vm, const char* module)
{
  if (module == NULL) return false;

  Value moduleName = wrenStringFormat(vm, "$", module);
  wrenPushRoot(vm, AS_OBJ(moduleName));

  ObjModule* moduleObj = getModule(vm, moduleName);

  wrenPopRoot(vm);

  // A module is registered before its source is compiled, so true does not mean that its body has
  // finished.
  return moduleObj != NULL;
}

// Only marks the fiber. The foreign method runs on until it returns, and the interpreter raises
// the error then. Since null means no error, a null in the slot aborts nothing.
void wrenAbortFiber(WrenVM* vm, int slot)
{
  if (!validSlot(vm, slot)) return;
  vm->fiber->error = vm->apiStack[slot];
}

void* wrenGetUserData(WrenVM* vm)
{
  return vm->config.userData;
}

void wrenSetUserData(WrenVM* vm, void* userData)
{
  // The same pointer is passed to the allocator on each call, so a host whose allocator uses it
  // must keep it meaningful there.
  vm->config.userData = userData;
}
