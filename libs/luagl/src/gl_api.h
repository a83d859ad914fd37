#pragma once
// The OpenGL entry points LuaGL calls, looked up at run time in the calling thread's current
// context: nothing links the system's OpenGL library, so the engine loads on machines without one.

#include <GL/gl.h>

#include <lua.hpp>

// Entry points, by their OpenGL names; the prototypes of the header give their types.
// clang-format off
#define LUAGL_ENTRY_POINTS(X) \
    X(glAccum) X(glAlphaFunc) X(glAreTexturesResident) X(glArrayElement) X(glBegin) X(glBindTexture) \
    X(glBitmap) X(glBlendFunc) X(glCallList) X(glCallLists) X(glClear) X(glClearAccum) X(glClearColor) \
    X(glClearDepth) X(glClearIndex) X(glClearStencil) X(glClipPlane) X(glColor4d) X(glColorMask) \
    X(glColorMaterial) X(glColorPointer) X(glCopyPixels) X(glCopyTexImage1D) X(glCopyTexImage2D) \
    X(glCopyTexSubImage1D) X(glCopyTexSubImage2D) X(glCullFace) X(glDeleteLists) X(glDeleteTextures) \
    X(glDepthFunc) X(glDepthMask) X(glDepthRange) X(glDisable) X(glDisableClientState) X(glDrawArrays) \
    X(glDrawBuffer) X(glDrawElements) X(glDrawPixels) X(glEdgeFlag) X(glEdgeFlagPointer) X(glEnable) \
    X(glEnableClientState) X(glEnd) X(glEndList) X(glEvalCoord1d) X(glEvalCoord2d) X(glEvalMesh1) \
    X(glEvalMesh2) X(glEvalPoint1) X(glEvalPoint2) X(glFinish) X(glFlush) X(glFogf) X(glFogfv) X(glFogi) \
    X(glFrontFace) X(glFrustum) X(glGenLists) X(glGenTextures) X(glGetClipPlane) X(glGetDoublev) \
    X(glGetError) X(glGetIntegerv) X(glGetLightfv) X(glGetMapdv) X(glGetMapiv) X(glGetMaterialfv) \
    X(glGetPixelMapfv) X(glGetPointerv) X(glGetPolygonStipple) X(glGetString) X(glGetTexEnvfv) \
    X(glGetTexEnviv) X(glGetTexGendv) X(glGetTexGeniv) X(glGetTexImage) X(glGetTexLevelParameterfv) \
    X(glGetTexLevelParameteriv) X(glGetTexParameterfv) X(glGetTexParameteriv) X(glHint) X(glIndexMask) \
    X(glIndexPointer) X(glIndexd) X(glInitNames) X(glInterleavedArrays) X(glIsEnabled) X(glIsList) \
    X(glIsTexture) X(glLightModelf) X(glLightModelfv) X(glLightModeli) X(glLightf) X(glLightfv) \
    X(glLighti) X(glLineStipple) X(glLineWidth) X(glListBase) X(glLoadIdentity) X(glLoadMatrixd) \
    X(glLoadName) X(glLogicOp) X(glMap1d) X(glMap2d) X(glMapGrid1d) X(glMapGrid2d) X(glMaterialf) \
    X(glMaterialfv) X(glMateriali) X(glMatrixMode) X(glMultMatrixd) X(glNewList) X(glNormal3d) \
    X(glNormalPointer) X(glOrtho) X(glPassThrough) X(glPixelMapfv) X(glPixelStoref) X(glPixelStorei) \
    X(glPixelTransferf) X(glPixelZoom) X(glPointSize) X(glPolygonMode) \
    X(glPolygonOffset) X(glPolygonStipple) X(glPopAttrib) X(glPopClientAttrib) X(glPopMatrix) \
    X(glPopName) X(glPrioritizeTextures) X(glPushAttrib) X(glPushClientAttrib) X(glPushMatrix) \
    X(glPushName) X(glRasterPos4d) X(glReadBuffer) X(glReadPixels) X(glRectd) X(glRenderMode) \
    X(glRotated) X(glScaled) X(glScissor) X(glShadeModel) X(glStencilFunc) X(glStencilMask) \
    X(glStencilOp) X(glTexCoord4d) X(glTexCoordPointer) X(glTexEnvf) X(glTexEnvfv) X(glTexEnvi) \
    X(glTexGend) X(glTexGendv) X(glTexGeni) X(glTexImage1D) X(glTexImage2D) X(glTexParameterf) \
    X(glTexParameterfv) X(glTexParameteri) X(glTexSubImage1D) X(glTexSubImage2D) X(glTranslated) \
    X(glVertex4d) X(glVertexPointer) X(glViewport)
// clang-format on

namespace luagl {

enum Entry {
#define LUAGL_ENTRY_INDEX(name) k_##name,
    LUAGL_ENTRY_POINTS(LUAGL_ENTRY_INDEX)
#undef LUAGL_ENTRY_INDEX
        kEntryCount
};

struct EntryTable;

// The calling thread's current context, for the length of one Lua call. Made at the start of every
// gl function, so that a call without a context raises "no current OpenGL context" before it
// reads its arguments.
class Gl {
  public:
    explicit Gl(lua_State* L);

    lua_State* state() const { return L_; }
    void* context() const;

    // The entry point `e` of this context; raises a Lua error when the driver lacks it.
    void* entry(Entry e) const;

  private:
    lua_State* L_;
    EntryTable* table_;
};

// The entry point `e` when `context` is current on the calling thread, else null (also when the
// driver lacks it). Raises nothing: for code that runs outside a gl function, as a state closes.
void* entry_if_current(void* context, Entry e);
// The handle of the context current on the calling thread; null when there is none.
void* current_context_if_any();

}  // namespace luagl

// The entry point by its OpenGL name, typed: GL_CALL(gl, glBegin)(GL_TRIANGLES).
#define GL_CALL(gl, name) (reinterpret_cast<decltype(&::name)>((gl).entry(luagl::k_##name)))
