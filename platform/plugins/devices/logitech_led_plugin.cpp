// The Logitech lighting plugin file without a device: every call answers false. A plugin file of
// this kind that drives the devices replaces it.

#include "tdc/led_sdk.h"

namespace {

class NoLogitechDevice final : public tdc::LogitechLedSdkPlugin {
public:
    bool set_target(const char*) override { return false; }
    bool set_lighting(int, int, int) override { return false; }
    bool set_key_lighting(int, int, int, int) override { return false; }
    bool set_pulse_lighting(int, int, int, int, int) override { return false; }
    bool set_flash_lighting(int, int, int, int, int) override { return false; }
    bool stop_effects() override { return false; }
};

}  // namespace

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new NoLogitechDevice; }
