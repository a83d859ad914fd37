#include "tdc/pixel_format.h"

namespace tdc {

PIXEL_FORMAT ConvertInt2Pf(i32 code) {
    switch (code) {
        case 1:
            return PF_R8G8B8;
        case 2:
            return PF_R32G32B32F;
        case 3:
            return PF_R8G8B8A8;
        case 4:
            return PF_R32G32B32A32F;
        default:
            return PF_UNKNOWN;
    }
}

}  // namespace tdc
