/*
 * Backs the optional "meta" and "random" modules with their Wren source and the C functions their
 * foreign methods run. The lookups at the end compare module, class and signature strings and
 * answer NULL for what they don't know or what was compiled out. The functions they hand out take
 * arguments from slot 1 on and leave results in slot 0. For "random", slot 0 also brings in the
 * generator: allocation sets only its index, so a seed call has to fill its state before numbers
 * are drawn.
 */
#include <string.h>
#include <time.h>

#include "wren_common.h"
#include "wren_opt.h"
#include "wren_vm.h"

#include "wren_opt_meta.wren.inc"
#include "wren_opt_random.wren.inc"

// meta --------------------------------------------------------------------

static void metaCompile(WrenVM* vm)
{
  const char* source = wrenGetSlotString(vm, 1);
  bool isExpression = wrenGetSlotBool(vm, 2);
  bool printErrors = wrenGetSlotBool(vm, 3);

  // The code is compiled into the module of the one that called Meta: two
  // frames up, past the Meta method itself.
  ObjFiber* currentFiber = vm->fiber;
  // With a single frame, numFrames - 2 would index before the start of the array.
  if (currentFiber->numFrames < 2)
  {
    vm->apiStack[0] = NULL_VAL;
    return;
  }
  ObjFn* fn = currentFiber->frames[currentFiber->numFrames - 2].closure->fn;

  // Called by the host through wrenCall(): there is no module to compile in.
  if (fn->module == NULL)
  {
    vm->apiStack[0] = NULL_VAL;
    return;
  }
  ObjString* module = fn->module->name;

  // Nothing is run here: the caller gets the closure, or null when the compile fails.
  ObjClosure* closure = wrenCompileSource(vm,
      module != NULL ? module->value : NULL, source, isExpression,
      printErrors);

  vm->apiStack[0] = closure == NULL ? NULL_VAL : OBJ_VAL(closure);
}

static void metaGetModuleVariables(WrenVM* vm)
{
  wrenEnsureSlots(vm, 3);

  Value moduleValue = wrenMapGet(vm->modules, vm->apiStack[1]);
  if (IS_UNDEFINED(moduleValue))
  {
    vm->apiStack[0] = NULL_VAL;
    return;
  }

  ObjModule* module = AS_MODULE(moduleValue);
  ObjList* names = wrenNewList(vm, module->variableNames.count);
  // Stored in slot 0 before it is filled, so the collector can reach the list. The loop allocates
  // nothing: it shares the module's own name strings.
  vm->apiStack[0] = OBJ_VAL(names);

  for (int i = 0; i < names->elements.count; i++)
  {
    names->elements.data[i] = OBJ_VAL(module->variableNames.data[i]);
  }
}

// random ------------------------------------------------------------------

// WELL512a generator.
typedef struct
{
  uint32_t state[16];
  // The current word, kept in 0 to 15 by the & 15 masks, which rely on the state having 16 words.
  uint32_t index;
} Well512;

