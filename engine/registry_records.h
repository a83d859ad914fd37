#pragma once
// Registry records: the engine's entry for one thing of a scene (its id, kind, name, owner and,
// for most kinds, the core node that does the work), the kinds with data of their own, and the
// engine-side subclass of the core classes that the engine allocates.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tdc/node.h"
#include "tdc/texture.h"
#include "tdc/types.h"
#include "tdn/types.h"

namespace tdc {
class Renderer;
}

namespace tdn {

class Script;
class SceneRegistry;
struct Window3d;

using tdc::f32;
using tdc::i32;
using tdc::u16;
using tdc::u32;
using tdc::u64;
using tdc::u8;

enum RECORD_KIND : u32 {
    RECORD_KIND_WINDOW = 1,
    RECORD_KIND_OBJECT = 2,
    RECORD_KIND_CAMERA = 3,
    RECORD_KIND_GPU_PROGRAM = 4,
    RECORD_KIND_TEXTURE = 5,
    RECORD_KIND_MATERIAL = 6,
    RECORD_KIND_MESH = 7,
    RECORD_KIND_MODEL = 8,
    RECORD_KIND_FONT = 9,
    RECORD_KIND_SCRIPT = 10,
    RECORD_KIND_VERTEX_POOL = 11,
    RECORD_KIND_POLYLINE = 12,
    RECORD_KIND_SPLINE = 13,
    RECORD_KIND_SKYBOX = 14,
    RECORD_KIND_15 = 15,  // kept as a list, no creator
    RECORD_KIND_PARTICLE_SYSTEM = 16,
    RECORD_KIND_LIGHT = 17,
    RECORD_KIND_18 = 18,  // kept as a list, no creator
    RECORD_KIND_GRID = 19,
    RECORD_KIND_GPU_BUFFER = 20,
};
inline constexpr u32 kRecordKindCount = 20;

// "node_<id>" (the id is unsigned: ids from 2^31 up stay positive).
std::string record_default_name(u32 id);

// A node without a record of its own (a core-made child, a particle system's emitter or action)
// entered by id under a record's node. Only compared, never followed: the node may be gone.
struct RecordLessNode {
    u32 id;
    const tdc::Node* node;
    u32 parent;  // the id of the node it was found under
};

class RegistryRecord {
public:
    // A fresh id from the core library's id source, named after it; kind 0 until a kind sets it.
    explicit RegistryRecord(u32 kind = 0);
    // Frees the record's own data; never touches the core node (the registry detaches it first).
    virtual ~RegistryRecord();
    RegistryRecord(const RegistryRecord&) = delete;
    RegistryRecord& operator=(const RegistryRecord&) = delete;

    virtual bool init() { return true; }
    // Called just before the registry destroys the record: forgets the core node without
    // releasing it.
    virtual bool clear();
    virtual void set_active(bool on) { active = on; }
    // The data of a script record; null for every other kind.
    virtual Script* script() { return nullptr; }

    // A null name changes nothing; the core node, when there is one, takes the name too.
    void set_name(const char* text);

    // Releases the held node (through its manager when others still hold it) and attaches the new
    // one, taking a reference: the record takes the node's id, and its name when it has one. A
    // record that its registry owns is re-keyed in that registry's maps under its lock.
    void set_core_node(tdc::Renderer* renderer, tdc::Node* node);
    tdc::Node* core_node() const { return node_.load(std::memory_order_acquire); }

