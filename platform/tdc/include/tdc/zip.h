#pragma once
// The core library's zip services.

namespace tdc::utils {

// Frees bytes that a zip service handed out; null is ignored.
void zip_free(void* data);

}  // namespace tdc::utils
