// The stress test's meshes, program and frames.

#include "drennix.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "tdc/camera.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace demolib_plugin {

namespace {

// Draws a grid of instanced tori whose pixel stage runs a set number of loop steps. configure,
// set_params and load_program_file only store values; build_meshes makes the torus buffers and
// records the renderer, and build_program refuses another renderer, so the meshes come first.
// render checks through finalize that both exist, then packs per-instance data from the stored
// values and issues one or more draws. A configure or set_params call therefore shows from the
// next render, while a loaded program file waits for the next build_program. cleanup drops the GPU
// objects but keeps the stored settings and stage texts.
constexpr float kPi = 3.14159265f;
constexpr tdc::u32 kRing = 24, kTube = 12;  // segments around the ring and the tube
// Bounds the grid to 65536 instances, so columns_ * rows_ fits 32 bits and a frame's instance data
// stays within 65536 * 112 = 7340032 bytes.
constexpr tdc::u32 kMaxSide = 256;
constexpr int kMaxIterations = 100000;

// Each vertex is scaled, turned about the x axis by placement.w, then moved in the xy plane. The
// normal gets the turn only, since a uniform positive scale leaves its direction unchanged.
constexpr const char* kVertexStage = R"(#version 450
layout(location = 0) in vec3 position;
layout(location = 2) in vec3 normal;
layout(location = 4) in vec4 placement;
layout(location = 5) in vec4 tint;
layout(location = 7) in vec4 light;
layout(location = 10) in vec4 clip0;
layout(location = 11) in vec4 clip1;
layout(location = 12) in vec4 clip2;
layout(location = 13) in vec4 clip3;
layout(location = 0) out vec3 shade_normal;
layout(location = 1) out vec4 shade_tint;
layout(location = 2) out vec3 shade_light;
void main() {
    float c = cos(placement.w), s = sin(placement.w);
    vec3 p = position * placement.z;
    vec3 r = vec3(p.x, c * p.y - s * p.z, s * p.y + c * p.z);
    vec3 n = vec3(normal.x, c * normal.y - s * normal.z, s * normal.y + c * normal.z);
    gl_Position = mat4(clip0, clip1, clip2, clip3) * vec4(r + vec3(placement.xy, 0.0), 1.0);
    shade_normal = n;
    shade_tint = tint;
    shade_light = light.xyz;
}
)";

// The chain's result adds less than 0.001 to the colour, as fract stays below 1. That keeps the
// loop from being dropped as dead code while the picture barely changes.
constexpr const char* kPixelStage = R"(#version 450
layout(location = 0) in vec3 shade_normal;
layout(location = 1) in vec4 shade_tint;
layout(location = 2) in vec3 shade_light;
layout(location = 0) out vec4 colour;
void main() {
    // The load: a chain of dependent steps, as many as asked.
    float acc = 0.0;
    int iterations = int(shade_tint.w);
    for (int i = 0; i < iterations; ++i) acc = fract(acc * 1.618 + 0.137 * float(i & 7));
    float diffuse = max(dot(normalize(shade_normal), normalize(shade_light)), 0.0);
    colour = vec4(shade_tint.rgb * (0.3 + 0.7 * diffuse) + vec3(acc * 0.001), 1.0);
}
)";

const float kPalette[][3] = {{0.9f, 0.3f, 0.2f}, {0.2f, 0.8f, 0.4f}, {0.3f, 0.5f, 1.0f}, {1.0f, 0.8f, 0.2f}};

// Column-major 4 x 4 product a * b.
std::array<float, 16> multiply(const float* a, const float* b) {
    // The braces zero the sums, which the loop only adds to. Row r of column c sits at c * 4 + r,
    // so out[13] is a[1] * b[12] + a[5] * b[13] + a[9] * b[14] + a[13] * b[15].
    std::array<float, 16> out{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) out[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return out;
}

}  // namespace

