#pragma once
// LuaGL 1.7: the OpenGL 1.1 functions and constants for Lua, in the gl table. Every function works
// on the OpenGL context that is current on the calling thread; without one it raises a Lua error.
//
// How OpenGL's calls read in Lua:
// - names lose "gl" and the type suffix: glVertex3f and glVertex2dv are gl.Vertex;
// - constants are names without "GL_" ('TRIANGLES'), bit flags joined by commas
//   ('COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT'), or numbers (gl.TRIANGLES is 4);
// - vectors are numbers or one table: gl.Color(1, 0, 0) or gl.Color({1, 0, 0, 1});
// - arrays and images are tables of numbers, and counts a table gives are left out:
//   gl.DeleteTextures({t1, t2}), gl.CallLists({l1, l2});
// - GetError answers an error name ("NO_ERROR"), the Is functions booleans, Get every value of the
//   state as numbers, the other queries one number, a constant name or a table of several;
// - bad arguments raise Lua errors before anything reaches the driver.

struct lua_State;

// Pushes a new table holding the functions, the constants (as numbers) and _VERSION "1.7";
// returns 1. The caller binds it to a name.
int luagl_open(lua_State* L);

// Where LuaGL finds OpenGL. current_context answers a handle of the context current on the calling
// thread (null when there is none); get_proc_address an entry point of that context by its OpenGL
// name (null when the driver lacks it). Entry points are looked up again when the handle changes.
struct LuaglLoader {
    void* (*current_context)();
    void* (*get_proc_address)(const char* name);
};

// Replaces the loader for the whole process; the loader must stay valid while it is set. Null puts
// back the default one: the context the renderer's context backend last bound or released on the
// thread, else what the system's EGL library (WGL on Windows) answers.
void luagl_set_loader(const LuaglLoader* loader);

// How many vertices, from index 0, the client arrays that LuaGL made and that the calling thread's
// current context has enabled let a draw read: -1 when an enabled array has no data, the largest
// value when none limits it (or no context is current). Raises nothing: renderers ask it before
// a draw of their own, so that no draw reads past a script's array.
long long luagl_client_array_vertex_limit();
