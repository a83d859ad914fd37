#pragma once
// What the td_gml entries share: the GPU index argument, the records and the pushing of texts.

#include <algorithm>
#include <string_view>

#include "api/hardware/gml_access.h"
#include "scripting/lua/binding.h"

namespace tdn::lua_gml {

using Record = tdc::GpuMonitorGpuData;

// The GPU index by the integer rule (-1 is the last u64, never a card).
inline u64 arg_gpu(lua_State* L, int index = 1) { return static_cast<u64>(lua::arg_int(L, index)); }

// The record of the GPU of argument 1, main list or NVML list; null without a plugin or card.
inline const Record* main_record(lua_State* L, const CallSite& site = CallSite::current()) {
    return gml::record(arg_gpu(L), site);
}
inline const Record* nvml_record(lua_State* L, const CallSite& site = CallSite::current()) {
    return gml::nvml_record(arg_gpu(L), site);
}

// A text as a Lua string, at most `limit` characters.
inline void push_view(lua_State* L, std::string_view text, size_t limit = gml::kTextLimit) {
    lua_pushlstring(L, text.data(), std::min(text.size(), limit));
}

}  // namespace tdn::lua_gml
