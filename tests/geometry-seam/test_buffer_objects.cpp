// Buffer objects on both renderers: transfers, forced usage codes, context groups, freeing through
// the renderer that made them, copies per renderer and group, and the GPU buffer on top of them.

#include <functional>
#include <limits>
#include <thread>

#include "seam_fixture.h"
#include "tdc/gpu_buffer.h"
#include "tdc/node.h"

namespace seam {
namespace {

// Runs the same checks through the renderer interface on both backends, and adds journal entries
// or OpenGL queries where one backend can show more. A buffer object is tied to the renderer that
// made it and to the context group of the window that was current at that moment. Uploads,
// mappings, layouts and frees depend on that pair. Opening a window also makes it current on the
// thread, so the order of the open and make_current calls decides which group the next call acts
// in. The later tests take renderers, windows or threads away to see when a buffer is freed.
constexpr u32 kVertex = tdc::BUFFER_OBJECT_TARGET_VERTEX;
constexpr u32 kIndex = tdc::BUFFER_OBJECT_TARGET_INDEX;

// Fills 32 bytes in pieces, through two uploads and two mappings, and reads the whole back through
// a third mapping. The expected array is kept in step with each write, so one comparison at the
// end covers all the routes.
TEST_P(SeamTest, BufferReadsBackWhatRangesAndMappingsWrote) {
    tdc::Renderer* r = backend_->add_renderer();
    backend_->open(r);
    auto b = make_buffer(*r, kVertex, std::vector<u8>(32, 0), tdc::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->get_size(), 32u);
    EXPECT_EQ(b->get_target(), kVertex);
    EXPECT_EQ(b->get_usage(), tdc::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW);
    EXPECT_EQ(b->get_context_group(), r->get_context_group());
    EXPECT_NE(b->get_context_group(), 0u);

    std::vector<u8> expected(32);
    // The values run from 1 to 94, all different and none 0, so a byte left unwritten or put in
    // the wrong place stands out against the zero fill.
    for (u32 i = 0; i < 32; ++i) expected[i] = static_cast<u8>(i * 3 + 1);
    ASSERT_TRUE(r->buffer_upload(b.get(), 0, 8, expected.data()));
    ASSERT_TRUE(r->buffer_upload(b.get(), 8, 8, expected.data() + 8));
    auto* written = static_cast<u8*>(r->buffer_map(b.get(), 16, 16, tdc::BUFFER_ACCESS_WRITE));
    ASSERT_NE(written, nullptr);
    std::memcpy(written, expected.data() + 16, 16);
    ASSERT_TRUE(r->buffer_unmap(b.get()));
    // This range lies inside the first upload, so the mapping must show what is already there:
    // byte 4 holds 4 * 3 + 1 = 13.
    auto* both = static_cast<u8*>(r->buffer_map(b.get(), 4, 4, tdc::BUFFER_ACCESS_READ_WRITE));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both[0], expected[4]);
    // 200 does not occur in the pattern. The same statement changes the expected array, which must
    // follow the buffer.
    both[0] = expected[4] = 200;
    ASSERT_TRUE(r->buffer_unmap(b.get()));

