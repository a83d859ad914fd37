#include "os/thread.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace os {

std::uint32_t current_thread_id() {
    static std::atomic<std::uint32_t> next{1};
    thread_local const std::uint32_t id = next.fetch_add(1, std::memory_order_relaxed);
    return id;
}

void sleep_ms(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

unsigned hardware_threads() {
    unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

struct Thread::Impl {
    std::thread thread;
    std::atomic<std::uint32_t> id{0};
};

Thread::Thread() : impl_(std::make_unique<Impl>()) {}

Thread::~Thread() { join(); }

bool Thread::start(std::function<void()> body) {
    if (impl_->thread.joinable() || !body) return false;
    try {
        impl_->thread = std::thread([impl = impl_.get(), body = std::move(body)] {
            impl->id.store(current_thread_id(), std::memory_order_release);
            body();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool Thread::join() {
    if (!impl_->thread.joinable()) return false;
    impl_->thread.join();
    return true;
}

bool Thread::joinable() const { return impl_->thread.joinable(); }

bool Thread::set_affinity(std::uint64_t mask) {
    if (!impl_->thread.joinable() || mask == 0) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (unsigned i = 0; i < 64 && i < CPU_SETSIZE; ++i)
        if (mask & (std::uint64_t{1} << i)) CPU_SET(i, &set);
    return pthread_setaffinity_np(impl_->thread.native_handle(), sizeof(set), &set) == 0;
}

std::uint32_t Thread::id() const { return impl_->id.load(std::memory_order_acquire); }

}  // namespace os
