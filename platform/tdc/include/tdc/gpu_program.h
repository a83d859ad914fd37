#pragma once
// GPU programs of the core library: the data object of a program (its stage sources and info
// logs, which renderer operations take), and the program-file format of the manager.
//
// Program files hold every stage of one program in one text file. A stage starts with a header
// line that holds only its keyword in brackets, blanks around it allowed:
//
//     [vertex]  [pixel]  [geometry]  [tess_control]  [tess_eval]  [compute]  [mesh]  [task]
//
// The stage's text is every line after its header up to the next header or the end of the file,
// line ends included. Lines before the first header are a comment. A file without a stage, with
// a stage given twice or with a bracketed header that names no stage is refused. For example:
//
//     a red triangle
//     [vertex]
//     #version 330
//     void main() { gl_Position = vec4(0.0); }
//     [pixel]
//     #version 330
//     out vec4 colour;
//     void main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }
//
// Vertex attributes and built-in uniforms. Renderers bind the attribute names of this table to
// their locations before they link a program, so a program that declares them by name reads the
// drawables' vertices there; drawables lay their vertices out at these locations
// (tdc/vertex_layout.h). Per-vertex positions, normals, colours and first texture coordinates,
// interleaved or apart, also reach the compatibility context's built-in arrays, which GLSL reads
// as gl_Vertex, gl_Normal, gl_Color and gl_MultiTexCoord0 and the fixed pipeline draws with: a
// normal gives its first three components there, a texture coordinate at most three (its q is 1).
// The locations are those the built-in arrays alias on drivers that alias them, so both ways read
// the same data everywhere.
//
//     attribute       location  also
//     tdn_Vertex      0         gl_Vertex
//     tdn_Normal      2         gl_Normal
//     tdn_Color       3         gl_Color
//     tdn_Tangent     6
//     tdn_TexCoord0   8         gl_MultiTexCoord0
//     tdn_TexCoord1   9
//
// Built-in uniforms, fed by a drawable to the current program by name (the camera's only while
// the drawable sends camera matrices); matrices are column-major:
//
//     uniform                        type  camera
//     tdn_ModelViewProjectionMatrix  mat4
//     tdn_ModelViewMatrix            mat4
//     tdn_ProjectionMatrix           mat4
//     tdn_ModelMatrix                mat4
//     tdn_ViewMatrix                 mat4  yes
//     tdn_ViewProjectionMatrix       mat4  yes
//     tdn_CameraPosition             vec4  yes

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tdc/buffer_object.h"
#include "tdc/destroy_notice.h"
#include "tdc/types.h"

