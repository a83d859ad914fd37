// The recording fake of one slot-table interface as a plugin file (tdn_fake_plugin): the build
// names the kind and the table's header. Its script lives in the file, and tests reach it through
// tdc_fake_script.

#include TDN_FAKE_TABLE_HEADER

#include "fakes/recording_plugin.h"

TDN_RECORDING_PLUGIN_OF(TDN_FAKE_KIND)

namespace {
#define TDN_FAKE_INTERFACE_OF(Kind) TDN_FAKE_INTERFACE_OF_(Kind)
#define TDN_FAKE_INTERFACE_OF_(Kind) ::tdc::PluginInterface_##Kind
using Interface = TDN_FAKE_INTERFACE_OF(TDN_FAKE_KIND);

// Lives as long as the file is loaded; the plugins made from it are deleted before the file goes.
test_fakes::PluginScript& script() {
    static test_fakes::PluginScript s;
    return s;
}
}  // namespace

TDC_PLUGIN_EXPORT test_fakes::PluginScript* tdc_fake_script() { return &script(); }
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() {
    return new test_fakes::RecordingPlugin<Interface>(script());
}
