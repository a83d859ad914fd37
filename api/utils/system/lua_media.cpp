// td_utils entries of screenshots and media with logic of their own.

#include "api/utils/system/lua_media.h"

#include <cstring>
#include <vector>

#include "api/utils/system/lua_system.h"
#include "engine/window3d.h"
#include "scripting/lua/binding.h"
#include "tdc/node.h"
#include "tdc/resource.h"
#include "tdn/media_utils.h"
#include "tdn/screenshot.h"

namespace tdn::lua_media {

namespace {

using namespace tdn::lua;

// The integers and flag of a request, read from `first` on: x, y, width, height, flag.
struct Area {
    Area(lua_State* L, int first)
        : x(arg_i32(L, first)),
          y(arg_i32(L, first + 1)),
          width(arg_i32(L, first + 2)),
          height(arg_i32(L, first + 3)),
          threaded(arg_flag(L, first + 4)) {}
    i32 x, y, width, height;
    bool threaded;
};

// The calling thread's window with a renderer; null (a script gets no failure) otherwise.
tdn::Window3d* current_window() {
    tdn::Window3d* w = tdn::window3d_get_by_id(0);
    return w && w->renderer && w->render_window ? w : nullptr;
}

// do_screenshot_v5 and _v6: the ninth argument is the directory, the first the file name.
template <bool MakeDirectories>
int screenshot_in_directory(lua_State* L) {
    const char* name = arg_string(L, 1);
    const Area a(L, 2);
    const char* format = arg_string(L, 7);
    const char* options = arg_string(L, 8);
    const char* directory = arg_string(L, 9);
    if (tdn::Window3d* w = current_window()) {
        tdc::TextureMgr& m = tdc::TextureMgr::get();
        if (MakeDirectories)
            m.do_screenshot_v4(w->renderer, w->render_window, directory, name, a.x, a.y, a.width, a.height,
                               a.threaded, format, options);
        else
            m.do_screenshot_v3(w->renderer, w->render_window, directory, name, a.x, a.y, a.width, a.height,
                               a.threaded, format, options);
    }
    return 0;
}

}  // namespace

int do_screenshot_v3(lua_State* L) {
    const char* name = arg_name(L, 1);
    const Area a(L, 2);
    if (tdn::Window3d* w = current_window())
        tdc::TextureMgr::get().do_screenshot_v2(w->renderer, w->render_window, name, a.x, a.y, a.width,
                                                a.height, a.threaded, "jpg", "quality_80");
    return 0;
}

int do_screenshot_v4(lua_State* L) {
    const char* name = arg_string(L, 1);
    const Area a(L, 2);
    const char* format = arg_string(L, 7);
    const char* options = arg_string(L, 8);
    if (tdn::Window3d* w = current_window())
        tdc::TextureMgr::get().do_screenshot_v2(w->renderer, w->render_window, name, a.x, a.y, a.width,
                                                a.height, a.threaded, format, options);
    return 0;
}

int do_screenshot_v5(lua_State* L) { return screenshot_in_directory<false>(L); }
int do_screenshot_v6(lua_State* L) { return screenshot_in_directory<true>(L); }

int screenshot_threaded_get_stats(lua_State* L) {
    unsigned long long saved = 0, waiting = 0;
    tdn_screenshot_threaded_get_stats(&saved, &waiting);
    push_int(L, static_cast<i64>(saved));
    push_int(L, static_cast<i64>(waiting));
    return 2;
}

int qr_code_scan(lua_State* L) {
    const int texture = arg_i32(L, 1);
    const int option = arg_i32(L, 2);
    std::vector<char> text(kQrScanBytes, '\0');
    int length = kQrScanBytes;
    int points[8] = {};
    // The scan is skipped, and its zeros stay, when the texture is not found.
    if (tdn::window3d_node(0, static_cast<u32>(texture), tdc::NODE_TYPE_TEXTURE))
        tdn_utils_qr_code_scan(texture, option, &length, text.data(), points);
    lua_pushlstring(L, text.data(), strnlen(text.data(), text.size()));
    push_int(L, length);
    for (int p : points) push_int(L, p);
    return 10;
}

int webcam_get_name_w(lua_State* L) {
    wchar_t name[127] = {};
    tdn_utils_webcam_get_name_w(0, arg_i32(L, 1), name);
    tdn::lua_system::push_wide(L, name, 127);
    return 1;
}

}  // namespace tdn::lua_media
