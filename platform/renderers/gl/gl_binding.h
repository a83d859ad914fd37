#pragma once
// Binding render windows' contexts on threads, kept in one place: the window current on the
// calling thread, the thread that holds each window's context, and contexts borrowed for one
// operation. Every part of the renderer reaches a context through here.

#include "gl_window.h"

namespace tdc {

class GlBinding {
public:
    // The window whose context is current on this thread; null when none is or it was disposed.
    static GlRenderWindow* current();
    // The same for an operation that needs one: null with a warning naming the operation.
    static GlRenderWindow* current_for(const char* operation);

    static void add_live(GlRenderWindow* w);
    static void remove_live(GlRenderWindow* w);

    // Whether another context may read the window's objects: a live window shares them, or its
    // native context was handed out (code of the host's may make contexts that share it).
    static bool objects_seen_elsewhere(const GlRenderWindow* w);

    // The thread that holds the window's context, 0 when none does.
    static u32 holder(const GlRenderWindow* w);

    enum class Result { bound, held, failed };

    // Makes the window's context current on this thread, for good or (`borrow`) for one operation.
    // The thread claims the context before it makes it current, so that two threads never both
    // do. A borrower gives the context back soon: a thread that finds one waits for it instead of
    // failing. Otherwise a context current on another thread is `held`, with that thread's id.
    static Result try_bind(GlRenderWindow* w, bool borrow, u32* holder_out);

    static void trace_held(const GlRenderWindow* w, u32 holder);

    // Makes the window's context current on this thread and keeps it so.
    static bool bind(GlRenderWindow* w);

    // Releases the window's context when it is current on this thread; false when another thread has it.
    static bool unbind(GlRenderWindow* w);

    // Binds `before` again after a context of no window was made current on this thread.
    static void restore(GlRenderWindow* before);
};

// Makes a window's context current for one operation and puts back what was current before. A
// context that another thread holds is an error, unless the operation leaves such a window alone.
class ScopedContext {
public:
    explicit ScopedContext(GlRenderWindow* w, bool leave_if_held = false);
    ~ScopedContext();
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;
    bool ok() const { return ok_; }
    bool held_elsewhere() const { return held_; }

private:
    GlRenderWindow* window_;
    GlRenderWindow* before_;
    bool ok_ = false;
    bool held_ = false;
    bool switched_ = false;
};

}  // namespace tdc
