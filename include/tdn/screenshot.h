#pragma once
// Screenshots of a window: the frame's image written to a PNG, JPEG, BMP, TGA or HDR file, at once
// or on the image-saving thread, whose counters these functions read.
//
// The window is found by the window-id rule (0: the only window, or the calling thread's). The
// first three forms write JPEG of quality 80; from the fourth on the format ("png", "jpg", "bmp",
// "tga", "hdr"; null or empty: the file's extension) and the options ("quality_<1..100>") are the
// caller's. Four integers: x, y, width and height of a rectangle from the image's top-left corner,
// clipped to it (a width or height of 0: the whole image). `threaded` hands the image to the
// image-saving thread. A request made inside a frame of the window waits for that frame's present;
// one made between frames takes the last presented image. A request answered before its file is
// written answers whether it was accepted; a write that fails later is traced and not counted.

#include "tdn/export.h"

// The file name joined to the demo directory unless `absolute`.
TDN_API bool tdn_do_screenshot(int window, const char* file_name, bool absolute);
// False for a null or empty file name.
TDN_API bool tdn_do_screenshot_v2(int window, const char* file_name, bool threaded);
TDN_API bool tdn_do_screenshot_v3(int window, const char* file_name, int x, int y, int width, int height,
                                  bool threaded);
TDN_API bool tdn_do_screenshot_v4(int window, const char* file_name, int x, int y, int width, int height,
                                  bool threaded, const char* format, const char* options);
// `directory` (null or empty: none) and the file name, joined.
TDN_API bool tdn_do_screenshot_v5(int window, const char* directory, const char* file_name, int x, int y,
                                  int width, int height, bool threaded, const char* format,
                                  const char* options);
// The same, making the path's missing directories first.
TDN_API bool tdn_do_screenshot_v6(int window, const char* directory, const char* file_name, int x, int y,
                                  int width, int height, bool threaded, const char* format,
                                  const char* options);
// Writes what is queued and ends the image-saving thread (a later threaded request starts it
// again); the window id is not used. True.
TDN_API bool tdn_screenshot_stop_image_saving_thread(int window);
// Images saved since the last reset, and images waiting; a null pointer is skipped. True.
TDN_API bool tdn_screenshot_threaded_get_stats(unsigned long long* saved, unsigned long long* waiting);
TDN_API bool tdn_screenshot_reset_num_image_saved_counter();
