#pragma once
// What every physics plugin of this engine shares.

namespace tdc {

// The longest step every physics plugin of this engine takes, in seconds.
inline constexpr float kMaxStep = 1.0f;

}  // namespace tdc
