#pragma once
// Live coding of GPU program stages and the shader-update queue.
//
// Every window's frame polls the stage files of the scene's programs that have live coding on; a
// stage file whose text changed is validated by the renderer of the calling thread's window and,
// when valid, queued as an update. Each window then applies the queued updates of the programs of
// its own layer with its own renderer; an update is applied once, by the first such window.
//
// Locks: the kernel's shader-update lock guards the queue; while it is held the application takes
// the scene registry's lock and then a copy's (never the other way round). The poll reads and
// writes the records under the scene registry's lock, and queues only after releasing it. Callers
// of these functions hold no registry lock.

#include "tdn/types.h"

namespace tdn {

class GpuProgramRecord;
class Kernel;
struct Window3d;

// One poll over the scene's GPU programs at window time `now` (seconds): each live stage whose
// interval has passed since its last reload (strictly) is reloaded from its file.
void gpu_program_live_coding_poll(Kernel* kernel, f32 now);

// Reloads one stage when its live coding is on and, unless forced, its interval has passed; the
// reload time becomes `now` first. The reload's result; false for a stage with live coding off.
bool gpu_program_live_update_stage(Kernel* kernel, GpuProgramRecord* record, u32 stage, f32 now, bool forced);

// Reads the stage file; a new text (checksum and bytes) is validated and, when valid, queued. False
// for a file that does not open, an empty or unchanged text, and an invalid one, which leaves
// "GPU program NAME - STAGE shader error: TEXT" in the traces, the stage's info log and the
// record's last error.
bool gpu_program_reload_stage_from_file(Kernel* kernel, GpuProgramRecord* record, u32 stage);

// Validates a text for one stage and queues it when valid; the record's stored text stays.
bool gpu_program_compile_stage_from_memory(Kernel* kernel, GpuProgramRecord* record, u32 stage,
                                           const char* text);

// Compiles a stage text with the renderer of the window that `window_id` names (0: the only window,
// else the calling thread's). With `make_current`, a window whose context is not current is made
// current for the call and released after it; a context current before stays current. A stage
// outside 0..7 is taken as 0. The driver's message goes to `error` (at most `error_size` bytes,
// terminated).
bool gpu_program_validate_shader(Kernel* kernel, u32 window_id, bool make_current, u32 stage,
                                 const char* text, char* error, u64 error_size);

// Queues `length` bytes of `text` (at most up to its first zero byte; null: an empty text) for
// one stage of a program, under the program's name (at most 127 characters; null or empty: no
// renaming). A queued update of the same program and stage is replaced: only the newest text of a
// stage waits. False without a kernel or when the copy cannot be made.
bool gpu_program_queue_update(Kernel* kernel, u32 program_id, const char* name, u32 stage, const char* text,
                              u64 length);

// Applies to the window the queued updates of programs in its registry copy and of its layer, and
// frees them. An update of another layer waits for a window of that layer; one whose program is
// not (yet) in this window's copy waits while the scene still has that program, and is dropped
// when no GPU program has its id. A window without a copy leaves every update queued.
void gpu_program_apply_queued_updates(Kernel* kernel, Window3d* window);

// Frees every queued update; true with a kernel.
bool gpu_program_clear_update_queue(Kernel* kernel);

}  // namespace tdn