namespace tdc {

class Renderer;
// A stage's subroutine selection: uniform name, subroutine name.
using UniformSubroutines = std::vector<std::pair<std::string, std::string>>;

// Stage numbers, shared with the engine.
enum GPU_SHADER_TYPE : u32 {
    GPU_SHADER_TYPE_VERTEX = 0,
    GPU_SHADER_TYPE_PIXEL = 1,
    GPU_SHADER_TYPE_GEOMETRY = 2,
    GPU_SHADER_TYPE_TESS_CONTROL = 3,
    GPU_SHADER_TYPE_TESS_EVALUATION = 4,
    GPU_SHADER_TYPE_COMPUTE = 5,
    GPU_SHADER_TYPE_MESH = 6,
    GPU_SHADER_TYPE_TASK = 7,
};
inline constexpr u32 kGpuShaderStageCount = 8;
// Module stages of the explicit APIs: the eight above, then the ray-tracing stages (ray
// generation, any hit, closest hit, miss, intersection).
inline constexpr u32 kGpuModuleStageCount = 13;
// The largest stage text or binary a program takes, in bytes.
inline constexpr u64 kGpuStageMaxBytes = 64ull << 20;
// The first word of every SPIR-V module.
inline constexpr u32 kSpirvMagic = 0x07230203;

// The attribute table above.
enum VERTEX_ATTRIB_LOCATION : u32 {
    VERTEX_ATTRIB_POSITION = 0,
    VERTEX_ATTRIB_NORMAL = 2,
    VERTEX_ATTRIB_COLOR = 3,
    VERTEX_ATTRIB_TANGENT = 6,
    VERTEX_ATTRIB_TEXCOORD0 = 8,
    VERTEX_ATTRIB_TEXCOORD1 = 9,
};
struct DefaultVertexAttrib {
    const char* name;
    u32 location;
    const char* built_in;  // the compatibility context's array that also carries it; null for none
};
inline constexpr DefaultVertexAttrib kDefaultVertexAttribs[] = {
    {"tdn_Vertex", VERTEX_ATTRIB_POSITION, "gl_Vertex"},
    {"tdn_Normal", VERTEX_ATTRIB_NORMAL, "gl_Normal"},
    {"tdn_Color", VERTEX_ATTRIB_COLOR, "gl_Color"},
    {"tdn_Tangent", VERTEX_ATTRIB_TANGENT, nullptr},
    {"tdn_TexCoord0", VERTEX_ATTRIB_TEXCOORD0, "gl_MultiTexCoord0"},
    {"tdn_TexCoord1", VERTEX_ATTRIB_TEXCOORD1, nullptr},
};

// The uniform table above.
struct BuiltInUniform {
    const char* name;
    u32 floats;   // 16 for a mat4, 4 for a vec4
    bool camera;  // sent only while the drawable sends camera matrices
};
inline constexpr BuiltInUniform kBuiltInUniforms[] = {
    {"tdn_ModelViewProjectionMatrix", 16, false},
    {"tdn_ModelViewMatrix", 16, false},
    {"tdn_ProjectionMatrix", 16, false},
    {"tdn_ModelMatrix", 16, false},
    {"tdn_ViewMatrix", 16, true},
    {"tdn_ViewProjectionMatrix", 16, true},
    {"tdn_CameraPosition", 4, true},
};

// Value types of the renderer's gpu_program_set_uniform: 1 to 4 components of the scalar types,
// or a 3x3 or 4x4 float matrix (9 or 16 components, column-major).
enum UNIFORM_TYPE : u32 {
    UNIFORM_TYPE_INT = 1,
    UNIFORM_TYPE_UINT = 2,
    UNIFORM_TYPE_FLOAT = 3,
    UNIFORM_TYPE_DOUBLE = 4,
    UNIFORM_TYPE_UINT64 = 5,  // GL_ARB_gpu_shader_int64
    UNIFORM_TYPE_MAT3 = 6,
    UNIFORM_TYPE_MAT4 = 7,
};
// Bytes of one component of the type; 0 for no type.
u32 uniform_type_size(u32 type);
// Whether `components` values make one element of the type.
bool uniform_shape_ok(u32 type, u32 components);

// A uniform value kept by a program until its recorded values are sent.
struct RecordedUniform {
    std::string name;
    u32 type = 0;
    u32 components = 0;
    u32 count = 0;
    std::vector<u8> bytes;  // count * components values of the type
};

// The interfaces that get_interface_block_index names by their OpenGL words.
struct UniformInterface {
    const char* name;
    u32 gl_interface;  // the GLenum of glGetProgramResourceIndex
};
inline constexpr UniformInterface kUniformInterfaces[] = {
    {"GL_UNIFORM_BLOCK", 0x92E2},  {"GL_SHADER_STORAGE_BLOCK", 0x92E6}, {"GL_PROGRAM_INPUT", 0x92E3},
    {"GL_PROGRAM_OUTPUT", 0x92E4}, {"GL_BUFFER_VARIABLE", 0x92E5},      {"GL_UNIFORM", 0x92E1},
};
// The OpenGL code of an interface name; 0 for a name the table lacks.
u32 uniform_interface_code(const char* name);

// One program's stage texts and logs. Renderers keep their objects for a program under its id.
// Texts handed out stay valid until that entry changes; entries change under the data's lock.
class GpuProgramData {
    // Declared first, so destroyed last: tells the renderers that the object goes.
    DestroyNotice notice_{ResourceKind::GPU_PROGRAM, this};

public:
    GpuProgramData();
    ~GpuProgramData();
    GpuProgramData(const GpuProgramData&) = delete;
    GpuProgramData& operator=(const GpuProgramData&) = delete;

    u32 get_id() const { return id_; }

    // Null for a stage without source or outside 0..7.
    const char* get_shader_source(u32 stage) const;
    // Stores the text up to `length` bytes or its first zero byte; an empty text clears it.
    void set_shader_source(u32 stage, const char* text, u64 length);

    // Null for a stage without log or outside 0..7; an empty log is a log.
    const char* get_shader_info_log(u32 stage) const;
    // Stores the log up to `length` bytes or its first zero byte; null clears it.
    void set_shader_info_log(u32 stage, const char* text, u64 length);
    void clear_shader_info_logs();
    // The link log of the last build, or, when the build failed before linking, its stage logs
    // (as GpuProgram::get_shaders_info_log gives them); empty when there is none.
    const char* get_info_log() const;
    void set_info_log(const char* text);

    // GL SPIR-V binaries of stages 0..7, taken in place of the stage's text when present; null
    // bytes or a size of 0 clear the stage's binary.
    void set_gl_spirv_binary(u32 stage, const u8* bytes, u64 size);
    // Null for a stage without binary; `size` gets its byte count.
    const u8* get_gl_spirv_binary(u32 stage, u64* size) const;
    bool has_any_stage() const;

    // Modules of the explicit APIs for stages 0..12 (Vulkan SPIR-V, ray tracing) with their entry
    // points; a later module of a stage replaces the earlier one.
    struct Module {
        std::vector<u8> code;
        std::string entry_point;
    };
    void set_module(u32 stage, const u8* bytes, u64 size, const char* entry_point);
    // Null for a stage without module.
    const Module* get_module(u32 stage) const;

