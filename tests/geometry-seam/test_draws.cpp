// Vertex layouts, draws and fixed-function state on both renderers (journal and pixels), the
// recording renderer's failure switch, and the default attribute table on the OpenGL renderer.

#include <gmock/gmock.h>

#include <functional>
#include <thread>
#include <tuple>

#include "seam_fixture.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"
#include "tdc/resource.h"

namespace seam {
namespace {

// Drives a renderer through vertex buffers, layouts, draws and fixed-function state, then checks
// what came out. The parameterised tests share one body for both renderers: gl() on the fixture's
// backend selects between comparing journal text and reading pixels or context state. Most tests
// are tables of cases: a case supplies the call and the expected result, and a loop at the end
// runs them in order. Layouts hold plain pointers to buffers that the test owns, so the buffers
// have to stay alive for as long as a layout is to be drawn.
constexpr u32 kVertex = tdc::BUFFER_OBJECT_TARGET_VERTEX;
constexpr u32 kIndex = tdc::BUFFER_OBJECT_TARGET_INDEX;

// The buffers a case makes and the layout that reads them.
struct Geometry {
    // Owns the buffers; the layout below only borrows their addresses, so a Geometry has to
    // outlive the draws made from it.
    std::vector<tdc::BufferObjectPtr> buffers;
    tdc::VertexLayout layout;

