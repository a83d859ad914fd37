// The td_utils entries that write wide traces and run a database blob as Lua text.

#include <string>

#include "api/utils/shared/lua_shared.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "scripting/lua/binding.h"
#include "scripting/script_utils.h"
#include "tdc/sqlite3db.h"
#include "tdc/text.h"
#include "tdn/utils.h"

namespace tdn::lua_shared {

namespace {
using namespace tdn::lua;
constexpr size_t kWideTraceMax = 2047;
}  // namespace

int trace_w(lua_State* L) {
    size_t length = 0;
    const char* text = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &length) : nullptr;
    if (!text) return 0;
    const std::wstring wide = tdc::utils::utf8_to_wide(std::string_view(text, length), kWideTraceMax);
    Utils::trace_w(wide.c_str());
    return 0;
}

// The blob of a column of the database's current row, copied with a terminating zero and run as
// td_utils.exe_string runs its text. 1 when it ran.
int do_file_from_sqlite3_blob(lua_State* L) {
    const i32 db = arg_i32(L, 1);
    const i32 column = arg_i32(L, 2);
    const u8* bytes = nullptr;
    u64 size = 0;
    if (!tdc::sqlite3db::column_get_blob(db, column, &bytes, &size) || !bytes || size == 0) {
        TDN_FAIL_AS("td_utils.do_file_from_sqlite3_blob",
                    "database %d has no blob in column %d of a current row", db, column);
        push_bool(L, false);
        return 1;
    }
    const std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    Window3d* window =
        window3d_or_fail(0, CallSite{__FILE__, "td_utils.do_file_from_sqlite3_blob", __LINE__});
    push_bool(L, window && window3d_run_utility_text(
                               window, text.c_str(), size, SCRIPT_LANGUAGE_LUA,
                               CallSite{__FILE__, "td_utils.do_file_from_sqlite3_blob", __LINE__}));
    return 1;
}

}  // namespace tdn::lua_shared
