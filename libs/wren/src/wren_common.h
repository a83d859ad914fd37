#ifndef wren_common_h
#define wren_common_h

// Build-wide settings of the VM.

#include <stdint.h>
#include <stdbool.h>
#include <stddef.h>

// Values are NaN-tagged doubles: one 64-bit word per value.
#ifndef WREN_NAN_TAGGING
  #define WREN_NAN_TAGGING 1
#endif

// Computed gotos make dispatch a jump table; GCC and Clang have them.
#ifndef WREN_COMPUTED_GOTO
  #if defined(__GNUC__) || defined(__clang__)
    #define WREN_COMPUTED_GOTO 1
  #else
    #define WREN_COMPUTED_GOTO 0
  #endif
#endif

#ifndef WREN_OPT_META
  #define WREN_OPT_META 1
#endif

#ifndef WREN_OPT_RANDOM
  #define WREN_OPT_RANDOM 1
#endif

// When set, the collector runs before every allocation so that a missing root
// shows up at once instead of once in a while.
#ifndef WREN_DEBUG_GC_STRESS
  #define WREN_DEBUG_GC_STRESS 0
#endif

#define MAX_MODULE_VARS 65536
#define MAX_PARAMETERS 16
#define MAX_METHOD_NAME 64
// Name, "(" and ")", and one "_," per parameter, less the last comma.
#define MAX_METHOD_SIGNATURE (MAX_METHOD_NAME + (MAX_PARAMETERS * 2) + 6)
#define MAX_VARIABLE_NAME 64
#define MAX_FIELDS 255

// A stack deeper than this is reported as an overflow rather than eating all
// memory.
#define WREN_MAX_CALL_FRAMES (1 << 20)

#define ALLOCATE(vm, type) \
    ((type*)wrenReallocate(vm, NULL, 0, sizeof(type)))

#define ALLOCATE_FLEX(vm, mainType, arrayType, count) \
    ((mainType*)wrenReallocate(vm, NULL, 0, \
        sizeof(mainType) + sizeof(arrayType) * (count)))

#define ALLOCATE_ARRAY(vm, type, count) \
    ((type*)wrenReallocate(vm, NULL, 0, sizeof(type) * (count)))

#define DEALLOCATE(vm, pointer) wrenReallocate(vm, pointer, 0, 0)

#if defined(__GNUC__)
  #define WREN_UNREACHABLE() __builtin_unreachable()
#else
  #define WREN_UNREACHABLE()
#endif

#ifdef DEBUG
  #include <stdio.h>
  #include <stdlib.h>
  #define ASSERT(condition, message) \
      do { \
        if (!(condition)) { \
          fprintf(stderr, "[%s:%d] Assert failed in %s(): %s\n", \
              __FILE__, __LINE__, __func__, message); \
          abort(); \
        } \
      } while (false)
  #define UNREACHABLE() \
      do { \
        fprintf(stderr, "[%s:%d] This code should not be reached in %s()\n", \
            __FILE__, __LINE__, __func__); \
        abort(); \
      } while (false)
#else
  #define ASSERT(condition, message) do { } while (false)
  #define UNREACHABLE() WREN_UNREACHABLE()
#endif

#endif
