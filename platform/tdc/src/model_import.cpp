/*
 * Turns the bytes of a model file into a Model with meshes and materials, and into cameras. import
 * checks an STL's size, lets Assimp parse the bytes while SourceIO answers its file requests from
 * memory or through the resolver, and passes the scene to build. build finds where each mesh sits,
 * checks the placed meshes before it creates anything, then copies what it needs, since the scene
 * dies with the importer. The caller's result is written as the last step, so a failure leaves it
 * untouched. Textures are queued on the model here, not loaded.
 */
#include "model_import.h"

#include <assimp/BaseImporter.h>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "os/files.h"
#include "tdc/camera.h"
#include "tdc/lighting.h"
#include "tdc/log.h"
#include "tdc/mesh.h"
#include "tdc/model.h"
#include "tdc/resource.h"
#include "tdc/zip.h"

namespace tdc::model_import {

namespace {

// A file held whole in memory, read in place.
class BytesStream final : public Assimp::IOStream {
public:
    // The bytes are borrowed: the string must outlive the stream and stay unchanged while it is in
    // use.
    explicit BytesStream(const std::string* bytes) : bytes_(bytes) {}
    size_t Read(void* buffer, size_t size, size_t count) override {
        if (size == 0 || count == 0) return 0;
        // Cannot wrap, since Seek keeps at_ within the size. Whole items are read: with 10 bytes
        // left, a request for three items of 4 gives 2 and moves at_ by 8.
        const size_t left = bytes_->size() - at_;
        const size_t n = std::min(count, left / size);
        std::memcpy(buffer, bytes_->data() + at_, n * size);
        at_ += n * size;
        return n;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        size_t base = origin == aiOrigin_SET ? 0 : origin == aiOrigin_CUR ? at_ : bytes_->size();
        // The offset is compared with what remains after the base instead of being added first, so
        // a huge value cannot wrap around. At 40 of 100 bytes, aiOrigin_CUR with 60 ends at 100
        // and with 61 fails; from the end, only 0 passes.
        if (offset > bytes_->size() - std::min(base, bytes_->size())) return aiReturn_FAILURE;
        at_ = base + offset;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return at_; }
    size_t FileSize() const override { return bytes_->size(); }
    void Flush() override {}

private:
    const std::string* bytes_;
    size_t at_ = 0;
};

// The main file from its bytes, every other name through the resolver; what was read is kept for
// the rest of the parse.
class SourceIO final : public Assimp::IOSystem {
public:
    SourceIO(std::string main_name, const std::string& main_bytes, Resolver resolve)
        : main_name_(std::move(main_name)), main_(&main_bytes), resolve_(std::move(resolve)) {}

    // Asking reads the whole file and keeps it, so an Open that follows finds it without calling
    // the resolver again.
    bool Exists(const char* name) const override { return name && find(name) != nullptr; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* name, const char* mode) override {
        // Streams are for reading: a mode with w, a or + gets none.
        if (!name || (mode && std::strpbrk(mode, "wa+"))) return nullptr;
        const std::string* bytes = find(name);
        return bytes ? new BytesStream(bytes) : nullptr;
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }
    bool ComparePaths(const char* a, const char* b) const override {
        return a && b && normal(a) == normal(b);
    }

private:
    // Makes one key of the spellings a file may use: ".\tex\a.png" and "tex/a.png" both give
    // "tex/a.png". Letter case and ".." are left alone.
    static std::string normal(std::string name) {
        std::replace(name.begin(), name.end(), '\\', '/');
        while (name.rfind("./", 0) == 0) name.erase(0, 2);
        return name;
    }
    const std::string* find(const char* raw) const {
        const std::string name = normal(raw);
        if (name == normal(main_name_)) return main_;
        auto it = read_.find(name);
        if (it != read_.end()) return it->second.get();
        auto bytes = std::make_unique<std::string>();
        // A miss is not remembered, so the resolver is asked again the next time.
        if (!resolve_ || !resolve_(name, bytes.get())) return nullptr;
        return read_.emplace(name, std::move(bytes)).first->second.get();
    }

