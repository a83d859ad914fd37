// Plugin kinds: registration by kind name, loading and binding by type and name, first-use loading
// through the getters, and unloading one plugin or all of them.

#include <cstring>
#include <set>

#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "fakes/null_window.h"
#include "null_renderer.h"
#include "plugin_fixture.h"

namespace {

using plugin_test::Fake;
using plugin_test::PluginTest;
using tdn::PluginKind;

// Expected values for one kind, written as plain numbers so that a change in the engine's own
// table shows up as a failure. record indexes kernel().plugins and slot indexes plugin_cache. The
// two orders differ, so neither index can stand in for the other: GpuMonitor has record 5 but slot
// 0, and FreeImage has record 21 but slot 23.
struct KindRow {
    const char* name;
    size_t record;
    size_t slot;
    tdc::u32 type;
    tdc::Plugin* (*getter)();  // null: loaded through the common getter or the facade
};

// Gives the GPU monitor's ensure call, whose result is only tested for success, the same shape as
// the other getters by reading the plugin back from cache slot 0. It needs a started engine,
// because the state pointer is used unchecked.
tdc::Plugin* via_gpu_monitor() {
    return tdn::engine_state_ensure_gpu_monitor_plugin(tdn::engine_state_get())
               ? tdn::engine_state_get()->plugin_cache[0].load()
               : nullptr;
}

// Record, cache slot and type of every kind, with the getter that loads it.
const KindRow kKinds[] = {
    {"OpenCL", 0, 1, 10, tdn::get_opencl_plugin},
    {"PhysX3", 1, 2, 11, tdn::get_physx3_plugin},
    {"PhysX4", 2, 3, 11, tdn::get_physx4_plugin},
    {"PhysX5", 3, 4, 11, tdn::get_physx5_plugin},
    {"FFmpeg", 4, 5, 4, tdn::get_ffmpeg_plugin},
    {"GpuMonitor", 5, 0, 12, via_gpu_monitor},
    {"FMOD", 6, 7, 2, tdn::get_fmod_plugin},
    {"DemoLib", 7, 8, 13, tdn::get_demolib_plugin},
    {"AntTweakBar", 8, 6, 13, nullptr},
    {"LeapMotion", 9, 9, 13, tdn::get_leapmotion_plugin},
    {"ArtifactScanner", 10, 10, 13, nullptr},
    {"FreeTypeGL", 11, 11, 13, tdn::get_freetypegl_plugin},
    {"Spout", 12, 12, 13, tdn::get_spout_plugin},
    {"heman", 13, 13, 13, nullptr},
    {"LogitechLedSdk", 14, 14, 13, tdn::get_logitech_led_sdk_plugin},
    {"OpenVR", 15, 16, 13, tdn::get_openvr_plugin},
    {"AsusAuraSdk", 16, 15, 13, tdn::get_asus_aura_sdk_plugin},
    {"ImageMagick", 17, 17, 13, tdn::get_imagemagick_plugin},
    {"Bullet3", 18, 18, 13, tdn::get_bullet3_plugin},
    {"CUDA", 19, 19, 10, tdn::get_cuda_plugin},
    {"FleX", 20, 20, 11, tdn::get_flex_plugin},
    {"FreeImage", 21, 23, 3, nullptr},
    {"Assimp", 22, 21, 5, nullptr},
    {"FBX", 23, 22, 5, nullptr},
    {"Box2D", 24, 24, 13, tdn::get_box2d_plugin},
};

// Loads the kinds one after another without unloading, so the set of filled slots grows by one
// each round. After OpenCL only slot 1 may be set, after PhysX3 only slots 1 and 2, and so on.
TEST_F(PluginTest, EveryKindLoadsIntoItsRecordAndItsCacheSlot) {
    std::set<size_t> filled;
    for (const KindRow& k : kKinds) {
        SCOPED_TRACE(k.name);
        offer_kind(k.name);
        // Rows without a getter go through the common one, with the kind's enum value looked up by
        // name.
        tdc::Plugin* p = k.getter
                             ? k.getter()
                             : tdn::engine_state_get_plugin(&state(), tdn::plugin_kind_by_name(k.name)->kind);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->get_name(), k.name);
        EXPECT_EQ(p->get_type(), k.type);
        EXPECT_EQ(record(k.record), p);
        EXPECT_EQ(slot(k.slot), p);
        filled.insert(k.slot);
        // A slot not yet reached by the table must still be empty, which catches a kind that is
        // written to a later kind's slot.
        for (size_t s = 0; s < tdn::kPluginKindCount; ++s)
            if (!filled.count(s)) {
                EXPECT_EQ(slot(s), nullptr) << "slot " << s;
            }
    }
    // A set drops duplicates, so this holds only if the rows name distinct slots and there are as
    // many as there are kinds. Adding a kind to the engine without a row here fails at this line.
    EXPECT_EQ(filled.size(), tdn::kPluginKindCount);
    // ImageMagick and the image codec are also published outside the record table, and those
    // pointers must agree with records 17 and 21.
    EXPECT_EQ(tdn::imagemagick_plugin(), record(17));
    EXPECT_EQ(tdc::TextureMgr::get().image_codec_plugin(), record(21));
}

