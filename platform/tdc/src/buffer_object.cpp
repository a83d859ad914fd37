/*
 * Tracks a renderer's live buffer objects and refuses operations and draws that their recorded
 * state does not allow. The ledger keeps one slot per buffer and a stamp beside it, so a layout
 * checked once can be drawn again after a mere comparison of stamps. Index buffers keep a host
 * copy, from which the largest index of a draw is found. Handles and ledger share a counted owner
 * that holds the renderer pointer, which lets a handle outlive its renderer. Sets of buffers kept
 * per renderer and context group are dropped once the ledger has marked a buffer in them freed.
 */
#include "tdc/buffer_object.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>

#include "tdc/log.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace tdc {

namespace {

// Also the starting value of the minimums in layout_refusal: a layout without per-instance
// attributes sets no limit on the instances.
constexpr u64 kNoLimit = std::numeric_limits<u64>::max();

// Stamps of every ledger's entries, so that no two entries of any ledgers ever share one.
std::atomic<u64> g_stamps{0};

// How many elements of the attribute a buffer of `size` bytes holds.
u64 elements_in(const VertexAttribute& a, u64 size) {
    // The last element needs only its own bytes, not a whole stride: 100 bytes with offset 0,
    // element 12 and stride 32 hold (100 - 12) / 32 + 1 = 3, at 0, 32 and 64. The test of the
    // offset comes first so that the subtraction cannot wrap.
    const u64 element = vertex_attribute_size(a);
    if (a.offset > size || size - a.offset < element) return 0;
    return (size - a.offset - element) / vertex_attribute_stride(a) + 1;
}

// Any width other than 2 is read as 4 bytes; check_draw lets only these two through. memcpy avoids
// reading the byte storage through a pointer of another type.
u32 index_at(const std::vector<u8>& host, u32 index_bytes, u64 i) {
    if (index_bytes == 2) {
        u16 v;
        std::memcpy(&v, host.data() + i * 2, 2);
        return v;
    }
    u32 v;
    std::memcpy(&v, host.data() + i * 4, 4);
    return v;
}

// Scans the range one index at a time, without a bounds check: first + count must lie within the
// host copy. An empty range gives 0.
u32 largest_index(const std::vector<u8>& host, u32 index_bytes, u64 first, u64 count) {
    u32 largest = 0;
    for (u64 i = first; i < first + count; ++i) largest = std::max(largest, index_at(host, index_bytes, i));
    return largest;
}

}  // namespace

// The names are compared exactly, case included; 0 stands for a null or unknown name.
u32 buffer_access_from_name(const char* name) {
    static constexpr struct {
        const char* name;
        u32 access;
    } kNames[] = {{"GL_READ_ONLY", BUFFER_ACCESS_READ},
                  {"GL_WRITE_ONLY", BUFFER_ACCESS_WRITE},
                  {"GL_READ_WRITE", BUFFER_ACCESS_READ_WRITE}};
    if (!name) return 0;
    for (const auto& n : kNames)
        if (std::strcmp(name, n.name) == 0) return n.access;
    return 0;
}

// ---- Owners and handles ----

