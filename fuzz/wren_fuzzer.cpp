// Compiles arbitrary text as a Wren script, the way the Wren plugin compiles a demo's script, in a
// virtual machine of its own per input. Nothing is run: a script may loop forever and the machine
// has no way to stop it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "wren.h"
#include "wren_host.h"

namespace {

// Reads every report in full, so that a report cut short or never terminated shows up.
void on_error(WrenVM*, WrenErrorType, const char* module, int line, const char* message) {
    volatile size_t sink = (module ? std::strlen(module) : 0) + (message ? std::strlen(message) : 0);
    (void)sink;
    (void)line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);  // cut at a zero byte, as a C text

    WrenConfiguration config;
    wrenInitConfiguration(&config);
    config.errorFn = on_error;
    // The core module is built with the default heap; the collection below then sets the next one
    // to come after about 1% more, so that the compiler is collected under many times per input.
    config.minHeapSize = 1;
    config.heapGrowthPercent = 1;
    WrenVM* vm = wrenNewVM(&config);
    if (!vm) std::abort();
    wrenCollectGarbage(vm);

    // The second compile into the same module declares every module variable again, as a changed
    // script compiled anew does.
    for (int pass = 0; pass < 2; ++pass) {
        WrenHandle* body = wrenCompileInModule(vm, "main", source.c_str());
        if (!body) break;
        wrenReleaseHandle(vm, body);
    }
    wrenFreeVM(vm);
    return 0;
}
