#pragma once
// One script of a demo. For now only what its registry record reads and writes: the run mode that
// sorts it into a pass, the language that picks its plugin, and where its text comes from. The
// scripting host adds the rest (Lua state, errors, live coding).

#include <memory>
#include <string>

#include "tdn/export.h"
#include "tdn/types.h"

namespace tdn {

class TDN_API Script {
  public:
    SCRIPT_RUN_MODE run_mode = SCRIPT_RUN_MODE_ZOMBIE;
    SCRIPT_LANGUAGE language = SCRIPT_LANGUAGE_LUA;
    std::string name;
    std::string filename;
    // The text followed by two zero bytes; null while there is none.
    std::unique_ptr<char[]> source_code;
    u64 source_code_len = 0;
};

}  // namespace tdn
