// 3D windows on the recording renderer: creation in the renderer's call order and its undoing, the
// window list and the window-id rule, kill, connect and the server window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "engine/node_factories.h"
#include "engine/plugins.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "fakes/stub_kmod_script.h"
#include "os/desktop.h"
#include "tdn/script.h"
#include "window_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using window_test::kNullFile;
using window_test::WindowTest;

// Returns a malloc'ed copy because the parameter record owns the texts put into it and frees them
// in kill(); a string literal there would be handed to the allocator. The extra byte holds the
// terminator. The text must not be null, since strlen reads it at once.
char* heap(const char* text) {
    auto* p = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(p, text);
    return p;
}

// --- the parameter record ---------------------------------------------------------------------

TEST(CreateWindow3dParams, StartsWithTheFlagSetAndNothingElse) {
    // The flag is the one member with a nonzero default. A creation form that ignores the record
    // it is given shows this same state in the render window: description_flag 1 and present_mode
    // 0.
    create_window3d_params p;
    EXPECT_EQ(p.vk_instance_layers, nullptr);
    EXPECT_EQ(p.vk_instance_extensions, nullptr);
    EXPECT_EQ(p.vk_device_layers, nullptr);
    EXPECT_EQ(p.vk_device_extensions, nullptr);
    EXPECT_EQ(p.renderer_options, nullptr);
    EXPECT_EQ(p.description_flag, 1);
    EXPECT_EQ(p.present_mode, 0u);
    EXPECT_EQ(p.max_frames_in_flight, 0u);
}

// Covers the four ways one record can be made from another. The rule behind the checks is single
// ownership: a copy allocates its own texts, while a move takes the pointers and leaves nulls, so
// no text ends up with two owners.
TEST(CreateWindow3dParams, CopiesOwnTheirTextsAndMovesHandThemOver) {
    create_window3d_params p;
    // Two of the four lists stay null, so copying has to cope with missing texts as well as
    // present ones.
    p.vk_instance_layers = heap("a b");
    p.vk_device_extensions = heap("x");
    p.set_renderer_options("opt");
    p.description_flag = 0;
    p.present_mode = 2;
    p.max_frames_in_flight = 3;

    create_window3d_params copy(p);
    create_window3d_params assigned;
    // The target already holds a text, so the assignment has to replace "old" and not merely fill
    // an empty member.
    assigned.set_renderer_options("old");
    assigned = p;
    // Killing the source before the comparison is what proves the copies deep: a shared pointer
    // would now refer to freed memory.
    p.kill();  // the copies keep their own texts
    for (const create_window3d_params* c : {&copy, &assigned}) {
        EXPECT_STREQ(c->vk_instance_layers, "a b");
        EXPECT_STREQ(c->vk_device_extensions, "x");
        EXPECT_STREQ(c->renderer_options, "opt");
        EXPECT_EQ(c->vk_device_layers, nullptr);
        EXPECT_EQ(c->description_flag, 0);
        EXPECT_EQ(c->present_mode, 2u);
        EXPECT_EQ(c->max_frames_in_flight, 3u);
    }

    // The address is kept, not the characters, because a move must hand over the same allocation.
    // Comparing texts would also pass for a move that copied.
    const char* texts = copy.vk_instance_layers;
    create_window3d_params moved(std::move(copy));
    EXPECT_EQ(moved.vk_instance_layers, texts);
    EXPECT_EQ(copy.vk_instance_layers, nullptr);
    EXPECT_EQ(copy.renderer_options, nullptr);
    create_window3d_params move_assigned;
    move_assigned = std::move(moved);
    EXPECT_EQ(move_assigned.vk_instance_layers, texts);
    EXPECT_EQ(moved.vk_instance_layers, nullptr);
    const create_window3d_params& same = move_assigned;  // through a reference: no warning
    move_assigned = same;                                // self-assignment keeps the texts
    EXPECT_EQ(move_assigned.vk_instance_layers, texts);
}

// The numbers are set to values other than their defaults, so a kill() that rebuilt the whole
// record would be noticed: the flag would return to 1 and the two counts to 0.
TEST(CreateWindow3dParams, KillFreesTheTextsAndKeepsTheNumbers) {
    create_window3d_params p;
    p.vk_instance_layers = heap("a");
    p.vk_instance_extensions = heap("b");
    p.vk_device_layers = heap("c");
    p.vk_device_extensions = heap("d");
    p.set_renderer_options("e");
    p.description_flag = 0;
    p.present_mode = 4;
    p.max_frames_in_flight = 2;
    p.kill();
    EXPECT_EQ(p.vk_instance_layers, nullptr);
    EXPECT_EQ(p.vk_instance_extensions, nullptr);
    EXPECT_EQ(p.vk_device_layers, nullptr);
    EXPECT_EQ(p.vk_device_extensions, nullptr);
    EXPECT_EQ(p.renderer_options, nullptr);
    EXPECT_EQ(p.description_flag, 0);
    EXPECT_EQ(p.present_mode, 4u);
    EXPECT_EQ(p.max_frames_in_flight, 2u);
    p.kill();  // twice is harmless
}

TEST(CreateWindow3dParams, NullOrEmptyOptionsChangeNothing) {
    create_window3d_params p;
    p.set_renderer_options(nullptr);
    EXPECT_EQ(p.renderer_options, nullptr);
    // Once a text is held, the two calls that follow must leave it in place. So this setter cannot
    // clear the options; in these tests that is done by kill().
    p.set_renderer_options("first");
    p.set_renderer_options("");
    p.set_renderer_options(nullptr);
    EXPECT_STREQ(p.renderer_options, "first");
    p.set_renderer_options("second");
    EXPECT_STREQ(p.renderer_options, "second");
}

// --- creation ---------------------------------------------------------------------------------

