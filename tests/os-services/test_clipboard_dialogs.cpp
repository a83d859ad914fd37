// The clipboard, the file dialogs and the volume commands.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "os_services_fixture.h"
#include "tdc/clipboard.h"
#include "tdn/os_services.h"

namespace {

using os_services_test::OsServicesTest;

// The flow is get, set, get, then give back. Each pointer from get_text is the caller's copy and
// goes back through free_ptr, while the results of get_data are only read here and never given
// back.
TEST_F(OsServicesTest, TheClipboardHandsOutCopiesItKnowsAgain) {
    // The store is shared by the whole process, so text left by an earlier test would otherwise
    // show up here.
    tdc::clipboard::clear();
    char* text = nullptr;
    // Starts at 99 so that the 0 expected below proves the call wrote it.
    unsigned long long length = 99;
    ASSERT_TRUE(tdn_utils_clipboard_get_text(&text, &length));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(tdn_utils_clipboard_free_ptr(reinterpret_cast<unsigned char*>(text)));

    EXPECT_FALSE(tdn_utils_clipboard_set_text(nullptr));
    // The accented letter is two UTF-8 bytes. The second hex escape ends only because 'l' is no
    // hex digit; a letter from a to f there would be read as part of it.
    ASSERT_TRUE(tdn_utils_clipboard_set_text("h\xc3\xa9llo"));
    std::string gui;
    ASSERT_TRUE(tdc::clipboard::get_text(&gui));
    EXPECT_EQ(gui, "h\xc3\xa9llo") << "the GUI reads the same store";
    EXPECT_STREQ(tdn_utils_clipboard_get_data(), "h\xc3\xa9llo");
    ASSERT_TRUE(tdn_utils_clipboard_get_text(&text, nullptr));
    EXPECT_STREQ(text, "h\xc3\xa9llo");
    EXPECT_FALSE(tdn_utils_clipboard_get_text(nullptr, &length));

    // Pointers it never handed out, or handed out and took back, are refused and not freed.
    char own[] = "mine";
    EXPECT_FALSE(tdn_utils_clipboard_free_ptr(reinterpret_cast<unsigned char*>(own)));
    // An address inside a block that was handed out is refused too: only its exact start counts.
    EXPECT_FALSE(tdn_utils_clipboard_free_ptr(reinterpret_cast<unsigned char*>(text + 1)));
    EXPECT_FALSE(tdn_utils_clipboard_free_ptr(nullptr));
    // Succeeds after the refusals above, so a refused call leaves the block known. The second free
    // must follow directly, since another get_text in between could be given the same address.
    EXPECT_TRUE(tdn_utils_clipboard_free_ptr(reinterpret_cast<unsigned char*>(text)));
    EXPECT_FALSE(tdn_utils_clipboard_free_ptr(reinterpret_cast<unsigned char*>(text))) << "a second free";

    tdn_utils_clipboard_set_data("data");
    EXPECT_STREQ(tdn_utils_clipboard_get_data(), "data");
}

TEST_F(OsServicesTest, ScriptsExchangeTextsThroughTheClipboard) {
    ASSERT_EQ(run("assert(td_utils.clipboard_set_text('run 7 \\u{e9}') == 1)\n"
                  "local text, n = td_utils.clipboard_get_text()\n"
                  "assert(text == 'run 7 \\u{e9}' and n == 8, text)\n"
                  "assert(td_utils.clipboard_set_text() == 0)\n"
                  "assert(td_utils.clipboard_set_text(12) == 1 and td_utils.clipboard_get_text() == '12')\n"
                  "local big = string.rep('0123456789', 7000)\n"
                  "assert(td_utils.clipboard_set_text(big) == 1)\n"
                  "local back, m = td_utils.clipboard_get_text()\n"
                  "assert(back == big and m == 70000)\n"),
              "");
    std::string gui;
    ASSERT_TRUE(tdc::clipboard::get_text(&gui));
    EXPECT_EQ(gui.size(), 70000u);
}

// A desktop whose dialogs answer a path the test sets (empty: cancelled).
class DialogDesktop : public test_fakes::ScriptedDesktop {
public:
    std::string answer;
    bool file_dialog(FileDialog kind, const std::string& filter, const std::string& default_path,
                     std::string* chosen) override {
        // Runs before the cancel check so that cancelled dialogs are recorded too. Its own result
        // is ignored, because `answer` alone decides.
        RecordingDesktop::file_dialog(kind, filter, default_path, chosen);
        if (answer.empty()) return false;
        *chosen = answer;
        return true;
    }
};

class DialogTest : public OsServicesTest {
protected:
    void SetUp() override {
        // The base installs its own desktop, so it has to run before `dialogs` replaces that one.
        // The inherited TearDown unsets the pointer before this member is destroyed.
        OsServicesTest::SetUp();
        os::set_desktop(&dialogs);
    }
    DialogDesktop dialogs;
};

TEST_F(DialogTest, DialogsAnswerTheChosenPathWithinTheirBuffer) {
    dialogs.answer = "/data/scene.xml";
    // Eight spare bytes behind the size the calls may fill; the 'Z' fill makes a write into them
    // visible.
    char path[kTdnDialogPathBytes + 8];
    std::memset(path, 'Z', sizeof(path));
    ASSERT_TRUE(tdn_utils_nfd_open_dialog("xml;png,jpg", dir.path().c_str(), path));
    EXPECT_STREQ(path, "/data/scene.xml");
    ASSERT_EQ(dialogs.requests().back(), "file_dialog open [xml;png,jpg] [" + dir.path().string() + "]");

    // 1500 characters do not fit into 1024 bytes: 1023 are kept, the terminator takes index 1023,
    // and index 1024 must still be 'Z'.
    dialogs.answer.assign(1500, 'p');
    std::memset(path, 'Z', sizeof(path));
    ASSERT_TRUE(tdn_utils_nfd_save_dialog(nullptr, "/new/file.txt", path));
    EXPECT_EQ(std::string(path), std::string(1023, 'p'));
    EXPECT_EQ(path[kTdnDialogPathBytes], 'Z') << "written past the 1024 bytes";
    EXPECT_EQ(dialogs.requests().back(), "file_dialog save [] [/new/file.txt]")
        << "a path to save may be new";

    // A path to open that is not there is left out.
    dialogs.answer = "/chosen";
    ASSERT_TRUE(tdn_utils_nfd_pick_folder("/no/such/folder", path));
    EXPECT_STREQ(path, "/chosen");
    EXPECT_EQ(dialogs.requests().back(), "file_dialog folder [] []");

    dialogs.answer.clear();
    // Filled again so that the empty string below proves a cancelled dialog still writes the
    // terminator.
    std::memset(path, 'Z', sizeof(path));
    EXPECT_FALSE(tdn_utils_nfd_open_dialog("", "", path));
    EXPECT_STREQ(path, "") << "cancelled";
    EXPECT_FALSE(tdn_utils_nfd_open_dialog("", "", nullptr));

    dialogs.answer = "/picked/a.png";
    EXPECT_EQ(eval("local p, ok = td_utils.nfd_open_dialog('png', '') return p .. '|' .. ok"),
              "/picked/a.png|1");
    // The 1023 character limit holds for scripts as well, and the cut path still counts as chosen.
    dialogs.answer.assign(1500, 'q');
    EXPECT_EQ(eval("local p, ok = td_utils.nfd_pick_folder('') return #p .. '|' .. ok"), "1023|1");
}

TEST_F(OsServicesTest, HeadlessDialogsAreRecordedAndCancelled) {
    os::RecordingDesktop headless;
    os::set_desktop(&headless);
    EXPECT_EQ(
        eval("local p, ok = td_utils.nfd_save_dialog('txt', '/tmp/x.txt') return '[' .. p .. ']' .. ok"),
        "[]0");
    EXPECT_EQ(eval("local p, ok = td_utils.nfd_pick_folder() return '[' .. p .. ']' .. ok"), "[]0");
    ASSERT_EQ(headless.requests().size(), 2u);
    EXPECT_EQ(headless.requests()[0], "file_dialog save [txt] [/tmp/x.txt]");
    // `headless` ends with this body, so the fixture's desktop goes back in first.
    os::set_desktop(&desktop);
}

TEST_F(OsServicesTest, VolumeCommandsSendTheirCodesToTheWindow) {
    void* native = reinterpret_cast<void*>(0x5150);
    // The window holds a pointer to the handle, so requests show the value 0x5150 and not the
    // address of `native`, which must outlive the calls.
    window->native_window = &native;
    // Commands match exactly: another case or a trailing space still sends, with code 0, and
    // answers true. Only empty and null send nothing.
    struct Case {
        const char* command;
        bool answer;
        const char* request;  // null: nothing sent
    } cases[] = {
        {"mute", true, "send_app_command 0x5150 8"},
        {"down", true, "send_app_command 0x5150 9"},
        {"up", true, "send_app_command 0x5150 10"},
        {"Mute", true, "send_app_command 0x5150 0"},
        {"up ", true, "send_app_command 0x5150 0"},
        {"", false, nullptr},
        {nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        // Without this the count of one below would include the requests of earlier rows.
        desktop.clear_requests();
        EXPECT_EQ(tdn_utils_win32_audio_volume_control(c.command), c.answer)
            << (c.command ? c.command : "null");
        const auto requests = desktop.requests();
        if (c.request) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0], c.request);
        } else {
            EXPECT_TRUE(requests.empty());
        }
    }
    desktop.clear_requests();
    ASSERT_EQ(run("td_utils.win32_audio_volume_control('up')"), "");
    ASSERT_EQ(desktop.requests().size(), 1u);
    EXPECT_EQ(desktop.requests()[0], "send_app_command 0x5150 10");
}

}  // namespace
