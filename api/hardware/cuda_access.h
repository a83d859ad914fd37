#pragma once
// What the CUDA exports and td_cuda share: the device record through the loading getter, and the
// attribute names of the record's fields.

#include "engine/failure_trace.h"
#include "tdc/cuda.h"

namespace tdn::cuda {

// The plugin, loading it on first use; null (traced) without one.
tdc::CudaPlugin* plugin(const CallSite& site = CallSite::current());
// The device's record; null (traced) without a plugin or for an index without a device.
const tdc::CudaDeviceRecord* record(int device, const CallSite& site = CallSite::current());

// The fields of a name in the one-, two- or three-valued set (compared exactly); null for a null
// name or one outside the set.
const tdc::i32* attribute_1i(const tdc::CudaDeviceRecord& r, const char* name);
const tdc::i32* attribute_2i(const tdc::CudaDeviceRecord& r, const char* name);
const tdc::i32* attribute_3i(const tdc::CudaDeviceRecord& r, const char* name);

}  // namespace tdn::cuda
