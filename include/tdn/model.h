#pragma once
// Models: whole 3D assets read from a file on disk, from a file in a zip, or with a camera from a
// scene file, each kept as a model record of the scene and of its window. The window follows the
// window-id rule (0: the only window, else the calling thread's). Loader numbers: 1 lib3ds, 2 obj,
// 3 fbx, 4 stl, 5 assimp, 6 gltf, any other the generic loader of the current loader name. Texts
// s2, s3 and s4 go to the loader unchanged (s4 may be null). Failures answer false without a
// trace; id pointers are written only on success.

#include "tdn/export.h"
#include "tdn/types.h"

// Chooses the generic loader by name; the window is ignored. Always true.
TDN_API bool tdn_model_set_current_3d_obj_loader(int window, const char* name);
TDN_API bool tdn_model_is_extension_supported(const char* a, const char* b);
TDN_API bool tdn_model_create_from_file(int window, int* id, const char* file, const char* s2, const char* s3,
                                        int loader);
TDN_API bool tdn_model_create_from_file_v2(int window, int* id, const char* file, const char* s2,
                                           const char* s3, int loader, const char* s4);
// The entry read is `directory` immediately followed by `file` (no separator is put between),
// from the zip of that name or the demo's own zip; only loaders 5 and 6 read from memory.
TDN_API bool tdn_model_create_from_zip_file(int window, int* id, const char* zip_name, const char* file,
                                            const char* directory, const char* s2, int loader,
                                            const char* s4);
// Loaders 1 and 3 only. The scene's first model and first camera become records; an id pointer
// is written only for what the file had. False for another loader, a null file or a file the
// loader rejects.
TDN_API bool tdn_scene_load_from_file_v1(int window, int* model_id, int* camera_id, const char* file,
                                         const char* s2, const char* s3, int loader);

// A loaded model's textures and drawing. The model id is looked up in the window's copy and must
// name a model record; the renderer is that window's. Failures answer false without a trace; a
// result pointer is written only on success.

// Starts the one-by-one loading over; the result is the number of textures to load. Textures are
// not registered by this call.
TDN_API bool tdn_model_load_textures_reset_counters(int window, int model, u64* result);
// Loads the next texture from the directory (null or empty: the demo directory); the result is 1,
// or 0 when none was left. The flag is not used.
TDN_API bool tdn_model_load_texture_next(int window, int model, const char* directory, bool flag,
                                         u64* result);
// Loads every texture; the result is the number loaded.
TDN_API bool tdn_model_load_textures(int window, int model, const char* directory, int pixel_format,
                                     bool flag, u64* result);
// From the zip of that name; an empty name or "::zip::" reads the demo's zip (in memory, else its
// file), and without either nothing is loaded (result 0).
TDN_API bool tdn_model_load_textures_from_zip_file(int window, int model, const char* zip_name,
                                                   const char* directory, int pixel_format, bool flag,
                                                   u64* result);
TDN_API bool tdn_model_init_subsets(int window, int model);
// A mesh whose material's opacity is below the value is transparent.
TDN_API bool tdn_model_update_meshes_lists(int window, int model, float value);
TDN_API bool tdn_model_render_opaque_meshes(int window, int model);
TDN_API bool tdn_model_render_transparent_meshes(int window, int model);
// False for a null count.
TDN_API bool tdn_model_get_num_opaque_meshes(int window, int model, u64* count);
TDN_API bool tdn_model_get_num_transparent_meshes(int window, int model, u64* count);
// An index past the list draws nothing.
TDN_API bool tdn_model_render_opaque_mesh(int window, int model, u64 index);
TDN_API bool tdn_model_render_transparent_mesh(int window, int model, u64 index);
TDN_API bool tdn_model_render_geometry(int window, int model);
TDN_API bool tdn_model_render_opaque_meshes_geometry(int window, int model);
TDN_API bool tdn_model_render_transparent_meshes_geometry(int window, int model);
