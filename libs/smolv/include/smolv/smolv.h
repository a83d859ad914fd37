// SMOL-V: a compact, lossless encoding of SPIR-V modules (version 1 of the format is written;
// versions 0 and 1 are read). Every function answers false with a reason rather than throwing, and
// never reads outside the bytes it is given.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace smolv {

// Whether `bytes` starts with a SMOL-V header this decoder reads (magic, SPIR-V version 1.0 to
// 1.6, SMOL-V version 0 or 1, and the decoded size word).
bool is_smolv(const void* bytes, size_t size);

// The byte count of the SPIR-V module that a SMOL-V stream decodes to, as its header declares it;
// 0 when the header is not one `is_smolv` accepts.
size_t decoded_size(const void* bytes, size_t size);

// Encodes a SPIR-V module (little-endian words, magic number first). `out` is replaced; false with
// `why` set when the module is malformed: not whole words, a wrong magic number or version, or an
// instruction that is shorter than its opcode's operands or runs past the end.
bool encode(const void* spirv, size_t size, std::vector<uint8_t>* out, std::string* why);

// Decodes a SMOL-V stream back into the exact SPIR-V module it was made from. `out` is replaced;
// false with `why` set for a stream that is truncated, corrupt, or decodes to anything but its
// declared size.
bool decode(const void* bytes, size_t size, std::vector<uint8_t>* out, std::string* why);

}  // namespace smolv
