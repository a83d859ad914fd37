#pragma once
// Live GPU sensors that an outside hardware-monitoring tool publishes in shared memory, read with no
// plugin: the tool of signature "MAHM" (0x4D41484D, mapping "MAHMSharedMemory") and the zelk
// firm's tool of signature "ZKHM" (0x5A4B484D, mapping "ZKHMSharedMemory"). On this platform the
// mappings are the POSIX shared-memory objects "/MAHMSharedMemory" and "/ZKHMSharedMemory", mapped
// read-only; the engine never writes to them.
//
// - One connection at a time; a refresh connects by itself. The records (one per GPU of the last
//   successful refresh) and the CPU values survive a disconnect and a failed refresh, except one
//   that finds no tool at all, which empties the records.
// - A published block decides how far the engine reads, so it is checked first: a header, entry
//   table or GPU-entry table past the end of the mapping, an entry size below 1320, a GPU-entry
//   size of 520 or less, or more than kRtMaxGpus GPU entries make the refresh answer false with
//   the records kept. Names are read within their entry only, so an unterminated one is cut.
// - The value getters first set their output to 0, then answer false for a count of 0 or an index
//   not below it. The policy getters truncate toward zero.
// - Every call takes the state's lock, so a getter on one thread never sees a refresh on another
//   replace the records.
// Each failure is traced as a warning naming the function.

#include "tdn/export.h"
#include "tdn/types.h"

inline constexpr u32 kRtSignatureMa = 0x4D41484D;  // "MAHM"
inline constexpr u32 kRtSignatureZk = 0x5A4B484D;  // "ZKHM"
// The most GPU entries a refresh takes.
inline constexpr u32 kRtMaxGpus = 64;

// kRtSignatureMa or kRtSignatureZk; any other value answers false and changes nothing.
TDN_API bool tdn_rt_connect(u32 signature);
TDN_API bool tdn_rt_connect_ma();
TDN_API bool tdn_rt_connect_zk();
// Always true; the records and the CPU values stay.
TDN_API bool tdn_rt_disconnect();
TDN_API bool tdn_rt_read_gpu_data(u32 signature);
// Also the CPU temperature and usage (entries of no GPU).
TDN_API bool tdn_rt_read_gpu_data_ma();
TDN_API bool tdn_rt_read_gpu_data_zk();

TDN_API bool tdn_rt_get_num_gpus(u64* count);
// 128 bytes; left untouched on failure.
TDN_API bool tdn_rt_get_gpu_name(u64 gpu, char* name);
TDN_API bool tdn_rt_get_gpu_core_temperature(u64 gpu, float* value);
TDN_API bool tdn_rt_get_gpu_mem_temperature(u64 gpu, float* value);
TDN_API bool tdn_rt_get_gpu_vrm_temperature(u64 gpu, float* value);
TDN_API bool tdn_rt_get_gpu_core_usage(u64 gpu, float* value);
TDN_API bool tdn_rt_get_gpu_mem_usage(u64 gpu, float* value);
TDN_API bool tdn_rt_get_gpu_core_clock(u64 gpu, float* value);
TDN_API bool tdn_rt_get_gpu_mem_clock(u64 gpu, float* value);
TDN_API bool tdn_rt_get_gpu_power(u64 gpu, float* value);
TDN_API bool tdn_rt_get_policy_limit_power(u64 gpu, int* value);
TDN_API bool tdn_rt_get_policy_limit_temperature(u64 gpu, int* value);
TDN_API bool tdn_rt_get_policy_limit_voltage(u64 gpu, int* value);
TDN_API bool tdn_rt_get_policy_limit_overvoltage(u64 gpu, int* value);
// Each non-null output; all untouched on failure.
TDN_API bool tdn_rt_get_all_policy_limits(u64 gpu, int* power, int* temperature, int* voltage,
                                          int* overvoltage);
// The values of the last "MAHM" refresh (0 before one) into each non-null output; any index: true.
TDN_API bool tdn_rt_get_cpu_temperature_and_usage(u64 gpu, float* temperature, float* usage);