    const auto* read = static_cast<const u8*>(r->buffer_map(b.get(), 0, 32, tdc::BUFFER_ACCESS_READ));
    ASSERT_NE(read, nullptr);
    // The bytes are copied out before the unmap, since a mapped pointer must not be used after it.
    EXPECT_EQ(std::vector<u8>(read, read + 32), expected);
    EXPECT_TRUE(r->buffer_unmap(b.get()));
    if (!backend_->gl()) {
        // In the create entry 4 is the usage code for dynamic draw and 32 the size. The later
        // entries start with the buffer's name, 1, followed by offset and length where a range is
        // involved.
        EXPECT_EQ(journal({"renderer.buffer_"}),
                  (std::vector<std::string>{"renderer.buffer_create vertex 4 32",
                                            "renderer.buffer_upload 1 0 8", "renderer.buffer_upload 1 8 8",
                                            "renderer.buffer_map 1 16 16 write", "renderer.buffer_unmap 1",
                                            "renderer.buffer_map 1 4 4 read_write", "renderer.buffer_unmap 1",
                                            "renderer.buffer_map 1 0 32 read", "renderer.buffer_unmap 1"}));
    }
}

// Each row makes one bad call on a live buffer of 32 bytes and expects both a refusal and a trace
// that names the reason. A row must leave the buffer unmapped, because the next row uses the same
// one.
TEST_P(SeamTest, BadTransfersAndCreationsAreRefused) {
    using Call = std::function<bool(tdc::Renderer&, tdc::BufferObject*)>;
    struct Case {
        const char* name;
        Call call;
        const char* trace;
    };
    // Static storage lets the lambdas that capture nothing still use the array.
    static const u8 bytes[8] = {};
    auto map = [](tdc::Renderer& r, tdc::BufferObject* b, u64 offset, u64 length, u32 access) {
        return r.buffer_map(b, offset, length, access) != nullptr;
    };
    // The limits in numbers: 30 + 4 = 34 and 16 + 17 = 33 both pass the end at 32. An upload of no
    // bytes at offset 33 is refused as well, so the offset is checked even when the length is 0.
    const Case cases[] = {
        {"upload past the end", [](auto& r, auto* b) { return r.buffer_upload(b, 30, 4, bytes); },
         "past the end"},
        {"upload from past the end", [](auto& r, auto* b) { return r.buffer_upload(b, 33, 0, bytes); },
         "past the end"},
        {"upload of nothing", [](auto& r, auto* b) { return r.buffer_upload(b, 0, 4, nullptr); }, "no data"},
        {"upload to no buffer", [](auto& r, auto*) { return r.buffer_upload(nullptr, 0, 4, bytes); },
         "no buffer object"},
        {"map past the end", [&](auto& r, auto* b) { return map(r, b, 16, 17, tdc::BUFFER_ACCESS_READ); },
         "past the end"},
        {"map of no bytes", [&](auto& r, auto* b) { return map(r, b, 0, 0, tdc::BUFFER_ACCESS_READ); },
         "an empty range"},
        {"map for no known access", [&](auto& r, auto* b) { return map(r, b, 0, 4, 4); }, "unknown access"},
        {"map twice",
         [&](auto& r, auto* b) {
             map(r, b, 0, 4, tdc::BUFFER_ACCESS_READ);
             const bool again = map(r, b, 8, 4, tdc::BUFFER_ACCESS_READ);
             // Ends the first mapping, which the refused second one left in place; otherwise the
             // next row would start with a mapped buffer.
             r.buffer_unmap(b);
             return again;
         },
         "mapped already"},
        {"upload while mapped",
         [&](auto& r, auto* b) {
             map(r, b, 0, 4, tdc::BUFFER_ACCESS_WRITE);
             const bool uploaded = r.buffer_upload(b, 8, 4, bytes);
             r.buffer_unmap(b);
             return uploaded;
         },
         "is mapped"},
        {"unmap of what is not mapped", [](auto& r, auto* b) { return r.buffer_unmap(b); }, "not mapped"},
        {"create of 0 bytes",
         [](auto& r, auto*) { return r.buffer_create(kVertex, 0, 0, nullptr) != nullptr; }, "0 bytes"},
        {"create for no known target",
         [](auto& r, auto*) { return r.buffer_create(7, 0, 4, nullptr) != nullptr; },
         "unknown buffer target"},
        {"create with no known usage",
         [](auto& r, auto*) { return r.buffer_create(kVertex, 10, 4, nullptr) != nullptr; }, "unknown usage"},
    };
    tdc::Renderer* r = backend_->add_renderer();
    backend_->open(r);
    auto b = make_buffer(*r, kVertex, std::vector<u8>(32, 0));
    ASSERT_TRUE(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A collector of its own for each row keeps a message of an earlier row from satisfying
        // the check.
        Traces traces;
        EXPECT_FALSE(c.call(*r, b.get()));
        EXPECT_TRUE(traces.contains(c.trace)) << traces.all();
    }
    // Nothing is current on another thread: nothing is made there, nothing touched.
    std::thread([&] {
        Traces traces;
        // The current window belongs to a thread, so although the main thread still has one, this
        // thread sees group 0, can create nothing and cannot reach the existing buffer.
        EXPECT_EQ(r->get_context_group(), 0u);
        EXPECT_EQ(r->buffer_create(kVertex, 0, 4, nullptr), nullptr);
        EXPECT_FALSE(r->buffer_upload(b.get(), 0, 4, bytes));
        EXPECT_TRUE(traces.contains("no current render window"));
    }).join();
}

// Asks the driver for the usage it was given. The copy-read target is used so that the vertex and
// index bindings stay as they are, and it is unbound again afterwards. The buffer's context has to
// be current on the calling thread.
GLenum gl_usage_of(const tdc::BufferObject& b) {
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    GLint usage = 0;
    gl->glBindBuffer(GL_COPY_READ_BUFFER, b.get_name());
    gl->glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_USAGE, &usage);
    gl->glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return static_cast<GLenum>(usage);
}

