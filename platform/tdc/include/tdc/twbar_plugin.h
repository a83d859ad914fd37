#pragma once
// The tweak-bar plugin "AntTweakBar": bars of named, editable values drawn over a window. Bars are
// int ids that the plugin makes (greater than 0); a bar's variables are numbered from 0 in the
// order they were added.
//
// The draw operation takes no renderer: set_renderer, the table's last line, names the renderer
// that draw (and the atlas upload before it) use from then on; the engine hands the current
// window's renderer over before every initialise and draw. Null draws nothing.
//
// The plugin file built here (platform/plugins/twbar, tordane_AntTweakBar.so) fixes:
// - Definition texts are blank-separated key=value pairs; a value with blanks is quoted with '.
//   define takes "BAR key=value ..." or "BAR/VARIABLE key=value ...", BAR a bar's name and VARIABLE
//   a variable's name; bar_create takes the bar's pairs, the add_var_ operations the variable's.
//   - bar keys: label (the title), position ('x y', pixels from the window's top left), size
//     ('w h'), color ('r g b', 0 to 255), alpha (0 to 255), visible and iconified (true/false or
//     1/0);
//   - variable keys: label (the row's text; the name until given), min, max, step (numbers; min
//     above max is refused), readonly (true/false or 1/0);
//   - an unknown bar, variable or key, a value that does not read, a quote left open, and a text
//     of more than kTwBarMaxDefinition bytes answer false (traced), and nothing of the text is kept.
// - Variable types as variable type reports them: 1 integer, 2 float, 3 direction (three floats),
//   4 RGBA colour (four floats), 5 boolean, and beyond those 6 quaternion (four floats) and 7 RGB
//   colour (three floats). Four-float value answers types 4 and 6, three-float value types 3 and 7.
// - Names are kept whole; a row's label is cut to kTwBarMaxLabel bytes. Values that are not
//   finite or very large are kept as given, and drawn as "nan", "inf" or in exponent form.
// - Mouse: positions are window pixels. mouse_button takes (action: 1 pressed, 0 released;
//   button: 1 left, 2 middle, 3 right). A left click on a boolean row toggles it, a left drag
//   across a number row changes the value (or, for several floats, the part of the row's value
//   under the pointer) by its step per pixel within its limits, and a click on a bar's title folds
//   or unfolds it. key_pressed takes (key, modifiers): '+' and '-' step the row under the pointer.
//   Each answers 1 when a bar used the event, else 0. process_message reads the Windows messages
//   kTwBarMessage* below from its four values (positions in the second parameter's low and high
//   16 bits, signed; the key in the first parameter); other messages answer false.
// - resize takes 0 to kTwBarMaxSide a side; other sizes are ignored (traced). Bars are drawn in
//   that size's display; until a size is given nothing is drawn.
// - At most kTwBarMaxBars bars and kTwBarMaxVars variables a bar: past that a create or an add
//   answers false.
// - The initialise flag is recorded and changes nothing; operations other than initialise and is
//   initialised work before it too.
// - Text is drawn in the program's built-in face "hacked" (tdc/font_faces.h) at kTwBarTextPixels,
//   through the core font's atlas; without that face, bars are drawn without text (traced).
// One lock guards the plugin's state: the host feeds events from its own thread.

#include "tdc/plugin_slots.h"
#include "tdc/renderer.h"

