// Uniform values of GPU programs: the send-or-keep rule, recorded values, subroutine selections,
// block queries and the program's own uniform buffer.

#include <cstring>
#include <new>

#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "tdc/node.h"
#include "tdc/renderer.h"

namespace tdc {

// Takes uniform values by name and either sends them to the renderer or, when no renderer is
// given, keeps a copy in the program's data object. The typed setters all narrow down to
// GpuProgram::set_uniform, which makes that choice; upload_uniforms later sends the kept values
// and then the subroutine selections, and bind_uniforms also binds the program's own uniform
// buffer. Recorded state is guarded by mutex_ and the buffer by buffer_mutex_. Sizes rest on this
// function, which gives bytes per component, so a matrix type counts 4 like a float, and 0 marks
// an unknown type.
u32 uniform_type_size(u32 type) {
    switch (type) {
        case UNIFORM_TYPE_INT:
        case UNIFORM_TYPE_UINT:
        case UNIFORM_TYPE_FLOAT:
        case UNIFORM_TYPE_MAT3:
        case UNIFORM_TYPE_MAT4:
            return 4;
        case UNIFORM_TYPE_DOUBLE:
        case UNIFORM_TYPE_UINT64:
            return 8;
        default:
            return 0;
    }
}

// A matrix must come with all its components, 9 or 16, while other known types take 1 to 4. A
// float with 3 components passes, a float with 9 does not, and an unknown type fails through its
// size of 0.
bool uniform_shape_ok(u32 type, u32 components) {
    if (type == UNIFORM_TYPE_MAT3) return components == 9;
    if (type == UNIFORM_TYPE_MAT4) return components == 16;
    return uniform_type_size(type) != 0 && components >= 1 && components <= 4;
}

// The match is exact, including case. Null and unknown names both give 0, so no table entry can
// use 0 as its code and still be told apart.
u32 uniform_interface_code(const char* name) {
    if (!name) return 0;
    for (const UniformInterface& i : kUniformInterfaces)
        if (std::strcmp(i.name, name) == 0) return i.gl_interface;
    return 0;
}

// ---- Recorded values and selections of the data object ----

bool GpuProgramData::record_uniform(const char* name, u32 type, u32 components, u32 count,
                                    const void* values) {
    if (!name || !values || count == 0 || !uniform_shape_ok(type, components)) return false;
    // The count is widened first so that the product is formed in 64 bits. Two 4x4 matrices take 2
    // * 16 * 4 = 128 bytes.
    const u64 size = static_cast<u64>(count) * components * uniform_type_size(type);
    RecordedUniform value;
    // The count comes from the caller and may ask for a huge block, so a failed allocation is
    // traced and returned as false. Allocating and copying happen before the lock, which then
    // covers only the change to the list.
    try {
        value = {name, type, components, count, std::vector<u8>(size)};
    } catch (const std::bad_alloc&) {
        LogMgr::get().tracef_error("tdc::GpuProgram: no memory to keep %llu bytes of uniform %s",
                                   static_cast<unsigned long long>(size), name);
        return false;
    }
    std::memcpy(value.bytes.data(), values, size);
    std::lock_guard lock(mutex_);
    // There is one entry per name. A later value replaces type, count and bytes together and keeps
    // its place, so values are sent in the order in which their names were first recorded.
    for (RecordedUniform& u : uniforms_)
        if (u.name == value.name) {
            u = std::move(value);
            return true;
        }
    uniforms_.push_back(std::move(value));
    return true;
}

// Returns a copy made under the lock, which lets send_recorded_uniforms call the renderer without
// holding mutex_ while other threads record.
std::vector<RecordedUniform> GpuProgramData::recorded_uniforms() const {
    std::lock_guard lock(mutex_);
    return uniforms_;
}

bool GpuProgramData::send_recorded_uniforms(Renderer* renderer) const {
    if (!renderer) return false;
    // The renderer call stands to the left of && ok, so the remaining values are still sent after
    // one has failed; swapping the operands would stop at the first failure. Nothing is removed
    // after sending, so each later upload sends the values again.
    bool ok = true;
    for (const RecordedUniform& u : recorded_uniforms())
        ok = renderer->gpu_program_set_uniform(const_cast<GpuProgramData*>(this), u.name.c_str(), u.type,
                                               u.components, u.count, u.bytes.data()) &&
             ok;
    return ok;
}

// Keeps one subroutine per uniform in each stage, the last one selected. Bad arguments are dropped
// silently, so GpuProgram::set_uniform_subroutine checks them itself to be able to return false.
void GpuProgramData::select_subroutine(u32 stage, const char* uniform, const char* subroutine) {
    if (stage >= kGpuShaderStageCount || !uniform || !subroutine) return;
    std::lock_guard lock(mutex_);
    for (auto& [u, s] : subroutines_[stage])
        if (u == uniform) {
            s = subroutine;
            return;
        }
    subroutines_[stage].emplace_back(uniform, subroutine);
}

UniformSubroutines GpuProgramData::subroutine_selection(u32 stage) const {
    if (stage >= kGpuShaderStageCount) return {};
    std::lock_guard lock(mutex_);
    return subroutines_[stage];
}

bool GpuProgramData::send_subroutine_selections(Renderer* renderer) const {
    if (!renderer) return false;
    bool ok = true;
    for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage) {
        const UniformSubroutines selection = subroutine_selection(stage);
        // Stages without a selection are skipped and do not count as failures. As with the values,
        // one refused stage does not keep later stages from being sent.
        if (!selection.empty())
            ok = renderer->gpu_program_set_uniform_subroutines(const_cast<GpuProgramData*>(this), stage,
                                                               selection) &&
                 ok;
    }
    return ok;
}

