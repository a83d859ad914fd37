#pragma once
// The binding kit every script library is written with.
//
// A family's library is one file, lua_<family>.cpp, holding one table in the library's order:
//
//     const tdn::lua::LibEntry entries[] = {
//         {"get_size", entry<TDN_C_Window_GetSize, in_window, out_u32, out_u32>},
//         {"has_focus", entry<tdn_window_has_focus, in_window, out_u32>},
//         {"preload_plugin", answer<tdn_utils_load_plugin, in_string>},
//         {"update_size", l_update_size},  // real logic stays a function
//         {"create", neutral<"i">},        // not built yet: the neutral results
//         {"destroy", nothing},
//         {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
//         {nullptr, nullptr},
//     };
//     bool luaopen_td_<family>(lua_State* L, const char* prefix) {
//         return tdn::lua::register_lua_lib(L, prefix, "<family>", entries);
//     }
//
// The opener is declared in scripting/lua_td_libs.h and takes its place in the opener list of
// scripting/lua_host.cpp. The exported functions it calls find their window and nodes through
// engine/window3d.h (window3d_or_fail, window3d_node) and trace bad input with TDN_FAIL.
//
// `entry` calls the exported function with one value per kind, in its parameter order: an in_ kind
// reads the next script argument leniently, `fixed<V>` passes V, an out kind passes the address of
// a zeroed local and pushes it after the call; the function's own answer is dropped. `answer` pushes
// that answer first (booleans as 0 and 1, a null text as ""). A size that does not fit (in_size)
// calls nothing: the entry pushes its zeroed results, and a zero answer. Names that share one function (a
// name and its older spelling) share one table value: the same adapter, or the same neutral entry
// with a trailing "// same as <name>".
//
// The lenient rule: a number that is missing or cannot be converted reads 0, a missing string reads
// null, and no entry raises a Lua error for its arguments. Entries never `catch (...)`: Lua errors
// are C++ exceptions in the engine's Lua build (see scripting/lua/lua_support.h).

#include <lua.hpp>

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "tdc/text.h"
#include "tdn/types.h"

namespace tdc {
class Node;
class Renderer;
class RenderWindow;
}  // namespace tdc

