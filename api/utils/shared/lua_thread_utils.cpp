// The td_utils entries of the process-wide text array, the network messages and sleeping.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "api/utils/shared/lua_shared.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/global_arrays.h"
#include "engine/kernel.h"
#include "scripting/lua/binding.h"
#include "tdn/thread_utils.h"

namespace tdn::lua_shared {

namespace {

using namespace tdn::lua;

constexpr size_t kTextToScriptMax = 4095;
constexpr size_t kMessageToScriptMax = 255;
// A sleep asks this often whether the engine stops or the script is interrupted.
constexpr u32 kSleepSliceMs = 10;

}  // namespace

// The stored text, at most min(m − 1, 4095) characters, copied under the array's lock; the empty
// text when there is no such element.
int global_array_char_get(lua_State* L) {
    const u64 index = static_cast<u64>(arg_int(L, 1));
    std::string text;
    {
        GlobalTextArray& a = global_text_array();
        tdc::ThreadLockGuard guard(a.lock);
        if (index < a.count) {
            const char* element = a.text(index);
            text.assign(element, strnlen(element, std::min<size_t>(a.max_length - 1, kTextToScriptMax)));
        } else {
            TDN_FAIL_AS("td_utils.global_array_char_get", "index %llu is not below the %llu texts",
                        static_cast<unsigned long long>(index), static_cast<unsigned long long>(a.count));
        }
    }
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// The length and the text of the oldest message, at most 255 characters of it; 0 and the empty
// text when there is none.
int network_message_pop(lua_State* L) {
    char text[kMessageToScriptMax + 1] = {};
    unsigned long long length = 0;
    if (!tdn_utils_network_messages_pop(text, sizeof(text), &length)) length = 0;
    lua_pushinteger(L, static_cast<lua_Integer>(length));
    lua_pushlstring(L, text, static_cast<size_t>(length));
    return 2;
}

// Sleeps for the low 32 bits of the count in milliseconds, in slices that end early once the
// engine's stop request or a script interrupt stands. A negative duration sleeps not at all.
int thread_sleep(lua_State* L) {
    if (arg_number(L, 1) < 0) {
        TDN_FAIL_AS("td_utils.thread_sleep", "a sleep of %.14g ms is negative; not slept", arg_number(L, 1));
        return 0;
    }
    const u32 ms = static_cast<u32>(arg_count(L, 1));
    const Kernel* kernel = engine_kernel();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0 || kernel_script_wait_ends(kernel)) break;
        tdc::ThreadSleep(static_cast<u32>(std::min<long long>(left, kSleepSliceMs)));
    }
    return 0;
}

}  // namespace tdn::lua_shared
