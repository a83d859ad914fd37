// Scripts from outside the frame: record queries, compile checks, running text per language, plugin
// errors and parameters, the signal and message queues, renderer pointers, the new-scene request
// and plugins by name.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app_fixture.h"
#include "engine/plugins.h"
#include "scene-xml/scene_xml_test_support.h"
#include "scripting/demo_sources.h"
#include "scripting/script_compile.h"
#include "tdn/script_utils.h"

namespace {

using app_test::AppEngineTest;
using tdn::SCRIPT_LANGUAGE_LUA;

using ScriptUtilsTest = AppEngineTest;

// A file written whole into the folder; its path.
std::string write_file(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    // The path goes back as a std::string, so a test can keep it alive while it hands c_str() to
    // the C functions.
    scene_test::write_file(dir / name, text);
    return (dir / name).string();
}

// TEST rather than TEST_F: without the fixture no engine is started, so engine_kernel() is null,
// and the first assert pins that down. The output arguments given here are usable ones, which
// leaves the missing kernel as the reason for each false.
TEST(ScriptUtilsWithoutKernel, EverythingAnswersFalse) {
    ASSERT_EQ(tdn::engine_kernel(), nullptr);
    u64 count = 0;
    u32 signal = 0;
    void* pointer = nullptr;
    char text[128];
    EXPECT_FALSE(TDN_C_Script_GetNumOf(&count));
    EXPECT_FALSE(TDN_C_Script_IsValid(SCRIPT_LANGUAGE_LUA, "x = 1"));
    EXPECT_FALSE(tdn_utils_execute_string(0, "x = 1", SCRIPT_LANGUAGE_LUA));
    EXPECT_FALSE(TDN_C_Utils_Core3DPostSignal(5));
    EXPECT_FALSE(TDN_C_Utils_Core3DGetSignal(&signal));
    EXPECT_FALSE(TDN_C_Utils_Core3DPostMessage("m", 1.0f));
    EXPECT_FALSE(TDN_C_Utils_Core3DGetMessage(text, nullptr));
    EXPECT_FALSE(TDN_C_Utils_GetRendererPtr(0, &pointer));
    EXPECT_FALSE(tdn_utils_set_new_scene_data("scene.xml", 1, 2, 1, "t"));
    EXPECT_FALSE(tdn_utils_load_plugin("physx3"));
    EXPECT_FALSE(tdn_utils_dylib_stop(0, 1, nullptr, nullptr));
    // This getter has no bool to answer with, so a null pointer is its form of failure.
    EXPECT_EQ(tdn_utils_get_scripting_last_error_message(SCRIPT_LANGUAGE_LUA), nullptr);
}

TEST_F(ScriptUtilsTest, RecordsByIndexAndById) {
    // 200 characters is longer than the name query hands back, so the second record shows the cut.
    const std::string long_name(200, 'n');
    tdn::ScriptRecord* a = add_script("first", "x = 1", tdn::SCRIPT_RUN_MODE_INIT);
    tdn::ScriptRecord* b =
        add_script(long_name.c_str(), "y = 2", tdn::SCRIPT_RUN_MODE_FRAME, tdn::SCRIPT_LANGUAGE_WREN);

    u64 count = 0;
    ASSERT_TRUE(TDN_C_Script_GetNumOf(&count));
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(TDN_C_Script_GetNumOf(nullptr));

    int id = 0;
    ASSERT_TRUE(TDN_C_Script_GetId_ByIndex(0, &id));
    // The id leaves through a signed int while the record stores it unsigned, hence the cast
    // before comparing.
    EXPECT_EQ(static_cast<u32>(id), a->id);
    ASSERT_TRUE(TDN_C_Script_GetId_ByIndex(1, &id));
    EXPECT_EQ(static_cast<u32>(id), b->id);
    EXPECT_FALSE(TDN_C_Script_GetId_ByIndex(2, &id));  // the index equal to the count
    EXPECT_FALSE(TDN_C_Script_GetId_ByIndex(0, nullptr));

    char name[256];
    // The fill leaves no zero byte in the buffer, so reading it as a C string ends in the right
    // place only if the call writes its own terminator: 127 of the 200 characters, then the zero.
    std::memset(name, 'x', sizeof(name));
    ASSERT_TRUE(TDN_C_Script_GetName_ByIndex(1, name));
    EXPECT_EQ(std::string(name), long_name.substr(0, 127));
    EXPECT_FALSE(TDN_C_Script_GetName_ByIndex(2, name));

    int mode = 0, language = 0;
    ASSERT_TRUE(TDN_C_Script_GetProperties(b->id, &mode, &language));
    EXPECT_EQ(mode, tdn::SCRIPT_RUN_MODE_FRAME);
    EXPECT_EQ(language, tdn::SCRIPT_LANGUAGE_WREN);
    // Both outputs are optional. With two nulls the call still answers true for an id that exists,
    // so it can serve as a plain existence check.
    EXPECT_TRUE(TDN_C_Script_GetProperties(a->id, nullptr, nullptr));
    // The sum of both ids plus 1000 matches neither record, and an unknown id is a failure even
    // with good output pointers.
    EXPECT_FALSE(TDN_C_Script_GetProperties(a->id + b->id + 1000, &mode, &language));
}

TEST_F(ScriptUtilsTest, SourceCodeInBothForms) {
    tdn::ScriptRecord* s = add_script("s", "print('hello')", tdn::SCRIPT_RUN_MODE_INIT);
    u64 length = 0;
    // A null buffer asks for the length alone, so a caller can size its memory before the copying
    // call. The 14 counts the characters of print('hello') without a terminator.
    ASSERT_TRUE(TDN_C_Script_GetSourceCode(s->id, nullptr, &length));
    EXPECT_EQ(length, 14u);

    // The old form copies exactly the length and adds nothing.
    char old_form[16];
    // The 16 bytes are pre-filled so that overrun shows: 14 are replaced and the last two must
    // still be '#'. The comparison gives the length 16 explicitly because the copied text has no
    // terminator to stop at.
    std::memset(old_form, '#', sizeof(old_form));
    ASSERT_TRUE(TDN_C_Script_GetSourceCode(s->id, old_form, nullptr));
    EXPECT_EQ(std::string(old_form, 16), "print('hello')##");

    // The sized form cuts to the buffer and terminates.
    char small[6];
    std::memset(small, '#', sizeof(small));
    length = 0;
    // Six bytes hold five characters and the terminator, giving "print". The length still reports
    // the full 14, which is how a caller learns that its text was cut.
    ASSERT_TRUE(TDN_C_Script_GetSourceCode_v2(s->id, small, sizeof(small), &length));
    EXPECT_STREQ(small, "print");
    EXPECT_EQ(length, 14u);
    char whole[32];
    ASSERT_TRUE(TDN_C_Script_GetSourceCode_v2(s->id, whole, sizeof(whole), nullptr));
    EXPECT_STREQ(whole, "print('hello')");
    // Here a null buffer is refused, unlike in the old form, where it means a query for the
    // length. A size of zero is refused too, since not even the terminator would fit.
    EXPECT_FALSE(TDN_C_Script_GetSourceCode_v2(s->id, nullptr, 8, &length));
    EXPECT_FALSE(TDN_C_Script_GetSourceCode_v2(s->id, small, 0, &length));
    EXPECT_FALSE(TDN_C_Script_GetSourceCode_v2(s->id + 1000, whole, sizeof(whole), &length));
}

TEST_F(ScriptUtilsTest, CompileCheckGoesToTheKernelPluginOfTheLanguage) {
    app_test::RecordingPlugin* py313 = add_python3(13);
    // The Wren plugin is really present, so the refused Wren row below comes from the language and
    // not from a missing plugin.
    ASSERT_NE(tdn::window3d_ensure_wren_plugin(&kernel(), window), nullptr);
    struct Case {
        u32 language;
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {SCRIPT_LANGUAGE_LUA, "x = 1", true},
        {SCRIPT_LANGUAGE_LUA, "x = = 1", false},
        {SCRIPT_LANGUAGE_LUA, nullptr, false},
        {tdn::SCRIPT_LANGUAGE_PYTHON_3_13, "valid", true},
        {tdn::SCRIPT_LANGUAGE_PYTHON_3_13, "invalid", false},
        {tdn::SCRIPT_LANGUAGE_PYTHON_3_8, "valid", false},  // no plugin of that version
        {tdn::SCRIPT_LANGUAGE_PYTHON_3_7, "valid", false},  // not a compile-check language
        {tdn::SCRIPT_LANGUAGE_WREN, "valid", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDN_C_Script_IsValid(c.language, c.text), c.valid)
            << c.language << " " << (c.text ? c.text : "");
    // The checks above included one text that passed and one that failed in this plugin; neither
    // outcome may leave it locked.
    EXPECT_FALSE(py313->locked);
}

TEST_F(ScriptUtilsTest, FilesCheckedAndLoadedIntoScripts) {
    const auto dir = scene_test::test_dir();
    const std::string good = write_file(dir, "good.lua", "x = 1");
    const std::string bad = write_file(dir, "bad.lua", "x = = 1");
    const std::string empty = write_file(dir, "empty.lua", "");
    EXPECT_TRUE(tdn_script_check_file_compilation(SCRIPT_LANGUAGE_LUA, good.c_str(), "good"));
    EXPECT_FALSE(tdn_script_check_file_compilation(SCRIPT_LANGUAGE_LUA, bad.c_str(), "bad"));
    EXPECT_TRUE(traced("bad"));
    EXPECT_FALSE(tdn_script_check_file_compilation(SCRIPT_LANGUAGE_LUA, "/no/such/file.lua", nullptr));
    EXPECT_FALSE(tdn_script_check_file_compilation(tdn::SCRIPT_LANGUAGE_WREN, good.c_str(), nullptr));
    // The td_utils functions answer 1 or 0 rather than a Lua boolean, and eval hands the result
    // back as text, so the comparison is with "1" and "0".
    EXPECT_EQ(eval("return td_utils.script_check_file_compilation('" + good + "', 'c')"), "1");
    EXPECT_EQ(eval("return td_utils.script_check_file_compilation('" + bad + "', 'c')"), "0");

    // A live-coding script takes the file's text, is compiled again and stops live coding.
    tdn::ScriptRecord* record = add_script("live", "y = 0", tdn::SCRIPT_RUN_MODE_FRAME);
    tdn::Script* script = record->get_script();
    // Both flags are set by hand so that the zeros found after the update can only come from the
    // update itself.
    script->live_coding = 1;
    script->compiled = 1;
    const std::string update = write_file(dir, "update.lua", "y = 2");
    ASSERT_TRUE(tdn_script_update_from_file("live", update.c_str()));
    EXPECT_STREQ(script->get_source_code(), "y = 2");
    EXPECT_STREQ(script->get_filename(), update.c_str());
    EXPECT_EQ(script->live_coding, 0);
    EXPECT_EQ(script->compiled, 0);
    EXPECT_EQ(script->absolute_path, 1);

    // The static_cast gives the null the same type as its neighbours, which the braced list needs
    // to deduce one element type. The first entry is a file that exists but holds nothing; it is
    // refused like a missing one, and the source must survive each of these calls.
    for (const char* file : {empty.c_str(), "/no/such/file.lua", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(tdn_script_update_from_file("live", file)) << (file ? file : "(null)");
    EXPECT_FALSE(tdn_script_update_from_file("none", update.c_str()));
    EXPECT_STREQ(script->get_source_code(), "y = 2");
    // Live coding was switched off by the update above, yet this one succeeds, so the flag is not
    // a precondition for loading a file into a script.
    EXPECT_EQ(eval("return td_utils.script_update_from_file('live', '" + good + "')"), "1");
    EXPECT_STREQ(script->get_source_code(), "x = 1");
}

// Script files that are devices or pipes are refused before anything is read: /dev/zero would
// grow without end, a pipe without a writer would hold the caller.
TEST_F(ScriptUtilsTest, ScriptFilesThatAreNotRegularFilesAreRefusedWithATrace) {
    const auto dir = scene_test::test_dir();
    const std::string fifo = (dir / "fifo.lua").string();
    // The pipe must exist for the test to mean something: a path that is merely missing would be
    // refused for another reason.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    tdn::ScriptRecord* record = add_script("kept", "z = 1", tdn::SCRIPT_RUN_MODE_FRAME);
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        EXPECT_FALSE(tdn_script_update_from_file("kept", path.c_str())) << path;
        EXPECT_EQ(eval("return td_utils.script_update_from_file('kept', '" + path + "')"), "0");
        EXPECT_STREQ(record->get_script()->get_source_code(), "z = 1");
        // Two traces per path: one from the direct call and one from the call through Lua. The
        // path is part of the text searched for, so the counts of the two loop passes do not mix.
        EXPECT_EQ(traces_with("file " + path + " not read: not a regular file").size(), 2u) << path;

        // The second way to read a script file: script_load_source takes the path from the record
        // instead of an argument. It has to refuse the same files, with its own wording in the
        // trace. The path is marked absolute because it is a full one.
        tdn::ScriptRecord loaded;
        loaded.set_filename(path.c_str());
        loaded.get_script()->absolute_path = 1;
        EXPECT_FALSE(tdn::script_load_source(&kernel(), &loaded));
        EXPECT_TRUE(traced("Lua/Python - loading " + path + " failed: not a regular file")) << path;
    }
}

TEST_F(ScriptUtilsTest, FilesRunFromTheDemosZipSources) {
    const auto dir = scene_test::test_dir();
    scene_test::write_file(dir / "init.lua", "from_zip = 'yes'");
    scene_test::write_file(dir / "broken.lua", "from_zip = = 1");
    // Both Lua files go into the archive and also stay in the folder, which lets the plain-file
    // case further down name a file that really exists.
    ASSERT_TRUE(scene_test::make_zip(dir, "-9", "demo.zip", "init.lua broken.lua"));
    const std::string zip = (dir / "demo.zip").string();
    const char* demo_zip = zip.c_str();
    EXPECT_TRUE(tdn_utils_do_file_from_zip(0, demo_zip, "init.lua", SCRIPT_LANGUAGE_LUA));
    EXPECT_EQ(eval("return from_zip"), "yes");
    // This check has to come before the broken file runs, because that run leaves the very trace
    // looked for here.
    EXPECT_FALSE(traced("script error in file"));
    EXPECT_FALSE(tdn_utils_do_file_from_zip(0, demo_zip, "broken.lua", SCRIPT_LANGUAGE_LUA));
    EXPECT_TRUE(traced("script error in file: broken.lua"));
    EXPECT_FALSE(tdn_utils_do_file_from_zip(0, demo_zip, "missing.lua", SCRIPT_LANGUAGE_LUA));
    EXPECT_FALSE(tdn_utils_do_file_from_zip(0, demo_zip, nullptr, SCRIPT_LANGUAGE_LUA));
    EXPECT_FALSE(tdn_utils_do_file_from_zip(0, demo_zip, "init.lua", tdn::SCRIPT_LANGUAGE_WREN));
    // Plain files are not the zip sources.
    EXPECT_FALSE(tdn_utils_do_file_from_zip(0, nullptr, (dir / "init.lua").c_str(), SCRIPT_LANGUAGE_LUA));
    // The global still holds "yes" from the first run. Without this reset the check after the Lua
    // call would pass even if the call had run nothing.
    ASSERT_EQ(run("from_zip = nil"), "");
    EXPECT_EQ(eval("return td_utils.do_file_from_zip('" + zip + "', 'init.lua')"), "1");
    EXPECT_EQ(eval("return from_zip"), "yes");
    EXPECT_EQ(eval("return td_utils.do_file_from_zip('" + zip + "')"), "0");
}

TEST_F(ScriptUtilsTest, NamedScriptsRunAndSourcesAreQueued) {
    // The script counts its own executions: an unset global counts as zero and each run adds one,
    // so the value of runs tells how many calls really reached it.
    tdn::ScriptRecord* record = add_script("named", "runs = (runs or 0) + 1", tdn::SCRIPT_RUN_MODE_ZOMBIE);
    ASSERT_TRUE(tdn_utils_execute_script("named", 0, false, true, 0));
    EXPECT_EQ(eval("return runs"), "1");
    ASSERT_TRUE(TDN_C_Utils_Core3DExecuteScript("named", 0, false));
    EXPECT_EQ(eval("return runs"), "2");
    // Three versions of the call run the script once each, taking runs from 2 to 5. The unknown
    // name adds nothing and raises no Lua error, so the chunk still ends with an empty error text.
    ASSERT_EQ(run("td_utils.exe_script('named', 0) td_utils.exe_script_v2('named', 0, 1)"
                  " td_utils.exe_script_v3('named', 0, 0, 0) td_utils.exe_script('none', 0)"),
              "");
    EXPECT_EQ(eval("return runs"), "5");
    EXPECT_FALSE(tdn_utils_execute_script("none", 0, false, true, 0));
    EXPECT_FALSE(tdn_utils_execute_script(nullptr, 0, false, true, 0));

    // An update only queues the new source; the script takes it over when
    // script_apply_queued_updates runs. That step must come before the next execution: the old
    // text would give 6, the new one gives 100.
    ASSERT_TRUE(
        TDN_C_Script_Update(record->id, "runs = 100", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_ZOMBIE));
    EXPECT_FALSE(TDN_C_Script_Update(record->id, nullptr, SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_ZOMBIE));
    tdn::script_apply_queued_updates(&kernel(), window);
    ASSERT_TRUE(tdn_utils_execute_script("named", 0, false, true, 0));
    EXPECT_EQ(eval("return runs"), "100");
}

TEST_F(ScriptUtilsTest, LuaTextRunsInTheWindowsMasterState) {
    EXPECT_TRUE(tdn_utils_execute_string(0, "answer = 6 * 7", SCRIPT_LANGUAGE_LUA));
    EXPECT_EQ(eval("return answer"), "42");
    // Window 0 and the window's own id reach the same Lua state, so the global set through one is
    // raised from 42 to 43 through the other.
    EXPECT_TRUE(
        tdn_utils_execute_string(static_cast<int>(window->id), "answer = answer + 1", SCRIPT_LANGUAGE_LUA));
    EXPECT_EQ(eval("return answer"), "43");

    EXPECT_FALSE(tdn_utils_execute_string(0, "answer = = 1", SCRIPT_LANGUAGE_LUA));
    EXPECT_FALSE(tdn_utils_execute_string(0, "", SCRIPT_LANGUAGE_LUA));
    EXPECT_FALSE(tdn_utils_execute_string(0, nullptr, SCRIPT_LANGUAGE_LUA));
    // An id that belongs to no window is refused rather than sent to the current window. The check
    // below finds 43 and not 0, which shows that the text did not run anywhere eval can see.
    EXPECT_FALSE(
        tdn_utils_execute_string(static_cast<int>(window->id) + 1000, "answer = 0", SCRIPT_LANGUAGE_LUA));
    EXPECT_EQ(eval("return answer"), "43");

    // The chunk carries the utilities' chunk name.
    EXPECT_FALSE(tdn_utils_execute_string(0, "error('where')", SCRIPT_LANGUAGE_LUA));
    EXPECT_NE(std::string(tdn_utils_get_scripting_last_error_message(SCRIPT_LANGUAGE_LUA)).find("_exelua_"),
              std::string::npos);

    // A buffer need not be terminated: exactly its size runs.
    const char bytes[] = {'a', 'n', 's', 'w', 'e', 'r', '=', '1', '2', '3'};
    // Eight of the ten bytes are "answer=1". Reading past the given size would take in the 2 and
    // the 3 as well and give 123.
    EXPECT_TRUE(tdn_utils_execute_from_buffer(0, bytes, 8, SCRIPT_LANGUAGE_LUA));
    EXPECT_EQ(eval("return answer"), "1");
    EXPECT_FALSE(tdn_utils_execute_from_buffer(0, bytes, 0, SCRIPT_LANGUAGE_LUA));
    EXPECT_FALSE(tdn_utils_execute_from_buffer(0, nullptr, 8, SCRIPT_LANGUAGE_LUA));
}

TEST_F(ScriptUtilsTest, OtherLanguagesGoToTheirPluginOrNowhere) {
    app_test::RecordingPlugin* py27 = add_python27();
    app_test::RecordingPlugin* py38 = add_python3(8);
    app_test::RecordingPlugin* py311 = add_python3(11);
    // Versions 3.12 and 3.7 have a plugin here and are still refused, while 3.9 is refused with no
    // plugin added. The table therefore covers two separate reasons for a false.
    app_test::RecordingPlugin* py312 = add_python3(12);
    add_python3(7);
    ASSERT_NE(tdn::window3d_ensure_wren_plugin(&kernel(), window), nullptr);  // Wren is refused all the same
    struct Case {
        u32 language;
        app_test::RecordingPlugin* plugin;  // null: refused
    };
    const Case cases[] = {
        {tdn::SCRIPT_LANGUAGE_PYTHON_2, py27},      {tdn::SCRIPT_LANGUAGE_PYTHON_3_8, py38},
        {tdn::SCRIPT_LANGUAGE_PYTHON_3_11, py311},  {tdn::SCRIPT_LANGUAGE_PYTHON_3_12, nullptr},
        {tdn::SCRIPT_LANGUAGE_PYTHON_3_7, nullptr}, {tdn::SCRIPT_LANGUAGE_PYTHON_3, nullptr},
        {tdn::SCRIPT_LANGUAGE_PYTHON_3_9, nullptr},  // no plugin of that version
        {tdn::SCRIPT_LANGUAGE_WREN, nullptr},
    };
    for (const Case& c : cases) {
        // The size passed is 4, so the plugin must record "pass"; the fifth byte is there to show
        // up if the size were ignored.
        const char bytes[] = {'p', 'a', 's', 's', '!'};
        EXPECT_EQ(tdn_utils_execute_string(0, "print(1)", c.language), c.plugin != nullptr) << c.language;
        EXPECT_EQ(tdn_utils_execute_from_buffer(0, bytes, 4, c.language), c.plugin != nullptr) << c.language;
        if (c.plugin) {
            // The exact list proves three things: the right plugin was chosen, each text arrived
            // once, and the string came before the buffer.
            EXPECT_EQ(c.plugin->executed, (std::vector<std::string>{"print(1)", "pass"})) << c.language;
            EXPECT_FALSE(c.plugin->locked);
        }
    }
    // A false answer is not enough for a refused language; its plugin must not have received the
    // text either.
    EXPECT_TRUE(py312->executed.empty());
}

TEST_F(ScriptUtilsTest, LastErrorsAreTheCallersOwnCopies) {
    ASSERT_FALSE(tdn_utils_execute_string(0, "error('first failure')", SCRIPT_LANGUAGE_LUA));
    const char* first = tdn_utils_get_scripting_last_error_message(SCRIPT_LANGUAGE_LUA);
    ASSERT_NE(first, nullptr);
    // The text is copied by value here. The later comparison with the pointer then shows whether
    // the memory behind that pointer was changed by a newer error.
    const std::string kept = first;
    EXPECT_NE(kept.find("first failure"), std::string::npos);

    char small[8];
    std::memset(small, '#', sizeof(small));
    // Eight bytes take seven characters and the terminator. A message too long for the buffer is
    // cut and the call still succeeds.
    ASSERT_TRUE(tdn_utils_get_scripting_last_error_message_v2(SCRIPT_LANGUAGE_LUA, small, sizeof(small)));
    EXPECT_EQ(std::strlen(small), 7u);
    EXPECT_EQ(kept.substr(0, 7), small);

    // A later error, raised on another thread, leaves the text handed out before.
    std::thread other(
        [this] { lua->execute_command_on_state(lua->get_secondary_state(), "error('second')", 0, false); });
    other.join();
    EXPECT_EQ(first, kept);
    EXPECT_NE(std::string(tdn_utils_get_scripting_last_error_message(SCRIPT_LANGUAGE_LUA)).find("second"),
              std::string::npos);

    EXPECT_EQ(tdn_utils_get_scripting_last_error_message(tdn::SCRIPT_LANGUAGE_WREN), nullptr);
    EXPECT_FALSE(
        tdn_utils_get_scripting_last_error_message_v2(tdn::SCRIPT_LANGUAGE_PYTHON_2, small, sizeof(small)));
    EXPECT_FALSE(tdn_utils_get_scripting_last_error_message_v2(SCRIPT_LANGUAGE_LUA, small, 0));
}

TEST_F(ScriptUtilsTest, ScriptErrorMessagesByName) {
    tdn::ScriptRecord* s = add_script("broken", "x = 1", tdn::SCRIPT_RUN_MODE_FRAME);
    add_script("fine", "x = 1", tdn::SCRIPT_RUN_MODE_FRAME);
    s->get_script()->set_error_msg("line 3: unexpected symbol");
    const char* message = tdn_script_get_error_message("broken");
    ASSERT_NE(message, nullptr);
    s->get_script()->set_error_msg("replaced");  // the text handed out stays
    EXPECT_STREQ(message, "line 3: unexpected symbol");
    // An empty string means that the script exists and has no error, while null means that no
    // script has that name. Callers need both cases to tell them apart.
    EXPECT_STREQ(tdn_script_get_error_message("fine"), "");
    EXPECT_EQ(tdn_script_get_error_message("none"), nullptr);
    EXPECT_EQ(tdn_script_get_error_message(nullptr), nullptr);

    char small[5];
    // Five bytes take four characters of "replaced" and the terminator.
    ASSERT_TRUE(tdn_script_get_error_message_v2("broken", small, sizeof(small)));
    EXPECT_STREQ(small, "repl");
    EXPECT_FALSE(tdn_script_get_error_message_v2("none", small, sizeof(small)));
    EXPECT_EQ(eval("return td_utils.script_get_error_message('broken')"), "replaced");
    // In Lua the difference is gone: an unknown script gives the same empty string as one without
    // errors.
    EXPECT_EQ(eval("return td_utils.script_get_error_message('none')"), "");
}

TEST_F(ScriptUtilsTest, SetParamIsTrueOnlyWhenAPluginReceivedIt) {
    app_test::RecordingPlugin* py39 = add_python3(9);
    EXPECT_TRUE(tdn_utils_script_plugin_set_param_1i(0, tdn::SCRIPT_LANGUAGE_PYTHON_3_9, "depth", 3));
    EXPECT_EQ(py39->params, std::vector<std::string>{"depth=3"});
    EXPECT_TRUE(tdn_utils_script_plugin_set_param_1i(0, SCRIPT_LANGUAGE_LUA, "depth", 3));  // ignored by Lua
    EXPECT_FALSE(tdn_utils_script_plugin_set_param_1i(0, tdn::SCRIPT_LANGUAGE_PYTHON_3_10, "depth", 3));
    EXPECT_FALSE(tdn_utils_script_plugin_set_param_1i(0, tdn::SCRIPT_LANGUAGE_WREN, "depth", 3));
    EXPECT_FALSE(tdn_utils_script_plugin_set_param_1i(static_cast<int>(window->id) + 1000,
                                                      tdn::SCRIPT_LANGUAGE_PYTHON_3_9, "depth", 3));
    EXPECT_FALSE(tdn_utils_script_plugin_set_param_1i(0, tdn::SCRIPT_LANGUAGE_PYTHON_3_9, nullptr, 3));
    // Still the single entry from the first call: neither the refused calls nor the one for Lua
    // reached this plugin.
    EXPECT_EQ(py39->params.size(), 1u);
}

TEST_F(ScriptUtilsTest, SignalQueue) {
    // Zero cannot be posted because it is what the getter hands out for an empty queue. The getter
    // answers true even then, so callers test the value and not the result. Starting from 99 shows
    // that the zero was really written.
    EXPECT_FALSE(TDN_C_Utils_Core3DPostSignal(0));
    u32 signal = 99;
    ASSERT_TRUE(TDN_C_Utils_Core3DGetSignal(&signal));
    EXPECT_EQ(signal, 0u);  // the refused signal was not queued
    ASSERT_TRUE(TDN_C_Utils_Core3DPostSignal(5));
    ASSERT_TRUE(TDN_C_Utils_Core3DPostSignal(7));
    ASSERT_TRUE(TDN_C_Utils_Core3DPostSignal(0xFFFFFFFFu));
    // Signals come out in the order they were posted, and the final 0 is the empty queue. The
    // largest 32-bit value passes unchanged.
    for (u32 expected : {5u, 7u, 0xFFFFFFFFu, 0u}) {
        ASSERT_TRUE(TDN_C_Utils_Core3DGetSignal(&signal));
        EXPECT_EQ(signal, expected);
    }
    EXPECT_FALSE(TDN_C_Utils_Core3DGetSignal(nullptr));

    // Scripts post and take through the same queue; signals read back as signed 32-bit values.
    ASSERT_EQ(run("td_utils.post_signal_to_core3d(0) td_utils.post_signal_to_core3d(11)"
                  " td_utils.post_signal_to_core3d(4294967295)"),
              "");
    // The script's zero was dropped, so 11 comes first. The 12 posted next from C lines up behind
    // the script's 4294967295, which Lua reads back as -1 because the 32 bits are taken as signed.
    ASSERT_TRUE(TDN_C_Utils_Core3DGetSignal(&signal));
    EXPECT_EQ(signal, 11u);
    ASSERT_TRUE(TDN_C_Utils_Core3DPostSignal(12));
    EXPECT_EQ(eval("return td_utils.get_signal_from_core3d()"), "-1");
    EXPECT_EQ(eval("return td_utils.get_signal_from_core3d()"), "12");
    EXPECT_EQ(eval("return td_utils.get_signal_from_core3d()"), "0");
}

TEST_F(ScriptUtilsTest, MessageQueue) {
    char text[128];
    float value = 0.0f;
    // Unlike the signal getter, this one answers false when nothing is waiting, since an empty
    // text with a value is a legitimate message.
    EXPECT_FALSE(TDN_C_Utils_Core3DGetMessage(text, &value));
    const std::string long_text(200, 'm');
    ASSERT_TRUE(TDN_C_Utils_Core3DPostMessage(long_text.c_str(), 2.5f));
    // A null text is accepted and queued as an empty one; its place in the order is kept.
    ASSERT_TRUE(TDN_C_Utils_Core3DPostMessage(nullptr, 3.0f));
    ASSERT_TRUE(TDN_C_Utils_Core3DPostMessage("third", 4.0f));
    std::memset(text, '#', sizeof(text));
    ASSERT_TRUE(TDN_C_Utils_Core3DGetMessage(text, &value));
    EXPECT_EQ(std::string(text), long_text.substr(0, 127));
    EXPECT_EQ(value, 2.5f);
    ASSERT_TRUE(TDN_C_Utils_Core3DGetMessage(text, nullptr));
    EXPECT_STREQ(text, "");
    ASSERT_TRUE(TDN_C_Utils_Core3DGetMessage(nullptr, &value));  // taken without reading its text
    EXPECT_EQ(value, 4.0f);
    EXPECT_FALSE(TDN_C_Utils_Core3DGetMessage(text, &value));

    ASSERT_EQ(run("td_utils.post_message_to_core3d(string.rep('s', 200), 1.25)"), "");
    // The 127-character limit holds on the script side too. With nothing queued, Lua gets an empty
    // text and a zero value instead of an error.
    EXPECT_EQ(eval("local t, v = td_utils.get_messagefrom_core3d() return #t .. ',' .. v"), "127,1.25");
    EXPECT_EQ(eval("local t, v = td_utils.get_messagefrom_core3d() return '[' .. t .. '],' .. v"), "[],0.0");
}

// The host posts on its threads while the frame thread takes.
TEST_F(ScriptUtilsTest, QueuesFilledAndEmptiedOnSeveralThreads) {
    constexpr int kPosters = 4;
    constexpr int kEach = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kPosters; ++t)
        posters.emplace_back([] {
            // Counting starts at 1 because a zero signal would be refused by the queue.
            for (int i = 1; i <= kEach; ++i) {
                TDN_C_Utils_Core3DPostSignal(static_cast<u32>(i));
                TDN_C_Utils_Core3DPostMessage("m", static_cast<float>(i));
            }
        });
    int signals = 0, messages = 0;
    u64 signal_sum = 0;
    std::thread taker([&] {
        // The taker runs alongside the posters and often finds a queue empty, so it keeps asking
        // until it has counted 4 * 500 = 2000 of each kind.
        while (signals < kPosters * kEach || messages < kPosters * kEach) {
            u32 s = 0;
            // The result alone does not say that a signal was there; a zero means the queue was
            // empty at that moment and is not counted.
            if (TDN_C_Utils_Core3DGetSignal(&s) && s != 0) {
                ++signals;
                signal_sum += s;
            }
            char text[128];
            if (TDN_C_Utils_Core3DGetMessage(text, nullptr)) ++messages;
        }
    });
    for (auto& p : posters) p.join();
    taker.join();
    // The counters are read only after both joins, so no thread still writes them. Each poster
    // contributes 1 + 2 + ... + 500 = 125250, in total 501000; with the count fixed at 2000, a
    // lost value replaced by a repeated one would normally change the sum.
    EXPECT_EQ(signal_sum, static_cast<u64>(kPosters) * kEach * (kEach + 1) / 2);
}

TEST_F(ScriptUtilsTest, RendererPointersAndTheNewSceneRequest) {
    void* pointer = reinterpret_cast<void*>(1);
    ASSERT_TRUE(TDN_C_Utils_GetRendererPtr(0, &pointer));
    EXPECT_EQ(pointer, window->renderer);
    ASSERT_TRUE(TDN_C_Utils_GetRenderWindowPtr(0, &pointer));
    EXPECT_EQ(pointer, window->render_window);
    // An unknown window is not a failure: the call answers true and writes null over the pointer
    // left by the call before. Callers have to test the pointer as well as the result.
    ASSERT_TRUE(TDN_C_Utils_GetRendererPtr(static_cast<int>(window->id) + 1000, &pointer));
    EXPECT_EQ(pointer, nullptr);
    EXPECT_FALSE(TDN_C_Utils_GetRendererPtr(0, nullptr));
    EXPECT_FALSE(TDN_C_Utils_GetRenderWindowPtr(0, nullptr));
    EXPECT_EQ(eval("return td_utils.renderer_getptr() == td_utils.render_window_getptr() and 1 or 0"), "0");

    ASSERT_TRUE(tdn_utils_set_new_scene_data("next.xml", 3, 4, 2, "extra"));
    EXPECT_EQ(kernel().new_scene_file, "next.xml");
    EXPECT_EQ(kernel().new_scene_a, 3u);
    EXPECT_EQ(kernel().new_scene_b, 4u);
    EXPECT_TRUE(kernel().new_scene_flag);
    EXPECT_EQ(kernel().new_scene_text, "extra");
    // A new request replaces the one before it, and an empty file name is stored like another. The
    // fourth argument is kept as a yes or no: the 2 above became true, the 0 here becomes false.
    ASSERT_EQ(run("td_utils.set_new_scene_data('', 5, 6, 0, 'x')"), "");
    EXPECT_EQ(kernel().new_scene_file, "");
    EXPECT_EQ(kernel().new_scene_a, 5u);
    EXPECT_FALSE(kernel().new_scene_flag);
}

TEST_F(ScriptUtilsTest, PluginsLoadedByName) {
    for (const char* kind : {"PhysX3", "PhysX5", "Bullet3"}) {
        const tdn::PluginKindInfo* info = tdn::plugin_kind_by_name(kind);
        ASSERT_NE(info, nullptr);
        const std::string file = std::string(kind) + ".so";
        const tdc::u32 type = info->type;
        // The factory is called later than this loop pass, so it captures by value. Copying the
        // pointer kind is enough because it points to a string literal, which lives as long as the
        // program.
        tdc::PluginFiles::add(file, [type, kind] { return new tdc::Plugin(type, kind); });
        ASSERT_TRUE(engine.register_plugin_filename(kind, file.c_str()));
    }
    EXPECT_TRUE(tdn_utils_load_plugin("PhysX3"));
    EXPECT_NE(tdn::get_physx3_plugin(), nullptr);
    // The kind was registered as "Bullet3"; the name asked for is matched without regard to case.
    EXPECT_EQ(eval("return td_utils.preload_plugin('BULLET3')"), "1");
    EXPECT_FALSE(tdn_utils_load_plugin("physx5"));  // registered, but not a name of this list
    EXPECT_FALSE(tdn_utils_load_plugin("openvr"));  // named, but no file registered
    EXPECT_FALSE(tdn_utils_load_plugin("physx"));
    EXPECT_FALSE(tdn_utils_load_plugin(nullptr));
    // This name has 1106 characters and starts with a known one; a matching beginning must not be
    // enough to load the plugin.
    EXPECT_FALSE(tdn_utils_load_plugin(("physx3" + std::string(1100, ' ')).c_str()));
    EXPECT_EQ(eval("return td_utils.preload_plugin()"), "0");
}

TEST_F(ScriptUtilsTest, TdUtilsRunsTextInTheCurrentWindow) {
    struct Case {
        const char* code;
        const char* expected;
    };
    // The order of the rows matters because they share one Lua state: the second reads the global
    // set by the first, and the last finds the error message left by the rows that failed.
    const Case cases[] = {
        {"return td_utils.exe_string('from_script = 5')", "1"},
        {"return from_script", "5"},
        {"return td_utils.exe_string('from_script = = 5')", "0"},
        {"return td_utils.exe_string('')", "0"},
        {"return td_utils.exe_string()", "0"},
        {"return td_utils.exe_from_buffer(nil, 4)", "0"},
        {"return #td_utils.scripting_get_last_error_message() > 0 and 1 or 0", "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.code), c.expected) << c.code;
}

TEST_F(ScriptUtilsTest, DumpsGoToTheCurrentWindowsPlugins) {
    EXPECT_TRUE(tdn_utils_dump_all_funcs_lua(0));
    EXPECT_TRUE(traced("td_utils.exe_string"));
    EXPECT_TRUE(tdn_utils_dump_all_funcs_python(0));  // with no Python plugin: nothing to dump
    // Slot 0 holds the window's Lua plugin. Emptying it turns the Lua dump into a failure, whereas
    // the missing Python plugin above still counted as success.
    window->script_plugins[0] = nullptr;
    EXPECT_FALSE(tdn_utils_dump_all_funcs_lua(0));
}

}  // namespace
