/*
 * Two X-macro lists name the OpenGL functions once, and each use expands them for another purpose:
 * here into the pointer members of GlFunctions, in load() into the lookups that fill them. Adding
 * a name to a list is therefore enough to declare and load it, provided the GL headers have a
 * prototype for it. A name in the first list is required, and load() stops at the first one that
 * does not resolve. A name in the second list may stay null after a successful load, so it has to
 * be tested before a call. Draw code reaches a table through its window or through
 * gl_current_functions().
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded per context through the context backend.
// Nothing links the system's OpenGL library: a machine without one still loads the engine.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

// Entry points, by their OpenGL names; the prototypes of the headers give their types.
#define TDC_GL_FUNCTIONS(X)       \
    X(glGetString)                \
    X(glGetStringi)               \
    X(glGetIntegerv)              \
    X(glGetFloatv)                \
    X(glGetError)                 \
    X(glClearColor)               \
    X(glClear)                    \
    X(glClearBufferfv)            \
    X(glViewport)                 \
    X(glScissor)                  \
    X(glEnable)                   \
    X(glDisable)                  \
    X(glFlush)                    \
    X(glFinish)                   \
    X(glReadPixels)               \
    X(glPixelStorei)              \
    X(glMatrixMode)               \
    X(glLoadMatrixf)              \
    X(glLightModeli)              \
    X(glLightfv)                  \
    X(glMaterialfv)               \
    X(glMaterialf)                \
    X(glGetLightfv)               \
    X(glGetMaterialfv)            \
    X(glEndList)                  \
    X(glGenFramebuffers)          \
    X(glDeleteFramebuffers)       \
    X(glBindFramebuffer)          \
    X(glFramebufferRenderbuffer)  \
    X(glFramebufferTexture2D)     \
    X(glCheckFramebufferStatus)   \
    X(glGenRenderbuffers)         \
    X(glDeleteRenderbuffers)      \
    X(glBindRenderbuffer)         \
    X(glRenderbufferStorage)      \
    X(glBlitFramebuffer)          \
    X(glFramebufferTextureLayer)  \
    X(glDrawBuffers)              \
    X(glReadBuffer)               \
    X(glRenderbufferStorageMultisample) \
    X(glTexImage2DMultisample)    \
    X(glGenTextures)              \
    X(glDeleteTextures)           \
    X(glBindTexture)              \
    X(glActiveTexture)            \
    X(glIsTexture)                \
    X(glTexImage2D)               \
    X(glTexSubImage2D)            \
    X(glTexImage1D)               \
    X(glTexImage3D)               \
    X(glCompressedTexImage2D)     \
    X(glCompressedTexImage3D)     \
    X(glGenerateMipmap)           \
    X(glGetTexImage)              \
    X(glGetTexParameteriv)        \
    X(glGetTexLevelParameteriv)   \
    X(glTexParameteri)            \
    X(glTexParameterf)            \
    X(glBindImageTexture)         \
    X(glGenSamplers)              \
    X(glDeleteSamplers)           \
    X(glBindSampler)              \
    X(glSamplerParameteri)        \
    X(glSamplerParameterf)        \
    X(glGenBuffers)               \
    X(glDeleteBuffers)            \
    X(glBindBuffer)               \
    X(glIsBuffer)                 \
    X(glBufferData)               \
    X(glGetBufferSubData)         \
    X(glGetBufferParameteriv)     \
    X(glBufferSubData)            \
    X(glMapBufferRange)           \
    X(glUnmapBuffer)              \
    X(glEnableClientState)        \
    X(glDisableClientState)       \
    X(glClientActiveTexture)      \
    X(glVertexPointer)            \
    X(glNormalPointer)            \
    X(glColorPointer)             \
    X(glTexCoordPointer)          \
    X(glEnableVertexAttribArray)  \
    X(glDisableVertexAttribArray) \
    X(glVertexAttribPointer)      \
    X(glVertexAttribDivisor)      \
    X(glDrawElements)             \
    X(glDrawArraysInstanced)      \
    X(glDrawElementsInstanced)    \
    X(glColor4f)                  \
    X(glColor4fv)                 \
    X(glPointSize)                \
    X(glLineWidth)                \
    X(glIsEnabled)                \
    X(glBindAttribLocation)       \
    X(glGetAttribLocation)        \
    X(glGetActiveAttrib)          \
    X(glCreateShader)             \
    X(glShaderSource)             \
    X(glCompileShader)            \
    X(glGetShaderiv)              \
    X(glGetShaderInfoLog)         \
    X(glDeleteShader)             \
    X(glCreateProgram)            \
    X(glAttachShader)             \
    X(glLinkProgram)              \
    X(glGetProgramiv)             \
    X(glGetProgramInfoLog)        \
    X(glUseProgram)               \
    X(glGetUniformLocation)       \
    X(glUniform4fv)               \
    X(glUniformMatrix4fv)         \
    X(glDeleteProgram)            \
    X(glDrawArrays)               \
    X(glDispatchCompute)          \
    X(glGetIntegeri_v)            \
    X(glGenQueries)              \
    X(glDeleteQueries)           \
    X(glBeginQuery)              \
    X(glEndQuery)                \
    X(glGetQueryObjectiv)        \
    X(glGetQueryObjectui64v)     \
    X(glShaderBinary)             \
    X(glMemoryBarrier)            \
    X(glBindBufferBase)           \
    X(glBindBufferRange)          \
    X(glLineStipple)              \
    X(glColorMask)                \
    X(glPatchParameteri)          \
    X(glBegin)                    \
    X(glEnd)                      \
    X(glColor3f)                  \
    X(glVertex2f)                 \
    X(glDepthFunc)                \
    X(glDepthMask)                \
    X(glDepthRange)               \
    X(glClearDepth)               \
    X(glClearStencil)             \
    X(glCullFace)                 \
    X(glFrontFace)                \
    X(glPolygonMode)              \
    X(glBlendFunc)                \
    X(glBlendEquation)            \
    X(glBlendColor)               \
    X(glPolygonOffset)            \
    X(glBlendFuncSeparate)        \
    X(glBlendEquationSeparate)    \
    X(glGenVertexArrays)          \
    X(glBindVertexArray)          \
    X(glDeleteVertexArrays)       \
    X(glDrawElementsBaseVertex)   \
    X(glUniform1i)

// Entry points of extensions: null when the driver lacks them.
#define TDC_GL_OPTIONAL_FUNCTIONS(X)  \
    X(glSpecializeShaderARB)          \
    X(glMaxShaderCompilerThreadsARB)  \
    X(glProgramUniform1iv)            \
    X(glProgramUniform2iv)            \
    X(glProgramUniform3iv)            \
    X(glProgramUniform4iv)            \
    X(glProgramUniform1uiv)           \
    X(glProgramUniform2uiv)           \
    X(glProgramUniform3uiv)           \
    X(glProgramUniform4uiv)           \
    X(glProgramUniform1fv)            \
    X(glProgramUniform2fv)            \
    X(glProgramUniform3fv)            \
    X(glProgramUniform4fv)            \
    X(glProgramUniform1dv)            \
    X(glProgramUniform2dv)            \
    X(glProgramUniform3dv)            \
    X(glProgramUniform4dv)            \
    X(glProgramUniformMatrix3fv)      \
    X(glProgramUniformMatrix4fv)      \
    X(glProgramUniform1ui64vARB)      \
    X(glGetSubroutineIndex)           \
    X(glGetSubroutineUniformLocation) \
    X(glGetProgramStageiv)            \
    X(glGetActiveSubroutineUniformiv) \
    X(glUniformSubroutinesuiv)        \
    X(glGetUniformBlockIndex)         \
    X(glGetActiveUniformBlockiv)      \
    X(glUniformBlockBinding)          \
    X(glShaderStorageBlockBinding)    \
    X(glGetUniformIndices)            \
    X(glGetActiveUniformsiv)          \
    X(glGetProgramResourceIndex)      \
    X(glClipControl)                  \
    X(glCopyImageSubData)             \
    X(glBindVertexBuffer)             \
    X(glVertexAttribFormat)           \
    X(glVertexAttribBinding)          \
    X(glVertexBindingDivisor)

namespace tdc {

// The forward declaration is enough because load() only takes the backend by reference. The source
// file that calls get_proc_address includes the full type, which keeps the context header out of
// everything that includes this one.
class GlContextBackend;

// One context's table. Under EGL the addresses are the same for every context, under WGL they are
// not, so each context keeps its own.
struct GlFunctions {
// A member named as the function it holds: `name` cannot take parentheses.
#define TDC_GL_MEMBER(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
    // For glFlush this expands to `decltype(&::glFlush) glFlush = nullptr;`, a pointer with the
    // prototype's exact signature, so a call through the table reads like a plain OpenGL call. The
    // `::` picks the global function and not the member of the same name. The operand of decltype
    // is never evaluated, so no link to the function arises. The type does need a visible
    // declaration, which is why GL_GLEXT_PROTOTYPES is defined ahead of the includes. In a fresh
    // table, a load() that returns false leaves the failed entry, those after it and the optional
    // ones null, so such a table must not be used.
    TDC_GL_FUNCTIONS(TDC_GL_MEMBER)
    TDC_GL_OPTIONAL_FUNCTIONS(TDC_GL_MEMBER)
#undef TDC_GL_MEMBER

    // Fills every entry; false names the first one the driver lacks in `missing`.
    bool load(GlContextBackend& backend, std::string* missing);
};

// The table of the render window whose context is current on the calling thread; null when none is.
const GlFunctions* gl_current_functions();

}  // namespace tdc