void BufferObjectOwner::release() {
    // The acquire-release order makes what other threads did before dropping their references
    // visible to the one that deletes.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

BufferObject::BufferObject(BufferObjectOwner* owner, u32 name, u32 target, u32 usage, u64 size, u32 group,
                           u32 slot)
    : owner_(owner), name_(name), target_(target), usage_(usage), size_(size), group_(group), slot_(slot) {
    // Each handle holds a reference, so the owner and its mutex stay valid for handles that
    // outlive the ledger.
    owner_->add_ref();
}

BufferObject::~BufferObject() { owner_->release(); }

bool BufferObject::made_by(const Renderer* renderer) const {
    // shut_down clears the renderer pointer under this same lock; from then on the answer is false
    // for every renderer.
    std::lock_guard lock(owner_->mutex_);
    return renderer && owner_->renderer_ == renderer;
}

void BufferObjectRelease::operator()(BufferObject* buffer) const noexcept {
    if (!buffer) return;
    {
        // The lock keeps the renderer from shutting down while it frees the buffer.
        std::lock_guard lock(buffer->owner_->mutex_);
        if (Renderer* r = buffer->owner_->renderer_) r->buffer_free(buffer);
    }
    // Outside the locked block, because the destructor may drop the last reference to the owner
    // and with it destroy the mutex.
    delete buffer;
}

// ---- Ledger ----

BufferObjectLedger::BufferObjectLedger(Renderer* renderer, const char* renderer_name, bool keep_host_copies)
    : owner_(new BufferObjectOwner(renderer)),
      renderer_name_(renderer_name),
      keep_host_copies_(keep_host_copies) {}

// The names shut_down returns are dropped here, so whoever has to delete them calls it beforehand.
BufferObjectLedger::~BufferObjectLedger() {
    if (!shut_down_) shut_down();
    owner_->release();
}

void BufferObjectLedger::set_forced_usage(u32 vertex, u32 index) {
    std::lock_guard lock(mutex_);
    forced_[0] = vertex;
    forced_[1] = index;
}

void BufferObjectLedger::forced_usage(u32* vertex, u32* index) const {
    std::lock_guard lock(mutex_);
    if (vertex) *vertex = forced_[0];
    if (index) *index = forced_[1];
}

// Index buffers follow the second forced value, all other targets the first. A forced value
// outside the range of usage codes counts as unset, and a request of 0 becomes static draw. Takes
// no lock itself: forced_ is guarded by mutex_, which check_create holds.
u32 BufferObjectLedger::usage_for(u32 target, u32 requested) const {
    const u32 forced = forced_[target == BUFFER_OBJECT_TARGET_INDEX ? 1 : 0];
    if (forced >= BUFFER_OBJECT_USAGE_STATIC_DRAW && forced <= BUFFER_OBJECT_USAGE_STREAM_COPY) return forced;
    return requested ? requested : BUFFER_OBJECT_USAGE_STATIC_DRAW;
}

void BufferObjectLedger::trace_refusal(const char* operation, const char* why) const {
    LogMgr::get().tracef_error("%s: %s: %s", renderer_name_, operation, why);
}

// Only the first reason found is traced, and usage is written only on success. A requested usage
// of 0 passes, since usage_for replaces it.
bool BufferObjectLedger::check_create(u32 target, u32 requested_usage, u64 size, u32 group,
                                      const char* operation, u32* usage) const {
    const char* why = nullptr;
    if (!group)
        why = "no current render window on this thread";
    else if (target < BUFFER_OBJECT_TARGET_VERTEX || target > BUFFER_OBJECT_TARGET_ATOMIC_COUNTER)
        why = "unknown buffer target";
    else if (requested_usage > BUFFER_OBJECT_USAGE_STREAM_COPY)
        why = "unknown usage code";
    else if (size == 0)
        why = "a buffer object of 0 bytes";
    if (why) {
        trace_refusal(operation, why);
        return false;
    }
    std::lock_guard lock(mutex_);
    *usage = usage_for(target, requested_usage);
    return true;
}

BufferObjectPtr BufferObjectLedger::add(u32 name, u32 target, u32 usage, u64 size, u32 group,
                                        const void* data) {
    Entry e;
    // Index buffers get a host copy even when copies are off, because check_draw scans their
    // indices there. The allocation comes before the lock and the slot, so running out of memory
    // leaves the ledger as it was.
    if (keep_host_copies_ || target == BUFFER_OBJECT_TARGET_INDEX) {
        try {
            e.host.resize(size);
        } catch (const std::bad_alloc&) {
            LogMgr::get().tracef_error("%s: buffer_create: no host memory for %llu bytes", renderer_name_,
                                       static_cast<unsigned long long>(size));
            return nullptr;
        }
        // Without data the copy stays zero-filled, so its indices read 0 until something is
        // written.
        if (data) std::memcpy(e.host.data(), data, size);
    }
    e.size = size;
    e.target = target;
    e.group = group;
    std::lock_guard lock(mutex_);
    u32 slot = 0;
    // Freed slots are used again before the vectors grow; slots_ and stamps_ grow together, since
    // one slot number indexes both.
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = static_cast<u32>(slots_.size());
        slots_.emplace_back();
        stamps_.push_back(0);
    }
    BufferObjectPtr buffer(new BufferObject(owner_, name, target, usage, size, group, slot));
    e.object = buffer.get();
    slots_[slot] = std::move(e);
    // A new stamp, so that a layout checked against the slot's former buffer does not pass for
    // this one.
    stamps_[slot] = next_stamp();
    live_.emplace(buffer.get(), slot);
    return buffer;
}