// Sets a pair of forced codes in each row, then creates a buffer and compares the usage it reports
// and, on OpenGL, the usage the driver holds. For example, with 7 and 8 forced, a vertex buffer
// asked for with code 1 gets 7 and an index buffer asked for with 4 gets 8.
TEST_P(SeamTest, ForcedUsageCodesReachTheBuffersMadeAfterThem) {
    struct Case {
        u32 forced_vertex, forced_index;
        u32 target, asked, expected;
        GLenum gl_usage;
    };
    const Case cases[] = {
        {0, 0, kVertex, 0, 1, GL_STATIC_DRAW},   // none forced: the default
        {0, 0, kIndex, 5, 5, GL_DYNAMIC_READ},   // none forced: as asked
        {7, 8, kVertex, 1, 7, GL_STREAM_DRAW},   // the first code forces vertex buffers
        {7, 8, kIndex, 4, 8, GL_STREAM_READ},    // the second index buffers
        {0, 2, kVertex, 5, 5, GL_DYNAMIC_READ},  // 0 forces nothing
        {0, 2, kIndex, 0, 2, GL_STATIC_READ},
        {12, 0, kVertex, 4, 4, GL_DYNAMIC_DRAW},  // not a usage code: forces nothing
    };
    tdc::Renderer* r = backend_->add_renderer();
    backend_->open(r);
    auto made_before = make_buffer(*r, kVertex, std::vector<u8>(4, 0), 1);
    std::vector<tdc::BufferObjectPtr> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.forced_vertex) + "/" + std::to_string(c.forced_index) + " target " +
                     std::to_string(c.target) + " asked " + std::to_string(c.asked));
        // The codes are state of the renderer and stay until the next call, so each row sets both,
        // including the zeros that lift the pair before it.
        r->set_forced_buffer_object_usage(c.forced_vertex, c.forced_index);
        kept.push_back(make_buffer(*r, c.target, std::vector<u8>(4, 0), c.asked));
        ASSERT_TRUE(kept.back());
        EXPECT_EQ(kept.back()->get_usage(), c.expected);
        if (backend_->gl()) {
            EXPECT_EQ(gl_usage_of(*kept.back()), c.gl_usage);
        }
    }
    // The codes take effect at creation: a buffer made before the first change still reports 1
    // after all the rows.
    EXPECT_EQ(made_before->get_usage(), 1u);
}

