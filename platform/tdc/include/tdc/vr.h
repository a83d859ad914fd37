#pragma once
// The VR plugin "OpenVR": the headset's render-target size, composition of the two eye render
// targets, the eye cameras' projection and view matrices, and the tracked controllers. The frame
// step tells it when a window's frame begins and ends (it passes 0). The render targets handed to
// compose are the renderer's own objects, passed on unread.
//
// A plugin that finds no headset answers false from init, so that is_initialized tells callers
// there is none. The plugin file built here (platform/plugins/devices, tordane_OpenVR.so) is such a
// plugin: no recommended size, no composition, 0 controllers, every controller call false, and frame
// hooks that do nothing. A plugin file of the same kind that drives a headset replaces it.

#include "tdc/math.h"
#include "tdc/plugin_slots.h"

namespace tdc {

class GpuRenderTarget;
class Node;
class Renderer;

// clang-format off
#define TDC_PLUGIN_SLOTS_OpenVR(OP, RESERVED)                                                               \
    OP(9, void, frame_begin, (int, flags, 0))                                                               \
    OP(10, void, frame_end, (int, flags, 0))                                                                \
    OP(11, ::tdc::u64, get_num_controllers)                                                                 \
    OP(12, bool, update_controllers_state)                                                                  \
    OP(13, bool, get_controller_button_state, (::tdc::u64, controller, 0), (int*, first, 1),                \
       (int*, second, 1))                                                                                   \
    OP(14, bool, draw_controllers, (::tdc::Renderer*, renderer, 0), (::tdc::Node*, node, 0))                \
    OP(15, bool, update_controller_transform, (::tdc::u64, controller, 0), (::tdc::Node*, node, 0),         \
       (const ::tdc::mat4*, parent, 1))                                                                     \
    OP(16, bool, compose, (::tdc::Renderer*, renderer, 0), (::tdc::GpuRenderTarget*, left, 0),              \
       (::tdc::GpuRenderTarget*, right, 0))                                                                 \
    OP(17, void, get_projection_matrices, (::tdc::mat4*, left, 1), (::tdc::mat4*, right, 1),                \
       (float, znear, 0), (float, zfar, 0))                                                                 \
    RESERVED(18)                                                                                            \
    OP(19, void, get_view_matrices, (const ::tdc::mat4*, base, 1), (::tdc::mat4*, left, 1),                 \
       (::tdc::mat4*, right, 1))                                                                            \
    RESERVED(20)                                                                                            \
    OP(21, bool, get_recommended_render_target_size, (::tdc::u32*, width, 1), (::tdc::u32*, height, 1))
// clang-format on

TDC_PLUGIN_INTERFACE(OpenVRPlugin, OpenVR, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_OpenVR)

}  // namespace tdc
