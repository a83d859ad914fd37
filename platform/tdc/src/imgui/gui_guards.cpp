// The GUI layer's guards: its failure trace, the checks of arguments ImGui asserts on, the open
// pairs of each context, the frame-end hooks and the recovery of a frame left open.

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>

#include "gui_context.h"
#include "tdc/log.h"

namespace tdc::imgui {

namespace {

constexpr size_t kDebugLogLines = 256;
constexpr size_t kTraceMax = 1023;

std::atomic<FailureSink> g_sink{nullptr};

// The layer's last traces, under gui_lock.
std::deque<std::string>& debug_lines() {
    static auto* lines = new std::deque<std::string>;
    return *lines;
}

struct Hook {
    std::string family;
    FrameEndHook hook;
};
std::vector<Hook>& hooks() {
    static auto* list = new std::vector<Hook>;
    return *list;
}
struct BeginHook {
    std::string family;
    FrameBeginHook hook;
};
std::vector<BeginHook>& begin_hooks() {
    static auto* list = new std::vector<BeginHook>;
    return *list;
}

void trace(const char* site, const char* text) {
    {
        ThreadLockGuard lock(gui_lock());
        auto& lines = debug_lines();
        lines.push_back(std::string(site ? site : "gui") + ": " + text);
        while (lines.size() > kDebugLogLines) lines.pop_front();
    }
    if (FailureSink sink = g_sink.load(std::memory_order_acquire))
        sink(site ? site : "gui", text);
    else
        LogMgr::get().tracef_warning("%s: %s", site ? site : "gui", text);
}

// ImGui's recovery reports each thing it closes through this; its formats are its own literals.
void recovery_message(void* user_data, const char* format, ...) {
    char text[kTraceMax + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    fail(static_cast<const char*>(user_data), "the GUI frame ended with something open: %s", text);
}

// The pairs that are windows of their own in ImGui: their end must match the innermost of them,
// and what is open inside one goes with it.
bool window_like(Pair p) {
    switch (p) {
        case Pair::window:
        case Pair::child:
        case Pair::popup:
        case Pair::menu:
        case Pair::main_menu_bar:
        case Pair::combo:
        case Pair::list_box:
        case Pair::tooltip:
            return true;
        default:
            return false;
    }
}

// Pairs whose stacks ImGui keeps across windows and checks only for too many pops.
bool free_standing(Pair p) { return p == Pair::style_var || p == Pair::style_color || p == Pair::font; }

const char* pair_name(Pair p) {
    static const char* const names[] = {
        "window",       "child window", "group",    "tree node",      "tab bar",
        "tab item",     "menu",         "menu bar", "main menu bar",  "popup",
        "combo box",    "list box",     "table",    "tooltip",        "style variable",
        "style colour", "item width",   "font",     "clip rectangle", "disabled block",
        "id",
    };
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(Pair::count));
    return names[static_cast<size_t>(p)];
}

void forget_pairs(Context& c) {
    c.pairs.clear();
    c.depths.fill(0);
}

}  // namespace

void set_failure_sink(FailureSink sink) { g_sink.store(sink, std::memory_order_release); }

bool fail(const char* site, const char* format, ...) {
    char text[kTraceMax + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    trace(site, text);
    return false;
}

std::vector<std::string> debug_log() {
    ThreadLockGuard lock(gui_lock());
    const auto& lines = debug_lines();
    return {lines.begin(), lines.end()};
}

const char* label_text(const char* text) { return text ? text : ""; }

const char* window_name(const char* name) { return name && *name ? name : "##unnamed"; }

bool coord_ok(float value) { return std::isfinite(value) && std::fabs(value) <= 1000000.0f; }

bool float_format_ok(const char* format, int conversions) {
    if (!format || strnlen(format, 64) > 63) return false;
    int found = 0;
    const char* p = format;
    while (*p) {
        if (*p++ != '%') continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
        // Widths and precisions of two digits at most: the text goes into ImGui's fixed buffers.
        int digits = 0;
        while (*p >= '0' && *p <= '9' && ++digits <= 2) ++p;
        if (digits > 2) return false;
        if (*p == '.') {
            ++p;
            digits = 0;
            while (*p >= '0' && *p <= '9' && ++digits <= 2) ++p;
            if (digits > 2) return false;
        }
        if (!*p || !std::strchr("fFeEgGaA", *p)) return false;
        ++p;
        ++found;
    }
    return found == conversions;
}

bool pair_can_enter(const char* site) {
    GuiScope scope(site, true);
    if (!scope) return false;
    if (scope.context().pairs.size() >= kMaxOpenPairs)
        return fail(site, "more than %u GUI scopes are open", kMaxOpenPairs);
    return true;
}

void pair_enter(Pair pair) {
    ThreadLockGuard lock(gui_lock());
    Context* c = selected_locked();
    if (!c || pair >= Pair::count || c->pairs.size() >= kMaxOpenPairs) return;
    c->pairs.push_back(pair);
    ++c->depths[static_cast<size_t>(pair)];
}

bool pair_leave(Pair pair, const char* site) {
    GuiScope scope(site, true);
    if (!scope) return false;
    Context& c = scope.context();
    if (pair >= Pair::count) return false;
    // The innermost open entry of the pair, and the innermost window around it.
    long at = -1, innermost_window = -1;
    for (long i = static_cast<long>(c.pairs.size()) - 1; i >= 0; --i) {
        if (at < 0 && c.pairs[static_cast<size_t>(i)] == pair) at = i;
        if (innermost_window < 0 && window_like(c.pairs[static_cast<size_t>(i)])) innermost_window = i;
    }
    if (at < 0) return fail(site, "no %s is open to end", pair_name(pair));
    if (window_like(pair) && at != innermost_window)
        return fail(site, "the innermost open window is a %s, not a %s",
                    pair_name(c.pairs[static_cast<size_t>(innermost_window)]), pair_name(pair));
    if (!window_like(pair) && !free_standing(pair) && at < innermost_window)
        return fail(site, "the open %s belongs to an outer window", pair_name(pair));
    if (window_like(pair) && static_cast<size_t>(at) + 1 < c.pairs.size()) {
        // What is still open inside the window would make ImGui's end assert: closed first. ImGui's
        // recovery leaves fonts pushed inside the window, so they are popped here.
        for (size_t i = c.pairs.size(); i-- > static_cast<size_t>(at) + 1;)
            if (c.pairs[i] == Pair::font) {
                fail(site, "a font pushed inside the window was left: popped");
                ImGui::PopFont();
            }
        ImGui::ErrorCheckEndWindowRecover(recovery_message, const_cast<char*>(site));
        for (size_t i = static_cast<size_t>(at) + 1; i < c.pairs.size(); ++i)
            --c.depths[static_cast<size_t>(c.pairs[i])];
        c.pairs.resize(static_cast<size_t>(at) + 1);
    }
    c.pairs.erase(c.pairs.begin() + at);
    --c.depths[static_cast<size_t>(pair)];
    return true;
}

u32 pair_depth(Pair pair) {
    ThreadLockGuard lock(gui_lock());
    const Context* c = selected_locked();
    return c && pair < Pair::count ? c->depths[static_cast<size_t>(pair)] : 0;
}

void add_frame_end_hook(const char* family, FrameEndHook hook) {
    if (!hook) return;
    ThreadLockGuard lock(gui_lock());
    hooks().push_back({family ? family : "", hook});
}

void add_frame_begin_hook(const char* family, FrameBeginHook hook) {
    if (!hook) return;
    ThreadLockGuard lock(gui_lock());
    begin_hooks().push_back({family ? family : "", hook});
}

void run_frame_begin_hooks(Context& c) {
    for (const BeginHook& h : begin_hooks()) h.hook(c);
}

void recover_frame(Context& c, const char* site) {
    for (const Hook& h : hooks()) h.hook(c);
    ImGui::SetCurrentContext(c.imgui);
    ImGui::ErrorCheckEndFrameRecover(recovery_message, const_cast<char*>(site));
    forget_pairs(c);
}

void close_open_frame(Context& c, const char* site) {
    recover_frame(c, site);
    ImGui::EndFrame();
    c.frame_open = false;
}

}  // namespace tdc::imgui
