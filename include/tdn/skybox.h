#pragma once
// The exported skybox family: a cube of six images drawn around the scene (tdc/skybox.h says
// which face is which and how the cube is drawn). Scripts draw a skybox with td_object.render.

#include "tdn/export.h"
#include "tdn/types.h"

// A skybox from six image files, in the core's face order: the record goes into the scene
// registry, then into the copy of the window that the id names (0: the only window, else the
// calling thread's); relative names are joined to the demo directory unless `absolute` is set.
// False without an engine, with nothing created; false with id -1 for a missing name (nothing
// created) and for faces that fail to load (the skybox stays registered, empty); false without
// such a window (the skybox stays in the scene registry). The id pointer may be null.
TDN_API bool tdn_skybox_create(int window, int* id, const char** names, bool absolute, int pixel_format);
// Resizes a skybox of the current window, whatever window is named; false for an id that names
// no skybox there and for sizes the core refuses.
TDN_API bool tdn_skybox_resize(int window, int skybox, float a, float b);
