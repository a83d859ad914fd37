#pragma once
// The process-wide arrays that scripts on several threads share.

namespace tdn {

// Frees the process-wide integer, 64-bit integer and float arrays.
void engine_global_arrays_free();
// Frees the process-wide text array.
void engine_global_array_char_free();

}  // namespace tdn
