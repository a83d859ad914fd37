// The core GPU buffer on both renderers: kinds and sizes, bounded transfers, typed values over the
// same bytes, binding points, mapping and atomic counters.

#include <cstring>
#include <limits>
#include <utility>

#include "geometry-seam/seam_fixture.h"
#include "tdc/gpu_buffer.h"
#include "tdc/node.h"

namespace seam {
namespace {

using tdc::f32;

// The suite is parameterised by renderer name, so each test body runs once on the null renderer
// and once on OpenGL and must hold on both.
class GpuBuffers : public SeamTest {
protected:
    void SetUp() override {
        SeamTest::SetUp();
        // The renderer comes from the backend that the base SetUp prepares, so the base must run
        // first. It is opened here because the tests allocate on it at once.
        r_ = backend_->add_renderer();
        backend_->open(r_);
    }
    tdc::Renderer* r_ = nullptr;
};

TEST_P(GpuBuffers, AllocMakesEachKindAndRefusesSizesOutsideTheLimitBeforeAllocating) {
    for (u32 kind : {tdc::GPU_BUFFER_TYPE_UNIFORM, tdc::GPU_BUFFER_TYPE_STORAGE, tdc::GPU_BUFFER_TYPE_ATOMIC_COUNTER}) {
        tdc::GpuBuffer b;
        ASSERT_TRUE(b.alloc(r_, kind, tdc::BUFFER_OBJECT_USAGE_STREAM_READ, 64, nullptr));
        // The buffer kind is handed on unchanged as the buffer object's target, so both sets of
        // constants must keep the same numbers.
        EXPECT_EQ(b.get_data()->get_buffer_object()->get_target(), kind);
        EXPECT_EQ(b.get_data()->get_buffer_object()->get_usage(), tdc::BUFFER_OBJECT_USAGE_STREAM_READ);
    }
    tdc::GpuBuffer b;
    // The limit is inclusive: exactly kGpuBufferMaxSize bytes are allocated, and one byte more is
    // refused below.
    ASSERT_TRUE(b.alloc(r_, tdc::GPU_BUFFER_TYPE_STORAGE, 0, tdc::kGpuBufferMaxSize, nullptr));
    EXPECT_EQ(b.get_size(), tdc::kGpuBufferMaxSize);
    // Drops the creations made above, so that the journal check after the loop speaks only of the
    // refused sizes.
    tdc::Journal::get().clear();
    for (u32 size : {0u, tdc::kGpuBufferMaxSize + 1, std::numeric_limits<u32>::max()}) {
        SCOPED_TRACE(size);
        tdc::GpuBuffer refused;
        EXPECT_FALSE(refused.alloc(r_, tdc::GPU_BUFFER_TYPE_STORAGE, 0, size, nullptr));
        EXPECT_EQ(refused.get_data()->get_buffer_object(), nullptr);
    }
    EXPECT_TRUE(journal({"renderer.buffer_create"}).empty());  // nothing reached the renderer
    EXPECT_TRUE(traces_.contains("more bytes than a buffer may hold"));
}

TEST_P(GpuBuffers, TypedValuesAndSubDataShareTheBytesAndEveryFormIsBounded) {
    tdc::GpuBuffer b;
    ASSERT_TRUE(b.alloc(r_, tdc::GPU_BUFFER_TYPE_UNIFORM, 0, 96, nullptr));
    ASSERT_TRUE(b.set_value_4f(r_, 0, 1, 2, 3, 4));
    f32 v[4] = {};
    ASSERT_TRUE(b.sub_data_read(r_, 0, 16, v));
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[3], 4.0f);
    const f32 written[2] = {5, 6};
    // Eight bytes from offset 4 replace the second and third floats only, so 1, 2, 3, 4 reads back
    // as 1, 5, 6, 4.
    ASSERT_TRUE(b.sub_data_write(r_, 4, 8, written));
    f32 x = 0, y = 0, z = 0, w = 0;
    ASSERT_TRUE(b.get_value_4f(r_, 0, &x, &y, &z, &w));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 5.0f);
    EXPECT_EQ(z, 6.0f);
    EXPECT_EQ(w, 4.0f);
    tdc::mat4 m;
    m.init_translate(7, 8, 9);
    ASSERT_TRUE(b.set_value_mat4(r_, 32, m));
    // The translation sits in elements 12 to 14 of the matrix, so it starts at byte 32 + 48 = 80.
    // The matrix itself takes bytes 32 to 95 and ends exactly at the buffer's end.
    ASSERT_TRUE(b.get_value_3f(r_, 32 + 12 * 4, &x, &y, &z));
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(z, 9.0f);
    ASSERT_TRUE(b.set_value_ui64(r_, 16, 0x0102030405060708ull));
    u32 halves[2] = {};
    ASSERT_TRUE(b.sub_data_read(r_, 16, 8, halves));
    // The low half comes first in memory, so this expectation holds on little-endian hosts.
    EXPECT_EQ(halves[0], 0x05060708u);

