/*
 * Implements the records that stand for the things of a scene, and the sharing of core nodes
 * between them and the core library. A record starts with a fresh id and a name built from it;
 * attaching a core node replaces that id with the node's, and the owning registry's maps and name
 * index follow under its lock. The node pointer is atomic, so that it can be read without that
 * lock. Letting go of a node ends in `release_core_node`, which also turns to the core managers.
 * The kinds with data of their own follow, shader stages with change detection being the largest.
 */
#include "engine/registry_records.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "engine/scene_registry.h"
#include "tdc/resource.h"
#include "tdc/thread.h"
#include "tdn/script.h"

namespace tdn {

namespace {

// Atomic because plugin loading may swap it while another thread releases a texture.
std::atomic<TextureDataRelease> g_texture_data_release{nullptr};

// Every record is named at construction, most of them again right after: no formatting here.
std::string numbered_name(std::string_view prefix, u32 id) {
    // A u32 has at most 10 digits (4294967295), so `to_chars` can't run out of room and its error
    // code needs no check. It writes no terminating zero, hence the explicit length below.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    std::string text;
    text.reserve(prefix.size() + static_cast<size_t>(end - digits));
    text.append(prefix).append(digits, static_cast<size_t>(end - digits));
    return text;
}

}  // namespace

// The type and the texture cast are taken before `release`, since the node may be gone once its
// count reaches zero. The plugin's data goes first for the same reason: its key is read from the
// texture itself.
void release_core_node(tdc::Renderer* renderer, tdc::Node* node) {
    const u32 type = node->get_type();
    auto* texture = node->is_type_of(tdc::NODE_TYPE_TEXTURE) ? dynamic_cast<tdc::Texture*>(node) : nullptr;
    if (texture) release_texture_plugin_data(texture);
    // Zero or less means that this was the last reference: nothing may touch `node` after it.
    // Above zero the node still lives, and the manager of its type is asked to let go as well.
    if (node->release(renderer, nullptr) <= 0) return;
    switch (type) {
        case tdc::NODE_TYPE_TEXTURE:
            if (texture) tdc::TextureMgr::get().release_texture(renderer, texture, nullptr);
            break;
        case tdc::NODE_TYPE_GPU_PROGRAM:
            tdc::GpuProgramMgr::get().release_resource(renderer, node);
            break;
        case tdc::NODE_TYPE_MATERIAL:
            tdc::MaterialMgr::get().release_resource(renderer, node);
            break;
        default:
            break;
    }
}

std::string record_default_name(u32 id) { return numbered_name("node_", id); }

void set_texture_data_release(TextureDataRelease release) { g_texture_data_release.store(release); }

void release_texture_plugin_data(tdc::Texture* texture) {
    // Loaded once, so that the pointer tested is the one called even if another thread sets it to
    // null in between.
    TextureDataRelease release = g_texture_data_release.load();
    if (release && texture) release(texture->get_data_ptr());
}

// `id` is declared before `name` in the class and so is initialized first; the default name
// depends on that order.
RegistryRecord::RegistryRecord(u32 kind_)
    : id(tdc::GenId::next()), kind(kind_), name(record_default_name(id)) {}

RegistryRecord::~RegistryRecord() = default;

bool RegistryRecord::clear() {
    node_.store(nullptr, std::memory_order_release);
    return true;
}

// The record is renamed through its registry rather than by assigning `name`, because the name
// index finds a record under its old name. `owner_registry_` is null for a record that no registry
// owns.
void RegistryRecord::set_name(const char* text) {
    if (!text) return;
    scene_registry_rename(owner_registry_, this, text);
    if (tdc::Node* node = core_node()) node->set_name(text);
}

void RegistryRecord::set_core_node(tdc::Renderer* renderer, tdc::Node* node) {
    tdc::Node* old = core_node();
    // Without this exit, attaching the same node again could drop its last reference before
    // `add_ref` takes a new one.
    if (old == node) return;
    SceneRegistry* registry = owner_registry_;
    tdc::OptionalLockGuard guard(registry ? &registry->lock : nullptr);
    if (old) {
        // The pointer is cleared first, so that a reader calling `core_node()` from here on gets
        // null rather than a node being released. The unmapping needs the node's id and so comes
        // before the release.
        node_.store(nullptr, std::memory_order_release);
        if (registry) scene_registry_unmap_core_node(registry, old->getid(), old);
        release_core_node(renderer, old);
    }
    if (!node) return;
    // The reference is taken before the node is published, so that a reader can't see a node the
    // record doesn't hold yet.
    node->add_ref();
    node_.store(node, std::memory_order_release);
    // A default name goes with the id, so that "node_<id>" keeps naming the record.
    const bool default_name = name == record_default_name(id);
    // `default_name` had to be worked out while `id` was still the old one. Record 12 named
    // "node_12" that takes an unnamed node 40 becomes "node_40"; one named "hero" keeps its name.
    if (registry) {
        scene_registry_rekey(registry, this, node->getid());
        scene_registry_enter_core_node(registry, node);
    } else {
        // No registry maps the record yet, so the id can be changed in place.
        id = node->getid();
    }
    // Renames go through the registry, which keeps its name index.
    if (const char* node_name = node->get_name())
        scene_registry_rename(registry, this, node_name);
    else if (default_name)
        scene_registry_rename(registry, this, record_default_name(id).c_str());
}

const char* gpu_shader_stage_name(u32 stage) {
    static constexpr const char* kNames[kGpuShaderStageCount] = {
        "vertex",  "pixel", "geometry", "tessellation control", "tessellation evaluation",
        "compute", "mesh",  "task"};
    return stage < kGpuShaderStageCount ? kNames[stage] : nullptr;
}

u32 gpu_shader_stage_from_keyword(const char* keyword) {
    // The position is the stage number, so the order must match `kNames` above: "tess_control" is
    // 3, as is "tessellation control".
    static constexpr const char* kKeywords[kGpuShaderStageCount] = {
        "vertex", "pixel", "geometry", "tess_control", "tess_eval", "compute", "mesh", "task"};
    if (!keyword) return 0;
    for (u32 s = 0; s < kGpuShaderStageCount; ++s)
        if (std::strcmp(keyword, kKeywords[s]) == 0) return s;
    return 0;
}

// For the bytes 97, 98 the sums go (97, 97), then (195, 292 % 255 = 37), which gives 37 * 256 +
// 195 = 9667. Reducing at every step keeps both sums below 255 at any length. A byte of 255 counts
// like 0, so different texts can share a checksum.
u16 fletcher16(const void* data, u64 length) {
    const auto* bytes = static_cast<const u8*>(data);
    u32 sum1 = 0, sum2 = 0;
    for (u64 i = 0; i < length; ++i) {
        sum1 = (sum1 + bytes[i]) % 255;
        sum2 = (sum2 + sum1) % 255;
    }
    return static_cast<u16>((sum2 << 8) | sum1);
}

bool GpuProgramRecord::init() {
    target_platform = "windows";
    live = false;
    absolute_path = false;
    for (GpuShaderStage& s : stages) {
        s.absolute_path = false;
        s.live_coding = false;
        s.live_coding_interval = 0.2f;
        s.last_reload_time = 0.0f;
        // The stored source stays but its checksum no longer matches (unless it is 0 itself), so
        // offering the same text again stores it and marks the stage changed.
        s.checksum = 0;
        s.changed = true;
    }
    return true;
}

i32 GpuProgramRecord::set_shader_source(const char* text, u64 length, u32 stage, bool* changed) {
    if (changed) *changed = false;
    if (!text || length == 0) return 0;
    const u32 checksum = fletcher16(text, length);
    if (stage >= kGpuShaderStageCount) return static_cast<i32>(checksum);
    GpuShaderStage& s = stages[stage];
    s.changed = false;
    // `text` needs no terminating zero, as `strnlen` stops at `length`. The checksum covers the
    // bytes after a zero byte too: offers that differ only there store the same text, yet count as
    // a change.
    const std::string_view stored(text, ::strnlen(text, length));
    // The checksum only shortcuts the comparison: equal checksums still need equal texts.
    if (s.has_source && s.checksum == checksum && s.source == stored) return static_cast<i32>(checksum);
    s.checksum = checksum;
    s.changed = true;
    s.source.assign(stored);
    s.has_source = true;
    if (changed) *changed = true;
    return static_cast<i32>(checksum);
}

void GpuProgramRecord::clear_shader_dirty(u32 stage) {
    if (stage < kGpuShaderStageCount) stages[stage].changed = false;
}

bool GpuProgramRecord::set_shader_file(const char* file, bool absolute, u32 stage) {
    if (!file || !*file) return false;
    if (stage < kGpuShaderStageCount) {
        stages[stage].file_name = file;
        stages[stage].absolute_path = absolute;
    }
    return true;
}

// The pointer is into the stage's own string and holds until the next source is stored there.
const char* GpuProgramRecord::get_shader_source(u32 stage) const {
    return stage < kGpuShaderStageCount ? stages[stage].source.c_str() : nullptr;
}

u64 GpuProgramRecord::get_shader_source_length(u32 stage) const {
    return stage < kGpuShaderStageCount ? stages[stage].source.size() : 0;
}

// The arrays are built in locals and moved in once all five exist, so a failure halfway frees them
// and leaves the members as they were. A size too large to express throws a type derived from
// `bad_alloc` and is caught too. With n = 0 the pointers are still non-null, so `has_nbody`
// answers true.
bool VertexPoolRecord::alloc_nbody(u64 n) {
    try {
        auto positions = std::make_unique<tdc::vec4[]>(n);
        auto velocities = std::make_unique<tdc::vec4[]>(n);
        auto forces = std::make_unique<tdc::vec4[]>(n);
        auto masses = std::make_unique<f32[]>(n);
        auto damping = std::make_unique<f32[]>(n);
        nbody_positions = std::move(positions);
        nbody_velocities = std::move(velocities);
        nbody_forces = std::move(forces);
        nbody_masses = std::move(masses);
        nbody_vel_damping = std::move(damping);
    } catch (const std::bad_alloc&) {
        return false;
    }
    nbody_count = n;
    return true;
}

bool TextureRecord::init() {
    pixel_format = 1;
    absolute_path = true;
    return true;
}

bool TextureRecord::clear() {
    raw_data.reset();
    raw_data_size = 0;
    return RegistryRecord::clear();
}

ScriptRecord::ScriptRecord() : RegistryRecord(kKind), script_(std::make_unique<Script>()) {}

// Defined here because `Script` is only forward declared in the header, and `unique_ptr` needs the
// full type to delete it.
ScriptRecord::~ScriptRecord() = default;

SCRIPT_LANGUAGE ScriptRecord::get_language() const { return script_->language; }

void ScriptRecord::set_filename(const char* file) { script_->set_filename(file); }

void ScriptRecord::set_source_code(const char* text) { script_->set_source_code(text); }

// Assigned directly, as no registry can have indexed the record's name during construction.
WindowRecord::WindowRecord() : RegistryRecord(kKind) { name = numbered_name("node_window_", id); }

bool WindowRecord::init() {
    settings = WindowSettings{};
    return true;
}

}  // namespace tdn
