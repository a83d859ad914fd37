#pragma once
// What the in-process tests of the PhysX demos share: a demo's INIT and FRAME scripts run on a
// headless OpenGL window for a number of frames, the window's meshes found by what they hold, and
// positions compared with Bullet's.

#include <LinearMath/btVector3.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/window3d.h"
#include "frame/frame_fixture.h"
#include "tdc/mesh.h"
#include "tdc/mesh_instancing.h"

namespace physx3_test {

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

// A position read from the engine against Bullet's, within 1e-4.
inline void expect_at(const tdc::vec4& got, const btVector3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x(), 1e-4) << what;
    EXPECT_NEAR(got.y, want.y(), 1e-4) << what;
    EXPECT_NEAR(got.z, want.z(), 1e-4) << what;
}

class DemoGlTest : public frame_test::FrameTest {
protected:
    // Registers the plugin file under its kind, then runs the demo of TDN_DEMOS_DIR for `frames`
    // frames of 1/60 s on a new window of the OpenGL renderer; the window, or null (with a failure).
    tdn::Window3d* run_demo(const char* kind, const char* plugin, const char* file, int frames) {
        EXPECT_TRUE(engine.register_plugin_filename(kind, plugin));
        std::ifstream in(std::string(TDN_DEMOS_DIR) + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        const tdc::u32 id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, 64, 64, 32,
                                                             24, nullptr, false, 0, 0, false, false, false,
                                                             false, false, false, false, false, 0, nullptr);
        EXPECT_NE(id, 0u) << file;
        add_script("setup", tdn::SCRIPT_RUN_MODE_INIT, demo_script(text.str(), "INIT").c_str());
        add_script("step", tdn::SCRIPT_RUN_MODE_FRAME, demo_script(text.str(), "FRAME").c_str());
        if (!engine.core3d_compile_scene_window(static_cast<int>(id))) {
            ADD_FAILURE() << file << " does not compile";
            return nullptr;
        }
        for (int i = 0; i < frames; ++i)
            if (!engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60)) {
                ADD_FAILURE() << file << " frame " << i;
                return nullptr;
            }
        return window(id);
    }
};

}  // namespace physx3_test
