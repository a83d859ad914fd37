#pragma once
// The eight TrueType faces built into the engine, by name, read in place.

#include "tdn/types.h"

namespace tdn::fonts {

struct BuiltinFace {
    const char* name;
    const u8* bytes;
    u64 size;
};

inline constexpr u32 kBuiltinFaceCount = 8;
// The face of that name, compared exactly (with case, over at most 32 characters); null for a
// null name or one not in the table.
const BuiltinFace* builtin_face(const char* name);
// The faces in table order.
const BuiltinFace* builtin_faces();

}  // namespace tdn::fonts