    u32 id;
    u32 kind;
    bool compiled = false;
    bool active = true;
    std::string name;
    std::string window_name;
    u32 owner_key = 0;  // id of the window whose renderer holds the GPU side; 0 for the scene
    u32 layer = 0;
    // The nodes without a record entered under this record's node, so that its kill and its purge
    // take their ids out of every map (scene_registry_unmap_record_less). Changed under the scene
    // registry's lock.
    std::vector<RecordLessNode> record_less_nodes;

private:
    friend struct RegistryLink;
    // Other threads' copies may read the node while a kill detaches it.
    std::atomic<tdc::Node*> node_{nullptr};
    SceneRegistry* owner_registry_ = nullptr;  // the registry that owns the record, while it does
};

// The record as its kind's class, or null for another kind.
template <class T>
T* record_cast(RegistryRecord* record) {
    return record && record->kind == T::kKind ? dynamic_cast<T*>(record) : nullptr;
}

class CameraRecord : public RegistryRecord {
public:
    static constexpr u32 kKind = RECORD_KIND_CAMERA;
    CameraRecord() : RegistryRecord(kKind) {}
    // The camera's state lives in its core camera: the record itself has no defaults to restore.
    bool init() override { return true; }
};

inline constexpr u32 kGpuShaderStageCount = 8;

// "vertex", "pixel", ... for the stages 0 to 7, as messages name them; null otherwise.
const char* gpu_shader_stage_name(u32 stage);
// The stage of an update call's keyword ("vertex", "pixel", "geometry", "tess_control",
// "tess_eval", "compute", "mesh", "task", compared exactly); 0 for any other text and for null.
u32 gpu_shader_stage_from_keyword(const char* keyword);
// The Fletcher-16 checksum of the bytes.
u16 fletcher16(const void* data, u64 length);

// One stage slot of a GPU program. The live-coding flag is switched by scripts on any thread and
// read by every window's live-coding poll; the rest changes under the scene registry's lock
// once the record is registered.
struct GpuShaderStage {
    bool has_source = false;
    std::string source;  // the text up to its first zero byte
    std::string file_name;
    bool absolute_path = false;
    std::atomic<bool> live_coding{false};
    f32 live_coding_interval = 0.2f;
    f32 last_reload_time = 0.0f;
    u32 checksum = 0;
    bool changed = true;
};

class GpuProgramRecord : public RegistryRecord {
public:
    static constexpr u32 kKind = RECORD_KIND_GPU_PROGRAM;
    GpuProgramRecord() : RegistryRecord(kKind) {}
    // Restores the settings and stage flags; sources and file names stay.
    bool init() override;

    // Offers `length` bytes (zero bytes included) to a stage: they are stored (up to their first
    // zero byte) and the stage is marked changed when they differ from the stored ones; otherwise
    // the stage is marked unchanged. Equal checksums alone do not count as equal: an edit whose
    // checksum collides is still stored. Answers the checksum of the bytes (0 for no text or a
    // length of 0, which change nothing); `changed`, when given, tells whether they were stored.
    i32 set_shader_source(const char* source, u64 length, u32 stage, bool* changed = nullptr);
    void clear_shader_dirty(u32 stage);
    bool set_shader_file(const char* file_name, bool absolute, u32 stage);
    // The stored text, empty when none was stored; null for a stage outside 0..7.
    const char* get_shader_source(u32 stage) const;
    u64 get_shader_source_length(u32 stage) const;

    std::string target_platform = "windows";
    std::string source;
    std::string file_name;
    bool absolute_path = false;
    std::string zip_file_name;
    std::atomic<bool> live{false};  // set by the scene build when some stage has live coding on
    std::string last_error;         // of the last failed validation of a stage
    bool built = false;             // a creation at run time built the program
    std::array<GpuShaderStage, kGpuShaderStageCount> stages{};
};

class TextureRecord : public RegistryRecord {
public:
    static constexpr u32 kKind = RECORD_KIND_TEXTURE;
    TextureRecord() : RegistryRecord(kKind) {}
    bool init() override;
    // Frees the raw data and forgets the core node.
    bool clear() override;

    std::string file_name;
    bool absolute_path = true;
    std::unique_ptr<u8[]> raw_data;
    u64 raw_data_size = 0;
    i32 pixel_format = 1;
};

class ModelRecord : public RegistryRecord {
public:
    static constexpr u32 kKind = RECORD_KIND_MODEL;
    ModelRecord() : RegistryRecord(kKind) {}
};

// A vertex pool's record: its core node is a tdc::VertexPool. A pool made for the n-body
// simulation also holds one entry per vertex in each of the five arrays (null otherwise), made
// with the record and never resized; masses and damping factors start at 0.
class VertexPoolRecord : public RegistryRecord {
public:
    static constexpr u32 kKind = RECORD_KIND_VERTEX_POOL;
    VertexPoolRecord() : RegistryRecord(kKind) {}
    // The five arrays of n entries; false (and none of them) when memory runs out.
    bool alloc_nbody(u64 n);
    bool has_nbody() const { return nbody_positions != nullptr; }
    u64 nbody_count = 0;
    std::unique_ptr<tdc::vec4[]> nbody_positions;
    std::unique_ptr<tdc::vec4[]> nbody_velocities;
    std::unique_ptr<tdc::vec4[]> nbody_forces;
    std::unique_ptr<f32[]> nbody_masses;
    std::unique_ptr<f32[]> nbody_vel_damping;
};

// A script record has no core node: its id is the one drawn at construction.
class ScriptRecord : public RegistryRecord {
public:
    static constexpr u32 kKind = RECORD_KIND_SCRIPT;
    ScriptRecord();
    ~ScriptRecord() override;

