#pragma once
// Resource managers: the textures, materials and GPU programs known to the core library.

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "tdc/node.h"
#include "tdc/texture.h"

namespace tdc {

class Renderer;
class RenderWindow;
class Plugin;
struct ImageRgba8;

// Resources stay in the order of their adding. A release leaves a hole that the next read by index
// (or enough further holes) closes up, so that releasing a whole scene one resource at a time is
// linear, as is adding one that the manager may already hold.
class ResourceMgr {
public:
    // Takes one reference of the resource.
    void add_resource(Node* resource);
    u32 get_num_resources() const;
    Node* get_resource_by_index(u32 index) const;
    // The first resource in index order with the id.
    Node* get_resource_by_id(u32 id) const;
    // The first resource in index order with the name; null for a null name.
    Node* get_resource_by_name(const char* name) const;
    // Drops the manager's reference: 1 when the manager held the resource, 0 when it did not.
    i32 release_resource(Renderer* renderer, Node* resource);
    // Drops the manager's reference of every resource of the renderer (of every resource for none).
    void release_all(Renderer* renderer);

protected:
    ResourceMgr() = default;
    ~ResourceMgr() = default;
    mutable std::mutex mutex_;

private:
    // Moves the held resources together, in their order. The caller holds the mutex.
    void close_holes() const;

    // Null where a released resource was, until the holes are closed.
    mutable std::vector<Node*> resources_;
    // Where each held resource is in resources_.
    mutable std::unordered_map<const Node*, size_t> slot_of_;
    mutable size_t holes_ = 0;
};

class TextureMgr : public ResourceMgr {
public:
    static TextureMgr& get();
    // Creates a managed texture from a file or memory; null (with a trace) on bad input.
    Texture* load_texture_from_file(const char* file_name);
    Texture* load_texture_from_memory(const void* data, size_t size);
    // Load an image into a texture that exists already, asking for a pixel format; `reserved` is
    // false. False, with a trace, on bad input.
    bool load_texture_2d_from_memory(Texture* texture, const void* data, size_t size, bool reserved,
                                     i32 pixel_format);
    bool load_texture_2d_from_file(Texture* texture, const char* file_name, bool reserved, i32 pixel_format);
    // The file's image replaces the texture's GPU copy (renderer update_gpu_memory_from_buffer of
    // the whole texture, in `pixel_format`, 1 to 4); the CPU image stays as it was. An image of
    // another width or height than the texture's is refused. `reserved` is false. False, with a
    // trace, on bad input.
    bool update_gpu_memory_from_file(Renderer* renderer, Texture* texture, const char* path, bool reserved,
                                     i32 pixel_format);
    // Drops the texture's CPU image; what the renderer holds stays.
    void free_image_resource(Texture* texture);
    // Hands a texture to the manager (once; a second call changes nothing).
    void add_texture(Texture* texture);
    // Decodes an image file into one layer of a 2D array, in the array's channels; the image must
    // have the array's size. `reserved` is false. False, with a trace, on bad input.
    bool load_texture_2d_array_layer_from_file(Texture* texture, u64 layer, const char* path, bool reserved);
    // Writes the CPU image (layer 0) as "png", "jpg", "bmp", "tga" or "hdr": the image type when
    // given, else the file's extension. Options: "quality_<1..100>" for JPEG (90 without).
    // Written through os::write_file_replacing, so a failed write leaves an existing file whole.
    bool write_texture_2d_to_file(Texture* texture, const char* path, const char* image_type,
                                  const char* options);
    i32 release_texture(Renderer* renderer, Texture* texture, void* reserved);
    void release_all_textures(Renderer* renderer = nullptr);
    // HDR images (Radiance .hdr, or any image stb_image reads) decoded into RGBA floats.
    bool load_hdr_texture_2d_from_file(Texture* texture, const char* file_name, bool reserved,
                                       i32 pixel_format);
    bool load_hdr_texture_2d_from_memory(Texture* texture, const void* data, size_t size, bool reserved,
                                         i32 pixel_format);
    // A font atlas (tdc/font_atlas.h): the pixel height, then the atlas's width and height. The
    // texture is white with the glyphs' coverage as its alpha.
    bool load_texture_2d_from_truetype_file(Texture* texture, const char* file_name, float pixel_height,
                                            i32 width, i32 height);
    // Cube maps from six images in the order +x, -x, +y, -y, +z, -z, square and of one size.
    bool load_texture_cube_from_files(Texture* texture, const char* const files[6], bool reserved);
    bool load_texture_cube_from_memory(Texture* texture, const void* const data[6], const size_t sizes[6],
                                       bool reserved);

