#pragma once
// What every font family shares: how an operation finds its window and font, how a font record is
// created and, when its load fails, withdrawn, and how a font's texture becomes a texture record.

#include "engine/failure_trace.h"
#include "tdn/types.h"

namespace tdc {
class Font;
class Texture;
}  // namespace tdc

namespace tdn {

class Kernel;
class RegistryRecord;
struct Window3d;

namespace fonts {

// The window by the window-id rule; a miss is traced as the caller's failure.
Window3d* font_window(Kernel* kernel, u32 window_id, const CallSite& site = CallSite::current());
// The font (node type 27) of that id in the window's registry copy (the window lookup), or in the
// kernel's scene registry (the scene lookup); null, traced as the caller's failure, otherwise.
tdc::Font* window_font(Window3d* window, u32 font_id, const CallSite& site = CallSite::current());
tdc::Font* scene_font(Kernel* kernel, u32 font_id, const CallSite& site = CallSite::current());

// The window and the font of an operation, by the window lookup or the scene lookup.
struct FontTarget {
    Window3d* window = nullptr;
    tdc::Font* font = nullptr;
    explicit operator bool() const { return font != nullptr; }
};
FontTarget find_window_font(u32 window_id, u32 font_id, const CallSite& site = CallSite::current());
FontTarget find_scene_font(u32 window_id, u32 font_id, const CallSite& site = CallSite::current());

// A font being created: its record, in the scene registry and, when the window has one, in the
// window's copy with the window's id.
struct FontCreation {
    Kernel* kernel = nullptr;
    Window3d* window = nullptr;
    RegistryRecord* record = nullptr;
    tdc::Font* font = nullptr;
    explicit operator bool() const { return font != nullptr; }
};
// The creation steps before the family's load; empty (traced) without an engine or a window.
FontCreation font_create(u32 window_id, const CallSite& site = CallSite::current());
// After the load: on success the font's id through a non-null pointer and true; on failure the
// record withdrawn and false.
bool font_create_finish(FontCreation& creation, bool loaded, int* id);
// Takes the record out of the window's copy and the scene registry and releases its font once no
// copy can see it.
void font_withdraw(FontCreation& creation);

// The texture's id, once it names a texture record (made on the first call, with the window's
// renderer; the window's copy refreshed when it changed since); 0 without a registry.
u32 publish_font_texture(Window3d* window, tdc::Texture* texture);

}  // namespace fonts
}  // namespace tdn
