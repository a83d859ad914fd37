#pragma once
// Buffer objects: GPU memory a renderer made for vertices or indices, in the context group of the
// window current when it was made (a window of another group cannot use it).
//
// One handle (BufferObjectPtr) owns each buffer object, and letting the handle go frees the buffer
// through the renderer that made it, on whatever thread that happens: the renderer deletes it at
// once when a window of the buffer's group is current there, and otherwise queues the deletion for
// that group's next frame begin or resource release. A renderer that shuts down first frees what
// it still holds; a handle let go after that frees only its own record.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "tdc/types.h"
#include "tdc/vertex_layout.h"

namespace tdc {

class Renderer;
class BufferObject;

enum BUFFER_OBJECT_TARGET : u32 {
    BUFFER_OBJECT_TARGET_VERTEX = 1,          // vertex attributes
    BUFFER_OBJECT_TARGET_INDEX = 2,           // 16- or 32-bit indices
    BUFFER_OBJECT_TARGET_UNIFORM = 3,         // a uniform block's values, bound by index (buffer_bind_base)
    BUFFER_OBJECT_TARGET_STORAGE = 4,         // a shader-storage block's values, bound by index
    BUFFER_OBJECT_TARGET_ATOMIC_COUNTER = 5,  // atomic counters (u32 each), bound by index
};

// 0 asks for the renderer's default, static draw.
enum BUFFER_OBJECT_USAGE : u32 {
    BUFFER_OBJECT_USAGE_STATIC_DRAW = 1,
    BUFFER_OBJECT_USAGE_STATIC_READ = 2,
    BUFFER_OBJECT_USAGE_STATIC_COPY = 3,
    BUFFER_OBJECT_USAGE_DYNAMIC_DRAW = 4,
    BUFFER_OBJECT_USAGE_DYNAMIC_READ = 5,
    BUFFER_OBJECT_USAGE_DYNAMIC_COPY = 6,
    BUFFER_OBJECT_USAGE_STREAM_DRAW = 7,
    BUFFER_OBJECT_USAGE_STREAM_READ = 8,
    BUFFER_OBJECT_USAGE_STREAM_COPY = 9,
};

enum BUFFER_ACCESS : u32 {
    BUFFER_ACCESS_READ = 1,
    BUFFER_ACCESS_WRITE = 2,
    BUFFER_ACCESS_READ_WRITE = 3,
};

// The access of an OpenGL access name ("GL_READ_ONLY", "GL_WRITE_ONLY", "GL_READ_WRITE"), for
// every renderer; 0, which every renderer refuses as an unknown access, for any other text.
u32 buffer_access_from_name(const char* name);

// Where a renderer's buffer objects reach it; the renderer cuts the link when it shuts down.
// Counted by hand rather than shared: a renderer of a plugin file may be unloaded while engine
// nodes still hold its buffers, and nothing of its code may run when they let them go.
class BufferObjectOwner {
public:
    explicit BufferObjectOwner(Renderer* renderer) : renderer_(renderer) {}
    void add_ref() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release();

private:
    friend class BufferObject;
    friend class BufferObjectLedger;
    friend class BufferObjectCopies;
    friend struct BufferObjectRelease;
    ~BufferObjectOwner() = default;
    std::mutex mutex_;  // held while a buffer is freed and while the link is cut
    Renderer* renderer_;
    std::atomic<i32> refs_{1};
    // Counts the times the renderer freed buffers early (a group's release, its shutdown): while
    // it stays, every buffer of it that was live still is.
    std::atomic<u64> releases_{0};
};

// Frees a buffer object through the renderer that made it (see the top of this file).
struct BufferObjectRelease {
    void operator()(BufferObject* buffer) const noexcept;
};
using BufferObjectPtr = std::unique_ptr<BufferObject, BufferObjectRelease>;

// What a renderer made; only its renderer creates one (through its ledger).
class BufferObject {
public:
    BufferObject(const BufferObject&) = delete;
    BufferObject& operator=(const BufferObject&) = delete;

