#pragma once
// What the host adds to a window creation call: the Vulkan layer and extension lists, the renderer
// options, the present mode and the frames in flight.
//
// The record owns its five texts. Each is null or a heap block from std::malloc;
// kill and the destructor free them with std::free. A copy duplicates the texts, a move hands them
// over and leaves the source without any, so every record can be killed on its own.

#include "tdn/export.h"
#include "tdn/types.h"

struct TDN_API create_window3d_params {
    create_window3d_params();
    ~create_window3d_params();
    create_window3d_params(const create_window3d_params& other);
    create_window3d_params(create_window3d_params&& other) noexcept;
    create_window3d_params& operator=(const create_window3d_params& other);
    create_window3d_params& operator=(create_window3d_params&& other) noexcept;

    // Frees the lists and the options and sets them to null; the flag and the numbers stay.
    void kill();
    // A null or empty text changes nothing; otherwise the options become a copy of it.
    void set_renderer_options(const char* options);

    // Names separated by single blanks.
    char* vk_instance_layers;
    char* vk_instance_extensions;
    char* vk_device_layers;
    char* vk_device_extensions;
    u8 description_flag;  // handed to the render-window description
    char* renderer_options;
    u32 present_mode;
    u32 max_frames_in_flight;
};
