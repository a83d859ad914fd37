#pragma once
// The td_utils entries of screenshots and media whose work is more than one exported call (rows of
// api/utils/lua_utils.cpp). They work on the calling thread's window (window 0).

#include <lua.hpp>

namespace tdn::lua_media {

// do_screenshot_v3 to _v6 ask the texture manager directly; nothing without a window.
int do_screenshot_v3(lua_State* L);
int do_screenshot_v4(lua_State* L);
// Text A, four integers, flag, format, options, text B: text B is the directory, text A the name.
int do_screenshot_v5(lua_State* L);
int do_screenshot_v6(lua_State* L);
// Images saved and images waiting.
int screenshot_threaded_get_stats(lua_State* L);
// Texture id, option: the text, its length and the eight integers of the scan; for a texture that
// is not found the empty text, the capacity 10240 and zeros.
inline constexpr int kQrScanBytes = 10240;
int qr_code_scan(lua_State* L);
// The wide name as UTF-8, at most 127 bytes; empty for an unknown id.
int webcam_get_name_w(lua_State* L);

}  // namespace tdn::lua_media
