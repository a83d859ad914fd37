#pragma once
// The heightmap generator plugin "heman": procedural images generated into textures that the
// engine creates for it. What the integers mean is the plugin's; the engine passes them through.

#include "tdc/plugin.h"

namespace tdc {

class Texture;

class HemanPlugin : public Plugin {
public:
    HemanPlugin() : Plugin(PLUGIN_TYPE_GENERAL, "heman") {}
    // `positions` holds `count` integers and `colours` `count` colours of three bytes (red, green,
    // blue); both are null when count is below 1.
    virtual bool generate_color_gradient(Texture* texture, int value_a, int count, const int* positions,
                                         const unsigned char* colours) = 0;
    virtual bool generate_island_map(Texture* texture_1, Texture* texture_2, Texture* texture_3, int value_a,
                                     int value_b, int value_c, int count, const int* positions,
                                     const unsigned char* colours) = 0;
    virtual bool generate_planet_map(Texture* texture_1, Texture* texture_2, Texture* texture_3, int value_a,
                                     int value_b, int value_c, int count, const int* positions,
                                     const unsigned char* colours) = 0;
};

}  // namespace tdc