// The slot is only a hint: if it holds another buffer, the map decides. The buffer pointer is
// compared but not followed. The entry returned may move when add grows slots_, so it is good only
// while mutex_ is held.
const BufferObjectLedger::Entry* BufferObjectLedger::entry_of(const BufferObject* buffer, u32 slot) const {
    if (!buffer) return nullptr;
    if (slot < slots_.size() && slots_[slot].object == buffer) return &slots_[slot];
    const auto it = live_.find(buffer);
    return it == live_.end() ? nullptr : &slots_[it->second];
}

void BufferObjectLedger::free_slot(u32 slot) {
    Entry& e = slots_[slot];
    // The map entry goes first, as its key is read from the entry that the next line clears. A
    // null object then marks the slot as empty for the loops over slots_.
    live_.erase(e.object);
    e = Entry{};
    stamps_[slot] = next_stamp();  // a check made while the slot held a buffer no longer holds
    free_slots_.push_back(slot);
}

// Null means the buffer may be used; otherwise the first reason that applies. The entry is tested
// before its group is read.
const char* BufferObjectLedger::refusal(const Entry* e, const BufferObject* buffer, u32 group) const {
    if (!buffer) return "no buffer object";
    if (!e) return "not a live buffer object of this renderer";
    if (!group) return "no current render window on this thread";
    if (e->group != group) return "the buffer object belongs to another context group";
    return nullptr;
}

// Comparing with what is left after offset avoids a sum that wraps: for 16 bytes, offset 8 and
// size 2^64 - 4 would add up to 4, yet the size exceeds the 8 bytes left. An empty range passes,
// even right at the end.
bool BufferObjectLedger::check_range(const Entry& e, u64 offset, u64 size, const char* operation) const {
    const char* why = nullptr;
    if (e.mapped)
        why = "the buffer object is mapped";
    else if (offset > e.object->get_size() || size > e.object->get_size() - offset)
        why = "the range lies past the end of the buffer object";
    if (why) trace_refusal(operation, why);
    return !why;
}

// Stricter than check_range in one respect: an empty range is refused.
bool BufferObjectLedger::check_map(const Entry& e, u64 offset, u64 length, u32 access,
                                   const char* operation) const {
    const char* why = nullptr;
    if (access < BUFFER_ACCESS_READ || access > BUFFER_ACCESS_READ_WRITE)
        why = "unknown access";
    else if (e.mapped)
        why = "the buffer object is mapped already";
    else if (length == 0)
        why = "an empty range";
    else if (offset > e.object->get_size() || length > e.object->get_size() - offset)
        why = "the range lies past the end of the buffer object";
    if (why) trace_refusal(operation, why);
    return !why;
}

bool BufferObjectLedger::check_unmap(const Entry& e, const char* operation) const {
    if (!e.mapped) trace_refusal(operation, "the buffer object is not mapped");
    return e.mapped != nullptr;
}

// A non-null mapped pointer is what marks the buffer as mapped. The restamp makes layouts checked
// earlier be looked at again, so that check_draw notices the mapping.
void BufferObjectLedger::note_mapped(Entry& e, void* mapped, u64 offset, u64 length, u32 access) {
    restamp(e);
    e.mapped = mapped;
    e.map_offset = offset;
    e.map_length = length;
    e.map_access = access;
}

// The copy into the host bytes is not bounds-checked, so the range has to pass check_range first.
// New contents may hold a larger index, hence the largest one is looked for again at the next
// indexed draw.
void BufferObjectLedger::note_written(Entry& e, u64 offset, const void* data, u64 size) {
    restamp(e);
    if (!e.host.empty() && size) std::memcpy(e.host.data() + offset, data, size);
    e.max_index_known = false;
}

