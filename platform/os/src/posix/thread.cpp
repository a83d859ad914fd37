/*
 * Provides thread ids, handles, processor affinity and a joinable thread class. Ids are small
 * numbers given out by this code, not the system's. Handles point to records kept in a table for
 * the life of the process, so one can still be checked after its thread has ended. The Thread
 * class instead works on the std::thread it owns.
 */
#include "os/thread.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_set>

namespace os {

// A thread gets its number on its first call and keeps it. Counting starts at 1, which leaves 0 to
// mean no thread; relaxed order is enough because the numbers need only be distinct.
std::uint32_t current_thread_id() {
    static std::atomic<std::uint32_t> next{1};
    thread_local const std::uint32_t id = next.fetch_add(1, std::memory_order_relaxed);
    return id;
}

void sleep_ms(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

unsigned hardware_threads() {
    // The library may answer 0 when the count is unknown.
    unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

namespace {

// Bit i stands for processor i: mask 5 selects processors 0 and 2. Processors from 64 up cannot be
// named.
cpu_set_t cpu_set_of(std::uint64_t mask) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (unsigned i = 0; i < 64 && i < CPU_SETSIZE; ++i)
        if (mask & (std::uint64_t{1} << i)) CPU_SET(i, &set);
    return set;
}

bool pin(pthread_t thread, std::uint64_t mask) {
    if (mask == 0) return false;
    const cpu_set_t set = cpu_set_of(mask);
    return pthread_setaffinity_np(thread, sizeof(set), &set) == 0;
}

// Never freed once it is in the table, so its address is not reused and an old handle cannot come
// to mean a newer thread. The id and pthread_t are set before insertion and then stay unchanged.
struct HandleRecord {
    std::uint32_t id = 0;
    pthread_t thread{};
    bool running = true;  // under the table's mutex
};

struct HandleTable {
    std::mutex mutex;
    std::unordered_set<const HandleRecord*> known;
};

// Never destroyed, as the records it knows: threads may still end while the process exits.
HandleTable& handle_table() {
    static auto* table = new HandleTable;
    return *table;
}

// Marks the thread's record ended when the thread ends; its pthread_t is never used after that.
struct HandleOwner {
    HandleRecord* record = nullptr;
    ~HandleOwner() {
        if (!record) return;
        HandleTable& t = handle_table();
        std::lock_guard lock(t.mutex);
        record->running = false;
    }
};

// Stays null in threads that never ask for their handle, and their end then touches no table.
thread_local HandleOwner t_handle;

}  // namespace

// Creates the record on the first call and returns the same pointer afterwards; null means memory
// ran out, and a later call tries again.
void* current_thread_handle() {
    if (t_handle.record) return t_handle.record;
    auto* record = new (std::nothrow) HandleRecord;
    if (!record) return nullptr;
    record->id = current_thread_id();
    record->thread = pthread_self();
    HandleTable& t = handle_table();
    try {
        std::lock_guard lock(t.mutex);
        t.known.insert(record);
    } catch (const std::bad_alloc&) {
        delete record;
        return nullptr;
    }
    // Set only after the insertion succeeded, so the thread's end never touches a deleted record.
    t_handle.record = record;
    return record;
}

std::uint32_t thread_handle_id(const void* handle) {
    if (!handle) return 0;
    HandleTable& t = handle_table();
    std::lock_guard lock(t.mutex);
    const auto* record = static_cast<const HandleRecord*>(handle);
    // The pointer is looked up by value before it is read, so an unknown handle gives 0 without
    // being dereferenced. An ended thread still has its id.
    return t.known.count(record) ? record->id : 0;
}

bool set_current_thread_affinity(std::uint64_t mask) { return pin(pthread_self(), mask); }

bool set_thread_affinity(const void* handle, std::uint64_t mask) {
    if (!handle) return false;
    HandleTable& t = handle_table();
    // Held while pinning: the thread cannot end (and give up its pthread_t) meanwhile.
    std::lock_guard lock(t.mutex);
    const auto* record = static_cast<const HandleRecord*>(handle);
    // The order matters: known allows reading the record, and running allows using its pthread_t.
    return t.known.count(record) && record->running && pin(record->thread, mask);
}

// The new thread writes its id through a plain pointer to this object, which must therefore
// outlive it.
struct Thread::Impl {
    std::thread thread;
    std::atomic<std::uint32_t> id{0};
};

Thread::Thread() : impl_(std::make_unique<Impl>()) {}

// Waits for the body to finish; destroying a std::thread that is still joinable would terminate
// the process.
Thread::~Thread() { join(); }

// Refuses an empty body, and also a second start until join() was called, even if the first body
// has finished. False is returned too when the system cannot create the thread.
bool Thread::start(std::function<void()> body) {
    if (impl_->thread.joinable() || !body) return false;
    try {
        // The id is stored by the new thread itself, so id() may still answer 0 just after a first
        // start.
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

// Works only between start and join, while the native handle is valid.
bool Thread::set_affinity(std::uint64_t mask) {
    return impl_->thread.joinable() && pin(impl_->thread.native_handle(), mask);
}

// Keeps the last thread's id after join.
std::uint32_t Thread::id() const { return impl_->id.load(std::memory_order_acquire); }

}  // namespace os
