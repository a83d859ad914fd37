// Plots in the pixels of the Vulkan renderer (lavapipe) under the validation layer.

#define TDN_PLOT_RENDERER TDN_VK_PLUGIN
#include "gui-plots/plot_pixels.h"