// The release call takes no renderer, so the buffer object has to find its own maker. The maker's
// window is current on this thread, so the buffer goes at once.
TEST_P(SeamTest, OwnerReleasedWithNoRendererFreesItsBufferThroughItsRenderer) {
    tdc::Renderer* r = backend_->add_renderer();
    backend_->open(r);
    const u32 group = r->get_context_group();
    auto* owner = new tdc::GpuBuffer;
    owner->init(nullptr, nullptr);
    ASSERT_TRUE(owner->alloc(r, kVertex, 0, 64, nullptr));
    // The name must be read before the release; afterwards the owner can no longer be asked for
    // it.
    const u32 name = owner->get_data()->get_buffer_object()->get_name();
    EXPECT_TRUE(backend_->is_buffer(r, group, name));
    owner->release();
    EXPECT_FALSE(backend_->is_buffer(r, group, name));
    if (!backend_->gl()) {
        // The entry has no "queued" at its end, which marks a free that had to wait for its
        // context.
        EXPECT_EQ(journal({"renderer.buffer_free"}), std::vector<std::string>{"renderer.buffer_free 1"});
    }
}

// The owner still holds its buffer object when the renderer that made it shuts down. The object
// itself stays valid memory but is no longer live, and the later release must not call the
// renderer.
TEST_P(SeamTest, RendererThatShutsDownFirstFreesWhatItHolds) {
    tdc::Renderer* first = backend_->add_renderer();
    tdc::RenderWindow* a = backend_->open(first);
    tdc::Renderer* second = backend_->add_renderer();  // a worker window's renderer, sharing a's objects
    backend_->open(second, a);
    const u32 group = second->get_context_group();
    ASSERT_EQ(group, first->get_context_group());
    auto* owner = new tdc::GpuBuffer;
    ASSERT_TRUE(owner->alloc(second, kVertex, 0, 16, nullptr));
    const tdc::BufferObject* b = owner->get_data()->get_buffer_object();
    const u32 name = b->get_name();
    EXPECT_TRUE(b->made_by(second));
    EXPECT_TRUE(backend_->is_buffer(second, group, name));

    // The second renderer's window was current until here. A window that outlasts it has to be
    // current, so that the shared group can still be asked about the name afterwards.
    ASSERT_TRUE(first->make_current(a, true));
    backend_->remove_renderer(second);
    EXPECT_FALSE(b->is_live());
    EXPECT_FALSE(b->made_by(second));
    // On OpenGL the name belongs to the shared group, so the first renderer's context can tell
    // whether it is gone.
    if (backend_->gl()) {
        EXPECT_FALSE(backend_->is_buffer(first, group, name));
    }
    owner->release();  // nothing is left to free, and no call reaches the gone renderer
}

// Releases a buffer on a thread without a current context, where it cannot be deleted. It has to
// wait until its own group is current and one of two collectors runs: the frame begin of a window
// of that group, or the release of resources.
TEST_P(SeamTest, BufferReleasedWhereItsContextIsNotCurrentGoesAtItsGroupsNextFrameBegin) {
    tdc::Renderer* r = backend_->add_renderer();
    tdc::RenderWindow* w = backend_->open(r);
    const u32 group = r->get_context_group();
    tdc::RenderWindow* other = backend_->open(r);  // another group, current now

    for (const char* collector : {"frame begin", "resource release"}) {
        SCOPED_TRACE(collector);
        ASSERT_TRUE(r->make_current(w, true));
        auto b = make_buffer(*r, kVertex, std::vector<float>{1, 2, 3});
        ASSERT_TRUE(b);
        const u32 name = b->get_name();
        // Joining at once makes sure the release is complete before the checks below look at the
        // buffer.
        std::thread([&] { b.reset(); }).join();
        EXPECT_TRUE(backend_->is_buffer(r, group, name));
        r->frame_begin(r->get_default_gpu(), other);  // not its group
        // The question below is asked in the current context, so the buffer's own window must be
        // current again; in the other group the name would mean nothing.
        ASSERT_TRUE(r->make_current(w, true));
        EXPECT_TRUE(backend_->is_buffer(r, group, name));
        if (std::strcmp(collector, "frame begin") == 0)
            r->frame_begin(r->get_default_gpu(), w);
        else
            r->release_resources(0);
        EXPECT_FALSE(backend_->is_buffer(r, group, name));
    }
    if (!backend_->gl()) {
        // One free per round, both marked as queued; the second round's buffer has the name 2.
        EXPECT_EQ(
            journal({"renderer.buffer_free"}),
            (std::vector<std::string>{"renderer.buffer_free 1 queued", "renderer.buffer_free 2 queued"}));
    }
}