// Each refused name is a near miss of a real one: wrong case, a prefix, a trailing space, or
// empty. An empty file name is accepted for a known kind and stored as it is, while a null kind or
// a null file is refused.
TEST_F(PluginTest, RegistrationTakesExactKindNamesOnly) {
    struct Case {
        const char* kind;
        const char* file;
        bool ok;
    };
    const Case cases[] = {
        {"PhysX3", "physx3.so", true},   {"physx3", "physx3.so", false}, {"PhysX", "physx.so", false},
        {"PhysX3 ", "physx3.so", false}, {"", "none.so", false},         {"heman", "", true},
        {nullptr, "x.so", false},        {"Spout", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind ? c.kind : "(null)");
        std::vector<std::string> before;
        // The snapshot is taken before record 13 is overwritten below, so the later comparison has
        // to leave index 13 out and check it against the marker instead.
        for (auto& r : kernel().plugins) before.push_back(r.file_name);
        // Record 13 is heman's. The marker gives the case that registers an empty name something
        // to replace, and shows in the refused cases that nothing was written there.
        kernel().plugins[13].file_name = "previous.so";
        EXPECT_EQ(engine.register_plugin_filename(c.kind, c.file), c.ok);
        if (c.ok) {
            EXPECT_EQ(kernel().plugins[tdn::plugin_kind_by_name(c.kind)->record].file_name, c.file);
        } else {
            EXPECT_EQ(kernel().plugins[13].file_name, "previous.so");
            for (size_t i = 0; i < before.size(); ++i)
                if (i != 13) {
                    EXPECT_EQ(kernel().plugins[i].file_name, before[i]);
                }
        }
    }
    EXPECT_TRUE(warned("physx3"));
}

