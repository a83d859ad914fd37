// GPU program operations beyond building and binding: empty programs completed stage by stage,
// attribute locations, compiler threads and compute dispatches.

#include <cstring>
#include <string>

#include "gl_programs.h"
#include "tdc/log.h"

namespace tdc {

// link calls this before glLinkProgram, so that locations recorded by bind_attrib_location also
// hold in a newly built program. It takes mutex_ itself, and the callers do not hold it. A name
// the program does not use is harmless.
void GlPrograms::bind_attribs(const GlFunctions& gl, u32 program, u32 data_id) {
    std::lock_guard lock(mutex_);
    auto it = attrib_bindings_.find(data_id);
    if (it == attrib_bindings_.end()) return;
    for (const auto& [name, location] : it->second)
        gl.glBindAttribLocation(program, static_cast<GLuint>(location), name.c_str());
}

// Null data, a program never built and a build of another context group all end in 0 with the same
// trace. The lock covers the lookup only, not the caller's use of the name.
u32 GlPrograms::usable_build(const GlRenderWindow& w, GpuProgramData* data, const char* operation) {
    std::lock_guard lock(mutex_);
    const u32 name = data ? programs_.name_for(data->get_id(), &w) : 0;
    if (!name)
        LogMgr::get().tracef_error("GL renderer: %s: program %u has no build of this context group",
                                   operation, data ? data->get_id() : 0);
    return name;
}

// The program object is stored without being linked. It has no active attributes yet, and a later
// create replaces it with a linked one.
bool GlPrograms::create_empty(GpuProgramData* data) {
    if (!data) return false;
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_create_empty");
    if (!w) return false;
    const GLuint program = w->gl_.glCreateProgram();
    if (!program) {
        data->set_info_log("no program object");
        return false;
    }
    return store(*w, data, program);
}

bool GlPrograms::add_shader(GpuProgramData* data, u32 stage, const u8* bytes, u64 size) {
    if (!data || !bytes || stage >= kGpuShaderStageCount) return false;
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_add_shader_from_buffer");
    if (!w) return false;
    const char* text = reinterpret_cast<const char*>(bytes);
    // Compiled on its own first, so that a bad stage is refused before it joins the program.
    char error[4096] = {};
    if (!compile_shader_stage(stage, text, error, sizeof(error))) {
        data->set_shader_info_log(stage, error, sizeof(error));
        return false;
    }
    // The source is stored before any link, because create builds from all the sources held by the
    // data. The earlier message of this stage is cleared with it.
    data->set_shader_source(stage, text, size);
    data->set_shader_info_log(stage, nullptr, 0);
    // A link waits for a vertex or compute stage. A pixel stage added first is only stored and
    // gives true; the vertex stage added next links both. Each further stage links everything
    // again.
    const bool linkable =
        data->get_shader_source(GPU_SHADER_TYPE_VERTEX) || data->get_shader_source(GPU_SHADER_TYPE_COMPUTE);
    return !linkable || create(data);
}

bool GlPrograms::set_max_compiler_threads(u32 count) {
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_set_max_compiler_threads");
    if (!w) return false;
    // Without the extension the driver compiles as it always does: the count is only a hint.
    if (w->gl_.glMaxShaderCompilerThreadsARB) w->gl_.glMaxShaderCompilerThreadsARB(count);
    return true;
}

bool GlPrograms::bind_attrib_location(GpuProgramData* data, const char* name, i32 location) {
    // OpenGL takes the location as unsigned, so a negative one would turn into a huge index.
    if (!data || !name || !*name || location < 0) return false;
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_bind_vertex_attrib_location");
    if (!w) return false;
    const u32 program = usable_build(*w, data, "gpu_program_bind_vertex_attrib_location");
    if (!program) return false;
    {
        std::lock_guard lock(mutex_);
        // The location is recorded before the link and stays recorded whatever its outcome. create
        // and update_shader build new program objects, which get it from here through
        // bind_attribs.
        attrib_bindings_[data->get_id()][name] = location;
    }
    const GlFunctions& gl = w->gl_;
    gl.glBindAttribLocation(program, static_cast<GLuint>(location), name);
    // The location takes effect with the next link, which is now.
    gl.glLinkProgram(program);
    GLint status = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    // A link resets the program's uniforms: the recorded values go again.
    if (status != GL_TRUE) return false;
    for (const RecordedUniform& u : data->recorded_uniforms())
        set_uniform(data, u.name.c_str(), u.type, u.components, u.count, u.bytes.data());
    return true;
}

// The result is -1 for a missing argument, window or build as well as for a name that is no active
// attribute.
i32 GlPrograms::attrib_location(GpuProgramData* data, const char* name) {
    if (!data || !name) return -1;
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_get_vertex_attrib_location");
    if (!w) return -1;
    const u32 program = usable_build(*w, data, "gpu_program_get_vertex_attrib_location");
    return program ? w->gl_.glGetAttribLocation(program, name) : -1;
}

bool GlPrograms::run_compute(GpuProgramData* data, u32 x, u32 y, u32 z) {
    if (!data) return false;
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_run_compute");
    if (!w) return false;
    const GlFunctions& gl = w->gl_;
    const u32 counts[3] = {x, y, z};
    for (GLuint axis = 0; axis < 3; ++axis) {
        GLint limit = 0;
        gl.glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_COUNT, axis, &limit);
        // OpenGL refuses a dispatch above the limit of any axis, and a count of 0 would run
        // nothing. With a limit of 65535, 65535 passes and 65536 is refused.
        if (counts[axis] == 0 || counts[axis] > static_cast<u32>(limit)) {
            LogMgr::get().tracef_error(
                "GL renderer: gpu_program_run_compute: %u work groups on axis %u (1 to %d)", counts[axis],
                axis, limit);
            return false;
        }
    }
    const u32 program = usable_build(*w, data, "gpu_program_run_compute");
    if (!program) return false;
    GLint before = 0;
    // The program in use is put back after the dispatch, so the context still matches what bind
    // recorded as current.
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &before);
    gl.glUseProgram(program);
    gl.glDispatchCompute(x, y, z);
    // Shader writes to buffers and images are not ordered against later commands by themselves.
    // The barrier makes them visible to whatever reads the results next, without waiting on the
    // CPU.
    gl.glMemoryBarrier(GL_ALL_BARRIER_BITS);
    gl.glUseProgram(static_cast<GLuint>(before));
    return true;
}

}  // namespace tdc
