/*
 * Compiles shader stages from GLSL text or SPIR-V, links them into programs and keeps one build
 * per program data id, tied to the context group it was made in. create and update_shader gather
 * the stage texts, pass them to link and hand the result to store, so a failed link leaves the
 * earlier build in place. store also notes which vertex arrays the program reads, and bind
 * publishes that note with the program it makes current. The maps and the current program are
 * guarded by mutex_; the arrays of the current program sit in one atomic value that is read
 * without the lock.
 */
#include "gl_programs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gl_spirv.h"
#include "tdc/log.h"
#include "tdc/text.h"

namespace tdc {

namespace {

// Stage codes in the engine's order: vertex, pixel, geometry, tessellation control and evaluation,
// compute, mesh, task.
GLenum stage_of(u32 type) {
    // The stage code is the index, so the order must not change. A code past the end gives 0,
    // which both compile functions report as an unknown stage.
    static const GLenum stages[] = {GL_VERTEX_SHADER,       GL_FRAGMENT_SHADER,        GL_GEOMETRY_SHADER,
                                    GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_COMPUTE_SHADER,
                                    GL_MESH_SHADER_NV,      GL_TASK_SHADER_NV};
    return type < sizeof(stages) / sizeof(stages[0]) ? stages[type] : 0;
}

void delete_program(const GlFunctions& gl, u32 name) { gl.glDeleteProgram(name); }

// Locations an attribute of the type takes, one per matrix column.
GLint locations_of(GLenum type) {
    // The first number in a type's name is its column count, so GL_FLOAT_MAT2x4 takes 2 locations
    // and GL_FLOAT_MAT4x2 takes 4. Vectors and scalars take one.
    switch (type) {
        case GL_FLOAT_MAT2:
        case GL_FLOAT_MAT2x3:
        case GL_FLOAT_MAT2x4:
        case GL_DOUBLE_MAT2:
        case GL_DOUBLE_MAT2x3:
        case GL_DOUBLE_MAT2x4:
            return 2;
        case GL_FLOAT_MAT3:
        case GL_FLOAT_MAT3x2:
        case GL_FLOAT_MAT3x4:
        case GL_DOUBLE_MAT3:
        case GL_DOUBLE_MAT3x2:
        case GL_DOUBLE_MAT3x4:
            return 3;
        case GL_FLOAT_MAT4:
        case GL_FLOAT_MAT4x2:
        case GL_FLOAT_MAT4x3:
        case GL_DOUBLE_MAT4:
        case GL_DOUBLE_MAT4x2:
        case GL_DOUBLE_MAT4x3:
            return 4;
        default:
            return 1;
    }
}

// The arrays among the linked program's active attributes.
GlPrograms::ArraysRead arrays_read_by(const GlFunctions& gl, GLuint program) {
    // The position in this list is the bit in `built_ins`: gl_Vertex sets bit 0 and
    // gl_MultiTexCoord0 bit 3. Reordering it changes the meaning of the mask.
    static constexpr const char* kNames[] = {"gl_Vertex", "gl_Normal", "gl_Color", "gl_MultiTexCoord0"};
    GLint count = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    GlPrograms::ArraysRead read{0, 0};
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
        // Built-in attributes have no generic location, so they are sorted out before the location
        // query, whose -1 would otherwise end the scan.
        if (std::strncmp(name, "gl_", 3) == 0) {
            for (u32 b = 0; b < std::size(kNames); ++b)
                if (std::strcmp(name, kNames[b]) == 0) read.built_ins |= 1u << b;
            continue;
        }
        // A name that does not locate (one longer than the buffer) makes every location count.
        const GLint location = gl.glGetAttribLocation(program, name);
        if (location < 0) return {};
        // A mat4 at location 4 takes 4 locations and sets bits 4 to 7, or 0xF0. An array of three
        // vec4 at location 2 sets bits 2 to 4, or 0x1C.
        const GLint taken = locations_of(type) * std::max(size, 1);
        // The mask has 32 bits; stopping at 32 also keeps the shift defined.
        for (GLint l = location; l < location + taken && l < 32; ++l) read.generic |= 1u << l;
    }
    return read;
}

// Both masks share one value so that a reader gets a matching pair. Built-ins 1 and generic 3
// become 0x0000000100000003.
u64 packed(const GlPrograms::ArraysRead& read) { return u64{read.built_ins} << 32 | read.generic; }

// The stage's shader object, or 0 with the driver's message in `log` (or why the stage was not
// even tried, with `refused` set).
GLuint compile_stage(const GlFunctions& gl, bool mesh_shaders, u32 type, const char* source, std::string* log,
                     bool* refused) {
    *refused = true;
    // `refused` stays true until a shader object exists. It lets compile_shader_stage tell a stage
    // that was not tried, which it traces, from one the driver rejected, whose message only goes
    // back to the caller.
    const GLenum stage = stage_of(type);
    const char* refusal = nullptr;
    if (!source)
        refusal = "no shader source";
    else if (!stage)
        refusal = "unknown shader stage";
    else if ((type == 6 || type == 7) && !mesh_shaders)
        refusal = "mesh and task shaders are not supported by this driver";
    if (refusal) {
        *log = refusal;
        return 0;
    }
    const GLuint shader = gl.glCreateShader(stage);
    if (!shader) {
        *log = "no shader object";
        return 0;
    }
    *refused = false;
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one character is reserved, so text[0] can be read even when the driver reports no
    // message; the fixed text is used then.
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    gl.glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    *log = text[0] ? text.c_str() : "the stage did not compile";
    gl.glDeleteShader(shader);
    return 0;
}

// A GL SPIR-V stage: validated first (outside input never reaches the driver unchecked), then
// handed over as a binary and specialised with entry "main".
GLuint compile_spirv_stage(const GlFunctions& gl, bool mesh_shaders, u32 type, const u8* bytes, u64 size,
                           std::string* log) {
    const GLenum stage = stage_of(type);
    if (!stage) {
        *log = "unknown shader stage";
        return 0;
    }
    if ((type == 6 || type == 7) && !mesh_shaders) {
        *log = "mesh and task shaders are not supported by this driver";
        return 0;
    }
    // The entry point is null when the driver lacks the extension, so it must be tested before it
    // is called below.
    if (!gl.glSpecializeShaderARB) {
        *log = "this driver takes no SPIR-V stages";
        return 0;
    }
    if (!gl_spirv_validate(bytes, size, log)) return 0;
    const GLuint shader = gl.glCreateShader(stage);
    if (!shader) {
        *log = "no shader object";
        return 0;
    }
    // Loading the binary does not compile it. The compile status becomes true only when
    // glSpecializeShaderARB succeeds, so it is asked for after that call.
    gl.glShaderBinary(1, &shader, GL_SHADER_BINARY_FORMAT_SPIR_V_ARB, bytes, static_cast<GLsizei>(size));
    gl.glSpecializeShaderARB(shader, "main", 0, nullptr, nullptr);
    GLint compiled = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    gl.glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    *log = text[0] ? text.c_str() : "the SPIR-V stage did not specialise";
    gl.glDeleteShader(shader);
    return 0;
}

}  // namespace

