/*
 * Gives global short names to integer and floating-point types, then defines in namespace tdn
 * three enums whose u32 base fixes their size at four bytes.
 */
#pragma once
// Fixed-width names of the exported API.
#include <cstddef>
#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;
using f32 = float;
using f64 = double;

namespace tdn {

// Values are explicit and skip 6, so they can't serve as a dense array index; 0 names no mode.
enum SCRIPT_RUN_MODE : u32 {
    SCRIPT_RUN_MODE_ZOMBIE = 1,
    SCRIPT_RUN_MODE_INIT = 2,
    SCRIPT_RUN_MODE_FRAME = 3,
    SCRIPT_RUN_MODE_FRAME2 = 4,
    SCRIPT_RUN_MODE_SIZE = 5,
    SCRIPT_RUN_MODE_TERMINATE = 7,
    SCRIPT_RUN_MODE_DRAG_N_DROP = 8,
    SCRIPT_RUN_MODE_TIMER = 9,
    SCRIPT_RUN_MODE_PREFRAME = 10,
};

enum SCRIPT_LANGUAGE : u32 {
    SCRIPT_LANGUAGE_LUA = 1,
    SCRIPT_LANGUAGE_PYTHON_2 = 2,
    SCRIPT_LANGUAGE_PYTHON_3 = 3,
    SCRIPT_LANGUAGE_PYTHON_3_7 = 4,
    // From 3.7 to 3.13 the value is the minor version minus 3: 3.8 gives 5.
    SCRIPT_LANGUAGE_PYTHON_3_8 = 5,
    SCRIPT_LANGUAGE_PYTHON_3_9 = 6,
    SCRIPT_LANGUAGE_PYTHON_3_10 = 7,
    SCRIPT_LANGUAGE_PYTHON_3_11 = 8,
    SCRIPT_LANGUAGE_PYTHON_3_12 = 9,
    SCRIPT_LANGUAGE_PYTHON_3_13 = 10,
    SCRIPT_LANGUAGE_WREN = 11,
};

enum GPU_SHADER_TYPE : u32 {
    // Stages start at 0, so a zero-initialised value reads as vertex, not as unset.
    GPU_SHADER_TYPE_VERTEX = 0,
    GPU_SHADER_TYPE_PIXEL = 1,
    GPU_SHADER_TYPE_GEOMETRY = 2,
    GPU_SHADER_TYPE_TESS_CONTROL = 3,
    GPU_SHADER_TYPE_TESS_EVALUATION = 4,
    GPU_SHADER_TYPE_COMPUTE = 5,
    GPU_SHADER_TYPE_MESH = 6,
    GPU_SHADER_TYPE_TASK = 7,
};

}  // namespace tdn
