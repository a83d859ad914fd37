#pragma once
// Blocks in the layout the monitoring tools publish, written into POSIX shared-memory objects of
// the test's own names, which the engine is pointed at.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "api/hardware/rt_state.h"
#include "tdn/rt.h"

namespace rt_test {

struct Entry {
    std::string source;
    float value = 0.0f;
    u32 gpu = 0;
};

// The header's fields follow from the lists unless a test sets them.
struct Block {
    u32 signature = kRtSignatureMa;
    u32 version = 0x20000;
    u32 header_size = 32;
    u32 entry_size = 1324;
    u32 gpu_entry_size = 1024;
    std::vector<Entry> entries;
    std::vector<std::string> gpus;

    static Block zk() {
        Block b;
        b.signature = kRtSignatureZk;
        b.version = 0x10000;
        return b;
    }

    // The header grown so that the GPU entries end exactly at `size` (a page boundary, say).
    Block& ending_at(u32 size) {
        const u32 body =
            static_cast<u32>(entries.size()) * entry_size + static_cast<u32>(gpus.size()) * gpu_entry_size;
        header_size = size - body;
        return *this;
    }

    std::vector<unsigned char> bytes() const {
        const size_t entries_at = header_size;
        const size_t gpus_at = entries_at + entries.size() * entry_size;
        const size_t end = gpus_at + gpus.size() * gpu_entry_size;
        std::vector<unsigned char> b(std::max<size_t>(end, 32), 0);
        auto put = [&](size_t at, const void* v, size_t n) {
            if (at + n <= b.size()) std::memcpy(b.data() + at, v, n);
        };
        const u32 head[8] = {signature,
                             version,
                             header_size,
                             static_cast<u32>(entries.size()),
                             entry_size,
                             0,
                             static_cast<u32>(gpus.size()),
                             gpu_entry_size};
        put(0, head, sizeof head);
        for (size_t e = 0; e < entries.size(); ++e) {
            const size_t at = entries_at + e * entry_size;
            put(at, entries[e].source.data(), std::min<size_t>(entries[e].source.size(), entry_size));
            put(at + 1300, &entries[e].value, 4);
            put(at + 1316, &entries[e].gpu, 4);
        }
        for (size_t g = 0; g < gpus.size(); ++g) {
            const size_t at = gpus_at + g * gpu_entry_size + 520;
            if (gpu_entry_size > 520)
                put(at, gpus[g].data(), std::min<size_t>(gpus[g].size(), gpu_entry_size - 520));
        }
        return b;
    }
};

// One published object of a name unique to the process; removed with the publisher.
class Published {
public:
    explicit Published(const std::string& tag) {
        static std::atomic<int> next{0};
        name_ = "tdn-rt-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
    }
    ~Published() { unpublish(); }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const std::string& name() const { return name_; }

    // A new object of exactly the block's bytes (or `size` bytes, zero-padded) under the name; a
    // mapping of the old one stays as it was.
    bool publish(const Block& block, size_t size = 0) { return publish_bytes(block.bytes(), size); }
    bool publish_bytes(std::vector<unsigned char> bytes, size_t size = 0) {
        unpublish();
        if (size > bytes.size()) bytes.resize(size, 0);
        const int fd = ::shm_open(("/" + name_).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return false;
        bool ok = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
        if (ok) {
            void* at = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            ok = at != MAP_FAILED;
            if (ok) {
                std::memcpy(at, bytes.data(), bytes.size());
                map_ = static_cast<unsigned char*>(at);
                size_ = bytes.size();
            }
        }
        ::close(fd);
        published_ = true;
        return ok;
    }
    // Writes the block into the object as it is (zero-padded to its size), as a tool updates it.
    bool rewrite(const Block& block) {
        const std::vector<unsigned char> b = block.bytes();
        if (!map_ || b.size() > size_) return false;
        std::memset(map_, 0, size_);
        std::memcpy(map_, b.data(), b.size());
        return true;
    }
    void unpublish() {
        if (map_) ::munmap(map_, size_);
        map_ = nullptr;
        size_ = 0;
        if (published_) ::shm_unlink(("/" + name_).c_str());
        published_ = false;
    }

private:
    std::string name_;
    unsigned char* map_ = nullptr;
    size_t size_ = 0;
    bool published_ = false;
};

// The engine reads the two objects of this fixture's names, disconnected and with no records at
// the start and the end of each test.
class RtTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdn::rt::rt_set_object_names(ma.name(), zk.name());
        reset();
    }
    void TearDown() override {
        reset();
        tdn::rt::rt_set_object_names("", "");
    }
    static void reset() {
        tdn::rt::RtMonitorState& s = tdn::rt::rt_state();
        tdn_rt_disconnect();
        std::lock_guard guard(s.lock);
        s.records.clear();
        s.cpu_temperature = 0.0f;
        s.cpu_usage = 0.0f;
    }
    // A copy of the records, taken under the state's lock.
    static std::vector<tdn::rt::RtGpuRecord> records() {
        tdn::rt::RtMonitorState& s = tdn::rt::rt_state();
        std::lock_guard guard(s.lock);
        return s.records;
    }

    Published ma{"ma"}, zk{"zk"};
};

}  // namespace rt_test
