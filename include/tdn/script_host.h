#pragma once
// What a scripting plugin of another language reaches of the engine, so that its scripts call the
// very entries Lua scripts call: a Lua state opened as the engine opens its own, with the script
// libraries; the libraries' words and their function-list dump; and the stop request for running
// scripts. The plugin runs an entry by calling its Lua function on such a state.

#include <cstddef>

#include "tdn/export.h"

struct lua_State;

namespace tdn::script_host {

// Opens into `L` what every Lua state of the engine gets (standard and extension libraries, the
// print functions) and then the script libraries under `prefix` (null: "tdn_"). False, traced,
// when a step fails.
TDN_API bool open_libraries(lua_State* L, const char* prefix);
// The words of the script libraries in registration order ("utils", "window", ...): the library
// of word w is the module prefix + w. Null past the end.
TDN_API size_t library_count();
TDN_API const char* library_word(size_t index);
// The function-list dump of the Lua plugin, in one of its formats.
TDN_API void dump_libraries(const char* prefix, int format);
// True while a stop request for running scripts stands.
TDN_API bool interrupt_requested();

}  // namespace tdn::script_host
