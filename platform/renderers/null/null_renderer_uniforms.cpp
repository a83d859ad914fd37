// Uniforms and uniform blocks of the recording renderer: journalled with their values, answered
// from the block answers a test set.

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "null_renderer.h"
#include "tdc/gpu_program.h"

namespace tdc {

namespace {

// Turns uniform operations into journal text and answers block queries from stored values. The
// helpers build the argument string, journal_call receives it, and its result is combined with the
// argument checks, so that bad arguments are still journalled before the operation fails. Block
// answers are replaced and read under mutex_, locked only after journal_call returns. The uniform
// lookup stands apart: it writes no journal entry and searches the program's shader sources
// instead.
const char* type_word(u32 type) {
    // Indexed by the type value, so the order of the words must follow the type codes. Value 2
    // gives "uint"; 8 or more is past the table and gives "none".
    static const char* const words[] = {"none", "int", "uint", "float", "double", "uint64", "mat3", "mat4"};
    return type < sizeof(words) / sizeof(words[0]) ? words[type] : "none";
}

// " <value>" for each of the values, as the journal shows numbers.
void append_values(std::string& out, u32 type, u64 n, const void* values) {
    char buf[48];
    // Here n counts single numbers, not uniforms, and values must hold at least that many of the
    // given type.
    for (u64 i = 0; i < n; ++i) {
        switch (type) {
            case UNIFORM_TYPE_INT:
                std::snprintf(buf, sizeof(buf), " %d", static_cast<const i32*>(values)[i]);
                break;
            case UNIFORM_TYPE_UINT:
                std::snprintf(buf, sizeof(buf), " %u", static_cast<const u32*>(values)[i]);
                break;
            case UNIFORM_TYPE_DOUBLE:
                // Seventeen significant digits keep a double exact when read back, so 0.1 shows as
                // 0.10000000000000001.
                std::snprintf(buf, sizeof(buf), " %.17g", static_cast<const f64*>(values)[i]);
                break;
            case UNIFORM_TYPE_UINT64:
                // PRIu64 expects uint64_t, so the cast keeps format and argument matched however
                // u64 is defined.
                std::snprintf(buf, sizeof(buf), " %" PRIu64,
                              static_cast<uint64_t>(static_cast<const u64*>(values)[i]));
                break;
            // Types without a case of their own are read as f32 and shown with up to six
            // significant digits.
            default:
                std::snprintf(buf, sizeof(buf), " %g",
                              static_cast<double>(static_cast<const f32*>(values)[i]));
                break;
        }
        out += buf;
    }
}

// Programs appear in the journal by id, or as "none" for a null pointer.
std::string program_word(const GpuProgramData* data) {
    return data ? std::to_string(data->get_id()) : std::string("none");
}

}  // namespace

bool NullRenderer::gpu_program_set_uniform(GpuProgramData* data, const char* name, u32 type, u32 components,
                                           u32 count, const void* values) {
    // Worked out before anything is read through values, since a null pointer or a bad shape must
    // not reach append_values.
    const bool shape = uniform_shape_ok(type, components) && count > 0 && values;
    std::string args = program_word(data) + " " + (name ? name : "(null)") + " " + type_word(type) + " " +
                       std::to_string(components) + "x" + std::to_string(count);
    // Three components with a count of 2 are journalled as "3x2" followed by six numbers. Widening
    // before the multiplication keeps a large product from wrapping: 65536 times 65536 would be 0
    // in 32 bits.
    if (shape && data && name) append_values(args, type, static_cast<u64>(components) * count, values);
    return journal_call("gpu_program_set_uniform", args) && shape && data && name;
}

// Reports whether the uniform's base name occurs as a whole word in the source of some stage. The
// text is not parsed, so FOUND does not prove a declaration. UNKNOWN means there was nothing to
// search: no program, no name or no source.
UniformLookup NullRenderer::gpu_program_find_uniform(GpuProgramData* data, const char* name) {
    if (!data || !name) return UniformLookup::UNKNOWN;
    // Array indexes and members are cut off, as sources declare only the base: "lights[2].color"
    // is searched as "lights".
    const std::string_view base = std::string_view(name).substr(0, std::strcspn(name, "[."));
    // The cast is needed because std::isalnum is undefined for negative char values.
    const auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    bool texts = false;
    for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage) {
        const char* source = data->get_shader_source(stage);
        if (!source) continue;
        texts = true;
        const std::string_view text(source);
        // An empty base, as from "[0]", would match at every position, so the search is skipped
        // for it.
        for (size_t at = base.empty() ? text.npos : text.find(base); at != text.npos;
             at = text.find(base, at + 1)) {
            const size_t end = at + base.size();
            // Both neighbours must be non-word characters or the ends of the text. For "color" in
            // "colorMap color;" the match at 0 fails on the following M, and the one at 9
            // succeeds.
            if ((at == 0 || !word_char(text[at - 1])) && (end == text.size() || !word_char(text[end])))
                return UniformLookup::FOUND;
        }
    }
    return texts ? UniformLookup::MISSING : UniformLookup::UNKNOWN;
}

