// The single-board computer family: no GPIO pins or LED matrix are driven here, so every function
// answers false and touches nothing.

#include "tdn/rpi.h"

// A caller can take this false as the sign that no pin work will follow, since no later call
// changes the answer.
bool tdn_rpi_gpio_init(int) { return false; }
// The three text buffers and the number keep whatever the caller had in them, so they must not be
// read after the false.
bool tdn_rpi_gpio_get_board_info(char*, char*, char*, int*) { return false; }
bool tdn_rpi_gpio_set_pin_mode(int, int) { return false; }
bool tdn_rpi_gpio_set_pin_mode_alt(int, int) { return false; }
bool tdn_rpi_gpio_set_pull_up_down_control(int, int) { return false; }
bool tdn_rpi_gpio_set_pad_drive(int, int) { return false; }
bool tdn_rpi_gpio_set_gpio_clock(int, int) { return false; }
bool tdn_rpi_gpio_digital_write(int, int) { return false; }
bool tdn_rpi_gpio_analog_write(int, int) { return false; }
bool tdn_rpi_gpio_pwm_write(int, int) { return false; }
bool tdn_rpi_gpio_pwm_tone_write(int, int) { return false; }
// False here means that no level was read, not that the pin is low. The value stays as the caller
// set it.
bool tdn_rpi_gpio_digital_read(int, int*) { return false; }
bool tdn_rpi_gpio_analog_read(int, int*) { return false; }
bool tdn_rpi_gpio_get_alt(int, int*) { return false; }
bool tdn_rpi_gpio_phys_pin_to_gpio(int, int*) { return false; }
bool tdn_rpi_gpio_wpi_pin_to_gpio(int, int*) { return false; }
bool tdn_rpi_gpio_digital_write_byte(int) { return false; }
bool tdn_rpi_gpio_set_pwm_mode(int) { return false; }
bool tdn_rpi_gpio_set_pmw_clock(int) { return false; }
bool tdn_rpi_gpio_set_pwm_range(unsigned int) { return false; }
// No state is kept, so calling the matrix functions before or after this one makes no difference.
bool tdn_rpi_rgbmatrix_init(int, int) { return false; }
bool tdn_rpi_rgbmatrix_init_v2(int, int, int, const char*) { return false; }
// Answers false as well, so shutdown code should not treat that as a reason to retry.
bool tdn_rpi_rgbmatrix_terminate() { return false; }
// Neither dimension is written. A caller that sizes a buffer from them needs its own starting
// values.
bool tdn_rpi_rgbmatrix_get_num_pixels(int*, int*) { return false; }
bool tdn_rpi_rgbmatrix_set_pixel_u8(int, int, unsigned char, unsigned char, unsigned char) { return false; }
bool tdn_rpi_rgbmatrix_set_pixel_f32(int, int, float, float, float) { return false; }
bool tdn_rpi_rgbmatrix_fill_u8(unsigned char, unsigned char, unsigned char) { return false; }
bool tdn_rpi_rgbmatrix_fill_f32(float, float, float) { return false; }
bool tdn_rpi_rgbmatrix_set_luminance_correct(int) { return false; }
bool tdn_rpi_rgbmatrix_get_luminance_correct(int*) { return false; }
bool tdn_rpi_rgbmatrix_set_pwmbits(unsigned char) { return false; }
bool tdn_rpi_rgbmatrix_get_pwmbits(unsigned char*) { return false; }
