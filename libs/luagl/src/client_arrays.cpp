/*
 * Keeps the memory behind client arrays alive for each context and works out how many vertices a
 * draw may read from it. keep_array_block stores a block under its context, measure matches the
 * pointers of the enabled arrays against the stored blocks, and release_unused_array_blocks drops
 * those that no pointer refers to. Between arrays_begin and arrays_end the limit taken at the
 * start is used in place of a new measure. One mutex guards the shared map; it is not recursive,
 * so it must not be held when measure is called.
 */
#include "client_arrays.h"

#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace luagl {

namespace {

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

struct Limit {
    std::int64_t vertices = kNoLimit;
    const char* empty_array = nullptr;  // an enabled array without data
};

struct ContextArrays {
    std::vector<ArrayBlock> blocks;
    bool in_begin = false;
    // Meaningful only while in_begin is true; arrays_begin writes both together.
    Limit at_begin;
};

std::mutex& arrays_mutex() {
    // Never deleted, so the mutex stays usable while static objects are destroyed at exit.
    static auto* m = new std::mutex;
    return *m;
}

// By context handle. The blocks of a context that is gone stay until a context with the same
// handle sets arrays of its own.
std::unordered_map<void*, ContextArrays>& by_context() {
    static auto* m = new std::unordered_map<void*, ContextArrays>;
    return *m;
}

struct ArrayKind {
    const char* name;
    // A 0 in size or type means that there is nothing to query: measure then takes fixed_size, or
    // counts one byte per component.
    GLenum array, pointer, size, type, stride, binding;
    GLint fixed_size;  // for arrays without a size query
};

const ArrayKind kArrays[] = {
    {"VERTEX_ARRAY", GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
     GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_BUFFER_BINDING, 0},
    {"NORMAL_ARRAY", GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, 0, GL_NORMAL_ARRAY_TYPE,
     GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY_BUFFER_BINDING, 3},
    {"COLOR_ARRAY", GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE,
     GL_COLOR_ARRAY_STRIDE, GL_COLOR_ARRAY_BUFFER_BINDING, 0},
    {"INDEX_ARRAY", GL_INDEX_ARRAY, GL_INDEX_ARRAY_POINTER, 0, GL_INDEX_ARRAY_TYPE, GL_INDEX_ARRAY_STRIDE,
     GL_INDEX_ARRAY_BUFFER_BINDING, 1},
    {"TEXTURE_COORD_ARRAY", GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER,
     GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE,
     GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, 0},
    {"EDGE_FLAG_ARRAY", GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_POINTER, 0, 0, GL_EDGE_FLAG_ARRAY_STRIDE,
     GL_EDGE_FLAG_ARRAY_BUFFER_BINDING, 1},
};

GLint type_bytes(GLenum type) {
    switch (type) {
        case 0:  // edge flags
        case GL_BYTE:
        case GL_UNSIGNED_BYTE:
            return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT:
            return 2;
        case GL_DOUBLE:
            return 8;
        // GL_INT and GL_FLOAT end up here, both four bytes wide.
        default:
            return 4;
    }
}

// Whether `p` points into `b`; the data of an empty array is its block's first byte.
bool holds(const ArrayBlock& b, const void* p) {
    const auto* byte = static_cast<const std::uint8_t*>(p);
    // The end is exclusive, so a pointer just past one block is not taken for part of it. Counting
    // an empty block as one byte matches what new_array_block allocates.
    return byte >= b.data.get() && byte < b.data.get() + (b.bytes ? b.bytes : 1);
}

// The block of `arrays` that holds `p`, or null.
const ArrayBlock* block_holding(const ContextArrays& arrays, const void* p) {
    // The result points into the vector, so the caller must hold arrays_mutex for as long as it
    // uses it.
    for (const ArrayBlock& b : arrays.blocks)
        if (holds(b, p)) return &b;
    return nullptr;
}

// The three queries a measure makes, of one context.
struct Queries {
    void* context;
    decltype(&::glIsEnabled) is_enabled;
    decltype(&::glGetIntegerv) get_integer;
    decltype(&::glGetPointerv) get_pointer;
};

// Takes the smallest vertex count over the enabled arrays, because a draw reads the same index
// from each of them. The first array without data ends the search. Arrays in buffer objects or in
// memory that no stored block holds set no limit.
Limit measure(const Queries& q) {
    auto is_enabled = q.is_enabled;
    auto get_integer = q.get_integer;
    auto get_pointer = q.get_pointer;
    Limit limit;
    for (const ArrayKind& kind : kArrays) {
        if (!is_enabled(kind.array)) continue;
        GLint binding = 0;
        get_integer(kind.binding, &binding);
        if (binding != 0) continue;  // a buffer object of the engine's, not client memory
        void* p = nullptr;
        get_pointer(kind.pointer, &p);
        if (!p) {
            limit.empty_array = kind.name;
            return limit;
        }
        GLint size = kind.fixed_size, type = 0, stride = 0;
        if (kind.size) get_integer(kind.size, &size);
        // OpenGL accepts GL_BGRA in place of a component count for colors; it stands for four
        // components.
        if (size == GL_BGRA) size = 4;
        if (kind.type) get_integer(kind.type, &type);
        get_integer(kind.stride, &stride);
        const std::int64_t element = static_cast<std::int64_t>(size) * type_bytes(static_cast<GLenum>(type));
        // A stride of 0 means tightly packed, so the distance between vertices is then the
        // element's own size.
        const std::int64_t step = stride > 0 ? stride : element;
        // Taken after this array's driver queries and held to the end of the pass, since b points
        // into the shared map.
        std::lock_guard lock(arrays_mutex());
        const auto it = by_context().find(q.context);
        const ArrayBlock* b = it == by_context().end() ? nullptr : block_holding(it->second, p);
        if (!b) continue;  // memory of the engine's own
        const std::int64_t room =
            static_cast<const std::uint8_t*>(b->data.get()) + b->bytes - static_cast<const std::uint8_t*>(p);
        // The last vertex needs only its element, not a whole step: 36 bytes of three floats hold
        // 3 vertices when packed, and (36 - 12) / 16 + 1 = 2 with a stride of 16. The separate
        // test for too little room matters because 8 bytes would otherwise give -4 / 12 + 1 = 1.
        const std::int64_t n = room < element ? 0 : (room - element) / step + 1;
        if (n < limit.vertices) limit.vertices = n;
    }
    return limit;
}

Limit measure(const Gl& gl) {
    return measure(Queries{gl.context(), GL_CALL(gl, glIsEnabled), GL_CALL(gl, glGetIntegerv),
                           GL_CALL(gl, glGetPointerv)});
}

}  // namespace