// Any 2.x version goes to index 0, and 3.7 to 3.13 go to the minor version less 6, so 3.10 gives
// 10 - 6 = 4. The cases just outside that range, 3.6 and 3.14, are refused. Unlike registration by
// kind, an empty file name is refused here too.
TEST_F(PluginTest, PythonPluginFileNamesByVersion) {
    struct Case {
        const char* file;
        int major, minor;
        int index;  // -1: refused
    };
    const Case cases[] = {
        {"py27.so", 2, 7, 0},   {"py2x.so", 2, 5, 0},  {"py37.so", 3, 7, 1},    {"py310.so", 3, 10, 4},
        {"py313.so", 3, 13, 7}, {"py36.so", 3, 6, -1}, {"py314.so", 3, 14, -1}, {"py40.so", 4, 0, -1},
        {"", 3, 8, -1},         {nullptr, 3, 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        auto before = kernel().python_plugin_files;
        EXPECT_EQ(engine.core3d_set_python_plugin_filename(c.file, c.major, c.minor), c.index >= 0);
        if (c.index >= 0) {
            EXPECT_EQ(kernel().python_plugin_files[static_cast<size_t>(c.index)], c.file);
        } else {
            EXPECT_EQ(kernel().python_plugin_files, before);
        }
    }
    // The 2.7 call writes the same entry 0 that the versioned call uses, replacing the py2x.so
    // left there by the table.
    EXPECT_TRUE(engine.core3d_set_python_27_plugin_filename("python27.so"));
    EXPECT_EQ(kernel().python_plugin_files[0], "python27.so");
    EXPECT_FALSE(engine.core3d_set_python_27_plugin_filename(""));
}

// Both type and name must match for a plugin to be bound, and the name is compared exactly.
// Failing to bind is not a failed load: the plugin still gets an id, is initialised and started,
// and stays in the manager. OpenCL reported with type 13 stays unbound because that kind has type
// 10.
TEST_F(PluginTest, BindsByTypeAndName) {
    struct Case {
        tdc::u32 type;
        const char* name;
        int record;  // -1: bound to no record
    };
    const Case cases[] = {
        {13, "Spout", 12},  {13, "spout", -1}, {13, "Spout2", -1},
        {13, "OpenCL", -1}, {10, "OpenCL", 0}, {3, "FreeImage", 21},
        {3, "Other", -1},   {1, "Spout", -1},  {9, "ImageMagick", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.name);
        // The type is part of the file name because two cases share a plugin name: they become
        // OpenCL13.so and OpenCL10.so, each with its own maker.
        const std::string file = std::string(c.name) + std::to_string(c.type) + ".so";
        offer(file, {c.type, c.name});
        tdc::Journal::get().clear();
        const tdc::u32 id = engine.load_plugin(file.c_str());
        ASSERT_NE(id, 0u);
        tdc::Plugin* p = tdc::PluginMgr::get().get_plugin(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(journal_with("fake."),
                  (std::vector<std::string>{std::string("init ") + c.name, std::string("start ") + c.name}));
        // Every record is compared, not just the expected one. With c.record at -1 no index
        // matches, so the plugin must be found in no record at all.
        for (size_t r = 0; r < tdn::kPluginKindCount; ++r)
            EXPECT_EQ(record(r) == p, static_cast<int>(r) == c.record) << "record " << r;
        // Unloading empties the record again. Otherwise a plugin bound in one case could still
        // hold its record when a later case loads the same kind.
        engine.unload_plugin(id);
    }
}

// The second plugin is not rejected: it is started and stays loaded, but the record and the cache
// slot keep pointing to the first.
TEST_F(PluginTest, FirstLoadedPluginOfAKindWins) {
    offer("spout_a.so", {13, "Spout"});
    offer("spout_b.so", {13, "Spout"});
    const tdc::u32 a = engine.load_plugin("spout_a.so");
    const tdc::u32 b = engine.load_plugin("spout_b.so");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    tdc::Plugin* second = tdc::PluginMgr::get().get_plugin(b);
    EXPECT_EQ(record(12)->get_id(), a);
    EXPECT_EQ(slot(12)->get_id(), a);
    EXPECT_TRUE(loaded(second));
    EXPECT_EQ(journal_with("fake.start "), (std::vector<std::string>{"Spout", "Spout"}));
}

// One plugin is loaded beforehand so that the comparison covers a filled record and slot as well
// as empty ones. A missing file, a null name and an empty name all answer id 0.
TEST_F(PluginTest, FailedLoadLeavesRecordsAndCacheAsTheyWere) {
    offer_kind("Spout");
    ASSERT_NE(tdn::get_spout_plugin(), nullptr);
    std::vector<tdc::Plugin*> cache, records;
    for (size_t i = 0; i < tdn::kPluginKindCount; ++i) cache.push_back(slot(i)), records.push_back(record(i));

    EXPECT_EQ(engine.load_plugin("/nonexistent/missing_plugin.so"), 0u);
    EXPECT_EQ(engine.load_plugin(nullptr), 0u);
    EXPECT_EQ(engine.load_plugin(""), 0u);
    for (size_t i = 0; i < tdn::kPluginKindCount; ++i) {
        EXPECT_EQ(slot(i), cache[i]);
        EXPECT_EQ(record(i), records[i]);
    }
    EXPECT_TRUE(warned("missing_plugin.so"));
}

TEST_F(PluginTest, GetterLoadsOnFirstUseOnly) {
    // Nothing registered: nothing is tried.
    EXPECT_EQ(tdn::get_fmod_plugin(), nullptr);
    EXPECT_EQ(tdc::PluginMgr::get().count(), 0u);

    offer_kind("FMOD");
    tdc::Plugin* p = tdn::get_fmod_plugin();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tdn::get_fmod_plugin(), p);
    // The second call was answered from the cache, so the file's maker ran once.
    EXPECT_EQ(made("FMOD.so").load(), 1);

    // A file whose plugin binds elsewhere answers null and is loaded again on the next call.
    offer("not_spout.so", {13, "Spoutish"});
    ASSERT_TRUE(engine.register_plugin_filename("Spout", "not_spout.so"));
    EXPECT_EQ(tdn::get_spout_plugin(), nullptr);
    EXPECT_EQ(tdn::get_spout_plugin(), nullptr);
    EXPECT_EQ(made("not_spout.so").load(), 2);
}

// Uses a plugin file on disk, found by its bare name through the application directory. The same
// registration fails and then succeeds as that directory changes, so a failed first use must not
// be remembered.
TEST_F(PluginTest, RealPluginFileLoadsFromTheAppDirectoryWithoutTheSearchPath) {
    tdc::Kernel& core = tdc::Kernel::get();
    // A std::string cannot be built from a null pointer, so an unset directory is saved as an
    // empty one.
    const std::string saved = core.app_directory_get() ? core.app_directory_get() : "";
    engine.set_load_plugin_use_seach_path_state(false);
    ASSERT_TRUE(engine.register_plugin_filename("OpenVR", "tdn_openvr_plugin.so"));

    core.app_directory_set("/nonexistent/");
    EXPECT_EQ(tdn::get_openvr_plugin(), nullptr);
    EXPECT_TRUE(warned("tdn_openvr_plugin.so"));

    core.app_directory_set(TDN_KIND_PLUGIN_DIR "/");
    tdc::Plugin* p = tdn::get_openvr_plugin();
    // The directory is put back before the assertion, which leaves the test on failure and would
    // otherwise skip the restore.
    core.app_directory_set(saved);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->get_name(), "OpenVR");
    EXPECT_EQ(record(15), p);
    // OpenVR and AsusAuraSdk are crossed between the two tables: OpenVR has record 15 and slot 16,
    // AsusAuraSdk record 16 and slot 15. The empty slot 15 shows that the record index was not
    // used for the cache.
    EXPECT_EQ(slot(16), p);
    EXPECT_EQ(slot(15), nullptr);

    EXPECT_EQ(engine.unload_plugin(p->get_id()), 1);
    EXPECT_EQ(slot(16), nullptr);
    // A full path loads without help from the application directory, which has been restored by
    // now, and a direct load fills the cache slot just as the getter does.
    const tdc::u32 id = engine.load_plugin(TDN_KIND_PLUGIN_DIR "/tdn_openvr_plugin.so");
    EXPECT_NE(id, 0u);
    EXPECT_EQ(slot(16)->get_id(), id);
}

