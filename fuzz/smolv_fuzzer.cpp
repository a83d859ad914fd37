// Decodes the input as a SMOL-V stream and encodes it as a SPIR-V module. Whatever encodes must
// decode back to exactly the module it came from; whatever decodes must have its declared size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "smolv/smolv.h"

namespace {

void round_trip(const uint8_t* spirv, size_t size) {
    std::vector<uint8_t> smolv, back;
    std::string why;
    if (!smolv::encode(spirv, size, &smolv, &why)) return;
    if (!smolv::decode(smolv.data(), smolv.size(), &back, &why)) std::abort();
    if (back.size() != size || (size && std::memcmp(back.data(), spirv, size) != 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> spirv;
    std::string why;
    if (smolv::decode(data, size, &spirv, &why)) {
        if (spirv.size() != smolv::decoded_size(data, size)) std::abort();
        round_trip(spirv.data(), spirv.size());
    }
    round_trip(data, size);
    return 0;
}