// ---- The program's own uniform buffer ----

bool GpuProgramData::gpu_buffer_write(Renderer* renderer, u64 offset, u64 size, const void* bytes) {
    // Lets every refusal trace the program, size and offset and return false in a single
    // statement.
    auto refuse = [&](const char* why) {
        LogMgr::get().tracef_error(
            "tdc::GpuProgram: program %u: uniform buffer write of %llu bytes at %llu: %s", id_,
            static_cast<unsigned long long>(size), static_cast<unsigned long long>(offset), why);
        return false;
    };
    if (!renderer) return refuse("no renderer");
    // Held from the check for a buffer through the upload, so two first writes from different
    // threads cannot each create one.
    std::lock_guard lock(buffer_mutex_);
    if (!buffer_) {
        // The buffer is made on the first write, sized by the program's uniform block 0, and then
        // reused. Its size is fixed at that moment, and no initial contents are given.
        const u64 block = renderer->gpu_program_get_uniform_block_size(this, nullptr, 0);
        if (block == 0) return refuse("the program has no uniform block 0 to size its buffer by");
        buffer_ = renderer->buffer_create(BUFFER_OBJECT_TARGET_UNIFORM, BUFFER_OBJECT_USAGE_DYNAMIC_DRAW,
                                          block, nullptr);
        if (!buffer_) return refuse("the renderer made no buffer");
    }
    // Written as a subtraction because offset + size could wrap around in 64 bits; the first test
    // keeps the subtraction itself from going below zero. In a buffer of 256 bytes, 8 bytes at
    // offset 252 are refused since only 4 remain, while 4 bytes there fit.
    if (offset > buffer_->get_size() || size > buffer_->get_size() - offset)
        return refuse("past the end of the buffer");
    return renderer->buffer_upload(buffer_.get(), offset, size, bytes);
}

// The offset counts bytes from the start of the buffer, here and in the float forms, so the caller
// has to know the layout of the block; get_uniform_size_and_offset can be asked for it.
bool GpuProgramData::gpu_buffer_set_uniform_1i(Renderer* renderer, u64 offset, i32 value) {
    return gpu_buffer_write(renderer, offset, sizeof(value), &value);
}

