#pragma once
// Files of a demo held in zip archives: a memory zip registered under the given zip name, the zip
// file of that name, the demo's own zip in memory, then the demo's zip file, in that order. No
// plain file is read from disk here: callers read the disk themselves when nothing is found.

#include "tdn/types.h"

namespace tdn {

class Kernel;

// The file's bytes, to be freed with tdc::utils::zip_free, and their count in `size` (written
// only on success); null when no source holds the file or it is empty. A zip name that is empty
// or "::zip::" skips the named archives.
u8* demo_read_file(Kernel* kernel, const char* zip_name, const char* file_name, u64* size);

// Archives are not opened here yet: until they are, only a source installed here answers, with
// bytes from malloc. Null removes it.
using DemoFileSource = u8* (*)(Kernel* kernel, const char* zip_name, const char* file_name, u64* size);
void demo_read_file_set_source(DemoFileSource source);

}  // namespace tdn
