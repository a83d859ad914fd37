#pragma once
// The kernel's data buffers: records of {data, size, kind}, listed until the kernel's cleanup. The
// list owns the records and their data, and guards itself.

#include "engine/owned_list.h"
#include "tdc/types.h"

namespace tdn {

class Kernel;

enum DATA_BUFFER_KIND : tdc::u32 {
    DATA_BUFFER_KIND_NONE = 0,
    DATA_BUFFER_KIND_ALLOCATED = 1,  // engine allocator (malloc)
    DATA_BUFFER_KIND_FILE = 2,       // file content read by the core library
};

struct DataBufferRecord {
    void* data = nullptr;
    tdc::u64 size = 0;
    tdc::u32 kind = DATA_BUFFER_KIND_NONE;
};

// Frees a record with its data.
struct DataBufferFree {
    void operator()(DataBufferRecord* record) const;
};

using DataBufferList = OwnedList<DataBufferRecord, DataBufferFree>;

// A new zeroed record, appended to the kernel's list; null without a kernel.
DataBufferRecord* kernel_buffer_create(Kernel* kernel);

}  // namespace tdn
