// The library's one stb_rect_pack, beside its one stb_truetype (font_atlas.cpp): the packer of the
// GUI's font atlases (ImGui links against it) and of stb_truetype's own packing.
#define STB_RECT_PACK_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#ifndef __clang__  // GCC only
#pragma GCC diagnostic ignored "-Wuseless-cast"
#endif
// Internal to the engine library, like ImGui, which is their other user; the C library they
// include is not.
#include <assert.h>
#include <math.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#pragma GCC visibility push(hidden)
#include <stb_rect_pack.h>
#pragma GCC visibility pop
#pragma GCC diagnostic pop
