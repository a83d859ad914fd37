// td_texture's entries for data libraries, the heightmap generator and video textures.

#include "api/gpu/lua_texture_sources.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "scripting/lua/binding.h"
#include "tdn/texture.h"
#include "tdn/video.h"

namespace tdn::lua {

namespace {

// The positions and colours of a heman entry, read from its two table arguments when count is 1
// or more; otherwise both stay empty and null is passed.
struct HemanTables {
    // One integer for each entry, while `colours` holds three bytes for each, in the order x, y,
    // z. Both are sized from the same count, so the generator can index them together.
    std::vector<int> positions;
    std::vector<u8> colours;
    bool refused = false;  // a count past the limit: nothing is created

    // `at` is the stack index of the positions table, and the colours table must follow at `at` +
    // 1. Callers have to look at `refused` before generating, since a refused count leaves both
    // vectors empty, just as a count below 1 does.
    HemanTables(lua_State* L, i64 count, int at, const char* entry) {
        if (count < 1) return;
        if (!table_count_ok(count, entry)) {
            refused = true;
            return;
        }
        // Both vectors get their full size, zeroed, before the tables are read. Tables with fewer
        // values than `count` then leave zeros at the end and not a short buffer.
        positions.assign(static_cast<size_t>(count), 0);
        colours.assign(static_cast<size_t>(count) * 3, 0);
        walk_table_values(L, at, static_cast<u64>(count),
                          [&](u64 i, int value) { positions[i] = static_cast<int>(arg_int(L, value)); });
        luaL_checktype(L, at + 1, LUA_TTABLE);
        const int table = lua_absindex(L, at + 1);
        u64 filled = 0;
        // The walk holds a key, a row and one field name or field value above the current top,
        // three slots at once, so room is reserved ahead.
        luaL_checkstack(L, 4, nullptr);
        lua_pushnil(L);
        // The count is tested before lua_next, so a longer table is cut off at `count` rows and
        // nothing is written past the vector. lua_next visits keys in no promised order, and the
        // rows are numbered as they are met.
        while (filled < static_cast<u64>(count) && lua_next(L, table)) {
            // Values that are not tables are passed over without using up a row number.
            if (lua_type(L, -1) == LUA_TTABLE) {
                static constexpr const char* kFields[3] = {"x", "y", "z"};
                for (int c = 0; c < 3; ++c) {
                    lua_pushstring(L, kFields[c]);
                    lua_rawget(L, -2);
                    // Row 1, field "z" lands at 1 * 3 + 2 = 5. The raw read above ignores
                    // metamethods.
                    colours[filled * 3 + static_cast<u64>(c)] = colour_byte(arg_number(L, -1));
                    lua_pop(L, 1);
                }
                ++filled;
            }
            lua_pop(L, 1);
        }
        // When the count stops the loop, the last key is still on the stack. When lua_next ends
        // it, the key is already gone, and popping again would remove something else.
        if (filled == static_cast<u64>(count)) lua_pop(L, 1);  // the key of an unfinished walk
    }
    int* positions_ptr() { return positions.empty() ? nullptr : positions.data(); }
    unsigned char* colours_ptr() { return colours.empty() ? nullptr : colours.data(); }
};

// A count below 1 passes as such; past the limit nothing is called.
int clamped(i64 count) { return count < INT_MIN ? INT_MIN : static_cast<int>(count); }

// Common body of the island and planet entries: three integers, the count at 4, the tables at 5
// and 6. It returns three ids, which are 0, 0, 0 when the count was refused.
int heman_maps(lua_State* L, const char* entry,
               bool (*generate)(int, int*, int*, int*, int, int, int, int, int*, unsigned char*)) {
    const int a = arg_i32(L, 1), b = arg_i32(L, 2), c = arg_i32(L, 3);
    const i64 count = arg_int(L, 4);
    HemanTables tables(L, count, 5, entry);
    int ids[3] = {0, 0, 0};
    if (!tables.refused)
        generate(0, &ids[0], &ids[1], &ids[2], a, b, c, clamped(count), tables.positions_ptr(),
                 tables.colours_ptr());
    return push_values(L, ids[0], ids[1], ids[2]);
}

}  // namespace

u8 colour_byte(f64 value) {
    // Checked before narrowing, since converting a double beyond the float range is undefined in
    // C++.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<f64>(FLT_MAX)) return 0;
    // Going through float costs precision: 16777217 becomes 16777216, so its low byte is 0 and not
    // 1.
    const f64 narrowed = static_cast<f64>(static_cast<f32>(value));
    if (!(narrowed > -9223372036854775808.0 && narrowed < 9223372036854775808.0)) return 0;
    // For example 511.9 truncates to 511 and gives 255, and -2.5 truncates to -2 and gives 254.
    return static_cast<u8>(static_cast<u64>(static_cast<i64>(narrowed)));
}

int l_create_from_dynlib(lua_State* L) {
    int id = 0;
    tdn_texture_create_from_dynlib(0, arg_string(L, 1), arg_flag(L, 2), arg_string(L, 3), &id, arg_i32(L, 4));
    push_int(L, id);
    return 1;
}

int l_create_from_dynlib_v2(lua_State* L) {
    int id = 0;
    tdn_texture_create_from_dynlib_v2(0, arg_string(L, 1), arg_string(L, 2), &id, arg_i32(L, 3),
                                      arg_flag(L, 4), arg_i32(L, 5), arg_string(L, 6), true, arg_count(L, 7));
    push_int(L, id);
    return 1;
}

int l_create_cube_from_dynlib(lua_State* L) {
    int id = 0;
    const char* names[6];
    // Faces are arguments 3 to 8, after the library name and the flag, which leaves 9 for the
    // integer.
    for (int i = 0; i < 6; ++i) names[i] = arg_string(L, 3 + i);
    tdn_texture_cube_create_from_dynlib(0, arg_string(L, 1), arg_flag(L, 2), names, &id, arg_i32(L, 9));
    push_int(L, id);
    return 1;
}

int l_heman_generate_color_gradient(lua_State* L) {
    const int a = arg_i32(L, 1);
    const i64 count = arg_int(L, 2);
    HemanTables tables(L, count, 3, "td_texture.heman_generate_color_gradient");
    int id = 0;
    if (!tables.refused)
        tdn_texture_heman_generate_color_gradient(0, &id, a, clamped(count), tables.positions_ptr(),
                                                  tables.colours_ptr());
    push_int(L, id);
    return 1;
}

int l_heman_generate_island_map(lua_State* L) {
    return heman_maps(L, "td_texture.heman_generate_island_map", tdn_texture_heman_generate_island_map);
}

int l_heman_generate_planet_map(lua_State* L) {
    return heman_maps(L, "td_texture.heman_generate_planet_map", tdn_texture_heman_generate_planet_map);
}

int l_video_stream_open(lua_State* L) {
    int id = 0;
    tdn_video_stream_open(0, &id, arg_string(L, 1), arg_i32(L, 2), arg_i32(L, 3));
    push_int(L, id);
    return 1;
}

// The per-texture video entries read the loaded plugin only, on window 0.
int l_video_stream_grab_frame(lua_State* L) {
    push_bool(L, tdn_video_stream_grab_frame(0, arg_i32(L, 1)));
    return 1;
}

int l_video_stream_close(lua_State* L) {
    tdn_video_stream_close(0, arg_i32(L, 1));
    return 0;
}

int l_video_get_duration(lua_State* L) {
    int duration = 0;
    tdn_video_get_duration(0, arg_i32(L, 1), &duration);
    push_int(L, duration);
    return 1;
}

int l_video_get_framerate(lua_State* L) {
    double fps = 0;
    tdn_video_get_framerate(0, arg_i32(L, 1), &fps);
    push_number(L, fps);
    return 1;
}

int l_video_time_to_frame(lua_State* L) {
    int frame = 0;
    tdn_video_convert_frame_time_to_frame_number(0, arg_i32(L, 1), arg_i32(L, 2), &frame);
    push_int(L, frame);
    return 1;
}

int l_video_seek_frame_time(lua_State* L) {
    tdn_video_seek_frame_time(0, arg_i32(L, 1), arg_i32(L, 2));
    return 0;
}

int l_video_seek_frame(lua_State* L) {
    tdn_video_seek_frame(0, arg_i32(L, 1), arg_i32(L, 2));
    return 0;
}

}  // namespace tdn::lua
