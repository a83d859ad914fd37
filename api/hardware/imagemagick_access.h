#pragma once
// How the ImageMagick family and td_imagemagick reach the image plugin: through its getter, which
// loads the registered file on first use (traced as the caller's failure when there is none).

#include "api/physics/plugin_access.h"
#include "tdc/imagemagick_plugin.h"

namespace tdn {

inline tdc::ImageMagickPlugin* imagemagick(const CallSite& site = CallSite::current()) {
    return loading<tdc::ImageMagickPlugin>(PluginKind::ImageMagick, site);
}

}  // namespace tdn
