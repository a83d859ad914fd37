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

#include <array>
#include <mutex>
#include <optional>
#include <string>

#include "tdc/types.h"

namespace tdc {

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

// One program's stage texts and logs. Renderers keep their objects for a program under its id.
// Texts handed out stay valid until that entry changes; entries change under the data's lock.
class GpuProgramData {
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
    // The link log of the last build; empty when there is none.
    const char* get_info_log() const;
    void set_info_log(const char* text);

  private:
    const u32 id_;
    mutable std::mutex mutex_;
    std::array<std::optional<std::string>, kGpuShaderStageCount> sources_;
    std::array<std::optional<std::string>, kGpuShaderStageCount> logs_;
    std::string info_log_;
};

// Whether `data` is a live data object with that id (renderers keep ids, not lifetimes).
bool gpu_program_data_is_live(const GpuProgramData* data, u32 id);

// The stage of a program-file header keyword ("vertex" .. "task"); none for anything else.
std::optional<u32> gpu_program_file_stage(const std::string& keyword);

// Splits a program file's text into its stage texts (see the top of this file). False, with the
// reason in `error`, for a text the format refuses.
using GpuProgramStageTexts = std::array<std::optional<std::string>, kGpuShaderStageCount>;
bool parse_gpu_program_file(const char* text, u64 length, GpuProgramStageTexts* stages, std::string* error);

}  // namespace tdc