TEST_F(WindowTest, CreationDrivesTheRendererInOrderAndKillUndoesIt) {
    // Set on the engine before there is a window. The value is kept there and handed to the new
    // renderer as the last step of creation, once its context exists.
    engine.set_forced_buffer_object_usage(1, 5);
    create_window3d_params p;
    p.vk_instance_layers = heap("a b");
    p.vk_instance_extensions = heap("e");
    p.vk_device_layers = heap("d");
    p.vk_device_extensions = heap("x");
    p.set_renderer_options("opt");
    p.max_frames_in_flight = 3;

    const tdc::u32 id = create("4x", &p);
    ASSERT_NE(id, 0u);
    // ElementsAre matches the whole journal, so an added, missing or moved call fails. The Vulkan
    // names, options and frame count must come before init, and the context must be current before
    // start and the creation of the GPU context. The list "a b" arrives as two separate layer
    // calls.
    EXPECT_THAT(
        journal(),
        ElementsAre("plugin.insert NullRenderer", "renderer.vk_add_instance_layer a",
                    "renderer.vk_add_instance_layer b", "renderer.vk_add_instance_extension e",
                    "renderer.vk_add_device_layer d 4294967295",
                    "renderer.vk_add_device_extension x 4294967295", "renderer.set_options opt",
                    "renderer.set_max_frames_in_flight 3", "renderer.init", "renderer.render_window_obtain",
                    "renderer.get_gpu 0", "renderer.render_window_create 640x480", "renderer.make_current on",
                    "renderer.start", "renderer.gpu_create_context", "renderer.gpu_post_context_init",
                    "renderer.set_forced_buffer_object_usage 1 5"));
    tdn::Window3d* w = window(id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(kernel().main_window, w);
    EXPECT_NE(w->registry, nullptr);
    EXPECT_NE(w->render_window, nullptr);
    EXPECT_NE(w->gpu, nullptr);
    EXPECT_EQ(std::string(w->name), "window3d_" + std::to_string(id));

    // Drops the creation calls, so that the next match sees the calls of the kill alone.
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_kill_window3d(static_cast<int>(id)));
    // The context is still current on this thread, so the release of the records needs no call.
    EXPECT_THAT(
        journal(),
        ElementsAre("renderer.gpu_sync", "renderer.release_resources 0",
                    "renderer.gpu_release_window_resources", "renderer.gpu_release_resources",
                    "renderer.render_window_dispose_final", "renderer.render_window_dispose", "renderer.stop",
                    "renderer.terminate", "plugin.unload NullRenderer", "renderer.destroy"));
    EXPECT_EQ(app().window_count, 0u);
    EXPECT_EQ(kernel().main_window, nullptr);
    // The id left the window list with the first kill, so a second one finds no window and reports
    // failure without touching freed memory.
    EXPECT_FALSE(engine.core3d_kill_window3d(static_cast<int>(id)));
}

// One row per step of creation that can fail: what must be undone after it, and nothing more.
struct FailingStep {
    // Serves twice: as the name the renderer is told to fail on, and, behind "renderer.", as the
    // start of the journal entry to look for. It also becomes the test's name, so it may hold just
    // letters, digits and underscores.
    const char* operation;
    // The calls expected between the failed step and the unloading of the plugin. The unload and
    // destroy entries are the same for all rows, so the test appends them itself.
    std::vector<std::string> undo;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages in
// place of a dump of the struct's bytes.
void PrintTo(const FailingStep& s, std::ostream* os) { *os << s.operation; }

class CreationFailure : public WindowTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(CreationFailure, UndoesExactlyTheStepsThatRanAndUnloadsTheRenderer) {
    // The failure has to be arranged before create(), because the renderer that will fail is
    // loaded inside that call and cannot be reached earlier.
    fail_next({GetParam().operation});
    const size_t plugins_before = tdc::PluginMgr::get().count();
    EXPECT_EQ(create(), 0u);

    std::vector<std::string> calls = journal();
    const std::string failed = std::string("renderer.") + GetParam().operation;
    // Compares the start of the entry, because some calls are recorded with arguments:
    // "render_window_create" has to match "renderer.render_window_create 640x480". A failing call
    // is recorded too, which makes it usable as the marker.
    auto at = std::find_if(calls.begin(), calls.end(),
                           [&](const std::string& e) { return e.rfind(failed, 0) == 0; });
    ASSERT_NE(at, calls.end());
    // Everything after the failed call counts as clean-up. Comparing this tail as a whole catches
    // both a forgotten undo and a creation step that still ran after the failure.
    std::vector<std::string> after(at + 1, calls.end());
    std::vector<std::string> expected = GetParam().undo;
    expected.push_back("plugin.unload NullRenderer");
    expected.push_back("renderer.destroy");
    EXPECT_EQ(after, expected);

    EXPECT_EQ(tdc::PluginMgr::get().count(), plugins_before);
    EXPECT_EQ(app().window_count, 0u);
    EXPECT_EQ(kernel().main_window, nullptr);
    EXPECT_TRUE(traced(" failed."));
}

// The rows follow the creation order, and the undo list grows as steps succeed. A failed init
// needs no terminate; a failed obtain has no render window to dispose of. From
// render_window_create on, the window is disposed of even when that very call failed. The stop
// call appears just for gpu_create_context, the one row in which start had succeeded.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, CreationFailure,
    ::testing::Values(FailingStep{"init", {}}, FailingStep{"render_window_obtain", {"renderer.terminate"}},
                      FailingStep{"render_window_create",
                                  {"renderer.render_window_dispose_final", "renderer.render_window_dispose",
                                   "renderer.terminate"}},
                      FailingStep{"make_current",
                                  {"renderer.render_window_dispose_final", "renderer.render_window_dispose",
                                   "renderer.terminate"}},
                      FailingStep{"start",
                                  {"renderer.render_window_dispose_final", "renderer.render_window_dispose",
                                   "renderer.terminate"}},
                      FailingStep{"gpu_create_context",
                                  {"renderer.render_window_dispose_final", "renderer.render_window_dispose",
                                   "renderer.stop", "renderer.terminate"}}),
    [](const auto& info) { return std::string(info.param.operation); });

// Three ways for a file to be unusable: it is not registered, it holds a plugin of another type,
// or it claims the renderer type while its object is a plain Plugin. The last shows that the type
// value alone is not enough to be accepted as a renderer.
TEST_F(WindowTest, ARendererFileThatDoesNotLoadOrIsNoRendererCreatesNothing) {
    tdc::PluginFiles::add("codec.so", [] { return new tdc::Plugin(tdc::PLUGIN_TYPE_IMAGE_CODEC, "Codec"); });
    tdc::PluginFiles::add("fake_renderer.so",
                          [] { return new tdc::Plugin(tdc::PLUGIN_TYPE_RENDERER, "Fake"); });
    // Counted after the files are registered and before any is loaded, so an equal count later
    // means that each rejected plugin was taken out of the manager again.
    const size_t plugins_before = tdc::PluginMgr::get().count();
    for (const char* file : {"missing.so", "codec.so", "fake_renderer.so"}) {
        EXPECT_EQ(engine.core3d_create_window3d_v5(file, nullptr, nullptr, false, -1, 64, 64, 32, 24, nullptr,
                                                   false, 0, 0, false, false, false, false, false, false,
                                                   false, false, 0, nullptr),
                  0u)
            << file;
        EXPECT_EQ(tdc::PluginMgr::get().count(), plugins_before) << file;
    }
    // The missing file leaves no entry, as nothing was inserted. The other two are inserted first
    // and judged afterwards, so each shows an insert followed by its unload.
    EXPECT_EQ(journal({"plugin."}), (std::vector<std::string>{"plugin.insert Codec", "plugin.unload Codec",
                                                              "plugin.insert Fake", "plugin.unload Fake"}));
    EXPECT_TRUE(traced("missing.so did not load"));
    EXPECT_TRUE(traced("is not a renderer; unloaded"));
    EXPECT_EQ(app().window_count, 0u);
    EXPECT_EQ(kernel().main_window, nullptr);
}

