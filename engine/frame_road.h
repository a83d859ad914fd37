#pragma once
// One frame of a 3D window, and the wait screen drawn while a demo loads.
//
// A frame refreshes the window's registry copy, begins the frame on the renderer (or, on an OpenGL
// window whose context another thread asked for, lets the context go instead), runs the script
// passes in their order and ends the frame:
//   INIT (when pending, after the renderer's before-INIT call), the live updates, SIZE (when
//   pending), the host's queued commands, DRAG_N_DROP (when files were dropped), TIMER (when
//   allowed), PREFRAME, FRAME, FRAME2, then frame end.
// A step that fails ends the frame with false only while quit-at-first-error is on; nothing after
// it runs, except that a renderer frame that was begun is still ended (no GUI draw, no present),
// so that the renderer is never left in the middle of a frame. Otherwise the frame goes on, and
// answers false when frame end or present failed.
//
// A window's frames run on one thread at a time (the host's or its render thread). The context
// hand-over is answered here without a lock; see window3d_answer_context_drop.

#include "engine/kernel.h"

namespace tdn {

// A whole frame of `dt` seconds. The flags ask for the presentation, for the renderer's frame
// begin and end, and for the VR plugin's frame calls. The kernel's uptime grows by dt; a wheel
// delta of the window becomes the kernel's frame wheel delta for this frame and is reset to 0 by
// a frame that reaches its end. False without a kernel or a window.
bool window3d_render_frame(Kernel* kernel, Window3d* window, f32 dt, bool present, bool frame_begin_end,
                           bool vr);

// Frame begin: on an OpenGL window with a pending context request, releases the context,
// acknowledges and sleeps 10 ms, and does nothing else (no renderer or VR call, no frame counted).
// Otherwise makes the context current (OpenGL windows only, with the flag as given), notifies the
// VR plugin, begins the renderer's frame and counts the frame: each time at least 1 s has gathered
// in the rate period, the current rate becomes that period's frame count and the average rate all
// frames over all elapsed time. True (false without a window).
bool window3d_frame_begin(Kernel* kernel, Window3d* window, f32 dt, bool make_current, bool frame_begin,
                          bool vr);

// Frame end: in the black-screen state, clears the whole window with its background colour;
// renders pending GUI draw data; ends the renderer's frame and presents. A renderer frame end that
// fails skips the presentation. The VR plugin is told last. False when frame end or present
// failed; true when neither was asked.
bool window3d_frame_end(Kernel* kernel, Window3d* window, bool frame_end, bool present, bool vr);

// A black window with a white bar (half the width, 20 pixels high) at the viewport origin,
// presented; answers a context request first, like frame begin. Always true.
bool window3d_render_wait_screen(Window3d* window);

// The frame's registry refresh: the window's copy takes the scene registry again when it changed
// since, and its scripts are sorted by run mode.
void window3d_refresh_registry(Kernel* kernel, Window3d* window);

// The frame's live updates: the live-coding poll of the GPU programs at the window's time, then
// the queued shader updates of the window's programs and the queued script updates.
void window3d_frame_live_updates(Kernel* kernel, Window3d* window);

}  // namespace tdn
