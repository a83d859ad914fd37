// Plots in the pixels of the core OpenGL renderer.

#define TDN_PLOT_RENDERER nullptr
#include "gui-plots/plot_pixels.h"