// A directory added to the plugin search path is looked in only while the search-path state is on.
TEST_F(PluginTest, AddedSearchDirectoriesServeOnlyWithTheSearchPathOn) {
    tdc::Kernel& core = tdc::Kernel::get();
    const std::string saved = core.app_directory_get() ? core.app_directory_get() : "";
    core.app_directory_set("/nonexistent/");
    engine.add_dir_to_plugin_search_path(TDN_KIND_PLUGIN_DIR);
    engine.add_dir_to_plugin_search_path(TDN_KIND_PLUGIN_DIR);  // listed once
    engine.add_dir_to_plugin_search_path(nullptr);
    // Of the three calls only the first adds an entry: the repeat and the null are ignored.
    EXPECT_EQ(core.plugin_search_path().size(), 1u);

    engine.set_load_plugin_use_seach_path_state(false);
    // The directory is already listed here, so only the state being off can make this load fail.
    EXPECT_EQ(engine.load_plugin("tdn_openvr_plugin.so"), 0u);
    engine.set_load_plugin_use_seach_path_state(true);
    const tdc::u32 id = engine.load_plugin("tdn_openvr_plugin.so");
    engine.set_load_plugin_use_seach_path_state(false);
    core.app_directory_set(saved);
    EXPECT_NE(id, 0u);
}

