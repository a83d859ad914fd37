#pragma once
// Building the GPU programs that a scene declares: from the record's program file, or from its
// stage files (each read from the demo's zip archives first, then from disk), with the renderer of
// the window that takes the program.
//
// Locks: a build holds the scene registry's lock (records are read and written under it, see
// GpuShaderStage); callers hold no window-list lock.

#include <string>

#include "tdn/types.h"

namespace tdn {

class GpuProgramRecord;
class Kernel;
class Scene3d;
struct Window3d;

// A program or stage file: the name unchanged when absolute, else the demo directory followed
// directly by the name.
std::string gpu_program_file_path(Kernel* kernel, const std::string& name, bool absolute);

// Loads one stage's file into the record: from the demo's zip archives (the stage then has live
// coding off) or else from disk. A stage without a file keeps its text. False only when the file
// is found nowhere, with the error "GPU program NAME - STAGE shader error - unable to open PATH".
bool gpu_program_load_stage_files(Kernel* kernel, GpuProgramRecord* record, u32 stage);

// Builds the record's program with the window's renderer (none without a window) and prepares it
// for live coding. A failed build leaves the record registered; a build that reached the compile
// marks the record compiled, so that later scene compiles pass it over.
bool gpu_program_build(Kernel* kernel, GpuProgramRecord* record, Window3d* window);

// The GPU programs of a window's scene compile (the scene holder's registry, else the kernel's),
// in list order, those not compiled yet: a program of the window's layer is built with the window;
// one of layer 0 is adopted by the window connected to the scene's first window record (taking
// its layer) and built with it, or passed over when none is connected; any other layer is passed
// over. Each built program, also a failed one, goes into the building window's registry copy with
// that window as its owner, except that with quit-at-first-error on the first failure stops the
// loop and is not entered. False when that happened.
bool scene_window_build_gpu_programs(Kernel* kernel, Scene3d* scene, Window3d* window);

}  // namespace tdn
