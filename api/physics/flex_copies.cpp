// The FleX exports that write into arrays: the active list, and the copies of particle positions
// into kernel vertex buffers. Every write is bounded by the particle set's count (which the plugin
// answers) and by the vertex buffer's size, whatever the caller's count, offset and stride say.

#include <algorithm>
#include <cstring>

#include "api/physics/flex_access.h"
#include "api/scene/vertex_buffer_use.h"
#include "tdn/flex.h"

namespace {

using tdc::FleXPlugin;
using tdn::CallSite;

// The positions of a set, mapped for the life of the value, and how many particles it holds.
class MappedPositions {
public:
    // Maps first and counts after, so a set that does not map keeps a null pointer and a count of
    // 0. Callers test data() before using anything else.
    MappedPositions(FleXPlugin* plugin, int particles) : plugin_(plugin), particles_(particles) {
        data_ = plugin->particles_map_position(particles);
        // The cap is applied while the count is still unsigned: a huge answer from the plugin
        // becomes kMaxParticles instead of turning negative in the cast.
        if (data_)
            count_ = static_cast<long long>(
                std::min<unsigned long long>(plugin->particles_get_count(particles), tdc::kMaxParticles));
    }
    // Unmapping is tied to the pointer, so a mapping that failed is not undone.
    ~MappedPositions() {
        if (data_) plugin_->particles_unmap_position(particles_);
    }
    // A copy would unmap the same set a second time when it died.
    MappedPositions(const MappedPositions&) = delete;
    MappedPositions& operator=(const MappedPositions&) = delete;

    const float* data() const { return data_; }
    long long count() const { return count_; }

private:
    FleXPlugin* plugin_;
    int particles_;
    const float* data_ = nullptr;
    long long count_ = 0;
};

// The current window's kernel vertex buffer, mapped for writing for the life of the value.
class MappedVertices {
public:
    // Three things can stop this: no buffer behind the id, no renderer, or a failed map. Each
    // leaves bytes_ null, which is the one thing callers have to test.
    MappedVertices(int id, const CallSite& site) : use_(0, id, true, site) {
        if (!use_) return;
        if (!use_.renderer()) {
            tdn::fail_at(site, "the current window has no renderer");
            return;
        }
        bytes_ = static_cast<unsigned char*>(use_->map(use_.renderer(), "GL_WRITE_ONLY"));
        if (!bytes_) tdn::fail_at(site, "vertex buffer %d did not map", id);
    }
    // A non-null bytes_ proves that use_ and its renderer were there at mapping time. The body
    // runs before the members are destroyed, so use_ still holds the buffer while it is unmapped.
    ~MappedVertices() {
        if (bytes_) use_->unmap(use_.renderer());
    }
    MappedVertices(const MappedVertices&) = delete;
    MappedVertices& operator=(const MappedVertices&) = delete;

    unsigned char* bytes() const { return bytes_; }
    // Answers 0 without touching use_ when nothing is mapped, since use_ may be empty then.
    long long size() const { return bytes_ ? static_cast<long long>(use_->get_size()) : 0; }

private:
    tdn::VertexBufferUse use_;
    unsigned char* bytes_ = nullptr;
};

// How many of `wanted` vertices of `need` bytes fit at offset + i * stride within `size` bytes.
long long fitting(long long wanted, long long size, long long offset, long long stride, long long need) {
    // Also keeps the subtraction below from going negative: past this test at least one whole
    // vertex fits.
    if (wanted <= 0 || offset + need > size) return 0;
    // With no stride all vertices land on the same bytes, so if one fits they all do. It also
    // keeps the division below from dividing by zero.
    if (stride == 0) return wanted;
    // The last vertex needs just its own bytes, not a full stride. With size 100, offset 4, stride
    // 32 and need 16: (100 - 4 - 16) / 32 + 1 = 3, at 4, 36 and 68; a fourth would end at 116.
    return std::min(wanted, (size - offset - need) / stride + 1);
}

// Traces what a clamped copy left out.
void trace_clamp(long long asked, long long held, long long copied, const CallSite& site) {
    if (asked > copied)
        tdn::fail_at(site,
                     "copied %lld of the %lld particles asked for (the set holds %lld; the rest do not fit "
                     "the vertex buffer)",
                     copied, asked, held);
}

}  // namespace

