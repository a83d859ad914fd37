/*
 * Offers the packaged font files as named byte ranges in static storage, so callers never free
 * them. Each number ties a pair of start and end symbols to one table entry, whose size is the
 * distance between the two. Lookup walks the table in order.
 */
#include "api/ui/fonts/builtin_faces.h"

#include <cstring>

// Defined by the generated assembly file that includes the packaged font files (engine/CMakeLists.txt).
#define TDN_FACE_SYMBOLS(n) extern "C" const u8 tdn_builtin_face_##n##_start[], tdn_builtin_face_##n##_end[];
TDN_FACE_SYMBOLS(0)
TDN_FACE_SYMBOLS(1)
TDN_FACE_SYMBOLS(2)
TDN_FACE_SYMBOLS(3)
TDN_FACE_SYMBOLS(4)
TDN_FACE_SYMBOLS(5)
TDN_FACE_SYMBOLS(6)
TDN_FACE_SYMBOLS(7)
#undef TDN_FACE_SYMBOLS

namespace tdn::fonts {

namespace {

// Upper limit of the comparison. Shorter names must match in full, as the terminator is compared
// too: "roboto" does not find "roboto_bold".
constexpr size_t kNameCompareLength = 32;

#define TDN_FACE(name, n)                                                               \
    BuiltinFace {                                                                       \
        name, tdn_builtin_face_##n##_start,                                             \
            static_cast<u64>(tdn_builtin_face_##n##_end - tdn_builtin_face_##n##_start) \
    }

// The number beside each name must be that of its file in the generated assembly.
const BuiltinFace kFaces[kBuiltinFaceCount] = {
    TDN_FACE("roboto_bold", 0),   TDN_FACE("roboto_medium", 1), TDN_FACE("roboto_medium_italic", 2),
    TDN_FACE("technott", 3),      TDN_FACE("hacked", 4),        TDN_FACE("top_secret", 5),
    TDN_FACE("timeless_bold", 6), TDN_FACE("vcr_osd_mono1", 7),
};
#undef TDN_FACE

}  // namespace

const BuiltinFace* builtin_face(const char* name) {
    if (!name) return nullptr;
    for (const BuiltinFace& f : kFaces)
        if (std::strncmp(name, f.name, kNameCompareLength) == 0) return &f;
    return nullptr;
}

const BuiltinFace* builtin_faces() { return kFaces; }

}  // namespace tdn::fonts