namespace tdn::lua {

// Readers, by position. The rules the libraries name are these readers: the integer rule arg_int
// (arg_i32 and arg_u32 for 32-bit parameters, arg_u64 for 64-bit unsigned ones), the number rule
// arg_float, the truncated number
// arg_truncated_i32, the truth value arg_flag, the string rule arg_string, the optional integer
// arg_optional_int, the frame-begin flag arg_frame_flag and the text rule arg_text.
// An integer as lua_tointegerx gives it (a float with a fraction, a boolean, nil: 0).
i64 arg_int(lua_State* L, int index);
// A number as lua_tonumberx gives it (a string that converts, else 0).
f64 arg_number(lua_State* L, int index);
inline f32 arg_float(lua_State* L, int index) { return static_cast<f32>(arg_number(L, index)); }
// The integer's low 32 bits.
inline u32 arg_u32(lua_State* L, int index) { return static_cast<u32>(arg_int(L, index)); }
inline i32 arg_i32(lua_State* L, int index) { return static_cast<i32>(arg_int(L, index)); }
// An integer flag: any value but 0 is true.
inline bool arg_flag(lua_State* L, int index) { return arg_int(L, index) != 0; }
// A window id (by the window-id rule) and a record id: the integer's low 32 bits.
inline u32 arg_window(lua_State* L, int index) { return arg_u32(L, index); }
inline u32 arg_id(lua_State* L, int index) { return arg_u32(L, index); }
// A count or size: a number truncated toward zero into 64 bits; negative values wrap around, so
// as an index they are always out of range.
u64 arg_count(lua_State* L, int index);
// A size or count that an entry hands on whole: the number truncated toward zero, which must lie
// in 0..max (the largest value of the type the exported function takes). A missing or unconvertible
// argument reads 0, as everywhere. Any other number outside that range (negative, NaN, infinite or
// too large) never wraps: it is refused, false with *size 0 and a warning under the entry's name
// that quotes the number as the script gave it.
bool arg_size(lua_State* L, int index, u64 max, const char* entry, u64* size);
// The same into T, the type the exported function takes: max is T's largest value.
template <class T>
bool arg_size_of(lua_State* L, int index, const char* entry, T* size) {
    static_assert(std::is_integral_v<T>);
    u64 v = 0;
    const bool fits = arg_size(L, index, static_cast<u64>(std::numeric_limits<T>::max()), entry, &v);
    *size = static_cast<T>(v);
    return fits;
}
// A 64-bit unsigned value by the integer rule: -1 is 2^64 - 1 (unlike arg_count, 3.7 reads 0).
inline u64 arg_u64(lua_State* L, int index) { return static_cast<u64>(arg_int(L, index)); }
// An unsigned value read as a number: truncated toward zero, its low 32 bits (-1 is 0xFFFFFFFF).
inline u32 arg_unsigned(lua_State* L, int index) { return static_cast<u32>(arg_count(L, index)); }
// A signed value read as a number: truncated toward zero, as 32 bits.
inline i32 arg_truncated_i32(lua_State* L, int index) { return static_cast<i32>(arg_count(L, index)); }
// A count handed on as a 32-bit int: read as arg_int reads it, but a whole number past the 32-bit
// range (1e18, an infinity) reads the nearest end of it, so that a count too large to build stays
// too large instead of wrapping to some other count.
i32 arg_saturated_i32(lua_State* L, int index);
// A string, or a number converted to its Lua text; anything else is null.
const char* arg_string(lua_State* L, int index);
// The integer rule only for a value of type number; anything else (a numeric string too) is 0.
i64 arg_optional_int(lua_State* L, int index);
// A boolean as itself; an absent value false; anything else by the integer rule, true when not 0.
bool arg_frame_flag(lua_State* L, int index);
// The text rule: a string as it is; a number by the number rule, narrowed to single precision and
// written "%f" into the buffer (cut to its 31 characters); an explicit nil "[nil]"; an absent value
// and any other type "[_NOT_ALLOWED_]".
inline constexpr size_t kTextRuleBytes = 32;
const char* arg_text(lua_State* L, int index, char (&buffer)[kTextRuleBytes]);
// Two more text rules over the same formatter. The plain rule of td_font's 2D texts: a string; a
// number as above; an explicit nil "nil"; a boolean "%d" of the integer rule (so "0" for both); an
// absent value and any other type the empty text. The rule of td_utils' font texts: the same, but
// an absent value and any other type "[_NOT_ALLOWED_]". Each zeroes the buffer first.
const char* arg_plain_text(lua_State* L, int index, char (&buffer)[kTextRuleBytes]);
const char* arg_utils_text(lua_State* L, int index, char (&buffer)[kTextRuleBytes]);
// Only a value of type string; numbers and anything else are null.
const char* arg_name(lua_State* L, int index);
// A light userdata's pointer or a full userdata's block; anything else is null.
void* arg_pointer(lua_State* L, int index);
// Whether a pointer argument can give `size` bytes: a full userdata's block must hold them, and so
// must a light userdata that points into a live data buffer, from there to the buffer's end (else
// false, traced under the entry's name); any other light userdata, a mapped buffer among them, is
// taken as given.
bool pointer_holds(lua_State* L, int index, u64 size, const char* entry);
// The data-range reader of every entry that reads `width` bytes at `offset` from a script's pointer
// (a (pointer, size) pair): a light userdata must lie in a live data buffer that holds the range
// (engine/data_buffers.h, data_buffer_range), a full userdata's block must hold it (as
// pointer_holds); anything else (an integer, nil, a light userdata outside every buffer) answers
// null with one warning under the entry's name. The answer is the pointer itself, not pointer +
// offset. Entries that copy bytes from a light userdata copy them under data_buffer_with_range, so
// that another thread cannot kill the buffer between the check and the copy.
const void* arg_data_range(lua_State* L, int index, u64 offset, u64 width, const char* entry);
// The node argument of a `_ptr` entry, read over arg_pointer: the node at that address while it
// lives and passes tdc::Node::is_type_of (type), any live node for type 0. Since scripts can hand
// over any userdata (a file, a socket, a node killed meanwhile), any other userdata answers null
// with a warning under the entry's name; a value that is no userdata, or a null light userdata, is
// plain none: null without a trace.
tdc::Node* arg_live_node(lua_State* L, int index, u32 type, const char* entry);

// The records of a table-walking entry. The argument must be a table, else the standard argument
// error is raised (as luaL_checktype raises it); its values are walked in Lua's traversal order,
// each value that is a table giving one record from its fields "x", "y", "z" and "w" (a missing
// or unconvertible field reads 0, and no metamethod runs), other values skipped. The walk stops
// after `count` records. `take` (record number from 0, const f32 xyzw[4]) must not raise; the walk
// answers the number of records taken.
template <class Take>
u64 walk_xyzw_table(lua_State* L, int index, u64 count, Take&& take);

// The largest element count that a table-walking entry takes (its array is allocated before the
// walk); a larger count sets nothing and is traced as a warning under the entry's name.
inline constexpr u64 kMaxTableCount = 65536;
// Whether `count` is one that a table-walking entry may allocate: false for a count below 1, and
// for a count past kMaxTableCount with that warning.
bool table_count_ok(i64 count, const char* entry);

// The values of a table-walking entry's table, in Lua's traversal order: `take` (value number from
// 0, stack index of the value) is called for each of the first `count` values, whatever their type;
// it must not raise. The argument must be a table, else the standard argument error is raised. The
// walk answers the number of values taken.
template <class Take>
u64 walk_table_values(lua_State* L, int index, u64 count, Take&& take);

// The renderer argument of a `_ptr` entry, read over arg_pointer: the renderer of a listed window.
// Any other userdata answers null with a warning under the entry's name; a value that is no
// userdata, or a null light userdata, is plain none: null without a trace.
tdc::Renderer* arg_renderer(lua_State* L, int index, const char* entry);
// The render-window argument of a `_ptr` entry, read the same way: the render window of a listed
// window.
tdc::RenderWindow* arg_render_window(lua_State* L, int index, const char* entry);

// Pushers. Booleans go to scripts as the integers 0 and 1, a null text as the empty string.
inline void push_bool(lua_State* L, bool value) { lua_pushinteger(L, value ? 1 : 0); }
inline void push_int(lua_State* L, i64 value) { lua_pushinteger(L, static_cast<lua_Integer>(value)); }
inline void push_number(lua_State* L, f64 value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
inline void push_text(lua_State* L, const char* text) { lua_pushstring(L, text ? text : ""); }
// A text that may be null: the string, or nil.
inline void push_text_or_nil(lua_State* L, const char* text) {
    if (text)
        lua_pushstring(L, text);
    else
        lua_pushnil(L);
}
// An entry whose exported function answers a text that may be null and takes nothing or one
// integer (an id, a column): the text, or nil.
template <auto Fn>
int nullable_text(lua_State* L) {
    if constexpr (std::is_invocable_v<decltype(Fn)>)
        push_text_or_nil(L, Fn());
    else
        push_text_or_nil(L, Fn(arg_i32(L, 1)));
    return 1;
}
// n number zeros, as a getter answers when its object is not found; returns n.
int push_zeros(lua_State* L, int n);

// One value by its type: bool, integers, floating point, texts and pointers (light userdata).
template <class T>
void push_value(lua_State* L, T value) {
    if constexpr (std::is_same_v<T, bool>)
        push_bool(L, value);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        lua_pushinteger(L, static_cast<lua_Integer>(value));
    else if constexpr (std::is_floating_point_v<T>)
        lua_pushnumber(L, static_cast<lua_Number>(value));
    else if constexpr (std::is_convertible_v<T, const char*>)
        push_text(L, value);
    else
        lua_pushlightuserdata(L, static_cast<void*>(value));
}

// Several values in order; returns how many, as an entry does.
template <class... T>
int push_values(lua_State* L, T... values) {
    (push_value(L, values), ...);
    return static_cast<int>(sizeof...(T));
}

// The neutral results of a function whose family is not built yet, one character per result:
// 'i' integer 0, 'n' number 0.0, 's' the empty string, 'p' a light userdata holding null,
// 'b' the boolean false, 't' an empty table. Returns the number of results pushed.
int push_neutral(lua_State* L, const char* shape);

// A text given in a template argument: neutral<"ii">, an entry's name.
template <size_t N>
struct Literal {
    char text[N];
    constexpr Literal(const char (&literal)[N]) {  // implicit: the literal in neutral<"..."> converts
        for (size_t i = 0; i < N; ++i) text[i] = literal[i];
    }
};

// A library entry of such a function, written in its table: neutral<"ii"> pushes two integer
// zeros, nothing pushes no result.
template <Literal S>
int neutral(lua_State* L) {
    return push_neutral(L, S.text);
}
inline int nothing(lua_State*) { return 0; }

// Entries before the marker are dumped; the marker and the entries after it are registered only.
inline constexpr const char* stop_dump_name = "_stop_dump_";
// The marker's function, shared by every library: it does nothing and returns nothing.
int stop_dump(lua_State* L);
// Two more functions that several libraries share: one pushes the integer 0, the other reads its
// first argument as an integer and pushes nothing.
int push_zero(lua_State* L);
int int_sink(lua_State* L);

// Argument kinds of `entry` and `answer`. Each hands `arg()` to the exported function and pushes
// what it holds afterwards; an in_ kind is constructed from the script argument it reads.
struct kind {
    static constexpr int reads = 0;
    static constexpr int pushes = 0;
    void push(lua_State*) const {}
};

template <auto Read>
struct in_arg : kind {
    static constexpr int reads = 1;
    decltype(Read(nullptr, 0)) value;
    in_arg(lua_State* L, int index) : value(Read(L, index)) {}
    auto arg() const { return value; }
};
using in_int = in_arg<arg_int>;
using in_u32 = in_arg<arg_u32>;
using in_i32 = in_arg<arg_i32>;
using in_f32 = in_arg<arg_float>;
using in_number = in_arg<arg_number>;
using in_flag = in_arg<arg_flag>;
using in_window = in_arg<arg_window>;
using in_id = in_arg<arg_id>;
using in_count = in_arg<arg_count>;
using in_unsigned = in_arg<arg_unsigned>;
using in_string = in_arg<arg_string>;
using in_name = in_arg<arg_name>;
using in_pointer = in_arg<arg_pointer>;
using in_truncated = in_arg<arg_truncated_i32>;
using in_saturated_i32 = in_arg<arg_saturated_i32>;
using in_optional_int = in_arg<arg_optional_int>;
using in_frame_flag = in_arg<arg_frame_flag>;
using in_u64 = in_arg<arg_u64>;

// A text by the text rule; the formatted text lives in the kind for the call.
struct in_text : kind {
    static constexpr int reads = 1;
    char buffer[kTextRuleBytes] = {};
    const char* value;
    in_text(lua_State* L, int index) : value(arg_text(L, index, buffer)) {}
    in_text(const in_text& other) : kind(other) { copy_from(other); }
    in_text& operator=(const in_text&) = delete;
    const char* arg() const { return value; }

private:
    void copy_from(const in_text& other) {
        std::memcpy(buffer, other.buffer, sizeof(buffer));
        value = other.value == other.buffer ? buffer : other.value;
    }
};

// A UTF-8 text read by `Read` (arg_name, arg_string) and handed on as wide text of at most
// kWideTextChars characters, as the `_w` entries take it; no text stays null.
inline constexpr size_t kWideTextChars = 2047;
template <auto Read>
struct in_wide : kind {
    static constexpr int reads = 1;
    bool present = false;
    std::wstring value;
    in_wide(lua_State* L, int index) {
        if (const char* text = Read(L, index)) {
            present = true;
            value = tdc::utils::utf8_to_wide(text, kWideTextChars);
        }
    }
    const wchar_t* arg() const { return present ? value.c_str() : nullptr; }
};

// N positional values read by `Read` (a matrix's 16 elements), handed over as one array; missing
// ones read 0. Functions that take the array through a non-const pointer get one.
template <class T, size_t N, auto Read>
struct in_array : kind {
    static constexpr int reads = static_cast<int>(N);
    T value[N] = {};
    in_array(lua_State* L, int index) {
        for (size_t i = 0; i < N; ++i) value[i] = static_cast<T>(Read(L, index + static_cast<int>(i)));
    }
    const T* arg() const { return value; }
    T* arg() { return value; }
};
template <size_t N>
using in_f32s = in_array<f32, N, arg_float>;

// N values read as in_array and edited in place by the function, then pushed in order (a GUI input
// of two floats).
template <size_t N>
struct inout_f32s : in_f32s<N> {
    static constexpr int pushes = static_cast<int>(N);
    using in_f32s<N>::in_f32s;
    void push(lua_State* L) const {
        for (f32 v : this->value) lua_pushnumber(L, static_cast<lua_Number>(v));
    }
};

// A value read by `Read` into a local of type T whose address the function takes (a GUI widget's
// state); in_local keeps what the function left there, inout pushes it after the call.
template <auto Read, class T = decltype(Read(nullptr, 0))>
struct in_local : kind {
    static constexpr int reads = 1;
    T value;
    in_local(lua_State* L, int index) : value(static_cast<T>(Read(L, index))) {}
    T* arg() { return &value; }
};
template <auto Read, class T = decltype(Read(nullptr, 0))>
struct inout : in_local<Read, T> {
    static constexpr int pushes = 1;
    using in_local<Read, T>::in_local;
    void push(lua_State* L) const { push_value(L, this->value); }
};
// A number the function reads and may change through its pointer, pushed after the call.
using inout_f32 = inout<arg_float>;

// The node of a `_ptr` entry (arg_live_node): the entry's name goes into the warning, as in
// in_live_node<tdc::NODE_TYPE_OBJECT, "td_object.set_scale_ptr">.
template <u32 Type, Literal Entry>
struct in_live_node : kind {
    static constexpr int reads = 1;
    tdc::Node* value;
    in_live_node(lua_State* L, int index) : value(arg_live_node(L, index, Type, Entry.text)) {}
    tdc::Node* arg() const { return value; }
};

// The renderer of a `_ptr` entry (arg_renderer), handed on as the exported functions take it.
template <Literal Entry>
struct in_listed_renderer : kind {
    static constexpr int reads = 1;
    void* value;
    in_listed_renderer(lua_State* L, int index) : value(arg_renderer(L, index, Entry.text)) {}
    void* arg() const { return value; }
};

// A size read by arg_size into T, the type the exported function takes, as in
// in_size<unsigned int, "td_gpu_buffer.create">. When the script's number does not fit, the entry
// calls nothing and pushes its zeroed results.
template <class T, Literal Entry>
struct in_size : kind {
    static constexpr int reads = 1;
    T value = 0;
    bool fits = false;
    in_size(lua_State* L, int index) : fits(arg_size_of(L, index, Entry.text, &value)) {}
    T arg() const { return value; }
    bool accepted() const { return fits; }
};

// The pointer of a (pointer, count) pair, checked by arg_data_range for the count that the next
// argument gives (read by arg_count, which the next kind reads again), as in
// in_data_range<"td_utils.buffer_write">, in_count. A refused range calls nothing: the entry pushes
// its zeroed results.
template <Literal Entry>
struct in_data_range : kind {
    static constexpr int reads = 1;
    const void* value;
    in_data_range(lua_State* L, int index)
        : value(arg_data_range(L, index, 0, arg_count(L, index + 1), Entry.text)) {}
    const void* arg() const { return value; }
    bool accepted() const { return value != nullptr; }
};

template <auto V>
struct fixed : kind {
    static_assert(!std::is_floating_point_v<decltype(V)>, "a float constant is written fixed_f32");
    static constexpr auto arg() { return V; }
};
// A float constant, given by its bits: not every compiler takes a float as a template argument.
// fixed_f32<f32_bits(0.5f)> passes 0.5f.
constexpr u32 f32_bits(f32 value) { return std::bit_cast<u32>(value); }
template <u32 Bits>
struct fixed_f32 : kind {
    static constexpr f32 arg() { return std::bit_cast<f32>(Bits); }
};
// Entries without a window argument act on the calling thread's window.
using current_window = fixed<0>;
// An output array the entry does not ask for.
using no_f32s = fixed<static_cast<f32*>(nullptr)>;

// Pushed as `Pushed`, where scripts see the value in another type (a u32 signal as an i32).
template <class T, class Pushed = T>
struct out : kind {
    static constexpr int pushes = 1;
    T value{};
    T* arg() { return &value; }
    void push(lua_State* L) const { push_value(L, static_cast<Pushed>(value)); }
};
using out_u32 = out<u32>;
using out_i32 = out<i32>;
using out_f32 = out<f32>;

// The same for a function that writes through a reference rather than a pointer.
template <class T>
struct out_ref : out<T> {
    T& arg() { return this->value; }
};
using out_f32_ref = out_ref<f32>;

// N numbers written through one pointer, the first `Pushed` of them pushed in order (a vector of
// four floats of which scripts see x, y, z).
template <size_t N, size_t Pushed = N>
struct out_f32s : kind {
    static_assert(Pushed <= N);
    static constexpr int pushes = static_cast<int>(Pushed);
    f32 value[N] = {};
    f32* arg() { return value; }
    void push(lua_State* L) const {
        for (size_t i = 0; i < Pushed; ++i) lua_pushnumber(L, static_cast<lua_Number>(value[i]));
    }
};

// N unsigned integers written through one pointer, pushed in order.
template <size_t N>
struct out_u32s : kind {
    static constexpr int pushes = static_cast<int>(N);
    u32 value[N] = {};
    u32* arg() { return value; }
    void push(lua_State* L) const {
        for (u32 v : value) lua_pushinteger(L, static_cast<lua_Integer>(v));
    }
};

// A text written into a zeroed buffer of N bytes (the size the exported function documents).
template <size_t N>
struct out_text : kind {
    static constexpr int pushes = 1;
    char value[N] = {};
    char* arg() { return value; }
    void push(lua_State* L) const { lua_pushlstring(L, value, strnlen(value, N)); }
};

// Conventions of the physics libraries.
// A flag read as a number truncated toward zero: 0.5 is false, -1.5 true.
inline bool arg_truncated_flag(lua_State* L, int index) { return arg_truncated_i32(L, index) != 0; }
using in_truncated_flag = in_arg<arg_truncated_flag>;
// An integer read only when the argument is a Lua integer; anything else, a whole float included,
// reads Default.
template <i64 Default>
i32 arg_i32_if_integer(lua_State* L, int index) {
    return static_cast<i32>(lua_isinteger(L, index) ? lua_tointeger(L, index) : Default);
}
template <i64 Default>
using in_i32_if_integer = in_arg<arg_i32_if_integer<Default>>;
// An output that starts at Initial, so that an absent plugin pushes the documented "none" (-1).
template <class T, T Initial>
struct out_preset : out<T> {
    out_preset() { this->value = Initial; }
};
// A flag written through a bool pointer and pushed as a Lua boolean, for the entries that push one.
struct out_boolean : kind {
    static constexpr int pushes = 1;
    bool value = false;
    bool* arg() { return &value; }
    void push(lua_State* L) const { lua_pushboolean(L, value ? 1 : 0); }
};

namespace detail {

// The script argument each kind reads: the in_ kinds take 1, 2, 3 ... in their order.
template <class... K>
constexpr std::array<int, sizeof...(K)> argument_indices() {
    std::array<int, sizeof...(K)> at{};
    [[maybe_unused]] int next = 1;
    [[maybe_unused]] size_t i = 0;
    ((at[i++] = next, next += K::reads), ...);
    return at;
}

template <class K>
K make_kind(lua_State* L, int index) {
    if constexpr (K::reads > 0)
        return K(L, index);
    else
        return K{};
}

// Whether a kind took its argument; only in_size and in_data_range can refuse one.
template <class K>
bool accepted(const K& k) {
    if constexpr (requires { k.accepted(); })
        return k.accepted();
    else
        return true;
}

template <bool PushAnswer, auto Fn, class... K, size_t... I>
int call(lua_State* L, std::index_sequence<I...>) {
    [[maybe_unused]] constexpr auto at = argument_indices<K...>();
    // Braces: the arguments are read in order.
    [[maybe_unused]] std::tuple<K...> kinds{make_kind<K>(L, at[I])...};
    int pushed = 0;
    if (!(accepted(std::get<I>(kinds)) && ...)) {
        // A refused argument: nothing is called, the answer is its type's zero.
        if constexpr (PushAnswer) {
            push_value(L, decltype(Fn(std::get<I>(kinds).arg()...)){});
            pushed = 1;
        }
    } else if constexpr (PushAnswer) {
        push_value(L, Fn(std::get<I>(kinds).arg()...));
        pushed = 1;
    } else {
        Fn(std::get<I>(kinds).arg()...);
    }
    (std::get<I>(kinds).push(L), ...);
    return pushed + (K::pushes + ... + 0);
}

}  // namespace detail

template <auto Fn, class... K>
int entry(lua_State* L) {
    return detail::call<false, Fn, K...>(L, std::index_sequence_for<K...>{});
}

template <auto Fn, class... K>
int answer(lua_State* L) {
    return detail::call<true, Fn, K...>(L, std::index_sequence_for<K...>{});
}

// One entry of a library's list. A list ends with an entry whose name is null.
struct LibEntry {
    const char* name;
    lua_CFunction func;
};

// Registers `list` as library prefix + word ("tdn_" + word for a null prefix) and keeps the copy
// the dump reads. With a state, the library table is left on the stack as luaL_openlib leaves it;
// a Lua error (a name conflict) propagates, so callers run it protected. Always true.
bool register_lua_lib(lua_State* L, const char* prefix, const char* word, const LibEntry* list);

// Reads the fields "x", "y", "z" and "w" of the table at `index` without metamethods.
void read_xyzw(lua_State* L, int index, f32 xyzw[4]);

template <class Take>
u64 walk_xyzw_table(lua_State* L, int index, u64 count, Take&& take) {
    luaL_checktype(L, index, LUA_TTABLE);
    index = lua_absindex(L, index);
    u64 taken = 0;
    if (count == 0) return 0;
    luaL_checkstack(L, 4, nullptr);
    lua_pushnil(L);
    while (lua_next(L, index)) {
        if (lua_type(L, -1) == LUA_TTABLE) {
            f32 xyzw[4];
            read_xyzw(L, -1, xyzw);
            take(taken, static_cast<const f32*>(xyzw));
            ++taken;
        }
        lua_pop(L, 1);  // the value; the key stays for the next step
        if (taken == count) {
            lua_pop(L, 1);
            break;
        }
    }
    return taken;
}

template <class Take>
u64 walk_table_values(lua_State* L, int index, u64 count, Take&& take) {
    luaL_checktype(L, index, LUA_TTABLE);
    index = lua_absindex(L, index);
    u64 taken = 0;
    if (count == 0) return 0;
    luaL_checkstack(L, 3, nullptr);
    lua_pushnil(L);
    while (lua_next(L, index)) {
        take(taken, lua_gettop(L));
        ++taken;
        lua_pop(L, 1);  // the value; the key stays for the next step
        if (taken == count) {
            lua_pop(L, 1);
            break;
        }
    }
    return taken;
}

}  // namespace tdn::lua
