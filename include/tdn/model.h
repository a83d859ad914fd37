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
TDN_API bool tdn_model_create_from_file_v2(int window, int* id, const char* file, const char* s2, const char* s3,
                                           int loader, const char* s4);
// The entry read is `directory` immediately followed by `file` (no separator is put between),
// from the zip of that name or the demo's own zip; only loaders 5 and 6 read from memory.
TDN_API bool tdn_model_create_from_zip_file(int window, int* id, const char* zip_name, const char* file,
                                            const char* directory, const char* s2, int loader, const char* s4);
// Loaders 1 and 3 only. The scene's first model and first camera become records; an id pointer
// is written only for what the file had. False for another loader, a null file or a file the
// loader rejects.
TDN_API bool tdn_scene_load_from_file_v1(int window, int* model_id, int* camera_id, const char* file,
                                         const char* s2, const char* s3, int loader);