bool GpuProgramData::gpu_buffer_set_uniform_1f(Renderer* renderer, u64 offset, f32 value) {
    return gpu_buffer_write(renderer, offset, sizeof(value), &value);
}

bool GpuProgramData::gpu_buffer_set_uniform_4f(Renderer* renderer, u64 offset, f32 x, f32 y, f32 z, f32 w) {
    const f32 v[4] = {x, y, z, w};
    return gpu_buffer_write(renderer, offset, sizeof(v), v);
}

bool GpuProgramData::bind_gpu_buffer(Renderer* renderer) {
    std::lock_guard lock(buffer_mutex_);
    // A program whose buffer was never written has nothing to bind, and that counts as success;
    // otherwise bind_uniforms would fail for every program that uses plain uniforms only.
    if (!buffer_) return true;
    if (!renderer) return false;
    const u32 binding = renderer->gpu_program_get_uniform_block_binding(this, 0);
    // A binding of 0xFFFFFFFF is taken as a failed query and must not reach buffer_bind_base.
    return binding != 0xFFFFFFFFu && renderer->buffer_bind_base(buffer_.get(), binding);
}

// Null until the first successful creation in gpu_buffer_write. The data object keeps ownership.
BufferObject* GpuProgramData::get_gpu_buffer() const {
    std::lock_guard lock(buffer_mutex_);
    return buffer_.get();
}

// ---- The program's setters ----

bool GpuProgram::set_uniform(Renderer* r, const char* name, u32 type, u32 components, u32 count,
                             const void* values) {
    if (!name || !values || count == 0) return false;
    // A value sent directly is not recorded. If 1 was recorded for a name and 2 is then set with a
    // renderer, the next upload_uniforms sends 1 again. Type and component count are checked here
    // only on the recording path, by record_uniform.
    if (r) return r->gpu_program_set_uniform(data_.get(), name, type, components, count, values);
    return data_->record_uniform(name, type, components, count, values);
}

bool GpuProgram::set_array(Renderer* r, const char* name, u32 type, u32 components, const void* values,
                           i32 count) {
    // The sign is tested before the cast, since -1 would turn into 4294967295 elements. The count
    // is in elements, not scalars: a 3-component array with count 2 reads 6 values.
    return count >= 1 && set_uniform(r, name, type, components, static_cast<u32>(count), values);
}

