#pragma once
// The geometry seam on either renderer: the recording renderer (calls read from the journal) or
// the OpenGL renderer on headless contexts (pixels read from the presented image). A test asks the
// backend for renderers and windows and for what it can see of buffer objects.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fakes/captured_traces.h"
#include "gl_functions.h"
#include "gl_renderer.h"
#include "null_renderer.h"
#include "tdc/journal.h"
#include "tdc/kernel.h"
#include "tdc/log.h"
#include "tdc/renderer.h"

namespace seam {

using tdc::u32;
using tdc::u64;
using tdc::u8;
using Rgba = std::array<u8, 4>;
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Windows are 16 pixels square; the centre of pixel p in normalised device coordinates.
constexpr u32 kSize = 16;
constexpr float ndc(u32 p) { return (static_cast<float>(p) + 0.5f) / kSize * 2.0f - 1.0f; }
// The presented image's rows run downwards, OpenGL's y upwards.
constexpr u32 row_of(u32 gl_y) { return kSize - 1 - gl_y; }

using Traces = test_fakes::CapturedTraces;

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool gl() const = 0;

    // Disposes every window and shuts every renderer down.
    void close() {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            it->first->render_window_dispose_final(it->second);
            it->first->render_window_dispose(it->second);
        }
        windows_.clear();
        for (auto it = renderers_.rbegin(); it != renderers_.rend(); ++it) destroy(*it);
        renderers_.clear();
    }

    tdc::Renderer* add_renderer() {
        tdc::Renderer* r = make();
        if (r) renderers_.push_back(r);
        return r;
    }
    // Shuts the renderer down now; its windows are disposed by the first renderer later.
    void remove_renderer(tdc::Renderer* r) {
        std::erase(renderers_, r);
        for (auto& [owner, window] : windows_)
            if (owner == r) owner = renderers_.front();
        destroy(r);
    }

    // A created window of the renderer, current on this thread.
    tdc::RenderWindow* open(tdc::Renderer* r, tdc::RenderWindow* shared = nullptr) {
        tdc::RenderWindow* w = r->render_window_obtain();
        tdc::RenderWindowData data;
        data.width = data.height = kSize;
        EXPECT_TRUE(r->render_window_create(w, data, shared));
        windows_.emplace_back(r, w);
        EXPECT_TRUE(r->make_current(w, true));
        return w;
    }

    // Whether the name is still a buffer of the group, whose window is current on this thread.
    virtual bool is_buffer(tdc::Renderer* r, u32 group, u32 name) = 0;

protected:
    virtual tdc::Renderer* make() = 0;
    virtual void destroy(tdc::Renderer* r) = 0;
    std::vector<tdc::Renderer*> renderers_;
    std::vector<std::pair<tdc::Renderer*, tdc::RenderWindow*>> windows_;
};

class NullBackend : public Backend {
public:
    bool gl() const override { return false; }
    bool is_buffer(tdc::Renderer* r, u32 group, u32 name) override {
        return static_cast<tdc::NullRenderer*>(r)->has_buffer(group, name);
    }

protected:
    tdc::Renderer* make() override { return new tdc::NullRenderer; }
    void destroy(tdc::Renderer* r) override { delete r; }
};

class GlBackend : public Backend {
public:
    bool gl() const override { return true; }
    bool is_buffer(tdc::Renderer*, u32, u32 name) override {
        const tdc::GlFunctions* gl = tdc::gl_current_functions();
        return gl && gl->glIsBuffer(name) == GL_TRUE;
    }

protected:
    tdc::Renderer* make() override {
        tdc::Renderer* r = tdc::Kernel::get().load_core_opengl_renderer_plugin();
        EXPECT_NE(r, nullptr);
        if (r) {
            EXPECT_TRUE(r->init());
        }
        return r;
    }
    void destroy(tdc::Renderer* r) override { EXPECT_EQ(tdc::Kernel::get().unload_plugin(r), 1); }
};

// A backend for one test, the journal on, and the traces shown when the test fails.
class BackendFixture {
protected:
    void start(const char* renderer) {
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
        if (std::strcmp(renderer, "gl") == 0)
            backend_ = std::make_unique<GlBackend>();
        else
            backend_ = std::make_unique<NullBackend>();
    }
    void stop(bool failed) {
        backend_->close();
        backend_.reset();
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        if (failed) std::fprintf(stderr, "traces:\n%s", traces_.all().c_str());
    }

    // The journal entries that start with one of the prefixes, in order.
    static std::vector<std::string> journal(const std::vector<std::string>& prefixes) {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            for (const std::string& p : prefixes)
                if (e.rfind(p, 0) == 0) {
                    out.push_back(e);
                    break;
                }
        return out;
    }

    Traces traces_;
    std::unique_ptr<Backend> backend_;
};

// Tests that run on both renderers take the renderer's name as their parameter.
class SeamTest : public ::testing::TestWithParam<const char*>, protected BackendFixture {
protected:
    void SetUp() override { start(GetParam()); }
    void TearDown() override { stop(HasFailure()); }
};

// Tests of one renderer.
template <const char* kRenderer>
class OneRendererTest : public ::testing::Test, protected BackendFixture {
protected:
    void SetUp() override { start(kRenderer); }
    void TearDown() override { stop(HasFailure()); }
};
inline constexpr char kGl[] = "gl";
inline constexpr char kNull[] = "null";
using GlSeamTest = OneRendererTest<kGl>;
using NullSeamTest = OneRendererTest<kNull>;

inline std::string renderer_name(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

// A buffer of the values, made by the renderer in the current window.
template <typename T>
tdc::BufferObjectPtr make_buffer(tdc::Renderer& r, u32 target, const std::vector<T>& values, u32 usage = 0) {
    return r.buffer_create(target, usage, values.size() * sizeof(T), values.data());
}

inline Rgba pixel(const tdc::PresentedImage& img, u32 x, u32 row) {
    const size_t i = (static_cast<size_t>(row) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

inline tdc::PresentedImage present(tdc::Renderer& r, tdc::RenderWindow* w) {
    tdc::PresentedImage img;
    EXPECT_TRUE(r.present(r.get_default_gpu(), w));
    EXPECT_TRUE(r.read_presented_image(w, &img));
    return img;
}

}  // namespace seam
