// The hand-tracking family: is_connected and get_num_devices load the plugin; every other call
// reads the loaded plugin only, so that a frame's queries never load a file.

#include "tdc/leap_motion.h"
#include "api/physics/plugin_access.h"
#include "tdn/leap_motion.h"

namespace {

// The default argument is evaluated afresh in each calling export, so the site is taken there and
// handed on, not taken inside this helper. Only the two exports that may load the plugin go
// through here.
tdc::LeapMotionPlugin* leap_loading(const tdn::CallSite& site = tdn::CallSite::current()) {
    return tdn::loading<tdc::LeapMotionPlugin>(tdn::PluginKind::LeapMotion, site);
}

// The string names the export a script has to call first to get the plugin loaded. Nothing ties it
// to the function of that name, so renaming that export means changing it here too.
tdc::LeapMotionPlugin* leap(const tdn::CallSite& site = tdn::CallSite::current()) {
    return tdn::cached<tdc::LeapMotionPlugin>(tdn::PluginKind::LeapMotion, "tdn_leapmotion_is_connected",
                                              site);
}

// A bone vector as the plugin fills it: four floats, w preset to 1.
struct BoneVector {
    // The plugin writes through v, so all four floats must stay even though w never reaches a
    // caller.
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Copies x, y and z only, so the caller's buffer needs room for three floats, not four. A null
    // buffer is skipped, which lets a caller ask for just one end of a bone.
    void copy_to(float* out) const {
        if (!out) return;
        out[0] = v[0];
        out[1] = v[1];
        out[2] = v[2];
    }
};

}  // namespace

bool tdn_leapmotion_is_connected() {
    tdc::LeapMotionPlugin* p = leap_loading();
    return p && p->is_connected();
}

int tdn_leapmotion_get_num_devices() {
    tdc::LeapMotionPlugin* p = leap_loading();
    // Without a plugin the count is -1, so callers must test for a negative value before using it
    // as a size.
    return p ? p->get_num_devices() : -1;
}

bool tdn_leapmotion_update() {
    // Gives null until the plugin has been loaded, so an update made before that returns false.
    tdc::LeapMotionPlugin* p = leap();
    return p && p->update();
}

bool tdn_leapmotion_get_device_name(int device, char* name) {
    // A null buffer fails before the plugin is looked up. No length is passed on, so the caller's
    // buffer must already fit whatever the plugin writes.
    if (!name) return TDN_FAIL("no buffer for device %d's name", device);
    tdc::LeapMotionPlugin* p = leap();
    return p && p->get_device_name(device, name);
}

int tdn_leapmotion_get_num_hands() {
    tdc::LeapMotionPlugin* p = leap();
    return p ? p->get_num_hands() : -1;
}

int tdn_leapmotion_get_num_fingers(int hand) {
    tdc::LeapMotionPlugin* p = leap();
    return p ? p->get_num_fingers(hand) : -1;
}

bool tdn_leapmotion_get_hand_palm_position(int hand, float* position) {
    tdc::LeapMotionPlugin* p = leap();
    return p && p->get_hand_palm_position(hand, position);
}

bool tdn_leapmotion_get_hand_palm_normal(int hand, float* normal) {
    tdc::LeapMotionPlugin* p = leap();
    return p && p->get_hand_palm_normal(hand, normal);
}

bool tdn_leapmotion_get_hand_palm_angles(int hand, float* pitch, float* yaw, float* roll) {
    tdc::LeapMotionPlugin* p = leap();
    return p && p->get_hand_palm_angles(hand, pitch, yaw, roll);
}

bool tdn_leapmotion_get_finger_bone_position(int hand, int finger, int bone, float* first, float* second) {
    tdc::LeapMotionPlugin* p = leap();
    if (!p) return false;
    BoneVector a, b;
    // Without a plugin the function has already returned and the outputs are untouched. From here
    // on both are overwritten even when ok is false, with 0, 0, 0 if the plugin wrote nothing.
    const bool ok = p->get_finger_bone_position(hand, finger, bone, a.v, b.v);
    a.copy_to(first);
    b.copy_to(second);
    return ok;
}

bool tdn_leapmotion_get_finger_bone_direction(int hand, int finger, int bone, float* direction) {
    tdc::LeapMotionPlugin* p = leap();
    if (!p) return false;
    BoneVector d;
    const bool ok = p->get_finger_bone_direction(hand, finger, bone, d.v);
    // Copied before the result is looked at, as for the bone positions, so a false return can
    // still change direction.
    d.copy_to(direction);
    return ok;
}
