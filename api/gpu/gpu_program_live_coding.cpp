#include "api/gpu/gpu_program_live_coding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "api/gpu/gpu_program_build.h"
#include "engine/kernel.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "os/files.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

using Guard = tdc::ThreadLockGuard;

constexpr size_t kErrorBufferSize = 4096;

// A valid text found under the registry lock, queued once the lock is released.
struct PendingUpdate {
    u32 program_id;
    std::string name;
    u32 stage;
    std::string text;
};

tdc::GpuProgramData* program_data(GpuProgramRecord* record) {
    auto* program = dynamic_cast<tdc::GpuProgram*>(record->core_node());
    return program ? program->get_data() : nullptr;
}

// Validates a stage text with the validating window's renderer (none: invalid, with an empty
// message), keeps the outcome in the stage's info log and the record's last error, and marks the
// stage as validated. The caller holds the scene registry's lock.
bool validate_stage(Window3d* validator, GpuProgramRecord* record, u32 stage, const char* text) {
    char error[kErrorBufferSize] = {};
    tdc::Renderer* renderer = validator ? validator->renderer : nullptr;
    const bool valid = renderer && renderer->compile_shader_stage(stage < kGpuShaderStageCount ? stage : 0,
                                                                  text, error, kErrorBufferSize - 1);
    tdc::GpuProgramData* data = program_data(record);
    record->clear_shader_dirty(stage);
    if (valid) {
        if (data) data->set_shader_info_log(stage, "", 0);
        record->last_error.clear();
        return true;
    }
    if (data) data->set_shader_info_log(stage, error, kErrorBufferSize - 1);
    record->last_error = error;
    const char* stage_name = gpu_shader_stage_name(stage);
    Utils::tracef_error("GPU program %s - %s shader error: %s", record->name.c_str(),
                        stage_name ? stage_name : "", error);
    return false;
}

// The reload of one stage; the caller holds the scene registry's lock.
bool reload_stage(Kernel* kernel, Window3d* validator, GpuProgramRecord* record, u32 stage,
                  std::vector<PendingUpdate>* pending) {
    if (stage >= kGpuShaderStageCount) return false;
    GpuShaderStage& s = record->stages[stage];
    if (s.file_name.empty()) return false;
    std::string bytes;
    if (!os::read_file(gpu_program_file_path(kernel, s.file_name, s.absolute_path), &bytes)) return false;
    // Whether the text is new is what the checksum and the stored bytes say: a changed text whose
    // checksum happens to be 0 still counts.
    bool changed = false;
    record->set_shader_source(bytes.data(), bytes.size(), stage, &changed);
    if (!changed || s.source.empty()) return false;
    if (!validate_stage(validator, record, stage, s.source.c_str())) return false;
    pending->push_back({record->id, record->name, stage, s.source});
    return true;
}

void queue_all(Kernel* kernel, const std::vector<PendingUpdate>& pending) {
    for (const PendingUpdate& u : pending)
        gpu_program_queue_update(kernel, u.program_id, u.name.c_str(), u.stage, u.text.c_str(),
                                 u.text.size());
}

// The scene registry's lock; null when there is no scene.
tdc::ThreadLock* scene_lock(Kernel* kernel) {
    SceneRegistry* scene = kernel_scene_registry(kernel);
    return scene ? &scene->lock : nullptr;
}

// Reloads a stage now (the time is set first, also when the reload fails) and queues what it found.
bool reload_and_queue(Kernel* kernel, GpuProgramRecord* record, u32 stage, f32 now, bool forced) {
    std::vector<PendingUpdate> pending;
    Window3d* validator = kernel_find_window3d_of_calling_thread(kernel);
    bool reloaded = false;
    {
        tdc::OptionalLockGuard guard(scene_lock(kernel));
        GpuShaderStage& s = record->stages[stage];
        if (!forced && !(now - s.last_reload_time > s.live_coding_interval)) return false;
        s.last_reload_time = now;
        reloaded = reload_stage(kernel, validator, record, stage, &pending);
    }
    queue_all(kernel, pending);
    return reloaded;
}

bool stage_has_text(const ShaderUpdateRecord& u) {
    for (const auto& s : u.stages)
        if (s.text) return true;
    return false;
}

// Hands one update to the window's renderer; the caller holds the locks.
void apply_update(Window3d* window, GpuProgramRecord* record, const ShaderUpdateRecord& update) {
    auto* program = dynamic_cast<tdc::GpuProgram*>(record->core_node());
    if (!program) return;
    if (update.name[0]) record->set_name(update.name);
    if (!window->renderer) return;
    for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage) {
        const ShaderUpdateRecord::Stage& s = update.stages[stage];
        if (s.text)
            window->renderer->update_gpu_program_shader(program->get_data(), stage, s.text.get(), s.length);
    }
}

}  // namespace

void gpu_program_live_coding_poll(Kernel* kernel, f32 now) {
    SceneRegistry* scene = kernel_scene_registry(kernel);
    if (!scene) return;
    Window3d* validator = kernel_find_window3d_of_calling_thread(kernel);
    std::vector<PendingUpdate> pending;
    {
        Guard guard(scene->lock);
        for (RegistryRecord* r : scene->list(RECORD_KIND_GPU_PROGRAM)) {
            auto* program = record_cast<GpuProgramRecord>(r);
            if (!program || !program->live.load(std::memory_order_acquire)) continue;
            for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage) {
                GpuShaderStage& s = program->stages[stage];
                if (!s.live_coding.load(std::memory_order_acquire)) continue;
                if (!(now - s.last_reload_time > s.live_coding_interval)) continue;
                s.last_reload_time = now;
                reload_stage(kernel, validator, program, stage, &pending);
            }
        }
    }
    queue_all(kernel, pending);
}