// Tries the same calls from three places: a window with a separate group, a window that shares the
// group, and a window that shares the group but belongs to another renderer. The middle one alone
// may use the buffer, so group and renderer must both match.
TEST_P(SeamTest, WindowOfAnotherContextGroupCannotUseABuffer) {
    static const float bytes[2] = {1, 2};
    tdc::Renderer* r = backend_->add_renderer();
    tdc::RenderWindow* a = backend_->open(r);
    auto b = make_buffer(*r, kVertex, std::vector<float>{-1, -1, 1, -1, 0, 1});
    ASSERT_TRUE(b);
    tdc::VertexLayout layout;
    // The layout holds a plain pointer to the buffer object, so the buffer has to stay alive as
    // long as the layout is used.
    layout.add({.location = 0, .components = 2, .buffer = b.get()});

    backend_->open(r);  // shares nothing with a
    EXPECT_NE(r->get_context_group(), b->get_context_group());
    Traces traces;
    EXPECT_FALSE(r->buffer_upload(b.get(), 0, sizeof(bytes), bytes));
    EXPECT_EQ(r->buffer_map(b.get(), 0, 4, tdc::BUFFER_ACCESS_READ), nullptr);
    EXPECT_FALSE(r->buffer_unmap(b.get()));
    EXPECT_FALSE(r->set_vertex_layout(&layout));
    EXPECT_TRUE(traces.contains("belongs to another context group"));

    backend_->open(r, a);  // shares a's objects
    EXPECT_TRUE(r->buffer_upload(b.get(), 0, sizeof(bytes), bytes));
    EXPECT_TRUE(r->set_vertex_layout(&layout));
    // Six floats at two per vertex make the three vertices drawn here; the upload before replaced
    // just the first of them.
    EXPECT_TRUE(r->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1));

    // A window of the group through another renderer: the buffer is not that renderer's.
    tdc::Renderer* other = backend_->add_renderer();
    backend_->open(other, a);
    // The group matches this time, so the refusal comes from the renderer check and carries a
    // different message.
    EXPECT_FALSE(other->buffer_upload(b.get(), 0, sizeof(bytes), bytes));
    EXPECT_TRUE(traces.contains("not a live buffer object of this renderer"));
}

// A copy is found by the renderer passed in together with the group current on the thread, so the
// same call gives different answers as windows are opened. The pointer to the first copy is
// compared again after others were added and dropped, so it must stay valid through both.
TEST_P(SeamTest, DrawableKeepsOneCopyPerRendererAndContextGroup) {
    tdc::BufferObjectCopies copies;
    auto add_copy = [&](tdc::Renderer* r) {
        std::vector<tdc::BufferObjectPtr> buffers;
        buffers.push_back(make_buffer(*r, kVertex, std::vector<float>{0, 0}));
        return copies.add(r, std::move(buffers));
    };
    tdc::Renderer* r = backend_->add_renderer();
    tdc::RenderWindow* a = backend_->open(r);
    EXPECT_EQ(copies.find(r), nullptr);
    std::vector<tdc::BufferObjectPtr>* in_a = add_copy(r);
    ASSERT_NE(in_a, nullptr);
    EXPECT_EQ(copies.find(r), in_a);

    backend_->open(r);  // shares nothing with a: a copy of its own
    EXPECT_EQ(copies.find(r), nullptr);
    ASSERT_NE(add_copy(r), nullptr);
    EXPECT_EQ(copies.count(), 2u);

    backend_->open(r, a);  // shares a's objects: a's copy
    EXPECT_EQ(copies.find(r), in_a);

    tdc::Renderer* other = backend_->add_renderer();
    backend_->open(other, a);  // a's group through another renderer: a copy of its own
    EXPECT_EQ(copies.find(other), nullptr);
    ASSERT_NE(add_copy(other), nullptr);
    // The three are the first renderer's copies in its two groups and the other renderer's copy in
    // the group of the first window.
    EXPECT_EQ(copies.count(), 3u);

    // The copy of a renderer that shut down is dropped.
    ASSERT_TRUE(r->make_current(a, true));
    backend_->remove_renderer(other);
    EXPECT_EQ(copies.find(r), in_a);
    EXPECT_EQ(copies.count(), 2u);
}

