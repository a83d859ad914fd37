// Script library td_imagemagick: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_file_blur(lua_State*) { return 0; }
int l_file_chop(lua_State*) { return 0; }
int l_file_convert(lua_State*) { return 0; }
int l_file_crop(lua_State*) { return 0; }
int l_file_negate(lua_State*) { return 0; }
int l_file_ping(lua_State* L) { return push_neutral(L, "iis"); }
int l_file_posterize(lua_State*) { return 0; }
int l_file_quantize(lua_State*) { return 0; }
int l_file_resize(lua_State*) { return 0; }
int l_file_exif_to_log(lua_State*) { return 0; }
int l_file_exif_get_num_properties(lua_State* L) { return push_neutral(L, "i"); }
int l_file_exif_get_property(lua_State* L) { return push_neutral(L, "ss"); }
int l_texture_cleanup(lua_State*) { return 0; }
int l_texture_create_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_texture_create_from_zip_file(lua_State* L) { return push_neutral(L, "i"); }
int l_texture_create_from_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_texture_read(lua_State*) { return 0; }
int l_texture_write(lua_State*) { return 0; }
int l_texture_update(lua_State*) { return 0; }
int l_texture_negate(lua_State*) { return 0; }
int l_texture_blur(lua_State*) { return 0; }
int l_texture_quantize(lua_State*) { return 0; }
int l_texture_posterize(lua_State*) { return 0; }
int l_texture_chop(lua_State*) { return 0; }
int l_texture_crop(lua_State*) { return 0; }
int l_texture_resize(lua_State*) { return 0; }
int l_texture_sepia(lua_State*) { return 0; }
int l_texture_oil_paint(lua_State*) { return 0; }
int l_texture_encipher(lua_State*) { return 0; }
int l_texture_decipher(lua_State*) { return 0; }
int l_texture_wave(lua_State*) { return 0; }
int l_texture_transpose(lua_State*) { return 0; }
int l_texture_swirl(lua_State*) { return 0; }
int l_texture_spread(lua_State*) { return 0; }
int l_texture_solarize(lua_State*) { return 0; }
int l_texture_sketch(lua_State*) { return 0; }
int l_texture_motion_blur(lua_State*) { return 0; }
int l_texture_gaussian_blur(lua_State*) { return 0; }
int l_texture_flip(lua_State*) { return 0; }
int l_texture_flop(lua_State*) { return 0; }
int l_texture_enhance(lua_State*) { return 0; }
int l_texture_deskew(lua_State*) { return 0; }
int l_texture_emboss(lua_State*) { return 0; }
int l_texture_edge(lua_State*) { return 0; }
int l_texture_despeckle(lua_State*) { return 0; }
int l_texture_charcoal(lua_State*) { return 0; }
int l_texture_auto_level(lua_State*) { return 0; }
int l_texture_add_noise(lua_State*) { return 0; }
int l_texture_sharpen(lua_State*) { return 0; }
int l_texture_label(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"file_blur", l_file_blur},
    {"file_chop", l_file_chop},
    {"file_convert", l_file_convert},
    {"file_crop", l_file_crop},
    {"file_negate", l_file_negate},
    {"file_ping", l_file_ping},
    {"file_posterize", l_file_posterize},
    {"file_quantize", l_file_quantize},
    {"file_resize", l_file_resize},
    {"file_exif_to_log", l_file_exif_to_log},
    {"file_exif_get_num_properties", l_file_exif_get_num_properties},
    {"file_exif_get_property", l_file_exif_get_property},
    {"texture_cleanup", l_texture_cleanup},
    {"texture_create_from_file", l_texture_create_from_file},
    {"texture_create_from_zip_file", l_texture_create_from_zip_file},
    {"texture_create_from_buffer", l_texture_create_from_buffer},
    {"texture_read", l_texture_read},
    {"texture_write", l_texture_write},
    {"texture_update", l_texture_update},
    {"texture_negate", l_texture_negate},
    {"texture_blur", l_texture_blur},
    {"texture_quantize", l_texture_quantize},
    {"texture_posterize", l_texture_posterize},
    {"texture_chop", l_texture_chop},
    {"texture_crop", l_texture_crop},
    {"texture_resize", l_texture_resize},
    {"texture_sepia", l_texture_sepia},
    {"texture_oil_paint", l_texture_oil_paint},
    {"texture_encipher", l_texture_encipher},
    {"texture_decipher", l_texture_decipher},
    {"texture_wave", l_texture_wave},
    {"texture_transpose", l_texture_transpose},
    {"texture_swirl", l_texture_swirl},
    {"texture_spread", l_texture_spread},
    {"texture_solarize", l_texture_solarize},
    {"texture_sketch", l_texture_sketch},
    {"texture_motion_blur", l_texture_motion_blur},
    {"texture_gaussian_blur", l_texture_gaussian_blur},
    {"texture_flip", l_texture_flip},
    {"texture_flop", l_texture_flop},
    {"texture_enhance", l_texture_enhance},
    {"texture_deskew", l_texture_deskew},
    {"texture_emboss", l_texture_emboss},
    {"texture_edge", l_texture_edge},
    {"texture_despeckle", l_texture_despeckle},
    {"texture_charcoal", l_texture_charcoal},
    {"texture_auto_level", l_texture_auto_level},
    {"texture_add_noise", l_texture_add_noise},
    {"texture_sharpen", l_texture_sharpen},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"texture_label", l_texture_label},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_imagemagick(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "imagemagick", entries);
}