    u32 get_name() const { return name_; }  // the renderer's name for it (an OpenGL buffer name)
    u32 get_target() const { return target_; }
    u32 get_usage() const { return usage_; }  // after the forced usage codes
    u64 get_size() const { return size_; }
    u32 get_context_group() const { return group_; }
    // False once the renderer freed it early (its resource release or its shutdown).
    bool is_live() const { return live_.load(std::memory_order_acquire); }
    // Whether `renderer` made it and has not shut down since.
    bool made_by(const Renderer* renderer) const;
    // Where its renderer's ledger keeps it: what a vertex layout names as the attribute's
    // ledger_slot so that draws find it by index (tdc/vertex_layout.h).
    u32 ledger_slot() const { return slot_; }

private:
    friend class BufferObjectLedger;
    friend class BufferObjectCopies;
    friend struct BufferObjectRelease;
    BufferObject(BufferObjectOwner* owner, u32 name, u32 target, u32 usage, u64 size, u32 group, u32 slot);
    ~BufferObject();

    BufferObjectOwner* owner_;
    u32 name_;
    u32 target_;
    u32 usage_;
    u64 size_;
    u32 group_;
    u32 slot_;
    std::atomic<bool> live_{true};
};

// A renderer's book of its buffer objects, the same for every renderer: the live buffers with
// their mapping and host copy, the deletions waiting for their context group, the forced usage
// codes, and the checks every buffer operation makes. The renderer does its API's work; the
// ledger answers false, with a trace naming the renderer and the operation, for what is refused.
class BufferObjectLedger {
public:
    // `keep_host_copies`: every buffer keeps a host copy (a renderer without GPU memory); otherwise
    // only index buffers do, so that draws can check the indices they would read.
    BufferObjectLedger(Renderer* renderer, const char* renderer_name, bool keep_host_copies);
    ~BufferObjectLedger();
    BufferObjectLedger(const BufferObjectLedger&) = delete;
    BufferObjectLedger& operator=(const BufferObjectLedger&) = delete;

    // The first code forces the usage of vertex buffers, the second that of index buffers; 0
    // forces nothing, and a code outside 1..9 counts as 0. Buffers made earlier keep theirs.
    void set_forced_usage(u32 vertex, u32 index);
    void forced_usage(u32* vertex, u32* index) const;

    struct Entry {
        BufferObject* object = nullptr;  // null in a free slot
        std::vector<u8> host;            // the bytes, when the buffer keeps a host copy
        void* mapped = nullptr;
        u64 map_offset = 0;
        u64 map_length = 0;
        u32 map_access = 0;
        u32 max_index = 0;  // over the whole host copy of an index buffer
        bool max_index_known = false;
        // The object's own facts, read here without touching the object.
        u64 size = 0;
        u32 target = 0;
        u32 group = 0;
    };

    // What a check of a layout found, so that the draws that follow answer from the entries'
    // stamps instead of checking every buffer again. Kept beside the layout it was made for, and
    // valid only with that layout. Stamps are unique across ledgers: what one ledger found never
    // passes for another's.
    struct CheckedLayout {
        u32 group = 0;  // 0: nothing checked
        u32 buffers = 0;
        u32 index_slot = kNoLedgerSlot;
        bool mapped = false;  // a buffer was mapped: every draw checks again
        u64 vertices = 0;     // how many vertices and instances the arrays hold
        u64 instances = 0;
        // The distinct buffers (the index buffer among them) with the stamps they had.
        struct Seen {
            u32 slot = 0;
            u64 stamp = 0;
        } seen[kMaxVertexAttributes + 1] = {};

        CheckedLayout() = default;
        // Copies read only the buffers there are, which sit in the first cache line or two.
        CheckedLayout(const CheckedLayout& other) { *this = other; }
        CheckedLayout& operator=(const CheckedLayout& other);
    };