// Writes two pieces into a zero-filled buffer of 16 bytes, reads it back whole and in part, then
// tries transfers that do not fit and transfers through a foreign renderer. Writing before any
// allocation and allocating 0 bytes are both refused, and neither prevents the proper allocation
// that follows.
TEST_P(SeamTest, GpuBufferRoundTripsBytesAndRefusesTransfersPastItsSize) {
    tdc::Renderer* r = backend_->add_renderer();
    backend_->open(r);
    tdc::GpuBuffer buffer;
    EXPECT_EQ(buffer.get_size(), 0u);
    const u8 four[4] = {9, 8, 7, 6};
    Traces traces;
    EXPECT_FALSE(buffer.sub_data_write(r, 0, 4, four));  // no buffer object yet
    EXPECT_FALSE(buffer.alloc(r, kVertex, 0, 0, nullptr));
    ASSERT_TRUE(buffer.alloc(r, kVertex, tdc::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 16, nullptr));
    EXPECT_EQ(buffer.get_size(), 16u);
    EXPECT_EQ(buffer.get_data()->get_buffer_object()->get_usage(), tdc::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW);

    ASSERT_TRUE(buffer.sub_data_write(r, 12, 4, four));
    // Starts at the third value, so 7 and 6 land at offsets 0 and 1, while the write before put 9,
    // 8, 7, 6 at 12 to 15.
    ASSERT_TRUE(buffer.sub_data_write(r, 0, 2, four + 2));
    u8 all[16];
    // The filler differs from each expected byte, so a read that copies too little shows. The
    // zeros in the middle must come from the buffer, which was allocated without data.
    std::memset(all, 0xee, sizeof(all));
    ASSERT_TRUE(buffer.sub_data_read(r, 0, 16, all));
    const u8 expected[16] = {7, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 8, 7, 6};
    EXPECT_EQ(std::memcmp(all, expected, 16), 0);
    u8 one = 0;
    ASSERT_TRUE(buffer.sub_data_read(r, 13, 1, &one));
    EXPECT_EQ(one, 8);

    struct Past {
        u64 offset, size;
    };
    // 13 + 4 = 17 passes the end by one, and 17 + 0 is refused for its offset alone. In the last
    // pair the sum wraps around to 1 in 64 bits, so a check that simply adds offset and size would
    // let it through.
    for (const Past& p : {Past{13, 4}, Past{16, 1}, Past{17, 0}, Past{0, 17}, Past{~0ull, 2}}) {
        SCOPED_TRACE(std::to_string(p.offset) + "+" + std::to_string(p.size));
        EXPECT_FALSE(buffer.sub_data_write(r, p.offset, p.size, all));
        // The refusal must come before any copying: the array holds 16 bytes, and a read of 17
        // would write past it.
        EXPECT_FALSE(buffer.sub_data_read(r, p.offset, p.size, all));
    }
    EXPECT_TRUE(traces.contains("past the end of the buffer"));
    ASSERT_TRUE(buffer.sub_data_read(r, 0, 16, all));
    EXPECT_EQ(std::memcmp(all, expected, 16), 0);  // the refused writes changed nothing

    tdc::Renderer* other = backend_->add_renderer();  // not the renderer that made it
    backend_->open(other);
    EXPECT_FALSE(buffer.sub_data_write(other, 0, 4, four));
    EXPECT_FALSE(buffer.sub_data_read(other, 0, 4, all));
}

// The suite's cases of every file of the area run on both renderers.
INSTANTIATE_TEST_SUITE_P(Renderers, SeamTest, ::testing::Values("null", "gl"), renderer_name);

}  // namespace
}  // namespace seam