TEST_F(WindowTest, BadSizesAndAMissingKernelCreateNothing) {
    EXPECT_EQ(engine.core3d_create_window3d_v5(kNullFile, nullptr, nullptr, false, -1, -1, 480, 32, 24,
                                               nullptr, false, 0, 0, false, false, false, false, false, false,
                                               false, false, 0, nullptr),
              0u);
    EXPECT_TRUE(traced("cannot be -1 x 480 pixels"));
    // An empty journal shows that the size is checked before the renderer plugin is loaded, so
    // there is nothing to undo.
    EXPECT_TRUE(journal().empty());
    // From here to the init below there is no kernel, and the calls must answer with 0 or false
    // instead of reaching through it. The engine is started again at the end so the test leaves it
    // as it found it.
    engine.cleanup();
    EXPECT_EQ(create(), 0u);
    EXPECT_EQ(engine.core3d_create_worker_window3d(0), 0u);
    EXPECT_FALSE(engine.core3d_kill_window3d(0));
    ASSERT_TRUE(engine.init());
}

// The limit takes effect late: the journal of the refused window contains the disposal of a render
// window, so it had been built up and was then taken down. The sixteen listed windows, their order
// and the main window must come through unchanged.
TEST_F(WindowTest, TheSeventeenthWindowIsDestroyedAndNotReturned) {
    std::vector<tdc::u32> ids;
    for (int i = 0; i < 16; ++i) ids.push_back(create());
    for (tdc::u32 id : ids) ASSERT_NE(id, 0u);
    tdn::Window3d* main = kernel().main_window;
    // Without this the search below could be met by entries from the sixteen earlier creations.
    tdc::Journal::get().clear();

    EXPECT_EQ(create(), 0u);
    EXPECT_TRUE(traced("at most 16 windows"));
    const auto calls = journal();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "renderer.destroy");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "renderer.render_window_dispose"), calls.end());
    EXPECT_EQ(app().window_count, 16u);
    EXPECT_EQ(kernel().main_window, main);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(app().windows[i]->id, ids[i]);
}

// Flags of the creation forms land where the newest form puts them.
struct FormRow {
    const char* name;
    // Wraps one creation form, so that the test body can call forms with different parameter lists
    // in the same way. The record is passed to each form, including the one that ignores it.
    std::function<tdc::u32(tdn::AppEngine&, const create_window3d_params*)> create;
    // The expected contents of the render window's flags by position, which need not follow the
    // order of the form's arguments.
    std::array<tdc::u8, 8> flags;
    tdc::u8 window_flag;
    // False for v2: it accepts the record, yet the render window keeps description_flag 1 and
    // present_mode 0, the defaults of an untouched record.
    bool uses_params;
};

void PrintTo(const FormRow& r, std::ostream* os) { *os << r.name; }

class CreationForms : public WindowTest, public ::testing::WithParamInterface<FormRow> {};

TEST_P(CreationForms, PlaceTheirFlags) {
    // Both values differ from their defaults (1 and 0), so the checks below can tell whether the
    // form passed the record on.
    create_window3d_params p;
    p.description_flag = 0;
    p.present_mode = 7;
    const tdc::u32 id = GetParam().create(engine, &p);
    ASSERT_NE(id, 0u);
    tdn::Window3d* w = window(id);
    const tdc::RenderWindowData& d = w->render_window->data;
    EXPECT_EQ(std::vector<tdc::u8>(d.flags, d.flags + 8),
              std::vector<tdc::u8>(GetParam().flags.begin(), GetParam().flags.end()));
    EXPECT_EQ(d.window_flag, GetParam().window_flag);
    EXPECT_EQ(d.description_flag, GetParam().uses_params ? 0 : 1);
    EXPECT_EQ(d.present_mode, GetParam().uses_params ? 7u : 0u);
    // The first flag is stored in two places, the render window's data and the window itself, and
    // the two have to agree.
    EXPECT_EQ(w->first_context_flag, GetParam().flags[0]);
    // The integers, colour bits and depth bits are the same in the four rows, so their expected
    // values are written here and not in the table. All four numbers differ, which exposes swapped
    // arguments.
    EXPECT_EQ(d.integers[0], 3);
    EXPECT_EQ(d.integers[1], 4);
    EXPECT_EQ(d.color_bits, 16);
    EXPECT_EQ(d.depth_bits, 8);
}

