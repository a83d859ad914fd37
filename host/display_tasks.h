#pragma once
// Requests that must run on the thread that owns the display connection, handed to it by other
// threads: a script on the render thread or a script thread asks, the event loop answers between
// its events and the asking thread waits for the answer.
//
// The owner serves requests only while it runs its event loop (serve(true) to serve(false)); a
// request made while it does not, or that it has not taken up within the patience (the owner may
// be held in a long frame or a modal box), is answered as not run, never waited for without end.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace host {

class DisplayTasks {
public:
    // The calling thread becomes the owner.
    explicit DisplayTasks(std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~DisplayTasks();
    DisplayTasks(const DisplayTasks&) = delete;
    DisplayTasks& operator=(const DisplayTasks&) = delete;

    // Readable while requests wait: the owner polls it beside the display connection; -1 when no
    // descriptor could be had (the owner then takes requests only when its loop comes round).
    int wake_fd() const { return wake_fd_; }

    // Runs `task` on the owner and waits until it has run; on the owner itself it runs at once.
    // False, `task` not run, when the owner serves no requests or did not take it up in time.
    bool run(const std::function<void()>& task);

    // On the owner: runs the requests waiting.
    void run_waiting();
    // On the owner: whether requests of other threads are taken from now on. Ending answers the
    // requests still waiting as not run.
    void serve(bool on);

private:
    enum class State { waiting, running, done, refused };
    struct Request {
        const std::function<void()>* task;
        State state = State::waiting;
    };

    const std::thread::id owner_;
    const std::chrono::milliseconds patience_;
    int wake_fd_ = -1;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::deque<std::shared_ptr<Request>> waiting_;
    bool serving_ = false;
};

}  // namespace host