    // Every loaded codec plugin is registered; image_codec_plugin is the last one registered.
    void register_image_codec_plugin(Plugin* plugin);
    void unregister_image_codec_plugin(Plugin* plugin);
    Plugin* image_codec_plugin() const;
    // The 2D loads decode through the registered codec of this name (tdc/image_codec.h); null, or a
    // name that no registered codec has, decodes with the built-in codec on stb_image.
    void set_current_image_codec_name(const char* name);
    std::string get_current_image_codec_name() const;

    // Screenshots of a render window (the renderer's read_presented_image). Four integers: x, y,
    // width and height from the image's top-left corner, clipped to it; a width or height of 0 is
    // the whole image; nothing left after clipping answers false. Screenshots are opaque (alpha
    // 255). `format` and `options` as write_image_file takes them (tdc/image_write.h).
    //
    // Asked for between a window's screenshot_frame_begin and screenshot_frame_end, the request
    // waits for that frame's present; asked for outside a frame, the last presented image is taken
    // at once. `threaded` hands the image to the image-saving thread; otherwise it is written on
    // the calling thread, at once, or at the frame's end for a request made inside a frame. A
    // request answered before its file is written answers whether it was accepted (a window, a
    // file name that is no directory, a format the writer knows); a later failure is traced at
    // error level and not counted. Waiting and queued requests are bounded by
    // kScreenshotQueueLimit together: one more answers false with a warning.
    static constexpr u64 kScreenshotQueueLimit = 16;
    bool do_screenshot(Renderer* renderer, RenderWindow* window, const char* file_name, bool threaded,
                       const char* format, const char* options);
    bool do_screenshot_v2(Renderer* renderer, RenderWindow* window, const char* file_name, i32 x, i32 y,
                          i32 width, i32 height, bool threaded, const char* format, const char* options);
    // A directory (null or empty: none) and a file name, joined with os::join_path.
    bool do_screenshot_v3(Renderer* renderer, RenderWindow* window, const char* directory,
                          const char* file_name, i32 x, i32 y, i32 width, i32 height, bool threaded,
                          const char* format, const char* options);
    // The same, and the path's missing directories are made first.
    bool do_screenshot_v4(Renderer* renderer, RenderWindow* window, const char* directory,
                          const char* file_name, i32 x, i32 y, i32 width, i32 height, bool threaded,
                          const char* format, const char* options);
    // Writes what is queued and ends the image-saving thread; a later threaded request starts it
    // again. The kernel's cleanup calls it too.
    void screenshot_stop_image_saving_thread();
    // Images saved (by either road) since the last reset, and images waiting to be saved (for
    // their frame's end or on the thread's queue).
    u64 screenshot_get_num_image_saved();
    u64 screenshot_get_image_queue_size();
    void screenshot_reset_num_image_saved_counter();
    // The frame of a render window, told by whoever renders it: requests made meanwhile wait for
    // the end. `presented`: the frame was presented, so its image is the window's last presented
    // one; a frame ended without a present drops its requests (traced at error level).
    void screenshot_frame_begin(RenderWindow* window);
    void screenshot_frame_end(Renderer* renderer, RenderWindow* window, bool presented);
    // A render window that goes: its waiting requests are dropped (traced at error level).
    void screenshot_window_gone(RenderWindow* window);

private:
    TextureMgr() = default;
    // 2D decoding through the current codec, else the built-in one.
    bool decode_rgba8(const void* data, size_t size, ImageRgba8* image, std::string* error);
    bool decode_2d(Texture* texture, const void* data, size_t size, std::string* error);
    bool decode_2d_file(Texture* texture, const char* file_name, std::string* error);
    std::vector<Plugin*> codecs_;
    std::string codec_name_;
};

class MaterialMgr : public ResourceMgr {
public:
    static MaterialMgr& get();
    // A new material (named when a name is given) that the manager holds: the manager's reference
    // is its only one, and init leaves it so.
    Material* create_material(const char* name);
    // The first material in the manager's order with that name; null for none or a null name.
    Material* get_material(const char* name) const;
    // The material of that id; null for none.
    Material* get_resource(u32 id) const;

private:
    MaterialMgr() = default;
};

// Builds GPU programs with a renderer. A program keeps the stage texts it was given (also when
// the build fails); a failed stage leaves its driver message as the stage's info log.
class GpuProgramMgr : public ResourceMgr {
public:
    static GpuProgramMgr& get();
    // From a program file (tdc/gpu_program.h). A file that does not open or that the format
    // refuses gives false with a trace and no stage log.
    bool init_gpu_program_from_file(Renderer* renderer, Node* program, const char* path, const char* name);
    // From stage texts in the engine's stage order; a null or empty text leaves its stage out.
    bool init_gpu_program_from_shaders_v2(Renderer* renderer, Node* program, const char* vertex,
                                          const char* pixel, const char* geometry, const char* tess_control,
                                          const char* tess_evaluation, const char* compute, const char* mesh,
                                          const char* task, const char* name);
    // From stage texts, vertex to compute; mesh and task stay out.
    bool init_gpu_program_from_shaders(Renderer* renderer, Node* program, const char* vertex,
                                       const char* pixel, const char* geometry, const char* tess_control,
                                       const char* tess_evaluation, const char* compute, const char* name);
    // From GL SPIR-V binaries (bytes and count per stage, in the engine's stage order); null bytes
    // or a size of 0 leave a stage out.
    bool init_gpu_program_from_gl_spirv_shaders(Renderer* renderer, Node* program, const u8* vs, u64 vs_size,
                                                const u8* ps, u64 ps_size, const u8* gs, u64 gs_size,
                                                const u8* tcs, u64 tcs_size, const u8* tes, u64 tes_size,
                                                const u8* cs, u64 cs_size, const u8* ms, u64 ms_size,
                                                const u8* ts, u64 ts_size, const char* name);
    // From stage files (paths used as given); a null or empty path leaves a stage out, a file that
    // does not open fails the build with a trace. The leading text is unused.
    bool init_gpu_program_from_shader_files(Renderer* renderer, Node* program, const char* leading,
                                            const char* vertex, const char* pixel, const char* geometry,
                                            const char* tess_control, const char* tess_evaluation,
                                            const char* compute);
    bool init_gpu_program_from_shader_files_v2(Renderer* renderer, Node* program, const char* leading,
                                               const char* vertex, const char* pixel, const char* geometry,
                                               const char* tess_control, const char* tess_evaluation,
                                               const char* compute, const char* mesh, const char* task);
    // The same with GL SPIR-V files, and with GL SMOL-V files converted to SPIR-V (a file that does
    // not convert fails the build with a trace).
    bool init_gpu_program_from_gl_spirv_shader_files(Renderer* renderer, Node* program, const char* leading,
                                                     const char* vertex, const char* pixel,
                                                     const char* geometry, const char* tess_control,
                                                     const char* tess_evaluation, const char* compute,
                                                     const char* mesh, const char* task);
    bool init_gpu_program_from_gl_smolv_shader_files(Renderer* renderer, Node* program, const char* leading,
                                                     const char* vertex, const char* pixel,
                                                     const char* geometry, const char* tess_control,
                                                     const char* tess_evaluation, const char* compute,
                                                     const char* mesh, const char* task);
    // Hands the program to the manager (once; a second call changes nothing).
    void add_gpu_program(Node* program);

private:
    GpuProgramMgr() = default;
};

}  // namespace tdc
