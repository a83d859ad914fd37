// The scene registry: counters, lookups and their order, names, window copies and their refresh,
// run-mode lists, purges and releases, killing records while copies still point to them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene_registry.h"
#include "registry_helpers.h"
#include "tdc/resource.h"
#include "tdc/texture.h"
#include "tdn/script.h"

namespace {

using registry_test::attach_new;
using registry_test::new_record;
using registry_test::ProbeNode;
using registry_test::ProbeRecord;
using tdn::RegistryRecord;
using tdn::SceneRegistry;
using tdn::u32;

// Members are destroyed in reverse order, so both copies go first, then the scene, which destroys
// its records, and `destroyed` last. Probe records write into that vector from their destructors,
// so it has to stay declared above the registries. The registries built with true are copies: they
// share records without owning them.
class RegistryTest : public ::testing::Test {
protected:
    std::vector<u32> destroyed;  // kinds of the probe records destroyed, outliving the registries
    SceneRegistry scene;
    SceneRegistry copy_a{true};
    SceneRegistry copy_b{true};
};

TEST_F(RegistryTest, CounterMovesWithAddsRemovesAndEnteredNodesButNotWithCacheFills) {
    struct Case {
        const char* what;
        std::function<void(SceneRegistry&)> act;
        u32 raised;
    };
    // The cases run in table order on one scene and hand these objects on to each other, so they
    // cannot be reordered or run alone.
    RegistryRecord* bare = nullptr;
    RegistryRecord* with_node = nullptr;
    tdc::Mesh loose;
    const Case cases[] = {
        {"add without a node", [&](SceneRegistry& s) { scene_registry_add(&s, bare = new_record(7)); }, 1},
        {"add with a node",
         [&](SceneRegistry& s) { scene_registry_add(&s, with_node = new_record(7, true)); }, 1},
        {"lookups",
         [&](SceneRegistry& s) {
             scene_registry_find_by_id(&s, bare->id);
             scene_registry_find_by_name(&s, bare->name.c_str());
             scene_registry_get_core_node(&s, with_node->id);
         },
         0},
        {"a core-node entry dropped",
         [&](SceneRegistry& s) { scene_registry_unmap_core_node(&s, with_node->id); }, 1},
        {"a lookup that only fills the node cache",
         [&](SceneRegistry& s) {
             // The case before dropped the map entry, so the node is found through its record and
             // entered again. That restores what the map should have held and is no change of the
             // scene, so the counter stays.
             EXPECT_EQ(scene_registry_get_core_node(&s, with_node->id), with_node->core_node());
         },
         0},
        {"a node entered by itself", [&](SceneRegistry& s) { scene_registry_enter_core_node(&s, &loose); },
         1},
        {"remove with a node", [&](SceneRegistry& s) { EXPECT_TRUE(scene_registry_remove(&s, with_node)); },
         2},
        {"remove without a node", [&](SceneRegistry& s) { EXPECT_TRUE(scene_registry_remove(&s, bare)); }, 1},
        {"remove of a record it does not hold",
         [&](SceneRegistry& s) { EXPECT_FALSE(scene_registry_remove(&s, bare)); }, 0},
    };
    for (const Case& c : cases) {
        const u32 before = scene.change_counter;
        c.act(scene);
        EXPECT_EQ(scene.change_counter - before, c.raised) << c.what;
    }
    // The loose node is a local and dies before the scene does, so its entry must leave the map
    // first.
    scene_registry_unmap_core_node(&scene, loose.getid());
    // Removing a record neither detaches its node nor deletes it. Both are now the test's to clean
    // up.
    with_node->set_core_node(nullptr, nullptr);
    delete bare;
    delete with_node;
    // Null records are refused by both calls.
    EXPECT_FALSE(scene_registry_add(&scene, nullptr));
    EXPECT_FALSE(scene_registry_remove(&scene, nullptr));
    EXPECT_FALSE(scene_registry_add(nullptr, bare));
}

TEST_F(RegistryTest, OneIdOnManyKindsResolvesInTheSearchOrderByIdAndByName) {
    // Entered from the last kind of the search order to the first, all with one id and name.
    const u32 search_order[] = {7, 12, 8, 2, 3, 4, 5, 6, 9, 13, 11, 10, 1, 14, 15, 16, 17, 18, 19, 20};
    const u32 id = 0x7FFF0001u;
    // Kind 20 goes in first and kind 7 last, so a lookup that answered with the first record
    // entered would return kind 20 where kind 7 is expected.
    for (int i = 19; i >= 0; --i) {
        RegistryRecord* r = new_record(search_order[i]);
        // Id and name are set before the add, so the registry enters the record under the shared
        // values from the start.
        r->id = id;
        r->name = "shared";
        ASSERT_TRUE(scene_registry_add(&scene, r));
    }
    for (u32 kind : search_order) {
        RegistryRecord* in_list = scene_registry_find_in_list_by_id(&scene, kind, id);
        ASSERT_NE(in_list, nullptr) << kind;
        EXPECT_EQ(in_list->kind, kind);
    }
    // Each pass removes the record that answered, and the next kind of the order has to take its
    // place: once 7 is gone, 12 must answer, then 8. Removing one record must therefore leave the
    // others with the same id reachable, by id as well as by name.
    for (u32 kind : search_order) {
        RegistryRecord* by_id = scene_registry_find_by_id(&scene, id);
        RegistryRecord* by_name = scene_registry_find_by_name(&scene, "shared");
        ASSERT_NE(by_id, nullptr);
        EXPECT_EQ(by_id->kind, kind);
        EXPECT_EQ(by_name, by_id);
        ASSERT_TRUE(scene_registry_remove(&scene, by_id));
        // The registry gives up ownership with the remove, so the record is deleted here.
        delete by_id;
    }
    EXPECT_EQ(scene_registry_find_by_id(&scene, id), nullptr);
}

// Names are compared up to their 127th character and differences after that are ignored. Two long
// names that agree so far are the same name to the lookup.
TEST_F(RegistryTest, NamesMatchOverTheirFirst127Characters) {
    const std::string stored(200, 'n');
    RegistryRecord* r = new_record(tdn::RECORD_KIND_MESH);
    r->set_name(stored.c_str());
    scene_registry_add(&scene, r);
    struct Case {
        std::string name;
        bool found;
    };
    std::string off_at_127 = stored.substr(0, 127);
    // Index 126 is the 127th character, the last one that still counts. The 126-character name
    // also fails there, because it ends where the stored name has another 'n'.
    off_at_127[126] = 'x';
    const Case cases[] = {
        {stored, true},
        {stored.substr(0, 127), true},
        {stored.substr(0, 127) + "different tail", true},
        {stored.substr(0, 126), false},
        {off_at_127, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene_registry_find_by_name(&scene, c.name.c_str()) == r, c.found) << c.name.size();
    EXPECT_EQ(scene_registry_find_by_name(&scene, nullptr), nullptr);
    // The same name in the wrong kind's list is not found.
    EXPECT_EQ(scene_registry_find_in_list_by_name(&scene, tdn::RECORD_KIND_OBJECT, stored.c_str()), nullptr);
    EXPECT_EQ(scene_registry_find_in_list_by_name(&scene, tdn::RECORD_KIND_MESH, stored.c_str()), r);
}

// The scene registry answers names from its index, a copy by walking its lists: after every
// step both must name the same record, for any kind and for each kind's own list.
TEST_F(RegistryTest, NameLookupsFindWhatTheSearchOrderFindsFirstThroughKillsAndRenames) {
    const u32 kMesh = tdn::RECORD_KIND_MESH, kObject = tdn::RECORD_KIND_OBJECT,
              kScript = tdn::RECORD_KIND_SCRIPT;
    // Meshes precede objects in the search order and objects precede scripts. So mesh r[1] is the
    // first answer to "x" although r[0] was added before it, and script r[3] can answer only when
    // no mesh or object has the name.
    std::vector<RegistryRecord*> r;  // r[0..3]: object "x", mesh "x", object "x", script "y"
    for (u32 kind : {kObject, kMesh, kObject, kScript}) {
        r.push_back(new_record(kind));
        r.back()->set_name(kind == kScript ? "y" : "x");
        ASSERT_TRUE(scene_registry_add(&scene, r.back()));
    }
    ASSERT_EQ(scene_registry_find_by_name(&scene, "x"), r[1]);  // builds the index
    RegistryRecord* late = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
        int expected_x;  // index in r of what "x" finds, -1 for none, 9 for `late`
    };
    // Each step builds on the state the earlier ones left. Among records of one kind the place in
    // the list decides, not the time of the rename: r[0] gives up "x" to r[2] and wins it back as
    // soon as it is renamed again.
    const Step steps[] = {
        {"as added", [] {}, 1},
        {"the mesh killed", [&] { scene_registry_kill_record(&scene, r[1], nullptr, false); }, 0},
        {"the first object renamed away", [&] { r[0]->set_name("z"); }, 2},
        {"and back: first in its list again", [&] { r[0]->set_name("x"); }, 0},
        {"a later mesh comes first",
         [&] {
             // Added under its default name and renamed afterwards, so the index has to follow a
             // rename of a record it already holds. As a mesh it then goes ahead of the objects.
             late = new_record(kMesh);
             scene_registry_add(&scene, late);
             late->set_name("x");
         },
         9},
        {"the mesh takes a node's name",
         [&] {
             // Attaching a named node renames the record to "w" with no call to set_name on the
             // record here. The mesh stops answering to "x" and r[0] is first again.
             auto* node = new tdc::Mesh;
             node->set_name("w");
             late->set_core_node(nullptr, node);
             node->release();
         },
         0},
        {"a name written past the registry", [&] { r[0]->name = "q"; }, 2},
        {"the script takes the name", [&] { r[3]->set_name("x"); }, 2},
        {"both objects killed",
         [&] {
             // With the mesh renamed and both objects gone, the script is the one record left with
             // the name.
             scene_registry_kill_record(&scene, r[0], nullptr, false);
             scene_registry_kill_record(&scene, r[2], nullptr, false);
         },
         3},
    };
    for (const Step& step : steps) {
        step.act();
        // A copy keeps the lists it was given, so it is copied again after each step. Otherwise
        // the walk would run over the state of the step before.
        ASSERT_TRUE(scene_registry_copy(&scene, &copy_a)) << step.what;
        RegistryRecord* expected = step.expected_x < 0    ? nullptr
                                   : step.expected_x == 9 ? late
                                                          : r[static_cast<size_t>(step.expected_x)];
        EXPECT_EQ(scene_registry_find_by_name(&scene, "x"), expected) << step.what;
        // These are the names used by the steps, and "none", which no record ever has. Old names
        // are asked for as well, since an index entry left behind by a rename would show up there.
        for (const char* name : {"x", "y", "z", "w", "q", "none"}) {
            EXPECT_EQ(scene_registry_find_by_name(&scene, name), scene_registry_find_by_name(&copy_a, name))
                << step.what << ": " << name;
            for (u32 kind : {kMesh, kObject, kScript})
                EXPECT_EQ(scene_registry_find_in_list_by_name(&scene, kind, name),
                          scene_registry_find_in_list_by_name(&copy_a, kind, name))
                    << step.what << ": " << name << " in kind " << kind;
        }
    }
}

TEST_F(RegistryTest, ListLookupsByKindAndIndex) {
    RegistryRecord* mesh = new_record(tdn::RECORD_KIND_MESH);
    RegistryRecord* program = new_record(tdn::RECORD_KIND_GPU_PROGRAM);
    auto* script = new tdn::ScriptRecord;
    // The script pointer is cast because the braced list needs one element type.
    for (RegistryRecord* r : {mesh, program, static_cast<RegistryRecord*>(script)})
        scene_registry_add(&scene, r);
    EXPECT_EQ(scene_registry_find_in_list_by_id(&scene, tdn::RECORD_KIND_MESH, mesh->id), mesh);
    EXPECT_EQ(scene_registry_find_in_list_by_id(&scene, tdn::RECORD_KIND_OBJECT, mesh->id), nullptr);
    // Kinds with a list run from 1 to 20, so 0 and 21 are the nearest values outside on either
    // side.
    EXPECT_EQ(scene_registry_find_in_list_by_id(&scene, 0, mesh->id), nullptr);
    EXPECT_EQ(scene_registry_find_in_list_by_id(&scene, 21, mesh->id), nullptr);
    EXPECT_EQ(scene_registry_get_gpu_program_by_index(&scene, 0), program);
    EXPECT_EQ(scene_registry_get_gpu_program_by_index(&scene, 1), nullptr);
    EXPECT_EQ(scene_registry_get_script_by_index(&scene, 0), script);
    // The largest 64-bit index must be turned down by the bounds check and not wrap round to a
    // valid position.
    EXPECT_EQ(scene_registry_get_script_by_index(&scene, ~0ull), nullptr);
    EXPECT_EQ(scene_registry_find_by_id(&scene, 0), nullptr);
}

// A kind without a list can still be added and is then found through the id and node maps alone.
// Removing it answers false, because no list held it, yet it clears both map entries. A false
// answer therefore does not mean that nothing changed.
TEST_F(RegistryTest, KindsOutsideTheListsLiveInTheMapsOnly) {
    RegistryRecord* odd = new_record(25, true);
    ASSERT_TRUE(scene_registry_add(&scene, odd));
    EXPECT_EQ(scene_registry_find_by_id(&scene, odd->id), odd);
    EXPECT_EQ(scene_registry_get_core_node(&scene, odd->id), odd->core_node());
    EXPECT_FALSE(scene_registry_remove(&scene, odd));
    EXPECT_EQ(scene_registry_find_by_id(&scene, odd->id), nullptr);
    EXPECT_EQ(scene_registry_get_core_node(&scene, odd->id), nullptr);
    // The scene no longer knows the record, so detaching the node and deleting the record fall to
    // the test.
    odd->set_core_node(nullptr, nullptr);
    delete odd;
}

TEST_F(RegistryTest, ARecordIsNotRegisteredTwiceInTheRegistryThatOwnsIt) {
    RegistryRecord* r = new_record(tdn::RECORD_KIND_MESH);
    ASSERT_TRUE(scene_registry_add(&scene, r));
    // The registry destroys the records it lists, so a record must not be listed twice.
    EXPECT_FALSE(scene_registry_add(&scene, r));
    EXPECT_EQ(scene.list(tdn::RECORD_KIND_MESH).size(), 1u);
    EXPECT_TRUE(scene_registry_add(&copy_a, r));  // a copy shares, it does not own
}

TEST_F(RegistryTest, ACopyIsIndependentUntilItsNextRefresh) {
    RegistryRecord* kept = new_record(tdn::RECORD_KIND_MESH, true);
    RegistryRecord* gone = new_record(tdn::RECORD_KIND_OBJECT, true);
    scene_registry_add(&scene, kept);
    scene_registry_add(&scene, gone);
    // The copy takes over lists, maps and counter, and counts as current until the scene changes.
    ASSERT_TRUE(scene_registry_copy(&scene, &copy_a));
    EXPECT_EQ(copy_a.change_counter, scene.change_counter);
    EXPECT_TRUE(scene_registry_is_current(&scene, &copy_a));

    ASSERT_TRUE(scene_registry_remove(&scene, gone));
    // The copy still answers with the record and its node. Both pointers stay valid because the
    // remove deleted nothing.
    EXPECT_EQ(scene_registry_find_by_id(&copy_a, gone->id), gone);
    EXPECT_EQ(scene_registry_get_core_node(&copy_a, gone->id), gone->core_node());
    RegistryRecord* own = new_record(tdn::RECORD_KIND_MESH);
    // An add to a copy stays in the copy and does not reach the scene.
    scene_registry_add(&copy_a, own);
    EXPECT_EQ(scene_registry_find_by_id(&scene, own->id), nullptr);

    EXPECT_FALSE(scene_registry_is_current(&scene, &copy_a));
    // A refresh replaces the copy's content instead of merging it: `gone` disappears, and so does
    // `own`, which the scene never had.
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_a));
    EXPECT_EQ(scene_registry_find_by_id(&copy_a, gone->id), nullptr);
    EXPECT_EQ(scene_registry_find_by_id(&copy_a, own->id), nullptr);
    EXPECT_EQ(scene_registry_find_by_id(&copy_a, kept->id), kept);
    // Neither record belongs to the scene any more and a copy owns nothing, so they are cleaned up
    // by hand.
    gone->set_core_node(nullptr, nullptr);
    delete gone;
    delete own;
}

