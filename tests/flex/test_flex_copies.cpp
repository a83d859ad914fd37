// The copies of particle positions into a kernel vertex buffer on the recording renderer, whose
// bytes outside what a copy may write hold canaries; and the active list the engine fills. The
// positions and the set's count come from the recording fake.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "flex_fixture.h"
#include "tdn/vertex_buffer.h"

namespace {

// Four of these bytes read as a float have the sign bit set, so they give a small negative number
// that equals none of the held positions.
constexpr unsigned char kCanary = 0xAB;

// Keeps `bytes` as the expected image of the newest buffer. buffer() fills both with canaries, a
// test changes `bytes` where it expects the copy to write, and comparing it with read() then
// checks the written vertices and the untouched bytes at once.
class CopyTest : public flex_test::FakeTest {
protected:
    void SetUp() override {
        FakeTest::SetUp();
        // The copies and the active list use only a plugin that is already loaded, so it has to be
        // loaded before any test body runs.
        load();
        // Five particles: (10i, 10i + 1, 10i + 2) with w 0.5i.
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 4; ++k) held[4 * i + k] = k < 3 ? static_cast<float>(10 * i + k) : 0.5f * i;
        // The fake hands out this very array, so it is a member and lives as long as the test.
        script.answer_pointer("particles_map_position", held);
        script.answer("particles_get_count", {5});
    }
    // A buffer of `count` vertices of `stride` bytes in the current window, full of canaries.
    int buffer(int count, int stride) {
        int id = 0;
        EXPECT_TRUE(
            tdn_vertex_buffer_create(0, &id, static_cast<tdn::u64>(count), static_cast<tdn::u64>(stride)));
        // Drops the image of any earlier buffer, so compare a buffer before making the next one.
        bytes.assign(static_cast<size_t>(count * stride), kCanary);
        write(id);
        return id;
    }
    // Also sends later edits of `bytes` to the buffer, for tests that need start values other than
    // canaries. It returns void because ASSERT macros need that.
    void write(int id) {
        void* m = tdn_vertex_buffer_map(0, id, "GL_WRITE_ONLY", nullptr);
        ASSERT_NE(m, nullptr);
        std::memcpy(m, bytes.data(), bytes.size());
        ASSERT_TRUE(tdn_vertex_buffer_unmap(0, id));
    }
    std::vector<unsigned char> read(int id) {
        // The size comes from the mapping, so a buffer of the wrong length also fails the
        // comparison with `bytes`.
        tdn::u64 size = 0;
        void* m = tdn_vertex_buffer_map(0, id, "GL_READ_ONLY", &size);
        std::vector<unsigned char> out(static_cast<size_t>(size));
        if (m) std::memcpy(out.data(), m, out.size());
        EXPECT_TRUE(tdn_vertex_buffer_unmap(0, id));
        return out;
    }
    // The expected image: particle i's x, y, z and `w` at offset + i * stride.
    void expect_vertex(int i, int offset, int stride, float w) {
        // w comes from the caller because the strided copy writes 1 and not the held w.
        float v[4] = {held[4 * i], held[4 * i + 1], held[4 * i + 2], w};
        std::memcpy(&bytes[static_cast<size_t>(offset + i * stride)], v, 16);
    }
    void set_float(size_t at, float f) { std::memcpy(&bytes[at], &f, 4); }
    // The plugin calls made, in order.
    std::vector<std::string> plugin_calls() { return calls(); }

    // Five particles of four floats; particle 2, for example, is (20, 21, 22, 1).
    float held[20] = {};
    std::vector<unsigned char> bytes;
};

TEST_F(CopyTest, VerticesGoAtOffsetPlusIndexTimesStrideWithWOne) {
    flex_test::current_window();
    const int id = buffer(8, 32);
    // The copy's stride of 40 is independent of the buffer's own 32. The vertices start at bytes
    // 8, 48 and 88 and the last ends at 104 of 256.
    ASSERT_TRUE(tdn_flex_particles_copy_to_vb(4, "position", id, 3, 8, 40, false, 0));
    for (int i = 0; i < 3; ++i) expect_vertex(i, 8, 40, 1.0f);
    EXPECT_EQ(read(id), bytes);
}

