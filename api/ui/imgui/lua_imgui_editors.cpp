/*
 * Binds the text editor and memory editor exports whose arguments or results need work in between.
 * The creators and the cursor query pass locals for the export to fill and push them afterwards.
 * The two buffer transfers go through a temporary vector, so the data buffer and the editor are
 * accessed one after the other.
 */
#include "api/ui/imgui/lua_imgui_editors.h"

#include <vector>

#include "scripting/lua/data_range.h"
#include "tdc/imgui_editors.h"
#include "tdn/imgui_editors.h"

namespace tdn::lua {

namespace {

constexpr const char* kReadEntry = "td_imgui.memory_editor_read_data_from_buffer";
constexpr const char* kWriteEntry = "td_imgui.memory_editor_write_data_to_buffer";

// A size by the integer rule, taken as 64 bits (-1 is the largest, which every cap refuses).
u64 arg_size64(lua_State* L, int index) { return static_cast<u64>(arg_int(L, index)); }

}  // namespace

int imgui_color_text_editor_create(lua_State* L) {
    int id = 0;
    // The id starts at 0, so that is what the script gets if the export writes none.
    tdn_imgui_color_text_editor_create(&id);
    push_int(L, id);
    return 1;
}

int imgui_color_text_editor_get_cursor_position(lua_State* L) {
    int pair[2] = {0, 0};
    tdn_imgui_color_text_editor_get_cursor_position(arg_i32(L, 1), pair);
    return push_values(L, pair[0], pair[1]);
}

int imgui_memory_editor_create(lua_State* L) {
    int id = 0;
    tdn_imgui_memory_editor_create(arg_size64(L, 1), &id);
    push_int(L, id);
    return 1;
}

int imgui_memory_editor_resize(lua_State* L) {
    tdn_imgui_memory_editor_resize(arg_i32(L, 1), arg_size64(L, 2));
    return 0;
}

int imgui_memory_editor_set_value_1u8(lua_State* L) {
    tdn_imgui_memory_editor_set_data_1u8(arg_i32(L, 1), arg_size64(L, 2),
                                         static_cast<u8>(arg_int(L, 3) & 0xff));
    return 0;
}

int imgui_memory_editor_read_data_from_buffer(lua_State* L) {
    const int id = arg_i32(L, 1);
    const u64 size = arg_size64(L, 3);
    // Tested before any copy is made, so a size of -1, which becomes 2^64 - 1, fails here and
    // allocates nothing.
    if (size > tdc::imgui::kMaxMemoryEditorBytes) {
        TDN_FAIL_AS(kReadEntry, "%llu bytes: a memory editor holds at most %llu",
                    static_cast<unsigned long long>(size),
                    static_cast<unsigned long long>(tdc::imgui::kMaxMemoryEditorBytes));
        return 0;
    }
    // Copied while the buffer is held, then handed to the editor, whose lock is not taken under it.
    std::vector<u8> copy;
    if (!with_data_range(L, 2, 0, size, kReadEntry, [&](u8* at) { copy.assign(at, at + size); })) return 0;
    tdn_imgui_memory_editor_read_data_from_buffer(id, copy.data(), copy.size());
    return 0;
}

int imgui_memory_editor_write_data_to_buffer(lua_State* L) {
    const int id = arg_i32(L, 1);
    const u64 size = arg_size64(L, 3);
    std::vector<u8> copy;
    if (!tdc::imgui::memory_editor_with_data(
            id, [&](const u8* bytes, u64 n) { copy.assign(bytes, bytes + (size < n ? size : n)); }))
        return 0;
    // The range is checked for the bytes really copied, not for the size requested, so the target
    // needs room only for those.
    with_data_range(L, 2, 0, copy.size(), kWriteEntry,
                    [&](u8* at) { std::copy(copy.begin(), copy.end(), at); });
    return 0;
}

}  // namespace tdn::lua
