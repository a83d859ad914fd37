// Vertex buffers in the kernel's list: ids, kills, the window rules, the mapping, bounded writes,
// the colour fading's bounds, a failing allocation, and buffers left at cleanup.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/geometry_lists.h"
#include "engine/window3d.h"
#include "points_fixture.h"
#include "tdc/geometry.h"
#include "tdn/vertex_buffer.h"

namespace {

using tdn::Window3d;

// The tests drive vertex buffers by id through the C functions and the td_vb script table, and
// check the effects in the kernel's list, in mapped memory and in the journal. A buffer is created
// in the current window, written by word index or through a mapping, drawn, and killed. Mapping is
// exclusive: each map needs its unmap before the next map can succeed, and several tests use that
// to find out whether a call left the buffer mapped.
class VertexBuffers : public points_test::PointsTest {
protected:
    // A buffer of `count` vertices of 32 bytes (a position and a colour).
    int buffer(u64 count) {
        // EXPECT is used because ASSERT cannot return from a function that gives a value. A failed
        // creation therefore returns 0, and the test goes on.
        int id = 0;
        EXPECT_TRUE(tdn_vertex_buffer_create(0, &id, count, 32));
        return id;
    }
    // The caller must unmap before mapping again; a buffer that is still mapped gives null here.
    // The size is not asked for, so its pointer is null.
    float* mapped(int id) {
        return static_cast<float*>(tdn_vertex_buffer_map(0, id, "GL_READ_WRITE", nullptr));
    }
};

TEST_F(VertexBuffers, IdsComeFromTheCoreAndAKillLeavesTheOthersFindable) {
    current_window();
    const int first = buffer(4), second = buffer(4);
    EXPECT_NE(first, second);
    // The object found under an id must carry that same id.
    EXPECT_EQ(tdn::kernel_get_vertex_buffer(kernel(), static_cast<u32>(first))->getid(),
              static_cast<u32>(first));
    EXPECT_TRUE(tdn_vertex_buffer_kill(0, first));
    EXPECT_EQ(tdn::kernel_get_vertex_buffer(kernel(), static_cast<u32>(first)), nullptr);
    EXPECT_NE(tdn::kernel_get_vertex_buffer(kernel(), static_cast<u32>(second)), nullptr);
    // A second kill of the same id fails like a kill of an id that was never given out.
    EXPECT_FALSE(tdn_vertex_buffer_kill(0, first));
    EXPECT_FALSE(tdn_vertex_buffer_kill(0, 0x7FFFFF));
    // Attribute descriptions need no window; everything else needs its window.
    EXPECT_TRUE(tdn_vertex_buffer_set_vertex_attrib_data(0x7FFF, second, 0, 4, 0, 0, 32, 0));
    EXPECT_TRUE(tdn_vertex_buffer_set_vertex_attrib_instancing_divisor(0x7FFF, second, 0, 0));
    EXPECT_FALSE(tdn_vertex_buffer_bind(0x7FFF, second));
    int id = -7;
    EXPECT_FALSE(tdn_vertex_buffer_create(0x7FFF, &id, 4, 32));
    EXPECT_FALSE(tdn_vertex_buffer_create(0, nullptr, 4, 32));
    EXPECT_EQ(id, -7);
    // Only the second buffer is left: the kill removed one, and the two refused creations added
    // none.
    EXPECT_EQ(kernel()->vertex_buffers.size(), 1u);
}

TEST_F(VertexBuffers, MappedAndWrittenValuesReachTheBufferWithinItsSize) {
    current_window();
    const int id = buffer(2);
    // The index counts 4-byte words, so word 4 is byte 16, where the colour of vertex 0 starts.
    ASSERT_TRUE(tdn_vertex_buffer_set_value_4f(0, id, 4, 1, 0, 0, 1));  // the first colour
    // Two vertices of 32 bytes are 16 words, which makes 15 the last valid index.
    ASSERT_TRUE(tdn_vertex_buffer_set_value_1ui(0, id, 15, 0xFFFFFFFFu));
    EXPECT_FALSE(tdn_vertex_buffer_set_value_2f(0, id, 15, 1, 1));  // one word past the end
    EXPECT_FALSE(tdn_vertex_buffer_set_value_4x4f(0, id, 1, nullptr));
    const float m[16] = {};
    // A matrix takes 16 words, so it fits this buffer only at index 0; from index 1 it would end
    // at word 17.
    EXPECT_FALSE(tdn_vertex_buffer_set_value_4x4f(0, id, 1, m));
    // The matrix of zeros covers the whole buffer, including the colour written before, so that
    // colour is set again for the checks below.
    EXPECT_TRUE(tdn_vertex_buffer_set_value_4x4f(0, id, 0, m) &&
                tdn_vertex_buffer_set_value_4f(0, id, 4, 1, 0, 0, 1));
    u64 size = 0;
    auto* f = static_cast<float*>(tdn_vertex_buffer_map(0, id, "GL_WRITE_ONLY", &size));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(size, 64u);
    EXPECT_EQ(f[4], 1.0f);
    EXPECT_EQ(f[7], 1.0f);
    f[0] = 0.5f;
    // The refused second map must not disturb the first one, which the unmap below still has to
    // end.
    EXPECT_EQ(tdn_vertex_buffer_map(0, id, "GL_WRITE_ONLY", nullptr), nullptr);  // mapped already
    ASSERT_TRUE(tdn_vertex_buffer_unmap(0, id));
    EXPECT_FALSE(tdn_vertex_buffer_unmap(0, id));
    EXPECT_EQ(tdn_vertex_buffer_map(0, id, "GL_SOMETIMES", nullptr), nullptr);
    journal_on();
    ASSERT_TRUE(tdn_vertex_buffer_draw_points(0, id, 0, 2));
    EXPECT_EQ(journalled("renderer.draw_arrays"),
              std::vector<std::string>{"renderer.draw_arrays points 0 2 1"});
    // 1 + 2 is 3 vertices in a buffer of 2. The range is refused as a whole, not clamped.
    EXPECT_FALSE(tdn_vertex_buffer_draw_points(0, id, 1, 2));  // past the buffer
    // The last argument selects the kind of line: 9 is refused, while 1 is accepted for the same
    // range.
    EXPECT_FALSE(tdn_vertex_buffer_draw_lines(0, id, 0, 2, 9));
    EXPECT_TRUE(tdn_vertex_buffer_draw_lines(0, id, 0, 2, 1));
    // The script entries: a null light userdata and 0 for a buffer that is not listed.
    EXPECT_EQ(
        eval("local p, n = td_vb.map(987654, 'GL_WRITE_ONLY') return type(p) .. ' ' .. tostring(p == nil) "
             ".. ' ' .. n"),
        "userdata false 0");
    // The script unmaps before it returns, so the buffer is not left mapped. The size is in bytes:
    // 2 vertices of 32.
    EXPECT_EQ(eval("local p, n = td_vb.map(" + std::to_string(id) + ", 'GL_WRITE_ONLY') td_vb.unmap(" +
                   std::to_string(id) + ") return n"),
              "64");
}

// The comparison is exact: a change of case or a trailing space gives 0, as do an empty and a null
// name.
TEST(BufferAccessNames, OnlyTheThreeOpenGLNamesGiveAnAccess) {
    const std::pair<const char*, u32> cases[] = {{"GL_READ_ONLY", tdc::BUFFER_ACCESS_READ},
                                                 {"GL_WRITE_ONLY", tdc::BUFFER_ACCESS_WRITE},
                                                 {"GL_READ_WRITE", tdc::BUFFER_ACCESS_READ_WRITE},
                                                 {"gl_write_only", 0},
                                                 {"GL_WRITE_ONLY ", 0},
                                                 {"", 0},
                                                 {nullptr, 0}};
    for (const auto& [name, access] : cases) EXPECT_EQ(tdc::buffer_access_from_name(name), access) << name;
}

TEST_F(VertexBuffers, FadingLowersAlphasAndRefusesAccessesOutsideTheMapping) {
    current_window();
    const int id = buffer(4);  // 128 bytes: colours at 16 + 32 i, alphas at 28 + 32 i
    // The alpha is the fourth float of a colour, 12 bytes after its offset. Offset -13 therefore
    // puts it at byte -1, and a count of 4 from 16 ends exactly at 128. Stride -96 goes from 112
    // back to 16, so vertices 3 and 0 fade; with -160 the second colour would start at -48. With
    // the largest stride the second offset is 2147483663, more than a 32-bit int holds. A refused
    // case leaves all alphas alone, even those in range.
    struct Case {
        int count, offset, stride;
        bool ok;
        float alphas[4];
    } cases[] = {
        {4, 16, 32, true, {0.0f, 0.0f, 0.05f, 0.15f}},  // 0.1 less 0.25 stores 0
        {0, 16, 32, true, {0.1f, 0.2f, 0.3f, 0.4f}},    // maps and unmaps only
        {-5, 16, 32, true, {0.1f, 0.2f, 0.3f, 0.4f}},
        {5, 16, 32, false, {0.1f, 0.2f, 0.3f, 0.4f}},    // the fifth lies past the end
        {1, 116, 32, false, {0.1f, 0.2f, 0.3f, 0.4f}},   // 128 + 4 bytes
        {1, -13, 32, false, {0.1f, 0.2f, 0.3f, 0.4f}},   // before the start
        {2, 112, -96, true, {0.0f, 0.2f, 0.3f, 0.15f}},  // backwards, from the last colour
        {2, 112, -160, false, {0.1f, 0.2f, 0.3f, 0.4f}},
        {4, 16, 0x7FFFFFFF, false, {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " at " << c.offset << " by " << c.stride);
        float* g = mapped(id);
        ASSERT_NE(g, nullptr);
        // Float 7 + 8 i is byte 28 + 32 i. The alphas are reset for each case so that one fading
        // does not carry over into the next.
        for (int i = 0; i < 4; ++i) g[7 + 8 * i] = 0.1f * static_cast<float>(i + 1);
        // The fading maps the buffer itself, so this mapping has to end first.
        ASSERT_TRUE(tdn_vertex_buffer_unmap(0, id));
        EXPECT_EQ(tdn_vertex_buffer_particles_update_color_alpha(id, c.count, c.offset, c.stride, 0.25f),
                  c.ok);
        g = mapped(id);  // refused when the fading had left it mapped
        ASSERT_NE(g, nullptr);
        // The values come from float subtraction, such as 0.3 - 0.25, and need not equal the
        // literals exactly.
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g[7 + 8 * i], c.alphas[i]) << i;
        ASSERT_TRUE(tdn_vertex_buffer_unmap(0, id));
    }
    EXPECT_FALSE(tdn_vertex_buffer_particles_update_color_alpha(0x7FFFFF, 1, 16, 32, 0.25f));
}

TEST_F(VertexBuffers, AFailingAllocationListsNothing) {
    Window3d* w = current_window();
    // From here the renderer refuses to create buffers, so creation fails after valid arguments
    // have been accepted.
    recorder(w)->fail("buffer_create");
    int id = -7;
    EXPECT_FALSE(tdn_vertex_buffer_create(0, &id, 4, 32));
    EXPECT_EQ(eval("return td_vb.create(4, 32)"), "0");
    // The renderer works again, so the refusals that follow come from the sizes alone.
    recorder(w)->fail("buffer_create", false);
    // A zero in either place is refused. ~0 x 2 does not fit in 64 bits and would wrap to a
    // smaller size; 2^20 x 2^20 is 2^40, which fits but is refused too.
    for (auto [a, b] : {std::pair<u64, u64>{0, 32}, {4, 0}, {~u64{0}, 2}, {u64{1} << 20, u64{1} << 20}})
        EXPECT_FALSE(tdn_vertex_buffer_create(0, &id, a, b)) << a << " x " << b;
    EXPECT_EQ(id, -7);
    EXPECT_TRUE(kernel()->vertex_buffers.empty());
}

TEST_F(VertexBuffers, BuffersLeftAtACleanupWithoutAWindowGoWithTheKernel) {
    Window3d* w = current_window();
    buffer(4);
    buffer(8);
    // Killing the window first means that the two buffers outlive it and are still listed when the
    // cleanup runs.
    ASSERT_TRUE(tdn::kernel_kill_window3d(kernel(), w->id));
    journal_on();
    engine.cleanup();
    // find() gives -1 for an entry that is not in the journal: the buffers are deleted without the
    // free step.
    EXPECT_EQ(tdc::Journal::get().find("vertex_buffer.free"), -1);
    EXPECT_GE(tdc::Journal::get().find("vertex_buffer.delete"), 0);
    // The cleanup took the engine down; it must be able to start again afterwards.
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.core3d_start());
}

}  // namespace
