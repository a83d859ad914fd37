// The published font faces: a small table under a lock, read by plugin files on any thread.

#include "tdc/font_faces.h"

#include <map>
#include <mutex>
#include <string>

namespace tdc {

namespace {

struct Faces {
    std::mutex mutex;
    std::map<std::string, FontFaceBytes> by_name;
};

Faces& faces() {
    static Faces f;
    return f;
}

}  // namespace

void font_face_publish(const char* name, const u8* bytes, u64 size) {
    if (!name || !*name || !bytes || size == 0) return;
    Faces& f = faces();
    std::lock_guard lock(f.mutex);
    f.by_name[name] = FontFaceBytes{bytes, size};
}

FontFaceBytes font_face_find(const char* name) {
    if (!name) return {};
    Faces& f = faces();
    std::lock_guard lock(f.mutex);
    auto it = f.by_name.find(name);
    return it == f.by_name.end() ? FontFaceBytes{} : it->second;
}

}  // namespace tdc
