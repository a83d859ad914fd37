// The recording renderer's explicit-API objects: pipeline states and command lists with ids,
// journalled operations and settable answers.

#include <cstdio>
#include <string>

#include "null_explicit.h"
#include "tdc/destroy_notice.h"
#include "tdc/gpu_program.h"
#include "tdc/log.h"

namespace tdc {

using explicit_words::words;

NullExplicitState::NullExplicitState() {
    // A destroyed object leaves no pointer behind in a pipeline state or a descriptor set.
    destroy_listener = resource_add_destroy_listener([this](ResourceKind kind, const void* object) {
        // Nodes are skipped before the lock is taken, since neither pipeline states nor descriptor
        // sets are searched for them.
        if (kind == ResourceKind::NODE) return;
        std::lock_guard lock(mutex);
        // drop_from_sets doesn't lock, so it relies on the lock taken just above. GPU programs are
        // held by pipeline states and the other kinds by descriptor sets, so each notice searches
        // only one of the two.
        if (kind != ResourceKind::GPU_PROGRAM) return drop_from_sets(object);
        // Several pipeline states may share a program, so all are visited. The states themselves
        // survive, but usable then refuses to build or bind them.
        for (auto& [id, p] : pipelines)
            if (p->program_data == object) p->program_data = nullptr;
    });
}

// The listener captured this, so it must be removed before the state goes away; otherwise the next
// destroyed object would call into freed memory.
NullExplicitState::~NullExplicitState() { resource_remove_destroy_listener(destroy_listener); }

// Replaces the answers as a whole. That also rearms or clears the changed flag, which
// swapchain_has_changed uses up.
void NullRenderer::set_explicit_answers(const ExplicitAnswers& answers) {
    std::lock_guard lock(explicit_->mutex);
    explicit_->answers = answers;
}

// The map owns the record and the caller gets a plain pointer, valid until pipeline_state_kill. A
// refused call returns null and uses up no id.
PipelineStateRecord* NullRenderer::pipeline_state_create(RendererGpu* gpu) {
    if (!journal_call("pipeline_state_create", words(gpu))) return nullptr;
    std::lock_guard lock(explicit_->mutex);
    auto p = std::make_unique<PipelineStateRecord>();
    p->id = explicit_->next_pipeline++;
    std::snprintf(p->name, sizeof(p->name), "%s", "null pipeline state");
    // The plain pointer is taken before the move, because p is empty afterwards. The id for the
    // map is read through it for the same reason.
    PipelineStateRecord* out = p.get();
    explicit_->pipelines.emplace(out->id, std::move(p));
    return out;
}

PipelineStateRecord* NullRenderer::pipeline_state_get_by_id(u32 id) {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->pipelines.find(id);
    return it == explicit_->pipelines.end() ? nullptr : it->second.get();
}

bool NullRenderer::pipeline_state_kill(PipelineStateRecord* state) {
    // The journal call comes first, so killing a null state is still recorded before false is
    // returned.
    if (!journal_call("pipeline_state_kill", words(state)) || !state) return false;
    std::lock_guard lock(explicit_->mutex);
    // Erasing the entry destroys the record, so the caller's pointer is dead when this returns
    // true.
    return explicit_->pipelines.erase(state->id) == 1;
}

namespace {

// Build and bind need a pipeline state whose program still lives.
bool usable(const PipelineStateRecord* state, const char* operation) {
    // A null state fails without a message. Only a state that exists but has no program is logged,
    // with its id.
    if (!state) return false;
    if (state->program_data) return true;
    LogMgr::get().tracef_error("null renderer: %s: pipeline state %u has no GPU program (destroyed)",
                               operation, state->id);
    return false;
}

}  // namespace

// The value is stored whatever the answer is, so a test can see what was passed even to a build it
// made fail. A failed build also sets built back to 0.
bool NullRenderer::pipeline_state_build(PipelineStateRecord* state, i32 value) {
    if (!journal_call("pipeline_state_build", words(state, value)) || !usable(state, "pipeline_state_build"))
        return false;
    std::lock_guard lock(explicit_->mutex);
    state->build_value_1 = value;
    state->built = explicit_->answers.build ? 1 : 0;
    return explicit_->answers.build;
}

bool NullRenderer::pipeline_state_build_v3(PipelineStateRecord* state, i32 value_1, i32 value_2) {
    if (!journal_call("pipeline_state_build_v3", words(state, value_1, value_2)) ||
        !usable(state, "pipeline_state_build_v3"))
        return false;
    std::lock_guard lock(explicit_->mutex);
    state->build_value_1 = value_1;
    // Only this form writes the second value; pipeline_state_build leaves it as it was.
    state->build_value_2 = value_2;
    state->built = explicit_->answers.build ? 1 : 0;
    return explicit_->answers.build;
}

bool NullRenderer::pipeline_state_bind(PipelineStateRecord* state) {
    if (!journal_call("pipeline_state_bind", words(state)) || !usable(state, "pipeline_state_bind"))
        return false;
    std::lock_guard lock(explicit_->mutex);
    // The result is the answer the test set; the built flag is not consulted.
    return explicit_->answers.bind;
}

CommandList* NullRenderer::command_list_get_by_id(u32 id) {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->lists.find(id);
    return it == explicit_->lists.end() ? nullptr : it->second.get();
}

CommandList* NullRenderer::command_list_create(RendererGpu* gpu, i32 type) {
    if (!journal_call("command_list_create", words(gpu, type))) return nullptr;
    // The type is checked after the journal entry, so a bad type is recorded and then refused with
    // null. No id is used up by it.
    if (type != kCommandListPrimary && type != kCommandListBundle) {
        LogMgr::get().tracef_error("null renderer: command_list_create: no command-list type %d", type);
        return nullptr;
    }
    std::lock_guard lock(explicit_->mutex);
    auto l = std::make_unique<CommandList>();
    l->id = explicit_->next_list++;
    l->type = type;
    // Taken before the list moves into the map, which owns it from then on.
    CommandList* out = l.get();
    explicit_->lists.emplace(out->id, std::move(l));
    return out;
}

RendererGpu* NullRenderer::gpu_get_for_command_buffer(i32 gpu_index) {
    journal_call("gpu_get_for_command_buffer", words(gpu_index));
    // Negative must be tested before the cast: -1 as u32 would be 4294967295 and be passed on as a
    // real index.
    return gpu_index < 0 ? nullptr : get_gpu(static_cast<u32>(gpu_index));
}

bool NullRenderer::command_list_kill(CommandList* list) {
    if (!journal_call("command_list_kill", words(list)) || !list) return false;
    std::lock_guard lock(explicit_->mutex);
    // The list is destroyed with its map entry, so pointers to it end here. Pushes recorded
    // earlier keep only its id and stay readable.
    return explicit_->lists.erase(list->id) == 1;
}

void NullRenderer::command_list_set_current(RendererGpu* gpu, CommandList* list) {
    journal_call("command_list_set_current", words(gpu, list));
}

// The list operations that answer: journalled, false for no list.
#define TDC_NULL_LIST_OP(op) \
    bool NullRenderer::op(CommandList* list) { return journal_call(#op, words(list)) && list; }
// The macro turns the method's name into its journal name, so the two can't drift apart. The
// journal call stands left of the test for null, so a missing list is still recorded. No open or
// closed state is tracked: closing a list that was never opened succeeds.
TDC_NULL_LIST_OP(command_list_open)
TDC_NULL_LIST_OP(command_list_close)
TDC_NULL_LIST_OP(command_list_reset)
TDC_NULL_LIST_OP(command_list_execute)
TDC_NULL_LIST_OP(command_list_execute_all_secondary_cmds)
TDC_NULL_LIST_OP(command_list_render_pass_end)
TDC_NULL_LIST_OP(command_list_pipeline_barrier)
TDC_NULL_LIST_OP(command_list_frame_begin)
TDC_NULL_LIST_OP(command_list_frame_end)
TDC_NULL_LIST_OP(vk_command_buffer_begin)
TDC_NULL_LIST_OP(vk_command_buffer_end)
TDC_NULL_LIST_OP(vk_command_buffer_submit)
#undef TDC_NULL_LIST_OP

bool NullRenderer::command_list_execute_secondary_cmd(CommandList* primary, CommandList* secondary) {
    // Both lists are needed, but the entry is written even when one of them is null.
    return journal_call("command_list_execute_secondary_cmd", words(primary, secondary)) && primary &&
           secondary;
}

bool NullRenderer::command_list_render_pass_begin(CommandList* list, bool clear) {
    return journal_call("command_list_render_pass_begin", words(list, clear)) && list;
}

bool NullRenderer::command_list_render_pass_begin_v2(CommandList* list, u32 value, bool clear) {
    return journal_call("command_list_render_pass_begin_v2", words(list, value, clear)) && list;
}

bool NullRenderer::command_list_render_pass_begin_v3(CommandList* list, const f32* values, u32 value,
                                                     bool clear) {
    std::string w = words(list);
    // Five values are written in either case, so the clear value and flag keep their place in the
    // entry; a null array gives "none" five times. An array that isn't null must hold at least
    // five floats.
    for (int i = 0; i < 5; ++i) w += " " + (values ? words(values[i]) : std::string("none"));
    return journal_call("command_list_render_pass_begin_v3", w + " " + words(value, clear)) && list;
}

void NullRenderer::command_list_bundle_begin(CommandList* list) {
    journal_call("command_list_bundle_begin", words(list));
}
void NullRenderer::command_list_bundle_end(CommandList* list) {
    journal_call("command_list_bundle_end", words(list));
}

void NullRenderer::command_list_set_swapchain_buffer_index(CommandList* list, u32 index) {
    if (!journal_call("command_list_set_swapchain_buffer_index", words(list, index)) || !list) return;
    // Kept on the list itself, so a test can read it there as well as in the journal.
    list->swapchain_buffer_index = index;
}

void NullRenderer::set_next_frame_command_buffer(CommandList* list) {
    journal_call("set_next_frame_command_buffer", words(list));
}

// The answer is returned whatever the journal call says, as in the two queries that follow.
u32 NullRenderer::swapchain_get_buffer_count(RendererGpu* gpu) {
    journal_call("swapchain_get_buffer_count", words(gpu));
    std::lock_guard lock(explicit_->mutex);
    return explicit_->answers.buffer_count;
}

u32 NullRenderer::swapchain_get_current_buffer_index(RendererGpu* gpu) {
    journal_call("swapchain_get_current_buffer_index", words(gpu));
    std::lock_guard lock(explicit_->mutex);
    return explicit_->answers.buffer_index;
}

i32 NullRenderer::swapchain_get_reset_counter(RendererGpu* gpu) {
    journal_call("swapchain_get_reset_counter", words(gpu));
    std::lock_guard lock(explicit_->mutex);
    return explicit_->answers.reset_counter;
}

bool NullRenderer::swapchain_has_changed(RendererGpu* gpu) {
    if (!journal_call("swapchain_has_changed", words(gpu))) return false;
    std::lock_guard lock(explicit_->mutex);
    const bool changed = explicit_->answers.changed;
    // A change is reported once: after a test sets it, the first query returns true and the next
    // false, until new answers are set. A refused call returns earlier and leaves the change
    // waiting.
    explicit_->answers.changed = false;
    return changed;
}

u32 NullRenderer::vk_frame_get_max_concurrent_frames() {
    journal_call("vk_frame_get_max_concurrent_frames", {});
    std::lock_guard lock(explicit_->mutex);
    // This comes from the state itself and not from the answers, so set_explicit_answers doesn't
    // alter it.
    return explicit_->max_frames;
}

i32 NullRenderer::vk_frame_get_active_command_buffer_index(RendererGpu* gpu) {
    journal_call("vk_frame_get_active_command_buffer_index", words(gpu));
    std::lock_guard lock(explicit_->mutex);
    // Gives back the index last stored by the setter below, for whichever GPU is passed: there is
    // one value, not one for each GPU.
    return explicit_->active_frame;
}

void NullRenderer::vk_frame_set_active_command_buffer_index(RendererGpu* gpu, i32 index) {
    if (!journal_call("vk_frame_set_active_command_buffer_index", words(gpu, index))) return;
    std::lock_guard lock(explicit_->mutex);
    // Stored without a range check, negative values included.
    explicit_->active_frame = index;
}

bool NullRenderer::vk_frame_command_buffer_begin(RendererGpu* gpu, bool wait, bool render_pass) {
    // No frame state is kept, so begin and end need not be paired here; a test checks their order
    // in the journal.
    return journal_call("vk_frame_command_buffer_begin", words(gpu, wait, render_pass));
}

bool NullRenderer::vk_frame_command_buffer_end(RendererGpu* gpu, bool submit, bool render_pass) {
    return journal_call("vk_frame_command_buffer_end", words(gpu, submit, render_pass));
}

bool NullRenderer::wait_for_gpu_completion(RendererGpu* gpu) {
    return journal_call("wait_for_gpu_completion", words(gpu));
}

bool NullRenderer::tessellation_set_num_patch_vertices(i32 count) {
    return journal_call("tessellation_set_num_patch_vertices", words(count));
}

bool NullRenderer::set_line_stipple(i32 factor, u16 pattern) {
    return journal_call("set_line_stipple", words(factor, pattern));
}

bool NullRenderer::set_color_mask(u8 red, u8 green, u8 blue, u8 alpha) {
    return journal_call("set_color_mask", words(red, green, blue, alpha));
}

bool NullRenderer::draw_mesh_tasks(CommandList* list, u32 a, u32 b) {
    return journal_call("draw_mesh_tasks", words(list, a, b));
}

// The outputs are unnamed because nothing is written to them. A caller that reads them must have
// set them beforehand.
void NullRenderer::conservative_rasterization_get_properties_nv(i32*, i32*, i32*) {
    journal_call("conservative_rasterization_get_properties_nv", {});
}

void NullRenderer::conservative_rasterization_set_sub_pixel_precision_bias_nv(i32 x_bits, i32 y_bits) {
    journal_call("conservative_rasterization_set_sub_pixel_precision_bias_nv", words(x_bits, y_bits));
}

void NullRenderer::shader_thread_group_get_properties_nv(i32*, i32*, i32*) {
    journal_call("shader_thread_group_get_properties_nv", {});
}

bool NullRenderer::gl1_draw_rgb_triangle_v1() { return journal_call("gl1_draw_rgb_triangle_v1", {}); }

}  // namespace tdc
