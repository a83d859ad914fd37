#include "tdc/file_utils.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "os/files.h"

namespace tdc::utils {

u8* file_content_read(const char* path, u64* size) {
    if (!path || !*path || !size) return nullptr;
    std::FILE* f = os::open_file(path, "rb");
    if (!f) return nullptr;
    // Only a regular file has a size to read up to; a pipe or a device would never end.
    struct stat st {};
    u8* block = nullptr;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) {
        const size_t length = static_cast<size_t>(st.st_size);
        block = static_cast<u8*>(std::malloc(length + 1));
        if (block && std::fread(block, 1, length, f) == length) {
            block[length] = 0;
            *size = length;
        } else {
            std::free(block);
            block = nullptr;
        }
    }
    std::fclose(f);
    return block;
}

void file_content_free(void* block) {
    std::free(block);
}

}  // namespace tdc::utils
