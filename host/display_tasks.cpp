/*
 * Hands work from other threads to the thread that owns the display. run queues a request, makes
 * the event descriptor readable and sleeps on answered_; run_waiting on the owner takes requests
 * in order, runs them and wakes the sleepers. mutex_ guards the queue, the serving flag and each
 * request's state, which decides whether a task may still be withdrawn.
 */
#include "display_tasks.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace host {

DisplayTasks::DisplayTasks(std::chrono::milliseconds patience)
    : owner_(std::this_thread::get_id()), patience_(patience) {
    wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

DisplayTasks::~DisplayTasks() {
    serve(false);
    if (wake_fd_ >= 0) close(wake_fd_);
}

bool DisplayTasks::run(const std::function<void()>& task) {
    // Queueing here would make the owner wait for itself.
    if (std::this_thread::get_id() == owner_) {
        task();
        return true;
    }
    // Shared, because a withdrawn request stays in the queue after its caller has returned; the
    // owner then reads its state but not its task pointer.
    auto request = std::make_shared<Request>();
    request->task = &task;
    std::unique_lock lock(mutex_);
    if (!serving_) return false;
    waiting_.push_back(request);
    if (wake_fd_ >= 0) {
        const std::uint64_t one = 1;
        // A full counter still leaves the descriptor readable.
        [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof(one));
    }
    const auto answered = [&] { return request->state == State::done || request->state == State::refused; };
    if (!answered_.wait_for(lock, patience_, answered)) {
        // Not taken up: withdrawn. One under way is waited for, as `task` is the caller's.
        if (request->state == State::waiting) {
            request->state = State::refused;
            return false;
        }
        answered_.wait(lock, answered);
    }
    return request->state == State::done;
}

void DisplayTasks::run_waiting() {
    // The counter is reset before the queue is read, so a request added later makes the descriptor
    // readable again and no wake-up is lost.
    if (wake_fd_ >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read_bytes = read(wake_fd_, &count, sizeof(count));
    }
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) return;
            request = std::move(waiting_.front());
            waiting_.pop_front();
            if (request->state != State::waiting) continue;  // withdrawn
            request->state = State::running;
        }
        (*request->task)();
        {
            std::lock_guard lock(mutex_);
            request->state = State::done;
        }
        answered_.notify_all();
    }
}

void DisplayTasks::serve(bool on) {
    {
        std::lock_guard lock(mutex_);
        serving_ = on;
        if (on) return;
        // A request already running has left the queue, so it is not refused here and its caller
        // still waits for it to end.
        for (const auto& request : waiting_) request->state = State::refused;
        waiting_.clear();
    }
    answered_.notify_all();
}

}  // namespace host
