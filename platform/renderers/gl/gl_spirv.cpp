/*
 * Tests a SPIR-V module in two stages, first its basic shape and then the SPIRV-Tools validator
 * under the OpenGL 4.5 rules, with a refusal at either stage explained in `log`.
 */
#include "gl_spirv.h"

#include <spirv-tools/libspirv.hpp>

#include <cstring>
#include <vector>

#include "tdc/gpu_program.h"

namespace tdc {

bool gl_spirv_validate(const u8* bytes, u64 size, std::string* log) {
    const char* why = nullptr;
    if (!spirv_module_shape_ok(bytes, size, &why)) {
        *log = why;
        return false;
    }
    std::vector<u32> words(size / 4);
    // Copying into u32 storage gives the validator aligned words whatever the alignment of
    // `bytes`.
    std::memcpy(words.data(), bytes, size);
    spvtools::SpirvTools tools(SPV_ENV_OPENGL_4_5);
    std::string message;
    tools.SetMessageConsumer(
        [&message](spv_message_level_t, const char*, const spv_position_t&, const char* text) {
            if (!message.empty()) message += "\n";
            message += text ? text : "";
        });
    if (tools.Validate(words.data(), words.size())) return true;
    *log = message.empty() ? "the SPIR-V validator refused the module" : "SPIR-V validator: " + message;
    return false;
}

}  // namespace tdc
