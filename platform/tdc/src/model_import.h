#pragma once
// Model files read with Assimp into core models and cameras.

#include <functional>
#include <string>
#include <vector>

#include "tdc/geometry.h"
#include "tdc/types.h"

struct aiScene;

namespace tdc {

class Camera;
class Model;

namespace model_import {

// The bytes of a file that the main file names (its materials, buffers, textures), by the name
// the parser asks for; false when there is no such file.
using Resolver = std::function<bool(const std::string& name, std::string* bytes)>;

// What one parse gives: the model (null without meshes) and the cameras, each with the caller's
// reference.
struct Imported {
    Model* model = nullptr;
    std::vector<Camera*> cameras;
};

// Parses the main file's bytes, named `name` (its extension and directory guide the parser and
// the names it resolves). Every mesh is made in the layout `params` gives. A file the parser
// refuses or that fails the checks on counts and indices gives false with a trace and nothing
// made; no exception leaves.
bool import(const MeshDataVertexAttribsAllocParams& params, const std::string& name, const std::string& bytes,
            const Resolver& resolve, bool want_cameras, Imported* out);

// import's second half: the checks on a parsed scene and the copy into a model and cameras.
bool build(const MeshDataVertexAttribsAllocParams& params, const std::string& name, const aiScene& scene,
           bool want_cameras, Imported* out);

// The disk: names as given, read through the file layer.
Resolver disk_resolver();
// Entries of a zip file, or of a zip in memory when the name is empty or "::zip::".
Resolver zip_resolver(const char* zip_name, const void* zip_data, u64 zip_size);

// The extension the bytes look like they are of (".glb", ".gltf", ".stl", ".fbx", ".3ds", ".ply",
// ".obj" as the last guess).
std::string sniff_extension(const std::string& bytes);

}  // namespace model_import
}  // namespace tdc