// Each call runs one operation over all plugins in load order. B does not allow stopping, so
// stop_all_plugins passes it by, yet it is still terminated.
TEST_F(PluginTest, AllPluginOperationsReachEveryLoadedPlugin) {
    offer("a.so", {13, "A"});
    offer("b.so", {13, "B", true, false});  // does not allow stop
    ASSERT_NE(engine.load_plugin("a.so"), 0u);
    ASSERT_NE(engine.load_plugin("b.so"), 0u);
    // Loading has already initialised and started both plugins. Clearing the journal leaves only
    // the entries made by the calls below.
    tdc::Journal::get().clear();
    engine.initialize_all_plugins();
    engine.start_all_plugins();
    engine.stop_all_plugins();
    engine.terminate_all_plugins();
    EXPECT_EQ(journal_with("fake."), (std::vector<std::string>{"init A", "init B", "start A", "start B",
                                                               "stop A", "terminate A", "terminate B"}));
    EXPECT_TRUE(engine.load_core_image_plugins());
}

// A plugin that cannot start is not kept: its record, the codec registration, the ImageMagick
// pointer and the cache stay as they were.
TEST_F(PluginTest, PluginThatFailsToStartIsUnloaded) {
    // This plugin matches no kind by name, yet its type makes it the registered image codec. It
    // gives the broken FreeImage below something that it must not replace.
    offer("codec_ok.so", {3, "OtherCodec"});
    ASSERT_NE(engine.load_plugin("codec_ok.so"), 0u);
    tdc::Plugin* codec = tdc::TextureMgr::get().image_codec_plugin();
    ASSERT_NE(codec, nullptr);

    for (const char* kind : {"Spout", "FreeImage", "ImageMagick"}) {
        SCOPED_TRACE(kind);
        const tdn::PluginKindInfo* info = tdn::plugin_kind_by_name(kind);
        const std::string file = std::string(kind) + "_broken.so";
        offer(file, {info->type, kind, false});
        ASSERT_TRUE(engine.register_plugin_filename(kind, file.c_str()));
        const size_t before = tdc::PluginMgr::get().count();
        tdc::Journal::get().clear();

        // The getter and the direct load each make a full attempt, so the journal below holds
        // init, start and terminate twice. There is no stop entry, because the plugin never
        // started.
        EXPECT_EQ(tdn::engine_state_get_plugin(&state(), info->kind), nullptr);
        EXPECT_EQ(engine.load_plugin(file.c_str()), 0u);
        EXPECT_EQ(record(info->record), nullptr);
        EXPECT_EQ(slot(info->slot), nullptr);
        EXPECT_EQ(tdc::PluginMgr::get().count(), before);
        EXPECT_EQ(tdn::imagemagick_plugin(), nullptr);
        EXPECT_EQ(tdc::TextureMgr::get().image_codec_plugin(), codec);
        EXPECT_EQ(journal_with("fake."),
                  (std::vector<std::string>{std::string("init ") + kind, std::string("start ") + kind,
                                            std::string("terminate ") + kind, std::string("init ") + kind,
                                            std::string("start ") + kind, std::string("terminate ") + kind}));
        EXPECT_TRUE(warned("failed to start"));
    }
}

// unload_plugin answers 1 when the plugin is unloaded and -1 for an unknown id. Each unload must
// clear the plugin's own pointers, including the codec or ImageMagick one kept outside the
// records, and leave the other kinds alone.
TEST_F(PluginTest, UnloadingOneKindClearsItsRecordAndSlot) {
    offer_kind("Spout");
    offer_kind("FreeImage");
    offer_kind("ImageMagick");
    tdc::Plugin* spout = tdn::get_spout_plugin();
    ASSERT_TRUE(engine.load_plugins_image_codec());
    tdc::Plugin* codec = slot(23);
    tdc::Plugin* magick = tdn::get_imagemagick_plugin();
    ASSERT_TRUE(spout && codec && magick);
    EXPECT_EQ(tdc::TextureMgr::get().image_codec_plugin(), codec);
    EXPECT_EQ(tdn::imagemagick_plugin(), magick);

    tdc::Journal::get().clear();
    EXPECT_EQ(engine.unload_plugin(spout->get_id()), 1);
    EXPECT_EQ(journal_with("fake."), (std::vector<std::string>{"stop Spout", "terminate Spout"}));
    EXPECT_EQ(record(12), nullptr);
    EXPECT_EQ(slot(12), nullptr);
    EXPECT_EQ(slot(23), codec);

    EXPECT_EQ(engine.unload_plugin(codec->get_id()), 1);
    EXPECT_EQ(slot(23), nullptr);
    EXPECT_EQ(tdc::TextureMgr::get().image_codec_plugin(), nullptr);
    EXPECT_EQ(engine.unload_plugin(magick->get_id()), 1);
    EXPECT_EQ(tdn::imagemagick_plugin(), nullptr);

    // The getter loads the kind again.
    EXPECT_NE(tdn::get_spout_plugin(), nullptr);
    EXPECT_EQ(made("Spout.so").load(), 2);

    EXPECT_EQ(engine.unload_plugin(999999), -1);
    EXPECT_TRUE(warned("no plugin with id 999999"));
}

