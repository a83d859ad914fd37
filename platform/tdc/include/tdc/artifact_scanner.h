#pragma once
// The artifact-scanner plugin "ArtifactScanner": it looks for rendering artifacts in a render
// target of a window, scanning on the calling thread or on a thread of its own, and keeps the count
// of the last finished scan. cleanup is also called when a window that draws with `renderer` is
// going away. The slots 12 to 16, 18 to 21 and 23 are kept free.

#include "tdc/plugin_slots.h"

namespace tdc {

class GpuRenderTarget;
class Renderer;

// clang-format off
#define TDC_PLUGIN_SLOTS_ArtifactScanner(OP, RESERVED)                                                      \
    OP(9, void, cleanup, (::tdc::Renderer*, renderer, 0))                                                   \
    OP(10, void, scan, (::tdc::Renderer*, renderer, 0), (bool, flag, 0))                                    \
    OP(11, void, scan_threaded, (::tdc::Renderer*, renderer, 0), (bool, flag, 0))                           \
    RESERVED(12) RESERVED(13) RESERVED(14) RESERVED(15) RESERVED(16)                                        \
    OP(17, int, get_scan_result)                                                                            \
    RESERVED(18) RESERVED(19) RESERVED(20) RESERVED(21)                                                     \
    OP(22, void, reset)                                                                                     \
    RESERVED(23)                                                                                            \
    OP(24, void, set_render_target, (::tdc::GpuRenderTarget*, target, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(ArtifactScannerPlugin, ArtifactScanner, PLUGIN_TYPE_GENERAL,
                     TDC_PLUGIN_SLOTS_ArtifactScanner)

}  // namespace tdc
