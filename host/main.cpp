// The host program: starts the engine, prints its start-up and shut-down traces, and stops it.

#include <cstdio>

#include "tdc/log.h"
#include "tdn/app_engine.h"

int main() {
    tdc::LogMgr::get().add_listener([](tdc::LogLevel level, std::string_view text) {
        std::printf("[%s] %.*s\n", tdc::log_level_name(level), static_cast<int>(text.size()), text.data());
    });
    tdn::AppEngine engine;
    if (!engine.init()) return 1;
    engine.core3d_start();
    engine.core3d_stop();
    engine.cleanup();
    return 0;
}
