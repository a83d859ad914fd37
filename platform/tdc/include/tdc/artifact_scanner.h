#pragma once
// The interface of the artifact-scanner plugin. Its scanning operations follow the window-closing
// one and come with the families that call them.

#include "tdc/plugin.h"

namespace tdc {

class Renderer;

class ArtifactScanner : public Plugin {
public:
    explicit ArtifactScanner(const char* name) : Plugin(PLUGIN_TYPE_GENERAL, name) {}
    ~ArtifactScanner() override = default;

    // A window that draws with `renderer` is going away.
    virtual void on_window_close(Renderer* renderer) = 0;
};

}  // namespace tdc