// A trial compile: the shader is deleted at once and nothing is stored. `error` receives the
// reason on failure and an empty text on success, so a caller's buffer does not keep an old
// message.
bool GlPrograms::compile_shader_stage(u32 type, const char* source, char* error, u32 error_size) {
    const GlRenderWindow* w = GlBinding::current();
    if (!w) {
        LogMgr::get().tracef_warning(
            "GL renderer: compile_shader_stage (stage %u): no current OpenGL context", type);
        utils::copy_text_to_caller(error, error_size, "no current OpenGL context");
        return false;
    }
    std::string log;
    bool refused = false;
    const GLuint shader = compile_stage(w->gl_, w->mesh_shaders_, type, source, &log, &refused);
    if (!shader) {
        if (refused)
            LogMgr::get().tracef_warning("GL renderer: compile_shader_stage (stage %u): %s", type,
                                         log.c_str());
        utils::copy_text_to_caller(error, error_size, log.c_str());
        return false;
    }
    utils::copy_text_to_caller(error, error_size, "");
    w->gl_.glDeleteShader(shader);
    return true;
}

// Builds a new program object and leaves the stored one alone. On success the caller owns
// `*program`; on failure it is 0, with the messages left in `data`.
bool GlPrograms::link(const GlRenderWindow& w, const StageTexts& texts, GpuProgramData* data, u32* program,
                      const char* operation) {
    const GlFunctions& gl = w.gl_;
    std::array<GLuint, kGpuShaderStageCount> shaders{};
    bool ok = true;
    bool any = false;
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) {
        u64 binary_size = 0;
        const u8* binary = data->get_gl_spirv_binary(s, &binary_size);
        // An empty text counts as none. A stage with both text and binary is built from its text,
        // and one with neither is left out.
        if ((!texts[s] || !*texts[s]) && !binary) continue;
        any = true;
        std::string log;
        bool refused = false;
        if (texts[s] && *texts[s])
            shaders[s] = compile_stage(gl, w.mesh_shaders_, s, texts[s], &log, &refused);
        else
            shaders[s] = compile_spirv_stage(gl, w.mesh_shaders_, s, binary, binary_size, &log);
        if (!shaders[s]) {
            // The loop goes on after a failed stage, so one call records the messages of all the
            // stages that are wrong.
            data->set_shader_info_log(s, log.c_str(), log.size());
            ok = false;
        }
    }
    if (!any) {
        data->set_info_log("no stage to build");
        ok = false;
    }
    GLuint linked = 0;
    if (ok) {
        linked = gl.glCreateProgram();
        for (GLuint shader : shaders)
            if (shader) gl.glAttachShader(linked, shader);
        // A program that declares the default attributes by name reads them where drawables put them.
        for (const DefaultVertexAttrib& a : kDefaultVertexAttribs)
            gl.glBindAttribLocation(linked, a.location, a.name);
        // The program's own locations come after the defaults, because a later
        // glBindAttribLocation for the same name replaces the earlier one.
        bind_attribs(gl, linked, data->get_id());
        gl.glLinkProgram(linked);
        GLint status = GL_FALSE;
        gl.glGetProgramiv(linked, GL_LINK_STATUS, &status);
        if (status == GL_TRUE) {
            data->set_info_log("");
        } else {
            GLint length = 0;
            gl.glGetProgramiv(linked, GL_INFO_LOG_LENGTH, &length);
            std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
            gl.glGetProgramInfoLog(linked, static_cast<GLsizei>(log.size()), nullptr, log.data());
            data->set_info_log(log[0] ? log.c_str() : "the program did not link");
            LogMgr::get().tracef_error("GL renderer: %s: program %u did not link: %s", operation,
                                       data->get_id(), log.c_str());
            gl.glDeleteProgram(linked);
            linked = 0;
            ok = false;
        }
    }
    // Attached shaders go with the program.
    for (GLuint shader : shaders)
        if (shader) gl.glDeleteShader(shader);
    *program = linked;
    return ok;
}