    // At the edge every form is done; one byte further none is, and out-values stay.
    struct Case {
        u64 offset;
        bool inside;
    };
    // In the 96-byte buffer, 92 + 4 just fits. The last offset is 2 to the power 64 minus 2:
    // adding 4 wraps round to 2, so a bounds check that simply adds offset and size would let it
    // through.
    for (const Case& c : {Case{92, true}, Case{93, false}, Case{96, false}, Case{~0ull - 1, false}}) {
        SCOPED_TRACE(c.offset);
        f32 kept = -1;
        EXPECT_EQ(b.set_value_1f(r_, c.offset, 1), c.inside);
        EXPECT_EQ(b.set_value_1ui(r_, c.offset, 1), c.inside);
        EXPECT_EQ(b.atomic_counter_set_value(r_, c.offset, 1), c.inside);
        EXPECT_EQ(b.get_value_1f(r_, c.offset, &kept), c.inside);
        if (!c.inside) {
            EXPECT_EQ(kept, -1.0f);
        }
        // Moving back 4 bytes makes the two-float form end at the same byte as the one-float form,
        // for example 88 + 8 = 96. The four-float form, moved back 8, ends 4 bytes later, at 100.
        EXPECT_EQ(b.set_value_2f(r_, c.offset - 4, 1, 2), c.inside);
        EXPECT_FALSE(b.set_value_4f(r_, c.offset - 8, 1, 2, 3, 4));  // 16 bytes reach past
        EXPECT_FALSE(b.set_value_mat4(r_, c.offset, m));
    }
    EXPECT_FALSE(b.set_value_4x4f(r_, 0, nullptr));
    // One missing out-pointer is enough to refuse the whole read, even though the range itself is
    // valid.
    EXPECT_FALSE(b.get_value_2f(r_, 0, &x, nullptr));
}

TEST_P(GpuBuffers, AtomicCountersReadBackAndAMissingOneLeavesTheValue) {
    tdc::GpuBuffer b;
    ASSERT_TRUE(b.alloc(r_, tdc::GPU_BUFFER_TYPE_ATOMIC_COUNTER, 0, 8, nullptr));
    // Offsets are in bytes, so the 8-byte buffer holds counters at 0 and 4, and offset 8 is
    // already past the end.
    ASSERT_TRUE(b.atomic_counter_set_value(r_, 4, 41));
    u32 value = 0;
    ASSERT_TRUE(b.atomic_counter_get_value(r_, 4, &value));
    EXPECT_EQ(value, 41u);
    value = 7;
    EXPECT_FALSE(b.atomic_counter_get_value(r_, 8, &value));
    EXPECT_FALSE(b.atomic_counter_get_value(r_, 0, nullptr));
    tdc::GpuBuffer none;  // no buffer object
    EXPECT_FALSE(none.atomic_counter_get_value(r_, 0, &value));
    // One check covers the refusals above: neither the offset past the end nor the buffer without
    // an object may overwrite the 7.
    EXPECT_EQ(value, 7u);
}

