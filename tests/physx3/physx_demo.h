#pragma once
// What the in-process tests of the PhysX demos share: a demo's scripts read from its file, and the
// window's meshes found by what they hold.

#include <fstream>
#include <sstream>
#include <string>

#include "engine/window3d.h"
#include "tdc/mesh.h"
#include "tdc/mesh_instancing.h"

namespace physx3_test {

// The text of a demo of the demos directory.
inline std::string demo_text(const std::string& dir, const std::string& file) {
    std::ifstream in(dir + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The CDATA of the demo's script of the run mode ("INIT" or "FRAME").
inline std::string demo_script(const std::string& text, const std::string& mode) {
    const size_t at = text.find("run_mode=\"" + mode + "\"");
    const size_t begin = text.find("<![CDATA[", at) + 9;
    return text.substr(begin, text.find("]]></raw_data>", begin) - begin);
}

// The window's first mesh with that many instances, or with none for 0; null if there is none.
inline tdc::Mesh* find_mesh(tdn::Window3d* w, tdc::u64 instances) {
    for (tdc::u32 node = 1; node < 4096; ++node)
        if (auto* m = static_cast<tdc::Mesh*>(w->node(node, tdc::NODE_TYPE_MESH))) {
            const tdc::MeshInstancing* in = m->get_instancing();
            if (instances == 0 ? !in : in && in->count() == instances) return m;
        }
    return nullptr;
}

}  // namespace physx3_test
