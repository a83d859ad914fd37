#pragma once
// Where a demo's files come from: zip archives registered in memory or named on disk, the demo's
// own zip (a buffer in memory, named "::zip::" by scripts, or a file), and the disk relative to
// the demo directory.

#include "engine/kernel.h"
#include "tdc/zip.h"

namespace tdn {

class ScriptRecord;

// The name by which scene files and scripts mean the demo's own zip in memory; never a file.
inline constexpr const char* kDemoMemoryZipName = "::zip::";

// The file's bytes, followed by a zero byte that `size` does not count, from the first of: the
// memory zip registered under the zip name, the zip file of that name (both skipped for a null,
// empty or "::zip::" name), the demo's zip in memory, the demo's zip file. Never the plain disk:
// callers that accept plain files read them when this gives null. Free with tdc::utils::zip_free.
// `size` is written only on success.
u8* demo_read_file(Kernel* kernel, const char* zip_name, const char* file_name, u64* size);
// The same as a block that frees itself; null for an entry found nowhere and for an empty one
// (`size` is then 0).
tdc::utils::ZipBlock demo_read_entry(Kernel* kernel, const char* zip_name, const char* file_name, u64* size);

// Gives a script without source text the text of its file: from the same zips as demo_read_file,
// in the same order, then from the disk (the file name as given when the script's path is
// absolute, else the demo directory immediately followed by it). A zip source turns live coding
// off (live coding reloads from disk); a disk source replaces the script's file name with the
// path it was read from. True when the script has source text.
bool script_load_source(Kernel* kernel, ScriptRecord* record);

// The demo directory becomes the drive and directory of the path ('/' and '\' both separate),
// final separator kept; empty for a bare file name. False only for a null path or kernel.
bool demo_set_dir_from_path(Kernel* kernel, const char* path);

}  // namespace tdn
