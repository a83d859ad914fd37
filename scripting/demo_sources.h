#pragma once
// Where a demo's files come from.

#include "engine/kernel.h"

namespace tdn {

class ScriptRecord;

// Gives a script without source text the text of its file from the disk: the file name as given
// when the script's path is absolute, else the demo directory immediately followed by it. The
// script's file name then becomes that path. True when the script has source text.
bool script_load_source(Kernel* kernel, ScriptRecord* record);

}  // namespace tdn