void Drennix::configure(tdc::u64 columns, tdc::u64 rows, int iterations, int per_draw, float scale) {
    // The limit is applied in 64 bits before the cast; the other way round, 2^32 + 5 would wrap to
    // 5 columns instead of becoming 256.
    columns_ = columns == 0 ? 8 : static_cast<tdc::u32>(std::min<tdc::u64>(columns, kMaxSide));
    rows_ = rows == 0 ? 8 : static_cast<tdc::u32>(std::min<tdc::u64>(rows, kMaxSide));
    iterations_ = std::clamp(iterations, 0, kMaxIterations);
    per_draw_ = per_draw > 0 ? static_cast<tdc::u32>(per_draw) : 0;
    scale_ = std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

// Replaces both stages or neither: the members are assigned only after every check has passed, so
// a bad file leaves the earlier stages in place. The failure returns use the comma operator to set
// the reason and then yield false.
bool Drennix::load_program_file(const char* path, std::string* why) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return *why = std::string("cannot open the program file ") + path, false;
    // The stream was opened at its end, so the position is the file's size; a failed tellg gives
    // -1 and is caught by the same test as an empty file.
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<tdc::u64>(size) > kDrennixMaxProgramBytes)
        return *why = std::string("the program file ") + path + " is empty or larger than 1 MiB", false;
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size)) return *why = std::string("cannot read the program file ") + path, false;
    tdc::GpuProgramStageTexts stages;
    std::string error;
    if (!tdc::parse_gpu_program_file(text.data(), text.size(), &stages, &error))
        return *why = std::string("the program file ") + path + ": " + error, false;
    if (!stages[tdc::GPU_SHADER_TYPE_VERTEX] || !stages[tdc::GPU_SHADER_TYPE_PIXEL])
        return *why = std::string("the program file ") + path + " lacks a vertex or a pixel stage", false;
    vertex_ = *stages[tdc::GPU_SHADER_TYPE_VERTEX];
    pixel_ = *stages[tdc::GPU_SHADER_TYPE_PIXEL];
    return true;
}

