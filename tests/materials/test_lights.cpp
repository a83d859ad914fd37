// Lights: creation by the window rule, lookups, colours, the two-sided light model and binding on
// the recording renderer.

#include <gmock/gmock.h>

#include <thread>

#include "materials_fixture.h"
#include "tdc/lighting.h"
#include "tdn/light.h"
#include "tdn/mesh.h"

namespace materials_test {
namespace {

using LightsTest = MaterialsTest;

// The light is looked up in the window's own registry first, then in the scene's, to tell where
// creation put it.
TEST_F(LightsTest, CreateSetsTheIndexOnlyWhenTheCurrentWindowHoldsTheLight) {
    tdn::Window3d* w = add_window();
    const int id = std::stoi(eval("return td_light.create(2)"));
    ASSERT_NE(node_in<tdc::Light>(w, id), nullptr);
    EXPECT_EQ(node_in<tdc::Light>(w, id)->get_index(), 2u);
    // The scene registry lists the light too, with the window's id as its owner.
    EXPECT_EQ(scene_registry_find_by_id(w->registry.get(), static_cast<tdc::u32>(id))->owner_key, w->id);

    // Two windows, neither the calling thread's: the scene registry only, the index left alone.
    tdn::Window3d* other = add_window();
    std::string created;
    // A new thread has made no window current, which is what sets this call apart from the first.
    // The join comes before created is read, so the capture by reference does not race.
    std::thread([&] { created = eval("return td_light.create(2)"); }).join();
    const int second = std::stoi(created);
    // Creation still succeeds and returns a usable id, although no window holds the light.
    ASSERT_NE(second, 0);
    EXPECT_EQ(node_in<tdc::Light>(w, second), nullptr);
    EXPECT_EQ(node_in<tdc::Light>(other, second), nullptr);
    auto* light =
        dynamic_cast<tdc::Light*>(scene_registry_get_core_node(scene(), static_cast<tdc::u32>(second)));
    ASSERT_NE(light, nullptr);
    // The 2 passed to create was not applied: the light still has index 0.
    EXPECT_EQ(light->get_index(), 0u);
}

TEST_F(LightsTest, ColoursRoundTripAndMissesWriteNothing) {
    add_window();
    int light = 0, mesh = 0;
    ASSERT_TRUE(tdn_light_create(0, &light));
    ASSERT_TRUE(tdn_mesh_create_v2(0, &mesh));
    EXPECT_EQ(run("td_light.set_ambient(" + std::to_string(light) +
                  ", 0.25, 0.5, 0.75, 1)\n"
                  "td_light.set_diffuse(" +
                  std::to_string(light) +
                  ", 1, 0, 0, 1)\n"
                  "td_light.set_specular(" +
                  std::to_string(light) + ", 0, 0, 1, 0.5)"),
              "");
    const std::string id = std::to_string(light);
    // The values are exact in binary, so they can be compared as text; the integer 1 comes back as
    // the float 1.0.
    EXPECT_EQ(eval("return table.concat({td_light.get_ambient(" + id + ")}, ' ')"), "0.25 0.5 0.75 1.0");
    EXPECT_EQ(eval("return table.concat({td_light.get_diffuse(" + id + ")}, ' ')"), "1.0 0.0 0.0 1.0");
    EXPECT_EQ(eval("return table.concat({td_light.get_specular(" + id + ")}, ' ')"), "0.0 0.0 1.0 0.5");
    // For an unknown id the script getter returns four zeros and raises no error, unlike the C
    // getter below, which returns false.
    EXPECT_EQ(eval("return table.concat({td_light.get_specular(987654)}, ' ')"), "0.0 0.0 0.0 0.0");

    // Four nines add up to 36. The light's diffuse colour is 1 0 0 1, so writing even one of its
    // channels would lower the sum.
    float r = 9, g = 9, b = 9, a = 9;
    // The mesh id exists but names a node of another type, so this covers the type check and not
    // just a failed lookup.
    EXPECT_FALSE(tdn_light_get_diffuse(0, mesh, &r, &g, &b, &a));
    EXPECT_FALSE(tdn_light_get_diffuse(0, light, &r, &g, nullptr, &a));  // all four are required
    EXPECT_EQ(r + g + b + a, 36);
    EXPECT_FALSE(tdn_light_set_ambient(0, mesh, 1, 1, 1, 1));
    EXPECT_FALSE(tdn_light_set_index(0, mesh, 1));
}

TEST_F(LightsTest, DoubleSideReachesTheCurrentWindowsRenderer) {
    // The recording renderer must be current on this thread for the script calls, which name no
    // window, to reach it.
    add_drawing_window();
    EXPECT_EQ(run("td_light.enable_double_side(1) td_light.enable_double_side(0)"), "");
    EXPECT_EQ(journal({"renderer.set_two_sided_light_model"}),
              (std::vector<std::string>{"renderer.set_two_sided_light_model on",
                                        "renderer.set_two_sided_light_model off"}));
    // A window id that does not exist is reported as false.
    EXPECT_FALSE(tdn_light_model_double_side(12345, 1));
}

TEST_F(LightsTest, BindSetsTheLightOfItsIndexAndRefusesOnePastTheContextsLights) {
    tdn::Window3d* w = add_drawing_window();
    const std::string id = eval("return td_light.create(3)");
    const int light = std::stoi(id);
    // Three coordinates are given, and the journal below shows them with a fourth of 1.
    node_in<tdc::Light>(w, light)->set_position(1, 2, 3);
    EXPECT_EQ(run("td_light.set_diffuse(" + id + ", 1, 0, 0, 1) td_light.bind(" + id + ")"), "");
    const std::vector<std::string> lighting = {"renderer.light_", "renderer.set_lighting"};
    // Ambient and specular were never set, so their entries show the defaults. The light is
    // switched on after its values are in place, and lighting as a whole comes last.
    EXPECT_EQ(journal(lighting), (std::vector<std::string>{
                                     "renderer.light_set_ambient 3 0 0 0 1",
                                     "renderer.light_set_diffuse 3 1 0 0 1",
                                     "renderer.light_set_specular 3 1 1 1 1",
                                     "renderer.light_set_position 3 1 2 3 1",
                                     "renderer.light_set_state 3 on",
                                     "renderer.set_lighting on",
                                 }));
    // -1 reads as 4294967295: past the context's lights, so nothing is set or enabled.
    for (const char* index : {"-1", "8"}) {
        SCOPED_TRACE(index);
        // Drops the entries of the earlier successful bind, so that the emptiness check covers
        // this index alone.
        clear_journal();
        EXPECT_EQ(run(std::string("td_light.set_index(") + id + ", " + index + ") td_light.bind(" + id + ")"),
                  "");
        // The script call above fails quietly, with empty output; the C call shows the refusal as
        // false. Neither may leave an entry in the journal.
        EXPECT_FALSE(tdn_light_bind(0, light));
        EXPECT_THAT(journal(lighting), ::testing::IsEmpty());
    }
    // set_index stored the 8 even though binding refused it: the range is checked at bind, not
    // when the index is set.
    EXPECT_EQ(node_in<tdc::Light>(w, light)->get_index(), 8u);
    // With nine lights the valid indices are 0 to 8, so the same light now binds without its index
    // being set again.
    recording(w)->set_max_lights(9);
    EXPECT_TRUE(tdn_light_bind(0, light));
}

}  // namespace
}  // namespace materials_test
