// A data library holding a kernel text under the name "julia4d": complete, without
// data_get_buffer (TDN_DATA_NO_BUFFER), or answering a size of 0 (TDN_DATA_EMPTY).

#include <cstdint>
#include <cstring>

namespace {
const char kKernel[] = "__kernel void julia4d() {}";
}

extern "C" __attribute__((visibility("default"))) std::uint64_t data_get_buffer_size(const char* name) {
#if defined(TDN_DATA_EMPTY)
    (void)name;
    return 0;
#else
    return name && std::strcmp(name, "julia4d") == 0 ? std::strlen(kKernel) : 0;
#endif
}

#if !defined(TDN_DATA_NO_BUFFER)
extern "C" __attribute__((visibility("default"))) const void* data_get_buffer(const char* name) {
    return name && std::strcmp(name, "julia4d") == 0 ? kKernel : nullptr;
}
#endif
