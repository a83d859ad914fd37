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

// Whether `address` lies in a live data buffer of the kernel and address + offset + width does not
// pass that buffer's end (computed without overflow), under the list's lock (data_buffers_lock).
bool data_buffer_range(Kernel* kernel, const void* address, tdc::u64 offset, tdc::u64 width);

// The same check, then `fn(const tdc::u8* bytes)` on the checked bytes (address + offset) in the
// same hold of the lock, so that no other thread can kill the buffer between the check and a copy.
// `fn` must not take a lock. False, without calling it, when the check fails.
template <class Fn>
bool data_buffer_with_range(Kernel* kernel, const void* address, tdc::u64 offset, tdc::u64 width, Fn fn);

// The record whose bytes hold [address + offset, + width), for the two above; the caller holds the
// list's lock.
bool data_buffer_record_holds(const DataBufferRecord& record, const void* address, tdc::u64 offset,
                              tdc::u64 width);
DataBufferList* kernel_data_buffers(Kernel* kernel);

template <class Fn>
bool data_buffer_with_range(Kernel* kernel, const void* address, tdc::u64 offset, tdc::u64 width, Fn fn) {
    DataBufferList* list = kernel_data_buffers(kernel);
    if (!list || !address) return false;
    return list->visit_first_if(
        [&](const DataBufferRecord& r) { return data_buffer_record_holds(r, address, offset, width); },
        [&](const DataBufferRecord&) { fn(static_cast<const tdc::u8*>(address) + offset); });
}

}  // namespace tdn
