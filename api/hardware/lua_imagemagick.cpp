// Script library td_imagemagick: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"file_blur", nothing},
    {"file_chop", nothing},
    {"file_convert", nothing},
    {"file_crop", nothing},
    {"file_negate", nothing},
    {"file_ping", neutral<"iis">},
    {"file_posterize", nothing},
    {"file_quantize", nothing},
    {"file_resize", nothing},
    {"file_exif_to_log", nothing},
    {"file_exif_get_num_properties", neutral<"i">},
    {"file_exif_get_property", neutral<"ss">},
    {"texture_cleanup", nothing},
    {"texture_create_from_file", neutral<"i">},
    {"texture_create_from_zip_file", neutral<"i">},
    {"texture_create_from_buffer", neutral<"i">},
    {"texture_read", nothing},
    {"texture_write", nothing},
    {"texture_update", nothing},
    {"texture_negate", nothing},
    {"texture_blur", nothing},
    {"texture_quantize", nothing},
    {"texture_posterize", nothing},
    {"texture_chop", nothing},
    {"texture_crop", nothing},
    {"texture_resize", nothing},
    {"texture_sepia", nothing},
    {"texture_oil_paint", nothing},
    {"texture_encipher", nothing},
    {"texture_decipher", nothing},
    {"texture_wave", nothing},
    {"texture_transpose", nothing},
    {"texture_swirl", nothing},
    {"texture_spread", nothing},
    {"texture_solarize", nothing},
    {"texture_sketch", nothing},
    {"texture_motion_blur", nothing},
    {"texture_gaussian_blur", nothing},
    {"texture_flip", nothing},
    {"texture_flop", nothing},
    {"texture_enhance", nothing},
    {"texture_deskew", nothing},
    {"texture_emboss", nothing},
    {"texture_edge", nothing},
    {"texture_despeckle", nothing},
    {"texture_charcoal", nothing},
    {"texture_auto_level", nothing},
    {"texture_add_noise", nothing},
    {"texture_sharpen", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"texture_label", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_imagemagick(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "imagemagick", entries);
}