    std::string main_name_;
    const std::string* main_;
    Resolver resolve_;
    // Open streams point at these strings, so entries stay until the SourceIO goes. It is mutable
    // because Exists, a const method, can fill it.
    mutable std::map<std::string, std::unique_ptr<std::string>> read_;
};

// The name alone is folded to lower case, so ext has to be given in lower case: "PART.STL" then
// matches ".stl".
bool has_extension(const std::string& name, const char* ext) {
    const size_t n = std::strlen(ext);
    if (name.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != ext[i]) return false;
    return true;
}

// An STL is binary unless it starts as text ("solid") and is not exactly the size of the binary
// form its header would state. A binary one has to hold the triangles it states; a text one that
// stops before its "endsolid" is cut short.
bool check_stl(const std::string& name, const std::string& bytes) {
    if (!has_extension(name, ".stl")) return true;
    u64 needed = 0;
    if (bytes.size() >= 84) {
        u32 count = 0;
        std::memcpy(&count, bytes.data() + 80, 4);
        // Twelve triangles need 84 + 50 * 12 = 684 bytes. The 64-bit product keeps a very large
        // count from wrapping to a small size that would pass.
        needed = 84 + u64{50} * count;
    }
    // The exact size outweighs the word: a 684-byte file stating 12 triangles is binary even if
    // its header begins with "solid". Below 84 bytes needed is 0, so a short file that begins so
    // counts as text.
    const bool text = bytes.rfind("solid", 0) == 0 && needed != bytes.size();
    if (text) {
        if (bytes.find("endsolid") != std::string::npos) return true;
        LogMgr::get().tracef_error("tdc::model: %s: the STL text ends before its \"endsolid\"", name.c_str());
        return false;
    }
    // Bytes beyond the stated triangles are accepted; missing ones are not.
    if (bytes.size() < 84 || needed > bytes.size()) {
        LogMgr::get().tracef_error("tdc::model: %s: a binary STL stating %llu bytes in %llu", name.c_str(),
                                   static_cast<unsigned long long>(std::max<u64>(needed, 84)),
                                   static_cast<unsigned long long>(bytes.size()));
        return false;
    }
    return true;
}

// Where each mesh of the file sits: a mesh that several nodes name is made once for each.
struct Placed {
    u32 mesh;
    aiMatrix4x4 transform;
};

std::vector<Placed> place_meshes(const aiScene& scene) {
    std::vector<Placed> out;
    if (!scene.mRootNode) return out;
    // Depth first without recursion: a file's node tree may be as deep as it likes.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> stack{{scene.mRootNode, aiMatrix4x4()}};
    while (!stack.empty()) {
        // Copied out, because pop_back destroys the element.
        auto [node, parent] = stack.back();
        stack.pop_back();
        const aiMatrix4x4 t = parent * node->mTransformation;
        for (u32 i = 0; i < node->mNumMeshes; ++i) out.push_back({node->mMeshes[i], t});
        // Pushed from last to first, so that the first child is popped first and the meshes come
        // out in the file's order.
        for (u32 i = node->mNumChildren; i-- > 0;) stack.push_back({node->mChildren[i], t});
    }
    return out;
}

// Walks from the node up to the root and puts each parent on the left, which gives the same
// product that place_meshes builds on its way down. A null node gives the identity.
aiMatrix4x4 world_transform(const aiNode* node) {
    aiMatrix4x4 t;
    for (; node; node = node->mParent) t = node->mTransformation * t;
    return t;
}

// The engine's own checks on what the parser gave: counts within the storage caps, faces of
// three vertices below the vertex count.
bool check_mesh(const std::string& name, const aiMesh& m) {
    // A mesh without faces passes, one without vertices does not.
    if (m.mNumVertices == 0 || m.mNumVertices > MeshData::kMaxVertices || m.mNumFaces > MeshData::kMaxFaces ||
        !m.mVertices) {
        LogMgr::get().tracef_error("tdc::model: %s: a mesh of %u vertices and %u faces", name.c_str(),
                                   m.mNumVertices, m.mNumFaces);
        return false;
    }
    for (u32 f = 0; f < m.mNumFaces; ++f) {
        const aiFace& face = m.mFaces[f];
        // The count is tested before any index is read. make_mesh later reads three indices per
        // face without a test of its own, relying on this.
        bool ok = face.mNumIndices == 3 && face.mIndices;
        for (u32 i = 0; ok && i < 3; ++i) ok = face.mIndices[i] < m.mNumVertices;
        if (!ok) {
            LogMgr::get().tracef_error("tdc::model: %s: face %u names a vertex past the mesh's %u",
                                       name.c_str(), f, m.mNumVertices);
            return false;
        }
    }
    return true;
}

// The AI_MATKEY macros expand to a key, a type and an index, so one macro at a call fills three
// parameters.
aiColor4D colour(const aiMaterial& m, const char* key, u32 type, u32 index, aiColor4D fallback) {
    aiColor4D c;
    return m.Get(key, type, index, c) == AI_SUCCESS ? c : fallback;
}

// The manager's material for the file's material, with its colours, opacity and texture name.
Material* make_material(const aiScene& scene, const aiMaterial& source, Model* model) {
    aiString name;
    source.Get(AI_MATKEY_NAME, name);
    Material* m = MaterialMgr::get().create_material(name.length ? name.C_Str() : nullptr);
    const aiColor4D diffuse = colour(source, AI_MATKEY_COLOR_DIFFUSE, aiColor4D(0.8f, 0.8f, 0.8f, 1.0f));
    // The base colour wins over the diffuse one, which wins over the grey of 0.8.
    const aiColor4D base = colour(source, AI_MATKEY_BASE_COLOR, diffuse);
    const aiColor4D ambient = colour(source, AI_MATKEY_COLOR_AMBIENT, aiColor4D(0.2f, 0.2f, 0.2f, 1.0f));
    const aiColor4D specular = colour(source, AI_MATKEY_COLOR_SPECULAR, aiColor4D(0.0f, 0.0f, 0.0f, 1.0f));
    m->set_diffuse(base.r, base.g, base.b, base.a);
    m->set_ambient(ambient.r, ambient.g, ambient.b, ambient.a);
    m->set_specular(specular.r, specular.g, specular.b, specular.a);
    float value = 1.0f;
    // A file that states no opacity leaves the material with what create_material gave it.
    if (source.Get(AI_MATKEY_OPACITY, value) == AI_SUCCESS) m->set_opacity(std::clamp(value, 0.0f, 1.0f));
    if (source.Get(AI_MATKEY_SHININESS, value) == AI_SUCCESS) m->set_shininess(value);
    m->set_use_fixed_material_colors_state(true);

    aiString file;
    // The diffuse slot is tried first, then the base colour; with neither, the material is
    // finished and queues no texture.
    if (source.GetTexture(aiTextureType_DIFFUSE, 0, &file) != AI_SUCCESS &&
        source.GetTexture(aiTextureType_BASE_COLOR, 0, &file) != AI_SUCCESS)
        return m;
    std::vector<u8> embedded;
    if (const aiTexture* t = scene.GetEmbeddedTexture(file.C_Str())) {
        // Only images in a file format are read; raw texels are left out.
        if (t->mHeight != 0 || !t->pcData) return m;
        const u8* bytes = reinterpret_cast<const u8*>(t->pcData);
        // For an image in a file format mWidth is its size in bytes, not a width in pixels. The
        // bytes are copied because the texture is loaded later, when the scene is gone.
        embedded.assign(bytes, bytes + t->mWidth);
    }
    model->add_pending_texture(m, file.C_Str(), std::move(embedded));
    return m;
}

// Writes the node's transform into the vertices, so two nodes naming one mesh give two separate
// meshes, each in place. The source must have passed check_mesh. Null means the storage could not
// be had, and nothing is left behind.
Mesh* make_mesh(const MeshDataVertexAttribsAllocParams& params, const aiMesh& source, const aiMatrix4x4& t) {
    auto* mesh = new Mesh;
    mesh->set_vertex_alloc_params(params);
    mesh->set_vertex_alloc_params_num_vertices(source.mNumVertices);
    if (!mesh->alloc_vertex_data() || !mesh->alloc_face_data(source.mNumFaces, false)) {
        mesh->release();
        return nullptr;
    }
    // Normals take the inverse transpose so that they stay perpendicular under uneven scaling.
    // With x scaled by 2, the normal (1, 1, 0) becomes (0.5, 1, 0) before its length is set, still
    // square to the edge (1, -1, 0), now (2, -1, 0).
    aiMatrix3x3 normal_t(t);
    normal_t.Inverse().Transpose();
    MeshData* d = mesh->get_mesh_data();
    for (u32 i = 0; i < source.mNumVertices; ++i) {
        const aiVector3D p = t * source.mVertices[i];
        const f32 position[4] = {p.x, p.y, p.z, 1.0f};
        d->set_vertex(i, MESH_ATTRIB_POSITION, position);
        if (source.mNormals) {
            aiVector3D n = normal_t * source.mNormals[i];
            // A normal of zero length stays zero instead of being divided by its length.
            n.NormalizeSafe();
            const f32 normal[4] = {n.x, n.y, n.z, 0.0f};
            d->set_vertex(i, MESH_ATTRIB_NORMAL, normal);
        }
        // White unless the file has vertex colours, so the attribute is written for every vertex.
        f32 c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (source.mColors[0]) {
            const aiColor4D& k = source.mColors[0][i];
            c[0] = k.r, c[1] = k.g, c[2] = k.b, c[3] = k.a;
        }
        d->set_vertex(i, MESH_ATTRIB_COLOR, c);
        if (source.mTextureCoords[0]) {
            const aiVector3D& uv = source.mTextureCoords[0][i];
            const f32 coords[4] = {uv.x, uv.y, 0.0f, 0.0f};
            d->set_vertex(i, MESH_ATTRIB_UV0, coords);
        }
    }
    for (u32 f = 0; f < source.mNumFaces; ++f) {
        const u32 v[3] = {source.mFaces[f].mIndices[0], source.mFaces[f].mIndices[1],
                          source.mFaces[f].mIndices[2]};
        d->set_face(f, v);
    }
    if (source.mName.length) mesh->set_name(source.mName.C_Str());
    // Has to follow the vertex writes, as the volume depends on the positions.
    mesh->update_bounding_volume();
    return mesh;
}

Camera* make_camera(const aiScene& scene, const aiCamera& source) {
    // Assimp ties a camera to the node of the same name, and the camera's own vectors are relative
    // to that node. If no node is found, they are used as they stand.
    const aiMatrix4x4 t =
        world_transform(scene.mRootNode ? scene.mRootNode->FindNode(source.mName) : nullptr);
    const aiVector3D position = t * source.mPosition;
    // The look direction becomes a point before it is transformed: with the node moved to (0, 0,
    // 5), a camera at its origin looking along (0, 0, -1) sits at z = 5 and aims at z = 4. The up
    // vector takes the 3x3 part alone, since a translation must not bend a direction.
    const aiVector3D target = t * (source.mPosition + source.mLookAt);
    const aiVector3D up = aiMatrix3x3(t) * source.mUp;
    auto* camera = new Camera;
    camera->set_position(position.x, position.y, position.z);
    camera->set_lookat(target.x, target.y, target.z);
    camera->set_up(up.x, up.y, up.z);
    // The file gives half the horizontal angle.
    const float aspect = source.mAspect > 0.0f ? source.mAspect : 4.0f / 3.0f;
    const float half = source.mHorizontalFOV > 0.0f ? source.mHorizontalFOV : 0.5f;
    // The aspect divides the tangent, not the angle. The fallbacks of 0.5 radians and 4/3 give 2 *
    // atan(0.546 / 1.333), about 44.6 degrees.
    const float vertical = 2.0f * std::atan(std::tan(half) / aspect) * 57.2957795f;
    const float znear = source.mClipPlaneNear > 0.0f ? source.mClipPlaneNear : 0.1f;
    // A far plane that is not beyond the near one is replaced, not just a missing one.
    const float zfar = source.mClipPlaneFar > znear ? source.mClipPlaneFar : 1000.0f;
    camera->build_projection_persp(vertical, aspect, znear, zfar, true);
    if (source.mName.length) camera->set_name(source.mName.C_Str());
    return camera;
}


}  // namespace

bool build(const MeshDataVertexAttribsAllocParams& params, const std::string& name, const aiScene& scene,
           bool want_cameras, Imported* out) {
    const std::vector<Placed> placed = place_meshes(scene);
    // A mesh that no node names is neither checked nor made, so a bad one does not refuse the
    // file.
    for (const Placed& p : placed)
        if (p.mesh >= scene.mNumMeshes || !check_mesh(name, *scene.mMeshes[p.mesh])) return false;
    Imported made;
    if (!placed.empty()) {
        made.model = new Model;
        // One slot for each material of the file, filled on first use: meshes with the same index
        // share one Material, and a material that no placed mesh uses is not created.
        std::vector<Material*> materials(scene.mNumMaterials, nullptr);
        for (const Placed& p : placed) {
            const aiMesh& source = *scene.mMeshes[p.mesh];
            Mesh* mesh = make_mesh(params, source, p.transform);
            if (!mesh) {
                LogMgr::get().tracef_error("tdc::model: %s: no storage for a mesh of %u vertices",
                                           name.c_str(), source.mNumVertices);
                // The meshes added so far go with the model, through its destructor.
                made.model->release();
                return false;
            }
            const u32 index = source.mMaterialIndex;
            if (index < materials.size()) {
                if (!materials[index])
                    materials[index] = make_material(scene, *scene.mMaterials[index], made.model);
                // Must come before add_mesh, which reads the mesh's first material to list it. An
                // index past the file's materials leaves the mesh without one, and it is then
                // drawn as opaque.
                mesh->add_material(materials[index], nullptr);
            }
            made.model->add_mesh(mesh);
        }
        // Runs after the last add_mesh, or the draw lists would miss meshes. At 1.0, anything
        // short of full opacity is transparent.
        made.model->update_meshes_lists(1.0f);
        made.model->update_bounding_volume_from_meshes();
    }
    if (want_cameras)
        for (u32 i = 0; i < scene.mNumCameras; ++i)
            made.cameras.push_back(make_camera(scene, *scene.mCameras[i]));
    // A file with cameras alone succeeds if cameras were wanted and fails otherwise.
    if (!made.model && made.cameras.empty()) {
        LogMgr::get().tracef_error("tdc::model: %s: nothing to make a model of", name.c_str());
        return false;
    }
    *out = std::move(made);
    return true;
}

// Readers that check a file's content before they claim it (glTF parses its JSON) leave a broken
// file to "No suitable reader found"; the reader of the file's extension says what is wrong.
static std::string format_error(Assimp::Importer& importer, const std::string& name) {
    std::string error = importer.GetErrorString();
    const size_t dot = name.rfind('.');
    if (error.rfind("No suitable reader found", 0) != 0 || dot == std::string::npos) return error;
    Assimp::BaseImporter* reader = importer.GetImporter(name.c_str() + dot);
    if (!reader) return error;
    // Parses once more for the message alone; files already resolved come from SourceIO's store. A
    // scene returned by the reader itself belongs to the caller, so it is deleted at once.
    aiScene* scene = reader->ReadFile(&importer, name, importer.GetIOHandler());
    delete scene;
    return reader->GetErrorText().empty() ? error : reader->GetErrorText();
}

bool import(const MeshDataVertexAttribsAllocParams& params, const std::string& name, const std::string& bytes,
            const Resolver& resolve, bool want_cameras, Imported* out) {
    if (!check_stl(name, bytes)) return false;
    try {
        Assimp::Importer importer;
        importer.SetIOHandler(new SourceIO(name, bytes, resolve));  // the importer owns it
        // Together with aiProcess_SortByPType this drops points and lines, whose faces check_mesh
        // would refuse for not having three indices.
        importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
        const aiScene* scene = importer.ReadFile(
            name, aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_SortByPType |
                      aiProcess_JoinIdenticalVertices | aiProcess_ValidateDataStructure);
        // Assimp flags a scene without meshes as incomplete; it may still go on to build when it
        // has cameras.
        if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE && scene->mNumCameras == 0)) {
            LogMgr::get().tracef_error("tdc::model: %s: %s", name.c_str(), format_error(importer, name).c_str());
            return false;
        }
        // Called while the importer lives, because the importer owns the scene. An exception
        // thrown during the copy ends in the handlers below too.
        return build(params, name, *scene, want_cameras, out);
    } catch (const std::exception& e) {
        LogMgr::get().tracef_error("tdc::model: %s: %s", name.c_str(), e.what());
    } catch (...) {
        LogMgr::get().tracef_error("tdc::model: %s: the parser failed", name.c_str());
    }
    return false;
}

