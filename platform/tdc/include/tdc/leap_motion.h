#pragma once
// The hand-tracking plugin "LeapMotion": whether a controller is connected, its devices, the tracked
// hands with their palms, and the bones of their fingers. The engine forwards each request to one
// operation. Bone vectors are four floats that the engine sets to (0, 0, 0, 1) before the call;
// callers see the first three. A device name is written into 128 bytes: at most 127 characters and
// a terminator. The palm outputs are the caller's pointers, any of which may be null: a plugin
// writes only through those that are not.
//
// The plugin file built here (platform/plugins/devices, tordane_LeapMotion.so) drives no device: it
// is not connected, has 0 devices, 0 hands and 0 fingers, answers false to every query and writes
// nothing. A plugin file of the same kind that drives a controller replaces it.

#include "tdc/plugin_slots.h"

namespace tdc {

// The bytes a device name is written into, terminator included.
inline constexpr u32 kLeapDeviceNameBytes = 128;

// clang-format off
#define TDC_PLUGIN_SLOTS_LeapMotion(OP, RESERVED)                                                           \
    OP(9, bool, is_connected)                                                                               \
    OP(10, bool, update)                                                                                    \
    OP(11, int, get_num_devices)                                                                            \
    OP(12, bool, get_device_name, (int, device, 0), (char*, name, 0))                                       \
    OP(13, int, get_num_hands)                                                                              \
    OP(14, int, get_num_fingers, (int, hand, 0))                                                            \
    OP(15, bool, get_hand_palm_position, (int, hand, 0), (float*, position, 3))                             \
    OP(16, bool, get_hand_palm_normal, (int, hand, 0), (float*, normal, 3))                                 \
    OP(17, bool, get_hand_palm_angles, (int, hand, 0), (float*, pitch, 1), (float*, yaw, 1),                \
       (float*, roll, 1))                                                                                   \
    OP(18, bool, get_finger_bone_position, (int, hand, 0), (int, finger, 0), (int, bone, 0),                \
       (float*, first, 4), (float*, second, 4))                                                             \
    RESERVED(19)                                                                                            \
    RESERVED(20)                                                                                            \
    RESERVED(21)                                                                                            \
    RESERVED(22)                                                                                            \
    RESERVED(23)                                                                                            \
    OP(24, bool, get_finger_bone_direction, (int, hand, 0), (int, finger, 0), (int, bone, 0),               \
       (float*, direction, 4))
// clang-format on

TDC_PLUGIN_INTERFACE(LeapMotionPlugin, LeapMotion, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_LeapMotion)

}  // namespace tdc