    // Returns a borrowed pointer that stays good when the vector grows, because growth moves the
    // owning pointers and not the buffer objects. The order of the calls matters: the journal
    // names buffers 1, 2, 3 in the order they were made.
    template <typename T>
    tdc::BufferObject* add(tdc::Renderer& r, u32 target, const std::vector<T>& values) {
        buffers.push_back(make_buffer(r, target, values));
        EXPECT_TRUE(buffers.back());
        return buffers.back().get();
    }
};

// Six x, y pairs for two triangles that share the diagonal from (x0, y0) to (x1, y1). Both run
// counterclockwise when x0 < x1 and y0 < y1.
std::vector<float> quad(float x0, float y0, float x1, float y1) {
    return {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1};
}

// Two instances side by side: one as it is and red, one moved right by 1 and green.
tdc::BufferObject* add_instances(tdc::Renderer& r, Geometry& g) {
    // A row is one instance: two floats of offset, then four of colour, 24 bytes in all. The
    // second row is offset (1, 0) and colour (0, 1, 0, 1).
    tdc::BufferObject* b = g.add(r, kVertex, std::vector<float>{0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1});
    // A divisor of 1 advances the attribute once per instance instead of once per vertex, so all
    // vertices of an instance get the same offset and colour.
    g.layout.add(
        {.location = tdc::VERTEX_ATTRIB_TEXCOORD1, .components = 2, .buffer = b, .stride = 24, .divisor = 1});
    // The colour starts at byte 8, after the two offset floats. Type and component count are left
    // at their defaults, which the journal shows as 4xf32.
    g.layout.add(
        {.location = tdc::VERTEX_ATTRIB_COLOR, .buffer = b, .offset = 8, .stride = 24, .divisor = 1});
    return b;
}

// Adds the instance's offset to the vertex. With w at 1 the sum is already in the -1 to 1 range of
// the window, so no matrix is involved.
constexpr const char* kInstancedVertexShader =
    "#version 120\n"
    "attribute vec2 tdn_Vertex;\n"
    "attribute vec2 tdn_TexCoord1;\n"
    "attribute vec4 tdn_Color;\n"
    "varying vec4 colour;\n"
    "void main() { gl_Position = vec4(tdn_Vertex + tdn_TexCoord1, 0.0, 1.0); colour = tdn_Color; }\n";
constexpr const char* kColourPixelShader =
    "#version 120\n"
    "varying vec4 colour;\n"
    "void main() { gl_FragColor = colour; }\n";

// Builds and binds a program of the two stages; it stays bound while the object lives.
class BoundProgram {
public:
    // The checks are EXPECT and not ASSERT because a fatal assertion returns from its function,
    // which a constructor does not allow. The logs are read only when the build failed, and a null
    // shader log is replaced by an empty string before it is streamed.
    BoundProgram(tdc::Renderer& r, const char* vertex, const char* pixel) : r_(r) {
        EXPECT_TRUE(tdc::GpuProgramMgr::get().init_gpu_program_from_shaders_v2(
            &r, &program_, vertex, pixel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "seam"))
            << (program_.get_data()->get_shader_info_log(0) ? program_.get_data()->get_shader_info_log(0)
                                                            : "")
            << program_.get_data()->get_info_log();
        EXPECT_TRUE(program_.bind(&r));
    }
    // Runs before program_ is destroyed, so the program is unbound while it still exists. The
    // renderer is held by reference and has to outlive this object.
    ~BoundProgram() { program_.unbind(&r_); }
    // A copy would unbind the program a second time, possibly while the first object still counts
    // on it.
    BoundProgram(const BoundProgram&) = delete;
    BoundProgram& operator=(const BoundProgram&) = delete;

private:
    tdc::Renderer& r_;
    tdc::GpuProgram program_;
};

// A pixel to look at. gl_y counts rows from the bottom, as OpenGL does, and row_of turns it into a
// row of the presented image.
struct Probe {
    u32 x, gl_y;
    Rgba colour;
};

struct DrawCase {
    const char* name;
    void (*build)(tdc::Renderer&, Geometry&);  // buffers, layout and state
    bool indexed;
    // For an indexed draw first and count are in indices, otherwise in vertices.
    u32 primitive, first, count, instances;
    const char* vertex_shader;  // drawn with a program of it and kColourPixelShader; null: fixed-function
    // The lines expected from the recording renderer. An attribute reads location=components x
    // type@buffer+offset/stride, with ^divisor for instanced ones: 3=4xf32@2+8/24^1 is location 3,
    // four floats from buffer 2 at byte 8, 24 bytes apart, one step per instance. An n after the
    // type marks normalized values.
    std::vector<std::string> journal;
    // Looked at only on the OpenGL renderer; black probes catch drawing that spills outside the
    // intended shape.
    std::vector<Probe> probes;
};

TEST_P(SeamTest, EachLayoutAndDrawKindDraws) {
    const DrawCase cases[] = {
        {"interleaved arrays, triangles",
         [](tdc::Renderer& r, Geometry& g) {
             // Interleaves by hand: each corner becomes x, y, r, g, b, a, which is 24 bytes, so
             // the colour begins at byte 8.
             std::vector<float> v;
             const std::vector<float> corners = quad(-1, -1, 1, 1);
             for (size_t i = 0; i < corners.size(); i += 2)
                 v.insert(v.end(), {corners[i], corners[i + 1], 1, 0, 0, 1});
             tdc::BufferObject* b = g.add(r, kVertex, v);
             g.layout.add(
                 {.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = b, .stride = 24});
             g.layout.add({.location = tdc::VERTEX_ATTRIB_COLOR, .buffer = b, .offset = 8, .stride = 24});
         },
         false,
         tdc::PRIMITIVE_TRIANGLES,
         0,
         6,
         1,
         nullptr,
         {"renderer.set_vertex_layout 0=2xf32@1+0/24 3=4xf32@1+8/24", "renderer.draw_arrays triangles 0 6 1"},
         {{0, 0, kRed}, {15, 15, kRed}, {8, 8, kRed}}},
        {"separate arrays, bytes of colour, 16-bit indices",
         [](tdc::Renderer& r, Geometry& g) {
             // Only the four corners are stored; the six indices below reuse corners 0 and 2 for
             // the second triangle. The stride stays 0, which means the elements are tightly
             // packed.
             tdc::BufferObject* p = g.add(r, kVertex, std::vector<float>{-1, -1, 1, -1, 1, 1, -1, 1});
             tdc::BufferObject* c = g.add(
                 r, kVertex, std::vector<u8>{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255});
             g.layout.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = p});
             // Normalizing maps bytes 0 to 255 onto 0 to 1, so 0, 255, 0, 255 is opaque green.
             g.layout.add({.location = tdc::VERTEX_ATTRIB_COLOR,
                           .type = tdc::VERTEX_COMPONENT_U8,
                           .normalized = true,
                           .buffer = c});
             g.layout.index_buffer = g.add(r, kIndex, std::vector<tdc::u16>{0, 1, 2, 0, 2, 3});
             // Has to match the element type of the index buffer, here u16; the width is stated in
             // the layout and not taken from the vector.
             g.layout.index_bits = 16;
         },
         true,
         tdc::PRIMITIVE_TRIANGLES,
         0,
         6,
         1,
         nullptr,
         {"renderer.set_vertex_layout 0=2xf32@1+0/0 3=4xu8n@2+0/0 index=16@3",
          "renderer.draw_indexed triangles 0 6 1"},
         {{0, 0, kGreen}, {15, 15, kGreen}, {3, 11, kGreen}}},
        {"32-bit indices from the third, lines",
         [](tdc::Renderer& r, Geometry& g) {
             const float y = ndc(8);
             // The first two vertices lie outside the window. The draw starts at the third index,
             // so it joins vertices 2 and 3 across row 8; if first were ignored, the line would
             // run from (5, 5) to (6, 6) and the blue probes would stay black.
             tdc::BufferObject* p = g.add(r, kVertex, std::vector<float>{5, 5, 6, 6, -1, y, 1, y});
             g.layout.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = p});
             g.layout.index_buffer = g.add(r, kIndex, std::vector<u32>{0, 1, 2, 3});
             g.layout.index_bits = 32;
             // The layout has no colour attribute, so the fixed-function path draws in the current
             // colour.
             EXPECT_TRUE(r.set_color(0, 0, 1, 1));
         },
         true,
         tdc::PRIMITIVE_LINES,
         2,
         2,
         1,
         nullptr,
         {"renderer.set_vertex_layout 0=2xf32@1+0/0 index=32@2", "renderer.draw_indexed lines 2 2 1"},
         {{4, 8, kBlue}, {12, 8, kBlue}, {4, 3, kBlack}}},
        {"line strip",
         [](tdc::Renderer& r, Geometry& g) {
             const float c = ndc(8);
             // Three points make an L: from the left edge to column 8 along row 8, then up to the
             // top. The black probes sit right of the corner and left of the upright, where a
             // closed or wrongly joined strip would show.
             tdc::BufferObject* p = g.add(r, kVertex, std::vector<float>{-1, c, c, c, c, 1});
             g.layout.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = p});
             EXPECT_TRUE(r.set_color(0, 1, 0, 1));
         },
         false,
         tdc::PRIMITIVE_LINE_STRIP,
         0,
         3,
         1,
         nullptr,
         {"renderer.set_vertex_layout 0=2xf32@1+0/0", "renderer.draw_arrays line_strip 0 3 1"},
         {{3, 8, kGreen}, {8, 12, kGreen}, {12, 8, kBlack}, {3, 12, kBlack}}},
        {"points of a size",
         [](tdc::Renderer& r, Geometry& g) {
             // One point at pixel (4, 4) with size 3 covers columns and rows 3 to 5, so 3 and 5
             // are probed as lit and 7 as black. No colour is set, so it is drawn in OpenGL's
             // initial white.
             tdc::BufferObject* p = g.add(r, kVertex, std::vector<float>{ndc(4), ndc(4), 0});
             g.layout.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 3, .buffer = p});
             EXPECT_TRUE(r.set_point_size(3));
         },
         false,
         tdc::PRIMITIVE_POINTS,
         0,
         1,
         1,
         nullptr,
         {"renderer.set_vertex_layout 0=3xf32@1+0/0", "renderer.draw_arrays points 0 1 1"},
         {{4, 4, kWhite}, {3, 4, kWhite}, {5, 5, kWhite}, {7, 4, kBlack}, {4, 7, kBlack}}},
        {"instanced arrays",
         [](tdc::Renderer& r, Geometry& g) {
             // Covers the left half only. Instance 0 stays there in red and instance 1 lands on
             // the right half in green, so each half shows that its own instance was drawn.
             tdc::BufferObject* p = g.add(r, kVertex, quad(-1, -1, 0, 1));
             g.layout.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = p});
             // Comes after the positions, so the instance buffer is number 2. The journal lists
             // attributes in the order they were added, hence location 9 ahead of location 3.
             add_instances(r, g);
         },
         false,
         tdc::PRIMITIVE_TRIANGLES,
         0,
         6,
         2,
         kInstancedVertexShader,
         {"renderer.set_vertex_layout 0=2xf32@1+0/0 9=2xf32@2+0/24^1 3=4xf32@2+8/24^1",
          "renderer.draw_arrays triangles 0 6 2"},
         {{3, 8, kRed}, {12, 8, kGreen}}},
        {"instanced indices",
         [](tdc::Renderer& r, Geometry& g) {
             tdc::BufferObject* p = g.add(r, kVertex, std::vector<float>{-1, -1, 0, -1, 0, 1, -1, 1});
             g.layout.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = p});
             add_instances(r, g);
             // Made after the instance buffer, which is why the journal shows it as index=16@3.
             g.layout.index_buffer = g.add(r, kIndex, std::vector<tdc::u16>{0, 1, 2, 0, 2, 3});
             g.layout.index_bits = 16;
         },
         true,
         tdc::PRIMITIVE_TRIANGLES,
         0,
         6,
         2,
         kInstancedVertexShader,
         {"renderer.set_vertex_layout 0=2xf32@1+0/0 9=2xf32@2+0/24^1 3=4xf32@2+8/24^1 index=16@3",
          "renderer.draw_indexed triangles 0 6 2"},
         {{3, 8, kRed}, {12, 8, kGreen}}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        tdc::Renderer* r = backend_->add_renderer();  // buffer names from 1 for each case
        tdc::RenderWindow* w = backend_->open(r);
        r->clear_color_buffer_4f(0, 0, 0, 1);
        // Drops the entries left by opening the window and clearing it, so that what remains
        // belongs to this case.
        tdc::Journal::get().clear();
        Geometry g;
        c.build(*r, g);
        // Declared outside the condition so that the program stays bound until the draw is done.
        std::unique_ptr<BoundProgram> program;
        if (c.vertex_shader)
            program = std::make_unique<BoundProgram>(*r, c.vertex_shader, kColourPixelShader);
        // Fatal on failure, since a draw without its layout would only add misleading errors.
        ASSERT_TRUE(r->set_vertex_layout(&g.layout));
        EXPECT_TRUE(c.indexed ? r->draw_indexed(c.primitive, c.first, c.count, c.instances)
                              : r->draw_arrays(c.primitive, c.first, c.count, c.instances));
        // Unbinds the program as soon as the draw is made, before the frame is presented.
        program.reset();
        // A null layout unsets the current one while its buffers still exist; g frees them at the
        // end of the iteration. The recording renderer logs this as "none", which is added to the
        // expected lines below.
        EXPECT_TRUE(r->set_vertex_layout(nullptr));
        if (!backend_->gl()) {
            std::vector<std::string> expected = c.journal;
            expected.push_back("renderer.set_vertex_layout none");
            // Only layout and draw entries are compared, so buffer creation and colour calls made
            // by build do not have to be listed in the cases.
            EXPECT_EQ(journal({"renderer.set_vertex_layout", "renderer.draw_"}), expected);
            continue;
        }
        const tdc::PresentedImage img = present(*r, w);
        for (const Probe& p : c.probes)
            EXPECT_EQ(pixel(img, p.x, row_of(p.gl_y)), p.colour) << "at " << p.x << "," << p.gl_y;
    }
}

