// Script library td_imagemagick: its registration table in registration order. The file entries
// call the image plugin's slots directly (loading it on first use); the texture entries call the
// exported family with window 0. Sizes and coordinates are read as numbers (truncated, -1 wrapping
// to the largest size), flags and options as integers, names and texts as strings.

#include "api/hardware/imagemagick_access.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/imagemagick.h"

namespace {

using namespace tdn::lua;
using tdc::ImageMagickPlugin;

// A coordinate: a number truncated toward zero.
inline long long arg_signed(lua_State* L, int index) { return static_cast<long long>(arg_count(L, index)); }
using in_signed = in_arg<arg_signed>;
using out_u64 = out<unsigned long long, long long>;

// The plugin's slot, called directly; false without a plugin.
template <auto Slot, class... A>
bool slot(A... args) {
    // The argument types A are written out at each use, because the table needs the address of one
    // concrete instantiation and has no call from which to deduce them. They must convert to the
    // slot's own parameters, in the same order.
    ImageMagickPlugin* p = tdn::imagemagick();
    // The null test comes first, so no slot is called through a missing plugin. The caller gets
    // the same false whether the plugin is absent or the slot itself refused.
    return p && (p->*Slot)(args...);
}

using S = const char*;
using U = unsigned long long;
using I = long long;

// exif_to_log, exif_count and exif_property share one plugin slot and differ only in which
// pointers are null, in the index and in the last flag. This one asks for all properties with no
// place to put them, and is the only one to set the flag.
bool exif_to_log(S file) {
    // The full type list makes the null arguments arrive as U* and char*; left to deduction they
    // would be std::nullptr_t.
    return slot<&ImageMagickPlugin::file_exif_info, S, U*, U, char*, char*, char*, char*, bool>(
        file, nullptr, tdc::kExifAllProperties, nullptr, nullptr, nullptr, nullptr, true);
}
// Makes the same request for all properties, but with a place for the count and the last flag off.
// The text pointers stay null, so no text comes back. Without a plugin, count keeps the value the
// caller gave it.
bool exif_count(S file, U* count) {
    return slot<&ImageMagickPlugin::file_exif_info, S, U*, U, char*, char*, char*, char*, bool>(
        file, count, tdc::kExifAllProperties, nullptr, nullptr, nullptr, nullptr, false);
}
// Here index takes the place of kExifAllProperties and the count pointer is null. The slot is
// given no buffer sizes: the room for both texts is set by this function's row in the table, 128
// for the name and 256 for the value.
bool exif_property(S file, U index, char* name, char* value) {
    return slot<&ImageMagickPlugin::file_exif_info, S, U*, U, char*, char*, char*, char*, bool>(
        file, nullptr, index, name, value, nullptr, nullptr, false);
}

// Pointer, size, then the creator's own arguments. A full userdata's block or a data buffer bounds
// the size; nothing is read past it.
int l_texture_create_from_buffer(lua_State* L) {
    constexpr const char* name = "td_imagemagick.texture_create_from_buffer";
    // Remains 0 unless the creator writes an id, so a script sees 0 when a check below returns
    // false.
    int id = 0;
    // The address is only fetched here; it is not handed on until both checks below have passed.
    auto* bytes = static_cast<unsigned char*>(arg_pointer(L, 1));
    unsigned long long size = 0;
    // The size has to be read first, since pointer_holds measures it against the block of argument
    // 1, and && skips that test when the size could not be read. With a 1024-byte userdata and a
    // size of 4096 the second check fails and the creator is not called. Arguments 3 to 6 are read
    // only after both checks; each read names its own stack index, so the order in which C++
    // evaluates them does not matter.
    if (arg_size_of(L, 2, name, &size) && pointer_holds(L, 1, size, name))
        tdn_imagemagick_texture_create_from_buffer(0, &id, bytes, size, arg_i32(L, 3), arg_flag(L, 4),
                                                   arg_flag(L, 5), arg_flag(L, 6));
    // The creator's return value is not looked at; the id is the only result a script gets.
    push_int(L, id);
    return 1;
}

// The descriptors of a row follow its function's parameters in order and type, so a slot's type
// list and the descriptors beside it must change together. current_window supplies the window,
// which is not a script argument. Coordinates use in_signed and sizes in_count: in file_crop an x
// of -1 stays -1 and -2.7 becomes -2, while a width of -1 becomes 18446744073709551615. Rows built
// with answer return the function's own result, rows built with entry their out_ values. The null
// pair ends the list, so new rows go above it.
const LibEntry entries[] = {
    {"file_blur", answer<slot<&ImageMagickPlugin::file_blur, S, S, double, double>, in_string, in_string,
                         in_number, in_number>},
    {"file_chop", answer<slot<&ImageMagickPlugin::file_chop, S, S, I, I, U, U>, in_string, in_string,
                         in_signed, in_signed, in_count, in_count>},
    {"file_convert",
     answer<slot<&ImageMagickPlugin::file_convert, S, S, bool>, in_string, in_string, in_flag>},
    {"file_crop", answer<slot<&ImageMagickPlugin::file_crop, S, S, I, I, U, U>, in_string, in_string,
                         in_signed, in_signed, in_count, in_count>},
    {"file_negate", answer<slot<&ImageMagickPlugin::file_negate, S, S, bool>, in_string, in_string, in_flag>},
    {"file_ping",
     entry<slot<&ImageMagickPlugin::file_ping, S, U*, U*, char*>, in_string, out_u64, out_u64, out_text<64>>},
    {"file_posterize",
     answer<slot<&ImageMagickPlugin::file_posterize, S, S, U, S>, in_string, in_string, in_count, in_string>},
    {"file_quantize", answer<slot<&ImageMagickPlugin::file_quantize, S, S, U, S, U, S>, in_string, in_string,
                             in_count, in_string, in_count, in_string>},
    {"file_resize", answer<slot<&ImageMagickPlugin::file_resize, S, S, U, U, S>, in_string, in_string,
                           in_count, in_count, in_string>},
    {"file_exif_to_log", entry<exif_to_log, in_string>},
    {"file_exif_get_num_properties", entry<exif_count, in_string, out_u64>},
    {"file_exif_get_property", entry<exif_property, in_string, in_count, out_text<128>, out_text<256>>},
    {"texture_cleanup", entry<tdn_imagemagick_texture_cleanup, current_window, in_i32>},
    {"texture_create_from_file", entry<tdn_imagemagick_texture_create_from_file, current_window, out_i32,
                                       in_string, in_i32, in_flag, in_flag, in_flag>},
    {"texture_create_from_zip_file", entry<tdn_imagemagick_texture_create_from_zip_file, current_window,
                                           out_i32, in_string, in_string, in_i32, in_flag, in_flag, in_flag>},
    {"texture_create_from_buffer", l_texture_create_from_buffer},
    {"texture_read", answer<tdn_imagemagick_texture_read, current_window, in_i32, in_string, in_i32>},
    {"texture_write", answer<tdn_imagemagick_texture_write, current_window, in_i32, in_string>},
    {"texture_update", answer<tdn_imagemagick_texture_update, current_window, in_i32>},
    {"texture_negate", answer<tdn_imagemagick_texture_negate, current_window, in_i32, in_flag>},
    {"texture_blur", answer<tdn_imagemagick_texture_blur, current_window, in_i32, in_number, in_number>},
    {"texture_quantize", answer<tdn_imagemagick_texture_quantize, current_window, in_i32, in_count, in_string,
                                in_count, in_string>},
    {"texture_posterize",
     answer<tdn_imagemagick_texture_posterize, current_window, in_i32, in_count, in_string>},
    {"texture_chop",
     answer<tdn_imagemagick_texture_chop, current_window, in_i32, in_signed, in_signed, in_count, in_count>},
    {"texture_crop",
     answer<tdn_imagemagick_texture_crop, current_window, in_i32, in_signed, in_signed, in_count, in_count>},
    {"texture_resize",
     answer<tdn_imagemagick_texture_resize, current_window, in_i32, in_count, in_count, in_string>},
    {"texture_sepia", answer<tdn_imagemagick_texture_sepia, current_window, in_i32, in_number>},
    {"texture_oil_paint",
     answer<tdn_imagemagick_texture_oil_paint, current_window, in_i32, in_number, in_number>},
    {"texture_encipher", answer<tdn_imagemagick_texture_encipher, current_window, in_i32, in_string>},
    {"texture_decipher", answer<tdn_imagemagick_texture_decipher, current_window, in_i32, in_string>},
    {"texture_wave",
     answer<tdn_imagemagick_texture_wave, current_window, in_i32, in_number, in_number, in_string>},
    {"texture_transpose", answer<tdn_imagemagick_texture_transpose, current_window, in_i32>},
    {"texture_swirl", answer<tdn_imagemagick_texture_swirl, current_window, in_i32, in_number, in_string>},
    {"texture_spread", answer<tdn_imagemagick_texture_spread, current_window, in_i32, in_number, in_string>},
    {"texture_solarize", answer<tdn_imagemagick_texture_solarize, current_window, in_i32, in_number>},
    {"texture_sketch",
     answer<tdn_imagemagick_texture_sketch, current_window, in_i32, in_number, in_number, in_number>},
    {"texture_motion_blur",
     answer<tdn_imagemagick_texture_motion_blur, current_window, in_i32, in_number, in_number, in_number>},
    {"texture_gaussian_blur",
     answer<tdn_imagemagick_texture_gaussian_blur, current_window, in_i32, in_number, in_number>},
    {"texture_flip", answer<tdn_imagemagick_texture_flip, current_window, in_i32>},
    {"texture_flop", answer<tdn_imagemagick_texture_flop, current_window, in_i32>},
    {"texture_enhance", answer<tdn_imagemagick_texture_enhance, current_window, in_i32>},
    {"texture_deskew", answer<tdn_imagemagick_texture_deskew, current_window, in_i32, in_number>},
    {"texture_emboss", answer<tdn_imagemagick_texture_emboss, current_window, in_i32, in_number, in_number>},
    {"texture_edge", answer<tdn_imagemagick_texture_edge, current_window, in_i32, in_number>},
    {"texture_despeckle", answer<tdn_imagemagick_texture_despeckle, current_window, in_i32>},
    {"texture_charcoal",
     answer<tdn_imagemagick_texture_charcoal, current_window, in_i32, in_number, in_number>},
    {"texture_auto_level", answer<tdn_imagemagick_texture_auto_level, current_window, in_i32>},
    {"texture_add_noise",
     answer<tdn_imagemagick_texture_add_noise, current_window, in_i32, in_string, in_number>},
    {"texture_sharpen",
     answer<tdn_imagemagick_texture_sharpen, current_window, in_i32, in_number, in_number>},
    {stop_dump_name, stop_dump},
    {"texture_label", answer<tdn_imagemagick_texture_label, current_window, in_i32, in_string>},
    {nullptr, nullptr},
};

}  // namespace

// The prefix is the caller's choice and is passed straight through. The full name inside
// l_texture_create_from_buffer is a fixed text and does not follow it.
bool luaopen_td_imagemagick(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "imagemagick", entries);
}
