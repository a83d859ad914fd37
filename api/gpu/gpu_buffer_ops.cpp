// Operations on an existing GPU buffer: bindings, mappings, byte transfers and typed values. Each
// answers the core buffer's result once the window and the buffer are found.

#include "api/gpu/gpu_buffer_lookup.h"
#include "tdn/gpu_buffer.h"

namespace {

using Call = tdn::CallSite;
using tdn::FoundGpuBuffer;
using tdn::u64;

// The buffer's call after the lookup; a miss answers false.
template <class Op>
bool on_buffer(int window, int buffer, Op&& op, const Call& site = Call::current()) {
    // Shared by the operations below that need just the lookup and one core call. The callable
    // receives the core buffer and the renderer of the window it was found in.
    FoundGpuBuffer f;
    if (!tdn::find_gpu_buffer(window, buffer, &f, site)) return false;
    // The callable runs before this function returns and is not kept, which is why callers may
    // capture their parameters by reference.
    return op(f.buffer, f.renderer());
}

// The pointer is tested before the lookup, so a null one is reported even when the window or
// buffer id is wrong too. `values` must point to at least `bytes` readable bytes.
bool write(int window, int buffer, u64 offset, const void* values, u64 bytes, const Call& site = Call::current()) {
    if (!values) return tdn::fail_at(site, "no values");
    return on_buffer(
        window, buffer, [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->sub_data_write(r, offset, bytes, values); },
        site);
}

// The mirror of write: `values` must have room for `bytes` bytes, and on a failed lookup it is
// left as it was.
bool read(int window, int buffer, u64 offset, void* values, u64 bytes, const Call& site = Call::current()) {
    if (!values) return tdn::fail_at(site, "no place for the values");
    return on_buffer(
        window, buffer, [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->sub_data_read(r, offset, bytes, values); },
        site);
}

// Kept apart from on_buffer because the answer is a pointer, so a miss must give null and not
// false. It has no default call site; each caller passes its own.
template <class Map>
unsigned char* map_with(int window, int buffer, unsigned long long* size, Map&& map, const Call& site) {
    FoundGpuBuffer f;
    if (!tdn::find_gpu_buffer(window, buffer, &f, site)) return nullptr;
    // Written before the mapping is tried, so a filled size does not show that the mapping
    // succeeded; only the returned pointer does. A failed lookup leaves it untouched.
    if (size) *size = f.buffer->get_size();
    return map(f.buffer, f.renderer());
}

}  // namespace

bool tdn_gpu_buffer_bind(int window, int buffer) {
    return on_buffer(window, buffer, [](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->bind(r); });
}

bool tdn_gpu_buffer_unbind(int window, int buffer) {
    return on_buffer(window, buffer, [](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->unbind(r); });
}

bool tdn_gpu_buffer_bind_base(int window, int buffer, unsigned int index) {
    return on_buffer(window, buffer, [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->bind_base(r, index); });
}

// The offset is a signed int here, unlike the unsigned long long offsets of the other operations.
bool tdn_gpu_buffer_bind_range(int window, int buffer, unsigned int index, int offset, unsigned int size) {
    return on_buffer(window, buffer,
                     [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->bind_range(r, index, offset, size); });
}

// `size` may be null when the caller does not need it. The access text is passed to the core as
// given.
unsigned char* tdn_gpu_buffer_map(int window, int buffer, const char* access, unsigned long long* size) {
    return map_with(
        window, buffer, size, [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->map(r, access); },
        Call::current());
}

// `size` receives the size of the whole buffer, not of the mapped range: mapping 256 bytes of a
// 1024-byte buffer gives 1024. The caller already knows the range from `length`.
unsigned char* tdn_gpu_buffer_map_range(int window, int buffer, unsigned long long offset,
                                        unsigned long long length, const char* access, unsigned long long* size) {
    return map_with(
        window, buffer, size,
        [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->map_range(r, offset, length, access); },
        Call::current());
}

// Ends a mapping made by either map function; the pointer it returned must not be used afterwards.
bool tdn_gpu_buffer_unmap(int window, int buffer) {
    return on_buffer(window, buffer, [](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->unmap(r); });
}

// The byte count in this family is 4 per float, so the four forms pass 4, 8, 12 and 16, and the
// caller's array must hold at least that many floats.
bool tdn_gpu_buffer_sub_data_write_1f(int window, int buffer, unsigned long long offset, float* values) {
    return write(window, buffer, offset, values, 4);
}
bool tdn_gpu_buffer_sub_data_write_2f(int window, int buffer, unsigned long long offset, float* values) {
    return write(window, buffer, offset, values, 8);
}
// Passes 12 bytes and not 16, so a value that the caller packs into the fourth float of a 16-byte
// slot is not part of the write.
bool tdn_gpu_buffer_sub_data_write_3f(int window, int buffer, unsigned long long offset, float* values) {
    return write(window, buffer, offset, values, 12);
}
bool tdn_gpu_buffer_sub_data_write_4f(int window, int buffer, unsigned long long offset, float* values) {
    return write(window, buffer, offset, values, 16);
}
// Same path as the float forms: write takes untyped memory, so the four bytes go over as they are,
// with no conversion to float.
bool tdn_gpu_buffer_sub_data_write_1ui(int window, int buffer, unsigned long long offset, unsigned int* value) {
    return write(window, buffer, offset, value, 4);
}

