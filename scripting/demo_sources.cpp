#include "scripting/demo_sources.h"

#include <string>

#include "engine/registry_records.h"
#include "tdn/script.h"
#include "tdn/utils.h"

namespace tdn {

bool script_load_source(Kernel* kernel, ScriptRecord* record) {
    Script* script = record ? record->get_script() : nullptr;
    if (!script) return false;
    if (script->source_code) return true;
    if (!script->filename || !*script->filename) return false;

    std::string path = script->filename;
    if (!script->absolute_path && kernel && kernel->app_data) path = kernel->app_data->demo_dir + path;
    char* text = Utils::read_file_content(path.c_str());
    if (!text) {
        Utils::tracef_error("Lua/Python - loading %s failed", path.c_str());
        return false;
    }
    script->set_filename(path.c_str());
    script->set_source_code(text);  // an empty file leaves no source
    Utils::safe_delete(text);
    return script->source_code != nullptr;
}

}  // namespace tdn