TEST_F(RegistryTest, CopyingRefusesAMissingRegistryAndOneThatOwnsItsRecords) {
    SceneRegistry other;
    EXPECT_FALSE(scene_registry_copy(&scene, nullptr));
    EXPECT_FALSE(scene_registry_copy(nullptr, &copy_a));
    // A registry cannot be copied onto itself. The next line refuses `other`, which was built
    // without the copy flag and so owns its records; overwriting its lists would lose track of
    // them.
    EXPECT_FALSE(scene_registry_copy(&scene, &scene));
    EXPECT_FALSE(scene_registry_copy(&scene, &other));
    EXPECT_FALSE(scene_registry_refresh(&scene, nullptr));
}

// A copy that counted its own adds up to the scene registry's counter still refreshes.
TEST_F(RegistryTest, RefreshFollowsTheRegistryVersionNotTheCopysOwnCounter) {
    scene_registry_add(&scene, new_record(tdn::RECORD_KIND_MESH));
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_a));
    // After the refresh both counters are level. One add on each side then raises both by one, so
    // they are equal again while the contents differ. Comparing counters would call the copy
    // current and `added` would never reach it.
    RegistryRecord* own = new_record(tdn::RECORD_KIND_MESH);
    scene_registry_add(&copy_a, own);
    RegistryRecord* added = new_record(tdn::RECORD_KIND_MESH);
    scene_registry_add(&scene, added);
    ASSERT_EQ(copy_a.change_counter, scene.change_counter);
    EXPECT_FALSE(scene_registry_is_current(&scene, &copy_a));
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_a));
    EXPECT_EQ(scene_registry_find_by_id(&copy_a, added->id), added);
    // The refresh dropped this record from the copy, and the scene never owned it.
    delete own;

    // A lookup that only fills the scene's node cache leaves every copy current.
    RegistryRecord* meshed = new_record(tdn::RECORD_KIND_MESH, true);
    scene_registry_add(&scene, meshed);
    // Dropping the entry is itself a change, so the copy is refreshed after it. The lookup that
    // follows then refills the map with nothing else having changed.
    scene_registry_unmap_core_node(&scene, meshed->id);
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_a));
    EXPECT_NE(scene_registry_get_core_node(&scene, meshed->id), nullptr);
    EXPECT_TRUE(scene_registry_is_current(&scene, &copy_a));
}

