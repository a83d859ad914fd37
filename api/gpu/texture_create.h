#pragma once
// The texture creators' shared steps (texture_create.cpp) and the path rule of their file names.

#include <functional>
#include <string>

#include "engine/failure_trace.h"
#include "tdc/resource.h"
#include "tdc/texture.h"

namespace tdn {

class Kernel;
class TextureRecord;
struct Window3d;

// Which post-load steps a creator takes; they run in this order, after a successful load.
struct TextureSteps {
    bool mipmaps = false;
    bool gpu_compression = false;
    bool s3tc = false;
    bool compression_format = false;
    bool pixel_format = false;
    bool upload = false;
    // The upload takes the Direct3D 12 form on a renderer of that API.
    bool d3d12_upload = false;
};

struct TextureCreation {
    const char* name = nullptr;       // the core texture's and the record's name; null: none
    const char* file_name = nullptr;  // the core texture's file name; null: unchanged
    int absolute_path = -1;           // the record's flag; -1 leaves it as created
    std::function<bool(tdc::Texture*)> load;
    TextureSteps steps;
    bool mipmaps = false;
    bool gpu_compression = false;
    bool s3tc = false;
    const char* compression_format = nullptr;
    int pixel_format = 1;
    bool free_cpu_image = false;  // after a successful creation
    bool built = true;            // the record's built flag after a successful creation
    std::string message;          // traced at error level when the creation fails; empty: none
};

// The steps of the creators that take an upload flag: mipmaps, compression format, then the upload
// when asked; the CPU image goes only after an upload.
TextureCreation texture_upload_form(bool upload, int pixel_format, bool mipmaps,
                                    const char* compression_format, bool free_cpu_image);

// "<what> (<argument>)", the form of the creators' messages that name their file.
inline std::string texture_failed_message(const char* what, const std::string& argument) {
    return std::string(what) + " (" + argument + ")";
}

inline bool texture_empty_text(const char* text) { return !text || !*text; }

// The creators from a path that take an upload flag: the path is the name and the file name, and a
// failed load traces "<what> (<path>)".
using TextureFileLoad = bool (tdc::TextureMgr::*)(tdc::Texture*, const char*, bool, tdc::i32);
bool texture_create_from_path(int window, int* out_id, const char* path, bool upload, int pixel_format,
                              bool mipmaps, const char* compression_format, bool free_cpu_image,
                              TextureFileLoad load, const char* what);

// A name marked absolute unchanged; else the demo directory joined with it.
std::string texture_path(Kernel* k, const char* file, bool absolute);

// A new texture record in the scene registry and in the window's copy (the window its owner), or
// null without a scene; and its removal from both after a failed creation.
TextureRecord* texture_record_in_window(Kernel* k, Window3d* w);
void texture_record_discard(Kernel* k, Window3d* w, TextureRecord* record);

// The window (with its renderer) and one of its textures, found by the typed lookup; both null
// (traced as the caller's failure) when either is missing.
struct WindowTexture {
    Window3d* window = nullptr;
    tdc::Texture* texture = nullptr;
    explicit operator bool() const { return window && texture; }
};
WindowTexture window_texture(int window, int texture_id, const CallSite& site = CallSite::current());

// The window by the id rule, a record in the scene registry and the window's copy, the load and
// the steps. A failure traces the message and removes the record again.
bool texture_create(int window, int* out_id, const TextureCreation& c);

}  // namespace tdn
