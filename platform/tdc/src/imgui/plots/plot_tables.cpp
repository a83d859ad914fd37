// The teardowns of the plot tables, run by the engine's cleanup.

#include "plot_tables.h"

#include "tdc/imgui_plots.h"

namespace tdc::imgui {

namespace plots {

namespace {

std::mutex& teardowns_mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<void (*)()>& teardowns() {
    static auto* list = new std::vector<void (*)()>;
    return *list;
}

}  // namespace

void add_table_teardown(void (*teardown)()) {
    std::lock_guard lock(teardowns_mutex());
    teardowns().push_back(teardown);
}

}  // namespace plots

void free_all_plots() {
    std::vector<void (*)()> run;
    {
        std::lock_guard lock(plots::teardowns_mutex());
        run = plots::teardowns();
    }
    for (void (*teardown)() : run) teardown();
}

}  // namespace tdc::imgui
