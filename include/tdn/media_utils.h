#pragma once
// Media services of the utilities: webcam frames copied into textures, textures shared, QR codes drawn into
// new textures and read back from textures, and SPIR-V files compressed to SMOL-V and back.

#include <wchar.h>

#include "tdn/export.h"

// Webcams: at most eight at once, known by id. They answer 1 or 0; the first argument is not used
// except by tdn_utils_webcam_update_texture, where it is the window. An unknown id answers 0.
// The device count through a temporary webcam, so 0 when all eight slots are taken.
TDN_API int tdn_utils_webcam_get_num(int, unsigned long long* count);
TDN_API int tdn_utils_webcam_create(int, int* id);
TDN_API int tdn_utils_webcam_kill(int, int id);
// The device's index, width and height (-1 and -1: its default size).
TDN_API int tdn_utils_webcam_start(int, int id, int device, int width, int height);
TDN_API int tdn_utils_webcam_stop(int, int id);
// Waits at most 100 ms for a frame.
TDN_API int tdn_utils_webcam_grab_frame(int, int id);
// 0 x 0 before the first frame; null outputs are skipped.
TDN_API int tdn_utils_webcam_get_frame_size(int, int id, int* width, int* height);
// The started device's name: at most 255 characters, or 126 wide ones, and a terminator.
TDN_API int tdn_utils_webcam_get_name(int, int id, char* name);
TDN_API int tdn_utils_webcam_get_name_w(int, int id, wchar_t* name);
// The newest frame into the texture (of that window) through its renderer: the frame is RGBA8, so
// the texture must be RGBA8 and of the frame's size; the frame is never scaled.
TDN_API int tdn_utils_webcam_update_texture(int window, int id, int texture);

// The texture (of the current window) scanned for a code: option 0 reads QR codes only, 1 every
// symbology. `*length` holds the capacity of `text` in bytes (at least 1) and gets the bytes
// copied (cut to the capacity minus one, terminated); `points` gets eight integers, the symbol's
// first four corners as x, y pairs. False when nothing is found.
TDN_API bool tdn_utils_qr_code_scan(int texture, int option, int* length, char* text, int* points);
// A new texture of the current window holding the code of `text` (8-bit mode; option: the
// error-correction level, 0 L, 1 M, 2 Q, 3 H), 8 pixels a module in a quiet zone of four, black on
// white, uploaded, its CPU image kept. False, leaving no record, for a text that cannot be encoded.
TDN_API bool tdn_utils_qr_code_gen(const char* text, int* texture, int option);
// Texture sharing through the "Spout" plugin (false without its plugin file). A sender takes its
// size from the texture (of that window) it is made for; senders' names are unique.
TDN_API bool tdn_utils_spout_create_sender(int window, const char* name, int texture, int* sender);
// The first argument is not used.
TDN_API bool tdn_utils_spout_kill_sender(int, int sender);
TDN_API bool tdn_utils_spout_send_texture(int window, int sender, int texture);
// The render target's colour texture with the last two integers; the fourth argument is not used.
TDN_API bool tdn_utils_spout_send_texture_rt(int window, int sender, int render_target, unsigned long long,
                                             int width, int height);
TDN_API bool tdn_utils_spout_register_directshow_filter(bool flag);

// Flags: 0 lossless, 1 strips the debug instructions first; other bits are refused. A failure
// leaves an existing output file whole.
TDN_API bool tdn_utils_spirv_to_smolv(const char* spirv_file, const char* smolv_file, unsigned int flags);
TDN_API bool tdn_utils_smolv_to_spirv(const char* smolv_file, const char* spirv_file);
