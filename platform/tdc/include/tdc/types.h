#pragma once
// Fixed-width names used across the core library and the engine.
#include <cstddef>
#include <cstdint>

namespace tdc {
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
}  // namespace tdc

// Lets the compiler check a printf-style format against its arguments where it can.
#if defined(__GNUC__) || defined(__clang__)
#define TDC_PRINTF(format_index, first_arg) __attribute__((format(printf, format_index, first_arg)))
#else
#define TDC_PRINTF(format_index, first_arg)
#endif
