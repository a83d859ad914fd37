#include "engine/data_buffers.h"

#include <cstdint>
#include <cstdlib>

#include "engine/kernel.h"

namespace tdn {

void DataBufferFree::operator()(DataBufferRecord* record) const {
    std::free(record->data);  // both kinds come from malloc
    delete record;
}

DataBufferRecord* kernel_buffer_create(Kernel* kernel) {
    return kernel ? kernel->data_buffers.add(DataBufferList::Owned(new DataBufferRecord)) : nullptr;
}

DataBufferList* kernel_data_buffers(Kernel* kernel) { return kernel ? &kernel->data_buffers : nullptr; }

bool data_buffer_record_holds(const DataBufferRecord& record, const void* address, tdc::u64 offset,
                              tdc::u64 width) {
    if (!record.data || !address) return false;
    const auto start = reinterpret_cast<std::uintptr_t>(record.data);
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (at < start || at - start >= record.size) return false;
    // What is left of the buffer from the address, compared without forming address + offset.
    const tdc::u64 left = record.size - (at - start);
    return offset <= left && width <= left - offset;
}

bool data_buffer_range(Kernel* kernel, const void* address, tdc::u64 offset, tdc::u64 width) {
    return data_buffer_with_range(kernel, address, offset, width, [](const tdc::u8*) {});
}

}  // namespace tdn
