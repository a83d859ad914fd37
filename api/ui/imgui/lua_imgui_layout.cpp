// The td_imgui entries of windows, layout and style that are functions beside the table.

#include "api/ui/imgui/lua_imgui_layout.h"

#include <cmath>

#include "tdn/imgui.h"

namespace tdn::lua {

namespace {

// The placement of window_begin and window_begin_v2: the first pair of numbers is the position,
// the second the size, which the opener takes first.
struct Placement {
    const char* name;
    i32 x, y, width, height;
    i32 flags, condition, reserved;
    explicit Placement(lua_State* L)
        : name(arg_string(L, 1)),
          x(arg_truncated_i32(L, 2)),
          y(arg_truncated_i32(L, 3)),
          width(arg_truncated_i32(L, 4)),
          height(arg_truncated_i32(L, 5)),
          flags(arg_i32(L, 6)),
          condition(arg_i32(L, 7)),
          reserved(arg_i32(L, 8)) {}
    bool open(int* flag) const {
        return tdn_imgui_begin(name, width, height, x, y, flags, condition, reserved, flag);
    }
};

// A float truncated toward zero; 0 when it is not finite or no 64-bit integer holds it.
i64 truncated(f32 value) {
    constexpr f64 kLimit = 9.2e18;
    return std::isfinite(value) && std::fabs(static_cast<f64>(value)) < kLimit ? static_cast<i64>(value) : 0;
}

}  // namespace

int imgui_window_begin(lua_State* L) {
    push_bool(L, Placement(L).open(nullptr));
    return 1;
}

int imgui_window_begin_v2(lua_State* L) {
    int flag = 1;
    push_bool(L, Placement(L).open(&flag));
    push_bool(L, flag != 0);
    return 2;
}

int imgui_window_begin_v3(lua_State* L) {
    int flag = 1;
    push_bool(L, tdn_imgui_begin_v2(arg_string(L, 1), arg_i32(L, 2), &flag));
    push_bool(L, flag != 0);
    return 2;
}

int imgui_get_window_size(lua_State* L) {
    const f32 width = tdn_imgui_get_window_width();
    const f32 height = tdn_imgui_get_window_height();
    return push_values(L, width, height);
}

int imgui_get_item_rect(lua_State* L) {
    f32 rect[4] = {};
    tdn_imgui_get_item_rect(rect);
    for (f32 v : rect) push_int(L, truncated(v));
    return 4;
}

}  // namespace tdn::lua
