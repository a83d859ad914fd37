/*
 * Picks the reading by the value's exact Lua type: a string's bytes are copied out, while a number
 * is formatted in a local buffer.
 */
#include "scripting/lua/lua_support.h"

#include <cstdio>
#include <cstring>

namespace tdn {

bool lua_error_text(lua_State* state, int index, std::string& out) {
    switch (lua_type(state, index)) {
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(state, index, &length);
            // The explicit length keeps bytes after an embedded zero.
            out.assign(text, length);
            return true;
        }
        case LUA_TNUMBER: {
            // Written as lua_tolstring would, without converting the value in place.
            char buffer[64];
            if (lua_isinteger(state, index)) {
                std::snprintf(buffer, sizeof(buffer), LUA_INTEGER_FMT,
                              static_cast<LUAI_UACINT>(lua_tointeger(state, index)));
            } else {
                std::snprintf(buffer, sizeof(buffer), LUA_NUMBER_FMT,
                              static_cast<LUAI_UACNUMBER>(lua_tonumber(state, index)));
                // A float that prints as a whole number gets ".0": 3.0 prints as "3" and becomes
                // "3.0", while "1e+20" and "inf" contain other characters and stay unchanged.
                if (buffer[std::strspn(buffer, "-0123456789")] == '\0') std::strcat(buffer, ".0");
            }
            out = buffer;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace tdn
