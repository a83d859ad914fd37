// The texture manager's screenshots: requests, the frames they wait for, and the image-saving
// thread with its bounded queue.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "os/files.h"
#include "tdc/image_write.h"
#include "tdc/log.h"
#include "tdc/renderer.h"
#include "tdc/resource.h"

namespace tdc {

namespace {

// A width or height of zero selects the whole image, which is what the default value does.
struct Rect {
    i32 x = 0;
    i32 y = 0;
    i32 width = 0;
    i32 height = 0;
};

// A request whose frame has not ended yet.
struct Waiting {
    RenderWindow* window = nullptr;
    std::string path;
    Rect rect;
    bool threaded = false;
    ImageFileType type = ImageFileType::none;
    std::string options;
};

// An image cut out, ready to be written.
struct Shot {
    std::string path;
    ImageFileType type = ImageFileType::none;
    std::string options;
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> rgba;
};

void trace_failed_write(const Shot& shot, const std::string& why) {
    LogMgr::get().tracef_error("tdc::TextureMgr: the screenshot %s was not written: %s", shot.path.c_str(),
                               why.c_str());
}

// Logs its own failure, so callers need not. Success is not counted here; each caller adds to
// saved_ itself.
bool write_shot(const Shot& shot) {
    std::string error;
    if (write_image_file(shot.path, shot.rgba.data(), shot.width, shot.height, 4, false, shot.type,
                         shot.options.c_str(), &error))
        return true;
    trace_failed_write(shot, error);
    return false;
}

// The rectangle of the image, clipped, made opaque; false when nothing is left.
bool cut(const PresentedImage& image, const Rect& r, Shot* shot) {
    // Worked in 64 bits so that x + width cannot overflow. On an image 100 wide, x = -10 with
    // width 50 gives columns 0 to 39. A negative width puts x1 at or before x0 and is refused
    // below.
    i64 x0 = 0, y0 = 0, x1 = image.width, y1 = image.height;
    if (r.width != 0 && r.height != 0) {
        x0 = std::max<i64>(r.x, 0);
        y0 = std::max<i64>(r.y, 0);
        x1 = std::min<i64>(static_cast<i64>(r.x) + r.width, image.width);
        y1 = std::min<i64>(static_cast<i64>(r.y) + r.height, image.height);
    }
    if (x1 <= x0 || y1 <= y0 || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    shot->width = static_cast<u32>(x1 - x0);
    shot->height = static_cast<u32>(y1 - y0);
    shot->rgba.resize(static_cast<size_t>(shot->width) * shot->height * 4);
    const size_t row = static_cast<size_t>(shot->width) * 4;
    for (u32 y = 0; y < shot->height; ++y) {
        // Rows are tightly packed at 4 bytes a pixel. With an image 100 wide, x0 = 10 and y0 = 2,
        // the first row starts at byte (2 * 100 + 10) * 4 = 840.
        const u8* from = image.rgba.data() + ((static_cast<size_t>(y0) + y) * image.width + x0) * 4;
        u8* to = shot->rgba.data() + row * y;
        std::memcpy(to, from, row);
        for (size_t a = 3; a < row; a += 4) to[a] = 255;
    }
    return true;
}

// A request made while its window is inside a frame rests in waiting_ until frame_end reads the
// finished image and cuts it; outside a frame the image is read at once. The shot is then written
// on the calling thread or, if threaded, moved to queue_ for the saving thread. mutex_ guards the
// lists, writing_ and stopping_, and is not held during file writes; thread_mutex_ guards only
// starting and joining the thread.
class Screenshots {
public:
    // Destroying a std::thread that is still joinable ends the program, so it is joined first.
    ~Screenshots() { stop(); }

    bool request(Renderer* renderer, RenderWindow* window, const std::string& path, const Rect& rect,
                 bool threaded, const char* format, const char* options);
    void frame_begin(RenderWindow* window) {
        std::lock_guard lock(mutex_);
        // A window is listed once even if its frame begins twice.
        if (std::find(in_frame_.begin(), in_frame_.end(), window) == in_frame_.end())
            in_frame_.push_back(window);
    }
    void frame_end(Renderer* renderer, RenderWindow* window, bool presented);
    void window_gone(RenderWindow* window) {
        std::vector<Waiting> dropped;
        {
            // Only requests still waiting for a frame are dropped. Shots already cut hold their
            // own pixels and are written as usual.
            std::lock_guard lock(mutex_);
            in_frame_.erase(std::remove(in_frame_.begin(), in_frame_.end(), window), in_frame_.end());
            take_waiting(window, &dropped);
        }
        for (const Waiting& w : dropped)
            LogMgr::get().tracef_error("tdc::TextureMgr: the screenshot %s was dropped: its window went",
                                       w.path.c_str());
    }
    // Returns after the queue has been written out, because the thread leaves only when it finds
    // the queue empty. A concurrent start_thread blocks on thread_mutex_ until the join is over,
    // then starts a new thread.
    void stop() {
        std::lock_guard thread_lock(thread_mutex_);
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // Joined without mutex_, which the thread needs in order to finish its queue.
        thread_.join();
        std::lock_guard lock(mutex_);
        // Cleared so that a thread started later waits for work instead of leaving at the first
        // empty queue.
        stopping_ = false;
    }
    u64 saved() const { return saved_.load(); }
    void reset_saved() { saved_.store(0); }
    u64 queue_size() {
        std::lock_guard lock(mutex_);
        // Counts a screenshot at each stage: waiting for its frame, queued, or being written.
        return waiting_.size() + queue_.size() + writing_;
    }

private:
    // Under mutex_.
    bool full() const {
        return waiting_.size() + queue_.size() + writing_ >= TextureMgr::kScreenshotQueueLimit;
    }
    void take_waiting(RenderWindow* window, std::vector<Waiting>* out) {
        // The stable partition keeps requests in the order they were made, both those taken and
        // those left.
        auto split = std::stable_partition(waiting_.begin(), waiting_.end(),
                                           [&](const Waiting& w) { return w.window != window; });
        out->insert(out->end(), std::make_move_iterator(split), std::make_move_iterator(waiting_.end()));
        waiting_.erase(split, waiting_.end());
    }
    void start_thread() {
        std::lock_guard thread_lock(thread_mutex_);
        // Started on first need, and again after a stop; a running thread is left alone.
        if (!thread_.joinable()) thread_ = std::thread([this] { save_queue(); });
    }
    void save_queue() {
        for (;;) {
            Shot shot;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !queue_.empty() || stopping_; });
                // The wait ends with an empty queue only when stopping, so queued shots are
                // written before the thread leaves.
                if (queue_.empty()) return;
                shot = std::move(queue_.front());
                queue_.pop_front();
                // Set under the same lock as the pop, so the shot does not vanish from the count
                // while it moves from the queue to the file.
                writing_ = 1;
            }
            // Written without the lock, so requests and frames do not wait for the disk.
            const bool ok = write_shot(shot);
            if (ok) saved_.fetch_add(1);
            std::lock_guard lock(mutex_);
            writing_ = 0;
        }
    }
    // Hands a shot to the thread (already counted toward the bound, or checked by the caller).
    void enqueue(Shot shot) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(shot));
        }
        // The shot is queued before the thread starts. A new thread tests the queue before it
        // sleeps, so it finds the shot even if the notify comes too early.
        start_thread();
        wake_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<RenderWindow*> in_frame_;
    std::vector<Waiting> waiting_;
    std::deque<Shot> queue_;
    u64 writing_ = 0;
    bool stopping_ = false;
    // Taken before mutex_, never after it: the thread's start and join.
    std::mutex thread_mutex_;
    std::thread thread_;
    std::atomic<u64> saved_{0};
};

