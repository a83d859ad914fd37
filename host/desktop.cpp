// The part of tordane --window that every system shares: native windows to engine windows, the
// sizes handed to the render thread, and the two threads.

#include "desktop.h"
#include "window_labels.h"

#include <cstdio>
#include <thread>

namespace host {

// Grows the table up to index, since a size may be posted before the window is attached. The
// caller holds mutex_. Slots sit behind pointers because their atomic member cannot be moved when
// the vector grows.
Desktop::Slot& Desktop::slot(size_t index) {
    while (slots_.size() <= index) slots_.push_back(std::make_unique<Slot>());
    return *slots_[index];
}

void Desktop::attach(size_t index, u32 window_id) {
    std::lock_guard lock(mutex_);
    slot(index).id.store(window_id);
}

u32 Desktop::window_id(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < slots_.size() ? slots_[index]->id.load() : 0;
}

// Keeps just the latest size: several resizes between two frames reach the engine as one.
void Desktop::post_size(size_t index, u32 width, u32 height) {
    std::lock_guard lock(mutex_);
    Slot& s = slot(index);
    s.width = width;
    s.height = height;
}

bool Desktop::open_scene_window(tdn::AppEngine& engine, u32 index, int width, int height,
                                NativeWindow* native) {
    WindowSpec spec;
    spec.width = width;
    spec.height = height;
    // An index the scene does not declare keeps the defaults of WindowSpec, and the engine is not
    // asked about it.
    const bool declared = index < engine.core3d_get_num_window3d();
    const char* title = declared ? engine.core3d_get_window3d_title_by_index(index) : nullptr;
    const char* app = engine.get_app_name();
    spec.title = title && *title ? title : app && *app ? app : "tordane";
    if (declared) {
        spec.x = engine.core3d_get_window3d_x_offset_by_index(index);
        spec.y = engine.core3d_get_window3d_y_offset_by_index(index);
        spec.resizable = engine.core3d_get_window3d_resizable_by_index(index);
    }
    std::string error;
    if (open_window(spec, native, &error)) return true;
    std::fprintf(stderr, "tordane: %s: %s\n", scene_window_label(engine, index).c_str(), error.c_str());
    return false;
}

// Without a render thread this is where events get pumped, with no wait, and before the sizes are
// collected so that a resize counts for this very frame.
bool Desktop::before_frame(tdn::AppEngine& engine) {
    if (!threaded_) pump(engine, 0);
    struct Resize {
        u32 id, width, height;
    };
    // Sizes are copied out under the lock and applied after it, so the event side can post while
    // the engine resizes. A size posted meanwhile waits for the next frame.
    std::vector<Resize> resizes;
    {
        std::lock_guard lock(mutex_);
        for (auto& s : slots_) {
            const u32 id = s->id.load();
            // A size that came before the engine's window waits for it.
            if (!id || !s->width || !s->height) continue;
            resizes.push_back({id, s->width, s->height});
            s->width = s->height = 0;
        }
    }
    for (const Resize& r : resizes) {
        const int id = static_cast<int>(r.id);
        engine.core3d_win32_set_window_size_no_dpi_scaling(id, r.width, r.height);
        engine.core3d_update_window_size(id, r.width, r.height);
    }
    return !closed_.load();
}

// Ids are copied first so that the lock is not held while images are read and drawn. The position
// in ids remains the index of the native window.
void Desktop::show_presented_images(tdn::AppEngine& engine) {
    std::vector<u32> ids;
    {
        std::lock_guard lock(mutex_);
        for (const auto& s : slots_) ids.push_back(s->id.load());
    }
    for (size_t index = 0; index < ids.size(); ++index) {
        if (!ids[index]) continue;
        const int id = static_cast<int>(ids[index]);
        u32 width = 0, height = 0;
        // The call without a buffer just asks for the size. An 800 x 600 image then needs 800 *
        // 600 * 4 = 1920000 bytes.
        if (!engine.core3d_get_window3d_presented_image(id, nullptr, 0, &width, &height) || !width || !height)
            continue;
        std::vector<u8>& rgba = presented_;
        rgba.resize(static_cast<size_t>(width) * height * 4);
        // The size may have changed in between: the call then answers false and nothing is shown.
        if (!engine.core3d_get_window3d_presented_image(id, rgba.data(), rgba.size(), &width, &height))
            continue;
        put_image(index, rgba.data(), width, height);
    }
}

void Desktop::run(tdn::AppEngine& engine, const std::function<void()>& render) {
    // The setting of window 0 decides for the whole desktop. It is stored before the thread
    // starts, so before_frame can read it there without a lock.
    threaded_ = engine.core3d_get_num_window3d() > 0 && engine.core3d_get_window3d_separate_render_thread(0);
    // Must precede render, which may already make requests of the display while it creates
    // windows.
    serve_requests(true);
    if (!threaded_) {
        render();
        serve_requests(false);
        return;
    }
    std::atomic<bool> done{false};
    std::thread frames([&] {
        render();
        std::vector<u32> ids;
        {
            std::lock_guard lock(mutex_);
            for (auto& s : slots_)
                if (const u32 id = s->id.load()) ids.push_back(id);
        }
        // A context has to be released on the thread where it is current, so this happens before
        // the thread ends.
        for (u32 id : ids) engine.core3d_apply_window3d_ctx(static_cast<int>(id), false);
        // Set last: the opening thread goes on pumping, and answering requests, until the contexts
        // are released. It notices the end after at most one pump of about 20 ms.
        done.store(true);
    });
    while (!done.load()) pump(engine, 20);
    // From here nothing pumps, so requests are refused before the join rather than left waiting.
    serve_requests(false);
    frames.join();
}

}  // namespace host
