#pragma once
// The exported LED lighting families: "AsusAuraSdk" (motherboard and graphics-card light
// controllers) and "LogitechLedSdk" (Logitech lighting devices), each one call of its plugin
// (tdc/led_sdk.h). Every function obtains its plugin, loading the file registered for the kind while
// none is loaded (a failed load is tried again on the next call), and answers false without one.

#include "tdn/export.h"
#include "tdn/types.h"

// The number of motherboard light controllers into *count; a null count answers false unasked.
TDN_API bool tdn_asus_aura_get_num_mb_light_ctrl(u64* count);
// The number of LEDs of a motherboard controller; a null count answers false unasked.
TDN_API bool tdn_asus_aura_get_mb_light_ctrl_num_leds(u64 controller, u64* count);
TDN_API bool tdn_asus_aura_set_mb_mode(u64 controller, int mode);
// `color` is three bytes in the order the plugin reads them; the plugin gets a copy. A null colour
// answers false unasked.
TDN_API bool tdn_asus_aura_set_mb_led_color(u64 controller, u64 led, const u8* color);
// The same for the graphics cards' light controllers.
TDN_API bool tdn_asus_aura_get_num_gpu_light_ctrl(u64* count);
TDN_API bool tdn_asus_aura_get_gpu_light_ctrl_num_leds(u64 controller, u64* count);
TDN_API bool tdn_asus_aura_set_gpu_mode(u64 controller, int mode);
TDN_API bool tdn_asus_aura_set_gpu_led_color(u64 controller, u64 led, const u8* color);

// The plugin's answer, the arguments passed on unchanged and in order.
TDN_API bool tdn_logitech_led_sdk_set_target(const char* target);
TDN_API bool tdn_logitech_led_sdk_set_lighting(int red, int green, int blue);
TDN_API bool tdn_logitech_led_sdk_set_key_lighting(int key, int red, int green, int blue);
TDN_API bool tdn_logitech_led_sdk_set_pulse_lighting(int red, int green, int blue, int duration,
                                                     int interval);
TDN_API bool tdn_logitech_led_sdk_set_flash_lighting(int red, int green, int blue, int duration,
                                                     int interval);
TDN_API bool tdn_logitech_led_sdk_stop_effects();