TEST_P(SeamTest, DrawsAndLayoutsThatWouldReadPastTheirBuffersAreRefused) {
    struct Base {
        // Sized so that limits are easy to hit: 3 positions, 2 instance elements, the valid
        // indices 0, 1, 2, and the indices 0, 1, 5, of which the last has no vertex.
        tdc::BufferObjectPtr positions, instances, indices, bad_indices;
        // Starts from a layout that is accepted, so a case that changes one thing is refused for
        // that thing alone.
        tdc::VertexLayout layout(bool instanced = false) const {
            tdc::VertexLayout l;
            l.add({.location = 0, .components = 2, .buffer = positions.get()});
            if (instanced)
                l.add({.location = tdc::VERTEX_ATTRIB_TEXCOORD1,
                       .components = 2,
                       .buffer = instances.get(),
                       .divisor = 1});
            return l;
        }
        tdc::VertexLayout indexed(const tdc::BufferObjectPtr& with) const {
            tdc::VertexLayout l = layout();
            l.index_buffer = with.get();
            l.index_bits = 16;
            return l;
        }
    };
    using Call = std::function<bool(tdc::Renderer&, Base&)>;
    // Builds a call that sets the layout and then draws. The layout is captured by value, so the
    // call does not depend on the caller's copy. False can come from either step; the expected
    // trace tells which refusal it was.
    auto draw = [](tdc::VertexLayout l, bool indexed, u32 primitive, u32 first, u32 count,
                   u32 instances) -> Call {
        return [=](tdc::Renderer& r, Base&) {
            return r.set_vertex_layout(&l) && (indexed ? r.draw_indexed(primitive, first, count, instances)
                                                       : r.draw_arrays(primitive, first, count, instances));
        };
    };
    // Builds a call that changes one thing in the plain layout and tries to set it, without a
    // draw.
    auto set = [](std::function<void(tdc::VertexLayout&)> change) -> Call {
        return [=](tdc::Renderer& r, Base& b) {
            tdc::VertexLayout l = b.layout();
            change(l);
            return r.set_vertex_layout(&l);
        };
    };
    struct Case {
        const char* name;
        // Takes the Base as an argument because the table is written before the buffers are made;
        // the call is built only when the loop runs the case.
        std::function<Call(Base&)> make;
        // Text that has to appear among the traces, so a refusal for some other reason does not
        // pass.
        const char* trace;
    };
    constexpr u32 kTriangles = tdc::PRIMITIVE_TRIANGLES;
    // A draw reads from first up to first + count - 1. With 3 vertices, 0 + 4 and 2 + 2 both end
    // at 4, one too many; 3 instances ask for a third element where 2 exist; and 3 indices from
    // the second need 4 where the buffer holds 3.
    const Case cases[] = {
        {"vertices past the arrays", [&](Base& b) { return draw(b.layout(), false, kTriangles, 0, 4, 1); },
         "the arrays hold 3"},
        {"a first vertex near the end", [&](Base& b) { return draw(b.layout(), false, kTriangles, 2, 2, 1); },
         "the arrays hold 3"},
        {"instances past the instanced arrays",
         [&](Base& b) { return draw(b.layout(true), false, kTriangles, 0, 3, 3); }, "instances"},
        {"an index past the arrays",
         [&](Base& b) { return draw(b.indexed(b.bad_indices), true, kTriangles, 0, 3, 1); },
         "reads vertex 5"},
        {"indices past the index buffer",
         [&](Base& b) { return draw(b.indexed(b.indices), true, kTriangles, 1, 3, 1); },
         "the index buffer holds 3"},
        {"indexed without an index buffer",
         [&](Base& b) { return draw(b.layout(), true, kTriangles, 0, 3, 1); }, "no index buffer"},
        {"an unknown primitive", [&](Base& b) { return draw(b.layout(), false, 2, 0, 3, 1); },
         "unknown primitive"},
        {"a mapped vertex buffer",
         [&](Base& b) -> Call {
             return [=](tdc::Renderer& r, Base& base) {
                 tdc::VertexLayout l = base.layout();
                 // Maps 8 bytes, only the first vertex, and for reading only; a partial read
                 // mapping is enough to refuse the draw.
                 r.buffer_map(base.positions.get(), 0, 8, tdc::BUFFER_ACCESS_READ);
                 // The result is held back so that the buffer is unmapped before returning. Left
                 // mapped, it would make the later cases, which share these positions, fail for
                 // the wrong reason.
                 const bool drawn = r.set_vertex_layout(&l) && r.draw_arrays(kTriangles, 0, 3, 1);
                 r.buffer_unmap(base.positions.get());
                 return drawn;
             };
         },
         "is mapped"},
        {"a freed buffer",
         [&](Base&) -> Call {
             return [](tdc::Renderer& r, Base&) {
                 auto gone = make_buffer(r, kVertex, std::vector<float>{0, 0, 1, 1, 2, 2});
                 tdc::VertexLayout l;
                 l.add({.location = 0, .components = 2, .buffer = gone.get()});
                 // Answers true, which the loop counts as a failure: a layout refused this early
                 // would otherwise look like the refusal of the draw that is wanted here.
                 if (!r.set_vertex_layout(&l)) return true;
                 // The buffer is freed while the layout set on the renderer still holds its
                 // address, so the check has to happen at the draw.
                 gone.reset();
                 return r.draw_arrays(tdc::PRIMITIVE_POINTS, 0, 3, 1);
             };
         },
         "not a live buffer object"},
        {"a location past 15", [&](Base&) { return set([](auto& l) { l.attributes[0].location = 16; }); },
         "past 15"},
        {"no components", [&](Base&) { return set([](auto& l) { l.attributes[0].components = 0; }); },
         "1 to 4"},
        {"five components", [&](Base&) { return set([](auto& l) { l.attributes[0].components = 5; }); },
         "1 to 4"},
        {"an unknown component type", [&](Base&) { return set([](auto& l) { l.attributes[0].type = 7; }); },
         "unknown component type"},
        {"two attributes at one location",
         [&](Base&) { return set([](auto& l) { l.add(l.attributes[0]); }); },
         "two attributes at one location"},
        {"an attribute without a buffer",
         [&](Base&) { return set([](auto& l) { l.attributes[0].buffer = nullptr; }); },
         "without a buffer object"},
        {"8-bit indices",
         [&](Base& b) {
             return set([&](auto& l) {
                 l.index_buffer = b.indices.get();
                 l.index_bits = 8;
             });
         },
         "16 or 32 bits"},
        {"an index buffer as attribute",
         [&](Base& b) { return set([&](auto& l) { l.attributes[0].buffer = b.indices.get(); }); },
         "not a vertex buffer"},
        {"a vertex buffer as index buffer",
         [&](Base& b) {
             return set([&](auto& l) {
                 l.index_buffer = b.instances.get();
                 l.index_bits = 16;
             });
         },
         "not an index buffer"},
        {"a point size of 0",
         [&](Base&) -> Call { return [](tdc::Renderer& r, Base&) { return r.set_point_size(0); }; },
         "not a positive size"},
        {"a negative line width",
         [&](Base&) -> Call { return [](tdc::Renderer& r, Base&) { return r.set_line_width(-1); }; },
         "not a positive size"},
    };
    // One renderer and one set of buffers serve all cases, so a case has to leave them as it found
    // them.
    tdc::Renderer* r = backend_->add_renderer();
    backend_->open(r);
    Base base{make_buffer(*r, kVertex, std::vector<float>{-1, -1, 1, -1, 0, 1}),
              make_buffer(*r, kVertex, std::vector<float>{0, 0, 0.5f, 0}),
              make_buffer(*r, kIndex, std::vector<tdc::u16>{0, 1, 2}),
              make_buffer(*r, kIndex, std::vector<tdc::u16>{0, 1, 5})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so that a message from an earlier one cannot satisfy the check.
        Traces traces;
        EXPECT_FALSE(c.make(base)(*r, base));
        EXPECT_TRUE(traces.contains(c.trace)) << traces.all();
    }
    // What is inside the buffers still draws, and a draw of nothing reads nothing.
    EXPECT_TRUE(draw(base.indexed(base.indices), true, kTriangles, 0, 3, 1)(*r, base));
    // Exactly at the limit: 2 instances from 2 elements.
    EXPECT_TRUE(draw(base.layout(true), false, kTriangles, 0, 3, 2)(*r, base));
    // first is 3, one past the last vertex, but a count of 0 reads nothing, so the draw is
    // accepted.
    EXPECT_TRUE(draw(base.layout(), false, kTriangles, 3, 0, 1)(*r, base));

    // The same calls are refused from a second thread, even unsetting the layout, which needs no
    // buffer. Joining at once keeps the two threads from using the renderer at the same time.
    std::thread([&] {
        EXPECT_FALSE(r->set_vertex_layout(nullptr));
        EXPECT_FALSE(r->draw_arrays(kTriangles, 0, 3, 1));
        EXPECT_FALSE(r->set_point_size(1));
    }).join();
}

