// Uniforms of the OpenGL renderer: values set by name on a program's build with glProgramUniform*
// (the program need not be bound), subroutine selections of the bound program, and the queries
// and bindings of uniform and shader-storage blocks.

#include <cstring>
#include <vector>

#include "gl_programs.h"
#include "tdc/log.h"

namespace tdc {

namespace {

// Sets `components` values of the type per element; false when the driver lacks the entry point.
bool send(const GlFunctions& gl, GLuint program, GLint location, u32 type, u32 components, GLsizei count,
          const void* values) {
    // Index into the four-entry tables below, so the scalar and vector cases need `components`
    // from 1 to 4: 3 gives index 2, the "3" variant. The 64-bit and matrix cases never read it.
    const u32 c = components - 1;
    switch (type) {
        case UNIFORM_TYPE_INT: {
            // Built anew at each call because the pointers come from the GlFunctions passed in,
            // and each window holds its own set. A static table would keep the first window's
            // entry points for the others.
            decltype(gl.glProgramUniform1iv) fns[] = {gl.glProgramUniform1iv, gl.glProgramUniform2iv,
                                                      gl.glProgramUniform3iv, gl.glProgramUniform4iv};
            // Tests the one variant about to be called, so a driver that lacks another size still
            // serves this one.
            if (!fns[c]) return false;
            fns[c](program, location, count, static_cast<const GLint*>(values));
            return true;
        }
        case UNIFORM_TYPE_UINT: {
            decltype(gl.glProgramUniform1uiv) fns[] = {gl.glProgramUniform1uiv, gl.glProgramUniform2uiv,
                                                       gl.glProgramUniform3uiv, gl.glProgramUniform4uiv};
            if (!fns[c]) return false;
            fns[c](program, location, count, static_cast<const GLuint*>(values));
            return true;
        }
        case UNIFORM_TYPE_FLOAT: {
            decltype(gl.glProgramUniform1fv) fns[] = {gl.glProgramUniform1fv, gl.glProgramUniform2fv,
                                                      gl.glProgramUniform3fv, gl.glProgramUniform4fv};
            if (!fns[c]) return false;
            fns[c](program, location, count, static_cast<const GLfloat*>(values));
            return true;
        }
        case UNIFORM_TYPE_DOUBLE: {
            decltype(gl.glProgramUniform1dv) fns[] = {gl.glProgramUniform1dv, gl.glProgramUniform2dv,
                                                      gl.glProgramUniform3dv, gl.glProgramUniform4dv};
            if (!fns[c]) return false;
            fns[c](program, location, count, static_cast<const GLdouble*>(values));
            return true;
        }
        // Sends one 64-bit value per array element whatever `components` says. The entry point
        // belongs to an ARB extension, so a driver may well lack it.
        case UNIFORM_TYPE_UINT64:
            if (!gl.glProgramUniform1ui64vARB) return false;
            gl.glProgramUniform1ui64vARB(program, location, count, static_cast<const GLuint64*>(values));
            return true;
        case UNIFORM_TYPE_MAT3:
            if (!gl.glProgramUniformMatrix3fv) return false;
            // `count` counts whole matrices, and GL_FALSE has them read column by column: two of
            // them take 18 consecutive floats.
            gl.glProgramUniformMatrix3fv(program, location, count, GL_FALSE,
                                         static_cast<const GLfloat*>(values));
            return true;
        case UNIFORM_TYPE_MAT4:
            if (!gl.glProgramUniformMatrix4fv) return false;
            gl.glProgramUniformMatrix4fv(program, location, count, GL_FALSE,
                                         static_cast<const GLfloat*>(values));
            return true;
        // A type without a case gets the same answer as a missing entry point, so set_uniform
        // traces both alike.
        default:
            return false;
    }
}

// The order of the table is the mapping: stage 0 is the vertex shader and 5 the compute shader,
// while 6 and above give 0, which set_subroutines treats as a refusal.
GLenum stage_of(u32 stage) {
    static const GLenum stages[] = {GL_VERTEX_SHADER,       GL_FRAGMENT_SHADER,        GL_GEOMETRY_SHADER,
                                    GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_COMPUTE_SHADER};
    return stage < sizeof(stages) / sizeof(stages[0]) ? stages[stage] : 0;
}

// Bytes of one value of a uniform's GL type; 0 for the types that have no size in a block.
u32 type_bytes(GLenum type) {
    // Sizes are packed, components times component bytes: a vec3 takes 3 * 4 = 12 and a dvec3 3 *
    // 8 = 24, with no padding added. A bool counts 4 because blocks store it as a 32-bit value.
    switch (type) {
        case GL_FLOAT:
        case GL_INT:
        case GL_UNSIGNED_INT:
        case GL_BOOL:
            return 4;
        case GL_FLOAT_VEC2:
        case GL_INT_VEC2:
        case GL_UNSIGNED_INT_VEC2:
        case GL_BOOL_VEC2:
        case GL_DOUBLE:
            return 8;
        case GL_FLOAT_VEC3:
        case GL_INT_VEC3:
        case GL_UNSIGNED_INT_VEC3:
        case GL_BOOL_VEC3:
            return 12;
        case GL_FLOAT_VEC4:
        case GL_INT_VEC4:
        case GL_UNSIGNED_INT_VEC4:
        case GL_BOOL_VEC4:
        case GL_DOUBLE_VEC2:
        case GL_FLOAT_MAT2:
            return 16;
        case GL_DOUBLE_VEC3:
            return 24;
        case GL_DOUBLE_VEC4:
            return 32;
        case GL_FLOAT_MAT3:
            return 36;
        case GL_FLOAT_MAT4:
            return 64;
        default:
            return 0;
    }
}

}  // namespace

// Works on the build that usable_build gives for the current window and looks the location up
// afresh at each call, so no location is kept that a relink could make stale. True means the
// values were handed to GL or the program has no such uniform.
bool GlPrograms::set_uniform(GpuProgramData* data, const char* name, u32 type, u32 components, u32 count,
                             const void* values) {
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_set_uniform");
    if (!w) return false;
    if (!data || !name || !values || count == 0 || !uniform_shape_ok(type, components)) {
        LogMgr::get().tracef_error(
            "GL renderer: gpu_program_set_uniform: no program, name or values of a known shape");
        return false;
    }
    const u32 program = usable_build(*w, data, "gpu_program_set_uniform");
    if (!program) return false;
    const GlFunctions& gl = w->gl_;
    // GL also answers -1 for a uniform the linker dropped as unused and for one inside a named
    // block, so an edit to the shader that stops using a value does not turn its setter into a
    // failure.
    const GLint location = gl.glGetUniformLocation(program, name);
    if (location < 0) return true;  // a uniform the program lacks is no fault
    // A matrix goes as one element, which keeps the table index in send at 0. A float vec3 array
    // of 5 goes with `elements` 3 and `count` 5, so 15 floats are read from `values`.
    const u32 elements = type == UNIFORM_TYPE_MAT3 || type == UNIFORM_TYPE_MAT4 ? 1 : components;
    if (!send(gl, program, location, type, elements, static_cast<GLsizei>(count), values)) {
        LogMgr::get().tracef_error(
            "GL renderer: gpu_program_set_uniform: %s: this driver lacks the entry point "
            "for its type",
            name);
        return false;
    }
    return true;
}

// UNKNOWN keeps "cannot tell" apart from MISSING: it covers no current window, no program name for
// this window and a program that is not linked. Unlike the setters it looks in programs_ directly
// instead of going through usable_build.
UniformLookup GlPrograms::find_uniform(GpuProgramData* data, const char* name) {
    const GlRenderWindow* w = GlBinding::current();
    if (!w || !data || !name) return UniformLookup::UNKNOWN;
    u32 program = 0;
    {
        // The lock covers the lookup in programs_ and ends before the GL queries.
        std::lock_guard lock(mutex_);
        program = programs_.name_for(data->get_id(), w);
    }
    if (!program) return UniformLookup::UNKNOWN;
    const GlFunctions& gl = w->gl_;
    GLint linked = GL_FALSE;
    // Asking an unlinked program for a location gives -1 and raises a GL error, so without this
    // test the answer would be MISSING and the error would stay for a later glGetError.
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) return UniformLookup::UNKNOWN;
    return gl.glGetUniformLocation(program, name) >= 0 ? UniformLookup::FOUND : UniformLookup::MISSING;
}

