// Materials: colours, program and texture list, name lookup, the Vulkan descriptor-set calls,
// binding on the recording renderer, and the references that keep a material and its textures
// alive while they are attached.

#include <gmock/gmock.h>

#include "materials_fixture.h"
#include "tdc/gpu_program.h"
#include "tdc/lighting.h"
#include "tdc/resource.h"
#include "tdc/texture.h"
#include "tdn/material.h"
#include "tdn/node.h"
#include "tdn/object.h"

namespace materials_test {
namespace {

using tdc::u32;
using tdc::u64;

// Exercises materials through the C functions and through td_material in Lua, and checks the
// answers against the core objects behind them. The helpers make materials, textures, programs and
// objects and hand back ids, which the tests pass to both interfaces and to the material manager
// to reach the core node. Binding tests clear the journal, act, and then compare the recorded
// lines in order. The lifetime tests keep raw core pointers from before a kill and ask the
// live-node table whether those nodes still exist.
class MaterialTest : public MaterialsTest {
protected:
    // An ASSERT cannot be used in a function that returns a value, so a failed create is reported
    // and the caller goes on with whatever id is left, 0 if none was written.
    int material() {
        int id = 0;
        EXPECT_TRUE(tdn_material_create(0, &id));
        return id;
    }
    // A texture record of the window with pixels, as the scene files make them.
    int texture(tdn::Window3d* w) {
        // The cast below relies on the texture record holding a tdc::Texture. The pixels are
        // loaded straight into that core node, and callers get just the id.
        tdn::RegistryRecord* r = in_window(tdn::create_texture_record(kernel()), w);
        static_cast<tdc::Texture*>(r->core_node())->load_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png");
        return id_of(r);
    }
    int program(tdn::Window3d* w) { return id_of(in_window(tdn::create_gpu_program_record(kernel()), w)); }
    int object(tdn::Window3d* w) {
        int id = 0;
        EXPECT_TRUE(tdn_object_create(&id));
        (void)w;
        return id;
    }
    // The pointer serves as a lookup key and must not be dereferenced here, because the tests also
    // ask about nodes that have already been destroyed.
    static bool lives(const void* node) { return tdc::LiveNodes::get().find(node) != nullptr; }
    std::string lua(const std::string& code, int id) {
        std::string text = code;
        // Each pass replaces the first capital ID left in the text, so get_opacity(ID) with id 7
        // becomes get_opacity(7). The loop ends because the digits put in never contain ID;
        // lower-case names such as getid are not matched.
        for (size_t at; (at = text.find("ID")) != std::string::npos;) text.replace(at, 2, std::to_string(id));
        return eval(text);
    }
};

TEST_F(MaterialTest, ColoursOpacityAndShininessReadBackAsSet) {
    add_window();
    const int m = material();
    struct Case {
        const char* set;
        const char* get;
        const char* expected;
    };
    // The expected text shows 32-bit storage: 0.25 and 0.5 are exact in binary, but 0.8 comes back
    // as the nearest float, which Lua prints with 14 significant digits as 0.80000001192093. The
    // last two rows set nothing and ask for an id that names no material: the getters answer with
    // zeros, four for a colour and one for a number.
    const Case cases[] = {
        {"td_material.set_ambient(ID, 0.25, 0.5, 0.75, 1)", "td_material.get_ambient(ID)",
         "0.25 0.5 0.75 1.0"},
        {"td_material.set_diffuse(ID, 0.8, 0.2, 0.2, 1)", "td_material.get_diffuse(ID)",
         "0.80000001192093 0.20000000298023 0.20000000298023 1.0"},
        {"td_material.set_specular(ID, 1, 1, 0, 0.5)", "td_material.get_specular(ID)", "1.0 1.0 0.0 0.5"},
        {"td_material.set_opacity(ID, 0.5)", "td_material.get_opacity(ID)", "0.5"},
        {"td_material.set_shininess(ID, 32)", "td_material.get_shininess(ID)", "32.0"},
        {"", "td_material.get_ambient(987654)", "0.0 0.0 0.0 0.0"},
        {"", "td_material.get_shininess(987654)", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.get);
        // The braces gather however many values the getter returns into one table, so colours and
        // single numbers share one comparison. Setter and getter run in one chunk here; the next
        // check reads again in a chunk of its own.
        EXPECT_EQ(lua(std::string(c.set) + " return table.concat({" + c.get + "}, ' ')", m), c.expected);
        EXPECT_EQ(lua(std::string("return table.concat({") + c.get + "}, ' ')", m), c.expected);  // unchanged
    }
    // The id form of the specular setter leaves the shininess alone; the pointer form sets both.
    const float rgba[4] = {0, 1, 0, 1};
    ASSERT_TRUE(tdn_material_set_specular(m, rgba));
    float shininess = 0;
    ASSERT_TRUE(tdn_material_get_shininess(m, &shininess));
    // The 32 was left by the shininess row of the table above, so this check depends on that row.
    EXPECT_EQ(shininess, 32);
    auto* core = tdc::MaterialMgr::get().get_resource(static_cast<u32>(m));
    // The last argument is the shininess, so this one call replaces both the colour written by the
    // id form and the 32.
    ASSERT_TRUE(tdn_material_set_specular_ptr(core, 0, 0, 1, 1, 64));
    float out[4] = {};
    ASSERT_TRUE(tdn_material_get_specular(m, out));
    EXPECT_THAT(out, ::testing::ElementsAre(0, 0, 1, 1));
    ASSERT_TRUE(tdn_material_get_shininess(m, &shininess));
    EXPECT_EQ(shininess, 64);
    // A null colour, a null result pointer and a null material are each refused with false.
    EXPECT_FALSE(tdn_material_set_ambient(m, nullptr));
    EXPECT_FALSE(tdn_material_get_opacity(m, nullptr));
    EXPECT_FALSE(tdn_material_set_specular_ptr(nullptr, 0, 0, 0, 0, 0));
    bool fixed = false;
    EXPECT_TRUE(tdn_material_use_fixed_colors(m, false));
    EXPECT_TRUE(tdn_material_get_use_fixed_colors_state_ptr(core, &fixed));
    EXPECT_FALSE(fixed);
}

TEST_F(MaterialTest, TheProgramIsSetByAProgramIdAndClearedByAnyOther) {
    tdn::Window3d* w = add_window();
    const int m = material(), p = program(w), t = texture(w);
    struct Case {
        int set;
        int expected;
    };
    // p is set again before each value that should clear it, so a 0 read back comes from that call
    // and not from an earlier one. Clearing is no failure: with the texture id t the setter still
    // returns true and the program then reads as 0.
    for (const Case& c : {Case{p, p}, Case{0, 0}, Case{p, p}, Case{t, 0}, Case{p, p}, Case{987654, 0}}) {
        SCOPED_TRACE(c.set);
        EXPECT_TRUE(tdn_material_set_gpu_program(m, c.set));
        // No case expects -1, so a getter that returned true without writing its result would
        // show.
        int got = -1;
        EXPECT_TRUE(tdn_material_get_gpu_program(m, &got));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(lua("return td_material.get_gpu_program(ID)", m), std::to_string(c.expected));
    }
    // The loop ends with the program cleared, so the id read here must come from the Lua setter.
    EXPECT_EQ(lua("td_material.set_gpu_program(ID, " + std::to_string(p) +
                      ") return td_material.get_gpu_program(ID)",
                  m),
              std::to_string(p));
    EXPECT_FALSE(tdn_material_set_gpu_program(p, p));  // the material must be one
}

TEST_F(MaterialTest, TheTextureListKeepsOrderAndAnswersByIndex) {
    tdn::Window3d* w = add_window();
    const int m = material(), a = texture(w), b = texture(w);
    EXPECT_TRUE(tdn_material_add_texture(m, a));
    EXPECT_TRUE(tdn_material_add_texture(m, b));
    EXPECT_TRUE(tdn_material_add_texture(m, a));   // listed once
    EXPECT_FALSE(tdn_material_add_texture(m, m));  // not a texture
    u64 count = 0;
    EXPECT_TRUE(tdn_material_get_num_textures(m, &count));
    // Three adds succeeded but there are two entries: adding a again returns true and leaves the
    // list as it was.
    EXPECT_EQ(count, 2u);
    int got = -1;
    EXPECT_TRUE(tdn_material_get_texture(m, 1, &got));
    EXPECT_EQ(got, b);
    // Reset so that the check after the call shows a failed lookup leaving the result untouched.
    got = -1;
    EXPECT_FALSE(tdn_material_get_texture(m, 2, &got));  // past the last
    EXPECT_EQ(got, -1);
    EXPECT_EQ(lua("return td_material.get_texture(ID, 0)", m), std::to_string(a));
    EXPECT_EQ(lua("return td_material.get_texture(ID, -1)", m), "0");
    // Removing a closes the gap: b moves from index 1 to index 0, which the last check reads.
    EXPECT_EQ(lua("td_material.remove_texture(ID, " + std::to_string(a) +
                      ") return td_material.get_num_textures(ID)",
                  m),
              "1");
    EXPECT_EQ(lua("return td_material.get_texture(ID, 0)", m), std::to_string(b));
}

TEST_F(MaterialTest, NamesAreLookedUpAcrossTheWholeManager) {
    add_window();
    // Made directly by the core manager and not by tdn_material_create, so the lookup has to
    // search the manager itself to find it.
    tdc::Material* unregistered = tdc::MaterialMgr::get().create_material("brick");
    int id = 0;
    EXPECT_TRUE(tdn_material_get_from_name("brick", &id));
    EXPECT_EQ(id, static_cast<int>(unregistered->getid()));
    EXPECT_EQ(eval("return td_material.getid('brick')"), std::to_string(id));
    EXPECT_EQ(eval("return td_material.getid('stone')"), "0");
    EXPECT_FALSE(tdn_material_get_from_name("stone", &id));
    EXPECT_FALSE(tdn_material_get_from_name(nullptr, &id));
    EXPECT_FALSE(tdn_material_get_from_name("brick", nullptr));
    unregistered->set_name("42");
    EXPECT_EQ(eval("return td_material.getid(42)"), std::to_string(id));  // a number as its text
    EXPECT_EQ(tdc::MaterialMgr::get().release_resource(nullptr, unregistered), 1);
}

TEST_F(MaterialTest, VulkanDescriptorSetCallsReachTheCoreMaterialOnEveryRenderer) {
    tdn::Window3d* w = add_drawing_window();
    const int m = material(), target = material(), t = texture(w);
    ASSERT_TRUE(tdn_material_add_texture(m, t));
    const std::string mid = std::to_string(m);
    EXPECT_EQ(lua("return td_material.vk_descriptorset_add_all_textures(ID, 0, 1, 2, 3)", m), "1");
    EXPECT_EQ(lua("return td_material.vk_descriptorset_add_texture(ID, 4, 0, 1, 2, 3)", m), "-1");  // OpenGL
    EXPECT_EQ(lua("return td_material.vk_descriptorset_update_all_textures(ID)", m), "1");
    EXPECT_EQ(run("td_material.vk_descriptorset_bind(" + mid + ")"), "");
    // The calls are recorded although the single add answered -1 on OpenGL. The numbers after the
    // id differ from one another within each call, so a swapped pair would change the line.
    EXPECT_EQ(journal({"material."}),
              (std::vector<std::string>{"material.vk_descriptor_set_add_all_textures " + mid + " 0 1 2 3",
                                        "material.vk_descriptor_set_add_texture " + mid + " 4 0 1 2 3",
                                        "material.vk_descriptor_set_update_all_textures " + mid,
                                        "material.vk_descriptor_set_bind " + mid}));
    // From here the same renderer reports Vulkan, and the add that answered -1 above answers 0.
    recording(w)->set_api_type(tdc::RENDERER_API_VULKAN);
    EXPECT_EQ(lua("return td_material.vk_descriptorset_add_texture(ID, 4, 0, 1, 2, 3)", m), "0");
    EXPECT_EQ(lua("return td_material.vk_descriptorset_add_texture(ID, 4, 5, 1, 2, 3)", m),
              "-1");  // no texture 5
    EXPECT_TRUE(tdn_material_vk_descriptor_set_copy(m, target));
    // The expected size of 1 matches the one single-texture add that answered 0.
    EXPECT_EQ(tdc::MaterialMgr::get().get_resource(static_cast<u32>(target))->vk_descriptor_set_size(), 1u);
    EXPECT_FALSE(tdn_material_vk_descriptor_set_copy(m, t));  // the target is no material
    EXPECT_FALSE(tdn_material_vk_descriptor_set_copy(t, m));
}

TEST_F(MaterialTest, BindSetsColoursThenTexturesFromTheOffsetThenTheProgram) {
    tdn::Window3d* w = add_drawing_window();
    const int m = material(), a = texture(w), b = texture(w), p = program(w);
    ASSERT_TRUE(tdn_material_add_texture(m, a));
    ASSERT_TRUE(tdn_material_add_texture(m, b));
    ASSERT_TRUE(tdn_material_set_gpu_program(m, p));
    // Entry i of the texture list goes to unit 2 + i, so a is expected on unit 2 and b on unit 3.
    tdc::MaterialMgr::get().get_resource(static_cast<u32>(m))->set_texture_unit_offset(2);
    // The journal names a program by the id of its data, so the node id p cannot be used in the
    // expected line.
    const u32 program_data = node_in<tdc::GpuProgram>(w, p)->get_data()->get_id();
    clear_journal();
    EXPECT_EQ(lua("td_material.bind(ID) return 0", m), "0");
    const std::vector<std::string> bound = {"renderer.material_", "renderer.texture_bind",
                                            "renderer.gpu_program_bind"};
    // The test set no colours, so these are the values a new material starts with. Comparing whole
    // vectors checks the order of the calls as well as their content.
    EXPECT_EQ(journal(bound), (std::vector<std::string>{
                                  "renderer.material_set_ambient 0.2 0.2 0.2 1 3",
                                  "renderer.material_set_diffuse 0.8 0.8 0.8 1 3",
                                  "renderer.material_set_specular 0 0 0 1 3",
                                  "renderer.material_set_shininess 0",
                                  "renderer.texture_bind 2 " + std::to_string(a),
                                  "renderer.texture_bind 3 " + std::to_string(b),
                                  "renderer.gpu_program_bind " + std::to_string(program_data),
                              }));
    // Fixed colours off: textures and program only. Units past the context's: nothing at all.
    ASSERT_TRUE(tdn_material_use_fixed_colors(m, false));
    clear_journal();
    EXPECT_TRUE(tdn_material_bind(0, m));
    EXPECT_THAT(journal({"renderer.material_"}), ::testing::IsEmpty());
    // Three units are numbered 0 to 2. Texture a would still fit on unit 2, but b needs unit 3, so
    // the bind must fail as a whole and not stop halfway with a already bound.
    recording(w)->set_max_texture_units(3);
    clear_journal();
    EXPECT_FALSE(tdn_material_bind(0, m));
    EXPECT_THAT(journal(bound), ::testing::IsEmpty());
    EXPECT_FALSE(tdn_material_bind(0, a));  // a texture is no material
}

TEST_F(MaterialTest, AnAttachedMaterialOutlivesItsRecordUntilItIsRemoved) {
    tdn::Window3d* w = add_drawing_window();
    const int m = material();
    const int o = object(w);
    refresh(w);
    // The pointer is fetched now because the manager no longer finds the id after the kill.
    auto* core = tdc::MaterialMgr::get().get_resource(static_cast<u32>(m));
    EXPECT_EQ(core->ref_count(), 2);  // the manager's and the record's
    ASSERT_TRUE(tdn_object_add_material(o, m));
    EXPECT_EQ(core->ref_count(), 3);
    ASSERT_TRUE(tdn_node_kill(0, m));
    refresh(w);
    ASSERT_TRUE(lives(core));
    // The kill and the refresh took away the manager's and the record's references: 3 - 2 = 1,
    // which is the object's.
    EXPECT_EQ(core->ref_count(), 1);
    EXPECT_EQ(tdc::MaterialMgr::get().get_resource(static_cast<u32>(m)), nullptr);
    EXPECT_TRUE(tdn_object_render(0, o));  // still drawn with it
    EXPECT_EQ(eval("return td_object.get_num_materials(" + std::to_string(o) + ")"), "1");
    // Removal by id works although the manager no longer knows that id. It drops the last
    // reference, so the node is gone at once, with no refresh in between.
    ASSERT_TRUE(tdn_object_remove_material(o, m));
    EXPECT_FALSE(lives(core));
}

// Nothing is left behind (the leak checker runs at exit), and what is still attached draws.
TEST_F(MaterialTest, KilledMaterialsAndTexturesStayValidWhileAttached) {
    tdn::Window3d* w = add_drawing_window();
    const int m = material(), t = texture(w);
    const int first = object(w), second = object(w);
    refresh(w);
    ASSERT_TRUE(tdn_material_add_texture(m, t));
    ASSERT_TRUE(tdn_object_add_material(first, m));
    ASSERT_TRUE(tdn_object_add_material(second, m));
    auto* core = tdc::MaterialMgr::get().get_resource(static_cast<u32>(m));
    // Fetched through the material before the kills, to ask later whether the texture is still
    // alive.
    tdc::Node* texture_node = core->get_texture_by_index(0);
    ASSERT_TRUE(tdn_node_kill(0, t));
    ASSERT_TRUE(tdn_node_kill(0, m));
    refresh(w);
    ASSERT_TRUE(lives(core));
    ASSERT_TRUE(lives(texture_node));
    clear_journal();
    EXPECT_TRUE(tdn_object_render(0, first));
    EXPECT_TRUE(tdn_object_render(0, second));
    // Two objects draw with one texture on unit 0 and each draw records two lines: 2 x 2 = 4.
    EXPECT_EQ(journal({"renderer.texture_bind 0"}).size(), 4u);  // bound and let go around each draw
    ASSERT_TRUE(tdn_object_remove_all_materials(first));
    EXPECT_TRUE(lives(core));
    // The material is not detached from the second object by hand: the end of that object drops
    // the last reference to it, and the end of the material in turn lets the texture go.
    ASSERT_TRUE(tdn_node_kill(0, second));
    refresh(w);
    EXPECT_FALSE(lives(core));
    EXPECT_FALSE(lives(texture_node));
}

}  // namespace
}  // namespace materials_test
