#include "engine/data_buffers.h"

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

}  // namespace tdn
