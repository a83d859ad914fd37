/*
 * Keeps retired td_imgui names callable: the functions hand a message and a result shape to
 * deprecated_entry, which warns and then pushes neutral values. No script argument is read and no
 * ImGui call is made, so an old script runs on without the effect it asked for.
 */
#include "api/ui/imgui/lua_imgui_deprecated.h"

#include "tdn/utils.h"

namespace tdn::lua {

// The texts name the library with the default prefix, whatever the prefix in use.
void deprecated_warning(const char* text) { Utils::tracef_warning("%s", text); }

int imgui_tab_bar_add(lua_State* L) {
    // One integer 0 is returned, so a script that stores the result gets a number rather than nil.
    return deprecated_entry<
        "td_imgui.tab_bar_add() is DEPRECATED and disabled - use td_imgui.tab_item_begin() and "
        "td_imgui.tab_item_end().",
        "i">(L);
}

int imgui_list_clipping_begin(lua_State* L) {
    // Two zeros are returned, so a two-value assignment in a script still receives numbers.
    return deprecated_entry<"td_imgui.list_clipping_begin() is deprecated and empty.", "ii">(L);
}

int imgui_list_clipping_end(lua_State* L) {
    return deprecated_entry<"td_imgui.list_clipping_end() is deprecated and empty.", "">(L);
}

int imgui_implot_set_built_in_colormap(lua_State* L) {
    return deprecated_entry<
        "td_imgui.implot_set_built_in_colormap() is deprecated and empty. Try "
        "td_imgui.implot_push_colormap() and td_imgui.implot_pop_colormap().",
        "">(L);
}

int imgui_implot_set_colormap(lua_State* L) {
    return deprecated_entry<"td_imgui.implot_set_colormap() is deprecated and empty.", "">(L);
}

}  // namespace tdn::lua
