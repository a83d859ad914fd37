#pragma once
// Values the facade keeps for the process, outside the kernel: they exist before init and survive
// cleanup. Set and read on the host's start-up thread.

#include <string>

#include "tdc/types.h"

namespace tdn {

struct FacadeValues {
    tdc::i32 version[4] = {1, 1, 0, 0};
    char build_date[128] = {};
    std::string command_line;
    std::string app_directory;
    std::string scripting_libs_directory;
    std::string hw_platform = "pc";
    // Stored for scripts and hosts; nothing in the engine reads it.
    tdc::f32 dpi_scale = -1.0f;
};

FacadeValues& facade_values();

// Whether an engine of version `engine` runs a scene that requires `required` (-1: not required).
bool required_version_supported(const tdc::i32 engine[4], const tdc::i32 required[4]);

}  // namespace tdn