bool Screenshots::request(Renderer* renderer, RenderWindow* window, const std::string& path, const Rect& rect,
                          bool threaded, const char* format, const char* options) {
    auto refuse = [&](const char* why) {
        LogMgr::get().tracef_error("tdc::TextureMgr: screenshot %s refused: %s", path.c_str(), why);
        return false;
    };
    if (!renderer || !window) return refuse("no render window");
    if (path.empty()) return refuse("no file name");
    if (os::file_kind(path) == os::FileKind::directory) return refuse("the path names a directory");
    const ImageFileType type = image_file_type(format, path);
    if (type == ImageFileType::none) return refuse("unknown image type (png, jpg, bmp, tga or hdr)");
    {
        std::lock_guard lock(mutex_);
        // In mid-frame the image is not finished, so the request has to wait. Waiting and threaded
        // requests count toward the bound; a direct write outside a frame takes no place and is
        // not limited.
        const bool inside = std::find(in_frame_.begin(), in_frame_.end(), window) != in_frame_.end();
        if (inside || threaded) {
            if (full()) {
                LogMgr::get().tracef_warning(
                    "tdc::TextureMgr: screenshot %s refused: %llu screenshots wait already", path.c_str(),
                    static_cast<unsigned long long>(TextureMgr::kScreenshotQueueLimit));
                return false;
            }
        }
        if (inside) {
            waiting_.push_back(Waiting{window, path, rect, threaded, type, options ? options : ""});
            // True here means accepted, not written. What goes wrong later is only logged.
            return true;
        }
    }
    // Outside a frame the image is read on the calling thread, even for a threaded request; only
    // the file write is handed over.
    PresentedImage image;
    if (!renderer->read_presented_image(window, &image)) return refuse("the window has no presented image");
    Shot shot{path, type, options ? options : "", 0, 0, {}};
    if (!cut(image, rect, &shot)) return refuse("the rectangle leaves nothing of the image");
    if (threaded) {
        {
            // The bound again: another thread may have filled the queue meanwhile.
            std::lock_guard lock(mutex_);
            if (full()) return refuse("the image-saving queue is full");
            queue_.push_back(std::move(shot));
        }
        start_thread();
        wake_.notify_one();
        return true;
    }
    // A direct request returns after the write, so its result tells whether the file was written.
    if (!write_shot(shot)) return false;
    saved_.fetch_add(1);
    return true;
}

