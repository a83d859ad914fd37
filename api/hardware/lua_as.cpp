// Script library td_as: its registration table in registration order. Entries act on the current
// window; the scans check the plugin and its id themselves, push the last finished scan's count,
// and push 0 without calling anything when a check fails.

#include "api/hardware/artifact_scanner_access.h"
#include "api/physics/plugin_access.h"
#include "engine/plugins.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/artifact_scanner.h"

namespace {

using namespace tdn::lua;

int l_create(lua_State* L) {
    int id = 0;
    tdn_as_create(0, &id);
    return push_values(L, id);
}

template <void (tdc::ArtifactScannerPlugin::*Scan)(tdc::Renderer*, bool)>
int l_scan(lua_State* L) {
    const int plugin_id = arg_i32(L, 1);
    const bool flag = arg_i32(L, 2) != 0;
    int result = 0;
    auto* p = tdn::loaded_quietly<tdc::ArtifactScannerPlugin>(tdn::PluginKind::ArtifactScanner);
    tdn::Window3d* w = tdn::window3d_get_by_id(0);
    if (p && w && static_cast<tdc::u32>(plugin_id) == p->get_id()) {
        (p->*Scan)(w->renderer, flag);
        result = p->get_scan_result();
    }
    return push_values(L, result);
}

const LibEntry entries[] = {
    {"create", l_create},
    {"set_render_target", entry<tdn_as_set_render_target, current_window, in_i32, in_i32>},
    {"scan", l_scan<&tdc::ArtifactScannerPlugin::scan>},
    {"scan_threaded", l_scan<&tdc::ArtifactScannerPlugin::scan_threaded>},
    {"reset", entry<tdn_as_reset, current_window, in_i32>},
    {"cleanup", entry<tdn_as_cleanup, current_window, in_i32>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_as(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "as", entries);
}
