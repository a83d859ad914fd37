// The destructors of the slot-table interfaces: defined here, once, so that each interface's type
// information lives in the engine library and every plugin file shares it.

#include "tdc/audio_plugin.h"
#include "tdc/box2d_plugin.h"
#include "tdc/bullet3_plugin.h"
#include "tdc/flex_plugin.h"
#include "tdc/freetypegl_plugin.h"
#include "tdc/gpu_monitor.h"
#include "tdc/imagemagick_plugin.h"
#include "tdc/physx_plugins.h"
#include "tdc/spout_plugin.h"
#include "tdc/twbar_plugin.h"

namespace tdc {

TDC_PLUGIN_INTERFACE_DESTRUCTOR(Box2DPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(SpoutPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(FmodPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(Bullet3Plugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(FleXPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(FreeTypeGlPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(ImageMagickPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(TwBarPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(GpuMonitor)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(PhysX3Plugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(PhysX4Plugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(PhysX5Plugin)

}  // namespace tdc