// The mapped memory must still be readable here, because what was written through it is copied
// into the host copy.
void BufferObjectLedger::note_unmapped(Entry& e) {
    restamp(e);
    // A mapping of the host copy itself wrote into it already.
    const bool into_host = !e.host.empty() && e.mapped == e.host.data() + e.map_offset;
    if ((e.map_access & BUFFER_ACCESS_WRITE) && !into_host)
        note_written(e, e.map_offset, e.mapped, e.map_length);
    // Needed for a mapping of the host copy itself, for which note_written was not called.
    if (e.map_access & BUFFER_ACCESS_WRITE) e.max_index_known = false;
    e.mapped = nullptr;
    e.map_offset = e.map_length = 0;
    e.map_access = 0;
}

// Returns false for a buffer that take_group or shut_down has already taken out, so that its name
// is not handed out a second time.
bool BufferObjectLedger::forget(const BufferObject* buffer, u32* name, u32* group) {
    std::lock_guard lock(mutex_);
    const auto it = live_.find(buffer);
    if (it == live_.end()) return false;
    *name = buffer->get_name();
    *group = buffer->get_context_group();
    free_slot(it->second);
    return true;
}

// Holds a name back until take_queued or take_group is called for its group, or shut_down collects
// everything.
void BufferObjectLedger::queue_deletion(u32 group, u32 name) {
    std::lock_guard lock(mutex_);
    queued_.emplace(group, name);
}

std::vector<u32> BufferObjectLedger::take_queued(u32 group) {
    std::lock_guard lock(mutex_);
    std::vector<u32> names;
    auto [from, to] = queued_.equal_range(group);
    for (auto it = from; it != to; ++it) names.push_back(it->second);
    // Erased under the same lock as they were read, so each queued name is handed out once.
    queued_.erase(from, to);
    return names;
}

std::vector<u32> BufferObjectLedger::take_group(u32 group) {
    // Called before the lock is taken, since take_queued locks mutex_ itself.
    std::vector<u32> names = take_queued(group);
    std::lock_guard lock(mutex_);
    for (u32 slot = 0; slot < slots_.size(); ++slot) {
        const Entry& e = slots_[slot];
        if (!e.object || e.group != group) continue;
        names.push_back(e.object->get_name());
        // Must precede free_slot, which clears the entry's object. The handle itself lives on with
        // its holder and only reports that it is no longer live.
        e.object->live_.store(false, std::memory_order_release);
        free_slot(slot);
    }
    // Raised after the marks, so a thread that reads the new count also sees the buffers as freed.
    owner_->releases_.fetch_add(1, std::memory_order_acq_rel);
    return names;
}

std::map<u32, std::vector<u32>> BufferObjectLedger::shut_down() {
    {
        // The renderer goes first: a handle being released at this moment finishes its
        // buffer_free, and later ones find null and only delete themselves.
        std::lock_guard lock(owner_->mutex_);
        owner_->renderer_ = nullptr;
    }
    std::lock_guard lock(mutex_);
    std::map<u32, std::vector<u32>> names;
    for (const Entry& e : slots_) {
        if (!e.object) continue;
        names[e.group].push_back(e.object->get_name());
        e.object->live_.store(false, std::memory_order_release);
    }
    for (const auto& [group, name] : queued_) names[group].push_back(name);
    owner_->releases_.fetch_add(1, std::memory_order_acq_rel);
    slots_.clear();
    stamps_.clear();
    free_slots_.clear();
    live_.clear();
    queued_.clear();
    // Keeps the destructor from running the shutdown again.
    shut_down_ = true;
    return names;
}

bool BufferObjectLedger::knows(u32 group, u32 name) const {
    std::lock_guard lock(mutex_);
    for (const Entry& e : slots_)
        if (e.object && e.group == group && e.object->get_name() == name) return true;
    // A name still waiting for deletion counts as known too.
    auto [from, to] = queued_.equal_range(group);
    return std::any_of(from, to, [&](const auto& q) { return q.second == name; });
}

