#pragma once
// tordane --window: a native window per 3D window, its events forwarded to the engine, and the
// frames on a render thread when the scene asks for one.
//
// The event side runs on the thread that opened the desktop. Pointer, button, wheel, key, focus
// and drop events reach the engine from there, since the engine keeps them as plain state for the
// frames; a new size reaches it on the thread that renders the window, because resizing touches
// the window's context.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tdn/app_engine.h"

namespace host {

// What the engine's creation call takes for a native window: the display and the window data
// (its first word is the native window).
struct NativeWindow {
    void* handle = nullptr;
    void* window = nullptr;
};

struct WindowSpec {
    int x = -1;  // a negative position leaves the place to the window manager
    int y = -1;
    int width = 0;
    int height = 0;
    std::string title;
    bool resizable = true;
};

class Desktop {
public:
    // The system's desktop, on the display the environment names, installed as the one the
    // engine asks for its windows' services until it is destroyed; null with `error` saying why
    // when there is none.
    static std::unique_ptr<Desktop> open(tdn::AppEngine& engine, std::string* error);
    virtual ~Desktop() = default;

    // Opens and shows the native window of the scene's window `index` (the windows in order, from
    // 0), titled by the scene or else by the application's name; false with a message.
    bool open_scene_window(tdn::AppEngine& engine, u32 index, int width, int height, NativeWindow* native);

    // The engine window that renders into native window `index`: its events go there from now on.
    void attach(size_t index, u32 window_id);

    // Runs `render` (it creates the engine's windows and renders the frames) on a render thread
    // while this thread forwards events when the scene asks for a separate render thread, else on
    // this thread. The render thread lets the windows' contexts go when `render` returns, so that
    // the engine's stop on this thread can take them.
    void run(tdn::AppEngine& engine, const std::function<void()>& render);

    // The frame loop calls it before every frame, on the thread that renders: it forwards new
    // window sizes and, without a render thread, the events waiting. False once a window was
    // closed.
    bool before_frame(tdn::AppEngine& engine);

    // For a renderer that presents to no screen of the system (Vulkan here): copies the image each
    // window presented into its native window, after a frame, on the thread that renders. An image
    // that cannot be read is skipped; the next frame brings another.
    void show_presented_images(tdn::AppEngine& engine);

protected:
    // Draws top-first rows of RGBA pixels into native window `index`, at its top left corner.
    virtual void put_image(size_t index, const u8* rgba, u32 width, u32 height) = 0;
    // Opens and shows a native window, on any thread; its index is the number opened before it.
    virtual bool open_window(const WindowSpec& spec, NativeWindow* native, std::string* error) = 0;
    // Forwards the events waiting, waiting at most `timeout_ms` for the first one, and answers the
    // requests other threads made of the display; on the thread that opened the desktop.
    virtual void pump(tdn::AppEngine& engine, int timeout_ms) = 0;
    // Whether requests of other threads are answered: while run() pumps, on or off the render
    // thread; after it nothing pumps, and they are refused.
    virtual void serve_requests(bool) {}

    // For the event side: the engine window of a native window (0 before it is attached), a new
    // size for it, and a closed window.
    u32 window_id(size_t index) const;
    void post_size(size_t index, u32 width, u32 height);
    void post_close() { closed_.store(true); }

private:
    struct Slot {
        std::atomic<u32> id{0};
        u32 width = 0;  // the size waiting for the render thread, 0 x 0 for none
        u32 height = 0;
    };
    Slot& slot(size_t index);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::atomic<bool> closed_{false};
    std::vector<u8> presented_;  // the last image shown, on the thread that renders
    bool threaded_ = false;
};

}  // namespace host