// GL takes the subroutine choices of a stage as one complete array and applies them to the program
// in use, with no variant that names a program. So the method insists on the bound program, fills
// the array with defaults, lays the selection over them and sends the whole.
bool GlPrograms::set_subroutines(GpuProgramData* data, u32 stage, const UniformSubroutines& selection) {
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_set_uniform_subroutines");
    if (!w || !data) return false;
    const GlFunctions& gl = w->gl_;
    const GLenum shader = stage_of(stage);
    // All the entry points are tested up front, so the steps below can call them without further
    // checks.
    if (!shader || !gl.glUniformSubroutinesuiv || !gl.glGetProgramStageiv || !gl.glGetSubroutineIndex ||
        !gl.glGetSubroutineUniformLocation || !gl.glGetActiveSubroutineUniformiv) {
        LogMgr::get().tracef_error(
            "GL renderer: gpu_program_set_uniform_subroutines: no subroutines for stage %u", stage);
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // current_ is read under mutex_. Without this test the choices would land on whatever
        // other program is in use.
        if (data != current_) {
            LogMgr::get().tracef_error(
                "GL renderer: gpu_program_set_uniform_subroutines: program %u is not bound", data->get_id());
            return false;
        }
    }
    const u32 program = usable_build(*w, data, "gpu_program_set_uniform_subroutines");
    if (!program) return false;
    GLint locations = 0;
    gl.glGetProgramStageiv(program, shader, GL_ACTIVE_SUBROUTINE_UNIFORM_LOCATIONS, &locations);
    // A stage without subroutine uniforms has nothing to set, which counts as success even if the
    // selection names some.
    if (locations <= 0) return true;
    // Every location needs a subroutine: those the selection leaves out take their first one.
    std::vector<GLuint> indices(static_cast<size_t>(locations), 0);
    for (GLint l = 0; l < locations; ++l) {
        GLint compatible = 0;
        gl.glGetActiveSubroutineUniformiv(program, shader, static_cast<GLuint>(l),
                                          GL_NUM_COMPATIBLE_SUBROUTINES, &compatible);
        // Guards list[0] below, since the list would be empty; the index stays 0.
        if (compatible <= 0) continue;
        std::vector<GLint> list(static_cast<size_t>(compatible));
        gl.glGetActiveSubroutineUniformiv(program, shader, static_cast<GLuint>(l), GL_COMPATIBLE_SUBROUTINES,
                                          list.data());
        indices[static_cast<size_t>(l)] = static_cast<GLuint>(list[0]);
    }
    // Names that GL does not find are skipped and leave the default in place. With defaults {0, 0,
    // 2} and a selection that resolves to location 1 and subroutine index 4, the array becomes {0,
    // 4, 2}.
    for (const auto& [uniform, subroutine] : selection) {
        const GLint l = gl.glGetSubroutineUniformLocation(program, shader, uniform.c_str());
        const GLuint index = gl.glGetSubroutineIndex(program, shader, subroutine.c_str());
        if (l >= 0 && l < locations && index != GL_INVALID_INDEX) indices[static_cast<size_t>(l)] = index;
    }
    // The count must equal the stage's number of active locations; GL rejects a partial array and
    // changes nothing.
    gl.glUniformSubroutinesuiv(shader, locations, indices.data());
    return true;
}