const char* BufferObjectLedger::layout_refusal(const VertexLayout& layout, u32 group,
                                               CheckedLayout* checked) const {
    // With `checked`, each buffer's entry is kept once, with what the arrays hold.
    CheckedLayout none;
    CheckedLayout& c = checked ? *checked : none;
    // The group stays 0 until every buffer has passed. unchanged() rejects group 0, so a result
    // left half filled by a refusal is not taken for a good one.
    c.group = 0;
    c.buffers = 0;
    c.index_slot = kNoLedgerSlot;
    c.mapped = false;
    c.vertices = c.instances = kNoLimit;
    const Entry* last = nullptr;
    auto keep = [&](const Entry* e) {
        const u32 slot = static_cast<u32>(e - slots_.data());
        // Each buffer is recorded once, however many attributes read it; last spares the search
        // when neighbouring attributes share a buffer, as in interleaved data. Without checked
        // nothing is recorded and only the slot is returned.
        if (checked && e != last) {
            last = e;
            for (u32 i = 0; i < c.buffers; ++i)
                if (c.seen[i].slot == slot) return slot;
            c.seen[c.buffers++] = {slot, stamps_[slot]};
            c.mapped = c.mapped || e->mapped;
        }
        return slot;
    };
    for (u32 i = 0; i < layout.attribute_count; ++i) {
        const VertexAttribute& a = layout.attributes[i];
        const Entry* e = entry_of(a.buffer, a.ledger_slot);
        if (const char* why = refusal(e, a.buffer, group)) return why;
        if (e->target != BUFFER_OBJECT_TARGET_VERTEX)
            return "an attribute reads a buffer that is not a vertex buffer";
        keep(e);
        // With a divisor an element serves that many instances: 10 elements with divisor 3 last
        // for 30. A product past 64 bits becomes kNoLimit. The smallest result over all attributes
        // counts.
        const u64 n = elements_in(a, e->size);
        if (a.divisor == 0)
            c.vertices = std::min(c.vertices, n);
        else
            c.instances = std::min(c.instances, n > kNoLimit / a.divisor ? kNoLimit : n * a.divisor);
    }
    if (layout.index_buffer) {
        const Entry* e = entry_of(layout.index_buffer, layout.index_ledger_slot);
        if (const char* why = refusal(e, layout.index_buffer, group)) return why;
        if (e->target != BUFFER_OBJECT_TARGET_INDEX) return "the index buffer is not an index buffer";
        c.index_slot = keep(e);
    }
    c.group = group;
    return nullptr;
}

const char* BufferObjectLedger::check_layout_buffers(const VertexLayout& layout, u32 group,
                                                     CheckedLayout* checked) const {
    std::lock_guard lock(mutex_);
    return layout_refusal(layout, group, checked);
}

// The first stamp is 1, so the 0 that a new slot starts with never equals an issued one. Relaxed
// order is enough, as only uniqueness matters.
u64 BufferObjectLedger::next_stamp() { return g_stamps.fetch_add(1, std::memory_order_relaxed) + 1; }

// Copies just the recorded part of seen; what lies beyond buffers keeps its old contents and is
// not read.
BufferObjectLedger::CheckedLayout& BufferObjectLedger::CheckedLayout::operator=(const CheckedLayout& other) {
    if (this == &other) return *this;
    group = other.group;
    buffers = other.buffers;
    index_slot = other.index_slot;
    mapped = other.mapped;
    vertices = other.vertices;
    instances = other.instances;
    std::copy_n(other.seen, std::min<u32>(other.buffers, kMaxVertexAttributes + 1), seen);
    return *this;
}

bool BufferObjectLedger::still_checked(const CheckedLayout& checked, u32 group) const {
    std::lock_guard lock(mutex_);
    return unchanged(checked, group);
}

bool BufferObjectLedger::unchanged(const CheckedLayout& c, u32 group) const {
    // A layout that had a mapped buffer when checked is looked at afresh each time. Otherwise one
    // changed stamp is enough to fail, and so is a slot past the end, as after shut_down has
    // emptied the vectors.
    if (!c.group || c.group != group || c.mapped) return false;
    for (u32 i = 0; i < c.buffers; ++i)
        if (c.seen[i].slot >= stamps_.size() || stamps_[c.seen[i].slot] != c.seen[i].stamp) return false;
    return true;
}

