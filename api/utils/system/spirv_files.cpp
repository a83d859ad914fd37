// SPIR-V files to SMOL-V and back, through the core library's converter.

#include "engine/failure_trace.h"
#include "tdc/node.h"
#include "tdn/media_utils.h"

// Converts shader files between SPIR-V and SMOL-V in either direction, returning the converter's
// own result; null names are refused first, and flags apply only when going to SMOL-V.
bool tdn_utils_spirv_to_smolv(const char* spirv_file, const char* smolv_file, unsigned int flags) {
    if (!spirv_file || !smolv_file) return TDN_FAIL("no input or output file name");
    return tdc::GpuProgram::spirv_to_smolv(spirv_file, smolv_file, flags);
}

bool tdn_utils_smolv_to_spirv(const char* smolv_file, const char* spirv_file) {
    if (!smolv_file || !spirv_file) return TDN_FAIL("no input or output file name");
    return tdc::GpuProgram::smolv_to_spirv(smolv_file, spirv_file);
}