TEST_F(CopyTest, TheDecrementLowersTheFloatAtByte28AndStopsAtZero) {
    flex_test::current_window();
    const int id = buffer(2, 32);
    set_float(28, 0.1f);
    set_float(32 + 28, 1.0f);
    // buffer() sent only canaries, so the two start values have to be written before the copy can
    // lower them.
    write(id);
    ASSERT_TRUE(tdn_flex_particles_copy_to_vb(4, "position", id, 2, 0, 32, true, 0.25f));
    expect_vertex(0, 0, 32, 1.0f);
    expect_vertex(1, 0, 32, 1.0f);
    // 0.1 - 0.25 would be negative and becomes 0, while 1 - 0.25 gives 0.75, which a float holds
    // exactly and so can be compared by bytes. Bytes 16 to 27 of each vertex keep their canaries.
    set_float(28, 0.0f);
    set_float(32 + 28, 0.75f);
    EXPECT_EQ(read(id), bytes);
}

TEST_F(CopyTest, TheFastCopyOfThreeParticlesWritesExactly48BytesWithThePluginsW) {
    flex_test::current_window();
    const int id = buffer(8, 16);
    ASSERT_TRUE(tdn_flex_particles_copy_position_to_vb_fast(4, id, 3));
    // Here w is the held one, 0, 0.5 and 1 for the three particles. The other 80 of the 128 bytes
    // stay canaries.
    std::memcpy(bytes.data(), held, 48);
    EXPECT_EQ(read(id), bytes);
}

TEST_F(CopyTest, OnlyThePositionAttributeIsKnownAndNegativeOffsetsOrStridesAreRefused) {
    flex_test::current_window();
    const int id = buffer(4, 32);
    // With the journal emptied here, no entries afterwards means that each refusal comes before
    // the positions are even mapped.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_flex_particles_copy_to_vb(4, "Position", id, 3, 0, 32, false, 0));
    EXPECT_FALSE(tdn_flex_particles_copy_to_vb(4, "color", id, 3, 0, 32, false, 0));
    EXPECT_FALSE(tdn_flex_particles_copy_to_vb(4, nullptr, id, 3, 0, 32, false, 0));
    EXPECT_FALSE(tdn_flex_particles_copy_to_vb(4, "position", id, 3, 0, -32, false, 0));
    EXPECT_FALSE(tdn_flex_particles_copy_to_vb(4, "position", id, 3, -4, 32, false, 0));
    EXPECT_TRUE(plugin_calls().empty());
    EXPECT_EQ(read(id), bytes);
}

// One request to the strided copy and how many of the set's five particles it should write.
struct Clamp {
    const char* what;
    int vertices, stride;  // the buffer
    int count, offset, copy_stride;
    bool decrement;
    int written;  // vertices the copy writes
};

// The vertices written are limited by the count asked for, the set's 5 and the room left. A vertex
// needs 16 bytes, or 32 with the decrement, which reaches the float at byte 28. In 64 bytes from
// offset 16 with the decrement, vertex 0 ends at 48 and vertex 1 would end at 80, so one is
// written. With stride 0 all five land on the same bytes and particle 4 remains.
TEST_F(CopyTest, CountsOffsetsAndStridesPastTheBufferOrTheSetAreClamped) {
    flex_test::current_window();
    const std::vector<Clamp> cases = {
        {"past the set's count", 8, 32, 100, 0, 32, false, 5},
        {"past the buffer", 2, 32, 5, 0, 32, false, 2},
        {"past the buffer with the decrement", 2, 32, 5, 16, 32, true, 1},
        {"an offset past the buffer", 2, 32, 5, 64, 32, false, 0},
        {"an offset leaving 15 bytes", 2, 32, 5, 49, 32, false, 0},
        {"a huge stride", 4, 32, 5, 0, INT_MAX, false, 1},
        {"a stride of 0", 4, 32, 5, 4, 0, false, 5},
        {"a negative count", 4, 32, -3, 0, 32, false, 0},
    };
    for (const Clamp& c : cases) {
        const int id = buffer(c.vertices, c.stride);
        // Otherwise a warning from an earlier case would satisfy the check below.
        forget_warnings();
        EXPECT_TRUE(tdn_flex_particles_copy_to_vb(4, "position", id, c.count, c.offset, c.copy_stride,
                                                  c.decrement, 0))
            << c.what;
        for (int i = 0; i < c.written; ++i) {
            expect_vertex(i, c.offset, c.copy_stride, 1.0f);
            // The canary read as a float is negative: the decrement leaves 0.
            if (c.decrement) set_float(static_cast<size_t>(c.offset + i * c.copy_stride + 28), 0.0f);
        }
        EXPECT_EQ(read(id), bytes) << c.what;
        // A warning is due just when fewer vertices were written than asked for. A count of -3
        // writes none and stays silent, because -3 is not above 0.
        EXPECT_EQ(warned("copied"), c.count > c.written) << c.what;
    }
    // The fast copy likewise: two vertices fit.
    const int id = buffer(2, 16);
    ASSERT_TRUE(tdn_flex_particles_copy_position_to_vb_fast(4, id, INT_MAX));
    std::memcpy(bytes.data(), held, 32);
    EXPECT_EQ(read(id), bytes);
    // A plugin that leaves the count out answers 0: nothing is copied.
    script.answer("particles_get_count", {0});
    // buffer() refilled `bytes` with canaries, so equality shows that nothing was written.
    const int other = buffer(2, 16);
    EXPECT_TRUE(tdn_flex_particles_copy_position_to_vb_fast(4, other, 2));
    EXPECT_EQ(read(other), bytes);
}

