// The single-board computer stubs: every export answers false and leaves its outputs, every entry
// pushes its fixed values with their Lua types whatever it is given, and the library's order.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fakes/captured_traces.h"
#include "lua-libs/lua_results.h"
#include "scripting/lua_libs.h"
#include "tdn/rpi.h"

namespace {

// Each export is paired with its name and run from one loop, so a failure message tells which
// export broke. A stub has to answer false, write nothing through the pointers it is given and
// trace nothing.
TEST(Rpi, EveryExportAnswersFalseAndLeavesItsOutputs) {
    // The outputs start at 7 rather than 0, so a stub that merely clears its output is caught as
    // well as one that writes a real value.
    int a = 7, b = 7;
    unsigned char bits = 7;
    // One-letter texts in eight-byte buffers: clearing one would leave "" and fail the string
    // comparison at the end.
    char model[8] = "m", revision[8] = "r", maker[8] = "k";
    // The closures that need outputs capture by reference, so they all share the same a and b.
    // That is why both are checked again after every call and not once at the end.
    const std::vector<std::pair<const char*, std::function<bool()>>> exports = {
        {"gpio_init", [] { return tdn_rpi_gpio_init(0); }},
        {"gpio_get_board_info", [&] { return tdn_rpi_gpio_get_board_info(model, revision, maker, &a); }},
        {"gpio_set_pin_mode", [] { return tdn_rpi_gpio_set_pin_mode(1, 1); }},
        {"gpio_set_pin_mode_alt", [] { return tdn_rpi_gpio_set_pin_mode_alt(1, 1); }},
        {"gpio_set_pull_up_down_control", [] { return tdn_rpi_gpio_set_pull_up_down_control(1, 1); }},
        {"gpio_set_pad_drive", [] { return tdn_rpi_gpio_set_pad_drive(1, 1); }},
        {"gpio_set_gpio_clock", [] { return tdn_rpi_gpio_set_gpio_clock(1, 1); }},
        {"gpio_digital_write", [] { return tdn_rpi_gpio_digital_write(1, 1); }},
        {"gpio_analog_write", [] { return tdn_rpi_gpio_analog_write(1, 1); }},
        {"gpio_pwm_write", [] { return tdn_rpi_gpio_pwm_write(1, 1); }},
        {"gpio_pwm_tone_write", [] { return tdn_rpi_gpio_pwm_tone_write(1, 1); }},
        {"gpio_digital_read", [&] { return tdn_rpi_gpio_digital_read(4, &a); }},
        {"gpio_analog_read", [&] { return tdn_rpi_gpio_analog_read(4, &a); }},
        {"gpio_get_alt", [&] { return tdn_rpi_gpio_get_alt(4, &a); }},
        {"gpio_phys_pin_to_gpio", [&] { return tdn_rpi_gpio_phys_pin_to_gpio(4, &a); }},
        {"gpio_wpi_pin_to_gpio", [&] { return tdn_rpi_gpio_wpi_pin_to_gpio(4, &a); }},
        {"gpio_digital_write_byte", [] { return tdn_rpi_gpio_digital_write_byte(255); }},
        {"gpio_set_pwm_mode", [] { return tdn_rpi_gpio_set_pwm_mode(0); }},
        {"gpio_set_pmw_clock", [] { return tdn_rpi_gpio_set_pmw_clock(32); }},
        {"gpio_set_pwm_range", [] { return tdn_rpi_gpio_set_pwm_range(1024); }},
        {"rgbmatrix_init", [] { return tdn_rpi_rgbmatrix_init(32, 32); }},
        {"rgbmatrix_init_v2", [] { return tdn_rpi_rgbmatrix_init_v2(32, 1, 1, nullptr); }},
        {"rgbmatrix_terminate", [] { return tdn_rpi_rgbmatrix_terminate(); }},
        {"rgbmatrix_get_num_pixels", [&] { return tdn_rpi_rgbmatrix_get_num_pixels(&a, &b); }},
        {"rgbmatrix_set_pixel_u8", [] { return tdn_rpi_rgbmatrix_set_pixel_u8(1, 2, 3, 4, 5); }},
        {"rgbmatrix_set_pixel_f32", [] { return tdn_rpi_rgbmatrix_set_pixel_f32(1, 2, 0.1f, 0.2f, 0.3f); }},
        {"rgbmatrix_fill_u8", [] { return tdn_rpi_rgbmatrix_fill_u8(1, 2, 3); }},
        {"rgbmatrix_fill_f32", [] { return tdn_rpi_rgbmatrix_fill_f32(0.1f, 0.2f, 0.3f); }},
        {"rgbmatrix_set_luminance_correct", [] { return tdn_rpi_rgbmatrix_set_luminance_correct(1); }},
        {"rgbmatrix_get_luminance_correct", [&] { return tdn_rpi_rgbmatrix_get_luminance_correct(&a); }},
        {"rgbmatrix_set_pwmbits", [] { return tdn_rpi_rgbmatrix_set_pwmbits(11); }},
        {"rgbmatrix_get_pwmbits", [&] { return tdn_rpi_rgbmatrix_get_pwmbits(&bits); }},
    };
    // Guards the table against a lost or doubled row; an export added to the library is not
    // noticed here and needs its own row.
    ASSERT_EQ(exports.size(), 32u);
    // Capturing starts just before the calls, so the text compared at the end can only come from
    // them.
    test_fakes::CapturedTraces traces;
    for (const auto& [name, call] : exports) {
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(a, 7) << name;
        EXPECT_EQ(b, 7) << name;
    }
    // The remaining outputs are each passed to a single export, so one check after the loop
    // already points to the culprit.
    EXPECT_EQ(bits, 7);
    EXPECT_STREQ(model, "m");
    EXPECT_STREQ(revision, "r");
    EXPECT_STREQ(maker, "k");
    // The stubs are silent: none of the 32 calls may leave a trace line.
    EXPECT_EQ(traces.all(), "");
}

// Every call is evaluated in one shared Lua state and its results are compared as text, with type
// and value for each result and a space between results. The type matters because Lua keeps
// integer 0 and float 0.0 apart, although they compare equal.
TEST(Rpi, EntriesPushTheirFixedValuesWithTheirTypes) {
    auto L = tdn::test::lua_with_libraries();
    struct Case {
        const char* call;
        const char* pushed;
    };
    // Three empty strings and a zero read "string: string: string: integer:0", while "" means that
    // nothing at all was pushed, not even nil. Several rows pass a string, a table, nil, a NaN
    // (0/0) or 1e300 on purpose: the entries must neither raise an error nor change their results
    // because of the arguments.
    const Case cases[] = {
        {"td_rpi.gpio_digital_read(4)", "float:0.0"},
        {"td_rpi.gpio_analog_read('x')", "float:0.0"},
        {"td_rpi.gpio_get_alt(4)", "integer:0"},
        {"td_rpi.gpio_phys_pin_to_gpio(-1)", "integer:0"},
        {"td_rpi.gpio_wpi_pin_to_gpio(0/0)", "integer:0"},
        {"td_rpi.gpio_get_board_info()", "string: string: string: integer:0"},
        {"td_rpi.rgbmatrix_init(32, 32)", "integer:0"},
        {"td_rpi.rgbmatrix_init_v2(32, 1, 1, 42)", "integer:0"},
        {"td_rpi.rgbmatrix_get_num_pixels()", "integer:0 integer:0"},
        {"td_rpi.rgbmatrix_get_luminance_correct()", "integer:0"},
        {"td_rpi.rgbmatrix_get_pwmbits()", "integer:0"},
        {"td_rpi.gpio_init(1)", ""},
        {"td_rpi.gpio_set_pmw_clock(32)", ""},
        {"td_rpi.gpio_digital_write(1, 1)", ""},
        {"td_rpi.gpio_set_pwm_range(1e300)", ""},
        {"td_rpi.rgbmatrix_fill_f32(0.1, {}, nil)", ""},
        {"td_rpi.rgbmatrix_set_pixel_u8(1, 2, 300, -1, 0/0)", ""},
        {"td_rpi.rgbmatrix_terminate()", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tdn::test::results(L.get(), c.call), c.pushed) << c.call;
    // The misspelt neighbour has no correctly spelt twin.
    EXPECT_EQ(tdn::test::eval(L.get(), "return type(td_rpi.gpio_set_pwm_clock)"), "nil");
}

// Compares the whole dump with one expected text, so a missing, extra, renamed or moved entry
// fails it.
TEST(Rpi, TheDumpListsTheThirtyTwoNamesInRegistrationOrder) {
    auto L = tdn::test::lua_with_libraries();
    // The order is nearly alphabetical but not quite, so do not sort it: gpio_init stands before
    // gpio_get_alt, and fill_u8 before fill_f32 although set_pixel_f32 comes before set_pixel_u8.
    const std::vector<std::string> order = {
        "gpio_analog_read",
        "gpio_analog_write",
        "gpio_digital_read",
        "gpio_digital_write",
        "gpio_digital_write_byte",
        "gpio_init",
        "gpio_get_alt",
        "gpio_get_board_info",
        "gpio_phys_pin_to_gpio",
        "gpio_pwm_tone_write",
        "gpio_pwm_write",
        "gpio_set_gpio_clock",
        "gpio_set_pin_mode",
        "gpio_set_pin_mode_alt",
        "gpio_set_pad_drive",
        "gpio_set_pull_up_down_control",
        "gpio_set_pmw_clock",
        "gpio_set_pwm_mode",
        "gpio_set_pwm_range",
        "gpio_wpi_pin_to_gpio",
        "rgbmatrix_fill_u8",
        "rgbmatrix_fill_f32",
        "rgbmatrix_get_luminance_correct",
        "rgbmatrix_get_num_pixels",
        "rgbmatrix_get_pwmbits",
        "rgbmatrix_init",
        "rgbmatrix_init_v2",
        "rgbmatrix_set_luminance_correct",
        "rgbmatrix_set_pixel_f32",
        "rgbmatrix_set_pixel_u8",
        "rgbmatrix_set_pwmbits",
        "rgbmatrix_terminate",
    };
    tdn::lua::LibCopy copy = tdn::lua::lib_copy("rpi");
    // The copy counts 33 entries while the dump gives 32 lines, so one entry produces no line.
    ASSERT_EQ(copy.count, 33u);
    test_fakes::CapturedTraces traces;
    tdn::lua::dump_lua_lib_funcs(copy.count, copy.entries.data(), "td_", "rpi", 0);
    std::string want;
    // The library prefix, the library name and the function name are joined, so "td_", "rpi" and
    // "gpio_init" give the line "td_rpi.gpio_init".
    for (const std::string& name : order) want += "td_rpi." + name + "\n";
    EXPECT_EQ(traces.all(), want);
}

}  // namespace
