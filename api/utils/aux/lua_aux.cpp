// The td_utils entries of the auxiliary family that compute their results or push a shape of
// their own.
#include "api/utils/aux/lua_aux.h"

#include <cmath>
#include <limits>

#include "engine/failure_trace.h"
#include "tdc/maths.h"
#include "tdn/aux_tools.h"
#include "tdn/utils_math.h"

namespace tdn::lua_aux {

using namespace tdn::lua;

f32 arg_whole_f32(lua_State* L, int index) { return static_cast<f32>(std::trunc(arg_number(L, index))); }

namespace {

int cast_ray(lua_State* L, bool triangles) {
    float origin[3], direction[3];
    for (int i = 0; i < 3; ++i) {
        origin[i] = arg_float(L, 2 + i);
        direction[i] = arg_float(L, 5 + i);
    }
    unsigned long long index = 0;
    float distance = 0.0f, point[3] = {};
    if (!tdn_utils_raycast_object(0, origin, direction, arg_i32(L, 1), &index, &distance, point, triangles)) {
        lua_pushinteger(L, -1);
        return 1;
    }
    return push_values(L, static_cast<lua_Integer>(index), distance, point[0], point[1], point[2]);
}

// The engine's own generator step: r is the new state's remainder by the modulus.
f32 own_random(lua_State* L, u64 modulus) {
    const f32 lo = arg_float(L, 1), hi = arg_float(L, 2);
    const f32 r = static_cast<f32>(tdc::Math::next_state() % modulus);
    return modulus == 2147483647ull ? ((hi - lo) * r) * 0x1p-31f + lo : ((hi - lo) * r) / 32767.0f + lo;
}

// A bound through single precision and back to 32 bits; past that range it is clamped to it.
i32 bound_through_f32(lua_State* L, int index) {
    const f32 f = static_cast<f32>(arg_int(L, index));
    constexpr f32 kTop = 2147483648.0f;  // 2^31, the first value past the range
    if (f >= kTop) {
        TDN_FAIL_AS("td_utils.random_uniform_int", "bound %.0f past the 32-bit range: clamped",
                    static_cast<double>(f));
        return std::numeric_limits<i32>::max();
    }
    if (f < -kTop) {
        TDN_FAIL_AS("td_utils.random_uniform_int", "bound %.0f past the 32-bit range: clamped",
                    static_cast<double>(f));
        return std::numeric_limits<i32>::min();
    }
    return static_cast<i32>(f);
}

}  // namespace

int raycast_cast_ray(lua_State* L) { return cast_ray(L, true); }
int raycast_cast_ray_v2(lua_State* L) { return cast_ray(L, arg_flag(L, 8)); }

int math_sqrt(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(std::sqrt(arg_float(L, 1))));
    return 1;
}

int math_from_to_rotation_matrix3x3(lua_State* L) {
    float from[3], to[3];
    for (int i = 0; i < 3; ++i) {
        from[i] = arg_float(L, 1 + i);
        to[i] = arg_float(L, 4 + i);
    }
    float m[3][3] = {};
    tdc::Math::from_to_rotation(from, to, m);
    for (const auto& row : m)
        for (float v : row) lua_pushnumber(L, static_cast<lua_Number>(v));
    return 9;
}

int pack_rgba_u8(lua_State* L) {
    u8 c[4];
    for (int i = 0; i < 4; ++i) {
        // Truncated toward zero, its low eight bits; a value with no 64-bit integer (NaN, an
        // infinity, 1e300) packs as 0.
        const f64 v = std::trunc(arg_number(L, 1 + i));
        c[i] = std::isfinite(v) && std::abs(v) < 0x1p63 ? static_cast<u8>(static_cast<i64>(v)) : 0;
    }
    push_int(L, tdc::Math::pack_rgba_u8(c[0], c[1], c[2], c[3]));
    return 1;
}

int rgb_change_saturation(lua_State* L) {
    float rgb[3] = {arg_float(L, 1), arg_float(L, 2), arg_float(L, 3)};
    tdn_utils_rgb_change_saturation(rgb, arg_float(L, 4));
    return push_values(L, rgb[0], rgb[1], rgb[2]);
}

int random(lua_State* L) { return push_values(L, tdc::Math::rnd(0.0, 1.0)); }
int random32(lua_State* L) { return push_values(L, own_random(L, 2147483647ull)); }
int random16(lua_State* L) { return push_values(L, own_random(L, 32767ull)); }

int random_uniform_int(lua_State* L) {
    const i32 lo = bound_through_f32(L, 1);
    const i32 hi = bound_through_f32(L, 2);
    return push_values(L, tdc::Math::random_uniform_int(lo, hi));
}

int random_poisson(lua_State* L) {
    return push_values(L, static_cast<f64>(tdc::Math::random_poisson(arg_float(L, 1))));
}

int random_normal(lua_State* L) {
    return push_values(L, static_cast<f32>(tdc::Math::random_normal(arg_float(L, 1), arg_float(L, 2))));
}

}  // namespace tdn::lua_aux
