// Overlay batches (the GUI's draw data) drawn over a window's frame, leaving the context's state
// as it was found.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "gl_binding.h"
#include "gl_renderer.h"
#include "tdc/texture.h"

namespace tdc {

namespace {

// These indices tie the shader's inputs to the vertex array: overlay_objects binds the names to
// them before the link and describes the vertex fields under the same numbers.
constexpr GLuint kPosition = 0, kUv = 1, kColour = 2;

// GLSL 1.30 has no layout(location) for vertex inputs, which is why their locations are bound by
// name from outside.
constexpr const char* kVertexShader = R"(#version 130
uniform mat4 projection;
in vec2 position;
in vec2 uv;
in vec4 colour;
out vec2 frag_uv;
out vec4 frag_colour;
void main() {
    frag_uv = uv;
    frag_colour = colour;
    gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

// With `textured` at 0 the vertex colour is used alone, so a command without a texture does not
// depend on what sampling texture 0 would return.
constexpr const char* kFragmentShader = R"(#version 130
uniform sampler2D image;
uniform int textured;
in vec2 frag_uv;
in vec4 frag_colour;
void main() {
    gl_FragColor = textured != 0 ? frag_colour * texture(image, frag_uv) : frag_colour;
}
)";

// While a buffer is bound, OpenGL takes the pointer argument of attribute and index calls as a
// byte offset into that buffer.
const void* gl_offset(u64 offset) {
    return reinterpret_cast<const void*>(
        static_cast<uintptr_t>(offset));  // NOLINT(performance-no-int-to-ptr)
}

// The caller owns the returned shader. On failure the shader is deleted here, the driver's message
// (cut to 510 characters) goes to `log`, and the result is 0.
GLuint compile(const GlFunctions& gl, GLenum type, const char* source, std::string* log) {
    const GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char text[512] = {};
    gl.glGetShaderInfoLog(shader, sizeof(text) - 1, nullptr, text);
    *log = text;
    gl.glDeleteShader(shader);
    return 0;
}

// Everything an overlay draw changes, read before and put back after.
class SavedState {
public:
    // The order matters: the active unit is read before unit 0 is made active, and the texture and
    // sampler bindings after it, because those two queries answer for the active unit.
    explicit SavedState(const GlFunctions& gl) : gl_(gl) {
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture_);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        gl.glGetIntegerv(GL_SAMPLER_BINDING, &sampler_);
        gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer_);
        gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertex_array_);
        gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_framebuffer_);
        gl.glGetIntegerv(GL_VIEWPORT, viewport_);
        gl.glGetIntegerv(GL_SCISSOR_BOX, scissor_);
        gl.glGetIntegerv(GL_BLEND_SRC_RGB, &blend_[0]);
        gl.glGetIntegerv(GL_BLEND_DST_RGB, &blend_[1]);
        gl.glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_[2]);
        gl.glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_[3]);
        gl.glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation_[0]);
        gl.glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equation_[1]);
        // A compatibility context writes two values here, front and back, hence the array.
        gl.glGetIntegerv(GL_POLYGON_MODE, polygon_mode_);
        for (size_t i = 0; i < kCapabilities; ++i) enabled_[i] = gl.glIsEnabled(kCapability[i]) == GL_TRUE;
    }
    // Runs when overlay_draw leaves its scope, also after a draw that skipped commands. The same
    // context must still be current.
    ~SavedState() {
        const GlFunctions& gl = gl_;
        gl.glUseProgram(static_cast<GLuint>(program_));
        // The texture goes back before the active unit does: glBindTexture acts on the active
        // unit, which has to be unit 0 still. glBindSampler names its unit and does not depend on
        // this.
        gl.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        gl.glBindSampler(0, static_cast<GLuint>(sampler_));
        gl.glActiveTexture(static_cast<GLenum>(active_texture_));
        // The index buffer binding belongs to the vertex array and returns with it. The
        // GL_ARRAY_BUFFER binding does not, so it is restored on its own.
        gl.glBindVertexArray(static_cast<GLuint>(vertex_array_));
        gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_buffer_));
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_framebuffer_));
        gl.glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        gl.glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
        gl.glBlendFuncSeparate(static_cast<GLenum>(blend_[0]), static_cast<GLenum>(blend_[1]),
                               static_cast<GLenum>(blend_[2]), static_cast<GLenum>(blend_[3]));
        gl.glBlendEquationSeparate(static_cast<GLenum>(equation_[0]), static_cast<GLenum>(equation_[1]));
        // A compatibility context answers both faces' modes.
        gl.glPolygonMode(GL_FRONT, static_cast<GLenum>(polygon_mode_[0]));
        gl.glPolygonMode(GL_BACK, static_cast<GLenum>(polygon_mode_[1]));
        for (size_t i = 0; i < kCapabilities; ++i) {
            if (enabled_[i])
                gl.glEnable(kCapability[i]);
            else
                gl.glDisable(kCapability[i]);
        }
    }
    // A copy would put the state back a second time from its own destructor, possibly over later
    // changes.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    // Each capability that overlay_draw enables or disables must be listed here, or its change
    // would outlast the draw.
    static constexpr GLenum kCapability[] = {GL_BLEND,        GL_CULL_FACE,      GL_DEPTH_TEST,
                                             GL_STENCIL_TEST, GL_SCISSOR_TEST,   GL_PRIMITIVE_RESTART,
                                             GL_ALPHA_TEST,   GL_COLOR_LOGIC_OP, GL_RASTERIZER_DISCARD};
    static constexpr size_t kCapabilities = sizeof(kCapability) / sizeof(kCapability[0]);
    // Only a reference is kept, so the function table has to outlive this object.
    const GlFunctions& gl_;
    // The starting values here and below are OpenGL's usual defaults, so a query that writes
    // nothing still leaves something valid to restore.
    GLint program_ = 0, active_texture_ = GL_TEXTURE0, texture_ = 0, sampler_ = 0;
    GLint array_buffer_ = 0, vertex_array_ = 0, draw_framebuffer_ = 0;
    GLint viewport_[4] = {0, 0, 0, 0}, scissor_[4] = {0, 0, 0, 0};
    GLint blend_[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO}, equation_[2] = {GL_FUNC_ADD, GL_FUNC_ADD};
    GLint polygon_mode_[2] = {GL_FILL, GL_FILL};
    bool enabled_[kCapabilities] = {};
};

}  // namespace

