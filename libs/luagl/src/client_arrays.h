#pragma once
// Client-side vertex arrays. OpenGL keeps only pointers to them and reads them at draw time, so the
// memory of the arrays LuaGL made from tables lives with the context, and every draw is checked
// against the arrays it would read: an enabled array without data or a vertex beyond the end of an
// array is a Lua error, not a read of freed or foreign memory.

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gl_api.h"

namespace luagl {

struct ArrayBlock {
    std::unique_ptr<std::uint8_t[]> data;
    size_t bytes = 0;
};

// A zeroed block of `bytes`; raises a Lua error when there is no memory for it.
ArrayBlock new_array_block(lua_State* L, size_t bytes);

// Keeps `block` with the current context and answers its data, for a gl*Pointer call. Raises a Lua
// error when a buffer object is bound to ARRAY_BUFFER (OpenGL would take the pointer for an offset).
const void* keep_array_block(const Gl& gl, ArrayBlock block);

// Frees the current context's blocks that no array points at any more; not while the client
// attribute stack holds pointers that PopClientAttrib could bring back.
void release_unused_array_blocks(const Gl& gl);

// How many vertices the enabled arrays allow a draw (from index 0); raises a Lua error naming an
// enabled array that has no data. Inside Begin and End, where OpenGL answers no queries, the answer
// is the one taken at Begin.
std::int64_t array_vertex_limit(const Gl& gl);

// The same for the context current on the calling thread, answering instead of raising: -1 for an
// enabled array without data, the largest int64 when none limits a draw (or there is no context).
std::int64_t client_array_vertex_limit_of_current();

// Begin takes that answer, End forgets it.
void arrays_begin(const Gl& gl);
void arrays_end(const Gl& gl);

}  // namespace luagl