// Takes over `program`. The attributes are read before the lock is taken; the note and the build
// then change under one lock, so bind never pairs a new build with an old note.
bool GlPrograms::store(const GlRenderWindow& w, GpuProgramData* data, u32 program) {
    const ArraysRead read = program ? arrays_read_by(w.gl_, program) : ArraysRead{};
    std::lock_guard lock(mutex_);
    arrays_read_[data->get_id()] = read;
    // The replaced build may be in use. OpenGL then keeps it until another program is bound, so
    // current_read_ still describes the context and is left as it is.
    programs_.store(data->get_id(), w, program, delete_program);
    return true;
}

bool GlPrograms::create(GpuProgramData* data) {
    if (!data) {
        LogMgr::get().tracef_error("GL renderer: gpu_program_create: no program data");
        return false;
    }
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_create");
    if (!w) {
        data->set_info_log("no current OpenGL context");
        return false;
    }
    StageTexts texts{};
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) texts[s] = data->get_shader_source(s);
    u32 program = 0;
    // store runs only after a successful link, so a program that stops building keeps its last
    // working build.
    return link(*w, texts, data, &program, "gpu_program_create") && store(*w, data, program);
}

// The new text reaches `data` only after the link succeeded. Until then the old source and the old
// build both stay, though the messages in `data` are already those of this attempt.
bool GlPrograms::update_shader(GpuProgramData* data, u32 stage, const char* text, u64 length) {
    if (!data || !text || stage >= kGpuShaderStageCount) {
        LogMgr::get().tracef_error("GL renderer: update_gpu_program_shader: %s",
                                   !data ? "no program data" : (!text ? "no text" : "no such stage"));
        return false;
    }
    const GlRenderWindow* w = GlBinding::current_for("update_gpu_program_shader");
    if (!w) return false;
    // The copy ends at the first zero byte or at `length`, so the text need not be terminated. It
    // must outlive the link, which reads it through `texts`.
    const std::string replacement(text, ::strnlen(text, length));
    StageTexts texts{};
    for (u32 s = 0; s < kGpuShaderStageCount; ++s) texts[s] = data->get_shader_source(s);
    texts[stage] = replacement.c_str();
    u32 program = 0;
    if (!link(*w, texts, data, &program, "update_gpu_program_shader")) return false;
    data->set_shader_source(stage, replacement.c_str(), replacement.size());
    return store(*w, data, program);
}