// Adds windows with a null renderer, and scripting plugins that have no plugin file.
class PluginWindowTest : public PluginTest {
protected:
    tdn::Window3d* add_window() { return test_fakes::add_null_window(kernel()); }
    // Puts the plugin straight into the manager, bypassing the loader. kernel_slot is a reference
    // to the kernel's own pointer, so the assignment fills that field, which the unload calls are
    // expected to clear.
    tdn::KmodScript* add_script_plugin(tdn::KmodScript*& kernel_slot, const char* name) {
        auto* p = new Fake<test_fakes::StubKmodScript>(true, true, name);
        tdc::PluginMgr::get().insert_plugin(p);
        kernel_slot = p;
        return p;
    }
};

// Each window holds its own copy of the scripting pointers, Lua at index 0 and Wren at index 1. A
// copy missed when Wren is unloaded would be left pointing to a plugin that is gone, so both
// windows are checked.
TEST_F(PluginWindowTest, UnloadingAScriptingPluginClearsEveryWindowsCopy) {
    tdn::Window3d* w1 = add_window();
    tdn::Window3d* w2 = add_window();
    tdn::KmodScript* lua = add_script_plugin(kernel().lua_plugin, "Lua");
    tdn::KmodScript* wren = add_script_plugin(kernel().wren_plugin, "Wren");
    for (tdn::Window3d* w : {w1, w2}) w->script_plugins[0] = lua, w->script_plugins[1] = wren;

    tdc::Journal::get().clear();
    EXPECT_EQ(engine.unload_plugin(wren->get_id()), 1);
    EXPECT_EQ(journal_with("fake."), (std::vector<std::string>{"stop Wren", "terminate Wren"}));
    EXPECT_EQ(kernel().wren_plugin, nullptr);
    EXPECT_EQ(w1->script_plugins[1], nullptr);
    EXPECT_EQ(w2->script_plugins[1], nullptr);
    EXPECT_EQ(kernel().lua_plugin, lua);
    EXPECT_EQ(w1->script_plugins[0], lua);
    EXPECT_EQ(w2->script_plugins[0], lua);
    EXPECT_TRUE(loaded(lua));
}

// The refusal answers -1, the same as an unknown id, so the two are told apart by the warning. The
// empty journal shows that the renderer was not stopped or terminated before the refusal.
TEST_F(PluginWindowTest, ARendererInUseIsNotUnloaded) {
    tdn::Window3d* w = add_window();
    const tdc::u32 id = w->renderer->get_id();
    tdc::Journal::get().clear();
    EXPECT_EQ(engine.unload_plugin(id), -1);
    EXPECT_TRUE(loaded(w->renderer));
    EXPECT_TRUE(journal_with("renderer.").empty());
    EXPECT_TRUE(warned("is the renderer of window " + std::to_string(w->id)));
    EXPECT_FALSE(warned("no plugin with id"));
}

