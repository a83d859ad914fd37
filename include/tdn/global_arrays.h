#pragma once
// Process-wide arrays and script thread locks, for scripts on several threads and the host.
//
// Four arrays, one of each element kind (32-bit and 64-bit integers, floats, texts), belong to the
// engine library: they live from its loading to its unloading, also while there is no kernel, and
// keep their values through engine stops and demo loads. Each has a lock of its own that every call
// holds for its whole access. An alloc replaces the whole array (every earlier value goes); its
// storage, n elements (n × (m + 1) bytes for the text array), must stay within the data size limit
// (tdc::utils::get_data_size_limit): a larger request, or one that cannot be allocated, leaves the
// array empty and answers false, traced. A get or set answers false when the array is empty or the
// index is not below n.
//
// Script thread locks are mutual-exclusion locks of the kernel, named by their index in its list
// (dense and stable until kill_all, after which they start again at 0). The list guards itself, so
// creating and killing locks may overlap with their use on other threads. A lock is re-entrant for
// the thread that holds it; only that thread can release it.

#include "tdn/export.h"

TDN_API bool tdn_utils_global_array_int_alloc(unsigned long long n);
TDN_API bool tdn_utils_global_array_int_set(unsigned long long index, int value);
// A null out receives nothing.
TDN_API bool tdn_utils_global_array_int_get(unsigned long long index, int* value);
TDN_API bool tdn_utils_global_array_int64_alloc(unsigned long long n);
TDN_API bool tdn_utils_global_array_int64_set(unsigned long long index, long long value);
TDN_API bool tdn_utils_global_array_int64_get(unsigned long long index, long long* value);
TDN_API bool tdn_utils_global_array_float_alloc(unsigned long long n);
TDN_API bool tdn_utils_global_array_float_set(unsigned long long index, float value);
TDN_API bool tdn_utils_global_array_float_get(unsigned long long index, float* value);
// n empty texts of at most m − 1 characters each; n or m of 0 leaves no array (and answers true).
TDN_API bool tdn_utils_global_array_char_alloc(unsigned long long n, unsigned long long m);
// At most m − 1 characters of the text; the rest of the element becomes zeros. False for a null
// text.
TDN_API bool tdn_utils_global_array_char_set(unsigned long long index, const char* text);
// Writes m bytes to `text`, which must hold them: the stored text (at most m − 1 characters), then
// zeros, so it is always terminated. A null out receives nothing.
TDN_API bool tdn_utils_global_array_char_get(unsigned long long index, char* text);

// A new lock at the end of the list; its index goes to `index`. False without a kernel or for a
// null out, and then nothing is created.
TDN_API bool tdn_thread_lock_create(unsigned long long* index);
// Waits as long as another thread holds the lock. False without a kernel, for an index not below
// the number of locks, and, traced, when the wait ends without the lock: at the engine's stop (which
// never waits for a script lock), at a script interrupt, or when kill_all kills the lock.
TDN_API bool tdn_thread_lock_acquire(unsigned long long index);
// False, traced, for a lock the calling thread does not hold.
TDN_API bool tdn_thread_lock_release(unsigned long long index);
// Kills every lock and empties the list. A lock that a thread holds is traced and killed as it is:
// its waiters give up, and its holder's release answers false. False without a kernel.
TDN_API bool tdn_thread_lock_kill_all();
