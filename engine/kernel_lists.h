#pragma once
// Small records kept in the kernel's lists.

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tdc/types.h"
#include "tdn/script.h"

namespace tdn {

// The node editor's selection as last read: selected node ids and selected link ids.
struct NodeEditorSelection {
    std::vector<tdc::u32> nodes;
    std::vector<tdc::u32> links;
};

// One message of the queue between the host and scripts: at most 127 characters of text.
inline constexpr size_t kCore3dMessageTextMax = 127;
struct Core3dMessage {
    char text[256] = {};
    tdc::f32 value = 0.0f;
};

// One queued change of a GPU program's stages: the program's id, the name to give it (empty:
// keep its name) and, per stage 0..7, a copy of the new text, `length` bytes followed by two zero
// bytes (none: the stage stays).
struct ShaderUpdateRecord {
    struct Stage {
        std::unique_ptr<char[]> text;
        tdc::u64 length = 0;
    };
    tdc::u32 program_id = 0;
    char name[128] = {};
    std::array<Stage, 8> stages;
};

// A queued script command of the host: text, length and language. A global call names a Lua
// function of the window's master state instead (`text` is its name).
struct HostScriptCommand {
    std::string text;
    tdc::u32 language = 0;
    bool global_call = false;
    bool check_only = false;
};

// A queued new source for the script with this id (registered nowhere until a window applies it).
struct ScriptUpdateRecord {
    tdc::u32 id = 0;
    tdc::u32 layer = 0;
    Script script;
};

}  // namespace tdn
