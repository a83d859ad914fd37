#pragma once
// Models: the meshes of a whole 3D asset with their materials, and the textures their materials
// name, loaded afterwards one per call or all at once.

#include <string>
#include <vector>

#include "tdc/node.h"

namespace tdc {

// A model owns its meshes (each follows the model's transform) and holds one reference on each
// material its meshes use; the materials themselves belong to the material manager. Drawing the
// model draws its opaque meshes, then its transparent ones, each with its material.
class Model : public Object {
public:
    Model() : Object(NODE_TYPE_MODEL) {}
    ~Model() override;

    // The model takes the caller's reference of the mesh; null changes nothing.
    void add_mesh(Mesh* mesh);
    u64 get_num_meshes() const { return meshes_.size(); }
    // Null past the last.
    Mesh* get_mesh(u64 index) const { return index < meshes_.size() ? meshes_[index] : nullptr; }
    // The materials the meshes use, each once, in the order of their first use.
    u64 get_num_mesh_materials() const { return materials_.size(); }
    Material* get_mesh_material(u64 index) const;
    u64 get_num_vertices_total() const;
    u64 get_num_faces_total() const;
    // The box around every mesh's positions (in the model's own space).
    void update_bounding_volume_from_meshes();

    // A mesh is transparent when the opacity of its first material (times its diffuse alpha) is
    // below `threshold`, else opaque (also without a material). Loading sorts with threshold 1.
    void update_meshes_lists(f32 threshold);
    u64 get_num_opaque_meshes() const { return opaque_.size(); }
    u64 get_num_transparent_meshes() const { return transparent_.size(); }
    void init_meshes_subsets();

    // With their materials (`node` is reserved); the `_geometry` forms draw the geometry alone.
    // An index past its list draws nothing.
    void render_opaque_meshes(Renderer* renderer, Node* node);
    void render_transparent_meshes(Renderer* renderer, Node* node);
    void render_opaque_mesh(u64 index, Renderer* renderer);
    void render_transparent_mesh(u64 index, Renderer* renderer);
    void render_opaque_meshes_geometry(Renderer* renderer, Node* node);
    void render_transparent_meshes_geometry(Renderer* renderer, Node* node);
    // Every mesh's geometry, opaque ones first; false when one of them refuses.
    bool render_geometry(Renderer* renderer) override;
    void cleanup(Renderer* renderer) override;

    // Textures that the materials name, waiting to be loaded: a file name (read from the directory
    // given at loading time) or an image that the model file held itself.
    void add_pending_texture(Material* material, const char* file_name, std::vector<u8> embedded);
    u64 get_num_pending_textures() const { return textures_.size(); }
    const std::string& get_pending_texture_name(u64 index) const { return textures_.at(index).name; }

    // One by one: the reset starts over and answers the number of textures to load; each next
    // step takes the next texture (1) or finds none left (0). All at once answers the number of
    // textures the call loaded (one loaded before is not loaded again). A texture that does not
    // load is traced and skipped; the material keeps the others. Directories are put before the
    // names as given (a final separator is theirs to have). `_v2` reads from a zip file, `_v3`
    // from a zip held in memory. The flag is reserved; the pixel format is handed to each
    // texture; `model` is reserved.
    u64 async_texture_loading_reset_counters();
    u64 async_texture_loading_process_next_texture(Renderer* renderer, const char* directory,
                                                   i32 pixel_format);
    u64 async_texture_loading_process_all_materials(Renderer* renderer, const char* directory,
                                                    i32 pixel_format, bool flag, Node* model);
    u64 async_texture_loading_process_all_materials_v2(Renderer* renderer, const char* zip_name,
                                                       const char* directory, i32 pixel_format, bool flag,
                                                       Node* model);
    u64 async_texture_loading_process_all_materials_v3(Renderer* renderer, const void* zip_data, u64 zip_size,
                                                       const char* directory, i32 pixel_format, bool flag,
                                                       Node* model);

protected:
    void _render(Renderer* renderer) override;
    bool detach_owned(Node* owned) override;

private:
    struct PendingTexture {
        Material* material;
        std::string name;
        std::vector<u8> embedded;
        bool loaded = false;  // a texture is given to its material once
    };
    struct TextureSource;
    bool load_pending(u64 index, Renderer* renderer, const TextureSource& source, i32 pixel_format);
    u64 load_all(Renderer* renderer, const TextureSource& source, i32 pixel_format);
    static void draw_listed(const std::vector<Mesh*>& list, Renderer* renderer, bool with_materials);

    std::vector<Mesh*> meshes_;
    std::vector<Material*> materials_;
    std::vector<Mesh*> opaque_;
    std::vector<Mesh*> transparent_;
    std::vector<PendingTexture> textures_;
    u64 next_texture_ = 0;
};

}  // namespace tdc
