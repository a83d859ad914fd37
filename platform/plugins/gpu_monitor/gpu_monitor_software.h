/*
 * Implements the plugin interface by joining three parts: the card records of gpu_cards, the
 * context queries of gpu_gl and the drawing of Overlay. init() gathers the processor and system
 * facts and finds the cards, and has to finish before the update thread starts, since the thread
 * reads files_ without a lock. From then on readings come in by update(), which applies them
 * directly, or by the thread's snapshot. Drawing turns the records into labelled shares in
 * data_lines() and hands them to the overlay. Where both mutexes are needed, thread_lock_ is taken
 * before lock_.
 */
#pragma once
// The GPU monitor on the kernel's /proc and /sys (tdc/gpu_monitor.h says what it answers).
//
// Threads: the update thread samples the cards' sensors into a snapshot under the plugin's lock;
// the next call from the engine's side takes the snapshot over into the records, so the thread
// never writes a record that a caller may be reading.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gpu_cards.h"
#include "gpu_gl.h"
#include "gpu_overlay.h"
#include "tdc/gpu_monitor.h"
#include "tdc/system_info.h"

namespace gpu_monitor {

// A floor for the sampling period, so that an interval of 0 does not make the thread read sysfs
// without pause.
inline constexpr tdc::u64 kMinIntervalMs = 10;

// The cards are those under <sysfs_root>/class/drm.
class SoftwareMonitor final : public tdc::GpuMonitor {
public:
    explicit SoftwareMonitor(std::string sysfs_root = "/sys") : root_(std::move(sysfs_root)) {}
    // The thread works on this object's members, and destroying a std::thread that is still
    // joinable ends the program, so it is joined first.
    ~SoftwareMonitor() override { stop_thread(); }

    bool init() override {
        cpu_name_ = tdc::utils::get_cpu_name();
        cpu_mhz_ = tdc::utils::get_cpu_speed_mhz();
        logical_ = tdc::utils::get_cpu_logical_cores();
        physical_ = tdc::utils::get_cpu_physical_cores();
        // When the physical count is unknown (0), the logical count stands in for it.
        if (physical_ == 0) physical_ = logical_;
        os_name_ = tdc::utils::get_os_pretty_name();
        const std::string kernel = tdc::utils::get_kernel_name();
        // The separator is added only between two non-empty parts, so either one alone stands
        // without a stray comma.
        if (!kernel.empty()) os_name_ += (os_name_.empty() ? "" : ", ") + kernel;
        std::lock_guard lock(lock_);
        cards_ = find_cards(root_);
        // files_ keeps the order of cards_; apply() relies on this to give reading i to card i.
        for (const auto& card : cards_) files_.push_back(card->files);
        return true;
    }
    bool stop() override {
        stop_thread();
        // After this the overlay's draws return false until a renderer is started again.
        overlay_.drop_all();
        return true;
    }
    void terminate() override { stop_thread(); }

    void update() override {
        std::vector<Readings> now;
        now.reserve(files_.size());
        // The files are read before the lock is taken, so other callers do not wait for sysfs.
        for (const SensorFiles& f : files_) now.push_back(read_sensors(f));
        std::lock_guard lock(lock_);
        // Drops a snapshot still waiting, which the next call would otherwise put over the
        // readings applied here.
        has_snapshot_ = false;
        apply(now);
    }
    bool reset_gpus_sensors() override { return false; }

    bool start_update_thread(tdc::u64 interval) override {
        std::lock_guard lock(thread_lock_);
        // A running thread is left as it is, with its old period; to change the period, stop it
        // first.
        if (thread_.joinable()) return false;
        {
            std::lock_guard state(lock_);
            // An earlier stop leaves the flag set, and a new thread would then leave its loop at
            // once. It has to be cleared before the thread is created.
            stopping_ = false;
        }
        // An interval of 0 gives 10 ms and one of 500 gives 500 ms.
        const auto period = std::chrono::milliseconds(std::max(interval, kMinIntervalMs));
        thread_ = std::thread([this, period] { sample_loop(period); });
        return true;
    }
    bool stop_update_thread() override { return stop_thread(); }

    tdc::u64 get_num_gpus() override {
        std::lock_guard lock(lock_);
        take_snapshot();
        return cards_.size();
    }
    // Null past the last card. The pointer leads into a Card that stays in place, but its contents
    // are rewritten, without the caller holding a lock, by the next call that takes a snapshot, by
    // update() or by a draw.
    tdc::GpuMonitorGpuData* get_gpu_data(tdc::u64 gpu) override {
        std::lock_guard lock(lock_);
        take_snapshot();
        return gpu < cards_.size() ? &cards_[gpu]->data : nullptr;
    }