// The address of the parameter is valid only during the call. That is enough for recording, which
// copies the bytes before it returns.
bool GpuProgram::set_uniform_1i(Renderer* r, const char* n, i32 x) { return set_uniform(r, n, UNIFORM_TYPE_INT, 1, 1, &x); }
bool GpuProgram::set_uniform_1ui(Renderer* r, const char* n, u32 x) { return set_uniform(r, n, UNIFORM_TYPE_UINT, 1, 1, &x); }
bool GpuProgram::set_uniform_1f(Renderer* r, const char* n, f32 x) { return set_uniform(r, n, UNIFORM_TYPE_FLOAT, 1, 1, &x); }
bool GpuProgram::set_uniform_1d(Renderer* r, const char* n, f64 x) { return set_uniform(r, n, UNIFORM_TYPE_DOUBLE, 1, 1, &x); }
bool GpuProgram::set_uniform_1ui64(Renderer* r, const char* n, u64 x) { return set_uniform(r, n, UNIFORM_TYPE_UINT64, 1, 1, &x); }
bool GpuProgram::set_uniform_1iv(Renderer* r, const char* n, const i32* v, i32 count) { return set_array(r, n, UNIFORM_TYPE_INT, 1, v, count); }
bool GpuProgram::set_uniform_2iv(Renderer* r, const char* n, const i32* v, i32 count) { return set_array(r, n, UNIFORM_TYPE_INT, 2, v, count); }
bool GpuProgram::set_uniform_3iv(Renderer* r, const char* n, const i32* v, i32 count) { return set_array(r, n, UNIFORM_TYPE_INT, 3, v, count); }
bool GpuProgram::set_uniform_4iv(Renderer* r, const char* n, const i32* v, i32 count) { return set_array(r, n, UNIFORM_TYPE_INT, 4, v, count); }
bool GpuProgram::set_uniform_1fv(Renderer* r, const char* n, const f32* v, i32 count) { return set_array(r, n, UNIFORM_TYPE_FLOAT, 1, v, count); }
bool GpuProgram::set_uniform_2fv(Renderer* r, const char* n, const f32* v, i32 count) { return set_array(r, n, UNIFORM_TYPE_FLOAT, 2, v, count); }
bool GpuProgram::set_uniform_3fv(Renderer* r, const char* n, const f32* v, i32 count) { return set_array(r, n, UNIFORM_TYPE_FLOAT, 3, v, count); }
bool GpuProgram::set_uniform_4fv(Renderer* r, const char* n, const f32* v, i32 count) { return set_array(r, n, UNIFORM_TYPE_FLOAT, 4, v, count); }
bool GpuProgram::set_uniform_1ui64v(Renderer* r, const char* n, const u64* v, i32 count) { return set_array(r, n, UNIFORM_TYPE_UINT64, 1, v, count); }
// The 9 is components per matrix, so a count of 2 reads 18 floats, or 72 bytes when recorded.
bool GpuProgram::set_uniform_3x3fv(Renderer* r, const char* n, const f32* m, i32 count) { return set_array(r, n, UNIFORM_TYPE_MAT3, 9, m, count); }
bool GpuProgram::set_uniform_4x4fv(Renderer* r, const char* n, const f32* m, i32 count) { return set_array(r, n, UNIFORM_TYPE_MAT4, 16, m, count); }
// The values go in as one element of two components, not two elements of one; the two take the
// same bytes but describe different uniforms. The other forms with several arguments follow the
// same pattern.
bool GpuProgram::set_uniform_2i(Renderer* r, const char* n, i32 x, i32 y) {
    const i32 v[] = {x, y};
    return set_uniform(r, n, UNIFORM_TYPE_INT, 2, 1, v);
}
bool GpuProgram::set_uniform_3i(Renderer* r, const char* n, i32 x, i32 y, i32 z) {
    const i32 v[] = {x, y, z};
    return set_uniform(r, n, UNIFORM_TYPE_INT, 3, 1, v);
}
bool GpuProgram::set_uniform_4i(Renderer* r, const char* n, i32 x, i32 y, i32 z, i32 w) {
    const i32 v[] = {x, y, z, w};
    return set_uniform(r, n, UNIFORM_TYPE_INT, 4, 1, v);
}
bool GpuProgram::set_uniform_2ui(Renderer* r, const char* n, u32 x, u32 y) {
    const u32 v[] = {x, y};
    return set_uniform(r, n, UNIFORM_TYPE_UINT, 2, 1, v);
}
bool GpuProgram::set_uniform_3ui(Renderer* r, const char* n, u32 x, u32 y, u32 z) {
    const u32 v[] = {x, y, z};
    return set_uniform(r, n, UNIFORM_TYPE_UINT, 3, 1, v);
}
bool GpuProgram::set_uniform_4ui(Renderer* r, const char* n, u32 x, u32 y, u32 z, u32 w) {
    const u32 v[] = {x, y, z, w};
    return set_uniform(r, n, UNIFORM_TYPE_UINT, 4, 1, v);
}
bool GpuProgram::set_uniform_2f(Renderer* r, const char* n, f32 x, f32 y) {
    const f32 v[] = {x, y};
    return set_uniform(r, n, UNIFORM_TYPE_FLOAT, 2, 1, v);
}
bool GpuProgram::set_uniform_3f(Renderer* r, const char* n, f32 x, f32 y, f32 z) {
    const f32 v[] = {x, y, z};
    return set_uniform(r, n, UNIFORM_TYPE_FLOAT, 3, 1, v);
}
bool GpuProgram::set_uniform_4f(Renderer* r, const char* n, f32 x, f32 y, f32 z, f32 w) {
    const f32 v[] = {x, y, z, w};
    return set_uniform(r, n, UNIFORM_TYPE_FLOAT, 4, 1, v);
}
bool GpuProgram::set_uniform_2d(Renderer* r, const char* n, f64 x, f64 y) {
    const f64 v[] = {x, y};
    return set_uniform(r, n, UNIFORM_TYPE_DOUBLE, 2, 1, v);
}
bool GpuProgram::set_uniform_3d(Renderer* r, const char* n, f64 x, f64 y, f64 z) {
    const f64 v[] = {x, y, z};
    return set_uniform(r, n, UNIFORM_TYPE_DOUBLE, 3, 1, v);
}
bool GpuProgram::set_uniform_4d(Renderer* r, const char* n, f64 x, f64 y, f64 z, f64 w) {
    const f64 v[] = {x, y, z, w};
    return set_uniform(r, n, UNIFORM_TYPE_DOUBLE, 4, 1, v);
}