bool GlPrograms::bind(GpuProgramData* data) {
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_bind");
    if (!w) return false;
    std::unique_lock lock(mutex_);
    if (!data) {
        // Program 0 returns the context to fixed-function drawing, and the record follows it.
        w->gl_.glUseProgram(0);
        current_ = nullptr;
        current_id_ = 0;
        current_read_ = packed(ArraysRead{});
        return true;
    }
    const GroupObject* build = programs_.find(data->get_id());
    if (!build || !build->name) {
        // The failed build was reported; a script that binds it every frame is told once.
        if (unbuilt_told_.insert(data->get_id()).second)
            LogMgr::get().tracef_warning(
                "GL renderer: gpu_program_bind: program %u has no build of this renderer", data->get_id());
        return false;
    }
    // A program name means something only within its own group; here it could belong to a
    // different program or to none.
    if (build->share_group != w->share_group_) {
        LogMgr::get().tracef_error(
            "GL renderer: gpu_program_bind: program %u belongs to another context group", data->get_id());
        return false;
    }
    w->gl_.glUseProgram(build->name);
    current_ = data;
    // The id is kept beside the pointer so that current can test whether the data still exists
    // before it hands the pointer out.
    current_id_ = data->get_id();
    const auto read = arrays_read_.find(current_id_);
    current_read_ = packed(read == arrays_read_.end() ? ArraysRead{} : read->second);
    // glUseProgram discards the subroutine choices, so they are sent again at every bind. The lock
    // is given up first, and that call runs outside it.
    lock.unlock();
    send_subroutines(data);
    return true;
}

// The data may have been destroyed since it was bound. The pointer is returned only while the pair
// of pointer and id is still live; otherwise the result is null.
GpuProgramData* GlPrograms::current() {
    std::lock_guard lock(mutex_);
    return gpu_program_data_is_live(current_, current_id_) ? current_ : nullptr;
}

// What the context has bound: a program whose data went since stays in use until another is bound.
GlPrograms::ArraysRead GlPrograms::current_arrays_read() const {
    // Relaxed order is enough because the value is complete in itself and guards no other data.
    // The high half holds the built-ins and the low half the generic locations, as packed wrote
    // them.
    const u64 read = current_read_.load(std::memory_order_relaxed);
    return {static_cast<u32>(read >> 32), static_cast<u32>(read)};
}

// With a null window the builds are forgotten without being deleted. attrib_bindings_ is kept, so
// programs created again later get their recorded locations back.
void GlPrograms::release(const GlRenderWindow* w) {
    std::lock_guard lock(mutex_);
    programs_.release(w, delete_program);
    arrays_read_.clear();
    current_ = nullptr;
    current_id_ = 0;
    current_read_ = packed(ArraysRead{});
}

}  // namespace tdc
