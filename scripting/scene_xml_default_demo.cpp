// The built-in default demo, in the variant that the application name picks, parsed like any
// scene text.

#include <string>

#include "scripting/builtin_demos.h"
#include "scripting/scene_xml.h"

namespace tdn {

bool scene_xml_default_demo(Kernel* kernel, Scene3d* scene, i32 width, i32 height) {
    const std::string text = builtin_demo_default_text(kernel, width, height);
    if (text.empty()) return false;
    return scene_xml_parse(kernel, text.c_str(), text.size(), scene, width, height);
}

}  // namespace tdn
