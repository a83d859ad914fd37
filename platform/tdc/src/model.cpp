/*
 * Holds a model's meshes and the distinct materials they use, draws them in an opaque and a
 * transparent pass, and loads the textures those materials wait for. add_mesh fills the mesh and
 * material lists; update_meshes_lists then sorts the meshes into the two lists the drawing methods
 * read, so a mesh added later is not drawn until it runs again. Textures are queued by
 * add_pending_texture and loaded one per call or all at once, both through load_pending, which
 * hands each texture to its material.
 */
#include "tdc/model.h"

#include <algorithm>

#include "tdc/lighting.h"
#include "tdc/log.h"
#include "tdc/mesh.h"
#include "tdc/resource.h"
#include "tdc/texture.h"
#include "tdc/zip.h"

namespace tdc {

// Where the pending textures' files are read from: the disk, a zip file or a zip in memory.
struct Model::TextureSource {
    // Put in front of the texture's name as it stands, with no separator added: "tex/" and "a.png"
    // give "tex/a.png".
    const char* directory = nullptr;
    // Wins over zip_data when both are set.
    const char* zip_name = nullptr;
    const void* zip_data = nullptr;
    u64 zip_size = 0;
};

Model::~Model() {
    for (Mesh* m : meshes_) {
        // Unlinked first, because the release may free the mesh.
        disown(m);
        m->release();
    }
    for (Material* m : materials_) m->release();
}

// Takes over the caller's reference to the mesh, which the destructor gives back. Material 0 is
// read here once, so it must be on the mesh before the call. Three meshes sharing one material add
// one entry and one reference to it.
void Model::add_mesh(Mesh* mesh) {
    if (!mesh) return;
    own(mesh);
    meshes_.push_back(mesh);
    Material* material = mesh->get_material_by_index(0);
    if (material && std::find(materials_.begin(), materials_.end(), material) == materials_.end()) {
        material->add_ref();
        materials_.push_back(material);
    }
}

bool Model::detach_owned(Node* owned) {
    auto it = std::find(meshes_.begin(), meshes_.end(), owned);
    if (it == meshes_.end()) return Object::detach_owned(owned);
    meshes_.erase(it);
    // The draw lists hold bare pointers, so the mesh has to leave them too. No release is made
    // here, unlike in the destructor, and the mesh's material stays in materials_.
    std::erase(opaque_, owned);
    std::erase(transparent_, owned);
    disown(owned);
    return true;
}

// The index counts distinct materials in the order add_mesh first met them, not meshes.
Material* Model::get_mesh_material(u64 index) const {
    return index < materials_.size() ? materials_[index] : nullptr;
}

u64 Model::get_num_vertices_total() const {
    u64 n = 0;
    for (Mesh* m : meshes_) n += m->get_num_vertices();
    return n;
}

u64 Model::get_num_faces_total() const {
    u64 n = 0;
    for (Mesh* m : meshes_) n += m->get_num_faces();
    return n;
}

void Model::update_bounding_volume_from_meshes() {
    // Without a single vertex both corners stay at the origin.
    vec4 lo{0, 0, 0, 1}, hi{0, 0, 0, 1};
    bool any = false;
    for (Mesh* m : meshes_) {
        const MeshData* d = m->get_mesh_data();
        for (u64 i = 0; d && i < d->num_vertices(); ++i) {
            f32 p[4];
            d->get_vertex(i, MESH_ATTRIB_POSITION, p);
            // The first vertex seeds both corners, which keeps the origin out of the box: a lone
            // vertex at x = 5 gives 5 to 5, not 0 to 5.
            if (!any) {
                lo = hi = {p[0], p[1], p[2], 1.0f};
                any = true;
            }
            lo = {std::min(lo.x, p[0]), std::min(lo.y, p[1]), std::min(lo.z, p[2]), 1.0f};
            hi = {std::max(hi.x, p[0]), std::max(hi.y, p[1]), std::max(hi.z, p[2]), 1.0f};
        }
    }
    bounding_volume_set_aabb_min(lo);
    bounding_volume_set_aabb_max(hi);
    bounding_volume_update(true);
}

void Model::update_meshes_lists(f32 threshold) {
    opaque_.clear();
    transparent_.clear();
    for (Mesh* m : meshes_) {
        const Material* material = m->get_material_by_index(0);
        // With a threshold of 1, opacity 0.5 times alpha 1 goes to the transparent list and 1
        // times 1 to the opaque one, as the comparison is strict. A mesh without a material counts
        // as 1.
        const f32 opacity = material ? material->get_opacity() * material->get_diffuse()[3] : 1.0f;
        (opacity < threshold ? transparent_ : opaque_).push_back(m);
    }
}

void Model::init_meshes_subsets() {
    for (Mesh* m : meshes_) m->init_subsets();
}

void Model::draw_listed(const std::vector<Mesh*>& list, Renderer* renderer, bool with_materials) {
    for (Mesh* m : list) {
        if (with_materials)
            m->render(renderer, nullptr);
        else
            m->render_geometry(renderer);
    }
}

void Model::render_opaque_meshes(Renderer* renderer, Node*) { draw_listed(opaque_, renderer, true); }
void Model::render_transparent_meshes(Renderer* renderer, Node*) {
    draw_listed(transparent_, renderer, true);
}
void Model::render_opaque_meshes_geometry(Renderer* renderer, Node*) {
    draw_listed(opaque_, renderer, false);
}
void Model::render_transparent_meshes_geometry(Renderer* renderer, Node*) {
    draw_listed(transparent_, renderer, false);
}

void Model::render_opaque_mesh(u64 index, Renderer* renderer) {
    if (index < opaque_.size()) opaque_[index]->render(renderer, nullptr);
}

void Model::render_transparent_mesh(u64 index, Renderer* renderer) {
    if (index < transparent_.size()) transparent_[index]->render(renderer, nullptr);
}

bool Model::render_geometry(Renderer* renderer) {
    if (!renderer) return false;
    bool ok = true;
    // The draw stands before ok in the expression so that && cannot skip it: one failure makes the
    // result false, but the remaining meshes are still drawn.
    for (Mesh* m : opaque_) ok = m->render_geometry(renderer) && ok;
    for (Mesh* m : transparent_) ok = m->render_geometry(renderer) && ok;
    return ok;
}

void Model::_render(Renderer* renderer) {
    // Opaque meshes go first so that the transparent ones can blend over them; within each list
    // the order is that of meshes_.
    render_opaque_meshes(renderer, nullptr);
    render_transparent_meshes(renderer, nullptr);
}

void Model::cleanup(Renderer* renderer) {
    for (Mesh* m : meshes_) m->cleanup(renderer);
    Object::cleanup(renderer);
}

// No reference to the material is taken here, so it must live until the texture is loaded. The one
// add_mesh takes does that for a mesh's first material.
void Model::add_pending_texture(Material* material, const char* file_name, std::vector<u8> embedded) {
    if (!material || !file_name) return;
    textures_.push_back({material, file_name, std::move(embedded)});
}

// The count includes textures already loaded; load_pending skips them, but each still uses up a
// step.
u64 Model::async_texture_loading_reset_counters() {
    next_texture_ = 0;
    return textures_.size();
}

bool Model::load_pending(u64 index, Renderer* renderer, const TextureSource& source, i32 pixel_format) {
    PendingTexture& p = textures_[index];
    // Keeps a texture from being added to its material twice. A failed entry stays unmarked, so a
    // later pass tries it again.
    if (p.loaded) return false;
    TextureMgr& mgr = TextureMgr::get();
    Texture* texture = nullptr;
    if (!p.embedded.empty()) {
        texture = mgr.load_texture_from_memory(p.embedded.data(), p.embedded.size());
    } else {
        const std::string path = std::string(source.directory ? source.directory : "") + p.name;
        if (source.zip_name || source.zip_data) {
            u64 size = 0;
            u8* bytes = source.zip_name ? utils::zip_extract_file(source.zip_name, path.c_str(), &size)
                                        : utils::zip_extract_file_from_memory(
                                              source.zip_data, source.zip_size, path.c_str(), &size);
            if (bytes) texture = mgr.load_texture_from_memory(bytes, size);
            utils::zip_free(bytes);
        } else {
            texture = mgr.load_texture_from_file(path.c_str());
        }
        if (!texture)
            LogMgr::get().tracef_error("tdc::Model %u: texture %s not loaded", getid(), path.c_str());
    }
    if (!texture) return false;
    texture->set_filename(p.name.c_str());
    texture->set_name(p.name.c_str());
    // Set before the upload so that it is in place by then. Without a renderer the texture still
    // goes to its material but is not uploaded here.
    texture->set_pixel_format(pixel_format);
    if (renderer) texture->upload(renderer, 0, 0);
    p.material->add_texture(texture);
    p.loaded = true;
    return true;
}

u64 Model::load_all(Renderer* renderer, const TextureSource& source, i32 pixel_format) {
    u64 loaded = 0;
    for (u64 i = 0; i < textures_.size(); ++i)
        if (load_pending(i, renderer, source, pixel_format)) ++loaded;
    // Leaves the one-per-call loading with nothing to do, even if some entries failed.
    next_texture_ = textures_.size();
    return loaded;
}

// The result tells that a step was taken, not that the texture loaded: a failed file still gives
// 1, and 0 means the queue is at its end.
u64 Model::async_texture_loading_process_next_texture(Renderer* renderer, const char* directory,
                                                      i32 pixel_format) {
    if (next_texture_ >= textures_.size()) return 0;
    TextureSource source;
    source.directory = directory;
    load_pending(next_texture_++, renderer, source, pixel_format);
    return 1;
}

// Returns the number newly loaded, so a second call after a full success gives 0.
u64 Model::async_texture_loading_process_all_materials(Renderer* renderer, const char* directory,
                                                       i32 pixel_format, bool, Node*) {
    TextureSource source;
    source.directory = directory;
    return load_all(renderer, source, pixel_format);
}

u64 Model::async_texture_loading_process_all_materials_v2(Renderer* renderer, const char* zip_name,
                                                          const char* directory, i32 pixel_format, bool,
                                                          Node*) {
    if (!zip_name) return 0;
    TextureSource source;
    source.directory = directory;
    source.zip_name = zip_name;
    return load_all(renderer, source, pixel_format);
}

// The zip's memory has to stay valid during the call; source, which holds the pointer, ends with
// it.
u64 Model::async_texture_loading_process_all_materials_v3(Renderer* renderer, const void* zip_data,
                                                          u64 zip_size, const char* directory,
                                                          i32 pixel_format, bool, Node*) {
    if (!zip_data || zip_size == 0) return 0;
    TextureSource source;
    source.directory = directory;
    source.zip_data = zip_data;
    source.zip_size = zip_size;
    return load_all(renderer, source, pixel_format);
}

}  // namespace tdc
