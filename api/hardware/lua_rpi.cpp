// Script library td_rpi: its registration table in registration order. No single-board hardware is
// driven here: each entry reads its arguments by the lenient rule and pushes its fixed values,
// without calling the exports.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using namespace tdn::lua;

// Reads the arguments with `Read...` in order, then pushes the neutral values of `Pushes`
// ('n' the float 0.0, 'i' the integer 0, 's' the empty string).
template <Literal Pushes, auto... Read>
int fixed_answer(lua_State* L) {
    [[maybe_unused]] int index = 1;
    ((void)Read(L, index++), ...);
    return push_neutral(L, Pushes.text);
}

constexpr lua_CFunction read_one_int_float = fixed_answer<"n", arg_int>;
constexpr lua_CFunction read_two_ints = fixed_answer<"", arg_int, arg_int>;
constexpr lua_CFunction read_one_int = fixed_answer<"", arg_int>;
constexpr lua_CFunction read_one_int_integer = fixed_answer<"i", arg_int>;
constexpr lua_CFunction read_one_number = fixed_answer<"", arg_number>;
constexpr lua_CFunction read_three_numbers = fixed_answer<"", arg_number, arg_number, arg_number>;
constexpr lua_CFunction read_none_integer = fixed_answer<"i">;
constexpr lua_CFunction set_pixel = fixed_answer<"", arg_int, arg_int, arg_number, arg_number, arg_number>;

const LibEntry entries[] = {
    {"gpio_analog_read", read_one_int_float},
    {"gpio_analog_write", read_two_ints},
    {"gpio_digital_read", read_one_int_float},
    {"gpio_digital_write", read_two_ints},
    {"gpio_digital_write_byte", read_one_int},
    {"gpio_init", read_one_int},
    {"gpio_get_alt", read_one_int_integer},
    {"gpio_get_board_info", fixed_answer<"sssi">},
    {"gpio_phys_pin_to_gpio", read_one_int_integer},
    {"gpio_pwm_tone_write", read_two_ints},
    {"gpio_pwm_write", read_two_ints},
    {"gpio_set_gpio_clock", read_two_ints},
    {"gpio_set_pin_mode", read_two_ints},
    {"gpio_set_pin_mode_alt", read_two_ints},
    {"gpio_set_pad_drive", read_two_ints},
    {"gpio_set_pull_up_down_control", read_two_ints},
    {"gpio_set_pmw_clock", read_one_int},
    {"gpio_set_pwm_mode", read_one_int},
    {"gpio_set_pwm_range", read_one_number},
    {"gpio_wpi_pin_to_gpio", read_one_int_integer},
    {"rgbmatrix_fill_u8", read_three_numbers},
    {"rgbmatrix_fill_f32", read_three_numbers},
    {"rgbmatrix_get_luminance_correct", read_none_integer},
    {"rgbmatrix_get_num_pixels", fixed_answer<"ii">},
    {"rgbmatrix_get_pwmbits", read_none_integer},
    {"rgbmatrix_init", fixed_answer<"i", arg_int, arg_int>},
    {"rgbmatrix_init_v2", fixed_answer<"i", arg_int, arg_int, arg_int, arg_string>},
    {"rgbmatrix_set_luminance_correct", read_one_int},
    {"rgbmatrix_set_pixel_f32", set_pixel},
    {"rgbmatrix_set_pixel_u8", set_pixel},
    {"rgbmatrix_set_pwmbits", read_one_number},
    {"rgbmatrix_terminate", fixed_answer<"">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_rpi(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "rpi", entries);
}
