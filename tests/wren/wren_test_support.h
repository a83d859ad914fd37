#pragma once

// A VM whose output and errors are captured as wren_run would print them.

#include <string>

#include "wren.h"

namespace wren_test {

struct Captured {
    std::string out;
    std::string err;
    // Directory that imported modules are loaded from.
    std::string root;
};

// Configures writeFn, errorFn and the runner's module policy below
// captured.root; userData points at captured.
WrenConfiguration capturing_config(Captured& captured);

// Runs source as module in a fresh VM and frees it.
WrenInterpretResult run_program(const std::string& module, const std::string& source, Captured& captured);

std::string read_text(const std::string& path);

}  // namespace wren_test