// A miss of the node map ends the lookup only while every listed record's node is mapped.
TEST_F(RegistryTest, CoreNodeLookupsFollowAttachedReplacedDetachedAndDroppedNodes) {
    RegistryRecord* r = new_record(tdn::RECORD_KIND_MESH);
    ASSERT_TRUE(scene_registry_add(&scene, r));
    // The record is already registered, so attaching the node has to update the scene's maps as
    // well.
    tdc::Mesh* a = attach_new(r);
    const u32 a_id = a->getid();
    EXPECT_EQ(scene_registry_get_core_node(&scene, a_id), a);
    a->add_ref();  // kept to be entered again below
    tdc::Mesh* b = attach_new(r);
    EXPECT_EQ(scene_registry_get_core_node(&scene, b->getid()), b);
    // Node a is still alive through the extra reference, but it belongs to no record now, so its
    // old id must not answer.
    EXPECT_EQ(scene_registry_get_core_node(&scene, a_id), nullptr);
    // The record's own entry dropped: the lookup finds the node through the record again.
    scene_registry_unmap_core_node(&scene, b->getid());
    EXPECT_EQ(scene_registry_get_core_node(&scene, b->getid()), b);
    // Read before the detach, which gives up the last reference to b.
    const u32 b_id = b->getid();
    r->set_core_node(nullptr, nullptr);
    EXPECT_EQ(scene_registry_get_core_node(&scene, b_id), nullptr);
    // A node entered by itself answers by its id, record or none.
    scene_registry_enter_core_node(&scene, a);
    EXPECT_EQ(scene_registry_get_core_node(&scene, a_id), a);
    scene_registry_unmap_core_node(&scene, a_id);
    EXPECT_EQ(scene_registry_get_core_node(&scene, a_id), nullptr);
    // The test's own reference goes last, after the map entry, so the scene is not left with a
    // pointer to a dead node.
    a->release();
}

