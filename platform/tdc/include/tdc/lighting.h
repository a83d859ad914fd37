#pragma once
// Lights and materials of the fixed-function path, and what a material binds for drawing.

#include <vector>

#include "tdc/node.h"

namespace tdc {

class Texture;

// Colours are four floats r, g, b, a.
using Colour4 = std::array<f32, 4>;

// A light of the renderer's fixed lighting model. A new light has index 0, ambient (0, 0, 0, 1),
// diffuse and specular (1, 1, 1, 1), as the first light of the API starts. Its position is the
// object's absolute position.
class Light : public Object {
public:
    Light() : Object(NODE_TYPE_LIGHT) {}

    void set_index(u32 index) { index_ = index; }
    u32 get_index() const { return index_; }
    void set_ambient(f32 r, f32 g, f32 b, f32 a) { ambient_ = {r, g, b, a}; }
    void set_diffuse(f32 r, f32 g, f32 b, f32 a) { diffuse_ = {r, g, b, a}; }
    void set_specular(f32 r, f32 g, f32 b, f32 a) { specular_ = {r, g, b, a}; }
    const Colour4& get_ambient() const { return ambient_; }
    const Colour4& get_diffuse() const { return diffuse_; }
    const Colour4& get_specular() const { return specular_; }

    // Sets the renderer's fixed-function light of the index (colours, position through the
    // modelview loaded now, switched on) and switches lighting on; programs of the compatibility
    // context read the same light. An index at or past the context's number of lights is refused
    // with a trace, and nothing is set.
    bool bind(Renderer* renderer);

private:
    u32 index_ = 0;
    Colour4 ambient_{0.0f, 0.0f, 0.0f, 1.0f};
    Colour4 diffuse_{1.0f, 1.0f, 1.0f, 1.0f};
    Colour4 specular_{1.0f, 1.0f, 1.0f, 1.0f};
};

// A material: fixed colours, a GPU program and an ordered list of textures, each of which it holds
// a reference on, so that a program or texture killed while attached stays valid until it is
// detached. It enters the material manager at init. A new material has the API's default
// material colours (ambient (0.2, 0.2, 0.2, 1), diffuse (0.8, 0.8, 0.8, 1), specular (0, 0, 0,
// 1)), shininess 0, opacity 1, fixed colours on and texture-unit offset 0.
class Material : public Node {
public:
    Material() : Node(NODE_TYPE_MATERIAL) {}
    ~Material() override;
    bool init(Renderer* renderer, Node* parent) override;

    // Null clears the program.
    void set_gpu_program(GpuProgram* program);
    GpuProgram* get_gpu_program() const { return program_; }

    // A texture is listed once: adding it again, or null, changes nothing and answers false.
    bool add_texture(Texture* texture);
    // False when the texture is not listed.
    bool remove_texture(Texture* texture);
    u64 get_num_textures() const { return textures_.size(); }
    // Null past the last.
    Texture* get_texture_by_index(u64 index) const;
    // Texture i binds to unit offset + i.
    void set_texture_unit_offset(u64 offset) { unit_offset_ = offset; }
    u64 get_texture_unit_offset() const { return unit_offset_; }

    void set_use_fixed_material_colors_state(bool state) { fixed_colours_ = state; }
    bool get_use_fixed_material_colors_state() const { return fixed_colours_; }
    void set_ambient(f32 r, f32 g, f32 b, f32 a) { ambient_ = {r, g, b, a}; }
    void set_diffuse(f32 r, f32 g, f32 b, f32 a) { diffuse_ = {r, g, b, a}; }
    void set_specular(f32 r, f32 g, f32 b, f32 a) { specular_ = {r, g, b, a}; }
    const Colour4& get_ambient() const { return ambient_; }
    const Colour4& get_diffuse() const { return diffuse_; }
    const Colour4& get_specular() const { return specular_; }
    void set_opacity(f32 opacity) { opacity_ = opacity; }
    f32 get_opacity() const { return opacity_; }
    void set_shininess(f32 shininess) { shininess_ = shininess; }
    f32 get_shininess() const { return shininess_; }

    // In this order: the fixed colours into the fixed-function material (both faces; the diffuse
    // alpha times the opacity) while they are on, the textures to their units, the program. A
    // unit at or past the context's number of texture units is refused with a trace before
    // anything is bound.
    bool bind(Renderer* renderer);
    // Lets go of the units and the program that bind took.
    bool unbind(Renderer* renderer);

    // The Vulkan descriptor set: entries of (binding, texture) that the two add operations make
    // and the renderer's descriptor set would hold. Every call is journalled
    // ("material.vk_descriptor_set_<operation>" with its values); on a renderer of another API they
    // change nothing. add_texture writes the entry's index in the set to `out` (nothing on other
    // APIs); the values are the binding point, the texture's index in the list, the set, the shader
    // stages and a reserved value. A texture index past the list adds nothing.
    bool vk_descriptor_set_add_all_textures(Renderer* renderer, i32 first_binding, i32 set, i32 stages,
                                            i32 reserved);
    bool vk_descriptor_set_add_texture(Renderer* renderer, i32 binding, u64 texture, i32 set, i32 stages,
                                       i32 reserved, u64* out);
    bool vk_descriptor_set_update_all_textures(Renderer* renderer);
    bool vk_descriptor_set_copy_to(Material* target);
    bool vk_descriptor_set_bind(Renderer* renderer);
    u64 vk_descriptor_set_size() const { return descriptors_.size(); }

private:
    struct Descriptor {
        i32 binding;
        u32 texture_id;
    };

    GpuProgram* program_ = nullptr;
    std::vector<Texture*> textures_;
    u64 unit_offset_ = 0;
    u64 units_bound_ = 0;  // by the last bind, from the offset
    bool fixed_colours_ = true;
    Colour4 ambient_{0.2f, 0.2f, 0.2f, 1.0f};
    Colour4 diffuse_{0.8f, 0.8f, 0.8f, 1.0f};
    Colour4 specular_{0.0f, 0.0f, 0.0f, 1.0f};
    f32 opacity_ = 1.0f;
    f32 shininess_ = 0.0f;
    std::vector<Descriptor> descriptors_;
};

}  // namespace tdc