namespace tdc {

inline constexpr u64 kTwBarMaxDefinition = 4096;
inline constexpr u64 kTwBarMaxLabel = 255;
inline constexpr int kTwBarMaxSide = 16384;
inline constexpr u64 kTwBarMaxBars = 256;
inline constexpr u64 kTwBarMaxVars = 1024;

// Variable types as the plugin reports them.
enum TWBAR_TYPE : int {
    TWBAR_TYPE_INTEGER = 1,
    TWBAR_TYPE_FLOAT = 2,
    TWBAR_TYPE_DIR3F = 3,
    TWBAR_TYPE_RGBA = 4,
    TWBAR_TYPE_BOOLEAN = 5,
    TWBAR_TYPE_QUAT4F = 6,
    TWBAR_TYPE_RGB = 7,
};

// The Windows messages that process_message reads.
inline constexpr unsigned kTwBarMessageSize = 0x0005;
inline constexpr unsigned kTwBarMessageKeyDown = 0x0100;
inline constexpr unsigned kTwBarMessageChar = 0x0102;
inline constexpr unsigned kTwBarMessageMouseMove = 0x0200;
inline constexpr unsigned kTwBarMessageLeftDown = 0x0201;
inline constexpr unsigned kTwBarMessageLeftUp = 0x0202;
inline constexpr unsigned kTwBarMessageRightDown = 0x0204;
inline constexpr unsigned kTwBarMessageRightUp = 0x0205;
inline constexpr unsigned kTwBarMessageMiddleDown = 0x0207;
inline constexpr unsigned kTwBarMessageMiddleUp = 0x0208;

// The layout, in pixels: a bar's title row, then one row per separator, caption and variable;
// each row's text starts kTwBarTextLeft from the bar's left edge on the baseline kTwBarBaseline
// below the row's top (the title's kTwBarTitleBaseline below the bar's top). A row's value starts
// four pixels right of the middle of the bar, and the value of several floats is split evenly
// over the right half for dragging.
inline constexpr float kTwBarTextPixels = 14.0f;
inline constexpr int kTwBarTitleHeight = 20;
inline constexpr int kTwBarRowHeight = 18;
inline constexpr int kTwBarTextLeft = 6;
inline constexpr int kTwBarBaseline = 14;
inline constexpr int kTwBarTitleBaseline = 15;
inline constexpr int kTwBarDefaultWidth = 220;

// clang-format off
#define TDC_PLUGIN_SLOTS_AntTweakBar(OP, RESERVED)                                                          \
    OP(9, bool, initialize, (bool, flag, 0))                                                                \
    OP(10, bool, is_initialized)                                                                            \
    OP(11, void, shut_down)                                                                                 \
    OP(12, void, resize, (int, width, 0), (int, height, 0))                                                 \
    OP(13, void, draw)                                                                                      \
    OP(14, bool, process_message, (void*, window, 0), (unsigned int, message, 0),                           \
       (unsigned long long, first, 0), (long long, second, 0))                                              \
    OP(15, int, mouse_move, (int, x, 0), (int, y, 0))                                                       \
    OP(16, int, mouse_button, (int, action, 0), (int, button, 0))                                           \
    OP(17, int, key_pressed, (int, key, 0), (int, modifiers, 0))                                            \
    OP(18, bool, define, (const char*, definition, 0))                                                      \
    OP(19, bool, bar_create, (const char*, name, 0), (const char*, definition, 0), (int*, bar, 1))          \
    OP(20, bool, bar_kill, (int, bar, 0))                                                                   \
    OP(21, bool, add_separator, (int, bar, 0))                                                              \
    OP(22, bool, add_caption, (int, bar, 0), (const char*, text, 0))                                        \
    OP(23, bool, add_var_float, (int, bar, 0), (const char*, name, 0), (float, value, 0),                   \
       (const char*, definition, 0))                                                                        \
    OP(24, bool, add_var_integer, (int, bar, 0), (const char*, name, 0), (int, value, 0),                   \
       (const char*, definition, 0))                                                                        \
    OP(25, bool, add_var_boolean, (int, bar, 0), (const char*, name, 0), (bool, value, 0),                  \
       (const char*, definition, 0))                                                                        \
    OP(26, bool, add_var_rgba, (int, bar, 0), (const char*, name, 0), (float, r, 0), (float, g, 0),         \
       (float, b, 0), (float, a, 0), (const char*, definition, 0))                                          \
    OP(27, bool, add_var_rgb, (int, bar, 0), (const char*, name, 0), (float, r, 0), (float, g, 0),          \
       (float, b, 0), (const char*, definition, 0))                                                         \
    OP(28, bool, add_var_dir3f, (int, bar, 0), (const char*, name, 0), (float, x, 0), (float, y, 0),        \
       (float, z, 0), (const char*, definition, 0))                                                         \
    OP(29, bool, add_var_quat4f, (int, bar, 0), (const char*, name, 0), (float, x, 0), (float, y, 0),       \
       (float, z, 0), (float, w, 0), (const char*, definition, 0))                                          \
    OP(30, unsigned long long, get_num_bars)                                                                \
    OP(31, int, get_bar_id, (unsigned long long, index, 0))                                                 \
    OP(32, bool, get_num_vars, (int, bar, 0), (unsigned long long*, count, 1))                              \
    OP(33, bool, get_var_type, (int, bar, 0), (unsigned long long, index, 0), (int*, type, 1))              \
    OP(34, bool, get_var_name, (int, bar, 0), (unsigned long long, index, 0), (char**, name, 0))            \
    OP(35, bool, get_var_float, (int, bar, 0), (unsigned long long, index, 0), (float*, value, 1))          \
    OP(36, bool, get_var_integer, (int, bar, 0), (unsigned long long, index, 0), (int*, value, 1))          \
    OP(37, bool, get_var_boolean, (int, bar, 0), (unsigned long long, index, 0), (bool*, value, 1))         \
    OP(38, bool, get_var_xyzw, (int, bar, 0), (unsigned long long, index, 0), (float*, values, 4))          \
    OP(39, bool, get_var_xyz, (int, bar, 0), (unsigned long long, index, 0), (float*, values, 3))           \
    OP(40, void, set_renderer, (::tdc::Renderer*, renderer, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(TwBarPlugin, AntTweakBar, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_AntTweakBar)

}  // namespace tdc
