// The destructors of the slot-table interfaces: defined here, once, so that each interface's type
// information lives in the engine library and every plugin file shares it.

#include "tdc/artifact_scanner.h"
#include "tdc/audio_plugin.h"
#include "tdc/box2d_plugin.h"
#include "tdc/ffmpeg_plugin.h"
#include "tdc/bullet3_plugin.h"
#include "tdc/compute_layer.h"
#include "tdc/cuda.h"
#include "tdc/demolib.h"
#include "tdc/flex_plugin.h"
#include "tdc/freetypegl_plugin.h"
#include "tdc/gpu_monitor.h"
#include "tdc/imagemagick_plugin.h"
#include "tdc/leap_motion.h"
#include "tdc/led_sdk.h"
#include "tdc/physx_plugins.h"
#include "tdc/spout_plugin.h"
#include "tdc/twbar_plugin.h"
#include "tdc/vr.h"

namespace tdc {

// Defines, through one macro, the destructor of each interface named below, all of them declared
// in the headers above. A new slot-table interface needs its header and exactly one line here,
// since a second definition of the same destructor would not compile. If each plugin file carried
// its own copy of the type information instead, dynamic_cast or typeid across library boundaries
// could, on some platforms, take the copies for different types. The order of the lines has no
// effect.
TDC_PLUGIN_INTERFACE_DESTRUCTOR(Box2DPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(SpoutPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(FmodPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(FfmpegPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(Bullet3Plugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(FleXPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(FreeTypeGlPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(ImageMagickPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(TwBarPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(GpuMonitor)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(ComputeLayerPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(CudaPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(DemoLibPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(ArtifactScannerPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(AsusAuraSdkPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(LogitechLedSdkPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(LeapMotionPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(OpenVRPlugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(PhysX3Plugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(PhysX4Plugin)
TDC_PLUGIN_INTERFACE_DESTRUCTOR(PhysX5Plugin)

}  // namespace tdc
