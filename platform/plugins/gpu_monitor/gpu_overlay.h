#pragma once
// The software GPU monitor's data overlay: a background quad and one usage bar per data line,
// drawn as 2D triangles through the renderer's overlay draw (so on every renderer), and for the
// fourth drawing the lines' labels through the FreeType-GL plugin. tdc/gpu_monitor.h says what is
// drawn where.
//
// The overlay keeps no GPU object: each drawing hands its vertices to the renderer for that draw
// only, so a renderer whose window went without a cleanup leaves nothing behind that points into it.

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tdc/gpu_monitor.h"

namespace gpu_monitor {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// One bar: what it shows, its share of the bar's full length (0 to 1) and its colour index.
struct DataLine {
    std::string label;
    float share = 0;
};

inline constexpr int kOverlayPadding = 4;     // between the panel's edge and its bars
inline constexpr int kSimplifiedHeight = 16;  // the simplified drawing's one row
inline constexpr tdc::u64 kGpuDataColours = 8;

class Overlay {
public:
    Overlay();

    bool init(tdc::Renderer* renderer);
    bool cleanup(tdc::Renderer* renderer);
    // The plugin's stop: every overlay ends.
    void drop_all();

    void set_viewport(int x, int y, int width, int height);
    void set_quad_colour(const Rgba& c);
    void set_quad_vertex_colour(tdc::u64 vertex, const Rgba& c);
    bool set_data_colour(tdc::u64 index, const Rgba& c);

    // The panel at (x, y, width, height) with these lines; false for a renderer without a started
    // overlay, without a current render window, or whose draw fails. With a text object and the
    // FreeType-GL plugin, the lines' labels are written into it and drawn over the bars.
    bool draw(tdc::Renderer* renderer, tdc::RenderWindow* window, int x, int y, int width, int height,
              const std::vector<DataLine>& lines, tdc::Plugin* text_plugin = nullptr,
              tdc::Node* text_object = nullptr);

private:
    std::mutex lock_;
    std::set<tdc::Renderer*> started_;
    int viewport_[4] = {0, 0, 0, 0};
    Rgba quad_[4];
    Rgba data_[kGpuDataColours];
};

// The busy share of all processors from /proc/stat, over the time since the last measure (since
// boot at the first) once at least 50 ticks have passed; until then the last share again. 0 when
// the file does not read.
float cpu_busy_share();

}  // namespace gpu_monitor
