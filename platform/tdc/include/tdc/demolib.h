/*
 * Lays out the call table between the engine and a plugin as one macro, which TDC_PLUGIN_INTERFACE
 * takes to declare DemoLibPlugin. Each entry fixes a slot number, a result type, a name and the
 * parameters, and the numbers run without a gap from 9 to 49 because free slots hold their place
 * through RESERVED. Settings go in as plain values or short float arrays without a renderer, while
 * the calls that load, build, draw or compute are handed the renderer each time. OpenCL devices
 * are addressed by a platform and a device number together, and the device_indices slots address a
 * position within one platform.
 */
#pragma once
// The demo-library plugin "DemoLib": two built-in demos that the plugin draws and computes itself,
// the drennix GPU stress test (drawn with the window's renderer) and a Julia 4D fractal computed
// with OpenCL into textures. The engine hands it the window's renderer, render window, camera and
// texture nodes and its progress-bar functions, and drives the initialisation sequences
// (include/tdn/demolib.h). The slots 9, 14, 16 to 19, 23 and 25 are kept free.

#include "tdc/plugin_slots.h"

namespace tdc {

// Declared only by name, since the table passes pointers and this header needs neither size nor
// members. The declaration has to stay in namespace tdc and ahead of the table's use, because the
// entries spell the type ::tdc::Node. One type serves two roles: drennix_render takes a camera,
// while julia4d_init, julia4d_compute and julia4d_set_cl_device_texture take a texture, so the
// compiler accepts a camera passed where a texture belongs. A caller that holds a pointer to a
// subclass needs that subclass's full definition for the conversion to Node; a reinterpret_cast in
// its place would skip any address adjustment.
class Node;
// Used by julia4d_init alone, next to the renderer; no drennix entry takes a window. That call
// also receives width and height as separate u64 values, so the size in use there is an argument
// of its own, and code that sees only this header cannot ask the window for it.
class RenderWindow;
// Comes first in each entry that has it. The entries that only set parameters, such as
// drennix_set_params and julia4d_update_mu_params, do without it, so they have no renderer at hand
// from their arguments. Both cleanup entries do take it and return void, so a caller must still
// have the renderer when it cleans up and gets no result back, unlike the bool of drennix_finalize
// or julia4d_init.
class Renderer;

// A progress-bar function of the engine: percent (set or added), caption or null.
using DemoLibProgressFn = void (*)(float percent, const char* caption);

// clang-format off
#define TDC_PLUGIN_SLOTS_DemoLib(OP, RESERVED)                                                              \
    RESERVED(9)                                                                                             \
    OP(10, void, set_progress_callbacks, (::tdc::DemoLibProgressFn, set_params, 0),                         \
       (::tdc::DemoLibProgressFn, increment, 0), (void*, reserved, 0))                                      \
    OP(11, void, drennix_configure, (::tdc::u64, cfg1, 0), (::tdc::u64, cfg2, 0), (int, cfg3, 0),           \
       (int, cfg4, 0), (float, cfg5, 0))                                                                    \
    OP(12, void, drennix_cleanup, (::tdc::Renderer*, renderer, 0))                                          \
    OP(13, bool, drennix_finalize, (::tdc::Renderer*, renderer, 0))                                         \
    RESERVED(14)                                                                                            \
    OP(15, bool, drennix_load_path, (::tdc::Renderer*, renderer, 0), (const char*, path, 0))                \
    RESERVED(16) RESERVED(17) RESERVED(18) RESERVED(19)                                                     \
    OP(20, bool, drennix_build_a, (::tdc::Renderer*, renderer, 0), (float, share, 0))                       \
    OP(21, bool, drennix_build_b, (::tdc::Renderer*, renderer, 0), (float, share, 0))                       \
    OP(22, bool, drennix_set_params, (float, run1, 0), (float, run2, 0), (int, run3, 0))                    \
    RESERVED(23)                                                                                            \
    OP(24, bool, drennix_render, (::tdc::Renderer*, renderer, 0), (float, value, 0),                        \
       (::tdc::Node*, camera, 0))                                                                           \
    RESERVED(25)                                                                                            \
    OP(26, bool, julia4d_init, (::tdc::Renderer*, renderer, 0), (::tdc::RenderWindow*, window, 0),          \
       (::tdc::u64, platform, 0), (::tdc::u64, width, 0), (::tdc::u64, height, 0), (const char*, kernel, 0), \
       (::tdc::u64, size, 0), (bool, flag, 0), (::tdc::Node*, texture, 0), (float, share, 0))               \
    OP(27, void, julia4d_cleanup, (::tdc::Renderer*, renderer, 0))                                          \
    OP(28, bool, julia4d_compute, (::tdc::Renderer*, renderer, 0), (float, value, 0),                       \
       (::tdc::Node*, texture, 0))                                                                          \
    OP(29, void, julia4d_update_render_params, (int, a, 0), (int, b, 0), (int, c, 0), (int, d, 0),          \
       (float, e, 0), (int, f, 0))                                                                          \
    OP(30, void, julia4d_update_global_params, (int, a, 0), (bool, b, 0))                                   \
    OP(31, void, julia4d_set_current_cl_platform, (::tdc::u64, platform, 0))                                \
    OP(32, void, julia4d_update_device_params, (::tdc::u64, device, 0), (const float*, values, 4),          \
       (float, value, 0))                                                                                   \
    OP(33, void, julia4d_update_light_params, (const float*, light, 3))                                     \
    OP(34, void, julia4d_update_camera_params, (const float*, position, 3), (const float*, target, 3))      \
    OP(35, void, julia4d_update_mu_params, (const float*, mu, 4))                                           \
    OP(36, bool, julia4d_cl_init)                                                                           \
    OP(37, bool, julia4d_get_num_cl_platforms, (::tdc::u64*, count, 1))                                     \
    OP(38, bool, julia4d_get_cl_platform_name, (::tdc::u64, platform, 0), (char*, name, 0))                 \
    OP(39, bool, julia4d_cl_get_num_devices_by_type, (::tdc::u64, platform, 0), (int, type, 0),             \
       (::tdc::u64*, count, 1))                                                                             \
    OP(40, bool, julia4d_get_num_cl_devices, (::tdc::u64, platform, 0), (::tdc::u64*, count, 1))            \
    OP(41, bool, julia4d_cl_get_device_type, (::tdc::u64, platform, 0), (::tdc::u64, device, 0),            \
       (int*, type, 1))                                                                                     \
    OP(42, bool, julia4d_get_cl_device_name, (::tdc::u64, platform, 0), (::tdc::u64, device, 0),            \
       (char*, name, 0))                                                                                    \
    OP(43, bool, julia4d_get_cl_device_config, (::tdc::u64, platform, 0), (::tdc::u64, device, 0),          \
       (::tdc::u64*, a, 1), (::tdc::u64*, b, 1))                                                            \
    OP(44, void, julia4d_set_cl_device_texture, (::tdc::u64, platform, 0), (::tdc::u64, device, 0),         \
       (::tdc::Node*, texture, 0))                                                                          \
    OP(45, bool, julia4d_get_cl_device_texture_id, (::tdc::u64, platform, 0), (::tdc::u64, device, 0),      \
       (int*, texture, 1))                                                                                  \
    OP(46, bool, julia4d_cl_device_indices_init, (::tdc::u64, platform, 0), (::tdc::u64, count, 0))         \
    OP(47, void, julia4d_cl_device_indices_get_count, (::tdc::u64, platform, 0), (::tdc::u64*, count, 1))   \
    OP(48, bool, julia4d_cl_device_indices_set_value, (::tdc::u64, platform, 0), (::tdc::u64, position, 0), \
       (::tdc::u64, device, 0))                                                                             \
    OP(49, bool, julia4d_cl_device_indices_get_value, (::tdc::u64, platform, 0), (::tdc::u64, position, 0), \
       (::tdc::u64*, device, 1))
// clang-format on

TDC_PLUGIN_INTERFACE(DemoLibPlugin, DemoLib, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_DemoLib)

}  // namespace tdc
