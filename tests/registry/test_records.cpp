// Registry records: defaults, names, core-node attachment, GPU-program stage sources with their
// change test, script and window records, and the factories that create records with their nodes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "registry_helpers.h"
#include "tdc/resource.h"
#include "tdn/app_engine.h"
#include "tdn/script.h"

namespace {

using registry_test::attach_new;
using tdn::GpuProgramRecord;
using tdn::RegistryRecord;
using tdn::u32;
using tdn::u64;

// A record that has no node takes an id of its own and builds its name from it. The prefix depends
// on the record's class: a plain record gets "node_", a WindowRecord "node_window_".
TEST(Records, BaseDefaultsAndUnsignedDefaultNames) {
    RegistryRecord r;
    EXPECT_EQ(r.kind, 0u);
    EXPECT_TRUE(r.active);
    EXPECT_FALSE(r.compiled);
    EXPECT_EQ(r.owner_key, 0u);
    EXPECT_EQ(r.layer, 0u);
    EXPECT_EQ(r.core_node(), nullptr);
    EXPECT_EQ(r.script(), nullptr);
    EXPECT_EQ(r.name, "node_" + std::to_string(r.id));
    // Ids are unsigned, so the number must be too: 0x80000000 has its top bit set and reads
    // 2147483648, where a signed conversion would print a minus sign.
    EXPECT_EQ(tdn::record_default_name(0x80000000u), "node_2147483648");
    EXPECT_EQ(tdn::record_default_name(0xFFFFFFFFu), "node_4294967295");
    tdn::WindowRecord w;
    EXPECT_EQ(w.name, "node_window_" + std::to_string(w.id));
}

// Attaching a node gives the record the node's id, and also its name if the node's name pointer is
// not null. An empty string counts as a name, so "mine" becomes "" in the second case, while a
// null name leaves "mine" standing.
TEST(Records, NamesFollowTheNodeWhenItHasOne) {
    struct Case {
        const char* what;
        const char* node_name;  // null: the node has no name
        const char* expected;
    };
    const Case cases[] = {
        {"named node", "lamp", "lamp"},
        {"empty-but-present name", "", ""},
        {"node without a name", nullptr, "mine"},
    };
    for (const Case& c : cases) {
        RegistryRecord r(tdn::RECORD_KIND_MESH);
        r.set_name("mine");
        auto* node = new tdc::Mesh;
        node->set_name(c.node_name);
        r.set_core_node(nullptr, node);
        // set_core_node took a reference for the record, so the node outlives this release and can
        // still be read through the pointer below.
        node->release();
        EXPECT_EQ(r.name, c.expected) << c.what;
        EXPECT_EQ(r.id, node->getid()) << c.what;
        // Renaming the record also writes the new name into its node. A null name is ignored, so
        // "renamed" survives the call after it.
        r.set_name("renamed");
        EXPECT_STREQ(node->get_name(), "renamed") << c.what;
        r.set_name(nullptr);
        EXPECT_EQ(r.name, "renamed") << c.what;
        // This drops the record's reference, the last one, so node must not be used after it.
        r.set_core_node(nullptr, nullptr);
    }
}

// Detaching releases the record's reference, and the manager's when the manager holds the node.
TEST(Records, DetachingReleasesThroughTheManagerOfTheKind) {
    struct Case {
        const char* what;
        std::function<tdc::Node*()> make;
        tdc::ResourceMgr& mgr;
    };
    // Each make() hands over a node whose single reference belongs to its manager. That is why the
    // two nodes built by hand are released right after init(): their creator's reference would
    // otherwise add one to the count checked below.
    const Case cases[] = {
        {"texture",
         [] { return tdc::TextureMgr::get().load_texture_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png"); },
         tdc::TextureMgr::get()},
        {"GPU program",
         [] {
             auto* p = new tdc::GpuProgram;
             p->init(nullptr, nullptr);
             p->release();  // the manager's reference is the one left
             return p;
         },
         tdc::GpuProgramMgr::get()},
        {"material",
         [] {
             auto* m = new tdc::Material;
             m->init(nullptr, nullptr);
             m->release();
             return m;
         },
         tdc::MaterialMgr::get()},
    };
    for (const Case& c : cases) {
        tdc::Node* node = c.make();
        ASSERT_NE(node, nullptr) << c.what;
        // The id is read while the node is sure to exist. After the detach only the id can be used
        // to ask the manager.
        const u32 id = node->getid();
        RegistryRecord r;
        r.set_core_node(nullptr, node);
        // One reference is the manager's, the other was taken by the record.
        EXPECT_EQ(node->ref_count(), 2) << c.what;
        r.set_core_node(nullptr, nullptr);
        // Giving back just the record's reference would leave the manager holding the node, and
        // this lookup would still find it.
        EXPECT_EQ(c.mgr.get_resource_by_id(id), nullptr) << c.what;
    }
    RegistryRecord r;
    r.set_core_node(nullptr, nullptr);  // neither old nor new: nothing
    EXPECT_EQ(r.core_node(), nullptr);
}

TEST(Records, ClearForgetsTheNodeAndTheTextureData) {
    tdn::TextureRecord t;
    EXPECT_TRUE(t.absolute_path);
    EXPECT_EQ(t.pixel_format, 1);
    t.pixel_format = 7;
    t.absolute_path = false;
    t.raw_data = std::make_unique<tdn::u8[]>(16);
    t.raw_data_size = 16;
    tdc::Mesh* node = attach_new(&t);
    // The record holds one reference and this adds the test's own, two in all. clear() sets the
    // record's pointer to null without giving its reference back, so the first release() answers 1
    // and the second one ends the node.
    node->add_ref();
    EXPECT_TRUE(t.clear());
    EXPECT_EQ(t.core_node(), nullptr);
    EXPECT_EQ(t.raw_data, nullptr);
    EXPECT_EQ(t.raw_data_size, 0u);
    EXPECT_EQ(node->release(), 1);  // forgotten, not released
    node->release();
    // init() brings the settings changed above back to their defaults: the pixel format from 7 to
    // 1 and the path flag to true.
    EXPECT_TRUE(t.init());
    EXPECT_EQ(t.pixel_format, 1);
    EXPECT_TRUE(t.absolute_path);
}

// A matching kind number is not enough for the cast: `plain` carries the script kind but is a bare
// RegistryRecord, so it yields null just as a camera does. A null record is accepted and gives
// null.
TEST(Records, KindCastChecksTheKind) {
    tdn::ScriptRecord s;
    tdn::CameraRecord c;
    RegistryRecord plain(tdn::RECORD_KIND_SCRIPT);
    EXPECT_EQ(tdn::record_cast<tdn::ScriptRecord>(&s), &s);
    EXPECT_EQ(tdn::record_cast<tdn::ScriptRecord>(&c), nullptr);
    EXPECT_EQ(tdn::record_cast<tdn::ScriptRecord>(&plain), nullptr);
    EXPECT_EQ(tdn::record_cast<tdn::ScriptRecord>(nullptr), nullptr);
    EXPECT_EQ(c.kind, tdn::RECORD_KIND_CAMERA);
    EXPECT_EQ(tdn::ModelRecord().kind, tdn::RECORD_KIND_MODEL);
}

TEST(Fletcher16, KnownValues) {
    struct Case {
        std::string bytes;
        tdn::u16 sum;
    };
    // Two running sums modulo 255, the second in the high byte. For "abc" the first is 97+98+99 =
    // 294, or 39 (0x27), and the second 97+195+294 = 586, or 76 (0x4C), giving 0x4C27. A byte 0xFF
    // is 255 and so adds nothing, which makes "\xff" sum to 0 like the empty text.
    const Case cases[] = {
        {"abc", 0x4C27},
        {"abcde", 0xC8F0},
        {"abcdef", 0x2057},
        {"abcdefgh", 0x0627},
        {"", 0},
        {"\xff", 0},
        {std::string("a\0", 2), 0xC261},
    };
    for (const Case& c : cases) EXPECT_EQ(tdn::fletcher16(c.bytes.data(), c.bytes.size()), c.sum) << c.bytes;
}

// set_shader_source answers the checksum of the given bytes and sets the stage's flag to whether
// this source differs from the stored one. The flag is not sticky: setting the same text twice
// turns it off again without a call to clear_shader_dirty.
TEST(GpuProgramRecord, StageSourcesAreStoredWhenTheyDiffer) {
    struct Step {
        std::string text;
        u64 length;
        u32 stage;
        // The answer is the checksum even for a stage out of range, which stores nothing. A
        // refused source answers 0.
        tdn::i32 answer;
        bool changed;        // of stage 0 after the call
        std::string stored;  // of stage 0 after the call
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // a0 and aff collide because 0 and 0xFF are equal modulo 255: both give the sums 97 and 194,
    // or 0xC261. The second must still count as a change, so comparing checksums alone would miss
    // the edit.
    const std::string a0("a\0", 2), aff("a\xff", 2), nul("x\0y", 3);
    const Case cases[] = {
        {"the same source twice", {{"abc", 3, 0, 0x4C27, true, "abc"}, {"abc", 3, 0, 0x4C27, false, "abc"}}},
        {"an edit whose checksum collides", {{a0, 2, 0, 0xC261, true, "a"}, {aff, 2, 0, 0xC261, true, aff}}},
        {"a first source with checksum 0", {{"\xff", 1, 0, 0, true, "\xff"}}},
        {"only the given length",
         {{"abcdef", 3, 0, 0x4C27, true, "abc"}, {"abcxyz", 3, 0, 0x4C27, false, "abc"}}},
        {"a longer text", {{"abc", 3, 0, 0x4C27, true, "abc"}, {"abc\xff", 4, 0, 0x7327, true, "abc\xff"}}},
        {"bytes after a zero count but are not kept",
         {{nul, 3, 0, static_cast<tdn::i32>(tdn::fletcher16(nul.data(), 3)), true, "x"}}},
        {"length 0 and no text", {{"abc", 0, 0, 0, true, ""}, {"", 0, 0, 0, true, ""}}},
        {"a stage out of range", {{"abc", 3, 8, 0x4C27, true, ""}}},
    };
    for (const Case& c : cases) {
        // The steps of a case share one record, since a later step is judged against what the
        // earlier one stored. A new record per case keeps the cases apart.
        GpuProgramRecord p;
        for (const Step& s : c.steps) {
            EXPECT_EQ(p.set_shader_source(s.text.data(), s.length, s.stage), s.answer) << c.what;
            EXPECT_EQ(p.stages[0].changed, s.changed) << c.what;
            EXPECT_EQ(p.get_shader_source_length(0), s.stored.size()) << c.what;
            const char* stored = p.get_shader_source(0);
            ASSERT_NE(stored, nullptr) << c.what;  // empty when nothing was stored
            EXPECT_EQ(std::string(stored, s.stored.size()), s.stored) << c.what;
            EXPECT_EQ(stored[s.stored.size()], '\0') << c.what;
        }
    }
    GpuProgramRecord p;
    EXPECT_EQ(p.set_shader_source(nullptr, 3, 0), 0);
    // A fresh record starts with the flag raised, so it is lowered first. Otherwise the check
    // below could not tell a refused call from one that raised the flag.
    p.clear_shader_dirty(0);
    EXPECT_EQ(p.set_shader_source("abc", 0, 0), 0);
    EXPECT_FALSE(p.stages[0].changed);  // a refused source leaves the flag as it was
}

TEST(GpuProgramRecord, FilesNamesAndDefaults) {
    GpuProgramRecord p;
    EXPECT_EQ(p.kind, tdn::RECORD_KIND_GPU_PROGRAM);
    EXPECT_EQ(p.target_platform, "windows");
    EXPECT_FALSE(p.set_shader_file(nullptr, true, 0));
    EXPECT_FALSE(p.set_shader_file("", true, 0));
    EXPECT_TRUE(p.set_shader_file("a.vert", true, 0));
    EXPECT_TRUE(p.set_shader_file("b.frag", false, 9));  // accepted, stored nowhere
    EXPECT_EQ(p.stages[0].file_name, "a.vert");
    EXPECT_TRUE(p.stages[0].absolute_path);
    // A stage out of range gives null, unlike a valid stage without a source, which gives an empty
    // string.
    EXPECT_EQ(p.get_shader_source(8), nullptr);
    EXPECT_EQ(p.get_shader_source_length(8), 0u);

    // Stage 2 and the record's own settings are moved off their defaults here, so that the checks
    // after init() show which of them it restores and which it leaves alone.
    p.set_shader_source("abc", 3, 2);
    p.target_platform = "linux";
    p.live = true;
    p.absolute_path = true;
    p.stages[2].live_coding = true;
    p.stages[2].live_coding_interval = 3.0f;
    p.clear_shader_dirty(2);
    // A stage out of range is ignored here.
    p.clear_shader_dirty(99);
    EXPECT_FALSE(p.stages[2].changed);
    EXPECT_TRUE(p.init());
    EXPECT_EQ(p.target_platform, "windows");
    EXPECT_FALSE(p.live);
    EXPECT_FALSE(p.absolute_path);
    EXPECT_FALSE(p.stages[2].live_coding);
    EXPECT_FLOAT_EQ(p.stages[2].live_coding_interval, 0.2f);
    // The checksum goes back to 0 and the flag is raised while the text itself stays, so the kept
    // source counts as changed again after init().
    EXPECT_EQ(p.stages[2].checksum, 0u);
    EXPECT_TRUE(p.stages[2].changed);
    EXPECT_STREQ(p.get_shader_source(2), "abc");  // sources stay
    EXPECT_EQ(p.stages[0].file_name, "a.vert");

    // The position in this list is the stage index used by the calls above. There are eight
    // stages, 0 to 7, and index 8 has no name.
    const char* names[] = {"vertex",  "pixel", "geometry", "tessellation control", "tessellation evaluation",
                           "compute", "mesh",  "task"};
    for (u32 i = 0; i < 8; ++i) EXPECT_STREQ(tdn::gpu_shader_stage_name(i), names[i]);
    EXPECT_EQ(tdn::gpu_shader_stage_name(8), nullptr);
}

TEST(ScriptRecord, OwnsItsScriptAndCopiesItsTexts) {
    tdn::ScriptRecord s;
    ASSERT_NE(s.get_script(), nullptr);
    EXPECT_EQ(s.script(), s.get_script());
    EXPECT_EQ(s.get_language(), tdn::SCRIPT_LANGUAGE_LUA);
    EXPECT_EQ(s.get_script()->run_mode, tdn::SCRIPT_RUN_MODE_ZOMBIE);
    s.set_filename("demo.lua");
    // Empty and null texts are ignored and do not erase the earlier value. The source code below
    // follows the same rule.
    s.set_filename("");
    s.set_filename(nullptr);
    EXPECT_STREQ(s.get_script()->get_filename(), "demo.lua");
    s.set_source_code("print(1)");
    s.set_source_code("");
    s.set_source_code(nullptr);
    const tdn::Script& script = *s.get_script();
    ASSERT_NE(script.get_source_code(), nullptr);
    EXPECT_EQ(script.get_source_code_len(), 8u);
    // The length counts the 8 characters of the text, but the buffer goes on with two zero bytes,
    // so 10 bytes are compared.
    EXPECT_EQ(std::memcmp(script.get_source_code(), "print(1)\0\0", 10), 0);
    // The record asks its script for the language at each call, so a change made directly on the
    // script shows at once.
    s.get_script()->language = tdn::SCRIPT_LANGUAGE_WREN;
    EXPECT_EQ(s.get_language(), tdn::SCRIPT_LANGUAGE_WREN);
}

// A new window record already has the defaults; init() must put them back after the settings were
// changed.
TEST(WindowRecord, InitRestoresTheSceneFileDefaults) {
    tdn::WindowRecord w;
    EXPECT_EQ(w.kind, tdn::RECORD_KIND_WINDOW);
    EXPECT_EQ(w.settings.width, 800);
    EXPECT_EQ(w.settings.height, 600);
    EXPECT_EQ(w.settings.title, "Tordane demo");
    EXPECT_EQ(w.settings.renderer_type, "OpenGL");
    EXPECT_EQ(w.settings.msaa, "Off");
    w.settings.width = 1;
    w.settings.title = "x";
    EXPECT_TRUE(w.init());
    EXPECT_EQ(w.settings.width, 800);
    EXPECT_EQ(w.settings.title, "Tordane demo");
}

// Runs the factories against a started engine, since they need the kernel and its scene registry.
// When an assertion in SetUp fails, googletest skips the test body but still calls TearDown, so
// cleanup() also runs after an incomplete start.
class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
    }
    void TearDown() override { engine.cleanup(); }
    tdn::Kernel* kernel() { return tdn::engine_kernel(); }
    tdn::AppEngine engine;
};

// The node's type number is the same for a plain core node and for the owned variant, so only the
// dynamic type tells whether a factory made the right one.
template <class Core>
bool is_owned(tdc::Node* node) {
    return dynamic_cast<tdn::OwnedNode<Core>*>(node) != nullptr;
}

TEST_F(FactoryTest, EachFactoryRegistersItsKindWithAnOwnedNodeAndTheNodesId) {
    struct Case {
        const char* what;
        std::function<RegistryRecord*(tdn::Kernel*)> create;
        u32 kind;
        u32 node_type;
        std::function<bool(tdc::Node*)> owned;
    };
    // The GPU program and texture factories are wrapped in lambdas because they take an optional
    // scene holder as a second parameter, and a default argument is lost when a function is passed
    // as a value.
    const Case cases[] = {
        {"object", tdn::create_object_record, 2, tdc::NODE_TYPE_OBJECT, is_owned<tdc::Object>},
        {"camera", tdn::create_camera_record, 3, tdc::NODE_TYPE_CAMERA, is_owned<tdc::Camera>},
        {"GPU program", [](tdn::Kernel* k) { return tdn::create_gpu_program_record(k); }, 4,
         tdc::NODE_TYPE_GPU_PROGRAM, is_owned<tdc::GpuProgram>},
        {"texture", [](tdn::Kernel* k) { return tdn::create_texture_record(k); }, 5, tdc::NODE_TYPE_TEXTURE,
         is_owned<tdc::Texture>},
        {"mesh", tdn::create_mesh_record, 7, tdc::NODE_TYPE_MESH, is_owned<tdc::Mesh>},
        {"font", tdn::create_font_record, 9, tdc::NODE_TYPE_FONT, is_owned<tdc::Font>},
        {"polyline", tdn::create_polyline_record, 12, tdc::NODE_TYPE_POLYLINE, is_owned<tdc::Polyline>},
        {"particle system", tdn::create_particle_system_record, 16, tdc::NODE_TYPE_PARTICLE_SYSTEM,
         is_owned<tdc::ParticleSystem>},
        {"GPU buffer", tdn::create_gpu_buffer_record, 20, tdc::NODE_TYPE_GPU_BUFFER,
         is_owned<tdc::GpuBuffer>},
    };
    tdn::SceneRegistry* scene = tdn::kernel_scene_registry(kernel());
    for (const Case& c : cases) {
        const u32 before = scene->change_counter;
        RegistryRecord* r = c.create(kernel());
        ASSERT_NE(r, nullptr) << c.what;
        tdc::Node* node = r->core_node();
        ASSERT_NE(node, nullptr) << c.what;
        EXPECT_EQ(r->kind, c.kind) << c.what;
        EXPECT_EQ(node->get_type(), c.node_type) << c.what;
        EXPECT_TRUE(c.owned(node)) << c.what;
        EXPECT_EQ(r->id, node->getid()) << c.what;
        EXPECT_EQ(node->get_renderer(), nullptr) << c.what;
        // Record and node enter the registry in one step, which counts as one change.
        EXPECT_EQ(scene->change_counter, before + 1) << c.what;
        EXPECT_EQ(scene_registry_find_by_id(scene, r->id), r) << c.what;
        EXPECT_EQ(scene_registry_get_core_node(scene, r->id), node) << c.what;
        EXPECT_EQ(scene_registry_find_by_name(scene, r->name.c_str()), r) << c.what;
    }
    // The kind number alone would not show that the factory built the derived class; the cast
    // does.
    EXPECT_NE(tdn::record_cast<tdn::CameraRecord>(scene_registry_find_by_id(scene, scene->list(3)[0]->id)),
              nullptr);
}

TEST_F(FactoryTest, AScriptRecordKeepsItsOwnIdAndName) {
    // Draws an id from the shared sequence as a lower bound. With no node to take an id from, the
    // script record must have drawn its own later, so it is larger.
    const u32 next = tdc::GenId::next();
    tdn::ScriptRecord* s = tdn::create_script_record(kernel());
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->id, next);
    EXPECT_EQ(s->name, "node_" + std::to_string(s->id));
    EXPECT_EQ(s->core_node(), nullptr);
    EXPECT_NE(s->get_script(), nullptr);
    EXPECT_EQ(scene_registry_get_script_by_index(tdn::kernel_scene_registry(kernel()), 0), s);
}

TEST_F(FactoryTest, AGivenSceneHolderTakesTheRecordInsteadOfTheKernels) {
    tdn::Scene3d other;
    tdn::SceneRegistry* own = tdn::kernel_scene_registry(kernel());
    // With a holder given the kernel may be null, and when both are given, as in the last entry,
    // the holder wins.
    RegistryRecord* made[] = {tdn::create_script_record(nullptr, &other),
                              tdn::create_gpu_program_record(nullptr, &other),
                              tdn::create_texture_record(kernel(), &other)};
    for (RegistryRecord* r : made) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(scene_registry_find_by_id(other.registry.get(), r->id), r);
        EXPECT_EQ(scene_registry_find_by_id(own, r->id), nullptr);
    }
}

// With neither a kernel nor a holder the factories return null instead of a record that no
// registry would own.
TEST(Factories, WithoutARegistryNothingIsCreated) {
    EXPECT_EQ(tdn::create_mesh_record(nullptr), nullptr);
    EXPECT_EQ(tdn::create_script_record(nullptr), nullptr);
    EXPECT_EQ(tdn::create_texture_record(nullptr, nullptr), nullptr);
}

}  // namespace
