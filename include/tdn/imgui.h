#pragma once
// The exported GUI family: the immediate-mode GUI of a 3D window, its context and its frame. The
// GUI families' own headers join this one.
//
// Every function acts on the GUI of the window that the window-id rule finds (id 0, and every
// function without an id: the only window, or else the calling thread's window) and selects that
// window's GUI on the calling thread first, so that a host calling between frames reaches the
// right GUI. A call that finds no GUI is dropped and traced.
//
// The GUI frame: init once (an INIT script), then each frame frame_begin, the GUI's calls and
// frame_end. On Vulkan frame_end draws the GUI at once; on every other renderer it marks the
// window's GUI as pending, and the window's frame end draws it after the black-screen clear and
// before the frame is presented, unless frame_render drew it before.

#include "tdn/export.h"
#include "tdn/imgui_draw.h"
#include "tdn/imgui_images.h"
#include "tdn/imgui_layout.h"
#include "tdn/imgui_plot_objects.h"
#include "tdn/imgui_plots.h"
#include "tdn/imgui_widgets.h"
#include "tdn/types.h"

// The window's GUI context on its renderer and render window; true when it exists afterwards. False
// without an engine or such a window. The text of the second form names the file in which the GUI
// keeps its windows' places between runs (null or empty: none, as the first form).
TDN_API bool tdn_imgui_init(int window);
TDN_API bool tdn_imgui_init_v2(int window, const char* ini_file);
// Destroys the window's GUI (waiting for the GPU first on Vulkan and Direct3D 12); with no such
// window, the GUI selected on the calling thread. Always true.
TDN_API bool tdn_imgui_terminate(int window);
// Begins a GUI frame: the display's width and height in pixels (0 or less: the window's size),
// the mouse in client coordinates, the left and right buttons, and the frame time in seconds (not
// greater than 0: 0.016); the wheel is 0. The second form passes its wheel (in notches, positive
// away from the user) and its time as given.
TDN_API void tdn_imgui_frame_begin(int width, int height, int mouse_x, int mouse_y, bool left, bool right,
                                   float dt);
TDN_API void tdn_imgui_frame_begin_v2(int width, int height, int mouse_x, int mouse_y, bool left, bool right,
                                      float wheel, float dt);
TDN_API void tdn_imgui_frame_end();
// Draws the last ended GUI frame now; the window's frame end then does not draw it again.
TDN_API void tdn_imgui_frame_render();
// The toolkit's demo window with its background alpha (0..1; 0: the default look), the demo window
// as it is, the metrics window, the stack tool and the GUI's debug log of its last traces.
TDN_API void tdn_imgui_frame_demo(float alpha);
TDN_API void tdn_imgui_frame_show_test_window();
TDN_API void tdn_imgui_show_metrics_window();
TDN_API void tdn_imgui_show_stack_tool_window();
TDN_API void tdn_imgui_show_debug_log_window();
// A typed character (a code point; 0 is ignored) and a key by the core library's key code (non-zero:
// pressed) for the GUI's next frame.
TDN_API void tdn_imgui_add_input_char(unsigned int character);
TDN_API void tdn_imgui_set_key(unsigned int key, int down);
// The toolkit's version text into a buffer of 127 bytes: at most 126 characters and the
// terminator, zeros after a shorter text. False for a null buffer.
TDN_API bool tdn_imgui_get_version(char* buffer);
