// A plugin file for the loader tests.
#include "tdc/plugin.h"

namespace {
class TestPlugin : public tdc::Plugin {
public:
    TestPlugin() : tdc::Plugin(tdc::PLUGIN_TYPE_GENERAL, "TestPlugin") {}
    bool start() override { return started_ = true; }
    bool stop() override { return !(started_ = false); }

private:
    bool started_ = false;
};
}  // namespace

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new TestPlugin; }
