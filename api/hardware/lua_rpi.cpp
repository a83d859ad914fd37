// Script library td_rpi: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_gpio_analog_read(lua_State* L) { return push_neutral(L, "n"); }
int l_gpio_digital_read(lua_State* L) { return push_neutral(L, "n"); }
int l_gpio_analog_write(lua_State*) { return 0; }
int l_gpio_digital_write(lua_State*) { return 0; }
int l_gpio_pwm_tone_write(lua_State*) { return 0; }
int l_gpio_pwm_write(lua_State*) { return 0; }
int l_gpio_set_gpio_clock(lua_State*) { return 0; }
int l_gpio_set_pin_mode(lua_State*) { return 0; }
int l_gpio_set_pin_mode_alt(lua_State*) { return 0; }
int l_gpio_set_pad_drive(lua_State*) { return 0; }
int l_gpio_set_pull_up_down_control(lua_State*) { return 0; }
int l_gpio_digital_write_byte(lua_State*) { return 0; }
int l_gpio_init(lua_State*) { return 0; }
int l_gpio_set_pmw_clock(lua_State*) { return 0; }
int l_gpio_set_pwm_mode(lua_State*) { return 0; }
int l_rgbmatrix_set_luminance_correct(lua_State*) { return 0; }
int l_gpio_get_alt(lua_State* L) { return push_neutral(L, "i"); }
int l_gpio_phys_pin_to_gpio(lua_State* L) { return push_neutral(L, "i"); }
int l_gpio_wpi_pin_to_gpio(lua_State* L) { return push_neutral(L, "i"); }
int l_gpio_get_board_info(lua_State* L) { return push_neutral(L, "sssi"); }
int l_gpio_set_pwm_range(lua_State*) { return 0; }
int l_rgbmatrix_set_pwmbits(lua_State*) { return 0; }
int l_rgbmatrix_fill_u8(lua_State*) { return 0; }
int l_rgbmatrix_fill_f32(lua_State*) { return 0; }
int l_rgbmatrix_get_luminance_correct(lua_State* L) { return push_neutral(L, "i"); }
int l_rgbmatrix_get_pwmbits(lua_State* L) { return push_neutral(L, "i"); }
int l_rgbmatrix_get_num_pixels(lua_State* L) { return push_neutral(L, "ii"); }
int l_rgbmatrix_init(lua_State* L) { return push_neutral(L, "i"); }
int l_rgbmatrix_init_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_rgbmatrix_set_pixel_u8(lua_State*) { return 0; }
int l_rgbmatrix_set_pixel_f32(lua_State*) { return 0; }
int l_rgbmatrix_terminate(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"gpio_analog_read", l_gpio_analog_read},
    {"gpio_digital_read", l_gpio_digital_read},
    {"gpio_analog_write", l_gpio_analog_write},
    {"gpio_digital_write", l_gpio_digital_write},
    {"gpio_pwm_tone_write", l_gpio_pwm_tone_write},
    {"gpio_pwm_write", l_gpio_pwm_write},
    {"gpio_set_gpio_clock", l_gpio_set_gpio_clock},
    {"gpio_set_pin_mode", l_gpio_set_pin_mode},
    {"gpio_set_pin_mode_alt", l_gpio_set_pin_mode_alt},
    {"gpio_set_pad_drive", l_gpio_set_pad_drive},
    {"gpio_set_pull_up_down_control", l_gpio_set_pull_up_down_control},
    {"gpio_digital_write_byte", l_gpio_digital_write_byte},
    {"gpio_init", l_gpio_init},
    {"gpio_set_pmw_clock", l_gpio_set_pmw_clock},
    {"gpio_set_pwm_mode", l_gpio_set_pwm_mode},
    {"rgbmatrix_set_luminance_correct", l_rgbmatrix_set_luminance_correct},
    {"gpio_get_alt", l_gpio_get_alt},
    {"gpio_phys_pin_to_gpio", l_gpio_phys_pin_to_gpio},
    {"gpio_wpi_pin_to_gpio", l_gpio_wpi_pin_to_gpio},
    {"gpio_get_board_info", l_gpio_get_board_info},
    {"gpio_set_pwm_range", l_gpio_set_pwm_range},
    {"rgbmatrix_set_pwmbits", l_rgbmatrix_set_pwmbits},
    {"rgbmatrix_fill_u8", l_rgbmatrix_fill_u8},
    {"rgbmatrix_fill_f32", l_rgbmatrix_fill_f32},
    {"rgbmatrix_get_luminance_correct", l_rgbmatrix_get_luminance_correct},
    {"rgbmatrix_get_pwmbits", l_rgbmatrix_get_pwmbits},
    {"rgbmatrix_get_num_pixels", l_rgbmatrix_get_num_pixels},
    {"rgbmatrix_init", l_rgbmatrix_init},
    {"rgbmatrix_init_v2", l_rgbmatrix_init_v2},
    {"rgbmatrix_set_pixel_u8", l_rgbmatrix_set_pixel_u8},
    {"rgbmatrix_set_pixel_f32", l_rgbmatrix_set_pixel_f32},
    {"rgbmatrix_terminate", l_rgbmatrix_terminate},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_rpi(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "rpi", entries);
}