bool NullRenderer::gpu_program_set_uniform_subroutines(GpuProgramData* data, u32 stage,
                                                       const UniformSubroutines& selection) {
    std::string args = program_word(data) + " " + std::to_string(stage);
    // Pairs are added as "uniform=subroutine" in the iteration order of the selection.
    for (const auto& [uniform, subroutine] : selection) args += " " + uniform + "=" + subroutine;
    return journal_call("gpu_program_set_uniform_subroutines", args) && data &&
           stage < kGpuShaderStageCount;
}

void NullRenderer::set_block_answers(const BlockAnswers& answers) {
    std::lock_guard lock(mutex_);
    block_answers_ = answers;
}

u64 NullRenderer::gpu_program_get_uniform_block_size(GpuProgramData* data, const char* block, u32 index) {
    const std::string args =
        program_word(data) + " " + (block ? block : "(null)") + " " + std::to_string(index);
    // The block name and index are only journalled; every block of a non-null program gets the
    // same size.
    if (!journal_call("gpu_program_get_uniform_block_size", args) || !data) return 0;
    std::lock_guard lock(mutex_);
    return block_answers_.block_size;
}

u32 NullRenderer::gpu_program_get_uniform_block_binding(GpuProgramData* data, u32 index) {
    // The journal call comes first in the condition, so a null program is recorded too. Failure is
    // all bits set, which leaves 0 free as a real binding.
    if (!journal_call("gpu_program_get_uniform_block_binding",
                        program_word(data) + " " + std::to_string(index)) ||
        !data)
        return 0xFFFFFFFFu;
    std::lock_guard lock(mutex_);
    return block_answers_.block_binding;
}

bool NullRenderer::gpu_program_set_uniform_block_binding(GpuProgramData* data, u32 index, u32 binding) {
    // The binding is not stored in block_answers_, so gpu_program_get_uniform_block_binding goes
    // on returning what the test set.
    return journal_call("gpu_program_set_uniform_block_binding",
                          program_word(data) + " " + std::to_string(index) + " " + std::to_string(binding)) &&
           data;
}

bool NullRenderer::gpu_program_set_shader_storage_block_binding(GpuProgramData* data, u32 index,
                                                                u32 binding) {
    return journal_call("gpu_program_set_shader_storage_block_binding",
                          program_word(data) + " " + std::to_string(index) + " " + std::to_string(binding)) &&
           data;
}

bool NullRenderer::gpu_program_get_uniform_size_and_offset(GpuProgramData* data, const char* name, i32* size,
                                                           i32* offset) {
    // On false neither output is written. On success each is optional, and the same pair answers
    // any name.
    if (!journal_call("gpu_program_get_uniform_size_and_offset",
                        program_word(data) + " " + (name ? name : "(null)")) ||
        !data || !name)
        return false;
    std::lock_guard lock(mutex_);
    if (size) *size = block_answers_.size;
    if (offset) *offset = block_answers_.offset;
    return true;
}

bool NullRenderer::gpu_program_get_uniform_array_stride(GpuProgramData* data, const char* name, i32* stride) {
    if (!journal_call("gpu_program_get_uniform_array_stride",
                        program_word(data) + " " + (name ? name : "(null)")) ||
        !data || !name)
        return false;
    std::lock_guard lock(mutex_);
    if (stride) *stride = block_answers_.stride;
    return true;
}

u32 NullRenderer::gpu_program_get_interface_block_index(GpuProgramData* data, const char* interface_name,
                                                        const char* name) {
    const std::string args = program_word(data) + " " + (interface_name ? interface_name : "(null)") + " " +
                             (name ? name : "(null)");
    // An interface name that uniform_interface_code maps to zero fails like a missing program or
    // block name, but only after being journalled.
    if (!journal_call("gpu_program_get_interface_block_index", args) || !data || !name ||
        !uniform_interface_code(interface_name))
        return 0xFFFFFFFFu;
    std::lock_guard lock(mutex_);
    return block_answers_.interface_index;
}

}  // namespace tdc
