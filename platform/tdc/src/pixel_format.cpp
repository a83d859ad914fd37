/*
 * Maps integer codes to pixel formats, and formats to the channel count and component type that
 * give a texel's size.
 */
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

// On false the two outputs are left untouched, so a caller must test the result first or set them
// beforehand.
bool texel_layout(PIXEL_FORMAT format, u32* channels, bool* floats) {
    switch (format) {
        case PF_R8G8B8: *channels = 3; *floats = false; return true;
        case PF_R8G8B8A8: *channels = 4; *floats = false; return true;
        case PF_R32G32B32F: *channels = 3; *floats = true; return true;
        case PF_R32G32B32A32F: *channels = 4; *floats = true; return true;
        default: return false;
    }
}

// An unknown format gives 0. PF_R32G32B32F gives 3 * 4 = 12 bytes, PF_R8G8B8A8 4 * 1 = 4.
u32 texel_bytes(i32 format) {
    u32 channels = 0;
    bool floats = false;
    if (!texel_layout(static_cast<PIXEL_FORMAT>(format), &channels, &floats)) return 0;
    return channels * (floats ? 4 : 1);
}

}  // namespace tdc
