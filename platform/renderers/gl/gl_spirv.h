#pragma once
// The SPIR-V validator in front of the driver: every GL SPIR-V stage passes it first.

#include <string>

#include "tdc/types.h"

namespace tdc {

// Whether the module is valid SPIR-V for OpenGL 4.5; false with the validator's message in `log`.
bool gl_spirv_validate(const u8* bytes, u64 size, std::string* log);

}  // namespace tdc