INSTANTIATE_TEST_SUITE_P(AllForms, CreationForms,
                         ::testing::Values(FormRow{"v2",
                                                   [](tdn::AppEngine& e, const create_window3d_params* p) {
                                                       return e.core3d_create_window3d_v2(
                                                           kNullFile, nullptr, nullptr, false, -1, 8, 8, 16,
                                                           8, nullptr, 3, 4, true, false, true, true, 0, p);
                                                   },
                                                   {1, 0, 0, 0, 0, 0, 1, 0},
                                                   0,
                                                   false},
                                           FormRow{"v3",
                                                   [](tdn::AppEngine& e, const create_window3d_params* p) {
                                                       // Three of the five flags passed are true, yet four
                                                       // places are expected to be 1 (0, 2, 5 and 7). So
                                                       // the places do not map one to one to the arguments,
                                                       // and a change to this form has to be checked
                                                       // against the whole row.
                                                       return e.core3d_create_window3d_v3(
                                                           kNullFile, nullptr, nullptr, false, -1, 8, 8, 16,
                                                           8, nullptr, 3, 4, true, false, true, false, true,
                                                           0, p);
                                                   },
                                                   {1, 0, 1, 0, 0, 1, 0, 1},
                                                   0,
                                                   true},
                                           FormRow{"v4",
                                                   [](tdn::AppEngine& e, const create_window3d_params* p) {
                                                       // The same holds here with eight flags: five are
                                                       // true and six places are expected to be 1.
                                                       return e.core3d_create_window3d_v4(
                                                           kNullFile, nullptr, nullptr, false, -1, 8, 8, 16,
                                                           8, nullptr, 3, 4, true, false, true, true, false,
                                                           false, true, true, 0, p);
                                                   },
                                                   {1, 0, 1, 1, 0, 1, 1, 1},
                                                   0,
                                                   true},
                                           FormRow{"v5",
                                                   [](tdn::AppEngine& e, const create_window3d_params* p) {
                                                       // The true before the integers is expected in
                                                       // window_flag, which the other rows expect to be 0.
                                                       // Of the eight flags after the integers the second,
                                                       // fifth and sixth are true, while ones are expected
                                                       // at places 1 and 4 but not at 5.
                                                       return e.core3d_create_window3d_v5(
                                                           kNullFile, nullptr, nullptr, false, -1, 8, 8, 16,
                                                           8, nullptr, true, 3, 4, false, true, false, false,
                                                           true, true, false, false, 0, p);
                                                   },
                                                   {0, 1, 0, 0, 1, 0, 0, 0},
                                                   1,
                                                   true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, VulkanListsAreSplitAtBlanksIntoNamesOfAtMost127Characters) {
    struct Row {
        const char* list;
        std::vector<std::string> names;
    };
    // The rows keep a pointer into this string, so it has to outlive them and stay unchanged. At
    // 200 characters it is well past the limit, and the expected name is its first 127.
    const std::string long_name(200, 'n');
    const std::vector<Row> rows = {
        {"a  b ", {"a", "b"}},
        {" a", {"a"}},
        {"a b c", {"a", "b", "c"}},
        {"", {}},
        {"   ", {}},
        {long_name.c_str(), {std::string(127, 'n')}},
    };
    // The windows are left open from row to row. Six rows stay below the limit of 16, but a much
    // longer table would have to kill them.
    for (const Row& row : rows) {
        create_window3d_params p;
        p.vk_instance_layers = heap(row.list);
        tdc::Journal::get().clear();
        ASSERT_NE(create(nullptr, &p), 0u) << row.list;
        std::vector<std::string> expected;
        for (const auto& n : row.names) expected.push_back("renderer.vk_add_instance_layer " + n);
        // The filter takes in the other Vulkan calls as well, so a name that landed in the wrong
        // list would show up as a surplus entry.
        EXPECT_EQ(journal({"renderer.vk_"}), expected) << '"' << row.list << '"';
    }
}

// The fallback is applied before the text reaches the render window, so the renderer sees "Off"
// and not a null pointer. A longer text is shortened without an error: 100 characters give a
// window whose text is the first 63.
TEST_F(WindowTest, TheMsaaTextIsOffWhenMissingAndCutAt63Characters) {
    const std::string long_text(100, 'm');
    struct Row {
        const char* msaa;
        std::string reaches;
    };
    for (const Row& row : {Row{nullptr, "Off"}, Row{"", "Off"}, Row{"8x", "8x"},
                           Row{long_text.c_str(), std::string(63, 'm')}}) {
        const tdc::u32 id = create(row.msaa);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(std::string(window(id)->render_window->data.msaa_text), row.reaches);
    }
}

// Each row lists the whole chain of questions put to the renderer. Index 2 is tried first, then 0,
// and the default is asked for when 0 fails too. Index 0 is tried once when it succeeds.
TEST_F(WindowTest, AMissingDeviceFallsBackToDeviceZeroThenTheDefault) {
    struct Row {
        tdc::u32 gpu_index;
        bool get_gpu_fails;
        std::vector<std::string> calls;
    };
    const std::vector<Row> rows = {
        {0, false, {"renderer.get_gpu 0"}},
        {2, false, {"renderer.get_gpu 2", "renderer.get_gpu 0"}},
        {2, true, {"renderer.get_gpu 2", "renderer.get_gpu 0", "renderer.get_default_gpu"}},
    };
    for (const Row& row : rows) {
        // Set anew in each row, with an empty set where nothing should fail, so that a row does
        // not inherit the failure of another.
        fail_next(row.get_gpu_fails ? std::set<std::string>{"get_gpu"} : std::set<std::string>{});
        tdc::Journal::get().clear();
        const tdc::u32 id = create(nullptr, nullptr, row.gpu_index);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(journal({"renderer.get_gpu", "renderer.get_default_gpu"}), row.calls) << row.gpu_index;
        // The render window records the device in use and not the one asked for: a request for 2
        // that fell back still stores 0.
        EXPECT_EQ(window(id)->render_window->data.gpu_index, 0u);
        EXPECT_NE(window(id)->gpu, nullptr);
    }
}

TEST_F(WindowTest, ASharedWindowIsLookedUpOnlyForIdsOfZeroOrMore) {
    const tdc::u32 first = create();
    tdc::Journal::get().clear();
    // A window to share with leaves its mark in the journal as the word "shared" at the end of the
    // creation call, which is what the three expected entries are compared by.
    ASSERT_NE(create(nullptr, nullptr, 0, static_cast<int>(first)), 0u);
    // Two windows are listed by now, so 0 goes through the rule for several windows. It still
    // finds one, because this thread created them.
    ASSERT_NE(create(nullptr, nullptr, 0, 0), 0u);  // the only window
    ASSERT_NE(create(nullptr, nullptr, 0, -1), 0u);
    EXPECT_EQ(journal({"renderer.render_window_create"}),
              (std::vector<std::string>{"renderer.render_window_create 640x480 shared",
                                        "renderer.render_window_create 640x480 shared",
                                        "renderer.render_window_create 640x480"}));
}

// This form returns 0 whether or not it is given a handle, and the empty journal shows that it
// gives up before loading a renderer.
TEST_F(WindowTest, TheOsxFormCreatesNothing) {
    int handle = 0;
    EXPECT_EQ(engine.core3d_create_window3d_osx(&handle), 0u);
    EXPECT_EQ(engine.core3d_create_window3d_osx(nullptr), 0u);
    EXPECT_EQ(app().window_count, 0u);
    EXPECT_TRUE(journal().empty());
}

// --- the window list and the window-id rule ---------------------------------------------------

struct RuleRow {
    int windows;      // created on the test thread
    bool kill_main;   // the first one killed afterwards
    bool from_other;  // looked up from a thread that created none
    int id;           // 0, the index of an existing window + 1, or -1 for an unknown id
    int expected;     // index of the window found, or -1 for none
};

// Builds a test name from letters and digits, as GoogleTest requires: {2, true, true, 2, 1}
// becomes "2WindowsMainKilledFromOtherThreadIdOfWindow2". The expected result is not part of it,
// so two rows that differ in that alone would clash.
std::string rule_row_name(const RuleRow& r) {
    std::string id = r.id == 0 ? "Zero" : r.id < 0 ? "Unknown" : "OfWindow" + std::to_string(r.id);
    return std::to_string(r.windows) + "Windows" + (r.kill_main ? "MainKilled" : "") +
           (r.from_other ? "FromOtherThread" : "FromCreator") + "Id" + id;
}

void PrintTo(const RuleRow& r, std::ostream* os) { *os << rule_row_name(r); }

class WindowIdRule : public WindowTest, public ::testing::WithParamInterface<RuleRow> {};

TEST_P(WindowIdRule, ResolvesAsTheRuleSays) {
    const RuleRow& row = GetParam();
    std::vector<tdc::u32> ids;
    for (int i = 0; i < row.windows; ++i) ids.push_back(create());
    // The killed id stays in ids, so the positions used by the rows do not shift. A row can
    // thereby ask for the killed window itself, as {2, true, false, 1, -1} does.
    if (row.kill_main) {
        ASSERT_TRUE(engine.core3d_kill_window3d(static_cast<int>(ids[0])));
    }
    tdc::u32 id = 0;
    if (row.id > 0) id = ids[static_cast<size_t>(row.id - 1)];
    if (row.id < 0) id = 0x7FFFFFF0u;

    // Written by the helper thread in one branch and read below without a lock; the join in
    // between makes that read well ordered.
    tdn::Window3d* found = nullptr;
    if (row.from_other)
        std::thread([&] { found = tdn::kernel_get_window3d(&kernel(), id); }).join();
    else
        found = tdn::kernel_get_window3d(&kernel(), id);
    const tdc::u32 expected = row.expected < 0 ? 0u : ids[static_cast<size_t>(row.expected)];
    EXPECT_EQ(found ? found->id : 0u, expected);
}

// An explicit id works from any thread. Id 0 depends on the number of windows: with one, it means
// the main window for any caller; with several, a window of the calling thread. So {3, true,
// false, 0, 1} finds the creator's next window, while {2, true, false, 0, -1} finds nothing, since
// a single window remains and it is not the main one.
INSTANTIATE_TEST_SUITE_P(Table, WindowIdRule,
                         ::testing::Values(RuleRow{0, false, false, 0, -1}, RuleRow{0, false, false, -1, -1},
                                           RuleRow{1, false, false, 0, 0}, RuleRow{1, false, true, 0, 0},
                                           RuleRow{1, false, true, 1, 0}, RuleRow{1, false, false, -1, -1},
                                           RuleRow{2, false, false, 0, 0}, RuleRow{2, false, true, 0, -1},
                                           RuleRow{2, false, true, 2, 1}, RuleRow{2, true, false, 0, -1},
                                           RuleRow{2, true, true, 0, -1}, RuleRow{2, true, true, 2, 1},
                                           RuleRow{2, true, false, 1, -1}, RuleRow{3, false, true, 0, -1},
                                           RuleRow{3, true, false, 0, 1}, RuleRow{3, true, true, 0, -1},
                                           RuleRow{3, false, false, 3, 2}, RuleRow{3, false, false, -1, -1}),
                         [](const auto& info) { return rule_row_name(info.param); });

TEST_F(WindowTest, AfterTheMainWindowWasKilledTheNextWindowBecomesMain) {
    const tdc::u32 first = create();
    const tdc::u32 second = create();
    ASSERT_TRUE(engine.core3d_kill_window3d(static_cast<int>(first)));
    EXPECT_EQ(kernel().main_window, nullptr);
    EXPECT_EQ(window(0), nullptr);  // one window, but no main window
    // The main window is chosen at creation, when there is none. The surviving second window is
    // not promoted by the kill, so the third takes the place although it is younger.
    const tdc::u32 third = create();
    EXPECT_EQ(kernel().main_window, window(third));
    // One window is left and it is the main one, so id 0 now resolves for this thread and for one
    // that created nothing.
    ASSERT_TRUE(engine.core3d_kill_window3d(static_cast<int>(second)));
    EXPECT_EQ(window(0), window(third));
    std::thread([&] { EXPECT_EQ(tdn::kernel_get_window3d(&kernel(), 0), window(third)); }).join();
}

TEST_F(WindowTest, KillingTheMiddleOfThreeWindowsKeepsTheOthersInOrder) {
    const tdc::u32 a = create(), b = create(), c = create();
    EXPECT_TRUE(engine.core3d_kill_window3d(static_cast<int>(b)));
    const auto list = listed();
    ASSERT_NE(list[0], nullptr);
    ASSERT_NE(list[1], nullptr);
    EXPECT_EQ(list[0]->id, a);
    EXPECT_EQ(list[1]->id, c);
    // The list closes the gap: the third window moves to index 1, and the slots past the last
    // window must be null, not stale pointers.
    for (size_t i = 2; i < list.size(); ++i) EXPECT_EQ(list[i], nullptr);
    EXPECT_EQ(app().window_count, 2u);
    EXPECT_EQ(kernel().main_window, window(a));
    EXPECT_EQ(window(b), nullptr);
}

// The fourth argument marks the worker. Such a window is counted twice, in window_count and in
// worker_window_count, so a kill has to lower both. The main window remains the host's throughout.
TEST_F(WindowTest, WorkerWindowsAreCountedInTheList) {
    const tdc::u32 host = create();
    const tdc::u32 worker = engine.core3d_create_window3d_v5(kNullFile, nullptr, nullptr, true, -1, 8, 8, 32,
                                                             24, nullptr, false, 0, 0, false, false, false,
                                                             false, false, false, false, false, 0, nullptr);
    ASSERT_NE(worker, 0u);
    EXPECT_EQ(app().window_count, 2u);
    EXPECT_EQ(app().worker_window_count, 1u);
    EXPECT_EQ(window(worker)->worker, 1);
    engine.core3d_kill_window3d(static_cast<int>(worker));
    EXPECT_EQ(app().worker_window_count, 0u);
    EXPECT_EQ(kernel().main_window, window(host));
}

TEST_F(WindowTest, TheGettersApplyTheRule) {
    // The addresses of two local integers stand for native handles. They serve as distinct values
    // to compare, and the locals outlive the lookups.
    int native_a = 0, native_b = 0;
    const tdc::u32 a = create(nullptr, nullptr, 0, -1, &native_a);
    const tdc::u32 b = create(nullptr, nullptr, 0, -1, &native_b);
    EXPECT_EQ(tdn::window3d_get_renderer_by_id(b), window(b)->renderer);
    EXPECT_EQ(tdn::window3d_get_render_window_by_id(a), window(a)->render_window);
    EXPECT_EQ(tdn::window3d_get_renderer_by_id(0x7FFFFFF0u), nullptr);
    EXPECT_EQ(tdn::window3d_get_render_window_by_id(0x7FFFFFF0u), nullptr);
    EXPECT_EQ(engine.core3d_get_window3d_from_handle(nullptr, &native_b), b);
    // The two handles point at different windows here, and the second decides: a is found although
    // the first names b. The next line confirms it, since a null second handle finds nothing even
    // with a valid first.
    EXPECT_EQ(engine.core3d_get_window3d_from_handle(&native_b, &native_a), a);
    EXPECT_EQ(engine.core3d_get_window3d_from_handle(&native_a, nullptr), 0u);
}

// --- operations on a window -------------------------------------------------------------------

TEST_F(WindowTest, MakeCurrentPresentAndResizeReachTheRenderer) {
    const tdc::u32 id = create();
    tdn::Window3d* w = window(id);
    tdc::Journal::get().clear();
    // The call succeeds without reaching the renderer, which is why the journal below begins with
    // "off" and not with "on".
    EXPECT_TRUE(engine.core3d_apply_window3d_ctx(static_cast<int>(id), true));  // already current here
    EXPECT_TRUE(engine.core3d_apply_window3d_ctx(static_cast<int>(id), false));
    EXPECT_FALSE(w->context_is_current());
    EXPECT_TRUE(engine.core3d_apply_window3d_ctx(static_cast<int>(id), true));
    EXPECT_TRUE(w->context_is_current());
    EXPECT_TRUE(engine.core3d_display_window3d_framebuffer(static_cast<int>(id)));
    EXPECT_TRUE(tdn::window3d_resize(w, 320, 200));
    // An OpenGL resize asks for the API type first and then does the framebuffer step and a GPU
    // sync; the Vulkan test below shows the same call ending after the question.
    EXPECT_THAT(journal({"renderer."}),
                ElementsAre("renderer.make_current off", "renderer.make_current on", "renderer.present",
                            "renderer.get_api_type", "renderer.resize_framebuffers", "renderer.gpu_sync"));
    EXPECT_EQ(w->render_window->get_width(), 320u);
    EXPECT_EQ(w->render_window->get_height(), 200u);

    renderer_of(id)->fail("make_current");
    renderer_of(id)->fail("present");
    // When the renderer refuses the release, the window goes on counting the context as current.
    // Clearing that state early would let another thread try to take a context that is still bound
    // here.
    EXPECT_FALSE(engine.core3d_apply_window3d_ctx(static_cast<int>(id), false));
    EXPECT_TRUE(w->context_is_current());
    EXPECT_FALSE(engine.core3d_display_window3d_framebuffer(static_cast<int>(id)));
    EXPECT_FALSE(engine.core3d_apply_window3d_ctx(0x7FFFFFF0, true));
    EXPECT_FALSE(engine.core3d_display_window3d_framebuffer(0x7FFFFFF0));
    EXPECT_FALSE(tdn::window3d_resize(nullptr, 1, 1));
}

TEST_F(WindowTest, AVulkanWindowResizesWithoutTheFramebufferSteps) {
    next_api(tdc::RENDERER_API_VULKAN);
    const tdc::u32 id = create();
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn::window3d_resize(window(id), 100, 50));
    EXPECT_THAT(journal({"renderer."}), ElementsAre("renderer.get_api_type"));
    // The new size is stored for Vulkan too; just the framebuffer work is left out.
    EXPECT_EQ(window(id)->render_window->get_width(), 100u);
}

TEST_F(WindowTest, TheScriptingPluginGettersReadTheirSlots) {
    tdn::Window3d* w = window(create());
    // The addresses of these integers serve as ten distinguishable plugin pointers or more,
    // according to the slot count. They do not point to plugins, so the test may compare them but
    // must not call through them.
    std::array<int, tdn::kScriptPluginSlots> tags{};
    for (size_t i = 0; i < tags.size(); ++i)
        w->script_plugins[i] = reinterpret_cast<tdn::KmodScript*>(&tags[i]);
    auto slot = [&](size_t i) { return w->script_plugins[i]; };
    EXPECT_EQ(tdn::window3d_get_lua_plugin(w), slot(0));
    EXPECT_EQ(tdn::window3d_get_wren_plugin(w), slot(1));
    EXPECT_EQ(tdn::window3d_get_python27_plugin(w), slot(2));
    EXPECT_EQ(tdn::window3d_get_python_plugin(w, 2, 0), slot(2));
    // For Python 3 the slot is the minor version less 4: 3.7 gives slot 3 and 3.13 gives slot 9.
    // The versions just outside, 3.6 and 3.14, and an unknown major version give null instead of a
    // neighbouring slot.
    EXPECT_EQ(tdn::window3d_get_python_plugin(w, 3, 7), slot(3));
    EXPECT_EQ(tdn::window3d_get_python_plugin(w, 3, 13), slot(9));
    EXPECT_EQ(tdn::window3d_get_python_plugin(w, 3, 6), nullptr);
    EXPECT_EQ(tdn::window3d_get_python_plugin(w, 3, 14), nullptr);
    EXPECT_EQ(tdn::window3d_get_python_plugin(w, 4, 0), nullptr);
    // Shutting a window down calls the plugins in these slots, so the fake pointers have to be
    // gone before the window is killed.
    w->script_plugins.fill(nullptr);
}

// An empty queue and a null window both yield 0, so 0 means "no signal" and is of no use as a
// signal value to post.
TEST_F(WindowTest, SignalsLeaveInTheOrderTheyCame) {
    tdn::Window3d* w = window(create());
    EXPECT_EQ(tdn::window3d_pop_signal(w), 0u);
    w->signals.post(7);
    w->signals.post(9);
    EXPECT_EQ(tdn::window3d_pop_signal(w), 7u);
    EXPECT_EQ(tdn::window3d_pop_signal(w), 9u);
    EXPECT_EQ(tdn::window3d_pop_signal(w), 0u);
    EXPECT_EQ(tdn::window3d_pop_signal(nullptr), 0u);
}

TEST_F(WindowTest, TypedLookupsInTheCopyTestTheNodeType) {
    tdn::Window3d* w = window(create());
    tdc::Mesh mesh;
    tdc::Texture texture;
    // Taken before the registrations, because each successful one must raise the counter by one;
    // the expected value is this one plus 2.
    const tdc::u32 counter = w->registry->change_counter;
    EXPECT_TRUE(tdn::window3d_registry_register_core_node(w, &mesh));
    EXPECT_TRUE(tdn::window3d_registry_register_core_node(w, &texture));
    EXPECT_EQ(w->registry->change_counter, counter + 2);
    EXPECT_FALSE(tdn::window3d_registry_register_core_node(w, nullptr));
    EXPECT_EQ(w->get_object_node(mesh.getid()), &mesh);
    // An id that exists but belongs to another type gives null, as an unknown id does. The lookup
    // thus checks the type before handing out a typed pointer, and a mesh cannot be used as a
    // texture.
    EXPECT_EQ(w->get_texture_node(mesh.getid()), nullptr);
    EXPECT_EQ(w->get_texture_node(texture.getid()), &texture);
    EXPECT_EQ(w->get_object_node(texture.getid()), nullptr);
    EXPECT_EQ(w->get_gpu_program_node(texture.getid()), nullptr);
    EXPECT_EQ(w->get_gpu_program_node(0x7FFFFFF0u), nullptr);
    // The nodes are locals and die when the test body ends, while the window's registry lives on.
    // Leaving them mapped would keep pointers to destroyed objects.
    tdn::scene_registry_unmap_core_node(w->registry.get(), mesh.getid());
    tdn::scene_registry_unmap_core_node(w->registry.get(), texture.getid());
}

// Notes every script it is asked to reset.
class ResettingPlugin : public test_fakes::StubKmodScript {
public:
    using StubKmodScript::StubKmodScript;
    // Records the slot's name together with the script's, so the journal shows which plugin was
    // asked to reset which script.
    bool reset_script(tdn::Script* script) override {
        tdc::journal(std::string("reset ") + get_name() + " " + script->get_name());
        return true;
    }
};

TEST_F(WindowTest, ShutdownResetsTheScriptsOfTheLanguagesWithStatesOfTheirOwn) {
    const tdc::u32 id = create();
    tdn::Window3d* w = window(id);
    // The vector owns the plugins and the window holds bare pointers to them, so the vector has to
    // live until the kill below has finished.
    std::vector<std::unique_ptr<ResettingPlugin>> plugins;
    for (size_t i = 0; i < tdn::kScriptPluginSlots; ++i) {
        plugins.push_back(std::make_unique<ResettingPlugin>(("slot" + std::to_string(i)).c_str()));
        w->script_plugins[i] = plugins.back().get();
    }
    const std::pair<const char*, tdn::SCRIPT_LANGUAGE> scripts[] = {
        {"lua", tdn::SCRIPT_LANGUAGE_LUA},           {"wren", tdn::SCRIPT_LANGUAGE_WREN},
        {"py2", tdn::SCRIPT_LANGUAGE_PYTHON_2},      {"py3", tdn::SCRIPT_LANGUAGE_PYTHON_3},
        {"py37", tdn::SCRIPT_LANGUAGE_PYTHON_3_7},   {"py38", tdn::SCRIPT_LANGUAGE_PYTHON_3_8},
        {"py313", tdn::SCRIPT_LANGUAGE_PYTHON_3_13},
    };
    for (const auto& [name, language] : scripts) {
        tdn::ScriptRecord* r = tdn::create_script_record(&kernel());
        r->get_script()->set_name(name);
        r->get_script()->set_language(language);
    }
    // Brings the window's own registry copy up to date with the scene, so that the scripts just
    // created are in it when the window shuts down.
    ASSERT_TRUE(tdn::scene_registry_refresh(kernel().scene->registry.get(), w->registry.get()));
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_kill_window3d(static_cast<int>(id)));
    // Four of the seven scripts are reset: Lua, Python 2, 3.8 and 3.13. The Wren, plain Python 3
    // and 3.7 scripts are passed over although their slots hold a plugin. The slots fit the rule
    // of minor version less 4: 3.8 goes to slot 4 and 3.13 to slot 9.
    EXPECT_EQ(journal({"reset "}), (std::vector<std::string>{"reset slot0 lua", "reset slot2 py2",
                                                             "reset slot4 py38", "reset slot9 py313"}));
    EXPECT_FALSE(tdn::window3d_reset_all_scripts(nullptr));
}

