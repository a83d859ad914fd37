#include "gl_draws.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "tdc/gpu_program.h"
#include "tdc/log.h"

namespace tdc {

namespace {

GlRenderWindow* current_or_trace(const char* operation) {
    GlRenderWindow* w = GlBinding::current();
    if (!w)
        LogMgr::get().tracef_warning("GL renderer: %s without a current render window on this thread",
                                     operation);
    return w;
}

// For a primitive that primitive_name knows.
GLenum gl_primitive(u32 primitive) {
    switch (primitive) {
        case PRIMITIVE_LINES:
            return GL_LINES;
        case PRIMITIVE_LINE_STRIP:
            return GL_LINE_STRIP;
        case PRIMITIVE_TRIANGLES:
            return GL_TRIANGLES;
        case PRIMITIVE_TRIANGLE_STRIP:
            return GL_TRIANGLE_STRIP;
        case PRIMITIVE_TRIANGLE_FAN:
            return GL_TRIANGLE_FAN;
        case PRIMITIVE_PATCHES:
            return GL_PATCHES;
        case PRIMITIVE_LINE_LOOP:
            return GL_LINE_LOOP;
        default:
            return GL_POINTS;
    }
}

// OpenGL takes offsets into the bound buffer as pointers.
const void* gl_offset(u64 offset) {
    return reinterpret_cast<const void*>(
        static_cast<uintptr_t>(offset));  // NOLINT(performance-no-int-to-ptr)
}

// The compatibility context's built-in arrays that an attribute also feeds, and with how many of
// its components; only per-vertex attributes in a form the array takes do. Meshes store four
// components per attribute by default: a normal's fourth is stepped over, and texture coordinates
// give at most three, since the fourth a mesh keeps is 0 and the fixed pipeline divides by it.
enum BuiltIn : u32 { BUILT_IN_NONE, BUILT_IN_VERTEX, BUILT_IN_NORMAL, BUILT_IN_COLOR, BUILT_IN_TEXCOORD0 };
struct BuiltInFeed {
    BuiltIn array = BUILT_IN_NONE;
    GLint components = 0;
};

BuiltInFeed built_in_of(const VertexAttribute& a) {
    if (a.divisor != 0) return {};
    const bool f32 = a.type == VERTEX_COMPONENT_F32;
    const auto components = static_cast<GLint>(a.components);
    switch (a.location) {
        case VERTEX_ATTRIB_POSITION:
            return f32 && components >= 2 ? BuiltInFeed{BUILT_IN_VERTEX, components} : BuiltInFeed{};
        case VERTEX_ATTRIB_NORMAL:
            return f32 && components >= 3 ? BuiltInFeed{BUILT_IN_NORMAL, 3} : BuiltInFeed{};
        case VERTEX_ATTRIB_COLOR:
            return components >= 3 && (f32 || a.normalized) ? BuiltInFeed{BUILT_IN_COLOR, components}
                                                            : BuiltInFeed{};
        case VERTEX_ATTRIB_TEXCOORD0:
            return f32 ? BuiltInFeed{BUILT_IN_TEXCOORD0, std::min(components, 3)} : BuiltInFeed{};
        default:
            return {};
    }
}

// The client states of the built-in arrays, by BuiltIn.
constexpr GLenum kClientStates[] = {0, GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
                                    GL_TEXTURE_COORD_ARRAY};

// Points the built-in array the attribute feeds at its elements in the bound array buffer. The
// built-in arrays read fewer components than some attributes hold: the stride is always given,
// never left for them to derive.
void point_built_in(const GlFunctions& gl, const VertexAttribute& a, const BuiltInFeed& feed) {
    const GLenum type = a.type == VERTEX_COMPONENT_U8 ? GL_UNSIGNED_BYTE : GL_FLOAT;
    const auto step = static_cast<GLsizei>(vertex_attribute_stride(a));
    const void* at = gl_offset(a.offset);
    switch (feed.array) {
        case BUILT_IN_VERTEX:
            gl.glVertexPointer(feed.components, type, step, at);
            break;
        case BUILT_IN_NORMAL:
            gl.glNormalPointer(type, step, at);
            break;
        case BUILT_IN_COLOR:
            gl.glColorPointer(feed.components, type, step, at);
            break;
        case BUILT_IN_TEXCOORD0:
            gl.glClientActiveTexture(GL_TEXTURE0);
            gl.glTexCoordPointer(feed.components, type, step, at);
            break;
        case BUILT_IN_NONE:
            break;
    }
}

// Enables the layout's arrays for one draw and disables them again.
class EnabledArrays {
public:
    // `colour` is the fixed-function colour to put back after a colour array.
    EnabledArrays(const GlFunctions& gl, const VertexLayout& layout, const f32* colour)
        : gl_(gl), colour_(colour) {
        GLint array_before = 0;
        gl_.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_before);
        for (u32 i = 0; i < layout.attribute_count; ++i) enable(layout.attributes[i]);
        gl_.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_before));
    }
    ~EnabledArrays() {
        for (u32 location = 0; location < kMaxVertexAttributes; ++location)
            if (generic_ & (1u << location)) {
                gl_.glVertexAttribDivisor(location, 0);
                gl_.glDisableVertexAttribArray(location);
            }
        if (built_in_ & (1u << BUILT_IN_VERTEX)) gl_.glDisableClientState(GL_VERTEX_ARRAY);
        if (built_in_ & (1u << BUILT_IN_NORMAL)) gl_.glDisableClientState(GL_NORMAL_ARRAY);
        if (built_in_ & (1u << BUILT_IN_TEXCOORD0)) gl_.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (built_in_ & (1u << BUILT_IN_COLOR)) {
            gl_.glDisableClientState(GL_COLOR_ARRAY);
            gl_.glColor4fv(colour_);  // a colour array leaves the current colour undefined
        }
    }
    EnabledArrays(const EnabledArrays&) = delete;
    EnabledArrays& operator=(const EnabledArrays&) = delete;

