#pragma once
// The process-wide core kernel.

#include <mutex>
#include <string>
#include <vector>

#include "tdc/types.h"

namespace tdc {

class Model;
class Plugin;
class Renderer;
class Scene;
struct MeshDataVertexAttribsAllocParams;

class Kernel {
public:
    static Kernel& get();

    bool start();
    void stop();
    bool is_started() const { return started_; }
    // Makes every later start fail, as a kernel that cannot start would (for tests of the engine).
    void refuse_start(bool on) { refuse_start_ = on; }
    // The kernel's code name, or null when it has none (the default).
    const char* get_codename() const;
    void set_codename(const char* name) { codename_ = name ? name : ""; }
    // Directory of the running program with a trailing separator, or null when unknown.
    const char* app_directory_get() const;
    void app_directory_set(const std::string& dir);

    // Loads a plugin file. A name found among the in-process plugin files is used as is. Otherwise a
    // path with a directory is opened as given; a bare name is tried in the application directory
    // and, only when `use_search_path` is true, in each directory added to the plugin search path
    // (in the order added) and then through the system's library search.
    Plugin* load_plugin(const char* file_name, u32 load_flags, bool use_search_path);
    // Deletes a loaded plugin and closes its library; 1 on success, 0 when it was not loaded.
    int unload_plugin(Plugin* plugin);
    // Adds a directory to the plugin search path; null, empty and already listed ones are ignored.
    void plugin_search_path_add_dir(const char* dir);
    std::vector<std::string> plugin_search_path() const;
    // The base operations on every loaded plugin, in load order (stop: those that allow it).
    void initialize_all_plugins();
    void terminate_all_plugins();
    void start_all_plugins();
    void stop_all_plugins();
    // Makes the image decoders built into the core library the texture manager's; they are always
    // there, so this answers true.
    bool init_texture_mgr_core_image_plugins();

    // Creates the core library's own OpenGL renderer; null when none can be made here.
    Renderer* load_core_opengl_renderer_plugin();

    // Model and scene files (model_loaders.cpp). Each mesh is made in the layout `params` gives;
    // s2, s3 and s4 are the caller's further texts (s4 may be null). A file that cannot be read
    // or parsed, or whose content fails the checks, gives no model (null) or false; no exception
    // leaves a loader. The generic loader is the one named by set_current_3d_obj_loader_name.
    Model* load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                       const char* s2, const char* s3);
    Model* load_model_from_file_obj(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                    const char* s2, const char* s3);
    Model* load_model_from_file_fbx_v2(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                       const char* s2, const char* s3, const char* s4);
    Model* load_model_from_file_stl(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                    const char* s2, const char* s3);
    Model* load_model_from_file_assimp_v2(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                          const char* s2, const char* s3, const char* s4);
    Model* load_model_from_file_gltf(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                     const char* s2, const char* s3, const char* s4);
    Model* load_model_from_file(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                const char* s2, const char* s3);
    // From bytes in memory; `directory` is where the file's own references are looked for. A glTF
    // also finds them in the zip of that name or, for "::zip::", in the demo's zip buffer.
    Model* load_model_from_memory_assimp_v1(const MeshDataVertexAttribsAllocParams& params, const u8* data,
                                            u64 size, const char* directory, const char* s2, const char* s4);
    Model* load_model_from_memory_gltf_v1(const MeshDataVertexAttribsAllocParams& params, const u8* data,
                                          u64 size, const char* directory, const char* s2, const char* zip_name,
                                          const void* demo_zip, u64 demo_zip_size, const char* s4);
    // Scene files: their models and cameras go into the scene, meshes in the scene's layout.
    bool load_scene_from_file_lib3ds_v1(Scene* scene, const char* file, const char* s2, const char* s3);
    bool load_scene_from_file_fbx_v1(Scene* scene, const char* file, const char* s2, const char* s3);
    // Null is the empty name.
    void set_current_3d_obj_loader_name(const char* name);
    std::string get_current_3d_obj_loader_name() const;
    bool loader3d_is_extension_supported(const char* a, const char* b) const;

    // Last reason a load on the calling thread failed, for traces (threads load side by side).
    const std::string& last_load_error() const;

private:
    Kernel() = default;
    bool started_ = false;
    bool refuse_start_ = false;
    std::string codename_;
    std::string app_dir_;
    mutable std::mutex search_path_mutex_;
    std::vector<std::string> search_path_;
    mutable std::mutex loader_mutex_;
    std::string loader_name_;
};

}  // namespace tdc
