/*
 * Runs Wren source in a short-lived VM and collects what it prints and reports in a Captured. The
 * VM carries a pointer to that Captured as user data, through which the callbacks append text and
 * find the folder to load imports from.
 */
#include "wren/wren_test_support.h"

#include <fstream>
#include <sstream>

#include "wren_cli_modules.h"

namespace wren_test {

namespace {

Captured& captured_of(WrenVM* vm) { return *static_cast<Captured*>(wrenGetUserData(vm)); }

void write_fn(WrenVM* vm, const char* text) { captured_of(vm).out += text; }

void error_fn(WrenVM* vm, WrenErrorType type, const char* module, int line, const char* message) {
    char buffer[4096];
    // Shares wren_run's formatter; the text is limited by the 4096-byte buffer.
    wrenCliFormatError(buffer, sizeof buffer, type, module, line, message);
    captured_of(vm).err += buffer;
}

WrenLoadModuleResult load_fn(WrenVM* vm, const char* name) {
    return wrenCliLoadModuleFrom(captured_of(vm).root.c_str(), name);
}

}  // namespace

WrenConfiguration capturing_config(Captured& captured) {
    WrenConfiguration config;
    wrenInitConfiguration(&config);
    config.writeFn = write_fn;
    config.errorFn = error_fn;
    config.resolveModuleFn = wrenCliResolveModule;
    config.loadModuleFn = load_fn;
    // Only the address is stored, so captured must outlive any VM made from this configuration.
    config.userData = &captured;
    return config;
}

WrenInterpretResult run_program(const std::string& module, const std::string& source, Captured& captured) {
    WrenConfiguration config = capturing_config(captured);
    WrenVM* vm = wrenNewVM(&config);
    WrenInterpretResult result = wrenInterpret(vm, module.c_str(), source.c_str());
    wrenFreeVM(vm);
    return result;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened inserts nothing, so the result is empty.
    text << in.rdbuf();
    return text.str();
}

}  // namespace wren_test