private:
    void enable(const VertexAttribute& a) {
        const GLenum type = a.type == VERTEX_COMPONENT_U8 ? GL_UNSIGNED_BYTE : GL_FLOAT;
        const auto stride = static_cast<GLsizei>(a.stride);
        const void* at = gl_offset(a.offset);
        gl_.glBindBuffer(GL_ARRAY_BUFFER, a.buffer->get_name());
        gl_.glEnableVertexAttribArray(a.location);
        gl_.glVertexAttribPointer(a.location, static_cast<GLint>(a.components), type,
                                  a.normalized ? GL_TRUE : GL_FALSE, stride, at);
        gl_.glVertexAttribDivisor(a.location, a.divisor);
        generic_ |= 1u << a.location;
        const BuiltInFeed feed = built_in_of(a);
        if (feed.array == BUILT_IN_NONE) return;
        if (feed.array == BUILT_IN_TEXCOORD0) gl_.glClientActiveTexture(GL_TEXTURE0);
        gl_.glEnableClientState(kClientStates[feed.array]);
        point_built_in(gl_, a, feed);
        built_in_ |= 1u << feed.array;
    }

    const GlFunctions& gl_;
    const f32* colour_;
    u32 generic_ = 0;
    u32 built_in_ = 0;
};

// Whether the window's context can hold the layout's arrays in a vertex array object of its own,
// with buffers bound by binding point (OpenGL 4.3).
bool has_own_arrays(const GlFunctions& gl, i32 major, i32 minor) {
    const bool version = major > 4 || (major == 4 && minor >= 3);
    return version && gl.glGenVertexArrays && gl.glBindVertexArray && gl.glBindVertexBuffer &&
           gl.glVertexAttribFormat && gl.glVertexAttribBinding && gl.glVertexBindingDivisor;
}

// Offsets within one binding point, from its first attribute's, that every context takes.
constexpr u64 kMaxRelativeOffset = 2047;

