#pragma once
// Texts handed to callers through buffers they own: the core library's one helper, by the name the
// engine uses (see tdc/text.h).

#include "tdc/text.h"

namespace tdn {

using tdc::utils::copy_text_to_caller;

}  // namespace tdn