void Screenshots::frame_end(Renderer* renderer, RenderWindow* window, bool presented) {
    std::vector<Waiting> mine;
    {
        // The window leaves the frame and its requests are taken under one lock. A request
        // arriving later sees no open frame and reads the image itself, so none is left behind in
        // waiting_.
        std::lock_guard lock(mutex_);
        in_frame_.erase(std::remove(in_frame_.begin(), in_frame_.end(), window), in_frame_.end());
        take_waiting(window, &mine);
    }
    // Without requests the image is not read back at all.
    if (mine.empty()) return;
    PresentedImage image;
    // One read serves all the window's requests, each cutting its own rectangle from it.
    const bool have = presented && renderer && renderer->read_presented_image(window, &image);
    for (Waiting& w : mine) {
        if (!have) {
            LogMgr::get().tracef_error("tdc::TextureMgr: the screenshot %s was dropped: its frame %s",
                                       w.path.c_str(), presented ? "has no image" : "was not presented");
            continue;
        }
        Shot shot{std::move(w.path), w.type, std::move(w.options), 0, 0, {}};
        if (!cut(image, w.rect, &shot)) {
            // Logged through the shot, since the path has been moved out of w.
            trace_failed_write(shot, "the rectangle leaves nothing of the image");
            continue;
        }
        if (w.threaded) {
            enqueue(std::move(shot));
        } else if (write_shot(shot)) {
            saved_.fetch_add(1);
        }
    }
}

Screenshots& screenshots() {
    // Built on first use and destroyed at normal exit, where the destructor's stop writes out what
    // is still queued.
    static Screenshots s;
    return s;
}

Rect whole() { return {}; }

std::string joined(const char* directory, const char* file_name) {
    // A null name yields an empty path, which request refuses as having no file name.
    if (!file_name) return {};
    if (!directory || !*directory) return file_name;
    return os::join_path(directory, file_name);
}

}  // namespace

bool TextureMgr::do_screenshot(Renderer* renderer, RenderWindow* window, const char* file_name, bool threaded,
                               const char* format, const char* options) {
    return screenshots().request(renderer, window, file_name ? file_name : "", whole(), threaded, format,
                                 options);
}

bool TextureMgr::do_screenshot_v2(Renderer* renderer, RenderWindow* window, const char* file_name, i32 x,
                                  i32 y, i32 width, i32 height, bool threaded, const char* format,
                                  const char* options) {
    return screenshots().request(renderer, window, file_name ? file_name : "", Rect{x, y, width, height},
                                 threaded, format, options);
}

bool TextureMgr::do_screenshot_v3(Renderer* renderer, RenderWindow* window, const char* directory,
                                  const char* file_name, i32 x, i32 y, i32 width, i32 height, bool threaded,
                                  const char* format, const char* options) {
    return screenshots().request(renderer, window, joined(directory, file_name), Rect{x, y, width, height},
                                 threaded, format, options);
}

bool TextureMgr::do_screenshot_v4(Renderer* renderer, RenderWindow* window, const char* directory,
                                  const char* file_name, i32 x, i32 y, i32 width, i32 height, bool threaded,
                                  const char* format, const char* options) {
    const std::string path = joined(directory, file_name);
    const std::filesystem::path parent = std::filesystem::path(os::native_path(path)).parent_path();
    // Directories are made only when the basic arguments are present and the path has a parent, so
    // a call lacking a window or a name creates nothing on disk.
    if (renderer && window && file_name && *file_name && !parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        // The error code is tested because create_directories also returns false when the
        // directory already exists. A failure here is logged and the request still goes ahead.
        if (ec)
            LogMgr::get().tracef_error("tdc::TextureMgr: cannot make the directory %s: %s", parent.c_str(),
                                       ec.message().c_str());
    }
    return screenshots().request(renderer, window, path, Rect{x, y, width, height}, threaded, format,
                                 options);
}

// Blocks until the queued shots are written. The next threaded shot starts the thread again.
void TextureMgr::screenshot_stop_image_saving_thread() { screenshots().stop(); }
u64 TextureMgr::screenshot_get_num_image_saved() { return screenshots().saved(); }
u64 TextureMgr::screenshot_get_image_queue_size() { return screenshots().queue_size(); }
void TextureMgr::screenshot_reset_num_image_saved_counter() { screenshots().reset_saved(); }
void TextureMgr::screenshot_frame_begin(RenderWindow* window) {
    if (window) screenshots().frame_begin(window);
}
void TextureMgr::screenshot_frame_end(Renderer* renderer, RenderWindow* window, bool presented) {
    // Pairs with screenshot_frame_begin: until one of these calls or screenshot_window_gone comes,
    // requests for the window keep waiting. With presented false they are dropped and logged.
    if (window) screenshots().frame_end(renderer, window, presented);
}
void TextureMgr::screenshot_window_gone(RenderWindow* window) {
    if (window) screenshots().window_gone(window);
}

}  // namespace tdc
