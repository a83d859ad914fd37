// The LED lighting families: each export obtains its plugin through the kind's loading getter and
// makes one call.

#include "tdc/led_sdk.h"
#include "api/physics/plugin_access.h"
#include "tdn/led_sdk.h"

namespace {

// Every Aura export comes through here, so any of them can be the call that loads the plugin. The
// two templates below pass their own site instead of relying on the default.
tdc::AsusAuraSdkPlugin* aura(const tdn::CallSite& site = tdn::CallSite::current()) {
    return tdn::loading<tdc::AsusAuraSdkPlugin>(tdn::PluginKind::AsusAuraSdk, site);
}

tdc::LogitechLedSdkPlugin* logitech(const tdn::CallSite& site = tdn::CallSite::current()) {
    return tdn::loading<tdc::LogitechLedSdkPlugin>(tdn::PluginKind::LogitechLedSdk, site);
}

// A count of the plugin's into the caller's out-pointer, which is checked before the plugin is
// obtained.
template <class Ask>
bool aura_count(u64* count, Ask ask, const tdn::CallSite& site) {
    // The failure is reported against the site the export passed in. That parameter has no
    // default, so each export has to supply its own site and the message does not point at this
    // template.
    if (!count) return tdn::fail_at(site, "no out-pointer for the count");
    tdc::AsusAuraSdkPlugin* p = aura(site);
    // The caller's count keeps its old value when there is no plugin, so it is meaningful only
    // after a true return.
    if (!p) return false;
    *count = ask(*p);
    // True means the plugin was asked. A count of 0 is still a successful answer.
    return true;
}

// The plugin reads the engine's copy of the colour, never the caller's bytes.
template <class Set>
bool aura_color(const u8* color, Set set, const tdn::CallSite& site) {
    // Checked first, so a null colour never causes the plugin to be loaded.
    if (!color) return tdn::fail_at(site, "no colour");
    tdc::AsusAuraSdkPlugin* p = aura(site);
    if (!p) return false;
    // Exactly three bytes are read from the caller, in the order given. The copy lives on this
    // stack frame, so set must finish with it before returning.
    const u8 copy[3] = {color[0], color[1], color[2]};
    set(*p, copy);
    // The setter's outcome is not known here. True says only that the call was made.
    return true;
}

}  // namespace

bool tdn_asus_aura_get_num_mb_light_ctrl(u64* count) {
    return aura_count(
        count, [](tdc::AsusAuraSdkPlugin& p) { return p.get_num_mb_light_ctrl(); }, tdn::CallSite::current());
}

bool tdn_asus_aura_get_mb_light_ctrl_num_leds(u64 controller, u64* count) {
    // The controller index goes to the plugin without a range check here. The lambda runs before
    // aura_count returns.
    return aura_count(
        count, [controller](tdc::AsusAuraSdkPlugin& p) { return p.get_mb_light_ctrl_num_leds(controller); },
        tdn::CallSite::current());
}

// The plugin call yields no result to pass on, so true means the mode was handed over, not that it
// was accepted.
bool tdn_asus_aura_set_mb_mode(u64 controller, int mode) {
    tdc::AsusAuraSdkPlugin* p = aura();
    if (!p) return false;
    p->set_mb_mode(controller, mode);
    return true;
}

bool tdn_asus_aura_set_mb_led_color(u64 controller, u64 led, const u8* color) {
    // Capturing by reference works because aura_color calls the lambda before it returns. The
    // lambda must use copy, not color, or the plugin would read the caller's bytes.
    return aura_color(
        color, [&](tdc::AsusAuraSdkPlugin& p, const u8* copy) { p.set_mb_led_color(controller, led, copy); },
        tdn::CallSite::current());
}

bool tdn_asus_aura_get_num_gpu_light_ctrl(u64* count) {
    return aura_count(
        count, [](tdc::AsusAuraSdkPlugin& p) { return p.get_num_gpu_light_ctrl(); },
        tdn::CallSite::current());
}

bool tdn_asus_aura_get_gpu_light_ctrl_num_leds(u64 controller, u64* count) {
    return aura_count(
        count, [controller](tdc::AsusAuraSdkPlugin& p) { return p.get_gpu_light_ctrl_num_leds(controller); },
        tdn::CallSite::current());
}

bool tdn_asus_aura_set_gpu_mode(u64 controller, int mode) {
    tdc::AsusAuraSdkPlugin* p = aura();
    if (!p) return false;
    p->set_gpu_mode(controller, mode);
    return true;
}

bool tdn_asus_aura_set_gpu_led_color(u64 controller, u64 led, const u8* color) {
    return aura_color(
        color, [&](tdc::AsusAuraSdkPlugin& p, const u8* copy) { p.set_gpu_led_color(controller, led, copy); },
        tdn::CallSite::current());
}

// Here the plugin's own answer is returned, unlike in the Aura setters. False can therefore mean
// either no plugin or a call the plugin turned down.
bool tdn_logitech_led_sdk_set_target(const char* target) {
    tdc::LogitechLedSdkPlugin* p = logitech();
    return p && p->set_target(target);
}

// The three values go on as plain ints with no clamping, so their range is whatever the plugin
// accepts.
bool tdn_logitech_led_sdk_set_lighting(int red, int green, int blue) {
    tdc::LogitechLedSdkPlugin* p = logitech();
    return p && p->set_lighting(red, green, blue);
}

bool tdn_logitech_led_sdk_set_key_lighting(int key, int red, int green, int blue) {
    tdc::LogitechLedSdkPlugin* p = logitech();
    return p && p->set_key_lighting(key, red, green, blue);
}

bool tdn_logitech_led_sdk_set_pulse_lighting(int red, int green, int blue, int duration, int interval) {
    tdc::LogitechLedSdkPlugin* p = logitech();
    return p && p->set_pulse_lighting(red, green, blue, duration, interval);
}

// Takes the same five ints in the same order as the pulse call. The compiler cannot notice two of
// them swapped.
bool tdn_logitech_led_sdk_set_flash_lighting(int red, int green, int blue, int duration, int interval) {
    tdc::LogitechLedSdkPlugin* p = logitech();
    return p && p->set_flash_lighting(red, green, blue, duration, interval);
}

bool tdn_logitech_led_sdk_stop_effects() {
    tdc::LogitechLedSdkPlugin* p = logitech();
    return p && p->stop_effects();
}
