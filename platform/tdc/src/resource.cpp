/*
 * Keeps a list of nodes, holding one reference to each, and a map from node to list slot that
 * makes adding and releasing quick. A release leaves a null hole in the list instead of shifting
 * its tail; holes are closed later, when an index lookup needs dense slots or too many have
 * gathered. Materials and textures enter their managers from init, and textures loaded here are
 * added after a successful load. List, map and hole count change together under mutex_, while the
 * references are dropped after it is unlocked.
 */
#include "tdc/resource.h"

#include <algorithm>
#include <cstring>

#include "tdc/journal.h"
#include "tdc/log.h"

namespace tdc {

void ResourceMgr::add_resource(Node* resource) {
    if (!resource) return;
    std::lock_guard lock(mutex_);
    // One map operation both detects a duplicate, which gains no second reference, and records the
    // slot. The slot is the full list size, holes included, because that is where push_back will
    // put the node.
    if (!slot_of_.try_emplace(resource, resources_.size()).second) return;
    resource->add_ref();
    resources_.push_back(resource);
}

// The caller holds mutex_. Nodes slide down in place and keep their order: [A, null, B] becomes
// [A, B] and B's slot changes from 2 to 1. The write position never passes the read position, so
// no unread node is overwritten.
void ResourceMgr::close_holes() const {
    if (holes_ == 0) return;
    size_t to = 0;
    for (Node* n : resources_) {
        if (!n) continue;
        slot_of_[n] = to;
        resources_[to++] = n;
    }
    resources_.resize(to);
    holes_ = 0;
}

u32 ResourceMgr::get_num_resources() const {
    std::lock_guard lock(mutex_);
    return static_cast<u32>(resources_.size() - holes_);
}

Node* ResourceMgr::get_resource_by_index(u32 index) const {
    std::lock_guard lock(mutex_);
    // Closing the holes first makes index count live nodes only. A node's index can therefore drop
    // after an earlier one is released. The returned pointer carries no added reference.
    close_holes();
    return index < resources_.size() ? resources_[index] : nullptr;
}

Node* ResourceMgr::get_resource_by_id(u32 id) const {
    std::lock_guard lock(mutex_);
    for (Node* n : resources_)
        if (n && n->getid() == id) return n;
    return nullptr;
}

Node* ResourceMgr::get_resource_by_name(const char* name) const {
    if (!name) return nullptr;
    std::lock_guard lock(mutex_);
    for (Node* n : resources_)
        if (n && n->get_name() && std::strcmp(n->get_name(), name) == 0) return n;
    return nullptr;
}

// Returns 1 when the node was held and 0 when it was not. The pointer is only looked up until it
// is found, so a node that was already removed is not touched.
i32 ResourceMgr::release_resource(Renderer* renderer, Node* resource) {
    {
        std::lock_guard lock(mutex_);
        auto it = slot_of_.find(resource);
        if (it == slot_of_.end()) return 0;
        resources_[it->second] = nullptr;
        slot_of_.erase(it);
        ++holes_;
        // Holes at the end can go at once, since no map entry refers to them and no other slot
        // moves.
        while (!resources_.empty() && !resources_.back()) {
            resources_.pop_back();
            --holes_;
        }
        // Past half empty the holes cost more to skip than to close.
        if (holes_ * 2 > resources_.size()) close_holes();
    }
    // Dropped outside the lock, so whatever the release sets off does not run while mutex_ is
    // held.
    resource->release();
    return 1;
}

void ResourceMgr::release_all(Renderer* renderer) {
    std::vector<Node*> gone;
    {
        std::lock_guard lock(mutex_);
        // The partition below calls a method on each entry, so no null may remain.
        close_holes();
        if (!renderer) {
            gone.swap(resources_);
            slot_of_.clear();
        } else {
            // Nodes of other renderers stay in front in their old order; those of this renderer
            // gather at the tail and are cut off. A null renderer takes the branch above and
            // empties the whole list.
            auto keep = std::stable_partition(resources_.begin(), resources_.end(),
                                              [renderer](Node* n) { return n->get_renderer() != renderer; });
            gone.assign(keep, resources_.end());
            resources_.erase(keep, resources_.end());
            for (Node* n : gone) slot_of_.erase(n);
            // The kept nodes may have moved down, so their slots are written anew.
            for (size_t i = 0; i < resources_.size(); ++i) slot_of_[resources_[i]] = i;
        }
    }
    for (Node* n : gone) n->release();
}

bool Material::init(Renderer* renderer, Node* parent) {
    Node::init(renderer, parent);
    // The manager takes its own reference, so the material stays alive until the manager releases
    // it too.
    MaterialMgr::get().add_resource(this);
    return true;
}

bool Texture::init(Renderer* renderer, Node* parent) {
    Node::init(renderer, parent);
    TextureMgr::get().add_resource(this);
    return true;
}

TextureMgr& TextureMgr::get() {
    // Never deleted, so the manager can still be used while other static objects are being
    // destroyed at exit.
    static TextureMgr* mgr = new TextureMgr;
    return *mgr;
}

// The caller gets a borrowed pointer that lasts until the manager releases the texture, or null
// after a logged failure.
Texture* TextureMgr::load_texture_from_file(const char* file_name) {
    auto* t = new Texture;
    if (!t->load_from_file(file_name)) {
        LogMgr::get().tracef_error("tdc::TextureMgr: cannot load texture %s: %s",
                                   file_name ? file_name : "(null)", t->last_error().c_str());
        t->release();
        return nullptr;
    }
    add_resource(t);
    t->release();  // the manager's reference is the only one
    return t;
}

Texture* TextureMgr::load_texture_from_memory(const void* data, size_t size) {
    auto* t = new Texture;
    if (!t->load_from_memory(data, size)) {
        LogMgr::get().tracef_error("tdc::TextureMgr: cannot load texture from memory: %s",
                                   t->last_error().c_str());
        t->release();
        return nullptr;
    }
    // Added before the local reference is dropped; the other order would leave no reference to
    // keep the texture alive.
    add_resource(t);
    t->release();
    return t;
}

bool TextureMgr::load_texture_2d_from_memory(Texture* texture, const void* data, size_t size, bool,
                                             i32 pixel_format) {
    if (!texture) {
        LogMgr::get().tracef_error("tdc::TextureMgr: load_texture_2d_from_memory without a texture");
        return false;
    }
    if (!texture->load_from_memory(data, size)) {
        LogMgr::get().tracef_error("tdc::TextureMgr: cannot load texture %u from memory: %s",
                                   texture->getid(), texture->last_error().c_str());
        return false;
    }
    // Set only after a successful load, so a failed one leaves the format alone.
    texture->set_pixel_format(pixel_format);
    return true;
}

bool TextureMgr::load_texture_2d_from_file(Texture* texture, const char* file_name, bool,
                                           i32 pixel_format) {
    if (!texture) {
        LogMgr::get().tracef_error("tdc::TextureMgr: load_texture_2d_from_file without a texture");
        return false;
    }
    if (!texture->load_from_file(file_name)) {
        LogMgr::get().tracef_error("tdc::TextureMgr: cannot load texture %s: %s",
                                   file_name ? file_name : "(null)", texture->last_error().c_str());
        return false;
    }
    texture->set_pixel_format(pixel_format);
    return true;
}

void TextureMgr::free_image_resource(Texture* texture) {
    if (texture) texture->free_image();
}

i32 TextureMgr::release_texture(Renderer* renderer, Texture* texture, void*) {
    if (!texture) return 0;
    journal("texture_mgr.release_texture");
    return release_resource(renderer, texture);
}

void TextureMgr::release_all_textures(Renderer* renderer) {
    journal("texture_mgr.release_all_textures");
    release_all(renderer);
}

void TextureMgr::register_image_codec_plugin(Plugin* plugin) { codec_ = plugin; }

void TextureMgr::unregister_image_codec_plugin(Plugin* plugin) {
    // Only the current plugin can clear the slot; a late call from one already replaced leaves its
    // successor in place.
    if (codec_ == plugin) codec_ = nullptr;
}

MaterialMgr& MaterialMgr::get() {
    static MaterialMgr* mgr = new MaterialMgr;
    return *mgr;
}

GpuProgramMgr& GpuProgramMgr::get() {
    static GpuProgramMgr* mgr = new GpuProgramMgr;
    return *mgr;
}

}  // namespace tdc
