// The recording renderer as a plugin file, for runs that need no pixels (--renderer null).
#include "tdc/plugin.h"
#include "null_renderer.h"

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new tdc::NullRenderer(); }
