// The hand-tracking plugin file without a controller: not connected, no devices, hands or fingers,
// every query false and nothing written. A plugin file of this kind that reads a controller
// replaces it.

#include "tdc/leap_motion.h"

namespace {

class NoLeapDevice final : public tdc::LeapMotionPlugin {
public:
    bool is_connected() override { return false; }
    bool update() override { return false; }
    int get_num_devices() override { return 0; }
    bool get_device_name(int, char*) override { return false; }
    int get_num_hands() override { return 0; }
    int get_num_fingers(int) override { return 0; }
    bool get_hand_palm_position(int, float*) override { return false; }
    bool get_hand_palm_normal(int, float*) override { return false; }
    bool get_hand_palm_angles(int, float*, float*, float*) override { return false; }
    bool get_finger_bone_position(int, int, int, float*, float*) override { return false; }
    bool get_finger_bone_direction(int, int, int, float*) override { return false; }
};

}  // namespace

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new NoLeapDevice; }
