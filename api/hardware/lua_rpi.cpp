// Script library td_rpi: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"gpio_analog_read", neutral<"n">},
    {"gpio_digital_read", neutral<"n">},
    {"gpio_analog_write", nothing},
    {"gpio_digital_write", nothing},
    {"gpio_pwm_tone_write", nothing},
    {"gpio_pwm_write", nothing},
    {"gpio_set_gpio_clock", nothing},
    {"gpio_set_pin_mode", nothing},
    {"gpio_set_pin_mode_alt", nothing},
    {"gpio_set_pad_drive", nothing},
    {"gpio_set_pull_up_down_control", nothing},
    {"gpio_digital_write_byte", nothing},
    {"gpio_init", nothing},
    {"gpio_set_pmw_clock", nothing},
    {"gpio_set_pwm_mode", nothing},
    {"rgbmatrix_set_luminance_correct", nothing},
    {"gpio_get_alt", neutral<"i">},
    {"gpio_phys_pin_to_gpio", neutral<"i">},
    {"gpio_wpi_pin_to_gpio", neutral<"i">},
    {"gpio_get_board_info", neutral<"sssi">},
    {"gpio_set_pwm_range", nothing},
    {"rgbmatrix_set_pwmbits", nothing},
    {"rgbmatrix_fill_u8", nothing},
    {"rgbmatrix_fill_f32", nothing},
    {"rgbmatrix_get_luminance_correct", neutral<"i">},
    {"rgbmatrix_get_pwmbits", neutral<"i">},
    {"rgbmatrix_get_num_pixels", neutral<"ii">},
    {"rgbmatrix_init", neutral<"i">},
    {"rgbmatrix_init_v2", neutral<"i">},
    {"rgbmatrix_set_pixel_u8", nothing},
    {"rgbmatrix_set_pixel_f32", nothing},
    {"rgbmatrix_terminate", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_rpi(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "rpi", entries);
}
