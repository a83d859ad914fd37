/*
 * Holds window creation options whose five strings are malloc copies owned by the object. Copying
 * duplicates the strings, while moving hands them over and leaves null in the source. The
 * destructor and move assignment both release through kill(), which also nulls the pointers so
 * that it can run again. Numeric fields are plain values and are copied in either case.
 */
#include "tdn/create_window3d_params.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Null stays null, and a failed allocation gives null too. The size counts the terminator, so
// "abc" takes 4 bytes.
char* copy_text(const char* text) {
    if (!text) return nullptr;
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

// Takes the pointer by reference so that it can be nulled, which keeps a later kill() from freeing
// it twice.
void free_text(char*& text) {
    std::free(text);
    text = nullptr;
}

}  // namespace

create_window3d_params::create_window3d_params()
    : vk_instance_layers(nullptr),
      vk_instance_extensions(nullptr),
      vk_device_layers(nullptr),
      vk_device_extensions(nullptr),
      description_flag(1),
      renderer_options(nullptr),
      present_mode(0),
      max_frames_in_flight(0) {}

create_window3d_params::~create_window3d_params() { kill(); }

create_window3d_params::create_window3d_params(const create_window3d_params& other)
    : vk_instance_layers(copy_text(other.vk_instance_layers)),
      vk_instance_extensions(copy_text(other.vk_instance_extensions)),
      vk_device_layers(copy_text(other.vk_device_layers)),
      vk_device_extensions(copy_text(other.vk_device_extensions)),
      description_flag(other.description_flag),
      renderer_options(copy_text(other.renderer_options)),
      present_mode(other.present_mode),
      max_frames_in_flight(other.max_frames_in_flight) {}

// The exchanges null the source's pointers, so its destructor has nothing of ours to free.
create_window3d_params::create_window3d_params(create_window3d_params&& other) noexcept
    : vk_instance_layers(std::exchange(other.vk_instance_layers, nullptr)),
      vk_instance_extensions(std::exchange(other.vk_instance_extensions, nullptr)),
      vk_device_layers(std::exchange(other.vk_device_layers, nullptr)),
      vk_device_extensions(std::exchange(other.vk_device_extensions, nullptr)),
      description_flag(other.description_flag),
      renderer_options(std::exchange(other.renderer_options, nullptr)),
      present_mode(other.present_mode),
      max_frames_in_flight(other.max_frames_in_flight) {}

create_window3d_params& create_window3d_params::operator=(const create_window3d_params& other) {
    if (this != &other) {
        // The duplicate is made before the present strings are released, then moved in by the move
        // assignment below.
        create_window3d_params copy(other);
        *this = std::move(copy);
    }
    return *this;
}

create_window3d_params& create_window3d_params::operator=(create_window3d_params&& other) noexcept {
    // Without this test, kill() would free the very strings about to be taken.
    if (this == &other) return *this;
    kill();
    vk_instance_layers = std::exchange(other.vk_instance_layers, nullptr);
    vk_instance_extensions = std::exchange(other.vk_instance_extensions, nullptr);
    vk_device_layers = std::exchange(other.vk_device_layers, nullptr);
    vk_device_extensions = std::exchange(other.vk_device_extensions, nullptr);
    description_flag = other.description_flag;
    renderer_options = std::exchange(other.renderer_options, nullptr);
    present_mode = other.present_mode;
    max_frames_in_flight = other.max_frames_in_flight;
    return *this;
}

void create_window3d_params::kill() {
    free_text(vk_instance_layers);
    free_text(vk_instance_extensions);
    free_text(vk_device_layers);
    free_text(vk_device_extensions);
    free_text(renderer_options);
}

// Null or empty options leave the earlier ones in place. The copy is made before the old string is
// freed, so a failed allocation also keeps the old one, and options may point into the current
// string.
void create_window3d_params::set_renderer_options(const char* options) {
    if (!options || !*options) return;
    char* copy = copy_text(options);
    if (!copy) return;
    std::free(renderer_options);
    renderer_options = copy;
}
