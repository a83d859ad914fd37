/*
 * Converts flat Lua tables of numbers to typed pixel buffers and back. pixel_size comes first and
 * gives the number of values and bytes; check_pixels fills a buffer of that size from a table, and
 * push_pixels turns a filled buffer into a table. The type must be the same in all of these steps.
 * The sizes count no padding or skips, so a TightPixelStore has to be alive around the GL call
 * that uses the buffer.
 */
#include "pixels.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "args.h"

namespace luagl {

namespace {

// The limit applies to every intermediate product in multiply, not just to the final byte count,
// and it fits even a 32-bit size_t.
constexpr size_t kMaxBytes = size_t{1} << 31;

// Zero marks a format that pixel_size refuses.
int components_of(GLenum format) {
    switch (format) {
        case GL_COLOR_INDEX:
        case GL_STENCIL_INDEX:
        case GL_DEPTH_COMPONENT:
        case GL_RED:
        case GL_GREEN:
        case GL_BLUE:
        case GL_ALPHA:
        case GL_LUMINANCE:
            return 1;
        case GL_LUMINANCE_ALPHA:
            return 2;
        case GL_RGB:
            return 3;
        case GL_RGBA:
            return 4;
        default:
            return 0;
    }
}

// GL_BITMAP is absent because its pixels are smaller than a byte; pixel_size handles it before
// coming here.
size_t bytes_of(GLenum type) {
    switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE:
            return 1;
        case GL_UNSIGNED_SHORT:
        case GL_SHORT:
            return 2;
        case GL_UNSIGNED_INT:
        case GL_INT:
        case GL_FLOAT:
            return 4;
        default:
            return 0;
    }
}

template <typename T>
T clamp_to(double v) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it. Other
    // values are clamped, then truncated: for GLubyte 300 gives 255, -5 gives 0 and 1.9 gives 1.
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(v < lo ? lo : v > hi ? hi : v);
}

bool multiply(size_t a, size_t b, size_t* out) {
    // Dividing the limit avoids a product that wraps, and the test for 0 avoids dividing by zero.
    // With a = 65536 the largest b accepted is 32768, which gives exactly 2 GiB.
    if (a != 0 && b > kMaxBytes / a) return false;
    *out = a * b;
    return true;
}

}  // namespace

PixelSize pixel_size(lua_State* L, int arg, GLenum format, GLenum type, GLsizei width, GLsizei height,
                     GLsizei depth) {
    PixelSize s;
    const auto w = static_cast<size_t>(width), h = static_cast<size_t>(height),
               d = static_cast<size_t>(depth);
    size_t rows = 0;
    bool ok = multiply(h, d, &rows);
    if (type == GL_BITMAP) {
        // Bitmap rows are padded to whole bytes: 10 pixels take (10 + 7) / 8 = 2 bytes, so 3 rows
        // take 6. Each number in the table is one such byte, not one pixel.
        ok = ok && multiply((w + 7) / 8, rows, &s.bytes);
        s.values = s.bytes;
    } else {
        const int components = components_of(format);
        const size_t size = bytes_of(type);
        if (!components) luaL_argerror(L, arg, "unsupported pixel format");
        if (!size) luaL_argerror(L, arg, "unsupported pixel type");
        size_t pixels = 0;
        // A 4 x 2 GL_RGB image of GL_UNSIGNED_SHORT has 8 pixels, 24 values and 48 bytes.
        ok = ok && multiply(w, rows, &pixels) &&
             multiply(pixels, static_cast<size_t>(components), &s.values) &&
             multiply(s.values, size, &s.bytes);
    }
    if (!ok || s.bytes > kMaxBytes) luaL_argerror(L, arg, "image too large");
    return s;
}