// Puts the layout's arrays that the program reads into the window's own vertex array object,
// which is bound: formats, enables and divisors where they differ from what the draw before left
// there, and the buffers of every binding point. The built-in arrays that the program reads take
// their buffers through the array binding, which is put back. Answers the built-in arrays fed, by
// bit of BuiltIn.
u32 fill_own_arrays(const GlFunctions& gl, GlOwnArrays& own, const VertexLayout& layout,
                    const GlPrograms::ArraysRead& arrays_read) {
    const u32 read = arrays_read.built_ins;
    struct Binding {
        const BufferObject* buffer;
        u64 offset;
        u32 stride;
        u32 divisor;
    };
    Binding bindings[kMaxVertexAttributes];
    u32 count = 0;
    u32 wanted = 0;
    u32 built_ins = 0;
    for (u32 i = 0; i < layout.attribute_count; ++i) {
        const VertexAttribute& a = layout.attributes[i];
        if (read) {
            const BuiltInFeed feed = built_in_of(a);
            if (feed.array != BUILT_IN_NONE && (read & (1u << (feed.array - 1))))
                built_ins |= 1u << feed.array;
        }
        // An array the program does not read stays off: the driver has less to look at.
        if (!(arrays_read.generic & (1u << a.location))) continue;
        const u32 stride = vertex_attribute_stride(a);
        // Attributes interleaved in one buffer share a binding point.
        u32 b = 0;
        while (b < count && !(bindings[b].buffer == a.buffer && bindings[b].stride == stride &&
                              bindings[b].divisor == a.divisor && a.offset >= bindings[b].offset &&
                              a.offset - bindings[b].offset <= kMaxRelativeOffset))
            ++b;
        if (b == count) bindings[count++] = {a.buffer, a.offset, stride, a.divisor};
        const GlOwnArrays::Format format{
            a.components, a.type == VERTEX_COMPONENT_U8 ? GLenum{GL_UNSIGNED_BYTE} : GLenum{GL_FLOAT},
            a.normalized, static_cast<u32>(a.offset - bindings[b].offset), b};
        const u32 bit = 1u << a.location;
        if (!(own.enabled & bit)) gl.glEnableVertexAttribArray(a.location);
        if (!(own.enabled & bit) || !(own.formats[a.location] == format)) {
            gl.glVertexAttribFormat(a.location, static_cast<GLint>(format.components), format.type,
                                    format.normalized ? GL_TRUE : GL_FALSE, format.relative);
            gl.glVertexAttribBinding(a.location, format.binding);
            own.formats[a.location] = format;
        }
        wanted |= bit;
    }
    if (const u32 unused = own.enabled & ~wanted)
        for (u32 location = 0; location < kMaxVertexAttributes; ++location)
            if (unused & (1u << location)) gl.glDisableVertexAttribArray(location);
    own.enabled = wanted;
    // Buffers are bound at every draw: a name deleted since may name another buffer now.
    for (u32 b = 0; b < count; ++b) {
        gl.glBindVertexBuffer(b, bindings[b].buffer->get_name(), static_cast<GLintptr>(bindings[b].offset),
                              static_cast<GLsizei>(bindings[b].stride));
        if (own.divisors[b] != bindings[b].divisor) {
            gl.glVertexBindingDivisor(b, bindings[b].divisor);
            own.divisors[b] = bindings[b].divisor;
        }
    }
    if (built_ins) {
        GLint array_before = 0;
        gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_before);
        for (u32 i = 0; i < layout.attribute_count; ++i) {
            const VertexAttribute& a = layout.attributes[i];
            const BuiltInFeed feed = built_in_of(a);
            if (!(built_ins & (1u << feed.array))) continue;
            gl.glBindBuffer(GL_ARRAY_BUFFER, a.buffer->get_name());
            point_built_in(gl, a, feed);
        }
        gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_before));
    }
    for (u32 array = BUILT_IN_VERTEX; array <= BUILT_IN_TEXCOORD0 && built_ins != own.built_ins; ++array) {
        const u32 bit = 1u << array;
        if ((built_ins & bit) == (own.built_ins & bit)) continue;
        if (array == BUILT_IN_TEXCOORD0) gl.glClientActiveTexture(GL_TEXTURE0);
        if (built_ins & bit)
            gl.glEnableClientState(kClientStates[array]);
        else
            gl.glDisableClientState(kClientStates[array]);
    }
    own.built_ins = built_ins;
    return built_ins;
}

}  // namespace

bool GlDraws::set_vertex_layout(const VertexLayout* layout, BufferObjectLedger::CheckedLayout* kept) {
    GlRenderWindow* w = current_or_trace("set_vertex_layout");
    if (!w) return false;
    GlRenderWindow::DrawState& d = w->draw_;
    if (!layout) {
        d.has_layout = false;
        d.layout.attribute_count = 0;
        d.layout.index_buffer = nullptr;
        d.layout.index_bits = 0;
        d.checked = {};
        return true;
    }
    const u32 group = w->share_group();
    if (kept && buffers_.still_checked(*kept, group)) {
        d.checked = *kept;
    } else {
        // A layout refused leaves the one before, checked again at its next draw.
        const char* why = check_vertex_layout(*layout);
        if (!why) why = buffers_.check_layout_buffers(*layout, group, &d.checked);
        if (why) {
            LogMgr::get().tracef_error("GL renderer: set_vertex_layout: %s", why);
            return false;
        }
        if (kept) *kept = d.checked;
    }
    d.has_layout = true;
    std::copy_n(layout->attributes.begin(), layout->attribute_count, d.layout.attributes.begin());
    d.layout.attribute_count = layout->attribute_count;
    d.layout.index_buffer = layout->index_buffer;
    d.layout.index_bits = layout->index_bits;
    d.layout.index_ledger_slot = layout->index_ledger_slot;
    return true;
}