    // Checks a creation: target, usage code (answered after forcing in `usage`) and size.
    bool check_create(u32 target, u32 requested_usage, u64 size, u32 group, const char* operation,
                      u32* usage) const;
    // Records a buffer the renderer made (`data` may be null: zeros).
    BufferObjectPtr add(u32 name, u32 target, u32 usage, u64 size, u32 group, const void* data);

    // Runs `use(entry)` under the ledger's lock for a buffer of this renderer that the current
    // context group may use (`group`; 0 is no current window); false with a trace otherwise.
    template <typename F>
    bool use(const BufferObject* buffer, u32 group, const char* operation, F&& use);

    // Range checks of the transfers, made inside `use`.
    bool check_range(const Entry& e, u64 offset, u64 size, const char* operation) const;
    bool check_map(const Entry& e, u64 offset, u64 length, u32 access, const char* operation) const;
    bool check_unmap(const Entry& e, const char* operation) const;
    // Keeps the entry in step with bytes written at `offset`, a mapping made and one that ends
    // (the host copy takes what the mapping wrote).
    void note_written(Entry& e, u64 offset, const void* data, u64 size);
    void note_mapped(Entry& e, void* mapped, u64 offset, u64 length, u32 access);
    void note_unmapped(Entry& e);

    // A buffer being freed through its handle: forgets it; false when the ledger no longer holds it.
    bool forget(const BufferObject* buffer, u32* name, u32* group);
    void queue_deletion(u32 group, u32 name);
    // The queued deletions of a group, taken off the queue.
    std::vector<u32> take_queued(u32 group);
    // The live buffers of a group, forgotten and marked freed, with the group's queued deletions.
    std::vector<u32> take_group(u32 group);
    // Cuts the owner link, then forgets every buffer: the names to delete, by context group.
    std::map<u32, std::vector<u32>> shut_down();
    // Whether the name is a live or queued buffer of the group.
    bool knows(u32 group, u32 name) const;

    // Whether what `checked` found of a layout still holds for the group: its buffers are as they
    // were, so that the layout needs no check again.
    bool still_checked(const CheckedLayout& checked, u32 group) const;
    // Why the layout's buffers cannot be used by the current context group (`group`), null when
    // they can: each is a live buffer of this renderer in that group, of the right target. With
    // `checked`, what was found is kept there for check_draw of the same layout.
    const char* check_layout_buffers(const VertexLayout& layout, u32 group,
                                     CheckedLayout* checked = nullptr) const;
    // Whether the layout can feed a draw of vertices [first, first + count) and `instances`
    // instances (indexed: indices [first, first + count) of its index buffer): its buffers pass
    // check_layout_buffers, and every vertex and instance read, and every index, lies inside
    // them. False with the reason in `why`. With `checked` from check_layout_buffers of this
    // layout, buffers unchanged since are not looked at again.
    bool check_draw(const VertexLayout& layout, u32 group, bool indexed, u64 first, u64 count, u64 instances,
                    std::string* why, const CheckedLayout* checked = nullptr);

    const char* renderer_name() const { return renderer_name_; }

private:
    u32 usage_for(u32 target, u32 requested) const;
    // The entry of a live buffer of this ledger, found at `slot` when it is there, else by its
    // address (never read through the pointer, which may name a buffer freed since); null for
    // none. The lock is held.
    const Entry* entry_of(const BufferObject* buffer, u32 slot = kNoLedgerSlot) const;
    Entry* entry_of(const BufferObject* buffer, u32 slot = kNoLedgerSlot) {
        return const_cast<Entry*>(static_cast<const BufferObjectLedger*>(this)->entry_of(buffer, slot));
    }
    // Why the buffer is not one the group may use; the lock is held.
    const char* refusal(const Entry* e, const BufferObject* buffer, u32 group) const;
    // Why the layout's buffers cannot be used (check_layout_buffers), keeping what was found in
    // `checked` when given; the lock is held.
    const char* layout_refusal(const VertexLayout& layout, u32 group, CheckedLayout* checked = nullptr) const;
    // Whether every buffer of `checked` is as it was when checked, in the same group; the lock
    // is held.
    bool unchanged(const CheckedLayout& checked, u32 group) const;
    void trace_refusal(const char* operation, const char* why) const;
    // Frees the slot of an entry; the lock is held.
    void free_slot(u32 slot);
    // Gives the entry a new stamp; the lock is held.
    void restamp(const Entry& e) { stamps_[static_cast<size_t>(&e - slots_.data())] = next_stamp(); }
    static u64 next_stamp();