void* check_pixels(lua_State* L, int arg, GLenum type, const PixelSize& size) {
    const size_t length = check_array(L, arg);
    // Extra values are allowed and ignored.
    if (length < size.values)
        luaL_argerror(
            L, arg,
            lua_pushfstring(L, "%I pixel values expected, the table has %I",
                            static_cast<lua_Integer>(size.values), static_cast<lua_Integer>(length)));
    // The buffer belongs to Lua, so it must stay on the stack while GL uses it. The push also
    // shifts relative indices, so `arg` has to be a positive one for the reads below.
    void* data = push_buffer(L, size.bytes);
    for (size_t i = 0; i < size.values; ++i) {
        const double v = array_number(L, arg, i + 1);
        switch (type) {
            case GL_UNSIGNED_BYTE:
            case GL_BITMAP:
                static_cast<GLubyte*>(data)[i] = clamp_to<GLubyte>(v);
                break;
            case GL_BYTE:
                static_cast<GLbyte*>(data)[i] = clamp_to<GLbyte>(v);
                break;
            case GL_UNSIGNED_SHORT:
                static_cast<GLushort*>(data)[i] = clamp_to<GLushort>(v);
                break;
            case GL_SHORT:
                static_cast<GLshort*>(data)[i] = clamp_to<GLshort>(v);
                break;
            case GL_UNSIGNED_INT:
                static_cast<GLuint*>(data)[i] = clamp_to<GLuint>(v);
                break;
            case GL_INT:
                static_cast<GLint*>(data)[i] = clamp_to<GLint>(v);
                break;
            default:
                // GL_FLOAT is the one type pixel_size accepts that has no case above.
                static_cast<GLfloat*>(data)[i] = to_float(v);
                break;
        }
    }
    return data;
}

// `values` counts elements, not bytes, and `type` must be the one the buffer was filled with,
// since it sets the element width.
void push_pixels(lua_State* L, const void* data, GLenum type, size_t values) {
    switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BITMAP:
            push_array(L, static_cast<const GLubyte*>(data), values);
            break;
        case GL_BYTE:
            push_array(L, static_cast<const GLbyte*>(data), values);
            break;
        case GL_UNSIGNED_SHORT:
            push_array(L, static_cast<const GLushort*>(data), values);
            break;
        case GL_SHORT:
            push_array(L, static_cast<const GLshort*>(data), values);
            break;
        case GL_UNSIGNED_INT:
            push_array(L, static_cast<const GLuint*>(data), values);
            break;
        case GL_INT:
            push_array(L, static_cast<const GLint*>(data), values);
            break;
        default:
            push_array(L, static_cast<const GLfloat*>(data), values);
            break;
    }
}

TightPixelStore::TightPixelStore(const Gl& gl, bool pack)
    : store_(GL_CALL(gl, glPixelStorei)),
      names_{pack ? GLenum{GL_PACK_ALIGNMENT} : GLenum{GL_UNPACK_ALIGNMENT},
             pack ? GLenum{GL_PACK_ROW_LENGTH} : GLenum{GL_UNPACK_ROW_LENGTH},
             pack ? GLenum{GL_PACK_SKIP_ROWS} : GLenum{GL_UNPACK_SKIP_ROWS},
             pack ? GLenum{GL_PACK_SKIP_PIXELS} : GLenum{GL_UNPACK_SKIP_PIXELS},
             pack ? GLenum{GL_PACK_IMAGE_HEIGHT} : GLenum{GL_UNPACK_IMAGE_HEIGHT},
             pack ? GLenum{GL_PACK_SKIP_IMAGES} : GLenum{GL_UNPACK_SKIP_IMAGES}} {
    // Each setting is saved before it is overwritten. Alignment is first in `names_` because it
    // alone becomes 1 and the others 0. At GL's default alignment of 4, a row of 3 GL_RGB byte
    // pixels would take 12 bytes, not the 9 that pixel_size counts.
    auto get = GL_CALL(gl, glGetIntegerv);
    for (int i = 0; i < kCount; ++i) {
        get(names_[i], &saved_[i]);
        store_(names_[i], i == 0 ? 1 : 0);
    }
}

// Uses the function pointer kept by the constructor, so the same context must still be current.
TightPixelStore::~TightPixelStore() {
    for (int i = 0; i < kCount; ++i) store_(names_[i], saved_[i]);
}

}  // namespace luagl
