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
