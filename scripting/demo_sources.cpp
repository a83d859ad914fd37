#include "scripting/demo_sources.h"

#include <atomic>

#include "tdc/zip.h"

namespace tdn {

namespace {
std::atomic<DemoFileSource> g_source{nullptr};
}  // namespace

void demo_read_file_set_source(DemoFileSource source) {
    g_source.store(source);
}

u8* demo_read_file(Kernel* kernel, const char* zip_name, const char* file_name, u64* size) {
    if (!file_name || !size) return nullptr;
    DemoFileSource source = g_source.load();
    if (!source) return nullptr;
    u64 count = 0;
    u8* bytes = source(kernel, zip_name ? zip_name : "", file_name, &count);
    // A hit of zero bytes counts as none.
    if (bytes && count == 0) {
        tdc::utils::zip_free(bytes);
        bytes = nullptr;
    }
    if (bytes) *size = count;
    return bytes;
}

}  // namespace tdn