    // Direct3D stage texts (0..7) with their entry points.
    void set_d3d_source(u32 stage, const char* text, u64 length, const char* entry_point);
    const char* get_d3d_source(u32 stage) const;
    const char* get_d3d_entry_point(u32 stage) const;

    // Whether the program may be used though it was not built by a creation (an empty program).
    void set_valid(bool on) { valid_ = on; }
    bool is_valid() const { return valid_; }

    // The attribute list of name and location pairs that renderers bind before linking. With the
    // flag the list becomes the default attribute table above; without it the list is emptied.
    bool init_default_vertex_attribs(bool defaults);
    // Sets the location of a name in the list, appending a new name; false for a null or empty
    // name or a negative location.
    bool set_vertex_attrib(const char* name, i32 location);
    // The name at that position of the list; null outside it.
    const char* get_vertex_attrib_name(i32 index) const;
    std::vector<std::pair<std::string, i32>> vertex_attribs() const;

    // Uniform values kept for the next upload (gpu_program_uniforms.cpp): a value replaces the one
    // kept under its name; they stay kept after an upload, so a relink sends them again. False for
    // a shape the types refuse.
    bool record_uniform(const char* name, u32 type, u32 components, u32 count, const void* values);
    std::vector<RecordedUniform> recorded_uniforms() const;
    // Sends every kept value; false when the renderer refuses one.
    bool send_recorded_uniforms(Renderer* renderer) const;
    // The subroutine selection of each stage (0..7). OpenGL forgets a program's selection at
    // every program change, so renderers send it again after each bind.
    void select_subroutine(u32 stage, const char* uniform, const char* subroutine);
    UniformSubroutines subroutine_selection(u32 stage) const;
    bool send_subroutine_selections(Renderer* renderer) const;

    // The program's own uniform buffer, for the values of its first uniform block (block 0): made
    // through the renderer at the first write, with the size the renderer reports for that block,
    // and bound to that block's binding point whenever the program is bound (bind_gpu_buffer). A
    // write past its size, or with no block 0 to size it by, is refused with a trace.
    bool gpu_buffer_set_uniform_1i(Renderer* renderer, u64 offset, i32 value);
    bool gpu_buffer_set_uniform_1f(Renderer* renderer, u64 offset, f32 value);
    bool gpu_buffer_set_uniform_4f(Renderer* renderer, u64 offset, f32 x, f32 y, f32 z, f32 w);
    // Binds the buffer, when there is one; true when there is none.
    bool bind_gpu_buffer(Renderer* renderer);
    // Null while the buffer has not been made.
    BufferObject* get_gpu_buffer() const;

private:
    bool gpu_buffer_write(Renderer* renderer, u64 offset, u64 size, const void* bytes);
    const u32 id_;
    mutable std::mutex mutex_;
    std::array<std::optional<std::string>, kGpuShaderStageCount> sources_;
    std::array<std::optional<std::string>, kGpuShaderStageCount> logs_;
    std::string info_log_;
    std::array<std::vector<u8>, kGpuShaderStageCount> gl_spirv_;
    std::array<std::optional<Module>, kGpuModuleStageCount> modules_;
    std::array<std::optional<std::pair<std::string, std::string>>, kGpuShaderStageCount> d3d_;
    std::atomic<bool> valid_{false};
    std::vector<std::pair<std::string, i32>> attribs_;
    std::vector<RecordedUniform> uniforms_;
    std::array<UniformSubroutines, kGpuShaderStageCount> subroutines_;
    mutable std::mutex buffer_mutex_;  // after mutex_ when both are held
    BufferObjectPtr buffer_;
};

// Whether the bytes can be a SPIR-V module: a whole number of 32-bit words, at least the five of
// the header, starting with the magic number. `why` gets the reason when not.
bool spirv_module_shape_ok(const u8* bytes, u64 size, const char** why);

// Whether `data` is a live data object with that id (renderers keep ids, not lifetimes).
bool gpu_program_data_is_live(const GpuProgramData* data, u32 id);

// The one notice of a data object's end: each listener is called with the data while it is being
// destroyed, so that a renderer holding the pointer (a pipeline state) drops it. Listeners run on
// the destroying thread under the notice's lock; they must not add or remove listeners. Removal
// waits for a notice in progress.
int gpu_program_data_add_destroy_listener(std::function<void(const GpuProgramData*)> listener);
void gpu_program_data_remove_destroy_listener(int handle);

// The stage of a program-file header keyword ("vertex" .. "task"); none for anything else.
std::optional<u32> gpu_program_file_stage(const std::string& keyword);

// Splits a program file's text into its stage texts (see the top of this file). False, with the
// reason in `error`, for a text the format refuses.
using GpuProgramStageTexts = std::array<std::optional<std::string>, kGpuShaderStageCount>;
bool parse_gpu_program_file(const char* text, u64 length, GpuProgramStageTexts* stages, std::string* error);

}  // namespace tdc
