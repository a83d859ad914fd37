#pragma once
// The interface of a scripting-language plugin: the core plugin operations followed by the
// language operations.

#include "tdc/plugin.h"
#include "tdn/export.h"
#include "tdn/types.h"

namespace tdn {

class TDN_API KmodScript : public tdc::Plugin {
public:
    explicit KmodScript(const char* name) : tdc::Plugin(tdc::PLUGIN_TYPE_SCRIPTING, name) {}
    ~KmodScript() override = default;
};

}  // namespace tdn