TEST_F(CopyTest, WithoutAWindowOrABufferTheCopiesAnswerFalseAndUnmapThePositions) {
    // No window exists yet, so the buffer cannot be looked up at all. The unmap as last journal
    // entry shows that the failure leaves no positions mapped.
    for (bool fast : {false, true}) {
        tdc::Journal::get().clear();
        EXPECT_FALSE(fast ? tdn_flex_particles_copy_position_to_vb_fast(4, 1, 3)
                          : tdn_flex_particles_copy_to_vb(4, "position", 1, 3, 0, 32, false, 0));
        EXPECT_EQ(last_call(), "particles_unmap_position 4") << fast;
    }
    // Now there is a window, and it is the buffer id that is unknown.
    flex_test::current_window();
    for (bool fast : {false, true}) {
        tdc::Journal::get().clear();
        EXPECT_FALSE(fast ? tdn_flex_particles_copy_position_to_vb_fast(4, 999999, 3)
                          : tdn_flex_particles_copy_to_vb(4, "position", 999999, 3, 0, 32, false, 0));
        EXPECT_EQ(last_call(), "particles_unmap_position 4") << fast;
    }
    // Positions that do not map: nothing else is called.
    script.answer_pointer("particles_map_position", nullptr);
    // With no array mapped there is nothing to release, so the map has to be the only entry.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_flex_particles_copy_position_to_vb_fast(4, 1, 3));
    EXPECT_EQ(plugin_calls(), std::vector<std::string>{"particles_map_position 4"});
}

TEST_F(CopyTest, TheActiveListGetsOnlyAsManyIndicesAsTheSetHolds) {
    // Three entries longer than the set's five, so a write past the set's count shows as a lost -7
    // instead of running off the array.
    int list[8];
    for (int& v : list) v = -7;
    script.answer_pointer("particles_map_active_indices", list);
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_flex_particles_update_active(4, 0));
    const std::vector<std::string> made = plugin_calls();
    // The count goes to the plugin first, even when it is 0 and no index is written.
    EXPECT_EQ(made.front(), "particles_set_num_active_indices 4 0");
    EXPECT_EQ(made.back(), "particles_unmap_active_indices 4");
    EXPECT_EQ(list[0], -7);
    EXPECT_TRUE(tdn_flex_particles_update_active(4, -5));
    EXPECT_EQ(list[0], -7);
    // Indices 0 to 4 are written and entries 5 to 7 keep -7, however large the count asked for.
    EXPECT_TRUE(tdn_flex_particles_update_active(4, INT_MAX));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(list[i], i < 5 ? i : -7) << i;
    EXPECT_EQ(last_call(), "particles_unmap_active_indices 4");
    // No list: false, and still unmapped.
    script.answer_pointer("particles_map_active_indices", nullptr);
    EXPECT_FALSE(tdn_flex_particles_update_active(4, 3));
    EXPECT_EQ(last_call(), "particles_unmap_active_indices 4");
}

}  // namespace
