#pragma once
// Font faces held in the program's own storage, published by name so that plugin files, which
// link no engine code, can bake them through the core library's font atlas.

#include "tdc/types.h"

namespace tdc {

struct FontFaceBytes {
    const u8* bytes = nullptr;
    u64 size = 0;
};

// Publishes (or replaces) the face of that name; the bytes stay the caller's and must outlive
// every use. A null or empty name, or no bytes, publishes nothing.
void font_face_publish(const char* name, const u8* bytes, u64 size);
// The face published under exactly that name; no bytes for a null name or one never published.
FontFaceBytes font_face_find(const char* name);

}  // namespace tdc
