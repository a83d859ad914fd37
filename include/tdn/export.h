#pragma once
// Marks what the engine library exports to hosts and native plugins.
#if defined(_WIN32)
#if defined(TDN_BUILDING_LIBRARY)
#define TDN_API __declspec(dllexport)
#else
#define TDN_API __declspec(dllimport)
#endif
#else
#define TDN_API __attribute__((visibility("default")))
#endif

// Lets the compiler check a printf-style format against its arguments where it can.
#if defined(__GNUC__) || defined(__clang__)
#define TDN_PRINTF(format_index, first_arg) __attribute__((format(printf, format_index, first_arg)))
#else
#define TDN_PRINTF(format_index, first_arg)
#endif
