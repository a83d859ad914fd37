#pragma once
// Threads of the operating system: start, join, affinity and the current thread's id.

#include <cstdint>
#include <functional>
#include <memory>

namespace os {

// A small process-wide number for the calling thread: 1 for the first thread that asks, never 0,
// never reused within the process.
std::uint32_t current_thread_id();

void sleep_ms(std::uint32_t milliseconds);

unsigned hardware_threads();

class Thread {
public:
    Thread();
    ~Thread();  // joins a thread that is still joinable
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on a new thread; false when the system refused or a thread already runs.
    bool start(std::function<void()> body);
    // Waits without a time limit; false when no thread was started.
    bool join();
    bool joinable() const;
    // Pins the thread to the processors whose bits are set (bit 0 = processor 0); false when refused.
    bool set_affinity(std::uint64_t mask);
    // Id (as current_thread_id reports it on that thread); 0 until the thread has started running.
    std::uint32_t id() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace os