// GL forgets subroutine choices whenever glUseProgram runs, so the selections stored in the
// program have to be sent again after a bind. set_subroutines refuses a program that is not
// current_, so that has to be set first. Stages without a selection are passed over, and the
// result of each call is ignored.
void GlPrograms::send_subroutines(GpuProgramData* data) {
    for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage) {
        const UniformSubroutines selection = data->subroutine_selection(stage);
        if (!selection.empty()) set_subroutines(data, stage, selection);
    }
}

// A non-null `block` is looked up by name and `index` is then ignored; a null one makes `index`
// count. A result of 0 stands for any failure as well as for an unknown block.
u64 GlPrograms::block_size(GpuProgramData* data, const char* block, u32 index) {
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_get_uniform_block_size");
    if (!w) return 0;
    const GlFunctions& gl = w->gl_;
    const u32 program = usable_build(*w, data, "gpu_program_get_uniform_block_size");
    if (!program || !gl.glGetUniformBlockIndex || !gl.glGetActiveUniformBlockiv) return 0;
    GLint blocks = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    const GLuint at = block ? gl.glGetUniformBlockIndex(program, block) : index;
    // GL_INVALID_INDEX needs its own test: cast to GLint it is -1, which is below any block count.
    if (at == GL_INVALID_INDEX || static_cast<GLint>(at) >= blocks) return 0;
    GLint size = 0;
    gl.glGetActiveUniformBlockiv(program, at, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    return size > 0 ? static_cast<u64>(size) : 0;
}

// Failure is 0xFFFFFFFF and not 0, because 0 is a valid binding point and the one a block has by
// default.
u32 GlPrograms::block_binding(GpuProgramData* data, u32 index) {
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_get_uniform_block_binding");
    if (!w) return 0xFFFFFFFFu;
    const GlFunctions& gl = w->gl_;
    const u32 program = usable_build(*w, data, "gpu_program_get_uniform_block_binding");
    if (!program || !gl.glGetActiveUniformBlockiv) return 0xFFFFFFFFu;
    GLint blocks = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    if (static_cast<GLint>(index) >= blocks) return 0xFFFFFFFFu;
    GLint binding = 0;
    gl.glGetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_BINDING, &binding);
    return static_cast<u32>(binding);
}