    const char* get_cpu_name() override { return cpu_name_.c_str(); }
    tdc::u64 get_cpu_speed_mhz() override { return cpu_mhz_; }
    // Asked for on every call, unlike the processor's name, speed and core counts, which init()
    // keeps.
    tdc::u64 get_cpu_mem_size_kb() override { return tdc::utils::get_mem_total_kb(); }
    tdc::u64 get_cpu_mem_size_mb() override { return get_cpu_mem_size_kb() / 1024; }
    tdc::u64 get_cpu_mem_available_size_kb() override { return tdc::utils::get_mem_available_kb(); }
    tdc::u32 get_cpu_logical_cores() override { return logical_; }
    tdc::u32 get_cpu_physical_cores() override { return physical_; }
    const char* get_os_name() override { return os_name_.c_str(); }

    const char* get_gl_vendor() override { return gl::vendor(); }
    const char* get_gl_renderer() override { return gl::renderer(); }
    const char* get_gl_version() override { return gl::version(); }
    tdc::u64 get_gl_num_extensions() override { return gl::extension_count(); }
    const char* get_gl_extension(tdc::u64 index) override { return gl::extension(index); }
    void get_gl_capability(const char* name, int* a, int* b, int* c, int* d) override {
        gl::capability(name, a, b, c, d);
    }

    // The overlay (gpu_overlay.h).
    bool gpu_monitor_init(tdc::Renderer* renderer) override { return overlay_.init(renderer); }
    bool gpu_monitor_cleanup(tdc::Renderer* renderer) override { return overlay_.cleanup(renderer); }
    void gpu_monitor_cleanup_prepare() override {}
    void set_viewport(int x, int y, int width, int height) override {
        overlay_.set_viewport(x, y, width, height);
    }
    void set_bkg_quad_color(float r, float g, float b, float a) override {
        overlay_.set_quad_colour({r, g, b, a});
    }
    void set_bkg_quad_vertex_color(tdc::u64 vertex, float r, float g, float b, float a) override {
        overlay_.set_quad_vertex_colour(vertex, {r, g, b, a});
    }
    bool set_gpu_data_color(tdc::u64 index, float r, float g, float b, float a) override {
        return overlay_.set_data_colour(index, {r, g, b, a});
    }
    bool draw_gpu_info_simplified(tdc::Renderer* renderer, tdc::RenderWindow* window, tdc::Node*, int x,
                                  int y, int width) override {
        std::vector<DataLine> lines = data_lines();
        // data_lines() always gives at least one line, so this only shortens the list: to the
        // first card's core usage, or to the processors' use without a card.
        lines.resize(1);
        return overlay_.draw(renderer, window, x, y, width, kSimplifiedHeight, lines);
    }
    bool draw_gpu_data_v1(tdc::Renderer* renderer, int x, int y, int width, int height, bool) override {
        // A null window makes the overlay use the renderer's current one.
        return overlay_.draw(renderer, nullptr, x, y, width, height, data_lines());
    }
    bool draw_gpu_data_v2(tdc::Renderer* renderer, int x, int y, int width, int height,
                          tdc::RenderWindow* window, tdc::Node*) override {
        return overlay_.draw(renderer, window, x, y, width, height, data_lines());
    }
    bool draw_gpu_data_v3(tdc::Renderer* renderer, int x, int y, int width, int height, tdc::Node*,
                          tdc::Node*, tdc::Node*, float, int, int, int) override {
        return overlay_.draw(renderer, nullptr, x, y, width, height, data_lines());
    }
    bool draw_gpu_data_v4(tdc::Renderer* renderer, int x, int y, int width, int height, tdc::Plugin* ftgl,
                          tdc::Node* font, tdc::Node*, tdc::Node*, float, int, int, int) override {
        // The only variant that passes on a text plugin and a font, so the others draw the bars
        // without labels.
        return overlay_.draw(renderer, nullptr, x, y, width, height, data_lines(), ftgl, font);
    }
    // Mesa offers no driver setting of vertical synchronisation to read or change.
    bool driver_settings_get_vsync_status(int*) override { return false; }
    bool driver_settings_set_vsync_status(int) override { return false; }
    // Kept and reported; the readings stay those of /proc and /sys.
    void set_external_data_source(tdc::u32 signature) override {
        // exchange() stores the new value and returns the old one in a single step, so repeating
        // the same signature writes no further trace line. The start value is 0, so a first call
        // with 0 is silent too.
        if (external_source_.exchange(signature) == signature) return;
        const char* tool = signature == 0x4D41484Du ? "MAHM" : signature == 0x5A4B484Du ? "ZKHM" : "none";
        tracef("GpuMonitor: external data source %s (0x%08X) kept; the readings stay those of /proc and /sys",
               tool, signature);
    }
    tdc::u32 external_data_source() const { return external_source_.load(); }

private:
    // Each card's core usage, memory use and temperature, as shares of 100 (of the memory size for
    // the memory); the processors' use when there is no card.
    std::vector<DataLine> data_lines() {
        std::vector<DataLine> lines;
        {
            // The lock covers only the reading of the records. The lines are copies, so the
            // processor sampling and the drawing that follow run without it.
            std::lock_guard lock(lock_);
            take_snapshot();
            for (const auto& card : cards_) {
                const tdc::GpuMonitorGpuData& d = card->data;
                // The length is bounded by the field's size, so the read stays inside the array
                // even without a terminating zero.
                const std::string name(d.full_name, strnlen(d.full_name, sizeof d.full_name));
                // With a size of 8192 and 6144 available, 2048 / 8192 gives a share of 0.25. The
                // min keeps the unsigned subtraction from wrapping, and a size of 0 gives 0 and no
                // division.
                const float memory =
                    d.memory_size
                        ? static_cast<float>(d.memory_size - std::min(d.memory_available, d.memory_size)) /
                              static_cast<float>(d.memory_size)
                        : 0.0f;
                lines.push_back({name + ": core " + percent(d.usages[0].value), d.usages[0].value / 100.0f});
                lines.push_back({name + ": memory " + percent(memory * 100.0f), memory});
                // 65.4 degrees gives the label "65 C" and a bar of 0.654; the overlay cuts shares
                // above 1.
                lines.push_back(
                    {name + ": " + std::to_string(static_cast<int>(d.temperatures[0].value)) + " C",
                     d.temperatures[0].value / 100.0f});
            }
        }
        if (lines.empty()) {
            const float cpu = cpu_busy_share();
            lines.push_back({"CPU: " + percent(cpu * 100.0f), cpu});
        }
        return lines;
    }
    static std::string percent(float v) {
        // 37.6 gives "38%". Negative, NaN and very large values fail the comparisons and give
        // "0%", which keeps out of lround what does not fit its result.
        return std::to_string(v > 0 && v < 1e6f ? static_cast<int>(std::lround(v)) : 0) + "%";
    }

