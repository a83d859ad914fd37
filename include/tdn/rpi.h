#pragma once
// The single-board computer family (the GPIO pins and RGB LED matrix of a Raspberry Pi). No such
// hardware is driven on this platform: every function answers false at once, writes none of its
// outputs and has no other effect, so that callers can test for the missing hardware.

#include "tdn/export.h"

TDN_API bool tdn_rpi_gpio_init(int mode);
TDN_API bool tdn_rpi_gpio_get_board_info(char* model, char* revision, char* maker, int* memory);
TDN_API bool tdn_rpi_gpio_set_pin_mode(int pin, int mode);
TDN_API bool tdn_rpi_gpio_set_pin_mode_alt(int pin, int mode);
TDN_API bool tdn_rpi_gpio_set_pull_up_down_control(int pin, int pud);
TDN_API bool tdn_rpi_gpio_set_pad_drive(int group, int value);
TDN_API bool tdn_rpi_gpio_set_gpio_clock(int pin, int frequency);
TDN_API bool tdn_rpi_gpio_digital_write(int pin, int value);
TDN_API bool tdn_rpi_gpio_analog_write(int pin, int value);
TDN_API bool tdn_rpi_gpio_pwm_write(int pin, int value);
TDN_API bool tdn_rpi_gpio_pwm_tone_write(int pin, int frequency);
TDN_API bool tdn_rpi_gpio_digital_read(int pin, int* value);
TDN_API bool tdn_rpi_gpio_analog_read(int pin, int* value);
TDN_API bool tdn_rpi_gpio_get_alt(int pin, int* mode);
TDN_API bool tdn_rpi_gpio_phys_pin_to_gpio(int pin, int* gpio);
TDN_API bool tdn_rpi_gpio_wpi_pin_to_gpio(int pin, int* gpio);
TDN_API bool tdn_rpi_gpio_digital_write_byte(int value);
TDN_API bool tdn_rpi_gpio_set_pwm_mode(int mode);
// Spelled so, unlike its neighbours.
TDN_API bool tdn_rpi_gpio_set_pmw_clock(int divisor);
TDN_API bool tdn_rpi_gpio_set_pwm_range(unsigned int range);
TDN_API bool tdn_rpi_rgbmatrix_init(int rows, int chained);
TDN_API bool tdn_rpi_rgbmatrix_init_v2(int rows, int chained, int parallel, const char* options);
TDN_API bool tdn_rpi_rgbmatrix_terminate();
TDN_API bool tdn_rpi_rgbmatrix_get_num_pixels(int* width, int* height);
TDN_API bool tdn_rpi_rgbmatrix_set_pixel_u8(int x, int y, unsigned char r, unsigned char g, unsigned char b);
TDN_API bool tdn_rpi_rgbmatrix_set_pixel_f32(int x, int y, float r, float g, float b);
TDN_API bool tdn_rpi_rgbmatrix_fill_u8(unsigned char r, unsigned char g, unsigned char b);
TDN_API bool tdn_rpi_rgbmatrix_fill_f32(float r, float g, float b);
TDN_API bool tdn_rpi_rgbmatrix_set_luminance_correct(int on);
TDN_API bool tdn_rpi_rgbmatrix_get_luminance_correct(int* on);
TDN_API bool tdn_rpi_rgbmatrix_set_pwmbits(unsigned char bits);
TDN_API bool tdn_rpi_rgbmatrix_get_pwmbits(unsigned char* bits);