class Scanner : public tdc::ArtifactScannerPlugin {
public:
    // Notes whether a renderer was handed over, because the scanner must be called while the
    // window's renderer still exists.
    void cleanup(tdc::Renderer* renderer) override {
        tdc::journal(renderer ? "scanner.window_close with renderer" : "scanner.window_close");
    }
};

TEST_F(WindowTest, ALoadedArtifactScannerHearsOfTheWindowBeforeItGoes) {
    tdc::PluginFiles::add("scanner.so", [] { return new Scanner; });
    ASSERT_TRUE(engine.register_plugin_filename("ArtifactScanner", "scanner.so"));
    ASSERT_NE(tdn::engine_state_get_plugin(tdn::engine_state_get(), tdn::PluginKind::ArtifactScanner),
              nullptr);
    const tdc::u32 id = create();
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_kill_window3d(static_cast<int>(id)));
    const auto calls = journal({"scanner.", "renderer.gpu_sync", "renderer.render_window_dispose_final"});
    // The scanner's turn lies between the GPU sync and the disposal of the render window: pending
    // GPU work has been synchronised, and the resources it may want to release are still there.
    EXPECT_EQ(calls, (std::vector<std::string>{"renderer.gpu_sync", "scanner.window_close with renderer",
                                               "renderer.render_window_dispose_final"}));
}

