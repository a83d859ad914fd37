#pragma once
// Pixel data of images as flat Lua tables of numbers, one per component, rows from the bottom up.
// LuaGL makes the buffers itself, so it knows how much the driver reads or writes.

#include <GL/gl.h>

#include <cstddef>
#include <lua.hpp>

#include "gl_api.h"

namespace luagl {

// The size of an image of `format` and `type` (OpenGL 1.1's), tightly packed; an unsupported
// format or type, or an image beyond 2 GiB, raises an argument error naming `arg`.
struct PixelSize {
    size_t values = 0;  // numbers of the Lua table
    size_t bytes = 0;
};
PixelSize pixel_size(lua_State* L, int arg, GLenum format, GLenum type, GLsizei width, GLsizei height,
                     GLsizei depth = 1);

// The table `arg` as a buffer of `size`, converted to `type` (pushed on the stack). A table with
// fewer values raises an argument error.
void* check_pixels(lua_State* L, int arg, GLenum type, const PixelSize& size);

// A table of the values of a buffer of `type`.
void push_pixels(lua_State* L, const void* data, GLenum type, size_t values);

// Tight packing (alignment 1, no row length or skips) for the length of one call, so the driver
// reads and writes exactly the buffers LuaGL made; the script's settings are put back after.
class TightPixelStore {
  public:
    TightPixelStore(const Gl& gl, bool pack);
    ~TightPixelStore();
    TightPixelStore(const TightPixelStore&) = delete;
    TightPixelStore& operator=(const TightPixelStore&) = delete;

  private:
    static constexpr int kCount = 6;
    decltype(&::glPixelStorei) store_;
    GLenum names_[kCount];
    GLint saved_[kCount] = {};
};

}  // namespace luagl
