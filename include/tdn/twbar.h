#pragma once
// The exported tweak-bar family: bars of named, editable values drawn over the current window by
// the plugin of kind "AntTweakBar" (tdc/twbar_plugin.h says what the engine's own plugin file
// accepts: definition texts, variable types, mouse and key codes, limits). Bars are int ids that
// the plugin makes; a bar's variables are numbered from 0.
//
// Only tdn_twbar_init loads the plugin (the file registered for "AntTweakBar"; a failed load is
// tried again on the next call). Every other function uses the loaded plugin and, until there is
// one, answers its neutral value without calling anything: false, -1 for the mouse, key and bar-id
// functions, 0 for tdn_twbar_get_num_bars, nothing for the others. tdn_twbar_init and
// tdn_twbar_draw first hand the plugin the renderer of the current window (window 0 by the
// window-id rule; none without such a window), which the plugin's draw uses. Out-pointers are
// required: a null one answers false before the plugin is called. Otherwise each function answers
// what the plugin answers.

#include "tdn/export.h"

TDN_API bool tdn_twbar_init(bool flag);
TDN_API bool tdn_twbar_is_initialized();
TDN_API void tdn_twbar_terminate();
// A Windows message (code, first and second parameter) for the bar; true when the bar used it.
TDN_API bool tdn_twbar_process_messages(void* window, unsigned int message, unsigned long long first,
                                        long long second);
TDN_API int tdn_twbar_mouse_move(int x, int y);
TDN_API int tdn_twbar_mouse_button(int action, int button);
TDN_API int tdn_twbar_key_pressed(int key, int modifiers);
TDN_API void tdn_twbar_resize(int width, int height);
TDN_API void tdn_twbar_draw();
TDN_API unsigned long long tdn_twbar_get_num_bars();
TDN_API int tdn_twbar_get_bar_id(unsigned long long index);
TDN_API bool tdn_twbar_define(const char* definition);
// Writes the new bar's id only when the plugin made one.
TDN_API bool tdn_twbar_create(const char* name, const char* definition, int* bar);
TDN_API bool tdn_twbar_kill(int bar);
TDN_API bool tdn_twbar_add_separator(int bar);
TDN_API bool tdn_twbar_add_caption(int bar, const char* text);
TDN_API bool tdn_twbar_add_var_float(int bar, const char* name, float value, const char* definition);
TDN_API bool tdn_twbar_add_var_integer(int bar, const char* name, int value, const char* definition);
TDN_API bool tdn_twbar_add_var_boolean(int bar, const char* name, bool value, const char* definition);
TDN_API bool tdn_twbar_add_var_rgba(int bar, const char* name, float r, float g, float b, float a,
                                    const char* definition);
TDN_API bool tdn_twbar_add_var_rgb(int bar, const char* name, float r, float g, float b,
                                   const char* definition);
TDN_API bool tdn_twbar_add_var_dir3f(int bar, const char* name, float x, float y, float z,
                                     const char* definition);
TDN_API bool tdn_twbar_add_var_quat4f(int bar, const char* name, float x, float y, float z, float w,
                                      const char* definition);
TDN_API bool tdn_twbar_get_num_vars(int bar, unsigned long long* count);
TDN_API bool tdn_twbar_get_var_type(int bar, unsigned long long index, int* type);
// The name stays the plugin's, valid while the variable lives.
TDN_API bool tdn_twbar_get_var_name(int bar, unsigned long long index, char** name);
TDN_API bool tdn_twbar_get_var_float(int bar, unsigned long long index, float* value);
TDN_API bool tdn_twbar_get_var_integer(int bar, unsigned long long index, int* value);
TDN_API bool tdn_twbar_get_var_boolean(int bar, unsigned long long index, bool* value);
// Four floats (RGBA colours, quaternions) and three (directions, RGB colours).
TDN_API bool tdn_twbar_get_var_xyzw(int bar, unsigned long long index, float* values);
TDN_API bool tdn_twbar_get_var_xyz(int bar, unsigned long long index, float* values);
