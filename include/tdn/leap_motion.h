#pragma once
// The exported hand-tracking family: each function is one call of the "LeapMotion" plugin
// (tdc/leap_motion.h). Only tdn_leapmotion_is_connected and tdn_leapmotion_get_num_devices load the
// plugin (the file registered for the kind, tried again after a failed load); every other function
// reads the loaded plugin only and, until one of those two has loaded it, answers false (-1 for a
// count) and calls nothing. Outputs are left as they were when the plugin is absent.

#include "tdn/export.h"

TDN_API bool tdn_leapmotion_is_connected();
// The plugin's count; -1 without the plugin.
TDN_API int tdn_leapmotion_get_num_devices();
TDN_API bool tdn_leapmotion_update();
// `name` must hold 128 bytes: the plugin writes at most 127 characters and a terminator. A null
// name answers false unasked.
TDN_API bool tdn_leapmotion_get_device_name(int device, char* name);
TDN_API int tdn_leapmotion_get_num_hands();
TDN_API int tdn_leapmotion_get_num_fingers(int hand);
// x, y, z into the caller's three floats.
TDN_API bool tdn_leapmotion_get_hand_palm_position(int hand, float* position);
TDN_API bool tdn_leapmotion_get_hand_palm_normal(int hand, float* normal);
// One float each, in the plugin's order.
TDN_API bool tdn_leapmotion_get_hand_palm_angles(int hand, float* pitch, float* yaw, float* roll);
// x, y, z of the bone's two positions into the two pointers, each only when it is not null.
TDN_API bool tdn_leapmotion_get_finger_bone_position(int hand, int finger, int bone, float* first,
                                                     float* second);
// x, y, z of the bone's direction, when the pointer is not null.
TDN_API bool tdn_leapmotion_get_finger_bone_direction(int hand, int finger, int bone, float* direction);
