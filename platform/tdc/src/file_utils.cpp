#include "tdc/file_utils.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "os/files.h"

namespace tdc::utils {

u8* file_content_read(const char* path, u64* size, std::string* error) {
    if (!path || !*path || !size) return nullptr;
    std::string bytes;
    os::FileReadFailure failure;
    if (!os::read_file(path, &bytes, &failure)) {
        if (error) *error = failure.reason;
        return nullptr;
    }
    auto* block = static_cast<u8*>(std::malloc(bytes.size() + 1));
    if (!block) {
        if (error) *error = "out of memory";
        return nullptr;
    }
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = 0;
    *size = bytes.size();
    return block;
}

void file_content_free(void* block) { std::free(block); }

}  // namespace tdc::utils