// --- kill, the server window and connect ------------------------------------------------------

TEST_F(WindowTest, KillingTheServerWindowClearsIt) {
    const tdc::u32 server = create();
    const tdc::u32 other = create();
    EXPECT_TRUE(engine.core3d_set_server_window3d(static_cast<int>(server)));
    EXPECT_EQ(kernel().server_window, window(server));
    // An unknown id is refused and the present server window stays. This differs from -1, used
    // further down, which succeeds and clears it.
    EXPECT_FALSE(engine.core3d_set_server_window3d(0x7FFFFFF0));
    EXPECT_EQ(kernel().server_window, window(server));
    EXPECT_TRUE(engine.core3d_kill_window3d(static_cast<int>(server)));
    EXPECT_EQ(kernel().server_window, nullptr);
    EXPECT_TRUE(engine.core3d_kill_window3d(static_cast<int>(other)));
    // Without the clearing, this would hand the freed window's renderer on.
    tdc::Journal::get().clear();
    // With no server window there is no renderer to clear the scene with, yet the call succeeds.
    // The empty journal shows that no renderer was touched.
    EXPECT_TRUE(engine.core3d_cleanup_server_scene_graph());
    EXPECT_TRUE(journal().empty());

    EXPECT_TRUE(engine.core3d_set_server_window3d(static_cast<int>(create())));
    EXPECT_TRUE(engine.core3d_set_server_window3d(-1));
    EXPECT_EQ(kernel().server_window, nullptr);
}

