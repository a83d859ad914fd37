// tordane --window's file dialogs: zenity's file selection, its arguments and the path it prints,
// through a zenity of the test's own.

#include "host_window_fixture.h"

namespace {

using namespace host_window_test;

TEST_F(HostWindowTest, FileDialogsAskZenityAndAnswerThePathItPrints) {
    const fs::path bin = dir_ / "bin";
    const fs::path docs = dir_ / "docs";
    fs::create_directories(docs);
    // 1501 characters with the slash; the script must report a length of 1023 for it.
    const std::string long_path = "/" + std::string(1500, 'l');
    // One entry per call, in the script's order: the second exits with 1, so its printed "ignored"
    // must come back as an empty path and 0.
    write_stub_zenity(bin, {0, 1, 0}, {docs.string() + "/scene.xml", "ignored", long_path});
    // The raw string is closed and reopened to splice the path in, so a parenthesis directly
    // before a double quote in the Lua text would end it early.
    std::ofstream(dir_ / "dialogs.xml") << R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="dialog probe" width="320" height="200" />
  <script name="once" run_mode="INIT" language="LUA">
    <raw_data><![CDATA[
local p, ok = td_utils.nfd_open_dialog("xml;png, .jpg;*.tar.gz", ")" +
                                               docs.string() + R"(")
print("open [" .. p .. "] " .. ok)
p, ok = td_utils.nfd_save_dialog("", "-new.txt")
print("save [" .. p .. "] " .. ok)
p, ok = td_utils.nfd_pick_folder("")
print("folder " .. #p .. " " .. ok)
]]></raw_data>
  </script>
</tordane>
)";
    // The stub's directory comes first in PATH, so it is found before an installed zenity.
    start({"--window", "--verbose", "--frames", "2", (dir_ / "dialogs.xml").string()},
          {"PATH=" + bin.string() + ":/usr/bin:/bin"});
    ASSERT_EQ(tordane_.wait_exit(), 0) << output();
    // Semicolons separate filters and commas the patterns within one: "png, .jpg" becomes "*.png
    // *.jpg", while "*.tar.gz" stays as written. The directory gains a trailing slash.
    EXPECT_EQ(stub_call(bin, 0),
              (std::vector<std::string>{"--file-selection", "--filename=" + docs.string() + "/",
                                        "--file-filter=*.xml", "--file-filter=*.png *.jpg",
                                        "--file-filter=*.tar.gz"}));
    // An empty filter adds no --file-filter, and the name's leading dash stays inside the
    // --filename argument.
    EXPECT_EQ(stub_call(bin, 1),
              (std::vector<std::string>{"--file-selection", "--save", "--filename=-new.txt"}));
    EXPECT_EQ(stub_call(bin, 2), (std::vector<std::string>{"--file-selection", "--directory"}));
    const std::string out = output();
    EXPECT_NE(out.find("open [" + docs.string() + "/scene.xml] 1"), std::string::npos) << out;
    EXPECT_NE(out.find("save [] 0"), std::string::npos) << "cancelled\n" << out;
    EXPECT_NE(out.find("folder 1023 1"), std::string::npos) << "cut to the buffer\n" << out;
}

// The real zenity: Return accepts the path the dialog starts with.
TEST_F(HostWindowTest, ZenitysFileSelectionAnswersThePathAcceptedWithReturn) {
    if (find_program("zenity").empty())
        GTEST_SKIP() << "zenity is not installed (scripts/setup.sh installs it)";
    const fs::path existing = dir_ / "notes.txt";
    std::ofstream(existing) << "notes";
    // Only named, not created: the save dialog has to accept a path that does not exist yet.
    const fs::path fresh = dir_ / "fresh.txt";
    // A FRAME script runs again in each frame, so the global "ran" keeps the dialogs to the first
    // one.
    std::ofstream(dir_ / "real.xml") << R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="real dialog" width="320" height="200" separate_render_thread="1" />
  <script name="once" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
if not ran then
  ran = true
  local p, ok = td_utils.nfd_open_dialog("txt", ")" +
                                            existing.string() + R"(")
  print("opened [" .. p .. "] " .. ok)
  p, ok = td_utils.nfd_save_dialog("", ")" + fresh.string() +
                                            R"(")
  print("saved [" .. p .. "] " .. ok)
end
]]></raw_data>
  </script>
</tordane>
)";
    // GTK's accessibility bus and settings would want a session's D-Bus.
    start({"--window", "--verbose", "--frames", "3", (dir_ / "real.xml").string()},
          {"NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory"});
    ASSERT_NE(wait_window("real dialog"), None) << output();
    const KeyCode enter = XKeysymToKeycode(x_, XK_Return);
    // Same order as in the script, whose save dialog opens only after the open dialog has
    // returned.
    for (const std::string& expected :
         {"opened [" + existing.string() + "] 1", "saved [" + fresh.string() + "] 1"}) {
        Window dialog = None;
        ASSERT_TRUE(eventually([&] { return (dialog = find_zenity_window(x_)) != None; })) << output();
        // The dialog reads keys once it is drawn: Return again until it answers.
        EXPECT_TRUE(eventually([&] {
            // Looked up anew in each round, since an earlier Return may have closed the dialog.
            if ((dialog = find_zenity_window(x_)) != None) {
                // XTest keys go to whichever window has the focus.
                XSetInputFocus(x_, dialog, RevertToParent, CurrentTime);
                XTestFakeKeyEvent(x_, enter, True, CurrentTime);
                XTestFakeKeyEvent(x_, enter, False, CurrentTime);
                // Sends the buffered requests now; otherwise they could sit in Xlib's queue during
                // the sleep.
                XFlush(x_);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return output().find(expected) != std::string::npos;
        })) << output();
    }
    EXPECT_EQ(tordane_.wait_exit(), 0) << output();
}

}  // namespace
