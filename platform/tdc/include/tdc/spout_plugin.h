#pragma once
// The texture-sharing plugin "Spout": senders that offer a texture to other applications, known by
// int ids that the plugin makes (greater than 0).
//
// The plugin file built here (platform/plugins/spout, tordane_Spout.so) has no texture-sharing
// service to reach on Linux: it keeps its senders (name, width, height, the textures sent and the
// last one's id and size, journalled as "spout.<operation> ..."). Sender names are unique: a second
// sender of a name that is taken, a null or empty name and a size below 1 are refused (0). The
// DirectShow filter is not offered: registering it answers false.

#include "tdc/plugin_slots.h"

namespace tdc {

class Texture;

// clang-format off
#define TDC_PLUGIN_SLOTS_Spout(OP, RESERVED)                                                                \
    OP(9, int, create_sender, (const char*, name, 0), (int, width, 0), (int, height, 0))                    \
    OP(10, bool, kill_sender, (int, sender, 0))                                                             \
    OP(11, bool, send_texture, (int, sender, 0), (::tdc::Texture*, texture, 0))                             \
    OP(12, bool, send_render_target, (int, sender, 0), (unsigned int, texture, 0), (int, width, 0),         \
       (int, height, 0))                                                                                    \
    OP(13, bool, register_directshow_filter, (bool, flag, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(SpoutPlugin, Spout, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_Spout)

}  // namespace tdc
