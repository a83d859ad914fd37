#include "window_labels.h"

#include "tdn/app_engine.h"

namespace host {

namespace {

// The element's name in quotes and parentheses, or nothing when the scene names no such window.
std::string quoted_name(tdn::AppEngine& engine, u32 index) {
    const char* name =
        index < engine.core3d_get_num_window3d() ? engine.core3d_get_window3d_name_by_index(index) : nullptr;
    return name && *name ? std::string(" (\"") + name + "\")" : std::string();
}

}  // namespace

std::string window_label(tdn::AppEngine& engine, u32 index, u32 id) {
    return "window " + std::to_string(id) + quoted_name(engine, index);
}

std::string scene_window_label(tdn::AppEngine& engine, u32 index) {
    return "scene window " + std::to_string(index) + quoted_name(engine, index);
}

}  // namespace host