    // Call with lock_ held. The shorter of the two lists sets the limit.
    void apply(const std::vector<Readings>& readings) {
        for (size_t i = 0; i < cards_.size() && i < readings.size(); ++i)
            apply_readings(*cards_[i], readings[i]);
    }
    // Under lock_.
    void take_snapshot() {
        // The flag is cleared as the snapshot is used, so each sampling reaches the records once
        // and later calls cost nothing.
        if (!has_snapshot_) return;
        has_snapshot_ = false;
        apply(snapshot_);
    }

    // The first sampling is taken at once, and the period is then counted from its end, so a full
    // cycle lasts the period plus the reading time.
    void sample_loop(std::chrono::milliseconds period) {
        std::unique_lock lock(lock_);
        while (!stopping_) {
            // Reading sysfs can take a while; holding the lock here would keep every caller
            // waiting.
            lock.unlock();
            std::vector<Readings> now;
            now.reserve(files_.size());
            for (const SensorFiles& f : files_) now.push_back(read_sensors(f));
            lock.lock();
            // Replaces a snapshot that nobody has taken, so only the newest one is kept and they
            // do not pile up.
            snapshot_ = std::move(now);
            has_snapshot_ = true;
            // Waiting releases the lock. The predicate is tested before sleeping, so a stop
            // requested during the reading is seen at once, and a spurious wake-up does not cut
            // the period short.
            wake_.wait_for(lock, period, [this] { return stopping_; });
        }
    }

    bool stop_thread() {
        // Held through the join, so no start or second stop can come in between. The sampling
        // thread never takes this mutex, so the join does not wait on itself.
        std::lock_guard lock(thread_lock_);
        if (!thread_.joinable()) return false;
        {
            // Setting the flag under lock_ means the loop cannot miss it between its test and its
            // wait. The scope ends before the join, because the thread needs lock_ to wake and
            // leave.
            std::lock_guard state(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
        return true;
    }

    const std::string root_;
    std::string cpu_name_, os_name_;
    tdc::u64 cpu_mhz_ = 0;
    tdc::u32 logical_ = 0, physical_ = 0;
    // Fixed by init: the cards' sensor files, read by the update thread without the lock.
    std::vector<SensorFiles> files_;

    std::mutex lock_;  // the records, the snapshot and the stop request
    // Held by pointer, so that the addresses given out by get_gpu_data() do not depend on the
    // vector's storage.
    std::vector<std::unique_ptr<Card>> cards_;
    std::vector<Readings> snapshot_;
    bool has_snapshot_ = false;
    bool stopping_ = false;
    std::condition_variable wake_;

    std::mutex thread_lock_;  // starts and stops
    std::thread thread_;

    Overlay overlay_;
    // Atomic because it is set and read without either mutex.
    std::atomic<tdc::u32> external_source_{0};
};

}  // namespace gpu_monitor
