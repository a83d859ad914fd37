// A plugin file whose reported name and type are given when it is built, so that one source makes
// a plugin of any kind.
#include "tdc/plugin.h"

#ifndef KIND_PLUGIN_NAME
#error "KIND_PLUGIN_NAME and KIND_PLUGIN_TYPE are set by the build"
#endif

namespace {
class KindPlugin : public tdc::Plugin {
public:
    KindPlugin() : tdc::Plugin(KIND_PLUGIN_TYPE, KIND_PLUGIN_NAME) {}
    bool start() override { return true; }
};
}  // namespace

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new KindPlugin; }