bool GpuProgram::set_uniform_subroutine(Renderer* r, u32 stage, const char* uniform, const char* subroutine) {
    if (stage >= kGpuShaderStageCount || !uniform || !subroutine) return false;
    // Unlike a plain value, the selection is recorded even when a renderer is given, because
    // OpenGL sets all subroutine uniforms of a stage in one call. The renderer therefore gets the
    // stage's whole selection, not just this change. Without a renderer, recording alone is
    // success.
    data_->select_subroutine(stage, uniform, subroutine);
    return !r ||
           r->gpu_program_set_uniform_subroutines(data_.get(), stage, data_->subroutine_selection(stage));
}

bool GpuProgram::upload_uniforms(Renderer* renderer) {
    if (!renderer) return false;
    // The result is held in a variable and the selections are sent on the left of &&, so both
    // steps run even if the first fails.
    const bool values = data_->send_recorded_uniforms(renderer);
    return data_->send_subroutine_selections(renderer) && values;
}

bool GpuProgram::bind_uniforms(Renderer* renderer) {
    // The buffer is bound even when the upload failed. With a null renderer the result is false in
    // any case, although binding without a buffer reports success.
    const bool uploaded = upload_uniforms(renderer);
    return data_->bind_gpu_buffer(renderer) && uploaded;
}

u64 GpuProgram::get_uniform_block_size(Renderer* renderer, const char* block, u32 index) {
    // A null renderer gives 0, the same value that gpu_buffer_write reads as no block to size a
    // buffer by.
    return renderer ? renderer->gpu_program_get_uniform_block_size(data_.get(), block, index) : 0;
}

bool GpuProgram::set_uniform_block_binding(Renderer* renderer, u32 index, u32 binding) {
    return renderer && renderer->gpu_program_set_uniform_block_binding(data_.get(), index, binding);
}

bool GpuProgram::set_shader_storage_block_binding(Renderer* renderer, u32 index, u32 binding) {
    return renderer && renderer->gpu_program_set_shader_storage_block_binding(data_.get(), index, binding);
}

// With a null renderer or name, the two outputs are left as they were, so they may be read only
// after a true result. The array stride query below works the same way.
bool GpuProgram::get_uniform_size_and_offset(Renderer* renderer, const char* name, i32* size, i32* offset) {
    return renderer && name &&
           renderer->gpu_program_get_uniform_size_and_offset(data_.get(), name, size, offset);
}

bool GpuProgram::get_uniform_array_stride(Renderer* renderer, const char* name, i32* stride) {
    return renderer && name && renderer->gpu_program_get_uniform_array_stride(data_.get(), name, stride);
}

u32 GpuProgram::get_interface_block_index(Renderer* renderer, const char* interface_name, const char* name) {
    // Failure is not reported as 0, because 0 is a usable block index, the one the program's own
    // buffer is sized and bound by.
    if (!renderer || !interface_name || !name) return 0xFFFFFFFFu;
    return renderer->gpu_program_get_interface_block_index(data_.get(), interface_name, name);
}

}  // namespace tdc