bool GlDraws::draw(const char* operation, bool indexed, u32 primitive, u32 first, u32 count, u32 instances) {
    GlRenderWindow* w = current_or_trace(operation);
    if (!w) return false;
    const VertexLayout& layout = w->draw_.layout;
    std::string why;
    if (!primitive_name(primitive))
        why = "unknown primitive";
    else
        buffers_.check_draw(layout, w->share_group(), indexed, first, count, instances, &why,
                            w->draw_.has_layout ? &w->draw_.checked : nullptr);
    if (!why.empty()) {
        LogMgr::get().tracef_error("GL renderer: %s: %s", operation, why.c_str());
        return false;
    }
    if (count == 0 || instances == 0) return true;
    const GLenum mode = gl_primitive(primitive);
    const GlFunctions& gl = w->gl_;
    while (gl.glGetError() != GL_NO_ERROR) {}
    const auto n = static_cast<GLsizei>(count);
    const auto times = static_cast<GLsizei>(instances);
    const u32 bytes = layout.index_bits / 8;
    const GLenum index_type = bytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const void* index_at = gl_offset(static_cast<u64>(first) * bytes);
    // Indexed, the index buffer is bound as the element buffer.
    auto issue = [&] {
        if (!indexed) {
            if (instances == 1)
                gl.glDrawArrays(mode, static_cast<GLint>(first), n);
            else
                gl.glDrawArraysInstanced(mode, static_cast<GLint>(first), n, times);
        } else if (instances == 1) {
            gl.glDrawElements(mode, n, index_type, index_at);
        } else {
            gl.glDrawElementsInstanced(mode, n, index_type, index_at, times);
        }
    };
    if (layout.attribute_count > 0 && has_own_arrays(gl, w->version_major_, w->version_minor_)) {
        GlOwnArrays& own = w->draw_.own;
        if (!own.vao) gl.glGenVertexArrays(1, &own.vao);
        GLint arrays_before = 0;
        gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &arrays_before);
        gl.glBindVertexArray(own.vao);
        const u32 built_ins = fill_own_arrays(gl, own, layout, programs_.current_arrays_read());
        // The element binding is the vertex array object's own.
        if (indexed) gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, layout.index_buffer->get_name());
        issue();
        gl.glBindVertexArray(static_cast<GLuint>(arrays_before));
        if (built_ins & (1u << BUILT_IN_COLOR))
            gl.glColor4fv(w->draw_.colour);  // left undefined by the array
    } else {
        EnabledArrays arrays(gl, layout, w->draw_.colour);
        // Arrays that scripts enabled beside the layout's are read too: never past their end.
        const i64 limit = client_array_vertex_limit();
        if (limit != std::numeric_limits<i64>::max() &&
            (indexed || limit < 0 || static_cast<i64>(first) + count > limit)) {
            LogMgr::get().tracef_error(
                "GL renderer: %s: refused, the enabled client arrays hold %lld vertices (%u from %u asked%s)",
                operation, static_cast<long long>(limit < 0 ? 0 : limit), count, first,
                indexed ? ", indexed" : "");
            return false;
        }
        GLint element_before = 0;
        if (indexed) {
            gl.glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element_before);
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, layout.index_buffer->get_name());
        }
        issue();
        if (indexed) gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(element_before));
    }
    if (const GLenum e = gl.glGetError(); e != GL_NO_ERROR) {
        LogMgr::get().tracef_error("GL renderer: %s: the draw failed (GL error 0x%x)", operation, e);
        return false;
    }
    return true;
}

bool GlDraws::set_color(f32 r, f32 g, f32 b, f32 a) {
    GlRenderWindow* w = current_or_trace("set_color");
    if (!w) return false;
    w->draw_.colour[0] = r;
    w->draw_.colour[1] = g;
    w->draw_.colour[2] = b;
    w->draw_.colour[3] = a;
    w->gl_.glColor4f(r, g, b, a);
    return true;
}

bool GlDraws::set_lighting(bool on) {
    GlRenderWindow* w = current_or_trace("set_lighting");
    if (!w) return false;
    if (on)
        w->gl_.glEnable(GL_LIGHTING);
    else
        w->gl_.glDisable(GL_LIGHTING);
    return true;
}

bool GlDraws::set_size(const char* operation, f32 size, SizeSetter setter) {
    GlRenderWindow* w = current_or_trace(operation);
    if (!w) return false;
    if (!(size > 0)) {
        LogMgr::get().tracef_error("GL renderer: %s: %g is not a positive size", operation, size);
        return false;
    }
    (w->gl_.*setter)(size);
    return true;
}

bool GlDraws::set_point_size(f32 size) { return set_size("set_point_size", size, &GlFunctions::glPointSize); }
bool GlDraws::set_line_width(f32 width) {
    return set_size("set_line_width", width, &GlFunctions::glLineWidth);
}

bool GlDraws::set_point_sprite(bool on) {
    GlRenderWindow* w = current_or_trace("set_point_sprite");
    if (!w) return false;
    const GlFunctions& gl = w->gl_;
    for (const GLenum cap : {GLenum{GL_POINT_SPRITE}, GLenum{GL_PROGRAM_POINT_SIZE}}) {
        if (on)
            gl.glEnable(cap);
        else
            gl.glDisable(cap);
    }
    return true;
}

}  // namespace tdc
