#pragma once
// The interface of the VR plugin. Its device and tracking operations follow the two frame
// operations and come with the families that call them.

#include "tdc/plugin.h"

namespace tdc {

class VrPlugin : public Plugin {
public:
    explicit VrPlugin(const char* name) : Plugin(PLUGIN_TYPE_GENERAL, name) {}
    ~VrPlugin() override = default;

    // A window's frame begins and ends; the engine passes 0.
    virtual void frame_begin(u32 flags) = 0;
    virtual void frame_end(u32 flags) = 0;
};

}  // namespace tdc
