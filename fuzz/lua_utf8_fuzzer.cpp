// Calls the lua-utf8 functions from a plain Lua state with arguments made from the input:
//   byte 0      the function
//   bytes 1-2   the kind of each of up to four arguments, three bits each (see kind_of)
//   bytes 3-6   four integers (see integer_at)
//   bytes 7-8   the lengths of the first two texts; the rest of the input is the third
// Iterators that a function answers are run to their end. On ASCII text the pattern functions
// must answer what Lua's string library answers for the same arguments.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <lua.hpp>
#include <string>
#include <string_view>

#include "lua_utf8.h"

namespace {

constexpr const char* kFunctions[] = {
    "offset", "codes", "codepoint",  "len",      "sub",    "reverse", "lower",  "upper",
    "title",  "fold",  "byte",       "char",     "escape", "insert",  "remove", "charpos",
    "next",   "width", "widthindex", "ncasecmp", "find",   "gmatch",  "gsub",   "match",
};

// Answers nothing, or "mismatch" and what both libraries gave.
constexpr const char* kDriver = R"~(
local name = ...
local args = table.pack(select(2, ...))
local function run(lib)
    local r = table.pack(pcall(lib[name], table.unpack(args, 1, args.n)))
    if r[1] and type(r[2]) == "function" then
        local steps, f, s, c = 0, r[2], r[3], r[4]
        local ok, err = pcall(function()
            for a, b in f, s, c do
                steps = steps + 1
                r[#r + 1] = tostring(a) .. "/" .. tostring(b)
                if steps > 65536 then error("endless iterator") end
            end
        end)
        r[2] = "iterator"
        r[#r + 1] = ok and "end" or "failed"
        if not ok and err == "endless iterator" then error(err) end
    end
    local parts = {}
    for i = 1, math.max(r.n, #r) do parts[i] = tostring(r[i]) end
    -- Error texts differ between the libraries; whether it failed must not.
    if not r[1] then return "failed" end
    return table.concat(parts, ",")
end
local mine = run(utf8)
if name ~= "find" and name ~= "match" and name ~= "gmatch" and name ~= "gsub" then return end
for i = 1, args.n do
    if type(args[i]) == "string" and args[i]:find("[\128-\255]") then return end
end
local theirs = run(string)
if mine ~= theirs then return "mismatch: " .. mine .. " vs " .. theirs end
)~";

// The kind of argument i (0-3): 0 ends the arguments, then nil, an integer, a text, true, a
// number with a fraction, a table and a function (both for gsub's replacement).
int kind_of(unsigned shape, int i) { return static_cast<int>((shape >> (3 * i)) & 7u); }

lua_Integer integer_at(std::uint8_t byte) {
    static constexpr lua_Integer kEdges[] = {
        LUA_MININTEGER,
        LUA_MAXINTEGER,
        LUA_MININTEGER + 1,
        LUA_MAXINTEGER - 1,
        INT32_MIN,
        INT32_MAX,
        0x7FFFFFFF + 1LL,
        0x10FFFF,
        0x110000,
        0xD800,
        0xDFFF,
        -0x7FFFFFFFLL,
        1000,
        -1000,
        1 << 16,
        -(1 << 16),
    };
    const auto value = static_cast<std::int8_t>(byte);
    return value < -112 ? kEdges[value + 128] : value;
}

// Matching backtracks: every quantifier (and %b, %1..%9) can multiply the work by the length of
// the subject, as in Lua's own string library. Subjects and patterns whose worst case is beyond a
// fraction of a second are left out, so that a run does not end at the first such slow match.
bool too_slow_to_match(const std::string& subject, const std::string& pattern) {
    int factors = 1;  // the search tries every start
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '*' || c == '+' || c == '-' || c == '?') ++factors;
        if (c == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == 'b' || (pattern[i + 1] >= '1' && pattern[i + 1] <= '9')))
            ++factors;
    }
    double work = static_cast<double>(pattern.size() + 1);
    for (int i = 0; i < factors && work <= 1e7; ++i) work *= static_cast<double>(subject.size() + 1);
    return work > 1e7;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 9) return 0;
    const char* name = kFunctions[data[0] % (sizeof(kFunctions) / sizeof(kFunctions[0]))];
    const unsigned shape = data[1] | (data[2] << 8u);
    const std::uint8_t* integers = data + 3;
    const char* rest = reinterpret_cast<const char*>(data + 9);
    size_t left = size - 9;
    std::string texts[3];
    for (int i = 0; i < 2; ++i) {
        const size_t length = data[7 + i] < left ? data[7 + i] : left;
        texts[i].assign(rest, length);
        rest += length;
        left -= length;
    }
    texts[2].assign(rest, left);
    const std::string_view pattern_functions = "find gmatch gsub match";
    if (pattern_functions.find(name) != std::string_view::npos && kind_of(shape, 0) == 3 &&
        kind_of(shape, 1) == 3 && too_slow_to_match(texts[0], texts[1]))
        return 0;

    lua_State* L = luaL_newstate();
    if (!L) std::abort();
    luaL_requiref(L, "_G", luaopen_base, 1);
    luaL_requiref(L, "table", luaopen_table, 1);
    luaL_requiref(L, "string", luaopen_string, 1);
    luaL_requiref(L, "math", luaopen_math, 1);
    luaL_requiref(L, "utf8", lua_utf8_open, 1);
    lua_settop(L, 0);
    if (luaL_loadstring(L, kDriver) != LUA_OK) std::abort();

    lua_pushstring(L, name);
    int count = 1, next_integer = 0, next_text = 0;
    for (int i = 0; i < 4; ++i) {
        const int kind = kind_of(shape, i);
        if (kind == 0) break;
        switch (kind) {
            case 1:
                lua_pushnil(L);
                break;
            case 2:
                lua_pushinteger(L, integer_at(integers[next_integer++]));
                break;
            case 3: {
                const std::string& text = texts[next_text++ % 3];
                lua_pushlstring(L, text.data(), text.size());
                break;
            }
            case 4:
                lua_pushboolean(L, 1);
                break;
            case 5:
                lua_pushnumber(L, static_cast<lua_Number>(integer_at(integers[next_integer++])) + 0.5);
                break;
            case 6:
                // Every key maps to itself; a number key (a position capture) too.
                if (luaL_dostring(L, "return setmetatable({}, {__index = function(_, k) return k end})") !=
                    LUA_OK)
                    std::abort();
                break;
            default:
                if (luaL_dostring(L, "return function(first) return first end") != LUA_OK) std::abort();
                break;
        }
        ++count;
    }
    if (lua_pcall(L, count, 1, 0) != LUA_OK) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        std::abort();  // the driver catches every error of the library: only an endless iterator gets here
    }
    if (lua_isstring(L, -1)) {
        std::fprintf(stderr, "%s(...): %s\n", name, lua_tostring(L, -1));
        std::abort();
    }
    lua_close(L);
    return 0;
}
