// The GPU-monitor plugin file's entry point.

#include "gpu_monitor_software.h"

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new gpu_monitor::SoftwareMonitor; }
