/*
 * Draws the monitor's panel as one batch of coloured quads: a background, then a horizontal bar
 * for each line, and on request the labels through a text plugin. A renderer has to be registered
 * by init before draw accepts it, and cleanup or drop_all withdraws it. The colours, the viewport
 * and the set of registered renderers share one mutex, which draw holds while it builds the
 * geometry and gives up before it calls the renderer. The processors' busy share is measured here
 * too, with state of its own that all callers share.
 */
#include "gpu_overlay.h"

#include <algorithm>
#include <cmath>

#include "tdc/font.h"
#include "tdc/freetypegl_plugin.h"
#include "tdc/overlay.h"
#include "tdc/renderer.h"
#include "tdc/system_info.h"

namespace gpu_monitor {

namespace {

// Red goes in the lowest byte and alpha in the highest: {1, 0, 0, 1} becomes 0xFF0000FF, and an
// alpha of 0.5 becomes 128, as 127.5 is rounded up.
tdc::u32 rgba8(const Rgba& c) {
    auto byte = [](float v) {
        if (!(v > 0.0f)) return 0u;  // NaN too
        return static_cast<tdc::u32>(std::lround(std::min(v, 1.0f) * 255.0f));
    };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

// NaN fails the comparison and gives 0, so it cannot reach the geometry.
float clamped_share(float share) { return share > 0.0f ? std::min(share, 1.0f) : 0.0f; }

// Corners in the order top left, top right, bottom right, bottom left.
void add_quad(tdc::OverlayBatch::List& list, float x0, float y0, float x1, float y1,
              const tdc::u32 (&colour)[4]) {
    // Taken before the corners are added, so the indices point at this quad: the second one in a
    // list has base 4 and the indices 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<tdc::u16>(list.vertices.size());
    list.vertices.push_back({x0, y0, 0, 0, colour[0]});
    list.vertices.push_back({x1, y0, 0, 0, colour[1]});
    list.vertices.push_back({x1, y1, 0, 0, colour[2]});
    list.vertices.push_back({x0, y1, 0, 0, colour[3]});
    for (tdc::u16 i : {0, 1, 2, 0, 2, 3}) list.indices.push_back(static_cast<tdc::u16>(base + i));
}

// The most bars one draw takes, so that its indices stay 16-bit.
constexpr size_t kMaxLines = 1024;

}  // namespace

Overlay::Overlay() {
    // Until a colour is set, the background is half-transparent black.
    for (Rgba& c : quad_) c = {0.0f, 0.0f, 0.0f, 0.5f};
    const Rgba defaults[kGpuDataColours] = {{0.2f, 0.8f, 0.2f, 1.0f}, {0.9f, 0.6f, 0.1f, 1.0f},
                                            {0.9f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.5f, 0.9f, 1.0f},
                                            {0.8f, 0.8f, 0.2f, 1.0f}, {0.7f, 0.3f, 0.9f, 1.0f},
                                            {0.2f, 0.8f, 0.8f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f}};
    std::copy(std::begin(defaults), std::end(defaults), data_);
}

bool Overlay::init(tdc::Renderer* renderer) {
    if (!renderer) return false;
    std::lock_guard guard(lock_);
    started_.insert(renderer);  // a second init keeps what the first started
    return true;
}

bool Overlay::cleanup(tdc::Renderer* renderer) {
    std::lock_guard guard(lock_);
    // False when the renderer was not started or has already been cleaned up.
    return started_.erase(renderer) > 0;
}

void Overlay::drop_all() {
    std::lock_guard guard(lock_);
    started_.clear();
}

void Overlay::set_viewport(int x, int y, int width, int height) {
    std::lock_guard guard(lock_);
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = width;
    viewport_[3] = height;
}

void Overlay::set_quad_colour(const Rgba& c) {
    std::lock_guard guard(lock_);
    for (Rgba& v : quad_) v = c;
}

void Overlay::set_quad_vertex_colour(tdc::u64 vertex, const Rgba& c) {
    std::lock_guard guard(lock_);
    // The order is that of add_quad: 0 top left, 1 top right, 2 bottom right, 3 bottom left. Other
    // numbers are ignored, while set_data_colour reports them with false.
    if (vertex < 4) quad_[vertex] = c;
}

bool Overlay::set_data_colour(tdc::u64 index, const Rgba& c) {
    std::lock_guard guard(lock_);
    if (index >= kGpuDataColours) return false;
    data_[index] = c;
    return true;
}

bool Overlay::draw(tdc::Renderer* renderer, tdc::RenderWindow* window, int x, int y, int width, int height,
                   const std::vector<DataLine>& lines, tdc::Plugin* text_plugin, tdc::Node* text_object) {
    if (!renderer) return false;
    if (!window) window = renderer->get_current_render_window();
    tdc::OverlayBatch batch;
    batch.lists.resize(1);
    tdc::OverlayBatch::List& list = batch.lists[0];
    {
        std::lock_guard guard(lock_);
        // Checked under the lock, as init and cleanup may change the set from another thread.
        if (!started_.count(renderer) || !window) return false;
        // The background in the viewport; before one is set (or for an empty one), the panel's own.
        const bool own = viewport_[2] > 0 && viewport_[3] > 0;
        const float qx = static_cast<float>(own ? viewport_[0] : x),
                    qy = static_cast<float>(own ? viewport_[1] : y);
        const float qw = static_cast<float>(own ? viewport_[2] : width);
        const float qh = static_cast<float>(own ? viewport_[3] : height);
        // The background is added first, so that the bars come after it in the index list and are
        // drawn over it.
        if (qw > 0 && qh > 0) {
            const tdc::u32 corners[4] = {rgba8(quad_[0]), rgba8(quad_[1]), rgba8(quad_[2]), rgba8(quad_[3])};
            add_quad(list, qx, qy, qx + qw, qy + qh, corners);
        }
        // With 1024 bars and the background there are at most 4100 vertices, far below the 65536
        // that a 16-bit index can reach.
        const size_t n = std::min(lines.size(), kMaxLines);
        const float inner_w = static_cast<float>(width - 2 * kOverlayPadding);
        const float inner_h = static_cast<float>(height - 2 * kOverlayPadding);
        // A panel no larger than its padding gets no bars; its background may still be drawn.
        if (n > 0 && inner_w > 0 && inner_h > 0) {
            const float row = inner_h / static_cast<float>(n);
            for (size_t i = 0; i < n; ++i) {
                const float length = inner_w * clamped_share(lines[i].share);
                const float top = static_cast<float>(y + kOverlayPadding) + row * static_cast<float>(i);
                // Two units of each row are left as a gap: an inner height of 60 with 3 lines
                // gives rows of 20 and bars of 18. Very thin rows still get a bar of height 1.
                const float bottom = top + std::max(row - 2.0f, 1.0f);
                // A share of 0 adds no quad but keeps its row, so the other bars and the labels
                // stay in place.
                if (length <= 0) continue;
                // The colours start over when there are more lines than colours.
                const tdc::u32 c = rgba8(data_[i % kGpuDataColours]);
                const float left = static_cast<float>(x + kOverlayPadding);
                add_quad(list, left, top, left + length, bottom, {c, c, c, c});
            }
        }
    }
    const float dw = static_cast<float>(window->get_width()), dh = static_cast<float>(window->get_height());
    bool ok = true;
    // With neither a background nor a bar the renderer is not called, and that counts as success.
    if (!list.indices.empty()) {
        tdc::OverlayCommand command;
        command.clip[2] = dw;
        command.clip[3] = dh;
        command.index_count = static_cast<tdc::u32>(list.indices.size());
        list.commands.push_back(command);
        batch.display_size[0] = dw;
        batch.display_size[1] = dh;
        std::vector<tdc::OverlayList> views;
        ok = renderer->overlay_draw(renderer->get_current_renderer_gpu(), window, batch.view(views));
        if (!ok) return false;
    }
    // Text is optional: without both a plugin and a font the result is that of the bars.
    if (!text_plugin || !text_object) return ok;
    auto* text = dynamic_cast<tdc::FreeTypeGlPlugin*>(text_plugin);
    auto* font =
        text_object->get_type() == tdc::NODE_TYPE_FONT ? static_cast<tdc::Font*>(text_object) : nullptr;
    // The wrong kind of plugin or node gives false, although the bars have been drawn by then.
    if (!text || !font) return false;
    // The same count and row height as for the bars, so label i falls on bar i.
    const size_t n = std::min(lines.size(), kMaxLines);
    const float inner_h = static_cast<float>(height - 2 * kOverlayPadding);
    const float row = n ? inner_h / static_cast<float>(n) : 0.0f;
    ok = text->text_clear(renderer, font);
    for (size_t i = 0; ok && i < n; ++i) {
        // Row i ends at row * (i + 1), and the text sits 3 units above that: with rows of 20 the
        // first baseline is 17 below the inner top.
        const float baseline =
            static_cast<float>(y + kOverlayPadding) + row * static_cast<float>(i + 1) - 3.0f;
        ok = text->text2d_add(font, static_cast<float>(x + kOverlayPadding + 2), baseline, 1.0f, 1.0f, 1.0f,
                              1.0f, lines[i].label.c_str());
    }
    return ok && text->text_render(renderer, font);
}

// The counters only grow, so the share is the growth in busy ticks over the growth in all ticks
// since the last measurement, summed over the processors: 30 busy of 120 gives 0.25.
float cpu_busy_share() {
    // Frames come faster than the kernel's ticks: the share is measured over at least this many.
    constexpr unsigned long long kMinTicks = 50;
    static std::mutex lock;
    static tdc::utils::CpuTimes last;
    static float share = 0.0f;
    tdc::utils::CpuTimes all;
    for (const tdc::utils::CpuTimes& t : tdc::utils::read_cpu_times("/proc/stat")) {
        all.busy += t.busy;
        all.total += t.total;
    }
    std::lock_guard guard(lock);
    // Counts that went backwards would wrap the unsigned differences, so the measurement starts
    // again from zero. If nothing could be read, the total is 0 and so is the share.
    if (all.total < last.total || all.busy < last.busy) last = {};  // not the same processors' counts
    const unsigned long long total = all.total - last.total;
    // Too few ticks give the previous share. last is left alone, so short gaps add up until they
    // reach 50. The first call has nothing to compare with and measures from the start of the
    // counters.
    if (total < kMinTicks && last.total != 0) return share;
    share = total ? static_cast<float>(static_cast<double>(all.busy - last.busy) / static_cast<double>(total))
                  : 0.0f;
    last = all;
    return share;
}

}  // namespace gpu_monitor