// Runs under one lock from the check of the buffers to the last comparison, so slots found at the
// start stay valid. The largest index is stored in the entry for later draws.
bool BufferObjectLedger::check_draw(const VertexLayout& layout, u32 group, bool indexed, u64 first, u64 count,
                                    u64 instances, std::string* why, const CheckedLayout* checked) {
    std::lock_guard lock(mutex_);
    // Buffers unchanged since the layout's check are live, of the group and not mapped, and hold
    // what the check found; otherwise each is looked at again.
    CheckedLayout found;
    const bool known = checked && unchanged(*checked, group);
    if (!known)
        if (const char* refused = layout_refusal(layout, group, &found)) {
            *why = refused;
            return false;
        }
    // Comes after the buffers' check, so even an empty draw is refused when a buffer is not live;
    // it also keeps first + count - 1 from wrapping at 0.
    if (count == 0 || instances == 0) return true;  // reads nothing
    const CheckedLayout& c = known ? *checked : found;
    const u64 vertices = c.vertices;
    const u64 instance_limit = c.instances;
    if (instances > instance_limit) {
        *why = "the draw reads " + std::to_string(instances) + " instances; the arrays hold " +
               std::to_string(instance_limit);
        return false;
    }
    u64 last_vertex = first + count - 1;
    if (indexed) {
        if (!layout.index_buffer) {
            *why = "the layout has no index buffer";
            return false;
        }
        // Valid in both cases: the slot was either found just now or has kept its stamp since the
        // layout's check.
        Entry& e = slots_[c.index_slot];
        const u32 bytes = layout.index_bits / 8;
        if (bytes != 2 && bytes != 4) {
            *why = "the indices are neither 16- nor 32-bit";
            return false;
        }
        if (e.mapped) {
            *why = "the index buffer is mapped";
            return false;
        }
        if (first + count > e.size / bytes) {
            *why = "the draw reads indices up to " + std::to_string(first + count) +
                   "; the index buffer holds " + std::to_string(e.size / bytes);
            return false;
        }
        // Scanned once and kept until the contents change. If the whole buffer's largest index is
        // 900 with 500 vertices, but the drawn range goes no higher than 300, the second scan lets
        // the draw pass.
        if (!e.max_index_known) {
            e.max_index = largest_index(e.host, bytes, 0, e.size / bytes);
            e.max_index_known = true;
        }
        // Only when the whole buffer's largest index is too large do the drawn ones count.
        last_vertex = e.max_index < vertices ? e.max_index : largest_index(e.host, bytes, first, count);
    }
    // Vertices number from 0, so with 500 of them 499 is the last one allowed.
    if (last_vertex >= vertices) {
        *why = "the draw reads vertex " + std::to_string(last_vertex) + "; the arrays hold " +
               std::to_string(vertices);
        return false;
    }
    // A result that passed unchanged() had no mapped buffer, so only a fresh check needs this
    // look. entry_of cannot give null here, as layout_refusal found each entry under the same
    // lock.
    if (!known)
        for (u32 i = 0; i < layout.attribute_count; ++i)
            if (entry_of(layout.attributes[i].buffer, layout.attributes[i].ledger_slot)->mapped) {
                *why = "a vertex buffer of the layout is mapped";
                return false;
            }
    return true;
}

// ---- Copies per renderer and context group ----

// A renderer that frees a group's buffers or shuts down marks each buffer freed, so a copy whose
// buffers are all live is still its renderer's; while the renderer has freed nothing early since
// they were seen live, they need no look.
bool BufferObjectCopies::stale(const Copy& c) const {
    if (c.buffers.empty()) return true;
    // Read before the buffers are looked at: a release in between leaves the older count stored,
    // and the next call looks again. Without a common owner the buffers are examined every time.
    const u64 releases = c.owner ? c.owner->releases_.load(std::memory_order_acquire) : 0;
    if (c.owner && releases == c.releases) return false;
    const bool gone = std::any_of(c.buffers.begin(), c.buffers.end(),
                                  [](const BufferObjectPtr& b) { return !b || !b->is_live(); });
    if (!gone) const_cast<Copy&>(c).releases = releases;
    return gone;
}