TEST_F(WindowTest, TheServerSceneIsClearedWithTheServerWindowsRenderer) {
    const tdc::u32 id = create();
    // Id 0 goes through the window-id rule, so here it names the only window.
    ASSERT_TRUE(engine.core3d_set_server_window3d(0));
    // Gives the clean-up two things to remove, a core scene and an object record, so that both
    // checks below start from something that was there.
    kernel().scene->core_scene = tdc::SceneMgr::get().create_scene();
    tdn::scene_registry_add(kernel().scene->registry.get(), new tdn::RegistryRecord(tdn::RECORD_KIND_OBJECT));
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_cleanup_server_scene_graph());
    EXPECT_EQ(kernel().scene->core_scene, nullptr);
    EXPECT_TRUE(kernel().scene->registry->list(tdn::RECORD_KIND_OBJECT).empty());
    // Clearing the scene leaves the server window set, so the next scene can be cleared with the
    // same renderer.
    EXPECT_EQ(kernel().server_window, window(id));
    EXPECT_FALSE(journal({"renderer.release_resources"}).empty());
    engine.cleanup();
    EXPECT_FALSE(engine.core3d_cleanup_server_scene_graph());
    ASSERT_TRUE(engine.init());
}

TEST_F(WindowTest, ConnectingTakesTheRecordsNameAndLayerAndReKeysIt) {
    const tdc::u32 id = create();
    tdn::SceneRegistry& scene = *kernel().scene->registry;
    auto* first = new tdn::WindowRecord;
    auto* second = new tdn::WindowRecord;
    second->set_name(std::string(200, 'w').c_str());
    second->layer = 3;
    tdn::scene_registry_add(&scene, first);
    tdn::scene_registry_add(&scene, second);
    // Kept because connecting overwrites the record's id; it is needed to show that the old key is
    // gone from the registry.
    const tdc::u32 old_id = second->id;
    const tdc::u32 counter = scene.change_counter;

    // The index counts the window records from 0, so with two records 2 is just past the end. The
    // refused calls come before the good one, and the checks at the end show that they left the
    // first record unconnected.
    EXPECT_FALSE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(id), 2));
    EXPECT_FALSE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(id), -1));
    EXPECT_FALSE(engine.core3d_connect_window3d_with_scene3d(0x7FFFFFF0, 0));
    EXPECT_TRUE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(id), 1));

    tdn::Window3d* w = window(id);
    // The record's name has 200 characters, and the window takes the first 127.
    EXPECT_EQ(std::string(w->name), std::string(127, 'w'));
    EXPECT_EQ(w->layer, 3u);
    // The record takes on the window's id and not the other way round, so ids already handed out
    // for the window stay valid. The registry has to be re-keyed with it: the new id finds the
    // record and the old one finds nothing.
    EXPECT_EQ(second->id, id);
    EXPECT_EQ(second->window, w);
    EXPECT_EQ(first->window, nullptr);
    EXPECT_EQ(tdn::scene_registry_find_by_id(&scene, id), second);
    EXPECT_EQ(tdn::scene_registry_find_by_id(&scene, old_id), nullptr);
    EXPECT_GT(scene.change_counter, counter);
    EXPECT_FALSE(tdn::scene_registry_is_current(&scene, w->registry.get()));  // copies refresh
}