TEST_F(RegistryTest, ScriptsSortIntoRunModeListsInScriptListOrder) {
    // Mode 6 has no list of its own, and FRAME appears twice, with another mode in between, to
    // show that the order is kept.
    const u32 modes[] = {tdn::SCRIPT_RUN_MODE_FRAME, tdn::SCRIPT_RUN_MODE_INIT, tdn::SCRIPT_RUN_MODE_FRAME, 6,
                         tdn::SCRIPT_RUN_MODE_TIMER};
    std::vector<RegistryRecord*> scripts;
    for (u32 mode : modes) {
        auto* s = new tdn::ScriptRecord;
        s->get_script()->run_mode = static_cast<tdn::SCRIPT_RUN_MODE>(mode);
        scene_registry_add(&scene, s);
        scripts.push_back(s);
    }
    // Run modes were set on the scripts directly, and this call distributes the scripts over the
    // lists by their present mode.
    scene_registry_sort_scripts_by_run_mode(&scene);
    using tdn::scene_registry_run_mode_count;
    EXPECT_EQ(scene_registry_run_mode_count(&scene, tdn::SCRIPT_RUN_MODE_INIT), 1u);
    EXPECT_EQ(scene_registry_run_mode_count(&scene, tdn::SCRIPT_RUN_MODE_FRAME), 2u);
    EXPECT_EQ(scene_registry_run_mode_count(&scene, tdn::SCRIPT_RUN_MODE_TIMER), 1u);
    EXPECT_EQ(scene_registry_run_mode_count(&scene, tdn::SCRIPT_RUN_MODE_ZOMBIE), 0u);
    EXPECT_EQ(scene_registry_run_mode_list(&scene, 6), nullptr);
    const auto* frame = scene_registry_run_mode_list(&scene, tdn::SCRIPT_RUN_MODE_FRAME);
    ASSERT_NE(frame, nullptr);
    // The first and third scripts, in the order in which they were added. The script with mode 6
    // ends up in none of the lists checked here.
    EXPECT_EQ(*frame, (std::vector<RegistryRecord*>{scripts[0], scripts[2]}));

    // A refresh sorts the copy's own lists.
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_a));
    EXPECT_EQ(scene_registry_run_mode_count(&copy_a, tdn::SCRIPT_RUN_MODE_FRAME), 2u);
    // This empties the run-mode lists without touching the scripts.
    scene_registry_clear_run_mode_lists(&scene);
    EXPECT_EQ(scene_registry_run_mode_count(&scene, tdn::SCRIPT_RUN_MODE_FRAME), 0u);
}