// After unloading all, every slot is empty but that of a GPU monitor that does not allow stopping;
// the kinds go in their fixed order, after the scripting plugins.
TEST_F(PluginWindowTest, UnloadAllEmptiesEverySlotButAnUnstoppableGpuMonitor) {
    // This order is neither that of the records nor that of the slots: CUDA, record 19, follows
    // OpenCL, FleX follows the PhysX kinds, and the codec and model loaders come last.
    const std::vector<std::string> order = {
        "OpenCL",      "CUDA",           "PhysX3",          "PhysX4",     "PhysX5",
        "FleX",        "FFmpeg",         "GpuMonitor",      "FMOD",       "DemoLib",
        "AntTweakBar", "LeapMotion",     "ArtifactScanner", "FreeTypeGL", "Spout",
        "heman",       "LogitechLedSdk", "AsusAuraSdk",     "OpenVR",     "ImageMagick",
        "Bullet3",     "Box2D",          "FreeImage",       "Assimp",     "FBX"};
    for (bool gpu_stop_enabled : {true, false}) {
        SCOPED_TRACE(gpu_stop_enabled ? "GPU monitor stops" : "GPU monitor does not stop");
        tdn::Window3d* w = add_window();
        // Both rounds run in one engine, so the makers of the first round are dropped before the
        // same file names are offered with the other GPU monitor setting.
        tdc::PluginFiles::clear();
        for (const KindRow& k : kKinds)
            offer_kind(k.name, std::strcmp(k.name, "GpuMonitor") ? true : gpu_stop_enabled);
        for (const KindRow& k : kKinds)
            ASSERT_NE(tdn::engine_state_get_plugin(&state(), tdn::plugin_kind_by_name(k.name)->kind),
                      nullptr);
        tdc::Plugin* gpu = slot(0);
        tdn::KmodScript* lua = add_script_plugin(kernel().lua_plugin, "Lua");
        add_script_plugin(kernel().wren_plugin, "Wren");
        add_script_plugin(kernel().python27_plugin, "Python2");
        // Python 3 plugins have an array of their own, and unloading all only clears the pointer
        // there. The plugin itself stays in the manager, which is why its name is missing from the
        // expected list.
        auto* python3 = new Fake<test_fakes::StubKmodScript>(true, true, "Python3_10");
        tdc::PluginMgr::get().insert_plugin(python3);
        kernel().python3_plugins[3] = python3;
        w->script_plugins[0] = lua;

        tdc::Journal::get().clear();
        // The call reports success in both rounds, even when the GPU monitor is left in place.
        EXPECT_TRUE(engine.plugins_unload_all());

        std::vector<std::string> expected = {"Lua", "Wren", "Python2"};
        for (const auto& name : order)
            if (name != "GpuMonitor" || gpu_stop_enabled) expected.push_back(name);
        EXPECT_EQ(journal_with("plugin.unload "), expected);
        for (size_t s = 0; s < tdn::kPluginKindCount; ++s)
            EXPECT_EQ(slot(s), s == 0 && !gpu_stop_enabled ? gpu : nullptr) << "slot " << s;
        EXPECT_EQ(record(5), gpu_stop_enabled ? nullptr : gpu);
        EXPECT_EQ(loaded(gpu), !gpu_stop_enabled);
        EXPECT_EQ(kernel().lua_plugin, nullptr);
        EXPECT_EQ(kernel().wren_plugin, nullptr);
        EXPECT_EQ(kernel().python27_plugin, nullptr);
        EXPECT_EQ(kernel().python3_plugins[3], nullptr);
        EXPECT_TRUE(loaded(python3));  // its loader unloads it
        EXPECT_EQ(w->script_plugins[0], nullptr);
        EXPECT_EQ(tdn::imagemagick_plugin(), nullptr);
        EXPECT_EQ(tdc::TextureMgr::get().image_codec_plugin(), nullptr);
        // The window's renderer is no extension plugin: it stays.
        EXPECT_TRUE(loaded(w->renderer));
        // The test made this plugin and nothing above unloads it, so it is removed here by hand.
        // In the second round the monitor is still cached as well and is killed separately.
        tdc::PluginMgr::get().unload_plugin(python3);
        if (!gpu_stop_enabled) engine.gpumon_kill_plugin();
    }
}