TEST_P(GpuBuffers, BindingsReachTheKindsBindingPointsAndRangesInsideTheBufferOnly) {
    tdc::GpuBuffer b;
    ASSERT_TRUE(b.alloc(r_, tdc::GPU_BUFFER_TYPE_STORAGE, 0, 512, nullptr));
    EXPECT_TRUE(b.bind(r_));
    EXPECT_TRUE(b.unbind(r_));
    EXPECT_TRUE(b.bind_base(r_, 0));
    EXPECT_TRUE(b.bind_base(r_, 7));
    EXPECT_FALSE(b.bind_base(r_, 1000));
    EXPECT_TRUE(traces_.contains("binding point 1000"));
    // 256 + 256 = 512 ends exactly at the buffer's end, which is still inside.
    EXPECT_TRUE(b.bind_range(r_, 1, 256, 256));
    EXPECT_FALSE(b.bind_range(r_, 1000, 0, 16));
    // In turn: a range ending at 513, one starting at the end, a negative offset, and an empty
    // range. The offset is signed, so -1 arrives as a negative number and not as a huge one.
    for (auto [offset, size] : {std::pair{256, 257u}, {512, 1u}, {-1, 16u}, {0, 0u}}) {
        SCOPED_TRACE(offset);
        EXPECT_FALSE(b.bind_range(r_, 1, offset, size));
    }
    // OpenGL has indexed binding points for uniform, storage and atomic counter buffers but none
    // for vertex buffers, so bind_base must refuse this one even at index 0.
    tdc::GpuBuffer vertices;
    ASSERT_TRUE(vertices.alloc(r_, tdc::BUFFER_OBJECT_TARGET_VERTEX, 0, 16, nullptr));
    EXPECT_FALSE(vertices.bind_base(r_, 0));
    EXPECT_FALSE(tdc::GpuBuffer().bind_base(r_, 0));
}

TEST_P(GpuBuffers, MappedBytesAreTheBuffersAfterUnmap) {
    tdc::GpuBuffer b;
    ASSERT_TRUE(b.alloc(r_, tdc::GPU_BUFFER_TYPE_STORAGE, 0, 32, nullptr));
    u8* all = b.map(r_, nullptr);  // null access: read and write
    ASSERT_NE(all, nullptr);
    all[31] = 0xab;
    // The refused second map must leave the first one in place, since the unmap that follows still
    // has to succeed once and only once.
    EXPECT_EQ(b.map(r_, "GL_READ_ONLY"), nullptr);  // mapped already
    ASSERT_TRUE(b.unmap(r_));
    EXPECT_FALSE(b.unmap(r_));
    u8* part = b.map_range(r_, 28, 4, "GL_READ_ONLY");
    ASSERT_NE(part, nullptr);
    // The range starts at byte 28, so its index 3 is byte 31, the one written through the first
    // mapping.
    EXPECT_EQ(part[3], 0xab);
    ASSERT_TRUE(b.unmap(r_));
    u8* written = b.map_range(r_, 0, 4, "GL_WRITE_ONLY");
    ASSERT_NE(written, nullptr);
    std::memset(written, 0x11, 4);
    ASSERT_TRUE(b.unmap(r_));
    u32 word = 0;
    ASSERT_TRUE(b.sub_data_read(r_, 0, 4, &word));
    EXPECT_EQ(word, 0x11111111u);
    // An offset cut to 32 bits would be 0 here and would map. The next call is refused because 29
    // + 4 is 33, one byte past the end.
    EXPECT_EQ(b.map_range(r_, 4294967296ull, 4, nullptr), nullptr);
    EXPECT_EQ(b.map_range(r_, 29, 4, nullptr), nullptr);
    EXPECT_EQ(b.map_range(r_, 0, 4, "GL_READ"), nullptr);  // no such access
}

// The strings become the test parameter and renderer_name turns them into test name suffixes. A
// further renderer added here would run the whole suite.
INSTANTIATE_TEST_SUITE_P(Renderers, GpuBuffers, ::testing::Values("null", "gl"), renderer_name);

}  // namespace
}  // namespace seam