// The counts match those of the write family, 4 bytes per float, and here they are the room the
// caller's array must have.
bool tdn_gpu_buffer_sub_data_read_1f(int window, int buffer, unsigned long long offset, float* values) {
    return read(window, buffer, offset, values, 4);
}
bool tdn_gpu_buffer_sub_data_read_2f(int window, int buffer, unsigned long long offset, float* values) {
    return read(window, buffer, offset, values, 8);
}
bool tdn_gpu_buffer_sub_data_read_3f(int window, int buffer, unsigned long long offset, float* values) {
    return read(window, buffer, offset, values, 12);
}
bool tdn_gpu_buffer_sub_data_read_4f(int window, int buffer, unsigned long long offset, float* values) {
    return read(window, buffer, offset, values, 16);
}
// The four bytes are taken as raw bits, so they make sense as an unsigned int only if one was
// stored at this offset.
bool tdn_gpu_buffer_sub_data_read_1ui(int window, int buffer, unsigned long long offset, unsigned int* value) {
    return read(window, buffer, offset, value, 4);
}

// The set_value functions take their numbers by value, so there is no pointer to test and the
// lookup is the only step that can fail before the core call.
bool tdn_gpu_buffer_set_value_1ui(int window, int buffer, unsigned long long offset, unsigned int value) {
    return on_buffer(window, buffer,
                     [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->set_value_1ui(r, offset, value); });
}

bool tdn_gpu_buffer_set_value_1f(int window, int buffer, unsigned long long offset, float x) {
    return on_buffer(window, buffer, [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->set_value_1f(r, offset, x); });
}

bool tdn_gpu_buffer_set_value_2f(int window, int buffer, unsigned long long offset, float x, float y) {
    return on_buffer(window, buffer,
                     [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->set_value_2f(r, offset, x, y); });
}

bool tdn_gpu_buffer_set_value_3f(int window, int buffer, unsigned long long offset, float x, float y, float z) {
    return on_buffer(window, buffer,
                     [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->set_value_3f(r, offset, x, y, z); });
}

bool tdn_gpu_buffer_set_value_4f(int window, int buffer, unsigned long long offset, float x, float y, float z,
                                 float w) {
    return on_buffer(window, buffer,
                     [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->set_value_4f(r, offset, x, y, z, w); });
}

// Answers nothing, so a missing window or buffer shows only in the failure trace.
void tdn_gpu_buffer_set_value_4f_v2(int window, int buffer, unsigned long long offset, float x, float y, float z,
                                    float w) {
    on_buffer(window, buffer, [&](tdc::GpuBuffer* b, tdc::Renderer* r) {
        b->set_value_4f_v2(r, offset, x, y, z, w);
        // on_buffer needs a callable that answers a bool; this constant fills that need and is
        // then dropped.
        return true;
    });
}

// As with read, the pointer is tested first, so the core call never gets a null place to write to.
bool tdn_gpu_buffer_get_value_1f(int window, int buffer, unsigned long long offset, float* x) {
    if (!x) return TDN_FAIL("no place for the value");
    return on_buffer(window, buffer, [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->get_value_1f(r, offset, x); });
}

// Both places are required: a caller who wants only x must still supply y, or nothing is read at
// all. The three and four value forms keep the same rule.
bool tdn_gpu_buffer_get_value_2f(int window, int buffer, unsigned long long offset, float* x, float* y) {
    if (!x || !y) return TDN_FAIL("no place for the values");
    return on_buffer(window, buffer,
                     [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->get_value_2f(r, offset, x, y); });
}

bool tdn_gpu_buffer_get_value_3f(int window, int buffer, unsigned long long offset, float* x, float* y, float* z) {
    if (!x || !y || !z) return TDN_FAIL("no place for the values");
    return on_buffer(window, buffer,
                     [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->get_value_3f(r, offset, x, y, z); });
}

bool tdn_gpu_buffer_get_value_4f(int window, int buffer, unsigned long long offset, float* x, float* y, float* z,
                                 float* w) {
    if (!x || !y || !z || !w) return TDN_FAIL("no place for the values");
    return on_buffer(window, buffer,
                     [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->get_value_4f(r, offset, x, y, z, w); });
}

// `m` must point to a full 4x4 matrix, 16 floats; they are passed on in the order given, without a
// transpose here.
bool tdn_gpu_buffer_set_value_4x4f(int window, int buffer, unsigned long long offset, float* m) {
    if (!m) return TDN_FAIL("no matrix");
    return on_buffer(window, buffer, [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->set_value_4x4f(r, offset, m); });
}

// The lookup establishes only that the node is a GPU buffer, not which type it was created with,
// so picking an atomic counter buffer is up to the caller.
bool tdn_gpu_buffer_atomic_counter_set_value(int window, int buffer, unsigned long long offset, unsigned int value) {
    return on_buffer(window, buffer,
                     [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->atomic_counter_set_value(r, offset, value); });
}

bool tdn_gpu_buffer_atomic_counter_get_value(int window, int buffer, unsigned long long offset,
                                             unsigned int* value) {
    // Checked before the lookup, like the other getters, so a null pointer ends the call without
    // touching the buffer.
    if (!value) return TDN_FAIL("no place for the value");
    return on_buffer(window, buffer,
                     [&](tdc::GpuBuffer* b, tdc::Renderer* r) { return b->atomic_counter_get_value(r, offset, value); });
}
