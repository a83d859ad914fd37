// The artifact-scanner plugin file (what it answers: tdc/artifact_scanner.h; the counting rule:
// artifact_count.h). The render target's colour buffer is read back through the renderer on the
// calling thread, which holds the renderer's context; a threaded scan counts on the plugin's
// thread, one scan at a time (a scan asked for while one runs is skipped). The count of the last
// finished scan is kept (0 before any). Slot 9 joins the thread and forgets the render target when
// the renderer is the one its last scan used, or when no scan used one yet.

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "artifact_count.h"
#include "tdc/artifact_scanner.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"

namespace artifact_scanner {

class Scanner final : public tdc::ArtifactScannerPlugin {
public:
    ~Scanner() override { join(); }

    void set_render_target(tdc::GpuRenderTarget* target) override {
        std::lock_guard hold(mutex_);
        target_ = target;
        target_renderer_ = nullptr;
    }

    void scan(tdc::Renderer* renderer, bool flag) override {
        std::vector<float> rgba;
        size_t width = 0, height = 0;
        if (!read(renderer, &rgba, &width, &height)) return;
        result_.store(count_artifacts(rgba, width, height, flag));
    }

    void scan_threaded(tdc::Renderer* renderer, bool flag) override {
        if (running_.load()) return;
        join();
        std::vector<float> rgba;
        size_t width = 0, height = 0;
        if (!read(renderer, &rgba, &width, &height)) return;
        running_.store(true);
        worker_ = std::thread([this, image = std::move(rgba), width, height, flag] {
            result_.store(count_artifacts(image, width, height, flag));
            running_.store(false);
        });
    }

    int get_scan_result() override { return result_.load(); }
    void reset() override { result_.store(0); }

    void cleanup(tdc::Renderer* renderer) override {
        join();
        std::lock_guard hold(mutex_);
        if (!target_renderer_ || target_renderer_ == renderer) {
            target_ = nullptr;
            target_renderer_ = nullptr;
        }
    }

    void terminate() override {
        join();
        std::lock_guard hold(mutex_);
        target_ = nullptr;
        target_renderer_ = nullptr;
    }

private:
    void join() {
        if (worker_.joinable()) worker_.join();
    }

    // The target's first colour buffer as RGBA floats, through a texture that shares it.
    bool read(tdc::Renderer* renderer, std::vector<float>* rgba, size_t* width, size_t* height) {
        std::lock_guard hold(mutex_);
        if (!renderer) return refuse("scan", "no renderer");
        if (!target_) return refuse("scan", "no render target was given");
        target_renderer_ = renderer;
        auto* texture = new tdc::Texture;
        bool ok = texture->init_color_texture_from_render_target_v2(renderer, target_, 0) &&
                  renderer->gpu_mem_to_cpu_mem_pf34(texture->get_data_ptr());
        const float* pixels = ok ? texture->get_float_pixels() : nullptr;
        if (pixels) {
            *width = texture->get_width();
            *height = texture->get_height();
            rgba->assign(pixels, pixels + *width * *height * texture->get_channels());
            ok = texture->get_channels() == 4;
        }
        texture->release();
        return (ok && pixels) || refuse("scan", "the render target's colour buffer was not read back");
    }

    std::mutex mutex_;  // the render target and its renderer
    tdc::GpuRenderTarget* target_ = nullptr;
    tdc::Renderer* target_renderer_ = nullptr;
    std::atomic<int> result_{0};
    std::atomic<bool> running_{false};
    std::thread worker_;  // started and joined on the engine's calling thread only
};

}  // namespace artifact_scanner

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new artifact_scanner::Scanner; }
