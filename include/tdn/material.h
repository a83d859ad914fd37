#pragma once
// The exported material family. Materials are the core material manager's; each one created here
// is also a registry record. tdn_material_create and tdn_material_bind take a window (window-id
// rule: 0 the only window, else the calling thread's); every other id form works on the current
// window and finds the material by id in its registry copy (a node of type 4). A missing engine,
// window or material, a second node of the wrong type or a null required out-pointer answers false
// and changes nothing. The `_ptr` forms take core pointers and make no lookup and no test; a null
// pointer answers false. Colours are four floats r, g, b, a.

#include "tdn/export.h"
#include "tdn/types.h"

// A material in the scene registry and, when the window is found and has a registry copy, in that
// copy too; true with the id (the id pointer may be null).
TDN_API bool tdn_material_create(int window, int* id);
// The first material of the manager with that name, registered in a window or not.
TDN_API bool tdn_material_get_from_name(const char* name, int* id);
// Binds the material with the window's renderer: its fixed colours while they are on, its
// textures to their units from its texture-unit offset (units past the context's refused), its
// GPU program.
TDN_API bool tdn_material_bind(int window, int material);
TDN_API bool tdn_material_bind_ptr(void* renderer, void* material);

// A program id that names a GPU program (type 2) sets it; any other id clears the program; true in
// both cases.
TDN_API bool tdn_material_set_gpu_program(int material, int program);
// 0 when the material has none; the pointer may be null.
TDN_API bool tdn_material_get_gpu_program(int material, int* program);

// Textures (type 3) in order; a texture is listed once.
TDN_API bool tdn_material_get_num_textures(int material, u64* count);
// False when there is no texture at that index.
TDN_API bool tdn_material_get_texture(int material, u64 index, int* texture);
TDN_API bool tdn_material_add_texture(int material, int texture);
TDN_API bool tdn_material_remove_texture(int material, int texture);

TDN_API bool tdn_material_use_fixed_colors(int material, bool state);
TDN_API bool tdn_material_use_fixed_colors_ptr(void* material, bool state);
TDN_API bool tdn_material_get_use_fixed_colors_state(int material, bool* state);
TDN_API bool tdn_material_get_use_fixed_colors_state_ptr(void* material, bool* state);

// rgba and out are four floats.
TDN_API bool tdn_material_set_ambient(int material, const float* rgba);
TDN_API bool tdn_material_set_diffuse(int material, const float* rgba);
// Leaves the shininess alone.
TDN_API bool tdn_material_set_specular(int material, const float* rgba);
TDN_API bool tdn_material_get_ambient(int material, float* out);
TDN_API bool tdn_material_get_diffuse(int material, float* out);
TDN_API bool tdn_material_get_specular(int material, float* out);
TDN_API bool tdn_material_set_ambient_ptr(void* material, float r, float g, float b, float a);
TDN_API bool tdn_material_set_diffuse_ptr(void* material, float r, float g, float b, float a);
// Sets the specular colour and then the shininess.
TDN_API bool tdn_material_set_specular_ptr(void* material, float r, float g, float b, float a,
                                           float shininess);
TDN_API bool tdn_material_set_opacity(int material, float opacity);
TDN_API bool tdn_material_set_opacity_ptr(void* material, float opacity);
TDN_API bool tdn_material_get_opacity(int material, float* opacity);
TDN_API bool tdn_material_set_shininess(int material, float shininess);
TDN_API bool tdn_material_get_shininess(int material, float* shininess);

// The Vulkan descriptor set of the material, with the current window's renderer; on renderers of
// other APIs the core material records the calls and changes nothing. True whatever the core
// answers, except that a copy needs two materials.
TDN_API bool tdn_material_vk_descriptor_set_add_all_textures(int material, int first_binding, int set,
                                                             int stages, int reserved);
// `out` (optional) receives the core's value: the entry's index in the set, left alone when the
// core adds none.
TDN_API bool tdn_material_vk_descriptor_set_add_texture(int material, int binding, u64 texture, int set,
                                                        int stages, int reserved, u64* out);
TDN_API bool tdn_material_vk_descriptor_set_update_all_textures(int material);
TDN_API bool tdn_material_vk_descriptor_set_copy(int source, int target);
TDN_API bool tdn_material_vk_descriptor_set_bind(int material);
