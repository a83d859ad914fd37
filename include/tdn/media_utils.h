#pragma once
// Media services of the utilities: QR codes drawn into new textures and read back from textures,
// and SPIR-V files compressed to SMOL-V and back.

#include "tdn/export.h"

// The texture (of the current window) scanned for a code: option 0 reads QR codes only, 1 every
// symbology. `*length` holds the capacity of `text` in bytes (at least 1) and gets the bytes
// copied (cut to the capacity minus one, terminated); `points` gets eight integers, the symbol's
// first four corners as x, y pairs. False when nothing is found.
TDN_API bool tdn_utils_qr_code_scan(int texture, int option, int* length, char* text, int* points);
// A new texture of the current window holding the code of `text` (8-bit mode; option: the
// error-correction level, 0 L, 1 M, 2 Q, 3 H), 8 pixels a module in a quiet zone of four, black on
// white, uploaded, its CPU image kept. False, leaving no record, for a text that cannot be encoded.
TDN_API bool tdn_utils_qr_code_gen(const char* text, int* texture, int option);
// Flags: 0 lossless, 1 strips the debug instructions first; other bits are refused. A failure
// leaves an existing output file whole.
TDN_API bool tdn_utils_spirv_to_smolv(const char* spirv_file, const char* smolv_file, unsigned int flags);
TDN_API bool tdn_utils_smolv_to_spirv(const char* smolv_file, const char* spirv_file);