TEST(RegistryPurge, DestroysRecordsInThePurgeOrder) {
    // Declared outside the inner scope, because the scene's destructor destroys the records and
    // they write their kinds here.
    std::vector<u32> destroyed;
    {
        SceneRegistry scene;
        // Entered in rising order from 1 to 20. The destruction order below differs from this and
        // from the lookup order: kind 3 goes first and kind 1 last.
        for (u32 kind = 1; kind <= 20; ++kind) scene_registry_add(&scene, new ProbeRecord(kind, &destroyed));
    }
    EXPECT_EQ(destroyed,
              (std::vector<u32>{3, 2, 7, 8, 9, 11, 16, 12, 13, 14, 17, 18, 19, 4, 5, 6, 20, 15, 10, 1}));
}

TEST_F(RegistryTest, ClearingTheKindListsKeepsTheRecords) {
    auto* r = new ProbeRecord(tdn::RECORD_KIND_MESH, &destroyed);
    scene_registry_add(&scene, r);
    scene_registry_clear_kind_lists(&scene);
    // Clearing the lists takes the records out of the lookups but destroys none. The scene has
    // lost track of this one, so the test deletes it.
    EXPECT_EQ(scene_registry_find_by_id(&scene, r->id), nullptr);
    EXPECT_TRUE(destroyed.empty());
    delete r;
}

