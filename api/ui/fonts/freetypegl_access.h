#pragma once
// How the FreeType-GL functions reach the plugin: the current window, its renderer and the
// plugin's interface, loading it or from the cache; and the text objects and programs named by id.

#include "engine/failure_trace.h"
#include "tdn/types.h"

namespace tdc {
class Font;
class FreeTypeGlPlugin;
class GpuProgram;
class Renderer;
}  // namespace tdc

namespace tdn {

struct Window3d;

namespace fonts {

struct FtglCall {
    Window3d* window = nullptr;
    tdc::Renderer* renderer = nullptr;
    tdc::FreeTypeGlPlugin* plugin = nullptr;
    explicit operator bool() const { return plugin != nullptr; }
    // The text object (a font, node type 27) and the GPU program (type 2) of the current window's
    // copy; none for 0 or an id of anything else, which the plugin then gets in their place.
    tdc::Font* object(int id, const CallSite& site = CallSite::current()) const;
    tdc::GpuProgram* program(int id, const CallSite& site = CallSite::current()) const;
};

// Empty (traced) without an engine, a current window with a renderer, or the plugin; `load` loads
// the registered plugin file when it is not loaded yet, else only the cache is read.
FtglCall ftgl_call(bool load, const CallSite& site = CallSite::current());

// A text object on the plugin's font texture: a font record whose core font the plugin takes
// (text_init with the text, which may be null). A font of 0, or one the plugin refuses, makes none:
// false, and the record is withdrawn. The id goes through a non-null `id` on success.
bool ftgl_text_object_create(int font, const char* text, int* id, const CallSite& site = CallSite::current());

}  // namespace fonts
}  // namespace tdn