bool Drennix::build_meshes(tdc::Renderer* renderer, float share, ProgressFn increment, std::string* why) {
    // Objects made by another renderer are released through that one before the new one is
    // recorded, because cleanup ignores a renderer that is not the recorded one.
    if (renderer_ && renderer_ != renderer) cleanup(renderer_);
    renderer_ = renderer;
    // A torus of ring radius 0.35 and tube radius 0.12: positions and normals interleaved.
    std::vector<float> vertices;
    // Both loops include their end value, so the seam vertices are stored twice: 25 * 13 = 325
    // vertices of 6 floats. The index loops can then step to the next ring or tube vertex without
    // wrapping.
    for (tdc::u32 i = 0; i <= kRing; ++i) {
        const float u = 2 * kPi * static_cast<float>(i) / kRing;
        for (tdc::u32 j = 0; j <= kTube; ++j) {
            const float v = 2 * kPi * static_cast<float>(j) / kTube;
            const float nx = std::cos(u) * std::cos(v), ny = std::sin(u) * std::cos(v), nz = std::sin(v);
            const float cx = 0.35f * std::cos(u), cy = 0.35f * std::sin(u);
            vertices.insert(vertices.end(), {cx + 0.12f * nx, cy + 0.12f * ny, 0.12f * nz, nx, ny, nz});
        }
    }
    if (increment) increment(share * 0.5f, "Drennix - meshes");
    std::vector<tdc::u32> indices;
    for (tdc::u32 i = 0; i < kRing; ++i)
        for (tdc::u32 j = 0; j < kTube; ++j) {
            // A ring step spans kTube + 1 = 13 vertices. The last quad, i = 23 and j = 11, has a =
            // 310 and b = 323, so b + 1 = 324 is the last vertex.
            const tdc::u32 a = i * (kTube + 1) + j, b = a + kTube + 1;
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    vertices_ =
        renderer->buffer_create(tdc::BUFFER_OBJECT_TARGET_VERTEX, tdc::BUFFER_OBJECT_USAGE_STATIC_DRAW,
                                vertices.size() * sizeof(float), vertices.data());
    indices_ = renderer->buffer_create(tdc::BUFFER_OBJECT_TARGET_INDEX, tdc::BUFFER_OBJECT_USAGE_STATIC_DRAW,
                                       indices.size() * sizeof(tdc::u32), indices.data());
    if (!vertices_ || !indices_) return *why = "the renderer made no buffers for the tori", false;
    index_count_ = static_cast<tdc::u32>(indices.size());
    if (increment) increment(share * 0.5f, "Drennix - meshes built");
    return true;
}

bool Drennix::build_program(tdc::Renderer* renderer, float share, ProgressFn increment, std::string* why) {
    if (renderer != renderer_) return *why = "the meshes were built for another renderer", false;
    auto program = std::make_unique<tdc::GpuProgramData>();
    // When no file was loaded, the conditional yields a temporary string whose life the reference
    // extends to the end of the function, so the c_str pointers below stay valid.
    const std::string& vertex = vertex_.empty() ? std::string(kVertexStage) : vertex_;
    const std::string& pixel = pixel_.empty() ? std::string(kPixelStage) : pixel_;
    program->set_shader_source(tdc::GPU_SHADER_TYPE_VERTEX, vertex.c_str(), vertex.size());
    program->set_shader_source(tdc::GPU_SHADER_TYPE_PIXEL, pixel.c_str(), pixel.size());
    program->init_default_vertex_attribs(true);
    if (increment) increment(share * 0.5f, "Drennix - building the program");
    if (!renderer->gpu_program_create(program.get())) {
        const char* log = program->get_info_log();
        return *why = std::string("the program did not build: ") + (log ? log : ""), false;
    }
    // The member is replaced only after a successful build; a failed one leaves the earlier
    // program usable by render.
    program_ = std::move(program);
    if (increment) increment(share * 0.5f, "Drennix - program built");
    return true;
}

bool Drennix::finalize(tdc::Renderer* renderer, std::string* why) const {
    if (renderer != renderer_ || !vertices_ || !indices_ || !program_)
        return *why = "the meshes or the program are missing", false;
    return true;
}

// All three values are taken or none, so a refused call leaves the previous motion and colour
// timing running.
bool Drennix::set_params(float rotation, float light, int frames_per_colour) {
    if (!std::isfinite(rotation) || !std::isfinite(light) || frames_per_colour < 0) return false;
    rotation_ = rotation;
    light_speed_ = light;
    frames_per_colour_ = frames_per_colour;
    return true;
}

bool Drennix::render(tdc::Renderer* renderer, float time, tdc::Node* camera, std::string* why) {
    std::string missing;
    if (!finalize(renderer, &missing)) return *why = missing, false;
    if (!std::isfinite(time)) time = 0;
    // The built-in view: the grid fills clip space from -0.9 to 0.9 on both axes.
    const float span = static_cast<float>(std::max(columns_, rows_));
    // Column-major: a scale of 1.8 / span on x and y, then depth 0.1 * z + 0.5. With 8 by 8 tori
    // the scale is 0.225, and the grid's half width of 4 cells lands on 0.9. The longer side sets
    // the span, so a 16 by 4 grid keeps its proportions.
    std::array<float, 16> clip = {1.8f / span, 0, 0, 0, 0, 1.8f / span, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0.5f, 1};
    if (camera && camera->get_type() == tdc::NODE_TYPE_CAMERA) {
        auto* c = static_cast<tdc::Camera*>(camera);
        clip = multiply(c->get_projection_matrix().m, c->get_view_matrix().m);
    }
    const float angle = time * rotation_, light = time * light_speed_;
    // With 60 frames per colour, frames 0 to 59 give 0 and frames 60 to 119 give 1. The zero test
    // also guards the division.
    const size_t colour = frames_per_colour_ > 0 ? static_cast<size_t>(frames_ / frames_per_colour_) : 0;
    ++frames_;
    // Per instance: placement, tint, light, clip columns: 28 floats.
    constexpr tdc::u32 kFloats = 28;
    std::vector<float> data;
    data.reserve(static_cast<size_t>(instances()) * kFloats);
    for (tdc::u32 y = 0; y < rows_; ++y)
        for (tdc::u32 x = 0; x < columns_; ++x) {
            // Tori on the same diagonal share a colour, and a step of the colour counter shifts
            // the pattern by one diagonal.
            const float* tint = kPalette[(colour + x + y) % std::size(kPalette)];
            // These 12 floats and the 16 of the matrix must keep the order of the locations array
            // below. Subtracting half of columns_ - 1 centres the grid: 8 columns run from -3.5 to
            // 3.5.
            data.insert(data.end(),
                        {static_cast<float>(x) - 0.5f * static_cast<float>(columns_ - 1),
                         static_cast<float>(y) - 0.5f * static_cast<float>(rows_ - 1), scale_,
                         angle + 0.3f * static_cast<float>(x + y), tint[0], tint[1], tint[2],
                         static_cast<float>(iterations_), std::cos(light), std::sin(light), 1.0f, 0.0f});
            data.insert(data.end(), clip.begin(), clip.end());
        }
    instance_buffer_ =
        renderer->buffer_create(tdc::BUFFER_OBJECT_TARGET_VERTEX, tdc::BUFFER_OBJECT_USAGE_STREAM_DRAW,
                                data.size() * sizeof(float), data.data());
    if (!instance_buffer_) return *why = "the renderer made no instance buffer", false;
    if (!renderer->gpu_program_bind(program_.get())) return *why = "the program does not bind", false;
    // Capped at the instance count and never 0, as configure keeps both sides at 1 or more, so the
    // loop below moves forward.
    const tdc::u32 per_draw = per_draw_ == 0 ? instances() : std::min(per_draw_, instances());
    bool ok = true;
    for (tdc::u32 first = 0; first < instances() && ok; first += per_draw) {
        const tdc::u32 count = std::min(per_draw, instances() - first);
        tdc::VertexLayout layout;
        layout.index_bits = 32;
        layout.index_buffer = indices_.get();
        layout.add(
            {tdc::VERTEX_ATTRIB_POSITION, 3, tdc::VERTEX_COMPONENT_F32, false, vertices_.get(), 0, 24, 0});
        layout.add(
            {tdc::VERTEX_ATTRIB_NORMAL, 3, tdc::VERTEX_COMPONENT_F32, false, vertices_.get(), 12, 24, 0});
        // Each batch starts by shifting the attribute offsets, as the draw call gets only a count.
        // With 100 per draw, the second batch begins at byte 100 * 28 * 4 = 11200.
        const tdc::u64 base = static_cast<tdc::u64>(first) * kFloats * sizeof(float);
        const tdc::u32 locations[] = {4, 5, 7, 10, 11, 12, 13};
        // Each attribute is 4 floats, so location 4 is at byte 0, 5 at 16, 7 at 32 and 10 to 13 at
        // 48 to 96. The divisor of 1 advances them per instance, not per vertex.
        for (tdc::u32 k = 0; k < std::size(locations); ++k)
            layout.add({locations[k], 4, tdc::VERTEX_COMPONENT_F32, false, instance_buffer_.get(),
                        base + k * 4 * sizeof(float), kFloats * sizeof(float), 1});
        ok = renderer->set_vertex_layout(&layout) &&
             renderer->draw_indexed(tdc::PRIMITIVE_TRIANGLES, 0, index_count_, count);
    }
    // Reached after a refused draw too, so the renderer is not left with a layout that points at
    // this object's buffers.
    renderer->set_vertex_layout(nullptr);
    renderer->gpu_program_bind(nullptr);
    if (!ok) *why = "the renderer refused a draw";
    return ok;
}

// Does nothing for a renderer other than the recorded one. Afterwards render fails until the
// meshes and program are built again, and the colour cycle restarts at frame 0.
void Drennix::cleanup(tdc::Renderer* renderer) {
    if (renderer != renderer_) return;
    instance_buffer_.reset();
    vertices_.reset();
    indices_.reset();
    program_.reset();
    index_count_ = 0;
    frames_ = 0;
    renderer_ = nullptr;
}

}  // namespace demolib_plugin
