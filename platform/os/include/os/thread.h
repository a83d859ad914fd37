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

// Handles of threads: the address of the thread's record in a process-wide table, made the first
// time the thread asks for its handle and never freed, so that a handle stays safe to hand back
// after its thread has ended (it then names no running thread). Null only when no record could be
// made.
void* current_thread_handle();
// The id (as current_thread_id reports it) of the thread that the handle names; 0 for an address
// that is no handle.
std::uint32_t thread_handle_id(const void* handle);
// Pins the calling thread, or the handle's thread while it runs, to the processors whose bits are
// set (bit 0 = processor 0); false when the system refuses, for no handle and for an ended thread.
bool set_current_thread_affinity(std::uint64_t mask);
bool set_thread_affinity(const void* handle, std::uint64_t mask);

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
