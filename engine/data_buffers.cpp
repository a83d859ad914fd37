/*
 * Keeps data blocks from different allocators in the kernel's list and releases each with the
 * function its kind calls for. Blocks enter through data_buffer_add and leave through
 * data_buffer_kill, where destroying the owning pointer runs DataBufferFree. Range checks compare
 * integers, so an oversized offset or width cannot wrap.
 */
#include "engine/data_buffers.h"

#include <cstdint>
#include <cstdlib>

#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "tdc/curl.h"
#include "tdc/file_utils.h"
#include "tdc/zip.h"

namespace tdn {

namespace {

// Plain data and records of no kind both reach the default, where free() accepts the null data of
// a blank record.
void release_data(void* data, tdc::u32 kind) {
    switch (kind) {
        case DATA_BUFFER_FILE:
            tdc::utils::file_content_free(data);
            break;
        case DATA_BUFFER_ZIP:
            tdc::utils::zip_free(data);
            break;
        case DATA_BUFFER_DOWNLOAD:
            tdc::utils::curl_free_memory(static_cast<tdc::u8*>(data));
            break;
        default:
            std::free(data);
            break;
    }
}

}  // namespace

void DataBufferFree::operator()(DataBufferRecord* record) const {
    // The data goes first, because its pointer and kind are read from the record.
    release_data(record->data, record->kind);
    delete record;
}

DataBufferRecord* kernel_buffer_create(Kernel* kernel) {
    return kernel ? kernel->data_buffers.add(DataBufferList::Owned(new DataBufferRecord)) : nullptr;
}

bool data_buffer_add(Kernel* kernel, void* data, tdc::u64 size, DATA_BUFFER_KIND kind) {
    if (!data) return false;
    if (!kernel) {
        // The data is taken over even on this failure, so the caller must not free it afterwards.
        release_data(data, kind);
        return TDN_FAIL("no engine to keep a data buffer of %llu bytes",
                        static_cast<unsigned long long>(size));
    }
    DataBufferList::Owned record(new DataBufferRecord{data, size, kind});
    kernel->data_buffers.add(std::move(record));
    return true;
}

bool data_buffer_kill(Kernel* kernel, const void* address, bool downloads) {
    if (!kernel || !address) return false;
    DataBufferList::Owned gone = kernel->data_buffers.take_first_if([&](const DataBufferRecord& r) {
        // Both sides are bools: a download matches only when downloads is true, any other kind
        // only when it is false.
        return r.data == address && (r.kind == DATA_BUFFER_DOWNLOAD) == downloads;
    });
    return gone != nullptr;  // released here, outside the list's lock
}

bool data_buffer_is_download(Kernel* kernel, const void* address) {
    if (!kernel || !address) return false;
    return kernel->data_buffers.visit_first_if(
        [&](const DataBufferRecord& r) { return r.data == address && r.kind == DATA_BUFFER_DOWNLOAD; },
        [](const DataBufferRecord&) {});
}

DataBufferList* kernel_data_buffers(Kernel* kernel) { return kernel ? &kernel->data_buffers : nullptr; }

bool data_buffer_record_holds(const DataBufferRecord& record, const void* address, tdc::u64 offset,
                              tdc::u64 width) {
    if (!record.data || !address) return false;
    const auto start = reinterpret_cast<std::uintptr_t>(record.data);
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    // The order matters, as the unsigned subtraction would wrap for an address below the start. A
    // record of size 0 holds no address.
    if (at < start || at - start >= record.size) return false;
    // What is left of the buffer from the address, compared without forming address + offset.
    const tdc::u64 left = record.size - (at - start);
    // With start 1000, size 100 and address 1040, 60 bytes are left: offset 10 with width 50
    // passes, width 51 fails.
    return offset <= left && width <= left - offset;
}

bool data_buffer_range(Kernel* kernel, const void* address, tdc::u64 offset, tdc::u64 width) {
    return data_buffer_with_range(kernel, address, offset, width, [](const tdc::u8*) {});
}

}  // namespace tdn
