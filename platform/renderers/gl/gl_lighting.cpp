// Fixed-function lights and material of the OpenGL renderer's compatibility context. Numbers and
// codes are checked here, so that nothing out of range reaches the driver.

#include <algorithm>
#include <cmath>

#include "gl_binding.h"
#include "gl_renderer.h"
#include "tdc/log.h"

namespace tdc {

namespace {

// The entry points of the window current on this thread; null with a trace.
const GlFunctions* gl_for(const char* operation) {
    return GlBinding::current_for(operation) ? gl_current_functions() : nullptr;
}

// The count starts at 0 and a negative answer becomes 0, so a query that writes nothing leaves no
// light valid and gl_with_light refuses every index.
u32 max_lights(const GlFunctions& gl) {
    GLint lights = 0;
    gl.glGetIntegerv(GL_MAX_LIGHTS, &lights);
    return static_cast<u32>(std::max(lights, 0));
}

// The same, when the context has the light; null with a trace.
const GlFunctions* gl_with_light(const char* operation, u32 light) {
    const GlFunctions* gl = gl_for(operation);
    if (!gl) return nullptr;
    const u32 lights = max_lights(*gl);
    // Lights count from 0: in a context with 8 lights, 7 passes and 8 is refused. The check has to
    // come before GL_LIGHT0 + light is formed, since a larger index would yield a code that names
    // no light of this context.
    if (light < lights) return gl;
    LogMgr::get().tracef_debug("GL renderer: %s: no light %u (the context has %u)", operation, light, lights);
    return nullptr;
}

// glLightfv reads four floats for each parameter passed here, so `values` must point to at least
// four. Null is refused before the context is looked up, because the driver would read through it.
bool light_set(const char* operation, u32 light, GLenum parameter, const f32* values) {
    if (!values) {
        LogMgr::get().tracef_error("GL renderer: %s: no values", operation);
        return false;
    }
    const GlFunctions* gl = gl_with_light(operation, light);
    if (!gl) return false;
    gl->glLightfv(GL_LIGHT0 + light, parameter, values);
    return true;
}

// The colour and the face code are checked before the context is looked up, so a bad argument is
// refused whether or not a window is current. `rgba` must hold four floats.
bool material_set(const char* operation, GLenum parameter, const f32* rgba, i32 face) {
    if (!rgba) {
        LogMgr::get().tracef_error("GL renderer: %s: no colour", operation);
        return false;
    }
    GLenum gl_face = 0;
    switch (face) {
        case MATERIAL_FACE_BACK:
            gl_face = GL_BACK;
            break;
        case MATERIAL_FACE_FRONT:
            gl_face = GL_FRONT;
            break;
        case MATERIAL_FACE_FRONT_AND_BACK:
            gl_face = GL_FRONT_AND_BACK;
            break;
        default:
            LogMgr::get().tracef_debug("GL renderer: %s: %d is no face", operation, face);
            return false;
    }
    const GlFunctions* gl = gl_for(operation);
    if (!gl) return false;
    gl->glMaterialfv(gl_face, parameter, rgba);
    return true;
}

}  // namespace

u32 GlRenderer::get_max_lights() {
    const GlFunctions* gl = GlBinding::current() ? gl_current_functions() : nullptr;
    // The result is 0 both without a current window and for a context that reports no lights, so a
    // caller cannot tell the two apart.
    return gl ? max_lights(*gl) : 0;
}

bool GlRenderer::light_set_ambient(u32 light, const f32* rgba) {
    return light_set("light_set_ambient", light, GL_AMBIENT, rgba);
}
bool GlRenderer::light_set_diffuse(u32 light, const f32* rgba) {
    return light_set("light_set_diffuse", light, GL_DIFFUSE, rgba);
}
bool GlRenderer::light_set_specular(u32 light, const f32* rgba) {
    return light_set("light_set_specular", light, GL_SPECULAR, rgba);
}
// OpenGL transforms the position by the modelview matrix in force at this call and keeps the
// result, so that matrix must be set first. A w of 0 makes the light directional.
bool GlRenderer::light_set_position(u32 light, const f32* xyzw) {
    return light_set("light_set_position", light, GL_POSITION, xyzw);
}

bool GlRenderer::light_set_state(u32 light, bool on) {
    const GlFunctions* gl = gl_with_light("light_set_state", light);
    if (!gl) return false;
    if (on)
        gl->glEnable(GL_LIGHT0 + light);
    else
        gl->glDisable(GL_LIGHT0 + light);
    return true;
}

bool GlRenderer::material_set_ambient(const f32* rgba, i32 face) {
    return material_set("material_set_ambient", GL_AMBIENT, rgba, face);
}
bool GlRenderer::material_set_diffuse(const f32* rgba, i32 face) {
    return material_set("material_set_diffuse", GL_DIFFUSE, rgba, face);
}
bool GlRenderer::material_set_specular(const f32* rgba, i32 face) {
    return material_set("material_set_specular", GL_SPECULAR, rgba, face);
}

bool GlRenderer::material_set_shininess(f32 shininess) {
    // Every ordered comparison with NaN is false, so std::clamp would hand it through unchanged to
    // the driver. Other values need no refusal: 200 or infinity becomes 128, and -5 becomes 0.
    if (std::isnan(shininess)) {
        LogMgr::get().tracef_debug("GL renderer: material_set_shininess: not a number");
        return false;
    }
    const GlFunctions* gl = gl_for("material_set_shininess");
    if (!gl) return false;
    // The API refuses a shininess outside 0..128.
    gl->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(shininess, 0.0f, 128.0f));
    return true;
}

u32 GlRenderer::get_max_texture_units() { return textures_.max_units(); }

bool GlRenderer::texture_bind(u32 unit, Texture* texture) { return textures_.bind(unit, texture); }

}  // namespace tdc
