// Textures and pixel operations. Images are flat tables of numbers, one per component, converted to
// and from the type argument; LuaGL packs them tightly whatever PixelStore says.

#include "args.h"
#include "constants.h"
#include "functions.h"
#include "gl_api.h"
#include "pixels.h"

namespace luagl {

namespace {

// The image argument `arg` as a buffer, or null when it is nil or absent (storage only).
const void* optional_pixels(lua_State* L, int arg, GLenum format, GLenum type, GLsizei width,
                            GLsizei height) {
    // For a texture image, null makes GL reserve storage with undefined contents. For a bitmap, it
    // draws nothing but still moves the raster position.
    if (lua_isnoneornil(L, arg)) return nullptr;
    // The size is worked out from format, type and dimensions first, so the table can be checked
    // against what GL is going to read.
    return check_pixels(L, arg, type, pixel_size(L, arg, format, type, width, height));
}

// A table of texture names as a buffer (pushed on the stack).
GLuint* check_names(lua_State* L, int arg, GLsizei* count) {
    const size_t n = check_array(L, arg);
    // The count becomes a signed 32-bit GLsizei, so a longer table is refused before the cast.
    if (n > 0x7FFFFFFF) luaL_argerror(L, arg, "too many names");
    // Lua owns the buffer. The returned pointer holds only while the buffer stays on the stack, so
    // callers must not pop it before their GL call.
    auto* names = static_cast<GLuint*>(push_buffer(L, n * sizeof(GLuint)));
    for (size_t i = 0; i < n; ++i) names[i] = array_name(L, arg, i + 1);
    *count = static_cast<GLsizei>(n);
    return names;
}

}  // namespace

// ---- Texture objects ----

int gl_GenTextures(lua_State* L) {
    Gl gl(L);
    const GLsizei n = check_size(L, 1);
    // GL writes the names into a raw buffer first, and push_array then copies them into the table
    // that is returned.
    auto* names = static_cast<GLuint*>(push_buffer(L, static_cast<size_t>(n) * sizeof(GLuint)));
    GL_CALL(gl, glGenTextures)(n, names);
    push_array(L, names, static_cast<size_t>(n));
    return 1;
}

int gl_DeleteTextures(lua_State* L) {
    Gl gl(L);
    GLsizei n = 0;
    const GLuint* names = check_names(L, 1, &n);
    // GL skips 0 and names that belong to no texture. A deleted texture that is bound gives way to
    // the default texture.
    GL_CALL(gl, glDeleteTextures)(n, names);
    return 0;
}

// The first bind of a name creates its texture and fixes its target; binding it to a different
// target later is a GL error.
int gl_BindTexture(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    GL_CALL(gl, glBindTexture)(target, check_uint(L, 2));
    return 0;
}

int gl_IsTexture(lua_State* L) {
    Gl gl(L);
    // A name from GenTextures that has not been bound yet is not a texture, so this gives false
    // for it.
    lua_pushboolean(L, GL_CALL(gl, glIsTexture)(check_uint(L, 1)) == GL_TRUE);
    return 1;
}

// AreTexturesResident(texturesArray) -> all resident, and a table of booleans, one per texture.
int gl_AreTexturesResident(lua_State* L) {
    Gl gl(L);
    GLsizei n = 0;
    const GLuint* names = check_names(L, 1, &n);
    auto* resident = static_cast<GLboolean*>(push_buffer(L, static_cast<size_t>(n)));
    // GL leaves this array unwritten when every texture is resident, so it is filled beforehand to
    // keep the loop below from reading uninitialised memory.
    for (GLsizei i = 0; i < n; ++i) resident[i] = GL_TRUE;
    const bool all = GL_CALL(gl, glAreTexturesResident)(n, names, resident) == GL_TRUE;
    lua_pushboolean(L, all);
    lua_createtable(L, n, 0);
    for (GLsizei i = 0; i < n; ++i) {
        // When the overall answer is true it settles each entry; otherwise the entry that GL wrote
        // is used.
        lua_pushboolean(L, all || resident[i] == GL_TRUE);
        lua_rawseti(L, -2, i + 1);
    }
    return 2;
}

int gl_PrioritizeTextures(lua_State* L) {
    Gl gl(L);
    const size_t given = check_array(L, 2);
    GLsizei n = 0;
    const GLuint* names = check_names(L, 1, &n);
    // GL reads n priorities, so a shorter table must be refused. Surplus priorities are ignored:
    // two textures with three priorities use the first two.
    if (given < static_cast<size_t>(n)) luaL_argerror(L, 2, "one priority per texture expected");
    auto* priorities = static_cast<GLclampf*>(push_buffer(L, static_cast<size_t>(n) * sizeof(GLclampf)));
    for (GLsizei i = 0; i < n; ++i) priorities[i] = to_float(array_number(L, 2, static_cast<size_t>(i) + 1));
    GL_CALL(gl, glPrioritizeTextures)(n, names, priorities);
    return 0;
}

// ---- Texture images ----

// TexImage1D(target, level, internalformat, width, border, format, type[, pixels])
int gl_TexImage1D(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLint level = check_int(L, 2);
    // glTexImage1D and glTexImage2D declare this parameter as GLint, unlike the glCopyTexImage
    // calls, hence the cast.
    const auto internal = static_cast<GLint>(check_enum(L, 3));
    const GLsizei width = check_size(L, 4);
    const GLint border = check_int(L, 5);
    const GLenum format = check_enum(L, 6);
    const GLenum type = check_enum(L, 7);
    // A one-dimensional image is sized as a single row, with height 1.
    const void* pixels = optional_pixels(L, 8, format, type, width, 1);
    // Set up after the arguments have been read and converted, so no Lua error can jump out
    // between here and the GL call. The flag is false when GL reads the pixels and true when it
    // writes them.
    TightPixelStore store(gl, false);
    GL_CALL(gl, glTexImage1D)(target, level, internal, width, border, format, type, pixels);
    return 0;
}

// TexImage2D(target, level, internalformat, width, height, border, format, type[, pixels])
int gl_TexImage2D(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLint level = check_int(L, 2);
    const auto internal = static_cast<GLint>(check_enum(L, 3));
    const GLsizei width = check_size(L, 4);
    const GLsizei height = check_size(L, 5);
    const GLint border = check_int(L, 6);
    const GLenum format = check_enum(L, 7);
    const GLenum type = check_enum(L, 8);
    // The width and height sized here are the ones handed to GL and must stay so, because GL reads
    // that many pixels from the buffer without knowing its length.
    const void* pixels = optional_pixels(L, 9, format, type, width, height);
    TightPixelStore store(gl, false);
    GL_CALL(gl, glTexImage2D)(target, level, internal, width, height, border, format, type, pixels);
    return 0;
}

// TexSubImage1D(target, level, xoffset, width, format, type, pixels)
int gl_TexSubImage1D(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLint level = check_int(L, 2);
    const GLint x = check_int(L, 3);
    const GLsizei width = check_size(L, 4);
    const GLenum format = check_enum(L, 5);
    const GLenum type = check_enum(L, 6);
    // The pixels are required here, unlike in TexImage1D: an update has no storage-only form.
    const void* pixels = check_pixels(L, 7, type, pixel_size(L, 7, format, type, width, 1));
    TightPixelStore store(gl, false);
    GL_CALL(gl, glTexSubImage1D)(target, level, x, width, format, type, pixels);
    return 0;
}

// TexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels)
int gl_TexSubImage2D(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLint level = check_int(L, 2);
    const GLint x = check_int(L, 3);
    const GLint y = check_int(L, 4);
    const GLsizei width = check_size(L, 5);
    const GLsizei height = check_size(L, 6);
    const GLenum format = check_enum(L, 7);
    const GLenum type = check_enum(L, 8);
    // Only the updated rectangle is sized. Whether it fits inside the level at x and y is left to
    // GL to check.
    const void* pixels = check_pixels(L, 9, type, pixel_size(L, 9, format, type, width, height));
    TightPixelStore store(gl, false);
    GL_CALL(gl, glTexSubImage2D)(target, level, x, y, width, height, format, type, pixels);
    return 0;
}

// CopyTexImage1D(target, level, internalformat, x, y, width, border)
int gl_CopyTexImage1D(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLint level = check_int(L, 2);
    const GLenum internal = check_enum(L, 3);
    const GLint x = check_int(L, 4);
    const GLint y = check_int(L, 5);
    const GLsizei width = check_size(L, 6);
    // The source is the current read buffer, so no client memory is involved and no
    // TightPixelStore is needed. The same goes for the other copy functions.
    GL_CALL(gl, glCopyTexImage1D)(target, level, internal, x, y, width, check_int(L, 7));
    return 0;
}

// CopyTexImage2D(target, level, internalformat, x, y, width, height, border)
int gl_CopyTexImage2D(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLint level = check_int(L, 2);
    const GLenum internal = check_enum(L, 3);
    const GLint x = check_int(L, 4);
    const GLint y = check_int(L, 5);
    const GLsizei width = check_size(L, 6);
    const GLsizei height = check_size(L, 7);
    GL_CALL(gl, glCopyTexImage2D)(target, level, internal, x, y, width, height, check_int(L, 8));
    return 0;
}

// CopyTexSubImage1D(target, level, xoffset, x, y, width)
int gl_CopyTexSubImage1D(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLint level = check_int(L, 2);
    const GLint offset = check_int(L, 3);
    const GLint x = check_int(L, 4);
    const GLint y = check_int(L, 5);
    GL_CALL(gl, glCopyTexSubImage1D)(target, level, offset, x, y, check_size(L, 6));
    return 0;
}

// CopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height)
int gl_CopyTexSubImage2D(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLint level = check_int(L, 2);
    const GLint xoffset = check_int(L, 3);
    const GLint yoffset = check_int(L, 4);
    const GLint x = check_int(L, 5);
    const GLint y = check_int(L, 6);
    const GLsizei width = check_size(L, 7);
    GL_CALL(gl, glCopyTexSubImage2D)(target, level, xoffset, yoffset, x, y, width, check_size(L, 8));
    return 0;
}

// GetTexImage(target, level, format, type) -> pixelsArray, sized by the level's dimensions.
int gl_GetTexImage(lua_State* L) {
    Gl gl(L);
    const GLenum target = check_enum(L, 1);
    const GLint level = check_int(L, 2);
    const GLenum format = check_enum(L, 3);
    const GLenum type = check_enum(L, 4);
    auto level_value = [&](GLenum pname) {
        // Starts at 0 because GL leaves v alone when a query fails; such a level then counts as
        // empty.
        GLint v = 0;
        GL_CALL(gl, glGetTexLevelParameteriv)(target, level, pname, &v);
        return v > 0 ? v : 0;
    };
    const GLsizei width = level_value(GL_TEXTURE_WIDTH);
    const GLsizei height = level_value(GL_TEXTURE_HEIGHT);
    const GLsizei depth = level_value(GL_TEXTURE_DEPTH);
    // A height or depth of 0 counts as 1 in the size, so a one-dimensional level 8 wide is sized
    // as 8 * 1 * 1 pixels. Only the width decides whether the level exists.
    const PixelSize size =
        pixel_size(L, 3, format, type, width, height > 0 ? height : 1, depth > 0 ? depth : 1);
    // glGetTexImage takes no buffer length, so this size is all that bounds what it writes. A
    // missing level gets an empty buffer.
    void* data = push_buffer(L, width > 0 ? size.bytes : 0);
    // For a level without width the GL call is skipped and an empty table is returned. The block
    // also ends the tight storage before push_pixels builds Lua values, which may raise an error.
    if (width > 0) {
        TightPixelStore store(gl, true);
        GL_CALL(gl, glGetTexImage)(target, level, format, type, data);
    }
    push_pixels(L, data, type, width > 0 ? size.values : 0);
    return 1;
}

// ---- Pixel rectangles ----

// ReadPixels(x, y, width, height, format, type) -> pixelsArray
int gl_ReadPixels(lua_State* L) {
    Gl gl(L);
    const GLint x = check_int(L, 1);
    const GLint y = check_int(L, 2);
    const GLsizei width = check_size(L, 3);
    const GLsizei height = check_size(L, 4);
    const GLenum format = check_enum(L, 5);
    const GLenum type = check_enum(L, 6);
    // The size uses the same width, height, format and type as the read below, which writes
    // exactly that much under tight packing. Argument 5, the format, is named in any size error.
    const PixelSize size = pixel_size(L, 5, format, type, width, height);
    void* data = push_buffer(L, size.bytes);
    {
        // The flag is true because GL writes into client memory here. The inner block ends the
        // setting before the table is built.
        TightPixelStore store(gl, true);
        GL_CALL(gl, glReadPixels)(x, y, width, height, format, type, data);
    }
    // Uses the count of values, not bytes, since one value may take up several bytes.
    push_pixels(L, data, type, size.values);
    return 1;
}

// DrawPixels(width, height, format, type, pixels)
int gl_DrawPixels(lua_State* L) {
    Gl gl(L);
    const GLsizei width = check_size(L, 1);
    const GLsizei height = check_size(L, 2);
    const GLenum format = check_enum(L, 3);
    const GLenum type = check_enum(L, 4);
    // Converts the table into a buffer of the size GL will read. The image is then drawn at the
    // current raster position, which RasterPos must have set.
    const void* pixels = check_pixels(L, 5, type, pixel_size(L, 5, format, type, width, height));
    TightPixelStore store(gl, false);
    GL_CALL(gl, glDrawPixels)(width, height, format, type, pixels);
    return 0;
}

// CopyPixels(x, y, width, height, type)
int gl_CopyPixels(lua_State* L) {
    Gl gl(L);
    const GLint x = check_int(L, 1);
    const GLint y = check_int(L, 2);
    const GLsizei width = check_size(L, 3);
    const GLsizei height = check_size(L, 4);
    // Source and destination are both in the framebuffer: the rectangle at x, y is copied to the
    // current raster position. type says which buffer is copied: colour, depth or stencil.
    GL_CALL(gl, glCopyPixels)(x, y, width, height, check_enum(L, 5));
    return 0;
}

// Bitmap(width, height, xorig, yorig, xmove, ymove[, bitmap]): the bitmap is a table of bytes, each
// row rounded up to whole bytes.
int gl_Bitmap(lua_State* L) {
    Gl gl(L);
    const GLsizei width = check_size(L, 1);
    const GLsizei height = check_size(L, 2);
    const GLfloat xorig = check_float(L, 3);
    const GLfloat yorig = check_float(L, 4);
    const GLfloat xmove = check_float(L, 5);
    const GLfloat ymove = check_float(L, 6);
    // Sized as an image with one bit per pixel: width 10 takes 2 bytes per row, so 4 rows need 8
    // table entries. Without a bitmap, only the move by xmove and ymove takes place.
    const auto* bits =
        static_cast<const GLubyte*>(optional_pixels(L, 7, GL_COLOR_INDEX, GL_BITMAP, width, height));
    TightPixelStore store(gl, false);
    GL_CALL(gl, glBitmap)(width, height, xorig, yorig, xmove, ymove, bits);
    return 0;
}

// PolygonStipple(mask): 128 bytes, 32 rows of 32 bits.
int gl_PolygonStipple(lua_State* L) {
    Gl gl(L);
    // 32 pixels at one bit each make 4 bytes per row, and 32 rows make 128 bytes.
    const PixelSize size = pixel_size(L, 1, GL_COLOR_INDEX, GL_BITMAP, 32, 32);
    // The size is that of a bitmap, but the table is converted as unsigned bytes, so each entry
    // supplies eight pixels of the mask.
    const auto* mask = static_cast<const GLubyte*>(check_pixels(L, 1, GL_UNSIGNED_BYTE, size));
    TightPixelStore store(gl, false);
    GL_CALL(gl, glPolygonStipple)(mask);
    return 0;
}

int gl_GetPolygonStipple(lua_State* L) {
    Gl gl(L);
    // GL writes the 32 by 32 bit mask here, 128 bytes when rows are packed tightly; the setting
    // below guarantees that packing.
    auto* mask = static_cast<GLubyte*>(push_buffer(L, 128));
    {
        TightPixelStore store(gl, true);
        GL_CALL(gl, glGetPolygonStipple)(mask);
    }
    // Returns one number per byte, the layout PolygonStipple takes, so a saved mask can be passed
    // straight back.
    push_array(L, mask, 128);
    return 1;
}

// PixelMap(map, values)
int gl_PixelMap(lua_State* L) {
    Gl gl(L);
    const GLenum map = check_enum(L, 1);
    const size_t n = check_array(L, 2);
    // Guards the cast to GLsizei below. GL's own limits on map sizes are far lower, and exceeding
    // them is reported as a GL error.
    if (n > 0x7FFFFFFF) luaL_argerror(L, 2, "too many values");
    auto* values = static_cast<GLfloat*>(push_buffer(L, n * sizeof(GLfloat)));
    for (size_t i = 0; i < n; ++i) values[i] = to_float(array_number(L, 2, i + 1));
    GL_CALL(gl, glPixelMapfv)(map, static_cast<GLsizei>(n), values);
    return 0;
}

// GetPixelMap(map) -> valuesArray, as long as the map is.
int gl_GetPixelMap(lua_State* L) {
    Gl gl(L);
    const GLenum map = check_enum(L, 1);
    // The pixel map constants are consecutive, so two comparisons cover them. The test also keeps
    // the unsigned subtraction below from wrapping round.
    if (map < GL_PIXEL_MAP_I_TO_I || map > GL_PIXEL_MAP_A_TO_A) luaL_argerror(L, 1, "not a pixel map");
    GLint n = 0;
    // The size queries are numbered in the same order as the maps. GL_PIXEL_MAP_S_TO_S is one past
    // the first map, so its size is asked for one past the first size constant.
    GL_CALL(gl, glGetIntegerv)(GL_PIXEL_MAP_I_TO_I_SIZE + (map - GL_PIXEL_MAP_I_TO_I), &n);
    const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    auto* values = static_cast<GLfloat*>(push_buffer(L, count * sizeof(GLfloat)));
    // Writes as many values as the size query reported. If that query failed, count is 0, the call
    // is skipped and the result is an empty table.
    if (count > 0) GL_CALL(gl, glGetPixelMapfv)(map, values);
    push_array(L, values, count);
    return 1;
}

int gl_PixelStore(lua_State* L) {
    Gl gl(L);
    const GLenum pname = check_enum(L, 1);
    // One float entry point serves integer and boolean settings alike; GL rounds the value for
    // integer ones. Image transfers that use TightPixelStore do not follow what is set here.
    GL_CALL(gl, glPixelStoref)(pname, static_cast<GLfloat>(check_param(L, 2, 1).values[0]));
    return 0;
}

int gl_PixelTransfer(lua_State* L) {
    Gl gl(L);
    const GLenum pname = check_enum(L, 1);
    // Pixel transfer settings, unlike pixel storage, do alter the values GL moves, such as scale
    // and bias, and they apply to the image functions above as well.
    GL_CALL(gl, glPixelTransferf)(pname, check_param(L, 2, 1).values[0]);
    return 0;
}

int gl_PixelZoom(lua_State* L) {
    Gl gl(L);
    // A negative factor is valid and mirrors the image about the raster position. The zoom affects
    // DrawPixels and CopyPixels, but not Bitmap or texture images.
    GL_CALL(gl, glPixelZoom)(check_float(L, 1), check_float(L, 2));
    return 0;
}

}  // namespace luagl