bool gpu_program_live_update_stage(Kernel* kernel, GpuProgramRecord* record, u32 stage, f32 now,
                                   bool forced) {
    if (!record || stage >= kGpuShaderStageCount || !record->stages[stage].live_coding.load()) return false;
    return reload_and_queue(kernel, record, stage, now, forced);
}

bool gpu_program_reload_stage_from_file(Kernel* kernel, GpuProgramRecord* record, u32 stage) {
    if (!record || stage >= kGpuShaderStageCount) return false;
    std::vector<PendingUpdate> pending;
    Window3d* validator = kernel_find_window3d_of_calling_thread(kernel);
    bool reloaded = false;
    {
        tdc::OptionalLockGuard guard(scene_lock(kernel));
        reloaded = reload_stage(kernel, validator, record, stage, &pending);
    }
    queue_all(kernel, pending);
    return reloaded;
}

bool gpu_program_compile_stage_from_memory(Kernel* kernel, GpuProgramRecord* record, u32 stage,
                                           const char* text) {
    if (!record || !text || !*text || stage >= kGpuShaderStageCount) return false;
    Window3d* validator = kernel_find_window3d_of_calling_thread(kernel);
    std::vector<PendingUpdate> pending;
    {
        tdc::OptionalLockGuard guard(scene_lock(kernel));
        if (!validate_stage(validator, record, stage, text)) return false;
        pending.push_back({record->id, record->name, stage, text});
    }
    queue_all(kernel, pending);
    return true;
}

bool gpu_program_validate_shader(Kernel* kernel, u32 window_id, bool make_current, u32 stage,
                                 const char* text, char* error, u64 error_size) {
    Window3d* window = kernel_get_window3d(kernel, window_id);
    if (!window || !window->renderer) return false;
    // Only a context that this call made current is released again.
    const bool switched =
        make_current && window->render_window && !window->context_is_current() && window->make_current(true);
    const u32 size = static_cast<u32>(std::min<u64>(error_size, std::numeric_limits<u32>::max()));
    const bool valid =
        window->renderer->compile_shader_stage(stage < kGpuShaderStageCount ? stage : 0, text, error, size);
    if (switched) window->make_current(false);
    return valid;
}

bool gpu_program_queue_update(Kernel* kernel, u32 program_id, const char* name, u32 stage, const char* text,
                              u64 length) {
    if (!kernel) return false;
    auto update = std::make_unique<ShaderUpdateRecord>();
    update->program_id = program_id;
    if (name) std::snprintf(update->name, sizeof(update->name), "%s", name);
    if (stage < kGpuShaderStageCount) {
        // A length past the text's terminator does not read beyond it.
        length = text ? ::strnlen(text, length) : 0;
        std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 2]);
        if (!copy) {
            Utils::tracef_error("GPU program %u: no memory for a stage update of %llu bytes", program_id,
                                static_cast<unsigned long long>(length));
            return false;
        }
        if (length) std::memcpy(copy.get(), text, length);
        copy[length] = copy[length + 1] = '\0';
        update->stages[stage] = {std::move(copy), length};
    }
    Guard guard(kernel->gpu_program_update_lock);
    auto& queue = kernel->shader_updates;
    if (stage < kGpuShaderStageCount) {
        // The newer text of a stage replaces the older; an update left without stages goes, and
        // its name is kept when the new one brings none.
        for (auto it = queue.begin(); it != queue.end();) {
            ShaderUpdateRecord& older = **it;
            if (older.program_id != program_id || !older.stages[stage].text) {
                ++it;
                continue;
            }
            older.stages[stage] = {};
            if (stage_has_text(older)) {
                ++it;
                continue;
            }
            if (!update->name[0]) std::memcpy(update->name, older.name, sizeof(update->name));
            it = queue.erase(it);
        }
    }
    queue.push_back(std::move(update));
    kernel->shader_update_count.store(static_cast<u32>(queue.size()), std::memory_order_release);
    return true;
}

void gpu_program_apply_queued_updates(Kernel* kernel, Window3d* window) {
    if (!kernel || !window) return;
    // A quick look only: the queue is read again under the lock.
    if (kernel->shader_update_count.load(std::memory_order_acquire) == 0) return;
    Guard guard(kernel->gpu_program_update_lock);
    SceneRegistry* copy = window->registry.get();
    if (!copy) return;  // this window can judge none of them
    SceneRegistry* scene = kernel_scene_registry(kernel);
    tdc::OptionalLockGuard scene_guard(scene ? &scene->lock : nullptr);
    std::vector<std::unique_ptr<ShaderUpdateRecord>> kept;
    for (auto& update : kernel->shader_updates) {
        auto* record = record_cast<GpuProgramRecord>(
            scene_registry_find_in_list_by_id(copy, RECORD_KIND_GPU_PROGRAM, update->program_id));
        if (!record) {
            // A program the scene has but this copy does not (yet) waits; an unknown id goes.
            if (scene &&
                scene_registry_find_in_list_by_id(scene, RECORD_KIND_GPU_PROGRAM, update->program_id))
                kept.push_back(std::move(update));
            continue;
        }
        if (record->layer != window->layer) {
            kept.push_back(std::move(update));
            continue;
        }
        apply_update(window, record, *update);
    }
    kernel->shader_updates = std::move(kept);
    kernel->shader_update_count.store(static_cast<u32>(kernel->shader_updates.size()),
                                      std::memory_order_release);
}

bool gpu_program_clear_update_queue(Kernel* kernel) {
    if (!kernel) return false;
    Guard guard(kernel->gpu_program_update_lock);
    kernel->shader_updates.clear();
    kernel->shader_update_count.store(0, std::memory_order_release);
    return true;
}

}  // namespace tdn
