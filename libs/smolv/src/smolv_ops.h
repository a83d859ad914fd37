// The opcode table behind the encoding (smolv_ops.cpp).

#pragma once

#include <cstdint>

namespace smolv::detail {

using u32 = uint32_t;

struct OpInfo {
    int8_t has_result;
    int8_t has_type;
    int8_t ids_from_result;
    int8_t varint_rest;
};

// Opcodes 0 to 330 (up to OpModuleProcessed) in version 0 streams, 0 to 366 (up to
// OpGroupNonUniformQuadSwap) in version 1.
inline constexpr u32 kKnownOpsVersion0 = 331;
inline constexpr u32 kKnownOpsVersion1 = 367;

u32 known_ops(u32 version);
const OpInfo& op_info(u32 op, u32 known);

// Opcodes the encoding treats apart.
inline constexpr u32 kOpDecorate = 71;
inline constexpr u32 kOpMemberDecorate = 72;
inline constexpr u32 kOpLoad = 61;
inline constexpr u32 kOpAccessChain = 65;
inline constexpr u32 kOpVectorShuffle = 79;
// Unused by SPIR-V: a vector shuffle of up to four components that each pick 0..3, stored as one
// byte of two-bit selectors.
inline constexpr u32 kOpVectorShuffleCompact = 13;

}  // namespace smolv::detail
