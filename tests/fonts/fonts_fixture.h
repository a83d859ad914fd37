#pragma once
// Windows on the recording renderer for the font families, with the files the tests load fonts
// from, and counts of the font records in the scene registry and a window's copy.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "lua-libs/script_state.h"
#include "tdc/font.h"
#include "tdn/font.h"
#include "windows/window_fixture.h"

namespace fonts_test {

inline const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kCharsetDir = TDN_CHARSET_DIR;

inline std::vector<unsigned char> file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

class FontTest : public window_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        tdn::failure_traces_reset();
        id_ = create();
        ASSERT_NE(id_, 0u);
    }
    void TearDown() override {
        lua_.reset();
        WindowTest::TearDown();
    }

    tdn::SceneRegistry* scene() { return tdn::kernel_scene_registry(&kernel()); }
    tdn::SceneRegistry* copy() { return window(id_)->registry.get(); }
    static size_t fonts_in(tdn::SceneRegistry* r) { return r ? r->list(tdn::RECORD_KIND_FONT).size() : 0; }
    static size_t textures_in(tdn::SceneRegistry* r) {
        return r ? r->list(tdn::RECORD_KIND_TEXTURE).size() : 0;
    }
    tdc::Font* font(int id) {
        tdc::Node* n = tdn::scene_registry_get_core_node(scene(), static_cast<tdc::u32>(id));
        return n && n->get_type() == tdc::NODE_TYPE_FONT ? static_cast<tdc::Font*>(n) : nullptr;
    }
    // A TrueType font of DejaVu Sans at 32 pixels; 0 on failure.
    int dejavu(float size = 32.0f, unsigned long long side = 512) {
        int id = 0;
        return tdn_utils_stbtt_font_load(0, &id, kDejaVu.c_str(), size, side, side, 32, 256) ? id : 0;
    }

    test_fakes::CapturedTraces captured_;
    tdn::test::ScriptState lua_;
    tdc::u32 id_ = 0;
};

}  // namespace fonts_test