// A draw checks the indices as they are now, whether uploaded or written through a mapping.
TEST_P(SeamTest, RewrittenIndicesAreCheckedAtTheNextDraw) {
    tdc::Renderer* r = backend_->add_renderer();
    backend_->open(r);
    auto positions = make_buffer(*r, kVertex, std::vector<float>{-1, -1, 1, -1, 0, 1});
    auto indices = make_buffer(*r, kIndex, std::vector<u32>{0, 1, 2});
    tdc::VertexLayout l;
    l.add({.location = 0, .components = 2, .buffer = positions.get()});
    l.index_buffer = indices.get();
    l.index_bits = 32;
    ASSERT_TRUE(r->set_vertex_layout(&l));
    EXPECT_TRUE(r->draw_indexed(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
    // Bytes 4 to 7 are the second u32, so the write turns the indices into 0, 3, 2. There are only
    // vertices 0 to 2, so the next full draw has to be refused.
    auto* mapped = static_cast<u32*>(r->buffer_map(indices.get(), 4, 4, tdc::BUFFER_ACCESS_WRITE));
    ASSERT_NE(mapped, nullptr);
    *mapped = 3;
    ASSERT_TRUE(r->buffer_unmap(indices.get()));
    EXPECT_FALSE(r->draw_indexed(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
    // Starts at the third index and takes one, whose value is 2. The bad index 3 is still in the
    // buffer, so this shows that only the indices a draw uses are checked.
    EXPECT_TRUE(r->draw_indexed(tdc::PRIMITIVE_TRIANGLES, 2, 1, 1));  // the index drawn is in range
    const u32 back = 1;
    // Puts the 1 back by the other route, an upload, so that both ways of writing are seen to
    // trigger a new check.
    ASSERT_TRUE(r->buffer_upload(indices.get(), 4, 4, &back));
    EXPECT_TRUE(r->draw_indexed(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
}

// A layout its caller keeps (a mesh's GPU copy) is not checked again while its buffers stay as
// they were; once one is written, mapped, freed or its slot given to another buffer, it is.
TEST_P(SeamTest, KeptLayoutIsCheckedAgainOnceItsBuffersChange) {
    tdc::Renderer* r = backend_->add_renderer();
    tdc::RenderWindow* a = backend_->open(r);
    auto positions = make_buffer(*r, kVertex, std::vector<float>{-1, -1, 1, -1, 0, 1});
    auto indices = make_buffer(*r, kIndex, std::vector<u32>{0, 1, 2});
    tdc::VertexLayout l;
    l.add({.location = 0, .components = 2, .buffer = positions.get()});
    // The slots let the renderer find the buffers' ledger entries; they are filled in by hand
    // here.
    l.attributes[0].ledger_slot = positions->ledger_slot();
    l.index_buffer = indices.get();
    l.index_bits = 32;
    l.index_ledger_slot = indices->ledger_slot();
    // Carries the result of the last check from one call to the next, so the same object has to be
    // passed with the same layout each time.
    tdc::BufferObjectLedger::CheckedLayout kept;
    // Sets the layout through what was kept and draws; false means that either step was refused.
    auto drawn = [&](u32 first, u32 count) {
        return r->set_kept_vertex_layout(&l, &kept) &&
               r->draw_indexed(tdc::PRIMITIVE_TRIANGLES, first, count, 1);
    };
    ASSERT_TRUE(drawn(0, 3));
    ASSERT_TRUE(drawn(0, 3));  // from what was kept

    // Collects for the rest of the test without being emptied, so each step below looks for
    // wording of its own.
    Traces traces;
    const u32 past = 3;
    // Overwrites the second index with 3, one past the last vertex. If the kept result were
    // trusted after this write, the draw would be let through.
    ASSERT_TRUE(r->buffer_upload(indices.get(), 4, 4, &past));
    EXPECT_FALSE(drawn(0, 3));
    EXPECT_TRUE(traces.contains("reads vertex 3")) << traces.all();
    const u32 back = 1;
    ASSERT_TRUE(r->buffer_upload(indices.get(), 4, 4, &back));
    EXPECT_TRUE(drawn(0, 3));

    // Mapping for reading changes no data, yet the kept result must not carry the draw while the
    // mapping lasts. After the unmap the same layout draws again.
    ASSERT_NE(r->buffer_map(positions.get(), 0, 8, tdc::BUFFER_ACCESS_READ), nullptr);
    EXPECT_FALSE(drawn(0, 3));
    EXPECT_TRUE(traces.contains("is mapped")) << traces.all();
    ASSERT_TRUE(r->buffer_unmap(positions.get()));
    EXPECT_TRUE(drawn(0, 3));

    backend_->open(r);  // another context group
    EXPECT_FALSE(drawn(0, 3));
    EXPECT_TRUE(traces.contains("another context group")) << traces.all();
    // Returns to the first window. The buffers were not touched in between, so the layout is
    // accepted again.
    ASSERT_TRUE(r->make_current(a, true));
    EXPECT_TRUE(drawn(0, 3));

    // A slot that names another buffer is only a hint: the buffer is found by its address.
    tdc::VertexLayout hinted = l;
    // Gives the positions attribute the slot of the index buffer, which is live but a different
    // buffer.
    hinted.attributes[0].ledger_slot = indices->ledger_slot();
    // A new object, so the result kept for l cannot answer for this layout.
    tdc::BufferObjectLedger::CheckedLayout other;
    EXPECT_TRUE(r->set_kept_vertex_layout(&hinted, &other));
    EXPECT_TRUE(r->draw_indexed(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));

    // The positions go after the layout was set: its next draw is refused.
    ASSERT_TRUE(drawn(0, 3));
    positions.reset();
    // Calls the draw directly, since drawn() would set the layout first and might be refused
    // there, leaving the draw's own check untested.
    EXPECT_FALSE(r->draw_indexed(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
    EXPECT_TRUE(traces.contains("not a live buffer object")) << traces.all();
}

// The array has room for four values because some state is a vector; only the first is returned.
// It starts zeroed, so a query that writes nothing gives 0.
GLfloat gl_float(GLenum name) {
    GLfloat v[4] = {};
    tdc::gl_current_functions()->glGetFloatv(name, v);
    return v[0];
}

TEST_P(SeamTest, FixedFunctionStateReachesTheContext) {
    struct Case {
        std::function<bool(tdc::Renderer&)> call;
        const char* journal;
        // Asks OpenGL itself whether the state arrived; run only on the OpenGL renderer, where a
        // context is current.
        std::function<bool()> in_context;
    };
    // The order matters for lighting: it is off in a new context, so switching it off proves
    // something only after it was switched on. The numbers are exact in binary, which lets them be
    // compared with ==.
    const Case cases[] = {
        {[](auto& r) { return r.set_color(0.25f, 0.5f, 1, 1); }, "renderer.set_color 0.25 0.5 1 1",
         [] {
             GLfloat c[4] = {};
             tdc::gl_current_functions()->glGetFloatv(GL_CURRENT_COLOR, c);
             return c[0] == 0.25f && c[1] == 0.5f && c[2] == 1 && c[3] == 1;
         }},
        {[](auto& r) { return r.set_lighting(true); }, "renderer.set_lighting on",
         [] { return tdc::gl_current_functions()->glIsEnabled(GL_LIGHTING) == GL_TRUE; }},
        {[](auto& r) { return r.set_lighting(false); }, "renderer.set_lighting off",
         [] { return tdc::gl_current_functions()->glIsEnabled(GL_LIGHTING) == GL_FALSE; }},
        {[](auto& r) { return r.set_point_size(4); }, "renderer.set_point_size 4",
         [] { return gl_float(GL_POINT_SIZE) == 4; }},
        {[](auto& r) { return r.set_line_width(2); }, "renderer.set_line_width 2",
         [] { return gl_float(GL_LINE_WIDTH) == 2; }},
    };
    tdc::Renderer* r = backend_->add_renderer();
    backend_->open(r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        tdc::Journal::get().clear();
        EXPECT_TRUE(c.call(*r));
        if (backend_->gl()) {
            EXPECT_TRUE(c.in_context());
        } else {
            // Compares the whole journal, so a call that logged anything beyond its one line would
            // fail too.
            EXPECT_EQ(tdc::Journal::get().entries(), std::vector<std::string>{c.journal});
        }
    }
    // A draw with a colour array leaves the colour set before it.
    ASSERT_TRUE(r->set_color(0, 0, 1, 1));
    auto v = make_buffer(*r, kVertex, std::vector<float>{0, 0, 1, 0, 0, 1});
    // Red at all three vertices, unlike the blue that is current, so a colour leaking out of the
    // array would be seen.
    auto colours = make_buffer(*r, kVertex, std::vector<float>{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1});
    tdc::VertexLayout l;
    l.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = v.get()});
    l.add({.location = tdc::VERTEX_ATTRIB_COLOR, .buffer = colours.get()});
    ASSERT_TRUE(r->set_vertex_layout(&l));
    ASSERT_TRUE(r->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));
    if (backend_->gl()) {
        GLfloat c[4] = {};
        // OpenGL does not define the current colour after a draw from an enabled colour array, so
        // finding blue here depends on the renderer preserving it.
        tdc::gl_current_functions()->glGetFloatv(GL_CURRENT_COLOR, c);
        EXPECT_THAT(c, ::testing::ElementsAre(0, 0, 1, 1));
    }
}

TEST_F(NullSeamTest, EachOperationFailedOnRequestAnswersFalse) {
    using Call = std::function<bool(tdc::Renderer&, tdc::BufferObject*, const tdc::VertexLayout&)>;
    struct Case {
        const char* operation;
        Call call;
        Call prepare =
            nullptr;  // run before the operation is made to fail; a failed call is made again after
    };
    // Static so that the lambdas below can use it without capturing it.
    static const float bytes[2] = {};
    // Serves twice: as part of the buffer_map case and as the preparation for buffer_unmap, which
    // needs a mapped buffer.
    auto map = [](auto& r, auto* b, auto&) {
        return r.buffer_map(b, 0, 8, tdc::BUFFER_ACCESS_READ) != nullptr;
    };
    // The draw cases set the layout first. The switch works by operation name, so that step still
    // succeeds and the false comes from the draw.
    const Case cases[] = {
        {"buffer_create",
         [](auto& r, auto*, auto&) { return r.buffer_create(kVertex, 0, 8, nullptr) != nullptr; }},
        {"buffer_upload", [](auto& r, auto* b, auto&) { return r.buffer_upload(b, 0, 8, bytes); }},
        {"buffer_map",
         [&](auto& r, auto* b, auto& l) {
             // Unmaps after a success, so that the next run finds the buffer unmapped again.
             const bool mapped = map(r, b, l);
             if (mapped) r.buffer_unmap(b);
             return mapped;
         }},
        {"buffer_unmap", [](auto& r, auto* b, auto&) { return r.buffer_unmap(b); }, map},
        {"set_vertex_layout", [](auto& r, auto*, auto& l) { return r.set_vertex_layout(&l); }},
        {"draw_arrays",
         [](auto& r, auto*, auto& l) { return r.set_vertex_layout(&l) && r.draw_arrays(0, 0, 1, 1); }},
        {"draw_indexed",
         [](auto& r, auto*, auto& l) { return r.set_vertex_layout(&l) && r.draw_indexed(0, 0, 1, 1); }},
        {"set_color", [](auto& r, auto*, auto&) { return r.set_color(1, 1, 1, 1); }},
        {"set_lighting", [](auto& r, auto*, auto&) { return r.set_lighting(true); }},
        {"set_point_size", [](auto& r, auto*, auto&) { return r.set_point_size(2); }},
        {"set_line_width", [](auto& r, auto*, auto&) { return r.set_line_width(2); }},
    };
    tdc::Renderer* r = backend_->add_renderer();
    backend_->open(r);
    // The cast holds because this fixture runs on the recording renderer; fail() is not reached
    // through the base class.
    auto& null = static_cast<tdc::NullRenderer&>(*r);
    // One vertex of 8 bytes and one index, just enough for the 8-byte uploads and maps and for
    // draws of a single element.
    auto b = make_buffer(*r, kVertex, std::vector<float>{0, 0});
    auto indices = make_buffer(*r, kIndex, std::vector<tdc::u16>{0});
    tdc::VertexLayout l;
    l.add({.location = 0, .components = 2, .buffer = b.get()});
    l.index_buffer = indices.get();
    l.index_bits = 16;
    // Makes one call with the switch on or off and reports its answer. The switch is set after the
    // preparation and cleared right after the call, so nothing else is made to fail.
    auto run = [&](const Case& c, bool failing) {
        if (c.prepare) c.prepare(*r, b.get(), l);
        null.fail(c.operation, failing);
        const bool ok = c.call(*r, b.get(), l);
        null.fail(c.operation, false);
        // A failed unmap leaves the buffer mapped. Repeating the call with the switch off releases
        // it, so that the next run can map it again.
        if (!ok && c.prepare) c.call(*r, b.get(), l);
        return ok;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Success, failure, success: the first shows that the call is valid, so the failure is due
        // to the switch, and the last that the switch leaves nothing behind.
        EXPECT_TRUE(run(c, false));
        EXPECT_FALSE(run(c, true));
        EXPECT_TRUE(run(c, false));
    }
}

// The table's names reach their locations through the program link; the program then reads a
// drawable's vertices there.
TEST_F(GlSeamTest, ProgramDeclaringTheTablesAttributesReadsThemAtItsLocations) {
    // The sum in the condition exists to use the remaining attributes. A linker may drop unused
    // ones, and glGetAttribLocation would then answer -1. With zeros fed to them the sum never
    // exceeds 1e30, so the colour stays as given.
    constexpr const char* kVertexShader =
        "#version 120\n"
        "attribute vec4 tdn_Vertex;\n"
        "attribute vec3 tdn_Normal;\n"
        "attribute vec4 tdn_Color;\n"
        "attribute vec4 tdn_Tangent;\n"
        "attribute vec4 tdn_TexCoord0;\n"
        "attribute vec4 tdn_TexCoord1;\n"
        "varying vec4 colour;\n"
        "void main() {\n"
        "  gl_Position = tdn_Vertex;\n"
        "  colour = tdn_Color;\n"
        "  if (tdn_Normal.x + tdn_Tangent.x + tdn_TexCoord0.x + tdn_TexCoord1.x > 1e30) colour = vec4(0.0);\n"
        "}\n";
    tdc::Renderer* r = backend_->add_renderer();
    tdc::RenderWindow* w = backend_->open(r);
    r->clear_color_buffer_4f(0, 0, 0, 1);
    BoundProgram program(*r, kVertexShader, kColourPixelShader);
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    GLint name = 0;
    // Asks the context for the program's name, which also proves that the bind above took effect.
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &name);
    ASSERT_NE(name, 0);
    for (const tdc::DefaultVertexAttrib& a : tdc::kDefaultVertexAttribs)
        EXPECT_EQ(gl->glGetAttribLocation(static_cast<GLuint>(name), a.name), static_cast<GLint>(a.location))
            << a.name;

    std::vector<float> corners = quad(-1, -1, 1, 1), positions, colours;
    for (size_t i = 0; i < corners.size(); i += 2) {
        // The shader takes a vec4 and uses it as the final position, so z and w are written out as
        // 0 and 1.
        positions.insert(positions.end(), {corners[i], corners[i + 1], 0, 1});
        colours.insert(colours.end(), {0, 1, 0, 1});
    }
    auto p = make_buffer(*r, kVertex, positions);
    auto c = make_buffer(*r, kVertex, colours);
    // 24 floats are six vertices of four components, enough for the draw's range check as well as
    // for the shader.
    auto zeros = make_buffer(*r, kVertex, std::vector<float>(24, 0));
    tdc::VertexLayout l;
    l.add({.location = tdc::VERTEX_ATTRIB_POSITION, .buffer = p.get()});
    l.add({.location = tdc::VERTEX_ATTRIB_COLOR, .buffer = c.get()});
    // The four attributes read the same zero buffer, each at its own location.
    for (u32 location : {tdc::VERTEX_ATTRIB_NORMAL, tdc::VERTEX_ATTRIB_TANGENT, tdc::VERTEX_ATTRIB_TEXCOORD0,
                         tdc::VERTEX_ATTRIB_TEXCOORD1})
        l.add({.location = location, .buffer = zeros.get()});
    ASSERT_TRUE(r->set_vertex_layout(&l));
    ASSERT_TRUE(r->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 6, 1));
    const tdc::PresentedImage img = present(*r, w);
    EXPECT_EQ(pixel(img, 0, 0), kGreen);
    EXPECT_EQ(pixel(img, 15, 15), kGreen);
}

// GLSL 1.20's built-in attributes read the built-in arrays that the layout also feeds, so the
// built-in demos' program draws what the fixed-function path draws.
TEST_F(GlSeamTest, BuiltInArraysFeedGlsl120Programs) {
    constexpr const char* kDemoVertexShader =
        "#version 120\n"
        "varying vec4 Vertex_Color;\n"
        "void main() { gl_Position = gl_Vertex; Vertex_Color = gl_Color; }\n";
    constexpr const char* kDemoPixelShader =
        "#version 120\n"
        "varying vec4 Vertex_Color;\n"
        "void main() { gl_FragColor = Vertex_Color; }\n";
    tdc::Renderer* r = backend_->add_renderer();
    tdc::RenderWindow* w = backend_->open(r);
    // Red below the diagonal, green above it.
    const std::vector<float> positions{-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    // Three red vertices, then three green ones, so each triangle has a single colour and nothing
    // blends across the diagonal.
    const std::vector<float> colours{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    auto p = make_buffer(*r, kVertex, positions);
    auto c = make_buffer(*r, kVertex, colours);
    tdc::VertexLayout l;
    l.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = p.get()});
    l.add({.location = tdc::VERTEX_ATTRIB_COLOR, .buffer = c.get()});
    // Reads l by reference, so reassigning l further down changes what this draws. Clearing first
    // keeps one image from showing through in the next.
    auto draw = [&] {
        r->clear_color_buffer_4f(0, 0, 0, 1);
        EXPECT_TRUE(r->set_vertex_layout(&l));
        EXPECT_TRUE(r->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 6, 1));
        return present(*r, w);
    };
    // No program is bound yet, so this image comes from the fixed-function path and serves as the
    // reference.
    const tdc::PresentedImage fixed_function = draw();
    // Two pixels well away from the diagonal prove that the reference itself is right; comparing
    // two equally wrong images would prove nothing.
    EXPECT_EQ(pixel(fixed_function, 13, row_of(2)), kRed);
    EXPECT_EQ(pixel(fixed_function, 2, row_of(13)), kGreen);
    {
        // The inner block ends the program's life, and with it the binding, before other programs
        // are made below.
        BoundProgram program(*r, kDemoVertexShader, kDemoPixelShader);
        const tdc::PresentedImage programmed = draw();
        EXPECT_EQ(programmed.rgba, fixed_function.rgba);
    }

    // Normals and the first texture coordinates reach gl_Normal and gl_MultiTexCoord0 as well.
    struct Case {
        // A GLSL expression that is pasted into the vertex shader as the colour.
        const char* read;
        u32 location, components;
        std::vector<float> value;
        Rgba expected;
    };
    // The values are chosen to show as plain colours: the normal (0, 0, 1) with alpha 1 is blue,
    // and the coordinates (1, 1, 0, 1) are yellow.
    const Case cases[] = {
        {"vec4(gl_Normal, 1.0)", tdc::VERTEX_ATTRIB_NORMAL, 3, {0, 0, 1}, kBlue},
        {"gl_MultiTexCoord0", tdc::VERTEX_ATTRIB_TEXCOORD0, 4, {1, 1, 0, 1}, {255, 255, 0, 255}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.read);
        const std::string vertex = std::string(
                                       "#version 120\nvarying vec4 colour;\nvoid main() { gl_Position = "
                                       "gl_Vertex; colour = ") +
                                   k.read + "; }\n";
        std::vector<float> values;
        // All six vertices get the same value, so interpolation leaves it unchanged across the
        // square.
        for (int i = 0; i < 6; ++i) values.insert(values.end(), k.value.begin(), k.value.end());
        auto b = make_buffer(*r, kVertex, values);
        // Empties the layout first. Otherwise the positions would be added a second time at their
        // location, which is refused, and the buffer of the previous pass would still be referred
        // to.
        l = {};
        l.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = p.get()});
        l.add({.location = k.location, .components = k.components, .buffer = b.get()});
        BoundProgram program(*r, vertex.c_str(), kColourPixelShader);
        const tdc::PresentedImage img = draw();
        EXPECT_EQ(pixel(img, 8, 8), k.expected);
    }
}

