// The PhysX 5 plugin file (physx5_file.h): its making.

#include "physx5_file.h"

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new physx5_plugin::PhysX5File; }
