/*
 * Tracks which thread has a render window's context and moves contexts between windows and
 * threads. Two records go together: the window's bound_thread_, which threads compete for by
 * compare-exchange, and the thread's own t_current. try_bind does the switching; bind uses it for
 * lasting holds, ScopedContext for short ones, and unbind lets go. A table of live windows and a
 * count of removals tell a thread that its current window went elsewhere. A window must be in that
 * table, or current() drops it at the next lookup.
 */
#include "gl_binding.h"

#include <unordered_map>

#include "tdc/log.h"
#include "tdc/thread.h"

namespace tdc {

namespace {

// Windows whose context exists, by address, with the serial that tells them from a later window
// at the same address: a thread's current window may be disposed by another thread.
std::mutex& live_mutex() {
    // Guards both tables below.
    static auto* m = new std::mutex;
    return *m;
}
std::unordered_map<const GlRenderWindow*, u64>& live_windows() {
    static auto* m = new std::unordered_map<const GlRenderWindow*, u64>;
    return *m;
}
// The number of live windows of each context group.
std::unordered_map<u32, u32>& live_groups() {
    static auto* m = new std::unordered_map<u32, u32>;
    return *m;
}
// Starts at 1, so the 0 of an empty CurrentWindow matches no window.
std::atomic<u64> next_serial{1};
// Counts the windows that went: a thread's window checked since the last one went is still live.
std::atomic<u64> removals{0};
// A count that removals does not reach, so that the next current() has to search the table.
constexpr u64 kUnchecked = ~u64{0};

// Set in a holder's thread id while it holds a context for one operation only.
constexpr u32 kBorrowed = 0x80000000u;
constexpr u32 kBorrowWaitMs = 1000;

struct CurrentWindow {
    GlRenderWindow* window = nullptr;
    u64 serial = 0;
    u64 checked = kUnchecked;  // the count of removals when the window was last found live
};
thread_local CurrentWindow t_current;

}  // namespace

GlRenderWindow::GlRenderWindow() : serial_(next_serial.fetch_add(1)) {}

// A window deleted without its renderer's disposal still lets go of its context.
GlRenderWindow::~GlRenderWindow() {
    if (t_current.window == this) {
        if (backend_) backend_->make_current(nullptr);
        t_current = {};
    }
    GlBinding::remove_live(this);
}

GlRenderWindow* GlBinding::current() {
    if (!t_current.window) return nullptr;
    // Read before the search: a removal in between leaves `checked` behind, which costs one more
    // lookup but misses nothing. While the count stands still, no lock is taken.
    const u64 gone = removals.load(std::memory_order_acquire);
    if (t_current.checked == gone) return t_current.window;
    std::lock_guard lock(live_mutex());
    auto it = live_windows().find(t_current.window);
    if (it == live_windows().end() || it->second != t_current.serial)
        t_current = {};
    else
        t_current.checked = gone;
    return t_current.window;
}

GlRenderWindow* GlBinding::current_for(const char* operation) {
    GlRenderWindow* w = current();
    if (!w)
        LogMgr::get().tracef_warning("GL renderer: %s without a current render window on this thread",
                                     operation);
    return w;
}

void GlBinding::add_live(GlRenderWindow* w) {
    std::lock_guard lock(live_mutex());
    // The group is counted only when the window is new to the table; adding it again just renews
    // its serial.
    if (live_windows().insert_or_assign(w, w->serial_).second) ++live_groups()[w->share_group_];
}

void GlBinding::remove_live(GlRenderWindow* w) {
    std::lock_guard lock(live_mutex());
    // A second removal ends here, so deleting a window that was already disposed does not lower
    // the group count twice.
    if (live_windows().erase(w) == 0) return;
    removals.fetch_add(1, std::memory_order_acq_rel);
    auto group = live_groups().find(w->share_group_);
    if (group != live_groups().end() && --group->second == 0) live_groups().erase(group);
}

bool GlBinding::objects_seen_elsewhere(const GlRenderWindow* w) {
    if (w->native_handed_out_.load(std::memory_order_relaxed)) return true;
    std::lock_guard lock(live_mutex());
    auto group = live_groups().find(w->share_group_);
    // The window itself accounts for 1, so only a higher count means that another live window
    // shares its group.
    return group != live_groups().end() && group->second > 1;
}

// Thread 7 borrowing is stored as 0x80000007 and reported as 7; 0 means that no thread has the
// context. Thread ids must therefore be non-zero and leave the top bit free.
u32 GlBinding::holder(const GlRenderWindow* w) { return w->bound_thread_.load() & ~kBorrowed; }

GlBinding::Result GlBinding::try_bind(GlRenderWindow* w, bool borrow, u32* holder_out) {
    GlRenderWindow* before = current();
    if (before == w) return Result::bound;
    const u32 me = current_thread_id();
    const u32 mine = borrow ? (me | kBorrowed) : me;
    for (u32 waited_ms = 0;;) {
        u32 holder = 0;
        if (w->bound_thread_.compare_exchange_strong(holder, mine)) break;
        // The context is already this thread's, so only the mark for borrowing may change and
        // there is no one to wait for.
        if ((holder & ~kBorrowed) == me) {
            w->bound_thread_.store(mine);
            break;
        }
        // A borrowed context should be free again soon, so this waits for up to 1000 sleeps of 1
        // ms. A lasting hold is reported at once.
        if ((holder & kBorrowed) && waited_ms < kBorrowWaitMs) {
            ThreadSleep(1);
            ++waited_ms;
            continue;
        }
        if (holder_out) *holder_out = holder & ~kBorrowed;
        return Result::held;
    }
    if (!w->backend_->make_current(w->context_.get())) {
        // The claim is dropped again; the window that was current before stays bound and recorded.
        w->bound_thread_.store(0);
        return Result::failed;
    }
    // Freed only after the switch, or another thread could claim a context that is still current
    // here.
    if (before) before->bound_thread_.store(0);
    t_current = {w, w->serial_, kUnchecked};
    return Result::bound;
}

void GlBinding::trace_held(const GlRenderWindow* w, u32 holder) {
    LogMgr::get().tracef_error("GL renderer: the context of render window %p is current on thread %u",
                               static_cast<const void*>(w), holder);
}

bool GlBinding::bind(GlRenderWindow* w) {
    u32 holder = 0;
    const Result r = try_bind(w, false, &holder);
    if (r == Result::held) trace_held(w, holder);
    return r == Result::bound;
}

bool GlBinding::unbind(GlRenderWindow* w) {
    if (current() == w) {
        const bool ok = w->backend_->make_current(nullptr);
        // Cleared after the backend's release for the same reason as in try_bind.
        w->bound_thread_.store(0);
        t_current = {};
        return ok;
    }
    const u32 holder = GlBinding::holder(w);
    if (holder != 0 && holder != current_thread_id()) {
        LogMgr::get().tracef_error("GL renderer: render window %p cannot be released here: thread %u has it",
                                   static_cast<void*>(w), holder);
        return false;
    }
    return true;
}

// Both records are cleared first; otherwise try_bind would find the window current already and
// return without calling the backend.
void GlBinding::restore(GlRenderWindow* before) {
    if (!before) return;
    before->bound_thread_.store(0);
    t_current = {};
    bind(before);
}

ScopedContext::ScopedContext(GlRenderWindow* w, bool leave_if_held)
    : window_(w), before_(GlBinding::current()) {
    // In a nested scope on the same window nothing is switched, so the destructor leaves the
    // context to the outer one.
    if (before_ == w) {
        ok_ = true;
        return;
    }
    u32 holder = 0;
    const GlBinding::Result r = GlBinding::try_bind(w, true, &holder);
    ok_ = r == GlBinding::Result::bound;
    held_ = r == GlBinding::Result::held;
    if (held_ && !leave_if_held) GlBinding::trace_held(w, holder);
    switched_ = ok_;
}

ScopedContext::~ScopedContext() {
    if (!switched_) return;
    // Binding the earlier window also frees this one. If there was none, or another thread has
    // taken it meanwhile, this context is released and the thread ends up with none.
    if (!before_ || !GlBinding::bind(before_)) GlBinding::unbind(window_);
}

// The pointer leads into the current window, so it must not be kept beyond that window's life.
const GlFunctions* gl_current_functions() {
    GlRenderWindow* w = GlBinding::current();
    return w ? &w->gl_ : nullptr;
}

}  // namespace tdc
