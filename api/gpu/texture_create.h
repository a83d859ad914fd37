#pragma once
// The texture creators' shared steps (texture_create.cpp) and the path rule of their file names.

#include <functional>
#include <string>

#include "tdc/texture.h"

namespace tdn {

class Kernel;

// Which post-load steps a creator takes; they run in this order, after a successful load.
struct TextureSteps {
    bool mipmaps = false;
    bool gpu_compression = false;
    bool s3tc = false;
    bool compression_format = false;
    bool pixel_format = false;
    bool upload = false;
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
    std::string message;          // traced at error level when the creation fails; empty: none
};

// A name marked absolute unchanged; else the demo directory joined with it.
std::string texture_path(Kernel* k, const char* file, bool absolute);

// The window by the id rule, a record in the scene registry and the window's copy, the load and
// the steps. A failure traces the message and removes the record again.
bool texture_create(int window, int* out_id, const TextureCreation& c);

}  // namespace tdn