BufferObjectCopies::Copy* BufferObjectCopies::find_copy(Renderer* renderer) {
    const u32 group = renderer ? renderer->get_context_group() : 0;
    if (!group) return nullptr;
    std::lock_guard lock(mutex_);
    // A drawable is drawn again where it was drawn last: that copy is checked alone.
    if (last_ && last_->renderer == renderer && last_->group == group && !stale(*last_)) return last_;
    // Goes over all copies, not just this renderer's. A renderer created at the address of one
    // that was shut down therefore does not match the old one's copy.
    drop_stale();
    for (auto& c : copies_)
        if (c->renderer == renderer && c->group == group) return last_ = c.get();
    return nullptr;
}

// The pointer leads into the stored copy and is good until that copy is replaced, dropped as stale
// or cleared. stamp is written only when a copy is found.
std::vector<BufferObjectPtr>* BufferObjectCopies::find(Renderer* renderer, u64* stamp) {
    Copy* c = find_copy(renderer);
    if (c && stamp) *stamp = c->stamp;
    return c ? &c->buffers : nullptr;
}

// Replaces an existing copy for the same renderer and group, so there is at most one for each
// pair. With no current group nothing is stored and the buffers passed in are released.
BufferObjectCopies::Copy* BufferObjectCopies::add_copy(Renderer* renderer,
                                                       std::vector<BufferObjectPtr> buffers, u64 stamp) {
    const u32 group = renderer ? renderer->get_context_group() : 0;
    if (!group) return nullptr;
    std::lock_guard lock(mutex_);
    std::erase_if(copies_, [&](const std::unique_ptr<Copy>& c) {
        return c->renderer == renderer && c->group == group;
    });
    drop_stale();
    auto copy = std::make_unique<Copy>();
    copy->renderer = renderer;
    copy->group = group;
    copy->buffers = std::move(buffers);
    copy->stamp = stamp;
    const BufferObject* first = copy->buffers.empty() ? nullptr : copy->buffers[0].get();
    if (first && std::all_of(copy->buffers.begin(), copy->buffers.end(),
                             [&](const BufferObjectPtr& b) { return b && b->owner_ == first->owner_; })) {
        // Stays valid as long as the copy does, because each of its buffers holds a reference to
        // the owner.
        copy->owner = first->owner_;
        copy->releases = first->owner_->releases_.load(std::memory_order_acquire);
        // Made before that count, a buffer may have been freed already: the next look checks.
        if (!std::all_of(copy->buffers.begin(), copy->buffers.end(),
                         [](const BufferObjectPtr& b) { return b->is_live(); }))
            --copy->releases;
    }
    // Copies are held by pointer, so last_ and the addresses handed out survive a growth of the
    // vector.
    copies_.push_back(std::move(copy));
    return last_ = copies_.back().get();
}

std::vector<BufferObjectPtr>* BufferObjectCopies::add(Renderer* renderer,
                                                      std::vector<BufferObjectPtr> buffers, u64 stamp) {
    Copy* c = add_copy(renderer, std::move(buffers), stamp);
    return c ? &c->buffers : nullptr;
}

void BufferObjectCopies::drop_stale() const {
    std::erase_if(copies_, [&](const std::unique_ptr<Copy>& c) {
        if (!stale(*c)) return false;
        // The copy is about to be destroyed, and find_copy would otherwise follow last_ into it.
        if (c.get() == last_) last_ = nullptr;
        return true;
    });
}

// Stale copies are dropped first, so only those still usable are counted.
u32 BufferObjectCopies::count() const {
    std::lock_guard lock(mutex_);
    drop_stale();
    return static_cast<u32>(copies_.size());
}

void BufferObjectCopies::clear() {
    std::lock_guard lock(mutex_);
    copies_.clear();
    last_ = nullptr;
}

}  // namespace tdc
