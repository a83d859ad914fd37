#include "engine/global_arrays.h"

#include "tdc/journal.h"

namespace tdn {

void engine_global_arrays_free() { tdc::journal("engine.global_arrays_freed"); }

void engine_global_array_char_free() { tdc::journal("engine.global_text_array_freed"); }

}  // namespace tdn
