/*
 * Translates small integer codes and OpenGL constant names into the numeric values OpenGL uses,
 * with the values written out so that no GL header is needed. Codes index plain arrays, while
 * names are looked up by a linear search through name and value pairs. The public functions are
 * thin wrappers that choose the table, and all tables are constant, so calls share no changing
 * state. Unknown input gives an empty optional, or 0 from memory_barrier.
 */
#include "tdc/render_codes.h"

#include <cstring>
#include <iterator>

namespace tdc::render_codes {

namespace {

struct Named {
    const char* name;
    u32 value;
};

// By code, from 0.
constexpr u32 kBlendFactors[] = {
    0x0000,  // GL_ZERO
    0x0001,  // GL_ONE
    0x0302,  // GL_SRC_ALPHA
    0x0300,  // GL_SRC_COLOR
    0x0301,  // GL_ONE_MINUS_SRC_COLOR
    0x0303,  // GL_ONE_MINUS_SRC_ALPHA
    0x0306,  // GL_DST_COLOR
    0x0307,  // GL_ONE_MINUS_DST_COLOR
    0x0304,  // GL_DST_ALPHA
    0x0305,  // GL_ONE_MINUS_DST_ALPHA
    0x0308,  // GL_SRC_ALPHA_SATURATE
    0x8001,  // GL_CONSTANT_COLOR
    0x8002,  // GL_ONE_MINUS_CONSTANT_COLOR
    0x8003,  // GL_CONSTANT_ALPHA
    0x8004,  // GL_ONE_MINUS_CONSTANT_ALPHA
};
// The position is the code, not the rank of the GL value: GL_MIN is code 3 although 0x8007 is
// below the 0x800A of code 1. Sorting or inserting entries would change what existing codes mean.
constexpr u32 kBlendEquations[] = {
    0x8006,  // GL_FUNC_ADD
    0x800A,  // GL_FUNC_SUBTRACT
    0x800B,  // GL_FUNC_REVERSE_SUBTRACT
    0x8007,  // GL_MIN
    0x8008,  // GL_MAX
};
// GL_NEVER to GL_ALWAYS, in the order of the codes.
constexpr u32 kDepthFunctions[] = {0x0200, 0x0201, 0x0202, 0x0203, 0x0204, 0x0205, 0x0206, 0x0207};
// Entry 0 only holds the place so that GL_BACK gets code 1; face() starts at 1 and so does not
// return it.
constexpr u32 kFaces[] = {
    0,       // no face
    0x0405,  // GL_BACK
    0x0404,  // GL_FRONT
    0x0408,  // GL_FRONT_AND_BACK
};
constexpr u32 kPolygonModes[] = {0x1B00, 0x1B01, 0x1B02};  // GL_POINT, GL_LINE, GL_FILL
constexpr u32 kClipOrigins[] = {0x8CA1, 0x8CA2};           // GL_LOWER_LEFT, GL_UPPER_LEFT
constexpr u32 kClipDepthModes[] = {0x935E, 0x935F};        // GL_NEGATIVE_ONE_TO_ONE, GL_ZERO_TO_ONE

// A capability that is not listed here is unknown to state(). Unlike in the code tables, the order
// does not matter, because entries are found by name.
constexpr Named kStates[] = {
    {"GL_ALPHA_TEST", 0x0BC0},
    {"GL_BLEND", 0x0BE2},
    {"GL_CLIP_DISTANCE0", 0x3000},
    {"GL_CLIP_DISTANCE1", 0x3001},
    {"GL_CLIP_DISTANCE2", 0x3002},
    {"GL_CLIP_DISTANCE3", 0x3003},
    {"GL_CLIP_DISTANCE4", 0x3004},
    {"GL_CLIP_DISTANCE5", 0x3005},
    {"GL_CLIP_DISTANCE6", 0x3006},
    {"GL_CLIP_DISTANCE7", 0x3007},
    {"GL_COLOR_LOGIC_OP", 0x0BF2},
    {"GL_COLOR_MATERIAL", 0x0B57},
    {"GL_CULL_FACE", 0x0B44},
    {"GL_DEBUG_OUTPUT", 0x92E0},
    {"GL_DEBUG_OUTPUT_SYNCHRONOUS", 0x8242},
    {"GL_DEPTH_CLAMP", 0x864F},
    {"GL_DEPTH_TEST", 0x0B71},
    {"GL_DITHER", 0x0BD0},
    {"GL_FOG", 0x0B60},
    {"GL_FRAMEBUFFER_SRGB", 0x8DB9},
    {"GL_LIGHTING", 0x0B50},
    {"GL_LIGHT0", 0x4000},
    {"GL_LIGHT1", 0x4001},
    {"GL_LIGHT2", 0x4002},
    {"GL_LIGHT3", 0x4003},
    {"GL_LIGHT4", 0x4004},
    {"GL_LIGHT5", 0x4005},
    {"GL_LIGHT6", 0x4006},
    {"GL_LIGHT7", 0x4007},
    {"GL_LINE_SMOOTH", 0x0B20},
    {"GL_LINE_STIPPLE", 0x0B24},
    {"GL_MULTISAMPLE", 0x809D},
    {"GL_NORMALIZE", 0x0BA1},
    {"GL_POINT_SMOOTH", 0x0B10},
    {"GL_POINT_SPRITE", 0x8861},
    {"GL_POLYGON_OFFSET_FILL", 0x8037},
    {"GL_POLYGON_OFFSET_LINE", 0x2A02},
    {"GL_POLYGON_OFFSET_POINT", 0x2A01},
    {"GL_POLYGON_SMOOTH", 0x0B41},
    {"GL_PRIMITIVE_RESTART", 0x8F9D},
    {"GL_PROGRAM_POINT_SIZE", 0x8642},
    {"GL_RASTERIZER_DISCARD", 0x8C89},
    {"GL_RESCALE_NORMAL", 0x803A},
    {"GL_SAMPLE_ALPHA_TO_COVERAGE", 0x809E},
    {"GL_SAMPLE_ALPHA_TO_ONE", 0x809F},
    {"GL_SAMPLE_COVERAGE", 0x80A0},
    {"GL_SAMPLE_SHADING", 0x8C36},
    {"GL_SCISSOR_TEST", 0x0C11},
    {"GL_STENCIL_TEST", 0x0B90},
    {"GL_TEXTURE_1D", 0x0DE0},
    {"GL_TEXTURE_2D", 0x0DE1},
    {"GL_TEXTURE_3D", 0x806F},
    {"GL_TEXTURE_CUBE_MAP", 0x8513},
    {"GL_TEXTURE_CUBE_MAP_SEAMLESS", 0x884F},
};

// Each entry is a single bit except the last, which has all 32 set and which is_memory_barrier
// must treat apart. Bit 0x0010 belongs to no entry.
constexpr Named kBarriers[] = {
    {"GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT", 0x0001},
    {"GL_ELEMENT_ARRAY_BARRIER_BIT", 0x0002},
    {"GL_UNIFORM_BARRIER_BIT", 0x0004},
    {"GL_TEXTURE_FETCH_BARRIER_BIT", 0x0008},
    {"GL_SHADER_IMAGE_ACCESS_BARRIER_BIT", 0x0020},
    {"GL_COMMAND_BARRIER_BIT", 0x0040},
    {"GL_PIXEL_BUFFER_BARRIER_BIT", 0x0080},
    {"GL_TEXTURE_UPDATE_BARRIER_BIT", 0x0100},
    {"GL_BUFFER_UPDATE_BARRIER_BIT", 0x0200},
    {"GL_FRAMEBUFFER_BARRIER_BIT", 0x0400},
    {"GL_TRANSFORM_FEEDBACK_BARRIER_BIT", 0x0800},
    {"GL_ATOMIC_COUNTER_BARRIER_BIT", 0x1000},
    {"GL_SHADER_STORAGE_BARRIER_BIT", 0x2000},
    {"GL_CLIENT_MAPPED_BUFFER_BARRIER_BIT", 0x4000},
    {"GL_QUERY_BUFFER_BARRIER_BIT", 0x8000},
    {"GL_ALL_BARRIER_BITS", 0xFFFFFFFF},
};

template <size_t N>
std::optional<u32> by_code(const u32 (&table)[N], i32 code, i32 first = 0) {
    // The lower bound is tested first, so with first at 0 or above a negative code is refused
    // before the cast to size_t. N is deduced from the table, so appending an entry widens the
    // accepted range by itself.
    if (code < first || static_cast<size_t>(code) >= N) return std::nullopt;
    return table[code];
}

// The match is exact and case-sensitive. The pointer refers to a constant table and stays valid
// for the whole run; a null name is caught first because strcmp cannot take one.
template <size_t N>
const Named* by_name(const Named (&table)[N], const char* name) {
    if (!name) return nullptr;
    for (const Named& n : table)
        if (std::strcmp(n.name, name) == 0) return &n;
    return nullptr;
}

}  // namespace

std::optional<u32> blend_factor(i32 code) { return by_code(kBlendFactors, code); }
std::optional<u32> blend_equation(i32 code) { return by_code(kBlendEquations, code); }
// The eight codes run from 0 to 7: 3 gives 0x0203, while 8 gives no value.
std::optional<u32> depth_function(i32 code) { return by_code(kDepthFunctions, code); }
// Codes 1 to 3 are valid: 1 gives GL_BACK (0x0405) and 3 gives GL_FRONT_AND_BACK, while 0 is
// refused like any other code outside the range.
std::optional<u32> face(i32 code) { return by_code(kFaces, code, 1); }
std::optional<u32> polygon_mode(i32 code) { return by_code(kPolygonModes, code); }
std::optional<u32> clip_origin(i32 code) { return by_code(kClipOrigins, code); }
std::optional<u32> clip_depth_mode(i32 code) { return by_code(kClipDepthModes, code); }

std::optional<u32> state(const char* name) {
    const Named* n = by_name(kStates, name);
    return n ? std::optional<u32>(n->value) : std::nullopt;
}

// 0 can stand for an unknown name because no entry of kBarriers has that value.
u32 memory_barrier(const char* name) {
    const Named* n = by_name(kBarriers, name);
    return n ? n->value : 0;
}

// Accepts the all-bits value or a non-empty union of listed bits. 0x0028 passes as 0x0008 |
// 0x0020; 0x0030 fails because 0x0010 is not listed, and 0 fails as empty.
bool is_memory_barrier(u32 bits) {
    if (bits == 0xFFFFFFFFu) return true;
    // The all-bits entry is left out of this union; with it every bit would count as known and any
    // non-zero mask would pass.
    u32 known = 0;
    for (const Named& n : kBarriers)
        if (n.value != 0xFFFFFFFFu) known |= n.value;
    return bits != 0 && (bits & ~known) == 0;
}

}  // namespace tdc::render_codes
