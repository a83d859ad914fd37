/*
 * Loads GUI fonts for Lua scripts from a plain file, from an archive or from bytes in memory, and
 * returns the integer result of the export. The memory form checks the count, then the range, then
 * copies the bytes, so the export works on memory owned by this call. Its refusals all return 0.
 */
#include "api/ui/imgui/lua_imgui_draw.h"

#include <vector>

#include "engine/data_buffers.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

namespace tdn::lua {

namespace {

constexpr const char* kBufferEntry = "td_imgui.add_font_from_buffer";

}  // namespace

int imgui_add_font_from_file(lua_State* L) {
    // The null archive name selects the plain file form of the same export.
    push_int(L, tdn_imgui_add_font_from_file(nullptr, arg_string(L, 1), arg_float(L, 2)));
    return 1;
}

int imgui_add_font_from_zip_file(lua_State* L) {
    push_int(L, tdn_imgui_add_font_from_file(arg_string(L, 1), arg_string(L, 2), arg_float(L, 3)));
    return 1;
}

int imgui_add_font_from_buffer(lua_State* L) {
    const i64 count = arg_int(L, 2);
    const f32 size = arg_float(L, 3);
    // An empty request gives 0 without a failure trace, unlike a negative or oversized count.
    if (count == 0) return push_int(L, 0), 1;
    if (count < 0 || static_cast<u64>(count) > tdc::imgui::kMaxFontFileBytes) {
        TDN_FAIL_AS(kBufferEntry, "a byte count of %lld: 1 to %zu", static_cast<long long>(count),
                    tdc::imgui::kMaxFontFileBytes);
        return push_int(L, 0), 1;
    }
    const u64 n = static_cast<u64>(count);
    const void* bytes = arg_data_range(L, 1, 0, n, kBufferEntry);
    if (!bytes) return push_int(L, 0), 1;
    std::vector<u8> copy;
    if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        // Copied while the buffer list is locked: another thread may kill the buffer.
        data_buffer_with_range(engine_kernel(), bytes, 0, n,
                               [&](const u8* at) { copy.assign(at, at + static_cast<size_t>(n)); });
        // The count is at least 1 here, so an empty copy means the callback did not run.
        if (copy.empty()) {
            TDN_FAIL_AS(kBufferEntry, "the data buffer went away before its bytes were read");
            return push_int(L, 0), 1;
        }
    } else {
        const u8* at = static_cast<const u8*>(bytes);
        copy.assign(at, at + static_cast<size_t>(n));
    }
    push_int(L, tdn_imgui_add_font_from_buffer(copy.data(), copy.size(), size));
    return 1;
}

}  // namespace tdn::lua
