// The additions of wren_ext.h to the embedding API.

#include "wren_ext.h"

#include <string.h>

#include "wren_value.h"
#include "wren_vm.h"

static ObjModule* findModule(WrenVM* vm, const char* module)
{
  Value name = wrenNewString(vm, module);
  wrenPushRoot(vm, AS_OBJ(name));
  Value found = wrenMapGet(vm->modules, name);
  wrenPopRoot(vm);
  return IS_UNDEFINED(found) ? NULL : AS_MODULE(found);
}

WrenHandle* wrenCompileModuleBody(WrenVM* vm, const char* module,
                                  const char* source,
                                  const char* const* redefinable,
                                  int redefinableCount)
{
  if (vm == NULL || module == NULL || source == NULL) return NULL;

  // Made first, so that what a failed compile added can be told apart from
  // the core variables every new module gets.
  ObjModule* moduleObj = findModule(vm, module);
  if (moduleObj == NULL)
  {
    if (wrenCompileSource(vm, module, "", false, false) == NULL) return NULL;
    moduleObj = findModule(vm, module);
    if (moduleObj == NULL) return NULL;
  }
  int variablesBefore = moduleObj->variables.count;

  vm->redefinable = redefinableCount > 0 ? redefinable : NULL;
  vm->redefinableCount = redefinableCount > 0 ? redefinableCount : 0;
  ObjClosure* closure = wrenCompileSource(vm, module, source, false, true);
  vm->redefinable = NULL;
  vm->redefinableCount = 0;

  if (closure == NULL)
  {
    // Nothing compiled refers to the variables the failed source declared:
    // dropping them keeps them from being "already defined" for the next
    // compile. Their names are left to the collector.
    moduleObj->variables.count = variablesBefore;
    moduleObj->variableNames.count = variablesBefore;
    return NULL;
  }

  return wrenMakeHandle(vm, OBJ_VAL(closure));
}

int wrenGetModuleVariableCount(WrenVM* vm, const char* module)
{
  if (vm == NULL || module == NULL) return 0;
  ObjModule* moduleObj = findModule(vm, module);
  return moduleObj == NULL ? 0 : moduleObj->variables.count;
}

const char* wrenGetModuleVariableName(WrenVM* vm, const char* module,
                                      int index)
{
  if (vm == NULL || module == NULL) return NULL;
  ObjModule* moduleObj = findModule(vm, module);
  if (moduleObj == NULL || index < 0 ||
      index >= moduleObj->variableNames.count)
  {
    return NULL;
  }
  return moduleObj->variableNames.data[index]->value;
}

bool wrenIsRedefinable(WrenVM* vm, const char* name, int length)
{
  for (int i = 0; i < vm->redefinableCount; i++)
  {
    const char* candidate = vm->redefinable[i];
    if (candidate != NULL && (int)strlen(candidate) == length &&
        memcmp(candidate, name, (size_t)length) == 0)
    {
      return true;
    }
  }
  return false;
}
