// Script library td_cuda: its registration table in registration order. Results start at zero and
// are pushed whether or not the plugin answered; the name and the PCI bus id come from zeroed 128-
// and 256-byte buffers, up to 127 and 255 characters.

#include <cstring>

#include "api/hardware/cuda_access.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/cuda.h"

namespace {

using namespace tdn::lua;
namespace cuda = tdn::cuda;

// A record's text field, up to N - 1 characters.
template <size_t N>
int push_field(lua_State* L, size_t size, const char* field) {
    char text[N] = {};
    if (field) std::memcpy(text, field, strnlen(field, size < N - 1 ? size : N - 1));
    lua_pushstring(L, text);
    return 1;
}

int l_device_get_name(lua_State* L) {
    const tdc::CudaDeviceRecord* r = cuda::record(arg_i32(L, 1));
    return push_field<128>(L, sizeof(r->name), r ? r->name : nullptr);
}

int l_device_get_pci_bus_id_string(lua_State* L) {
    const tdc::CudaDeviceRecord* r = cuda::record(arg_i32(L, 1));
    return push_field<256>(L, sizeof(r->pci_bus_id), r ? r->pci_bus_id : nullptr);
}

int l_device_get_attribute_2i(lua_State* L) {
    int values[2] = {0, 0};
    const int device = arg_i32(L, 1);
    // No name: the record is not read at all.
    if (const char* name = arg_string(L, 2)) {
        if (const tdc::CudaDeviceRecord* r = cuda::record(device)) {
            if (const tdc::i32* v = cuda::attribute_2i(*r, name)) {
                values[0] = v[0];
                values[1] = v[1];
            }
        }
    }
    return push_values(L, values[0], values[1]);
}

const LibEntry entries[] = {
    {"get_driver_version", entry<tdn_cuda_get_driver_version, out_i32>},
    {"sm_version_to_num_cores", entry<tdn_cuda_sm_version_to_num_cores, in_i32, in_i32, out_i32>},
    {"get_num_devices", entry<tdn_cuda_get_num_devices, out_i32>},
    {"device_get_name", l_device_get_name},
    {"device_get_pci_bus_id_string", l_device_get_pci_bus_id_string},
    {"device_get_total_memory", entry<tdn_cuda_device_get_total_memory, in_i32, out<unsigned int>>},
    {"device_get_attribute_1i", entry<tdn_cuda_device_get_attribute_1i, in_i32, in_string, out_i32>},
    {"device_get_attribute_2i", l_device_get_attribute_2i},
    {"device_get_attribute_3i",
     entry<tdn_cuda_device_get_attribute_3i, in_i32, in_string, out_i32, out_i32, out_i32>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_cuda(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "cuda", entries);
}
