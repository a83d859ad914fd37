#pragma once
// The text plugin "FreeTypeGL": font textures that the plugin numbers itself, and text objects
// kept by the address of a core font (tdc::Font) that the engine makes for each of them. The
// engine's FreeType-GL functions and the GPU-monitor plugins draw their text through it.
//
// The plugin file built here (platform/plugins/freetypegl, tordane_FreeTypeGL.so) rasterises with
// FreeType:
// - font textures are numbered from 1; 0 answers a load that fails. Fonts are single TrueType
//   files with glyf outlines whose tables lie within them (tdc/font_atlas.h checks them);
// - font_load's values after the size are the atlas's width and height (0 reads as 512; past
//   kFreeTypeGlMaxAtlasSide refused before anything is allocated), a mode (0 filled glyphs, 1
//   outlines drawn with FreeType's stroker; any other value reads as 0) and the outline's thickness
//   in pixels (0 or less reads as 1). The size is the pixel height (ascent minus descent); one that
//   is not finite, not above 0 or past the atlas's height is refused. A file that FreeType cannot
//   read, or whose glyphs fail or do not fit the atlas, loads nothing. Characters 32 to 126 and 160
//   to 255 are rasterised; a text's bytes are those characters ('?' for any other);
// - the six floats of 2D text are x, y (window pixels from the top left, on the baseline) and
//   r, g, b, a; the seven of 3D text are x, y, z and the colour, placed as a 3D bitmap text is
//   (Renderer::bitmap_font_render_3d): through the current camera into the current render window.
//   A text object holds at most 1 MiB of text;
// - a text object is known by its core font's address, which the plugin never reads. Initialising
//   it again replaces what it held, and cleaning it up forgets it; text_init answers false for a
//   font texture the plugin does not hold;
// - the plugin's own drawing goes through Renderer::overlay_draw;
// - the caller-program path (render_setup, render_draw, render_finish) binds the caller's
//   program, feeds it the default attributes (position, first texture coordinates, colour:
//   tdc/gpu_program.h) in window pixels and binds the glyph atlas on texture unit 0. It draws on
//   renderers that bind textures on units (OpenGL and the recording renderer); on Vulkan, where
//   textures reach draws through descriptor sets, it answers false with a trace;
// - the demo draws a sample text of the given font file at several sizes until it is stopped.

#include "tdc/plugin_slots.h"

namespace tdc {

class Font;
class GpuProgram;
class Renderer;

// clang-format off
#define TDC_PLUGIN_SLOTS_FreeTypeGL(OP, RESERVED)                                                          \
    OP(9, bool, font_kill_all, (::tdc::Renderer*, renderer, 0))                                             \
    OP(10, int, font_load, (::tdc::Renderer*, renderer, 0), (const char*, file, 0), (float, size, 0),      \
       (unsigned long long, width, 0), (unsigned long long, height, 0), (int, mode, 0),                    \
       (float, thickness, 0))                                                                              \
    OP(11, bool, font_kill, (::tdc::Renderer*, renderer, 0), (int, font, 0))                               \
    RESERVED(12)                                                                                           \
    OP(13, bool, text_init, (::tdc::Font*, object, 0), (int, font, 0), (const char*, text, 0))             \
    OP(14, bool, text_cleanup, (::tdc::Renderer*, renderer, 0), (::tdc::Font*, object, 0))                 \
    OP(15, bool, text2d_add, (::tdc::Font*, object, 0), (float, x, 0), (float, y, 0), (float, r, 0),       \
       (float, g, 0), (float, b, 0), (float, a, 0), (const char*, text, 0))                                \
    RESERVED(16)                                                                                           \
    RESERVED(17)                                                                                           \
    OP(18, bool, text3d_add, (::tdc::Font*, object, 0), (float, x, 0), (float, y, 0), (float, z, 0),       \
       (float, r, 0), (float, g, 0), (float, b, 0), (float, a, 0), (const char*, text, 0))                 \
    RESERVED(19)                                                                                           \
    RESERVED(20)                                                                                           \
    OP(21, bool, text_render, (::tdc::Renderer*, renderer, 0), (::tdc::Font*, object, 0))                  \
    OP(22, bool, text_clear, (::tdc::Renderer*, renderer, 0), (::tdc::Font*, object, 0))                   \
    OP(23, bool, render_setup, (::tdc::Renderer*, renderer, 0), (::tdc::GpuProgram*, program, 0))          \
    OP(24, bool, render_draw, (::tdc::Renderer*, renderer, 0), (::tdc::Font*, object, 0),                  \
       (::tdc::GpuProgram*, program, 0))                                                                   \
    OP(25, bool, render_finish, (::tdc::Renderer*, renderer, 0))                                           \
    OP(26, bool, demo_start, (::tdc::Renderer*, renderer, 0), (const char*, file, 0))                      \
    OP(27, bool, demo_stop, (::tdc::Renderer*, renderer, 0))                                               \
    OP(28, bool, demo_render, (::tdc::Renderer*, renderer, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(FreeTypeGlPlugin, FreeTypeGL, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_FreeTypeGL)

inline constexpr unsigned long long kFreeTypeGlMaxAtlasSide = 16384;

}  // namespace tdc