// An object's built-in uniforms reach the bound program by name: its model matrix's translation
// becomes the colour here.
TEST_F(GlSeamTest, AnObjectsBuiltInUniformsReachTheBoundProgram) {
    // Column 3 of the matrix holds the translation with 1 in w, so an object at (1, 0, 0) gives
    // (1, 0, 0, 1), which is red.
    constexpr const char* kVertexShader =
        "#version 120\n"
        "uniform mat4 tdn_ModelMatrix;\n"
        "varying vec4 colour;\n"
        "void main() { gl_Position = gl_Vertex; colour = tdn_ModelMatrix[3]; }\n";
    tdc::Renderer* r = backend_->add_renderer();
    tdc::RenderWindow* w = backend_->open(r);
    const std::vector<float> positions{-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    auto p = make_buffer(*r, kVertex, positions);
    tdc::VertexLayout l;
    l.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = p.get()});
    // Given up by release() at the end and not by delete.
    auto* object = new tdc::Object;
    BoundProgram program(*r, kVertexShader, kColourPixelShader);
    // The same object and program are used for both positions, so green in the second pass shows
    // that the moved matrix was sent again.
    for (const auto& [x, y, expected] : {std::tuple{1.0f, 0.0f, kRed}, {0.0f, 1.0f, kGreen}}) {
        object->set_position(x, y, 0);
        r->clear_color_buffer_4f(0, 0, 0, 1);
        // Needs the program to be bound already, because the uniforms go to whatever program the
        // renderer reports as current.
        EXPECT_TRUE(object->bind_gpu_program_uniforms(r, r->get_current_gpu_program_data(), false));
        EXPECT_TRUE(r->set_vertex_layout(&l));
        EXPECT_TRUE(r->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 6, 1));
        EXPECT_EQ(pixel(present(*r, w), 8, 8), expected);
    }
    // Unsets the layout before p goes out of scope and frees the buffer it refers to.
    EXPECT_TRUE(r->set_vertex_layout(nullptr));
    object->release();
}

}  // namespace
}  // namespace seam