    BufferObjectOwner* owner_;
    const char* renderer_name_;
    const bool keep_host_copies_;
    mutable std::mutex mutex_;
    // The live buffers by slot, with their stamps (moved by every change of an entry, so that a
    // check made at one stamp holds as long as it does; apart, so that draws read them densely),
    // the free slots, and the slot of each buffer by its address.
    std::vector<Entry> slots_;
    std::vector<u64> stamps_;
    std::vector<u32> free_slots_;
    std::unordered_map<const BufferObject*, u32> live_;
    std::multimap<u32, u32> queued_;  // group -> name
    u32 forced_[2] = {0, 0};
    bool shut_down_ = false;
};

// A drawable's buffer objects, one copy per renderer and context group that draws it: a window
// cannot use another group's buffers, so each group gets its own copy of the same data.
class BufferObjectCopies {
public:
    // What a draw reads sits first: who it is for, whether it is current and live, and the layout.
    struct Copy {
        const Renderer* renderer = nullptr;
        u32 group = 0;
        bool has_layout = false;
        u64 stamp = 0;  // the caller's mark of what the copy holds (the version of its data, say)
        // The owner of every buffer (null when they have several) and its release count when
        // they were last seen live.
        const BufferObjectOwner* owner = nullptr;
        u64 releases = 0;
        // How the drawable reads the buffers, for it to make once and keep with them, and what
        // the renderer found when it checked that layout (Renderer::set_kept_vertex_layout).
        BufferObjectLedger::CheckedLayout checked;
        VertexLayout layout;
        std::vector<BufferObjectPtr> buffers;
    };

    // The copy for the renderer's current context group; null when it has none, or when the
    // renderer freed part of it or shut down (the copy is dropped then). `stamp`, when given,
    // gets the stamp the copy was added with.
    std::vector<BufferObjectPtr>* find(Renderer* renderer, u64* stamp = nullptr);
    Copy* find_copy(Renderer* renderer);
    // Keeps the buffers as the copy for the renderer's current context group, replacing the one
    // there; null (the buffers let go) when no window of the renderer is current.
    std::vector<BufferObjectPtr>* add(Renderer* renderer, std::vector<BufferObjectPtr> buffers,
                                      u64 stamp = 0);
    Copy* add_copy(Renderer* renderer, std::vector<BufferObjectPtr> buffers, u64 stamp = 0);
    // The copies that are not stale.
    u32 count() const;
    void clear();

private:
    bool stale(const Copy& c) const;
    // Lets the stale copies go; the lock is held.
    void drop_stale() const;
    mutable std::mutex mutex_;
    mutable std::vector<std::unique_ptr<Copy>> copies_;  // the copies stay where they are while others come
    mutable Copy* last_ = nullptr;                       // the copy found or added last
};

template <typename F>
bool BufferObjectLedger::use(const BufferObject* buffer, u32 group, const char* operation, F&& use) {
    std::lock_guard lock(mutex_);
    Entry* e = entry_of(buffer);
    if (const char* why = refusal(e, buffer, group)) {
        trace_refusal(operation, why);
        return false;
    }
    return use(*e);
}

}  // namespace tdc