std::int64_t client_array_vertex_limit_of_current() {
    void* context = current_context_if_any();
    const Queries q{context, reinterpret_cast<decltype(&::glIsEnabled)>(entry_if_current(context, k_glIsEnabled)),
                    reinterpret_cast<decltype(&::glGetIntegerv)>(entry_if_current(context, k_glGetIntegerv)),
                    reinterpret_cast<decltype(&::glGetPointerv)>(entry_if_current(context, k_glGetPointerv))};
    // Must come before measure, which calls the three entries without checking them. This function
    // has no lua_State to raise an error on, so it answers that there is no limit.
    if (!context || !q.is_enabled || !q.get_integer || !q.get_pointer) return kNoLimit;
    {
        std::lock_guard lock(arrays_mutex());
        // Leaving here also keeps an enabled array without data from giving -1 in a context that
        // has no entry in the map. The lock's scope ends before measure, which locks the same
        // mutex.
        if (by_context().find(context) == by_context().end()) return kNoLimit;  // LuaGL made no array here
    }
    const Limit limit = measure(q);
    return limit.empty_array ? -1 : limit.vertices;
}

ArrayBlock new_array_block(lua_State* L, size_t bytes) {
    ArrayBlock b;
    // nothrow turns a failed allocation into a null that can be reported as a Lua error, and the
    // trailing () zeroes the bytes.
    b.data.reset(new (std::nothrow) std::uint8_t[bytes ? bytes : 1]());
    if (!b.data) luaL_error(L, "not enough memory for an array of %I bytes", static_cast<lua_Integer>(bytes));
    b.bytes = bytes;
    return b;
}

