/*
 * Declares the C functions behind the Lua names from one list. LUAGL_FUNCTIONS applies the macro
 * it is given to every name, so the same list can serve other expansions, and a function added to
 * it is declared here without further edits. The list only declares: each name that is used also
 * needs a definition in namespace luagl with the signature below. Every line of the list but the
 * last must end in its backslash, or the macro stops short.
 */
#pragma once
// The gl functions, by their Lua names: OpenGL's names without "gl" and without the type suffix
// (glVertex3f and glVertex2dv are both gl.Vertex). Each is gl_<name>.

#include <lua.hpp>

// clang-format off
#define LUAGL_FUNCTIONS(X) \
    X(Accum) X(AlphaFunc) X(AreTexturesResident) X(ArrayElement) X(Begin) X(BindTexture) X(Bitmap) \
    X(BlendFunc) X(CallList) X(CallLists) X(Clear) X(ClearAccum) X(ClearColor) X(ClearDepth) \
    X(ClearIndex) X(ClearStencil) X(ClipPlane) X(Color) X(ColorMask) X(ColorMaterial) X(ColorPointer) \
    X(CopyPixels) X(CopyTexImage1D) X(CopyTexImage2D) X(CopyTexSubImage1D) X(CopyTexSubImage2D) \
    X(CullFace) X(DeleteLists) X(DeleteTextures) X(DepthFunc) X(DepthMask) X(DepthRange) X(Disable) \
    X(DisableClientState) X(DrawArrays) X(DrawBuffer) X(DrawElements) X(DrawPixels) X(EdgeFlag) \
    X(EdgeFlagPointer) X(Enable) X(EnableClientState) X(End) X(EndList) X(EvalCoord) X(EvalMesh) \
    X(EvalPoint) X(Finish) X(Flush) X(Fog) X(FrontFace) X(Frustum) X(GenLists) X(GenTextures) X(Get) \
    X(GetClipPlane) X(GetError) X(GetLight) X(GetMap) X(GetMaterial) X(GetPixelMap) \
    X(GetPolygonStipple) X(GetString) X(GetTexEnv) X(GetTexGen) X(GetTexImage) X(GetTexLevelParameter) \
    X(GetTexParameter) X(Hint) X(Index) X(IndexMask) X(IndexPointer) X(InitNames) X(InterleavedArrays) \
    X(IsEnabled) X(IsList) X(IsTexture) X(Light) X(LightModel) X(LineStipple) X(LineWidth) X(ListBase) \
    X(LoadIdentity) X(LoadMatrix) X(LoadName) X(LogicOp) X(Map) X(MapGrid) X(Material) X(MatrixMode) \
    X(MultMatrix) X(NewList) X(Normal) X(NormalPointer) X(Ortho) X(PassThrough) X(PixelMap) \
    X(PixelStore) X(PixelTransfer) X(PixelZoom) X(PointSize) X(PolygonMode) X(PolygonOffset) \
    X(PolygonStipple) X(PopAttrib) X(PopClientAttrib) X(PopMatrix) X(PopName) X(PrioritizeTextures) \
    X(PushAttrib) X(PushClientAttrib) X(PushMatrix) X(PushName) X(RasterPos) X(ReadBuffer) \
    X(ReadPixels) X(Rect) X(RenderMode) X(Rotate) X(Scale) X(Scissor) X(ShadeModel) X(StencilFunc) \
    X(StencilMask) X(StencilOp) X(TexCoord) X(TexCoordPointer) X(TexEnv) X(TexGen) X(TexImage1D) \
    X(TexImage2D) X(TexParameter) X(TexSubImage1D) X(TexSubImage2D) X(Translate) X(Vertex) \
    X(VertexPointer) X(Viewport)
// clang-format on

namespace luagl {
// X(Begin) becomes `int gl_Begin(lua_State* L);`, the shape of a lua_CFunction. The underscore
// keeps it apart from OpenGL's own glBegin, and the semicolon is part of the macro because the
// list puts nothing between its entries.
#define LUAGL_DECLARE(name) int gl_##name(lua_State* L);
LUAGL_FUNCTIONS(LUAGL_DECLARE)
#undef LUAGL_DECLARE
}  // namespace luagl
