#include "engine/facade_values.h"

#include <cstdio>

#include "engine/library_teardown.h"

namespace tdn {

FacadeValues& facade_values() {
    static FacadeValues* values = [] {
        auto* v = new FacadeValues;
        std::snprintf(v->build_date, sizeof(v->build_date), "%s@%s", __DATE__, __TIME__);
        library_teardown_add([] {
            FacadeValues& f = facade_values();
            f.command_line.clear();
            f.command_line.shrink_to_fit();
            f.app_directory.clear();
            f.app_directory.shrink_to_fit();
            f.scripting_libs_directory.clear();
            f.scripting_libs_directory.shrink_to_fit();
            f.hw_platform.clear();
            f.hw_platform.shrink_to_fit();
        });
        return v;
    }();
    return *values;
}

bool required_version_supported(const tdc::i32 engine[4], const tdc::i32 required[4]) {
    if (required[0] == -1) return true;
    for (int i = 0; i < 4; ++i) {
        // A negative required minor or build accepts once that field is reached; the patch field
        // compares as it is (-1 is below any engine patch).
        if ((i == 1 || i == 3) && required[i] < 0) return true;
        if (engine[i] < required[i]) return false;
        if (engine[i] > required[i]) return true;
    }
    return true;
}

}  // namespace tdn
