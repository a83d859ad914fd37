/*
 * Frees both editor kinds, each through its own function.
 */
#include "editor_tables.h"

#include "tdc/imgui_editors.h"

namespace tdc::imgui {

void editors_free_all() {
    memory_editors_free_all();
    text_editors_free_all();
}

}  // namespace tdc::imgui