// Releasing a window's copy releases the nodes of that window's records, each kind its own way,
// and destroys no record.
TEST_F(RegistryTest, ReleasingACopyReleasesTheNodesOfItsWindowsRecordsByKind) {
    const u32 window = 77;
    struct Case {
        const char* what;
        u32 kind;
        std::function<tdc::Node*(RegistryRecord*)> attach;
        bool released;
    };
    // `released` tells whether the record's node must be gone afterwards. GPU programs and
    // textures count on their manager: attached with init set to false, they were never entered
    // there and the release passes them over. Script and window records keep their node, here a
    // font standing in for any node.
    const Case cases[] = {
        {"object", tdn::RECORD_KIND_OBJECT, [](RegistryRecord* r) { return attach_new<tdc::Object>(r); },
         true},
        {"camera", tdn::RECORD_KIND_CAMERA, [](RegistryRecord* r) { return attach_new<tdc::Camera>(r); },
         true},
        {"mesh", tdn::RECORD_KIND_MESH, [](RegistryRecord* r) { return attach_new<tdc::Mesh>(r); }, true},
        {"light", tdn::RECORD_KIND_LIGHT, [](RegistryRecord* r) { return attach_new<tdc::Light>(r); }, true},
        {"particle system", tdn::RECORD_KIND_PARTICLE_SYSTEM,
         [](RegistryRecord* r) { return attach_new<tdc::ParticleSystem>(r); }, true},
        {"managed GPU program", tdn::RECORD_KIND_GPU_PROGRAM,
         [](RegistryRecord* r) { return attach_new<tdc::GpuProgram>(r); }, true},
        {"unmanaged GPU program", tdn::RECORD_KIND_GPU_PROGRAM,
         [](RegistryRecord* r) { return attach_new<tdc::GpuProgram>(r, false); }, false},
        {"managed material", tdn::RECORD_KIND_MATERIAL,
         [](RegistryRecord* r) { return attach_new<tdc::Material>(r); }, true},
        {"managed texture", tdn::RECORD_KIND_TEXTURE,
         [](RegistryRecord* r) { return attach_new<tdc::Texture>(r); }, true},
        {"unmanaged texture", tdn::RECORD_KIND_TEXTURE,
         [](RegistryRecord* r) { return attach_new<tdc::Texture>(r, false); }, false},
        {"script", tdn::RECORD_KIND_SCRIPT, [](RegistryRecord* r) { return attach_new<tdc::Font>(r); },
         false},
        {"window", tdn::RECORD_KIND_WINDOW, [](RegistryRecord* r) { return attach_new<tdc::Font>(r); },
         false},
    };
    std::vector<ProbeRecord*> owned, foreign;
    for (const Case& c : cases) {
        // Each case gets two records, one with the released window's key and one with key 0. The
        // second must keep its node whatever its kind.
        for (u32 key : {window, 0u}) {
            auto* r = new ProbeRecord(c.kind, &destroyed);
            r->owner_key = key;
            c.attach(r);
            scene_registry_add(&scene, r);
            (key == window ? owned : foreign).push_back(r);
        }
    }
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_a));
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_b));

    ASSERT_TRUE(scene_registry_release_all(&copy_a, nullptr, window));
    EXPECT_TRUE(destroyed.empty());
    // The released copy is empty and its counter starts over, as the failed lookup on the next
    // line also shows.
    EXPECT_EQ(copy_a.change_counter, 0u);
    EXPECT_EQ(scene_registry_find_by_id(&copy_a, owned[0]->id), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(owned[i]->core_node() == nullptr, cases[i].released) << cases[i].what;
        EXPECT_NE(foreign[i]->core_node(), nullptr) << cases[i].what;
        // The scene registry forgets released nodes at once; the other copy after its refresh.
        if (cases[i].released) {
            EXPECT_EQ(scene_registry_get_core_node(&scene, owned[i]->id), nullptr) << cases[i].what;
        }
    }
    // The release went through copy_a, but the scene dropped node entries too. That makes copy_b
    // out of date, and it may keep answering with the old nodes until its refresh.
    EXPECT_FALSE(scene_registry_is_current(&scene, &copy_b));
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_b));
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].released) {
            EXPECT_EQ(scene_registry_get_core_node(&copy_b, owned[i]->id), nullptr) << cases[i].what;
        }
    }

    // Nodes that no purge releases are let go of here.
    for (size_t i = 0; i < std::size(cases); ++i) {
        // For records already released this does nothing, since they have no node left. The key 0
        // records of the released kinds keep theirs, to be let go when the scene is purged.
        owned[i]->set_core_node(nullptr, nullptr);
        if (!cases[i].released) foreign[i]->set_core_node(nullptr, nullptr);
    }
}