static uint32_t advanceState(Well512* well)
{
  uint32_t a, b, c, d;
  a = well->state[well->index];
  c = well->state[(well->index + 13) & 15];
  b =  a ^ c ^ (a << 16) ^ (c << 15);
  c = well->state[(well->index + 9) & 15];
  c ^= (c >> 11);
  a = well->state[well->index] = b ^ c;
  d = a ^ ((a << 5) & 0xda442d24U);

  // Adding 15 modulo 16 steps back by one: 0 becomes 15, and 15 becomes 14.
  well->index = (well->index + 15) & 15;
  a = well->state[well->index];
  well->state[well->index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  return well->state[well->index];
}

// The C library's default generator seeded with seed: its first 16 outputs
// fill the state. Written out here so that every platform, and every thread,
// gets the same sequence without touching the global one.
static void seedFromNumber(Well512* well, uint32_t seed)
{
  int32_t r[34 + 310 + 16];
  // Zero would stay zero through every multiplication below, so seeds 0 and 1 give the same
  // sequence.
  if (seed == 0) seed = 1;
  r[0] = (int32_t)seed;
  int32_t word = (int32_t)seed;
  for (int i = 1; i < 31; i++)
  {
    // 16807 * word % 2147483647 without overflow.
    long long hi = word / 127773;
    long long lo = word % 127773;
    long long next = 16807 * lo - 2836 * hi;
    // Since 2147483647 is 16807 * 127773 + 2836, the difference can fall below zero and is brought
    // back into range. For word 127773, hi is 1 and lo is 0: next is -2836, then 2147480811.
    if (next < 0) next += 2147483647;
    word = (int32_t)next;
    r[i] = word;
  }
  for (int i = 31; i < 34; i++) r[i] = r[i - 31];
  for (int i = 34; i < 34 + 310 + 16; i++)
  {
    // Added as unsigned, where overflow wraps; signed overflow would be undefined.
    r[i] = (int32_t)((uint32_t)r[i - 31] + (uint32_t)r[i - 3]);
  }
  for (int i = 0; i < 16; i++)
  {
    // The 310 sums before these are skipped. Dropping the low bit leaves each word below 2^31.
    well->state[i] = ((uint32_t)r[34 + 310 + i]) >> 1;
  }
}

static void randomAllocate(WrenVM* vm)
{
  Well512* well = (Well512*)wrenSetSlotNewForeign(vm, 0, 0, sizeof(Well512));
  if (well != NULL) well->index = 0;
}

static void randomSeed0(WrenVM* vm)
{
  Well512* well = (Well512*)wrenGetSlotForeign(vm, 0);
  if (well == NULL) return;

  seedFromNumber(well, (uint32_t)time(NULL));
}

static uint32_t seedValue(double value)
{
  // NaN fails the comparison with itself. It and values outside the int64_t range give 0, as
  // converting them would be undefined.
  if (!(value == value) || value >= 9223372036854775808.0 ||
      value < -9223372036854775808.0)
  {
    return 0;
  }
  // Going through int64_t drops the fraction and wraps modulo 2^32: 2.9 gives 2, -1 gives
  // 4294967295.
  return (uint32_t)(int64_t)value;
}

static void randomSeed1(WrenVM* vm)
{
  Well512* well = (Well512*)wrenGetSlotForeign(vm, 0);
  if (well == NULL) return;

  seedFromNumber(well, seedValue(wrenGetSlotDouble(vm, 1)));
}

static void randomSeed16(WrenVM* vm)
{
  Well512* well = (Well512*)wrenGetSlotForeign(vm, 0);
  if (well == NULL) return;

  for (int i = 0; i < 16; i++)
  {
    // The arguments become the state words directly, without passing through seedFromNumber().
    well->state[i] = seedValue(wrenGetSlotDouble(vm, i + 1));
  }
}

static void randomFloat(WrenVM* vm)
{
  Well512* well = (Well512*)wrenGetSlotForeign(vm, 0);
  if (well == NULL) return;

  // 53 random bits fill a double's mantissa: 32, shifted by 21, plus 21 more.
  double result = (double)advanceState(well) * (1 << 21);
  // A separate statement, so the first draw always supplies the high bits. The sum is at most 2^53
  // - 1, which a double holds exactly.
  result += (double)(advanceState(well) & ((1 << 21) - 1));

  // From 0 up to (not including) 1.
  result /= 9007199254740992.0;

  wrenSetSlotDouble(vm, 0, result);
}

static void randomInt0(WrenVM* vm)
{
  Well512* well = (Well512*)wrenGetSlotForeign(vm, 0);
  if (well == NULL) return;

  wrenSetSlotDouble(vm, 0, (double)advanceState(well));
}

// -------------------------------------------------------------------------

const char* wrenOptModuleSource(const char* name)
{
#if WREN_OPT_META
  if (strcmp(name, "meta") == 0) return metaModuleSource;
#endif
#if WREN_OPT_RANDOM
  if (strcmp(name, "random") == 0) return randomModuleSource;
#endif
  return NULL;
}

WrenForeignMethodFn wrenOptBindForeignMethod(WrenVM* vm, const char* module,
                                             const char* className,
                                             bool isStatic,
                                             const char* signature)
{
  (void)vm;
#if WREN_OPT_META
  if (strcmp(module, "meta") == 0 && strcmp(className, "Meta") == 0 && isStatic)
  {
    // Signatures must match exactly, with one underscore for each parameter.
    if (strcmp(signature, "compile_(_,_,_)") == 0) return metaCompile;
    if (strcmp(signature, "getModuleVariables_(_)") == 0)
    {
      return metaGetModuleVariables;
    }
  }
#endif
#if WREN_OPT_RANDOM
  if (strcmp(module, "random") == 0 && strcmp(className, "Random") == 0 &&
      !isStatic)
  {
    if (strcmp(signature, "<allocate>") == 0) return randomAllocate;
    if (strcmp(signature, "seed_()") == 0) return randomSeed0;
    if (strcmp(signature, "seed_(_)") == 0) return randomSeed1;
    if (strcmp(signature, "seed_(_,_,_,_,_,_,_,_,_,_,_,_,_,_,_,_)") == 0)
    {
      return randomSeed16;
    }
    if (strcmp(signature, "float()") == 0) return randomFloat;
    if (strcmp(signature, "int()") == 0) return randomInt0;
  }
#endif
  (void)module;
  (void)className;
  (void)isStatic;
  (void)signature;
  return NULL;
}

WrenForeignClassMethods wrenOptBindForeignClass(WrenVM* vm, const char* module,
                                                const char* className)
{
  (void)vm;
  WrenForeignClassMethods methods = { NULL, NULL };
#if WREN_OPT_RANDOM
  if (strcmp(module, "random") == 0 && strcmp(className, "Random") == 0)
  {
    // The state lies inside the foreign object and owns nothing else, so the finalizer stays NULL.
    methods.allocate = randomAllocate;
  }
#endif
  (void)module;
  (void)className;
  return methods;
}