const void* keep_array_block(const Gl& gl, ArrayBlock block) {
    GLint binding = 0;
    GL_CALL(gl, glGetIntegerv)(GL_ARRAY_BUFFER_BINDING, &binding);
    // With a buffer object bound, OpenGL would take the address passed to a pointer call as an
    // offset into that buffer.
    if (binding != 0) luaL_error(gl.state(), "a buffer object is bound to ARRAY_BUFFER");
    // Read before the move, which empties block. The bytes themselves stay where they are, even
    // when the vector grows later.
    const void* data = block.data.get();
    bool kept = false;
    {
        std::lock_guard lock(arrays_mutex());
        try {
            by_context()[gl.context()].blocks.push_back(std::move(block));
            kept = true;
        } catch (const std::bad_alloc&) {
        }
    }
    // Raised only after the lock's scope has ended: luaL_error may leave by longjmp, which would
    // skip the unlocking.
    if (!kept) luaL_error(gl.state(), "not enough memory to keep an array");
    return data;
}

// Call it once the driver has the new pointer; a block that was kept but not yet set as an array
// would count as unused and be freed.
void release_unused_array_blocks(const Gl& gl) {
    GLint depth = 0;
    GL_CALL(gl, glGetIntegerv)(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    // Pushed client state can hold array pointers that glGetPointerv does not show and that a
    // later pop brings back, so nothing is freed until the stack is empty.
    if (depth > 0) return;
    auto get_pointer = GL_CALL(gl, glGetPointerv);
    void* pointers[sizeof(kArrays) / sizeof(kArrays[0])] = {};
    // Disabled arrays are asked too, since enabling one again makes its old pointer live.
    for (size_t i = 0; i < sizeof(kArrays) / sizeof(kArrays[0]); ++i)
        get_pointer(kArrays[i].pointer, &pointers[i]);
    std::lock_guard lock(arrays_mutex());
    const auto it = by_context().find(gl.context());
    if (it == by_context().end()) return;
    auto& blocks = it->second.blocks;
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = blocks.size(); i-- > 0;) {
        bool used = false;
        for (void* p : pointers) used = used || holds(blocks[i], p);
        if (!used) blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::int64_t array_vertex_limit(const Gl& gl) {
    Limit limit;
    bool in_begin = false;
    {
        std::lock_guard lock(arrays_mutex());
        const auto it = by_context().find(gl.context());
        // OpenGL does not allow state queries between glBegin and glEnd, so the limit saved by
        // arrays_begin stands in for a measure.
        if (it != by_context().end() && it->second.in_begin) {
            in_begin = true;
            limit = it->second.at_begin;
        }
    }
    if (!in_begin) limit = measure(gl);
    if (limit.empty_array) luaL_error(gl.state(), "the enabled %s has no data", limit.empty_array);
    return limit.vertices;
}

void arrays_begin(const Gl& gl) {
    // Measured before the state is marked, so this has to run before glBegin reaches the driver,
    // while queries are still allowed.
    const Limit limit = measure(gl);
    bool kept = false;
    {
        std::lock_guard lock(arrays_mutex());
        try {
            ContextArrays& arrays = by_context()[gl.context()];
            arrays.in_begin = true;
            arrays.at_begin = limit;
            kept = true;
        } catch (const std::bad_alloc&) {
        }
    }
    if (!kept) luaL_error(gl.state(), "not enough memory for Begin");
}

void arrays_end(const Gl& gl) {
    std::lock_guard lock(arrays_mutex());
    const auto it = by_context().find(gl.context());
    // A context without an entry is left alone. at_begin keeps its old value, which is not read
    // again until the next arrays_begin replaces it.
    if (it != by_context().end()) it->second.in_begin = false;
}

}  // namespace luagl