    Script* script() override { return script_.get(); }
    Script* get_script() { return script_.get(); }
    SCRIPT_LANGUAGE get_language() const;
    // Null or empty changes nothing.
    void set_filename(const char* file_name);
    // Null or empty changes nothing; the text is kept followed by two zero bytes.
    void set_source_code(const char* text);

private:
    std::unique_ptr<Script> script_;
};

// The window settings of a scene file, with their defaults.
struct WindowSettings {
    std::string title = "Tordane demo";
    std::string renderer_options;
    bool resizable = true;
    i32 style = 1;
    bool menubar = false;
    bool build_opengl_extensions_list = true;
    bool display_progress_bar = false;
    i32 init_delay = 0;
    i32 gl_version_major = 2;
    i32 gl_version_minor = 1;
    bool gl_core_profile = false;
    bool gl_debug_profile = false;
    bool gl_forward_compatible = false;
    bool gl_context_no_error = false;
    bool gl_context_robustness = false;
    bool gl_context_release_none = false;
    bool double_buffer = true;
    bool sw_renderer = false;
    i32 width = 800;
    i32 width2 = 800;
    i32 height = 600;
    i32 height2 = 600;
    i32 x_offset = -1;
    i32 y_offset = -1;
    std::string msaa = "Off";
    std::string renderer_type = "OpenGL";
    u64 gpu_index = 0;
    i32 color_bits = 32;
    i32 depth_bits = 24;
    std::string shared_window;
    bool fullscreen = false;
    bool update_title_bar = true;
    bool use_desktop_resolution = false;
    f32 alpha = 1.0f;
    i32 rpi_alpha_flag = 1;
    f32 dpi_scale = -1.0f;
    i32 render_timer_interval = -1;
    bool separate_render_thread = true;
    bool osx_syphon_enabled = true;
    bool vsync = true;
    i32 vk_present_mode = 0;
    i32 vk_max_concurrent_frames = 0;
    std::string vulkan_instance_layers;
    std::string vulkan_instance_extensions;
    std::string vulkan_device_layers;
    std::string vulkan_device_extensions;
    std::array<std::string, 6> python3_homes;  // 3.7 to 3.12
};

// A window of the scene file (no core node), named "node_window_<id>".
class WindowRecord : public RegistryRecord {
public:
    static constexpr u32 kKind = RECORD_KIND_WINDOW;
    WindowRecord();
    bool init() override;

    WindowSettings settings;
    Window3d* window = nullptr;  // the 3D window connected to the record, not owned
};

// The engine-side subclass of a core class: the engine allocates it, and its deleting destructor
// (the only operation it changes) frees it with the engine's allocator again.
template <class Core>
class OwnedNode final : public Core {
public:
    // The core class's constructor arguments (a shape's vertex format) pass through.
    template <class... Args>
    explicit OwnedNode(Args&&... args) : Core(std::forward<Args>(args)...) {}
    ~OwnedNode() override = default;
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* block) { ::operator delete(block); }
};

// Drops one reference of a core node; when others still hold it, the core manager of its type
// (textures, GPU programs, materials) lets go of it too.
void release_core_node(tdc::Renderer* renderer, tdc::Node* node);

// While an "ImageMagick" plugin is bound, plugin loading hands in its operation that frees what
// the plugin keeps for a texture's data (tdc::Texture::get_data_ptr); null otherwise.
using TextureDataRelease = void (*)(const void* data);
void set_texture_data_release(TextureDataRelease release);
// Lets the image plugin, when one is loaded, free what it made for the texture.
void release_texture_plugin_data(tdc::Texture* texture);

}  // namespace tdn
