#pragma once
// The exported light family: lights of the renderer's fixed lighting model. Every function but
// tdn_light_create finds its window by the window-id rule (0: the only window, else the calling
// thread's) and the light by id in that window's registry copy; it answers false without an
// engine, such a window or a light (a node of type 38), and then changes nothing.

#include "tdn/export.h"
#include "tdn/types.h"

// A light in the scene registry and, when the window is found and has a registry copy, in that
// copy too (the window's id its owner key); true with the id either way (the id pointer may be
// null). False only without an engine.
TDN_API bool tdn_light_create(int window, int* id);
TDN_API bool tdn_light_set_index(int window, int light, unsigned int index);
// Binds the light with the window's renderer; an index at or past the context's number of
// lights is refused (false) and nothing is enabled.
TDN_API bool tdn_light_bind(int window, int light);
// The window renderer's two-sided light model, switched on for a state other than 0.
TDN_API bool tdn_light_model_double_side(int window, int state);
TDN_API bool tdn_light_set_ambient(int window, int light, float r, float g, float b, float a);
TDN_API bool tdn_light_set_diffuse(int window, int light, float r, float g, float b, float a);
TDN_API bool tdn_light_set_specular(int window, int light, float r, float g, float b, float a);
// All four out-pointers are required; a null one answers false and nothing is written.
TDN_API bool tdn_light_get_ambient(int window, int light, float* r, float* g, float* b, float* a);
TDN_API bool tdn_light_get_diffuse(int window, int light, float* r, float* g, float* b, float* a);
TDN_API bool tdn_light_get_specular(int window, int light, float* r, float* g, float* b, float* a);
