#pragma once
// Scene-window initialisation: loading a scene only makes records; compiling a window's scene
// makes the records of its layer live. Its GPU programs are built, its textures loaded and
// uploaded and its scripts compiled, each with the renderer of the window that takes the record.
// Records of layer 0 belong to no window: the window connected to the scene's first window record
// adopts them.
//
// Locks: the loops hold the scene registry's lock; the adopting window is looked up before it is
// taken (the window-list lock comes first).

#include <string>

#include "engine/kernel.h"

namespace tdn {

class RegistryRecord;
class SceneRegistry;
class TextureRecord;

// The window connected to the registry's first window record, looked up in the kernel's window
// list by the record's id (connecting gives the record the window's id); null when the registry
// has no window record or no listed window has that id.
Window3d* scene_first_window_record_window(Kernel* kernel, SceneRegistry* registry);

// The window that takes a record in `window`'s compile: `window` for a record of its layer; for a
// record of layer 0 the adopter, whose layer the record and its core node then take; null for a
// record of another layer, and for layer 0 without an adopter.
Window3d* scene_record_window(RegistryRecord* record, Window3d* window, Window3d* adopter);

// Initialises the registry's records of one kind that are not compiled yet, in list order, each
// with the window that takes it. Each goes into that window's copy with that window's id as its
// owner key, also after a failed init, except that with quit-at-first-error on the first failure
// is not entered and stops the loop. False when that happened.
using SceneRecordInit = bool (*)(Kernel* kernel, RegistryRecord* record, Window3d* window);
bool scene_window_init_kind(Kernel* kernel, SceneRegistry* registry, Window3d* window, u32 kind,
                            SceneRecordInit init);

// The file a texture record loads: its file name as given when its path is absolute, else joined
// to the demo directory.
std::string texture_record_path(Kernel* kernel, const TextureRecord& record);

// Loads the record's image into its core texture (from its raw data when it has some, else from
// its file) and uploads it with the window's renderer. The record counts as compiled only once the
// upload succeeded, so that a later compile tries again. A load that fails traces
// "Texture NAME error: loading failed.".
bool texture_record_load_image(Kernel* kernel, TextureRecord* record, Window3d* window);

// The GPU programs, then the textures (also after a GPU program stopped its loop), then the
// scripts of the window, from the given scene holder's registry or else the kernel's. True when
// no loop stopped and the script compile answered true. False without a kernel or a window.
bool scene_window_init_records(Kernel* kernel, Scene3d* scene, Window3d* window);

}  // namespace tdn