TEST_F(PluginTest, GpuMonitorLoadsOnFirstUseAndCanBeKilled) {
    engine.gpumon_kill_plugin();  // nothing cached: nothing happens
    offer_kind("GpuMonitor");
    tdc::GpuMonitor* gpu = engine.gpumon_get_plugin();
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(engine.gpumon_get_plugin(), gpu);
    EXPECT_EQ(slot(0), gpu);

    tdc::Journal::get().clear();
    engine.gpumon_kill_plugin();
    EXPECT_EQ(journal_with("fake."), (std::vector<std::string>{"stop GpuMonitor", "terminate GpuMonitor"}));
    EXPECT_EQ(slot(0), nullptr);
    EXPECT_EQ(record(5), nullptr);
    EXPECT_EQ(tdc::PluginMgr::get().count(), 0u);

    EXPECT_NE(engine.gpumon_get_plugin(), nullptr);
    // Killing the plugin keeps its registered file name, so the next request makes a second plugin
    // from the same file.
    EXPECT_EQ(made("GpuMonitor.so").load(), 2);
}

// Having nothing registered counts as success, since there is nothing to load. A repeated load
// call also succeeds without loading again, so Assimp is made once. Unloading the model loaders
// clears slots 21 and 22 and leaves the codec in 23.
TEST_F(PluginTest, ImageCodecAndModelLoadersLoadAndUnloadThroughTheFacade) {
    EXPECT_TRUE(engine.load_plugins_image_codec());  // nothing registered yet
    EXPECT_TRUE(engine.load_plugins_3d_loader());
    EXPECT_EQ(tdc::PluginMgr::get().count(), 0u);

    for (const char* kind : {"FreeImage", "Assimp", "FBX"}) offer_kind(kind);
    EXPECT_TRUE(engine.load_plugins_image_codec());
    EXPECT_TRUE(engine.load_plugins_3d_loader());
    EXPECT_TRUE(engine.load_plugins_3d_loader());
    EXPECT_STREQ(slot(23)->get_name(), "FreeImage");
    EXPECT_STREQ(slot(21)->get_name(), "Assimp");
    EXPECT_STREQ(slot(22)->get_name(), "FBX");
    EXPECT_EQ(made("Assimp.so").load(), 1);

    EXPECT_TRUE(engine.unload_plugins_3d_loader());
    EXPECT_EQ(slot(21), nullptr);
    EXPECT_EQ(slot(22), nullptr);
    EXPECT_NE(slot(23), nullptr);
    EXPECT_TRUE(engine.unload_plugins_image_codec());
    EXPECT_EQ(slot(23), nullptr);
    EXPECT_EQ(tdc::PluginMgr::get().count(), 0u);
}

// The files are offered and registered before the cleanup, so the failures below come from the
// absent kernel and not from absent files.
TEST_F(PluginTest, WithoutAKernelNothingLoads) {
    offer_kind("Spout");
    offer_kind("GpuMonitor");
    engine.cleanup();
    ASSERT_EQ(tdn::engine_kernel(), nullptr);
    EXPECT_FALSE(engine.register_plugin_filename("Spout", "Spout.so"));
    EXPECT_EQ(engine.load_plugin("Spout.so"), 0u);
    // Without a kernel the answer is 0, distinct from the -1 given for an unknown id.
    EXPECT_EQ(engine.unload_plugin(1), 0);
    EXPECT_FALSE(engine.plugins_unload_all());
    EXPECT_FALSE(engine.unload_all_plugins());
    EXPECT_FALSE(engine.load_plugins_image_codec());
    EXPECT_FALSE(engine.load_plugins_3d_loader());
    EXPECT_FALSE(engine.unload_plugins_image_codec());
    EXPECT_FALSE(engine.unload_plugins_3d_loader());
    EXPECT_EQ(engine.gpumon_get_plugin(), nullptr);
    engine.gpumon_kill_plugin();
    EXPECT_EQ(tdn::get_spout_plugin(), nullptr);
    EXPECT_FALSE(engine.core3d_set_python_plugin_filename("py.so", 3, 10));
    EXPECT_FALSE(engine.core3d_set_python_27_plugin_filename("py.so"));
    EXPECT_EQ(tdc::PluginMgr::get().count(), 0u);
    // Only the cache can be checked at this point: slot() reads the engine state, which must still
    // exist after cleanup, while record() would go through the null kernel pointer.
    for (size_t s = 0; s < tdn::kPluginKindCount; ++s) EXPECT_EQ(slot(s), nullptr);
}

}  // namespace
