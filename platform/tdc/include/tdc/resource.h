#pragma once
// Resource managers: the textures, materials and GPU programs known to the core library.

#include <mutex>
#include <vector>

#include "tdc/node.h"
#include "tdc/texture.h"

namespace tdc {

class Renderer;
class Plugin;

class ResourceMgr {
public:
    // Takes one reference of the resource.
    void add_resource(Node* resource);
    u32 get_num_resources() const;
    Node* get_resource_by_index(u32 index) const;
    Node* get_resource_by_id(u32 id) const;
    // Drops the manager's reference: 1 when the manager held the resource, 0 when it did not.
    i32 release_resource(Renderer* renderer, Node* resource);
    // Drops the manager's reference of every resource of the renderer (of every resource for none).
    void release_all(Renderer* renderer);

protected:
    ResourceMgr() = default;
    ~ResourceMgr() = default;
    mutable std::mutex mutex_;
    std::vector<Node*> resources_;
};

class TextureMgr : public ResourceMgr {
public:
    static TextureMgr& get();
    // Creates a managed texture from a file or memory; null (with a trace) on bad input.
    Texture* load_texture_from_file(const char* file_name);
    Texture* load_texture_from_memory(const void* data, size_t size);
    i32 release_texture(Renderer* renderer, Texture* texture, void* reserved);
    void release_all_textures(Renderer* renderer = nullptr);
    void register_image_codec_plugin(Plugin* plugin);
    void unregister_image_codec_plugin(Plugin* plugin);
    Plugin* image_codec_plugin() const { return codec_; }

private:
    TextureMgr() = default;
    Plugin* codec_ = nullptr;
};

class MaterialMgr : public ResourceMgr {
public:
    static MaterialMgr& get();
private:
    MaterialMgr() = default;
};

class GpuProgramMgr : public ResourceMgr {
public:
    static GpuProgramMgr& get();
private:
    GpuProgramMgr() = default;
};

}  // namespace tdc
