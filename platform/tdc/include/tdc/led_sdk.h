#pragma once
// The LED lighting plugins: "AsusAuraSdk" for the light controllers of motherboards and graphics
// cards, "LogitechLedSdk" for Logitech lighting devices. The engine adds no lighting logic; a colour
// is three bytes in the caller's order, handed to the plugin as the engine's own copy. A Logitech
// target may be null (a script's argument that is no text).
//
// The plugin files built here (platform/plugins/devices, tordane_AsusAuraSdk.so and
// tordane_LogitechLedSdk.so) drive no device: Aura has 0 motherboard and 0 graphics-card controllers
// and 0 LEDs on any controller, and takes every mode and colour without effect; Logitech answers
// false to every call. A plugin file of the same kind that drives a device replaces them.

#include "tdc/plugin_slots.h"

namespace tdc {

// clang-format off
#define TDC_PLUGIN_SLOTS_AsusAuraSdk(OP, RESERVED)                                                          \
    OP(9, ::tdc::u64, get_num_mb_light_ctrl)                                                                \
    OP(10, ::tdc::u64, get_mb_light_ctrl_num_leds, (::tdc::u64, controller, 0))                             \
    OP(11, void, set_mb_mode, (::tdc::u64, controller, 0), (int, mode, 0))                                  \
    OP(12, void, set_mb_led_color, (::tdc::u64, controller, 0), (::tdc::u64, led, 0),                       \
       (const ::tdc::u8*, color, 3))                                                                        \
    OP(13, ::tdc::u64, get_num_gpu_light_ctrl)                                                              \
    OP(14, ::tdc::u64, get_gpu_light_ctrl_num_leds, (::tdc::u64, controller, 0))                            \
    OP(15, void, set_gpu_mode, (::tdc::u64, controller, 0), (int, mode, 0))                                 \
    OP(16, void, set_gpu_led_color, (::tdc::u64, controller, 0), (::tdc::u64, led, 0),                      \
       (const ::tdc::u8*, color, 3))

#define TDC_PLUGIN_SLOTS_LogitechLedSdk(OP, RESERVED)                                                       \
    OP(9, bool, set_target, (const char*, target, 0))                                                       \
    OP(10, bool, set_lighting, (int, red, 0), (int, green, 0), (int, blue, 0))                              \
    OP(11, bool, set_key_lighting, (int, key, 0), (int, red, 0), (int, green, 0), (int, blue, 0))           \
    OP(12, bool, set_pulse_lighting, (int, red, 0), (int, green, 0), (int, blue, 0), (int, duration, 0),    \
       (int, interval, 0))                                                                                  \
    OP(13, bool, set_flash_lighting, (int, red, 0), (int, green, 0), (int, blue, 0), (int, duration, 0),    \
       (int, interval, 0))                                                                                  \
    OP(14, bool, stop_effects)
// clang-format on

TDC_PLUGIN_INTERFACE(AsusAuraSdkPlugin, AsusAuraSdk, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_AsusAuraSdk)
TDC_PLUGIN_INTERFACE(LogitechLedSdkPlugin, LogitechLedSdk, PLUGIN_TYPE_GENERAL,
                     TDC_PLUGIN_SLOTS_LogitechLedSdk)

}  // namespace tdc
