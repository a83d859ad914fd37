// Script library td_gpu_buffer: its registration table in registration order. No entry takes a
// window: each acts on window 0. Creators push the new id, or 0; reads push what the buffer holds,
// or their defaults when it is missing.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/gpu_buffer.h"

namespace {

using namespace tdn::lua;

// N numbers read as floats into a local array that the exported function takes.
template <size_t N>
struct in_f32_array : kind {
    // The number of script arguments this kind takes up. It has to match what the constructor
    // reads, or the kind after it would start at the wrong argument.
    static constexpr int reads = static_cast<int>(N);
    f32 value[N] = {};
    in_f32_array(lua_State* L, int index) {
        // Reads index up to index + N - 1. In set_value_4x4f the buffer is argument 1 and the
        // offset argument 2, so the sixteen floats are arguments 3 to 18.
        for (size_t i = 0; i < N; ++i) value[i] = arg_float(L, index + static_cast<int>(i));
    }
    // The pointer leads into this object, so it is valid for as long as the object lives and must
    // not be kept beyond the call.
    f32* arg() { return value; }
};

// A number's low 32 bits, handed over by address.
struct in_u32_cell : kind {
    static constexpr int reads = 1;
    u32 value;
    in_u32_cell(lua_State* L, int index) : value(arg_unsigned(L, index)) {}
    // The exported write function takes a pointer to its value, so the number needs a place in
    // memory. That place is the member, with the same lifetime as this object.
    u32* arg() { return &value; }
};

// The counter, 4294967295 when there is none to read.
struct out_counter : out<u32> {
    // Set before the exported function runs, so it is what gets pushed when that function stores
    // nothing.
    out_counter() { value = 0xFFFFFFFFu; }
};

using out_id = out<int>;
using out_size = out<unsigned long long>;
using buffer = in_i32;
using value_offset = in_int;     // set_value, get_value and counter offsets: integers
using sub_data_offset = in_count;  // sub-data offsets: numbers, truncated into 64 bits

// N must equal the number of floats that Fn reads. Fn takes a bare float pointer, so the compiler
// can't catch a mismatch: write_f with a 4f function and N = 3 would compile and read one float
// past the array.
template <auto Fn, size_t N>
constexpr auto write_f = entry<Fn, current_window, buffer, sub_data_offset, in_f32_array<N>>;
// The mirror of write_f: N is the number of floats that Fn stores and also the number of results
// the script gets, three for sub_data_read_3f.
template <auto Fn, size_t N>
constexpr auto read_f = entry<Fn, current_window, buffer, sub_data_offset, out_f32s<N>>;

// After the function, the kinds in a row follow its parameters in order. current_window and the
// out kinds take no script argument, so the first argument of create is its first string although
// out_id stands before it. The null pair ends the list and must stay last.
const LibEntry entries[] = {
    {"atomic_counter_set_value", entry<tdn_gpu_buffer_atomic_counter_set_value, current_window, buffer, value_offset, in_u32>},
    {"atomic_counter_get_value", entry<tdn_gpu_buffer_atomic_counter_get_value, current_window, buffer, value_offset, out_counter>},
    {"bind", entry<tdn_gpu_buffer_bind, current_window, buffer>},
    {"bind_base", entry<tdn_gpu_buffer_bind_base, current_window, buffer, in_unsigned>},
    {"bind_range", entry<tdn_gpu_buffer_bind_range, current_window, buffer, in_unsigned,
                         in_size<int, "td_gpu_buffer.bind_range">, in_size<unsigned, "td_gpu_buffer.bind_range">>},
    {"create", entry<tdn_gpu_buffer_create, current_window, out_id, in_string, in_string,
                     in_size<unsigned, "td_gpu_buffer.create">, in_string>},
    {"create_from_uniform_block",
     entry<tdn_gpu_buffer_create_uniform, current_window, out_id, in_string, in_i32, in_unsigned, in_string>},
    {"map", answer<tdn_gpu_buffer_map, current_window, buffer, in_string, out_size>},
    // The whole offset and length: a range past the buffer is refused, never wrapped into it.
    {"map_range", answer<tdn_gpu_buffer_map_range, current_window, buffer, in_count, in_count, in_string, out_size>},
    {"set_matrix4x4", entry<tdn_gpu_buffer_set_matrix4x4, current_window, buffer, value_offset, in_i32, in_string>},
    {"set_value_4x4f", entry<tdn_gpu_buffer_set_value_4x4f, current_window, buffer, value_offset, in_f32_array<16>>},
    {"set_value_1ui", entry<tdn_gpu_buffer_set_value_1ui, current_window, buffer, value_offset, in_unsigned>},
    {"set_value_1ui64_bindless_texture",
     entry<tdn_gpu_buffer_set_value_1ui64_bindless_texture, current_window, buffer, value_offset, in_i32>},
    {"set_value_1f", entry<tdn_gpu_buffer_set_value_1f, current_window, buffer, value_offset, in_f32>},
    {"set_value_2f", entry<tdn_gpu_buffer_set_value_2f, current_window, buffer, value_offset, in_f32, in_f32>},
    {"set_value_3f",
     entry<tdn_gpu_buffer_set_value_3f, current_window, buffer, value_offset, in_f32, in_f32, in_f32>},
    {"set_value_4f",
     entry<tdn_gpu_buffer_set_value_4f, current_window, buffer, value_offset, in_f32, in_f32, in_f32, in_f32>},
    {"set_value_4f_v2",
     entry<tdn_gpu_buffer_set_value_4f_v2, current_window, buffer, value_offset, in_f32, in_f32, in_f32, in_f32>},
    {"get_value_1f", entry<tdn_gpu_buffer_get_value_1f, current_window, buffer, value_offset, out_f32>},
    {"get_value_2f", entry<tdn_gpu_buffer_get_value_2f, current_window, buffer, value_offset, out_f32, out_f32>},
    {"get_value_3f",
     entry<tdn_gpu_buffer_get_value_3f, current_window, buffer, value_offset, out_f32, out_f32, out_f32>},
    {"get_value_4f",
     entry<tdn_gpu_buffer_get_value_4f, current_window, buffer, value_offset, out_f32, out_f32, out_f32, out_f32>},
    {"sub_data_read_1f", read_f<tdn_gpu_buffer_sub_data_read_1f, 1>},
    {"sub_data_read_2f", read_f<tdn_gpu_buffer_sub_data_read_2f, 2>},
    {"sub_data_read_3f", read_f<tdn_gpu_buffer_sub_data_read_3f, 3>},
    {"sub_data_read_4f", read_f<tdn_gpu_buffer_sub_data_read_4f, 4>},
    {"sub_data_read_1ui", entry<tdn_gpu_buffer_sub_data_read_1ui, current_window, buffer, sub_data_offset, out_u32>},
    {"sub_data_write_1ui",
     entry<tdn_gpu_buffer_sub_data_write_1ui, current_window, buffer, sub_data_offset, in_u32_cell>},
    {"sub_data_write_1f", write_f<tdn_gpu_buffer_sub_data_write_1f, 1>},
    {"sub_data_write_2f", write_f<tdn_gpu_buffer_sub_data_write_2f, 2>},
    {"sub_data_write_3f", write_f<tdn_gpu_buffer_sub_data_write_3f, 3>},
    {"sub_data_write_4f", write_f<tdn_gpu_buffer_sub_data_write_4f, 4>},
    {"unbind", entry<tdn_gpu_buffer_unbind, current_window, buffer>},
    {"unmap", entry<tdn_gpu_buffer_unmap, current_window, buffer>},
    {nullptr, nullptr},
};

}  // namespace

// The table has static storage, so its names and functions outlive this call. The result is that
// of the registration.
bool luaopen_td_gpu_buffer(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gpu_buffer", entries);
}