TEST_F(RegistryTest, ReleasingAParticleSystemDropsItsEmittersAndActionsFromEveryMap) {
    const u32 window = 5;
    RegistryRecord* ps_record = new_record(tdn::RECORD_KIND_PARTICLE_SYSTEM);
    ps_record->owner_key = window;
    auto* ps = attach_new<tdc::ParticleSystem>(ps_record);
    std::vector<u32> parts;
    scene_registry_add(&scene, ps_record);
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_a));
    // Emitters and actions are nodes without a record, so they are entered one by one. This
    // happens after the refresh, so the copy needs its own entries. The casts give the list one
    // element type.
    for (tdc::Node* n :
         {static_cast<tdc::Node*>(ps->create_emitter()), static_cast<tdc::Node*>(ps->create_action()),
          static_cast<tdc::Node*>(ps->create_emitter())}) {
        scene_registry_enter_core_node(&scene, n);
        scene_registry_enter_core_node(&copy_a, n);
        // The ids are noted while the parts are alive, since afterwards the pointers must not be
        // read.
        parts.push_back(n->getid());
    }
    scene_registry_release_all(&copy_a, nullptr, window);
    EXPECT_EQ(ps_record->core_node(), nullptr);
    // Releasing the system has to clear the entries of its parts as well, or the scene would keep
    // pointers to nodes that went with it.
    for (u32 id : parts) EXPECT_EQ(scene_registry_get_core_node(&scene, id), nullptr);
}

TEST_F(RegistryTest, ReleasingACopyLetsTheImagePluginFreeItsTextureData) {
    // Static, so that the lambda below can reach it without a capture. It is cleared first because
    // it would keep its content if the test ran again in the same process.
    static std::vector<const void*> freed;
    freed.clear();
    tdn::set_texture_data_release([](const void* data) { freed.push_back(data); });
    RegistryRecord* r = new_record(tdn::RECORD_KIND_TEXTURE);
    r->owner_key = 9;
    auto* texture = attach_new<tdc::Texture>(r);
    ASSERT_TRUE(texture->load_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png"));
    // Taken before the release. Later it is compared as an address and never read through.
    const void* data = texture->get_data_ptr();
    scene_registry_add(&scene, r);
    scene_registry_refresh(&scene, &copy_a);
    scene_registry_release_all(&copy_a, nullptr, 9);
    // The release function is set for the whole program, so it is taken back before other tests
    // run.
    tdn::set_texture_data_release(nullptr);
    EXPECT_EQ(r->core_node(), nullptr);
    ASSERT_FALSE(freed.empty());
    EXPECT_EQ(freed.front(), data);
}

// A record killed in one window stays alive while another window's copy may still reach it.
TEST_F(RegistryTest, AKilledRecordLivesUntilEveryCopyHasRefreshedPastIt) {
    bool node_gone = false;
    auto* r = new ProbeRecord(tdn::RECORD_KIND_MESH, &destroyed);
    r->owner_key = 1;
    auto* node = new ProbeNode(&node_gone);
    r->set_core_node(nullptr, node);
    // From here on the record holds the one reference, so node_gone turns true as soon as the
    // record lets go of the node.
    node->release();
    scene_registry_add(&scene, r);
    // Both copies now list the record, so each of them can hold back its destruction.
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_a));
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_b));

    // Window 1 kills it: out of its copy, out of the scene, node detached.
    ASSERT_TRUE(scene_registry_remove(&copy_a, r));
    // The kill takes the record out of the scene but only puts off its destruction, because copy_b
    // still lists it. That is why r->id can be read on the next line.
    ASSERT_TRUE(scene_registry_kill_record(&scene, r, nullptr, true));
    EXPECT_EQ(scene_registry_find_by_id(&scene, r->id), nullptr);
    EXPECT_TRUE(destroyed.empty());
    EXPECT_FALSE(node_gone);
    EXPECT_EQ(scene_registry_find_by_id(&copy_b, r->id), r);
    EXPECT_EQ(scene_registry_get_core_node(&copy_b, r->id), node);
    // Calls into the node to show that it still exists, not just that the map kept its address.
    EXPECT_EQ(node->get_type(), tdc::NODE_TYPE_MESH);

    // One refreshed copy is not enough: copy_b has not moved past the kill yet.
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_a));
    EXPECT_TRUE(destroyed.empty());
    // The last copy that could reach the record gives it up, and the refresh destroys the record
    // and its node. From here on r and node are dangling.
    ASSERT_TRUE(scene_registry_refresh(&scene, &copy_b));
    EXPECT_EQ(destroyed, std::vector<u32>{tdn::RECORD_KIND_MESH});
    EXPECT_TRUE(node_gone);
}