// Builds the window's overlay objects at the first draw. A nonzero program marks them as ready;
// `failed` marks a build that did not work, so later draws return false at once instead of
// compiling and tracing again each frame.
bool GlRenderer::overlay_objects(GlRenderWindow& w) {
    GlRenderWindow::OverlayObjects& o = w.overlay_;
    if (o.program) return true;
    if (o.failed) return false;
    const GlFunctions& gl = w.gl_;
    std::string log;
    const GLuint vs = compile(gl, GL_VERTEX_SHADER, kVertexShader, &log);
    // The fragment stage is tried only after the vertex stage compiled, so `log` keeps the message
    // of the first failure.
    const GLuint fs = vs ? compile(gl, GL_FRAGMENT_SHADER, kFragmentShader, &log) : 0;
    GLuint program = 0;
    if (vs && fs) {
        program = gl.glCreateProgram();
        gl.glAttachShader(program, vs);
        gl.glAttachShader(program, fs);
        // Attribute locations take effect only at a link, so these calls must precede
        // glLinkProgram.
        gl.glBindAttribLocation(program, kPosition, "position");
        gl.glBindAttribLocation(program, kUv, "uv");
        gl.glBindAttribLocation(program, kColour, "colour");
        gl.glLinkProgram(program);
        GLint ok = GL_FALSE;
        gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char text[512] = {};
            gl.glGetProgramInfoLog(program, sizeof(text) - 1, nullptr, text);
            log = text;
            gl.glDeleteProgram(program);
            program = 0;
        }
    }
    // The shaders are released on every path. For a linked program this only flags them: OpenGL
    // keeps an attached shader until its program is deleted.
    if (vs) gl.glDeleteShader(vs);
    if (fs) gl.glDeleteShader(fs);
    if (!program) {
        o.failed = true;
        tracef_error("GL renderer: overlay_draw: the overlay program does not build: %s", log.c_str());
        return false;
    }
    // From here on the objects count as built, and overlay_release uses this field to decide
    // whether there is anything to delete.
    o.program = program;
    o.projection = gl.glGetUniformLocation(program, "projection");
    o.textured = gl.glGetUniformLocation(program, "textured");
    o.texture = gl.glGetUniformLocation(program, "image");
    gl.glGenBuffers(1, &o.vertex_buffer);
    gl.glGenBuffers(1, &o.index_buffer);
    // A sampler bound to a unit overrides the filter and wrap settings of the texture there, so
    // the overlay gets linear, clamped sampling without altering textures that others use.
    gl.glGenSamplers(1, &o.sampler);
    gl.glSamplerParameteri(o.sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glSamplerParameteri(o.sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glSamplerParameteri(o.sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glSamplerParameteri(o.sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The vertex array is made with the state around it saved: it binds buffers as it is set up.
    GLint array_before = 0, vertex_array_before = 0;
    gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_before);
    gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertex_array_before);
    gl.glGenVertexArrays(1, &o.vertex_array);
    gl.glBindVertexArray(o.vertex_array);
    gl.glBindBuffer(GL_ARRAY_BUFFER, o.vertex_buffer);
    // The vertex array records this index buffer binding, so overlay_draw gets it back by binding
    // the vertex array alone.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, o.index_buffer);
    constexpr GLsizei kStride = sizeof(OverlayVertex);
    gl.glEnableVertexAttribArray(kPosition);
    gl.glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, kStride,
                             gl_offset(offsetof(OverlayVertex, x)));
    gl.glEnableVertexAttribArray(kUv);
    gl.glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, kStride, gl_offset(offsetof(OverlayVertex, u)));
    gl.glEnableVertexAttribArray(kColour);
    // The four colour bytes are normalised: 255 reaches the shader as 1.0 and 51 as 0.2.
    gl.glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                             gl_offset(offsetof(OverlayVertex, rgba8)));
    // The earlier vertex array is bound again first, so nothing after this can change the
    // overlay's own. overlay_draw creates its SavedState only after this method, so the bindings
    // have to be put back here.
    gl.glBindVertexArray(static_cast<GLuint>(vertex_array_before));
    gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_before));
    return true;
}