// `storage` picks the entry point, the operation name in the traces and the numbering `index`
// belongs to, since GL counts uniform blocks and shader-storage blocks separately.
bool GlPrograms::set_block_binding(GpuProgramData* data, u32 index, u32 binding, bool storage) {
    const char* operation =
        storage ? "gpu_program_set_shader_storage_block_binding" : "gpu_program_set_uniform_block_binding";
    const GlRenderWindow* w = GlBinding::current_for(operation);
    if (!w) return false;
    const GlFunctions& gl = w->gl_;
    const u32 program = usable_build(*w, data, operation);
    if (!program) return false;
    if (storage ? !gl.glShaderStorageBlockBinding : !gl.glUniformBlockBinding) return false;
    // GL keeps an error until it is read. Errors left by earlier calls are dropped here, or the
    // test after the binding would blame this call for them.
    while (gl.glGetError() != GL_NO_ERROR) {}
    if (storage)
        gl.glShaderStorageBlockBinding(program, index, binding);
    else
        gl.glUniformBlockBinding(program, index, binding);
    if (gl.glGetError() == GL_NO_ERROR) return true;
    LogMgr::get().tracef_error("GL renderer: %s: block %u of program %u cannot take binding %u", operation,
                               index, data->get_id(), binding);
    return false;
}

// Resolves the name to a uniform index, not a location, because the layout queries take indices.
// Either output may be null, and both stay untouched when the result is false.
bool GlPrograms::uniform_size_and_offset(GpuProgramData* data, const char* name, i32* size, i32* offset) {
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_get_uniform_size_and_offset");
    if (!w || !name) return false;
    const GlFunctions& gl = w->gl_;
    const u32 program = usable_build(*w, data, "gpu_program_get_uniform_size_and_offset");
    if (!program || !gl.glGetUniformIndices || !gl.glGetActiveUniformsiv) return false;
    GLuint index = GL_INVALID_INDEX;
    gl.glGetUniformIndices(program, 1, &name, &index);
    if (index == GL_INVALID_INDEX) return false;
    GLint type = 0, elements = 0, stride = 0, at = 0;
    gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_TYPE, &type);
    gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_SIZE, &elements);
    gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_ARRAY_STRIDE, &stride);
    // The offset counts from the start of the block's buffer; GL reports -1 for a uniform outside
    // a named block.
    gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &at);
    // An array counts its padding: float[4] with a stride of 16 gives 64 bytes, though its values
    // alone take 16. A single vec3 has no array stride to use and gives 12 from type_bytes.
    const i32 bytes = elements > 1 && stride > 0 ? stride * elements : static_cast<i32>(type_bytes(type));
    if (size) *size = bytes;
    if (offset) *offset = at;
    return true;
}

// True means the uniform exists, not that it is an array: GL reports 0 for a non-array block
// member and -1 for a uniform outside a named block.
bool GlPrograms::uniform_array_stride(GpuProgramData* data, const char* name, i32* stride) {
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_get_uniform_array_stride");
    if (!w || !name) return false;
    const GlFunctions& gl = w->gl_;
    const u32 program = usable_build(*w, data, "gpu_program_get_uniform_array_stride");
    if (!program || !gl.glGetUniformIndices || !gl.glGetActiveUniformsiv) return false;
    GLuint index = GL_INVALID_INDEX;
    gl.glGetUniformIndices(program, 1, &name, &index);
    if (index == GL_INVALID_INDEX) return false;
    GLint value = 0;
    gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_ARRAY_STRIDE, &value);
    if (stride) *stride = value;
    return true;
}

u32 GlPrograms::interface_block_index(GpuProgramData* data, const char* interface_name, const char* name) {
    const GlRenderWindow* w = GlBinding::current_for("gpu_program_get_interface_block_index");
    // A null name, no current window or an interface name with code 0 ends the call before a build
    // is asked for.
    const u32 code = uniform_interface_code(interface_name);
    if (!w || !name || !code) return 0xFFFFFFFFu;
    const GlFunctions& gl = w->gl_;
    const u32 program = usable_build(*w, data, "gpu_program_get_interface_block_index");
    if (!program || !gl.glGetProgramResourceIndex) return 0xFFFFFFFFu;
    // GL answers an unknown name with GL_INVALID_INDEX, which is the same 0xFFFFFFFF as the
    // failures above, so callers have one value to test.
    return gl.glGetProgramResourceIndex(program, code, name);
}

}  // namespace tdc