TEST_F(RegistryTest, AKilledRecordGoesAtOnceWhenNoCopyCanReachIt) {
    // Being attached does not hold anything back by itself. This copy was never refreshed, so it
    // cannot know the record, and the kill destroys it during the call.
    scene_registry_attach_copy(&scene, &copy_a);  // attached but empty
    auto* r = new ProbeRecord(tdn::RECORD_KIND_MESH, &destroyed);
    attach_new(r);
    scene_registry_add(&scene, r);
    ASSERT_TRUE(scene_registry_kill_record(&scene, r, nullptr, true));
    EXPECT_EQ(destroyed.size(), 1u);

    RegistryRecord* stranger = new_record(tdn::RECORD_KIND_MESH);
    // A record the scene does not hold is refused and left alone, so it is still the caller's to
    // delete.
    EXPECT_FALSE(scene_registry_kill_record(&scene, stranger, nullptr, true));
    delete stranger;
}

TEST_F(RegistryTest, ACopyGoingAwayNoLongerHoldsBackKilledRecords) {
    auto* r = new ProbeRecord(tdn::RECORD_KIND_OBJECT, &destroyed);
    scene_registry_add(&scene, r);
    {
        // The copy lives for this block only. It holds the killed record back until its destructor
        // runs, which has to detach it from the scene and let the waiting record go; otherwise a
        // closed window would keep it for good.
        SceneRegistry window_copy(true);
        ASSERT_TRUE(scene_registry_refresh(&scene, &window_copy));
        ASSERT_TRUE(scene_registry_kill_record(&scene, r, nullptr, true));
        EXPECT_TRUE(destroyed.empty());
    }
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST_F(RegistryTest, AttachingANodeToARegisteredRecordReKeysTheMaps) {
    RegistryRecord* r = new_record(tdn::RECORD_KIND_MESH);
    scene_registry_add(&scene, r);
    // Attaching a node changes the record's id, so the old id is saved to check that its entry is
    // gone.
    const u32 old_id = r->id;
    tdc::Mesh* first = attach_new(r);
    // The record now goes by the node's id. Its map entry has to move along, because the old key
    // would otherwise still lead to the record while the new one found nothing.
    EXPECT_EQ(r->id, first->getid());
    EXPECT_EQ(scene_registry_find_by_id(&scene, old_id), nullptr);
    EXPECT_EQ(scene_registry_find_by_id(&scene, first->getid()), r);
    EXPECT_EQ(scene_registry_get_core_node(&scene, first->getid()), first);

    const u32 first_id = first->getid();
    // The record held the last reference to the first node, so that pointer is dead after this
    // call and the checks use the saved id.
    tdc::Mesh* second = attach_new(r);  // the first node goes
    EXPECT_EQ(scene_registry_get_core_node(&scene, first_id), nullptr);
    EXPECT_EQ(scene_registry_find_by_id(&scene, first_id), nullptr);
    EXPECT_EQ(scene_registry_get_core_node(&scene, second->getid()), second);

    // The same re-key serves a window taking over a window record's id.
    auto* window_record = new tdn::WindowRecord;
    scene_registry_add(&scene, window_record);
    const u32 before = scene.change_counter;
    // The id changes here without any node, and the move counts as a single change of the scene.
    ASSERT_TRUE(scene_registry_rekey(&scene, window_record, 4242));
    EXPECT_EQ(scene.change_counter, before + 1);
    EXPECT_EQ(scene_registry_find_by_id(&scene, 4242), window_record);
    // copy_a was never filled and does not hold this record, so the call answers false.
    EXPECT_FALSE(scene_registry_rekey(&copy_a, window_record, 4243));
}

}  // namespace