Resolver disk_resolver() {
    return [](const std::string& name, std::string* bytes) { return os::read_file(name, bytes); };
}

Resolver zip_resolver(const char* zip_name, const void* zip_data, u64 zip_size) {
    const bool named = zip_name && *zip_name && std::strcmp(zip_name, "::zip::") != 0;
    std::string zip = named ? zip_name : "";
    // The zip's name is copied into the resolver, but zip_data is held as a bare pointer, so that
    // memory must outlive the resolver. With neither, every lookup gives false.
    return [zip, zip_data, zip_size](const std::string& name, std::string* bytes) {
        u64 size = 0;
        u8* block = !zip.empty() ? utils::zip_extract_file(zip.c_str(), name.c_str(), &size)
                    : zip_data ? utils::zip_extract_file_from_memory(zip_data, zip_size, name.c_str(), &size)
                               : nullptr;
        if (!block) return false;
        // Copied before the block is freed, so the caller's string owns its bytes.
        bytes->assign(reinterpret_cast<const char*>(block), size);
        utils::zip_free(block);
        return true;
    };
}

// The first match wins, so the order matters: fixed opening bytes and telling words come before
// the size test, and ".obj", which has no mark to look for, is what remains.
std::string sniff_extension(const std::string& bytes) {
    auto starts = [&](const char* text) { return bytes.rfind(text, 0) == 0; };
    if (starts("glTF")) return ".glb";
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && bytes[first] == '{') return ".gltf";
    // The second word is searched for in the whole content, since a text FBX may open with
    // comments.
    if (starts("Kaydara FBX Binary") || bytes.find("FBXHeaderExtension") != std::string::npos) return ".fbx";
    if (bytes.size() >= 2 && static_cast<u8>(bytes[0]) == 0x4D && static_cast<u8>(bytes[1]) == 0x4D)
        return ".3ds";
    if (starts("ply")) return ".ply";
    if (starts("solid")) return ".stl";
    if (bytes.size() >= 84) {
        u32 count = 0;
        std::memcpy(&count, bytes.data() + 80, 4);
        // The size has to match exactly, unlike in check_stl, because it is the sole evidence
        // here: a count of 2 asks for 184 bytes.
        if (84 + u64{50} * count == bytes.size()) return ".stl";
    }
    return ".obj";
}

}  // namespace tdc::model_import
