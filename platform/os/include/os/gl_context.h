#pragma once
// The OpenGL context current on the calling thread, as the code that binds contexts (a renderer's
// context backend) last bound or released one there. Code that draws on the thread (LuaGL) reads
// it instead of asking the system on every call.

namespace os {

// Called by a context backend after it bound `context` (null: released) on this thread.
void set_thread_gl_context(void* context);

// The context last set on this thread; false when no backend bound or released one here yet,
// so that the reader asks the system instead.
bool thread_gl_context(void** context);

}  // namespace os
