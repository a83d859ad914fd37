#pragma once
// The td_imgui entries kept only so that old scripts run: each writes its warning at every call (a
// warning trace, not the failure trace, which would collapse repeats) and pushes fixed results.

#include "scripting/lua/binding.h"

namespace tdn::lua {

// Writes the text as a warning trace.
void deprecated_warning(const char* text);

// The entry: the warning `Text`, then the results of `Results` (the neutral shapes of the kit:
// "i" an integer 0, "" nothing).
template <Literal Text, Literal Results>
int deprecated_entry(lua_State* L) {
    deprecated_warning(Text.text);
    return push_neutral(L, Results.text);
}

// The five entries of td_imgui.
int imgui_tab_bar_add(lua_State* L);
int imgui_list_clipping_begin(lua_State* L);
int imgui_list_clipping_end(lua_State* L);
int imgui_implot_set_built_in_colormap(lua_State* L);
int imgui_implot_set_colormap(lua_State* L);

}  // namespace tdn::lua
