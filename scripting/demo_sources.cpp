#include "scripting/demo_sources.h"

#include <atomic>
#include <string>

#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "tdc/zip.h"
#include "tdn/script.h"
#include "tdn/utils.h"

namespace tdn {

namespace {
std::atomic<DemoFileSource> g_source{nullptr};
}  // namespace

void demo_read_file_set_source(DemoFileSource source) {
    g_source.store(source);
}

u8* demo_read_file(Kernel* kernel, const char* zip_name, const char* file_name, u64* size) {
    if (!file_name || !size) return nullptr;
    DemoFileSource source = g_source.load();
    if (!source) return nullptr;
    u64 count = 0;
    u8* bytes = source(kernel, zip_name ? zip_name : "", file_name, &count);
    // A hit of zero bytes counts as none.
    if (bytes && count == 0) {
        tdc::utils::zip_free(bytes);
        bytes = nullptr;
    }
    if (bytes) *size = count;
    return bytes;
}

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
