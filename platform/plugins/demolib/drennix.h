#pragma once
// The drennix GPU stress test of the demo-library plugin: a field of lit tori drawn instanced
// through the renderer it is given, with a pixel stage that loops over a number of iterations
// before it shades.
//
// Slot 11's values: cfg1 the grid's columns and cfg2 its rows (each 1 to 256; 0 keeps 8), cfg3
// the pixel stage's iterations (0 to 100000), cfg4 the instances per draw (0: all in one), cfg5
// the tori's scale (0 keeps 1). Slot 22's values: run1 the rotation speed and run2 the light's
// speed, in radians per unit of slot 24's value (the demo's time), run3 the frames between colour
// changes (0: never). A grid larger than the limits, or a negative iteration count, is clamped.
//
// The built-in program (and one loaded by slot 15, in the one-file format of tdc/gpu_program.h,
// with a vertex and a pixel stage) reads: location 0 the position and 2 the normal (vec3 each, per
// vertex); per instance, location 4 (x, y, scale, angle), 5 (red, green, blue, iterations), 7 the
// light's direction and 10 to 13 the columns of the clip matrix (the camera's projection times its
// view, or a built-in view that shows the whole grid when there is no camera). Its colour goes to
// output 0. The stages are GLSL 4.50 with explicit locations, which both the OpenGL and the Vulkan
// renderers build.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tdc/buffer_object.h"
#include "tdc/gpu_program.h"
#include "tdc/types.h"

namespace tdc {
class Node;
class Renderer;
}  // namespace tdc

namespace demolib_plugin {

// The largest program file read.
inline constexpr tdc::u64 kDrennixMaxProgramBytes = 1u << 20;

using ProgressFn = void (*)(float, const char*);

class Drennix {
public:
    void configure(tdc::u64 columns, tdc::u64 rows, int iterations, int per_draw, float scale);
    // Reads a program file in place of the built-in program; false with a reason.
    bool load_program_file(const char* path, std::string* why);
    bool build_meshes(tdc::Renderer* renderer, float share, ProgressFn increment, std::string* why);
    bool build_program(tdc::Renderer* renderer, float share, ProgressFn increment, std::string* why);
    bool finalize(tdc::Renderer* renderer, std::string* why) const;
    bool set_params(float rotation, float light, int frames_per_colour);
    bool render(tdc::Renderer* renderer, float time, tdc::Node* camera, std::string* why);
    void cleanup(tdc::Renderer* renderer);
    tdc::Renderer* renderer() const { return renderer_; }
    // The grid's instances, for the tests' share of the window.
    tdc::u32 instances() const { return columns_ * rows_; }

private:
    tdc::u32 columns_ = 8, rows_ = 8;
    int iterations_ = 16;
    tdc::u32 per_draw_ = 0;
    float scale_ = 1.0f;
    float rotation_ = 1.0f, light_speed_ = 0.5f;
    int frames_per_colour_ = 0;
    tdc::u64 frames_ = 0;
    std::string vertex_, pixel_;  // a loaded program's stages; empty: the built-in one

    tdc::Renderer* renderer_ = nullptr;
    tdc::BufferObjectPtr vertices_, indices_, instance_buffer_;
    tdc::u32 index_count_ = 0;
    std::unique_ptr<tdc::GpuProgramData> program_;
};

}  // namespace demolib_plugin
