// The Aura lighting plugin file without a device: no motherboard or graphics-card light
// controllers, no LEDs, and modes and colours taken without effect. A plugin file of this kind
// that drives the controllers replaces it.

#include "tdc/led_sdk.h"

namespace {

class NoAuraDevice final : public tdc::AsusAuraSdkPlugin {
public:
    tdc::u64 get_num_mb_light_ctrl() override { return 0; }
    tdc::u64 get_mb_light_ctrl_num_leds(tdc::u64) override { return 0; }
    void set_mb_mode(tdc::u64, int) override {}
    void set_mb_led_color(tdc::u64, tdc::u64, const tdc::u8*) override {}
    tdc::u64 get_num_gpu_light_ctrl() override { return 0; }
    tdc::u64 get_gpu_light_ctrl_num_leds(tdc::u64) override { return 0; }
    void set_gpu_mode(tdc::u64, int) override {}
    void set_gpu_led_color(tdc::u64, tdc::u64, const tdc::u8*) override {}
};

}  // namespace

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new NoAuraDevice; }
