#include "tdc/zip.h"

#include <cstdlib>

namespace tdc::utils {

void zip_free(void* data) {
    std::free(data);
}

}  // namespace tdc::utils
