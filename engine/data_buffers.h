#pragma once
// The kernel's data buffers: records of {data, size, kind}, listed until the kernel's cleanup. The
// list owns the records and their data, and guards itself.

#include "engine/owned_list.h"
#include "tdc/types.h"

namespace tdn {

class Kernel;

// Who allocated a record's data, hence how it is released.
enum DATA_BUFFER_KIND : tdc::u32 {
    DATA_BUFFER_KIND_NONE = 0,
    DATA_BUFFER_PLAIN = 1,  // the engine's heap (malloc)
    DATA_BUFFER_FILE = 2,   // tdc::utils::file_content_read, released with file_content_free
    DATA_BUFFER_ZIP = 3,    // a zip extraction (demo_read_file), released with tdc::utils::zip_free
    // An in-memory download (tdc::utils::curl_download_file_in_memory), released with
    // curl_free_memory. Its bytes are read like any buffer's, but only the downloads' own free
    // releases it: data_buffer_kill passes it by.
    DATA_BUFFER_DOWNLOAD = 4,
};

struct DataBufferRecord {
    void* data = nullptr;
    tdc::u64 size = 0;
    tdc::u32 kind = DATA_BUFFER_KIND_NONE;
};

// Frees a record with its data, by its kind.
struct DataBufferFree {
    void operator()(DataBufferRecord* record) const;
};

using DataBufferList = OwnedList<DataBufferRecord, DataBufferFree>;

// A new zeroed record, appended to the kernel's list; null without a kernel.
DataBufferRecord* kernel_buffer_create(Kernel* kernel);
// A record of the data, complete before it is listed. Without a kernel, or for null data, nothing is
// listed and the data is released by its kind; false then.
bool data_buffer_add(Kernel* kernel, void* data, tdc::u64 size, DATA_BUFFER_KIND kind);
// Takes the record whose data is `address` out of the list (lookup and removal in one hold of the
// lock) and releases it by its kind, outside the lock; false when none is listed. `downloads`
// chooses which records are looked at: in-memory downloads only, or every other kind.
bool data_buffer_kill(Kernel* kernel, const void* address, bool downloads = false);
// Whether an in-memory download of the kernel starts at `address`.
bool data_buffer_is_download(Kernel* kernel, const void* address);

// Whether `address` lies in a live data buffer of the kernel and address + offset + width does not
// pass that buffer's end (computed without overflow), under the list's lock (data_buffers_lock).
bool data_buffer_range(Kernel* kernel, const void* address, tdc::u64 offset, tdc::u64 width);

// The same check, then `fn(const tdc::u8* bytes)` on the checked bytes (address + offset) in the
// same hold of the lock, so that no other thread can kill the buffer between the check and a copy.
// `fn` must not take a lock. False, without calling it, when the check fails.
template <class Fn>
bool data_buffer_with_range(Kernel* kernel, const void* address, tdc::u64 offset, tdc::u64 width, Fn fn);

// The same, `fn(const tdc::u8* bytes, tdc::u64 left)` given the bytes at address + offset and how
// many of the buffer are left from there; the check is that offset does not pass the end.
template <class Fn>
bool data_buffer_with_rest(Kernel* kernel, const void* address, tdc::u64 offset, Fn fn);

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

template <class Fn>
bool data_buffer_with_rest(Kernel* kernel, const void* address, tdc::u64 offset, Fn fn) {
    DataBufferList* list = kernel_data_buffers(kernel);
    if (!list || !address) return false;
    return list->visit_first_if(
        [&](const DataBufferRecord& r) { return data_buffer_record_holds(r, address, offset, 0); },
        [&](const DataBufferRecord& r) {
            const tdc::u64 from_start = static_cast<tdc::u64>(static_cast<const tdc::u8*>(address) -
                                                              static_cast<const tdc::u8*>(r.data));
            fn(static_cast<const tdc::u8*>(address) + offset, r.size - from_start - offset);
        });
}

}  // namespace tdn