bool tdn_flex_particles_update_active(int particles, int count) {
    FleXPlugin* p = tdn::flex::cached();
    if (!p) return false;
    p->particles_set_num_active_indices(particles, count);
    int* list = p->particles_map_active_indices(particles);
    const long long held = list ? static_cast<long long>(std::min<unsigned long long>(
                                      p->particles_get_count(particles), tdc::kMaxParticles))
                                : 0;
    // A negative count writes nothing, and a null list has held at 0, so the loop below never
    // dereferences it. A count of 100 on a set of 64 writes 64 entries.
    const long long n = std::min<long long>(std::max(count, 0), held);
    // The list is the identity: entry i names particle i, so the first n particles are the ones
    // listed.
    for (long long i = 0; i < n; ++i) list[i] = static_cast<int>(i);
    p->particles_unmap_active_indices(particles);
    return list || TDN_FAIL("the plugin mapped no active list for particle set %d", particles);
}

// Arguments are checked before anything is mapped, so a refused call touches neither the set nor
// the buffer. A copy cut short by the bounds is traced but still answers true.
bool tdn_flex_particles_copy_to_vb(int particles, const char* attribute, int vertex_buffer, int count,
                                   int offset, int stride, bool decrement, float amount) {
    const CallSite site = CallSite::current();
    FleXPlugin* p = tdn::flex::cached(site);
    if (!p) return false;
    if (!attribute) return TDN_FAIL("no attribute");
    if (std::strcmp(attribute, "position") != 0)
        return TDN_FAIL("the attribute \"%s\" is not known (only \"position\" is)", attribute);
    if (offset < 0 || stride < 0)
        return TDN_FAIL("the offset %d and the stride %d must not be negative", offset, stride);
    const MappedPositions from(p, particles);
    if (!from.data()) return TDN_FAIL("the plugin mapped no positions for particle set %d", particles);
    const MappedVertices to(vertex_buffer, site);
    if (!to.bytes()) return false;
    const long long asked = std::max(count, 0);
    // The decrement reads and writes the float at bytes 28 to 31, so a vertex then has to have 32
    // bytes in the buffer; the position alone takes 16.
    const long long n =
        fitting(std::min(asked, from.count()), to.size(), offset, stride, decrement ? 32 : 16);
    constexpr float kOne = 1.0f;
    for (long long i = 0; i < n; ++i) {
        unsigned char* v = to.bytes() + offset + i * stride;
        // A particle is four floats in the source. The first three are copied and the fourth is
        // replaced by 1, so the plugin's fourth value does not reach the buffer here.
        std::memcpy(v, from.data() + 4 * i, 12);
        std::memcpy(v + 12, &kOne, 4);
        if (decrement) {
            float left;
            // Goes through memcpy because offset and stride come from the caller and need not
            // leave the float aligned.
            std::memcpy(&left, v + 28, 4);
            left -= amount;
            // Stops at zero: 0.25 less an amount of 0.5 is stored as 0.
            if (left < 0.0f) left = 0.0f;
            std::memcpy(v + 28, &left, 4);
        }
    }
    trace_clamp(asked, from.count(), n, site);
    return true;
}

// One block copy for buffers packed at 16 bytes a vertex from byte 0. Unlike the attribute copy,
// it carries the plugin's fourth float along unchanged.
bool tdn_flex_particles_copy_position_to_vb_fast(int particles, int vertex_buffer, int count) {
    const CallSite site = CallSite::current();
    FleXPlugin* p = tdn::flex::cached(site);
    if (!p) return false;
    const MappedPositions from(p, particles);
    if (!from.data()) return TDN_FAIL("the plugin mapped no positions for particle set %d", particles);
    const MappedVertices to(vertex_buffer, site);
    if (!to.bytes()) return false;
    const long long asked = std::max(count, 0);
    // Whole vertices only: a 1000-byte buffer takes (1000 - 16) / 16 + 1 = 62 of them, 992 bytes,
    // and the last 8 bytes stay as they were.
    const long long n = fitting(std::min(asked, from.count()), to.size(), 0, 16, 16);
    if (n > 0) std::memcpy(to.bytes(), from.data(), static_cast<size_t>(n) * 16);
    trace_clamp(asked, from.count(), n, site);
    return true;
}