// The window's context must be current, since the names are deleted through it.
void GlRenderer::overlay_release(GlRenderWindow& w) {
    GlRenderWindow::OverlayObjects& o = w.overlay_;
    const GlFunctions& gl = w.gl_;
    // The buffers, sampler and vertex array are generated only after the program is stored, so
    // without a program there is nothing to delete. A null entry point means the functions were
    // not loaded.
    if (o.program && gl.glDeleteProgram) {
        gl.glDeleteProgram(o.program);
        gl.glDeleteVertexArrays(1, &o.vertex_array);
        gl.glDeleteBuffers(1, &o.vertex_buffer);
        gl.glDeleteBuffers(1, &o.index_buffer);
        gl.glDeleteSamplers(1, &o.sampler);
    }
    // The reset also clears `failed`, so a later draw may try the build again.
    o = {};
}

RenderWindow* GlRenderer::get_current_render_window() { return GlBinding::current(); }

// A null window means the current one. The result is false when the draw cannot be set up; an
// empty display or a batch without lists gives true, and so does a batch in which single commands
// were skipped.
bool GlRenderer::overlay_draw(RendererGpu*, RenderWindow* window, const OverlayDrawData& data) {
    GlRenderWindow* w = window ? as_window(window, "overlay_draw") : GlBinding::current_for("overlay_draw");
    if (!w || !overlay_batch_valid(data)) return false;
    // Declared before `saved` and so destroyed after it: the state is put back while this scope is
    // still in force.
    ScopedContext scope(w);
    if (!scope.ok()) return false;
    const GlFunctions& gl = w->gl_;
    if (!overlay_objects(*w)) return false;
    const GlRenderWindow::OverlayObjects& o = w->overlay_;

    // The display rectangle in framebuffer pixels, at the framebuffer's top left.
    const f32 scale_x = data.framebuffer_scale[0], scale_y = data.framebuffer_scale[1];
    // A display 800 wide at scale 1.5 covers 1200 framebuffer pixels. Zero or negative sizes leave
    // below, before any state changes and before the projection divides by the size.
    const auto fb_width = static_cast<i64>(std::lround(data.display_size[0] * scale_x));
    const auto fb_height = static_cast<i64>(std::lround(data.display_size[1] * scale_y));
    if (fb_width <= 0 || fb_height <= 0 || data.list_count == 0) return true;
    const auto window_height = static_cast<i64>(w->fb_height_);

    SavedState saved(gl);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, w->framebuffer_);
    // OpenGL counts rows from the bottom. In a window 1080 high, a display 720 high starts at row
    // 360, which puts it against the top edge.
    gl.glViewport(0, static_cast<GLint>(window_height - fb_height), static_cast<GLsizei>(fb_width),
                  static_cast<GLsizei>(fb_height));
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    // Colour is mixed by source alpha, while the alpha channel uses GL_ONE so that coverage
    // accumulates: 0.5 over 0.5 gives 0.75 instead of 0.5.
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The alpha test of the compatibility context follows the program's output: off as well.
    for (GLenum off : {GL_CULL_FACE, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_PRIMITIVE_RESTART, GL_COLOR_LOGIC_OP,
                       GL_RASTERIZER_DISCARD, GL_ALPHA_TEST})
        gl.glDisable(off);
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.glUseProgram(o.program);
    // The matrix is column-major, with the translation in the last four values. For a display of
    // 800 by 600 at position 0, x runs from -1 at 0 to 1 at 800, and y from 1 at 0 down to -1 at
    // 600, because t - b is negative.
    const f32 l = data.display_pos[0], r = data.display_pos[0] + data.display_size[0];
    const f32 t = data.display_pos[1], b = data.display_pos[1] + data.display_size[1];
    const f32 projection[16] = {
        2.0f / (r - l),
        0.0f,
        0.0f,
        0.0f,  //
        0.0f,
        2.0f / (t - b),
        0.0f,
        0.0f,  //
        0.0f,
        0.0f,
        -1.0f,
        0.0f,  //
        (r + l) / (l - r),
        (t + b) / (b - t),
        0.0f,
        1.0f,
    };
    gl.glUniformMatrix4fv(o.projection, 1, GL_FALSE, projection);
    gl.glUniform1i(o.texture, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindSampler(0, o.sampler);
    gl.glBindVertexArray(o.vertex_array);
    // The vertex array does not hold the GL_ARRAY_BUFFER binding, and the uploads below write to
    // whatever is bound there.
    gl.glBindBuffer(GL_ARRAY_BUFFER, o.vertex_buffer);

    for (u32 li = 0; li < data.list_count; ++li) {
        const OverlayList& list = data.lists[li];
        if (list.command_count == 0 || list.index_count == 0) continue;
        // Each list replaces the whole contents of both buffers. Draws already issued for earlier
        // lists keep the data they were given, so one pair of buffers serves all lists.
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertex_count * sizeof(OverlayVertex)),
                        list.vertices, GL_STREAM_DRAW);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.index_count * sizeof(u16)),
                        list.indices, GL_STREAM_DRAW);
        for (u32 ci = 0; ci < list.command_count; ++ci) {
            const OverlayCommand& cmd = list.commands[ci];
            // The clip rectangle in framebuffer pixels, cut to the display; empty draws nothing.
            const f32 x0 = std::max((cmd.clip[0] - l) * scale_x, 0.0f);
            // With a scale of 2 and the display at 0, a clip from 10 to 110 becomes 20 to 220; a
            // start of -5 is cut to 0.
            const f32 y0 = std::max((cmd.clip[1] - t) * scale_y, 0.0f);
            const f32 x1 = std::min((cmd.clip[2] - l) * scale_x, static_cast<f32>(fb_width));
            const f32 y1 = std::min((cmd.clip[3] - t) * scale_y, static_cast<f32>(fb_height));
            if (cmd.index_count == 0 || x1 <= x0 || y1 <= y0) continue;
            const auto sx = static_cast<GLint>(std::lround(x0));
            const auto sy = static_cast<GLint>(std::lround(y0));
            const auto ex = static_cast<GLint>(std::lround(x1));
            const auto ey = static_cast<GLint>(std::lround(y1));
            // Rounding can empty a rectangle that passed the test above: 10.1 to 10.4 becomes 10
            // to 10.
            if (ex <= sx || ey <= sy) continue;
            // The clip counts from the top and the scissor box from the bottom. In a window 1080
            // high, rows 100 to 150 give a box starting at 930 with height 50.
            gl.glScissor(sx, static_cast<GLint>(window_height - ey), ex - sx, ey - sy);
            u32 name = 0;
            // A command without a texture keeps name 0 and is drawn in its vertex colours. One
            // whose texture has no name yet is uploaded and asked for again; if that fails too,
            // only this command is skipped.
            if (cmd.texture) {
                Texture* texture = cmd.texture->get_texture();
                name = texture ? textures_.name(texture) : 0;
                if (!name && texture && textures_.upload_data(cmd.texture)) name = textures_.name(texture);
                if (!name) continue;  // traced by the upload
            }
            gl.glUniform1i(o.textured, name ? 1 : 0);
            gl.glBindTexture(GL_TEXTURE_2D, name);
            // The index offset counts indices, so 300 means byte 600. The vertex offset is added
            // to each index after it is read, so a list can address more vertices than 16 bits
            // alone allow.
            gl.glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.index_count),
                                        GL_UNSIGNED_SHORT, gl_offset(u64{cmd.index_offset} * sizeof(u16)),
                                        static_cast<GLint>(cmd.vertex_offset));
        }
    }
    return true;
}

}  // namespace tdc
