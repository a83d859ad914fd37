#pragma once
// The steps every GPU program creation shares, for the exported forms and the script entries that
// perform them in place.

#include <vector>

#include "engine/failure_trace.h"
#include "tdn/types.h"

namespace tdc {
class GpuProgram;
}

namespace tdn {

class GpuProgramRecord;
struct Window3d;

// A program being created: its window, its record (in the scene and the window's copy, owned by
// the window) and its core program.
struct GpuProgramCreation {
    Window3d* window = nullptr;
    GpuProgramRecord* record = nullptr;
    tdc::GpuProgram* program = nullptr;
};

// The window, then the record and its registrations and name. False, with the failure trace of
// the caller, when there is no window.
bool gpu_program_creation_begin(int window, const char* name, GpuProgramCreation* out,
                                const CallSite& site = CallSite::current());
// The end of a build: the built flag; on success the info-log warning (when asked and there is a
// log) and the id, on failure the error of every stage the driver refused. The build's answer.
bool gpu_program_creation_end(const GpuProgramCreation& c, bool built, int* id, bool warn_info_log);
// The warning "GPU program %s info log: %s" when the program has a log.
void gpu_program_trace_info_log(const GpuProgramCreation& c);

// The forms of stage texts and stage files (stages 0..7 in the engine's order), with or without
// the info-log warning (the script entries that perform them in place go without).
bool gpu_program_create_from_texts(int window, int* id, const char* name, const char* const (&texts)[8],
                                   bool warn_info_log);
enum class GpuProgramFiles { text, gl_spirv, gl_smolv };
bool gpu_program_create_from_files(int window, int* id, const char* name, const char* const (&files)[8],
                                   GpuProgramFiles kind, bool warn_info_log);

// A zip entry's bytes (null for none), released with the zip's free; texts gain a zero byte.
std::vector<u8> gpu_program_zip_entry(const char* zip, const char* file, bool* found);

}  // namespace tdn
