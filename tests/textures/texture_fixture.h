#pragma once
// Texture creators on the recording renderer: a window with a registry copy, the texture records
// of a registry, the uploads journalled, and the fixture image.

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/failure_trace.h"
#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "materials/materials_fixture.h"

namespace textures_test {

inline const std::string kPng = TDN_TEST_FIXTURES "/rgba_2x2.png";

inline std::vector<unsigned char> png_bytes() {
    std::ifstream f(kPng, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class TextureTest : public materials_test::MaterialsTest {
protected:
    void SetUp() override {
        MaterialsTest::SetUp();
        w = add_window();
    }
    tdc::NullRenderer* renderer() { return recording(w); }
    static size_t textures_in(tdn::SceneRegistry* registry) {
        size_t n = 0;
        for (const auto& list : registry->kinds)
            for (const tdn::RegistryRecord* r : list) n += r->kind == tdn::RECORD_KIND_TEXTURE ? 1 : 0;
        return n;
    }
    static std::vector<std::string> uploads() {
        auto out = journal({"renderer.upload_to_gpu_memory"});
        clear_journal();
        return out;
    }
    // One upload journalled since the last look, of that width x height x depth.
    static void expect_one_upload(const std::string& size) {
        const auto sent = uploads();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].find(" " + size + " "), std::string::npos) << sent[0];
    }
    tdn::TextureRecord* record(int id) {
        return tdn::record_cast<tdn::TextureRecord>(
            tdn::scene_registry_find_by_id(scene(), static_cast<tdn::u32>(id)));
    }
    // A failed creation: false, the id untouched, the failure trace, and no record left. With a
    // message that message is traced, without one no text containing `absent` is.
    void expect_failed_creation(const std::function<bool(int*)>& create, const char* message = nullptr,
                                const char* absent = "***") {
        const size_t before = textures_in(scene());
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        int id = -3;
        EXPECT_FALSE(create(&id));
        EXPECT_EQ(id, -3);
        EXPECT_FALSE(traces.all().empty());
        if (message) {
            EXPECT_TRUE(traces.contains(message)) << traces.all();
        } else {
            EXPECT_FALSE(traces.contains(absent)) << traces.all();
        }
        EXPECT_EQ(textures_in(scene()), before);
    }
    tdn::Window3d* w = nullptr;
};

}  // namespace textures_test
