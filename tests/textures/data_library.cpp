// A data library for the texture tests: the fixture PNG under the names "img" and "f0" to "f5",
// and one variant per way a library can fail.

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string& png() {
    static const std::string bytes = [] {
        std::ifstream f(TDN_TEST_FIXTURES "/rgba_2x2.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }();
    return bytes;
}

bool known(const char* name) {
    return std::strcmp(name, "img") == 0 || (name[0] == 'f' && name[1] >= '0' && name[1] <= '5' && !name[2]);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) unsigned long long data_get_buffer_size(const char* name) {
#ifdef DATA_LIBRARY_ZERO_SIZE
    return 0;
#else
    return known(name) ? png().size() : 0;
#endif
}

#ifndef DATA_LIBRARY_NO_BUFFER_EXPORT
extern "C" __attribute__((visibility("default"))) const void* data_get_buffer(const char* name) {
#ifdef DATA_LIBRARY_UNDECODABLE
    static const char junk[] = "not an image at all, no";
    return known(name) ? junk : nullptr;
#else
    return known(name) ? png().data() : nullptr;
#endif
}
#endif