// --- the desktop services -----------------------------------------------------------------------

TEST(Desktop, WithoutTheServicesEveryRequestIsRecordedAndFails) {
    os::RecordingDesktop d;
    int window = 0;
    // Filled with known values, because a failing request must leave the caller's variables alone;
    // they are compared with these same numbers afterwards.
    int x = 11, y = 12;
    unsigned w = 5, h = 6;
    EXPECT_EQ(d.focused_window(), nullptr);
    EXPECT_FALSE(d.get_cursor_position(&x, &y));
    EXPECT_FALSE(d.set_cursor_position(3, 4));
    EXPECT_FALSE(d.screen_to_client(&window, &x, &y));
    EXPECT_FALSE(d.client_to_screen(&window, &x, &y));
    EXPECT_EQ(d.get_window_ex_style(&window), 0u);
    EXPECT_EQ(d.set_window_ex_style(&window, 0x80000), 0u);
    EXPECT_FALSE(d.set_layered_window_attributes(&window, 0, 127, 2));
    EXPECT_FALSE(d.set_window_size(&window, 800, 600));
    EXPECT_FALSE(d.get_display_size(&w, &h));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(h, 6u);
    // The result behaves like a display counter that starts at 0: hiding lowers it to -1 and
    // showing brings it back to 0. It is kept although there is no real cursor.
    EXPECT_EQ(d.show_cursor(false), -1);
    EXPECT_EQ(d.show_cursor(true), 0);
    const auto r = d.requests();
    // One entry for each of the twelve calls above, in call order and including those that failed.
    // Index 7 is therefore the layered-attributes request.
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[1], "get_cursor_position");
    EXPECT_EQ(r[2], "set_cursor_position 3 4");
    // The start and the end are compared separately because the window's address stands between
    // them and changes from run to run.
    EXPECT_THAT(r[7], ::testing::StartsWith("set_layered_window_attributes "));
    EXPECT_THAT(r[7], ::testing::EndsWith(" 0 127 2"));
    EXPECT_EQ(r[11], "show_cursor 1");
}

TEST(Desktop, KeepsTheLatestRequestsAndCanBeReplaced) {
    os::RecordingDesktop d;
    // 300 requests against a capacity of 256 push out the oldest 44, numbered 0 to 43, so the
    // first one kept is number 44 and the last is 299.
    for (int i = 0; i < 300; ++i) d.set_cursor_position(i, 0);
    const auto r = d.requests();
    ASSERT_EQ(r.size(), 256u);
    EXPECT_EQ(r.front(), "set_cursor_position 44 0");
    EXPECT_EQ(r.back(), "set_cursor_position 299 0");

    os::Desktop& system = os::desktop();
    os::set_desktop(&d);
    EXPECT_EQ(&os::desktop(), &d);
    // Null brings back the built-in desktop. This has to happen before the test ends, as the
    // replacement is a local object and later callers would otherwise reach it after its
    // destruction.
    os::set_desktop(nullptr);
    EXPECT_EQ(&os::desktop(), &system);
}

}  // namespace
