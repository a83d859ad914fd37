// The host program: starts the engine, prints its start-up and shut-down traces, and stops it.

#include <cstdio>

#include "tdn/app_engine.h"
#include "tdn/utils.h"

// The captured traces grow while capture is on: each reading empties them.
static void print_traces() {
    std::fputs(tdn::Utils::get_traces(), stdout);
    tdn::Utils::clear_traces();
}

int main() {
    tdn::AppEngine engine;
    engine.init_traces(nullptr, 4, false);  // no file: the captured text is printed instead
    bool ok = engine.init();
    print_traces();
    if (!ok) return 1;
    engine.core3d_start();
    engine.core3d_stop();
    print_traces();
    engine.cleanup();
    print_traces();
    return 0;
}
