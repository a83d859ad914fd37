// tordane --window's clipboard is the display's CLIPBOARD selection: another client (xclip) reads
// what a script set and a script reads what that client set.

#include "host_window_fixture.h"

namespace {

using namespace host_window_test;

// Runs xclip with the arguments against the test's X server, its input piped from `input` (a
// command line of the test's own); its standard output.
std::string xclip(const std::string& display, const std::string& args, const std::string& input = "true") {
    std::string out;
    if (FILE* p = popen((input + " | DISPLAY=" + display + " xclip " + args).c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof(buffer), p)) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

TEST_F(HostWindowTest, TheClipboardIsTheDisplaysSelection) {
    if (find_program("xclip").empty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    std::ofstream(dir_ / "clip.xml") << R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="clipboard probe" width="320" height="200" separate_render_thread="1" />
  <script name="clip" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
frames = (frames or 0) + 1
if frames == 2 then
  td_utils.clipboard_set_text("h\u{e9}llo")
  print("offered")
end
if frames > 2 and frames % 10 == 0 then
  local text = td_utils.clipboard_get_text()
  if text ~= last then print("clipboard [" .. text .. "]") last = text end
end
]]></raw_data>
  </script>
</tordane>
)";
    start({"--window", "--verbose", "--seconds", "60", (dir_ / "clip.xml").string()});
    const Window w = wait_window("clipboard probe");
    ASSERT_NE(w, None) << output();
    ASSERT_TRUE(wait_output("offered")) << output();
    std::string pasted;
    EXPECT_TRUE(eventually([&] {
        pasted = xclip(server_->display(), "-selection clipboard -o");
        return pasted == "h\xc3\xa9llo";
    })) << pasted;
    // xclip keeps the selection until it served one request.
    xclip(server_->display(), "-selection clipboard -i -loops 1", "printf 'from xclip'");
    EXPECT_TRUE(wait_output("clipboard [from xclip]")) << output();
    close(w);
    EXPECT_EQ(tordane_.wait_exit(), 0) << output();
}

}  // namespace
