// What tordane --window's desktop answers the engine for its X11 windows: DPI and resizes from the
// X server, message boxes through zenity (a stub of the test's own, none, or the real one), and
// the display thread's handoff of requests from other threads.

#include "host_window_fixture.h"
// clang-format off
#include "display_tasks.h"
// clang-format on

#include <atomic>

namespace {

using namespace host_window_test;

// A scene whose FRAME script runs `body` once, on the first frame.
std::string once_scene(const char* title, int separate_render_thread, const std::string& body) {
    // The title is pasted into an XML attribute unescaped, so it must hold no quotes, ampersands
    // or angle brackets. The body sits in CDATA and may hold them, but not the sequence that ends
    // CDATA. The script sets the global `ran` before the body, so a later frame skips the body.
    return std::string(R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title=")") +
           title + R"(" width="320" height="200" separate_render_thread=")" +
           std::to_string(separate_render_thread) + R"(" />
  <script name="once" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
if not ran then
  ran = true
)" + body + R"(
end
]]></raw_data>
  </script>
</tordane>
)";
}

// The exact bytes expected around a box's text. The breaks are line feed before carriage return,
// and the tests compare whole strings, so the order matters.
std::string framed(const std::string& text) {
    return "========================\n\r\n\r" + text + "\n\r\n\r========================";
}

// The search resumes one character after the start of a match, so overlapping matches count too:
// "aa" is found twice in "aaa".
size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The stub records its arguments and ends with a chosen status, so one run checks both what zenity
// is given and how its exit status becomes the script's answer.
TEST_F(HostWindowTest, EachBoxStyleReachesZenityAsItsArguments) {
    const fs::path bin = dir_ / "bin";
    // The question is closed otherwise than by OK (1), and the next box zenity cannot show (5).
    write_stub_zenity(bin, {0, 0, 0, 1, 5, 0});
    // Six boxes for the six statuses above, in the same order: the first question meets status 1
    // and the second status 5. The last text is 5 x 14000 = 70,000 characters long.
    const std::string scene = once_scene("box probe", 1, R"(
td_utils.messagebox_info("plain <b>&amp;</b>")
td_utils.messagebox_warning("careful")
td_utils.messagebox_error("-broken")
print("question " .. td_utils.messagebox_question("go on?"))
print("question " .. td_utils.messagebox_question("again?"))
td_utils.messagebox_info(string.rep("long ", 14000))
)");
    std::ofstream(dir_ / "boxes.xml") << scene;
    // The stub's directory comes first on the path, so an installed zenity is not picked instead.
    // The three-frame limit ends the program without a close request.
    start(
        {"--window", "--verbose", "--frames", "3", "--app-name", "Box Probe", (dir_ / "boxes.xml").string()},
        {"PATH=" + bin.string() + ":/usr/bin:/bin"});
    // The window has to be found while the program still runs. After the exit only its number is
    // used, to check the argument that ties each box to it.
    const Window w = wait_window("box probe");
    ASSERT_NE(w, None) << output();
    ASSERT_EQ(tordane_.wait_exit(), 0) << output();

    const std::string modal = "--attach=" + std::to_string(w);
    // `kind` is taken by value, so each call extends its own copy. Vectors compare element by
    // element, which makes the order of the arguments part of the check: the style options first,
    // then the common ones.
    auto expected = [&](std::vector<std::string> kind, const std::string& text) {
        const std::vector<std::string> common{"--title=Box Probe", "--text=" + framed(text), "--no-markup",
                                              "--modal", modal};
        for (const std::string& a : common) kind.push_back(a);
        return kind;
    };
    EXPECT_EQ(stub_call(bin, 0), expected({"--info"}, "plain <b>&amp;</b>"));
    EXPECT_EQ(stub_call(bin, 1), expected({"--warning"}, "careful"));
    EXPECT_EQ(stub_call(bin, 2), expected({"--error"}, "-broken"));
    EXPECT_EQ(stub_call(bin, 3), expected({"--info", "--icon-name=dialog-question"}, "go on?"));
    EXPECT_EQ(stub_call(bin, 4), expected({"--info", "--icon-name=dialog-question"}, "again?"));
    std::string long_text;
    // Builds in C++ the same text that string.rep makes in the scene, to show that nothing was cut
    // off.
    for (int i = 0; i < 14000; ++i) long_text += "long ";
    EXPECT_EQ(stub_call(bin, 5), expected({"--info"}, long_text)) << "70,000 characters, whole";
    // There is no seventh call, so the box that failed with status 5 was not tried again.
    EXPECT_TRUE(stub_call(bin, 6).empty());

    const std::string out = output();
    // Status 1 still counts as a box that was shown, so "go on?" answers 1. Status 5 means no box
    // appeared, so "again?" answers 0. Each answer must be printed exactly once.
    EXPECT_EQ(count_of(out, "question 1"), 1u) << out;
    EXPECT_EQ(count_of(out, "question 0"), 1u) << "the box zenity could not show\n" << out;
    EXPECT_EQ(count_of(out, "was not shown: zenity ended with status 5"), 1u) << out;
    EXPECT_NE(out.find(framed("again?")), std::string::npos) << "its text on standard error\n" << out;
    EXPECT_EQ(out.find(framed("go on?")), std::string::npos) << "a box shown stays off the terminal";
}

TEST_F(HostWindowTest, WithoutZenityABoxGoesToStandardErrorAndAnswersNotShown) {
    // The search path given to the program is one empty directory, so zenity is not found even on
    // a machine that has it.
    const fs::path empty = dir_ / "no-programs";
    fs::create_directories(empty);
    const std::string scene = once_scene("no zenity", 0, R"(
td_utils.messagebox_info("first text")
print("question " .. td_utils.messagebox_question("second text"))
)");
    std::ofstream(dir_ / "boxes.xml") << scene;
    start({"--window", "--verbose", "--frames", "2", "--app-name", "Lone", (dir_ / "boxes.xml").string()},
          {"PATH=" + empty.string()});
    ASSERT_EQ(tordane_.wait_exit(), 0) << output();
    const std::string err = read_text(dir_ / "err.txt");
    // The text itself is looked for in the standard error file alone, with the application's name
    // in the line before it.
    for (const char* text : {"first text", "second text"})
        EXPECT_NE(err.find("tordane: message box \"Lone\":\n" + framed(text)), std::string::npos) << err;
    const std::string out = output();
    EXPECT_EQ(
        count_of(out, "the message box \"Lone\" was not shown: zenity is not on the program search path"), 2u)
        << "one trace a box\n"
        << out;
    // Only the question returns a value that the script prints, and 0 is the same answer as for a
    // zenity that fails to show its box.
    EXPECT_EQ(count_of(out, "question 0"), 1u) << out;
}

TEST_F(HostWindowTest, ZenityShowsTheQuestionAndReturnAnswersOne) {
    if (find_program("zenity").empty())
        GTEST_SKIP() << "zenity is not installed (scripts/setup.sh installs it)";
    const std::string scene = once_scene("real box", 1, R"(
print("question " .. td_utils.messagebox_question("Shall we?"))
)");
    std::ofstream(dir_ / "box.xml") << scene;
    // GTK's accessibility bus and settings would want a session's D-Bus.
    start({"--window", "--verbose", "--frames", "3", (dir_ / "box.xml").string()},
          {"NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory"});
    ASSERT_NE(wait_window("real box"), None) << output();
    // Declared outside the lambda so that the window found by the last poll is still at hand for
    // the focus below.
    Window box = None;
    ASSERT_TRUE(eventually([&] { return (box = find_zenity_window(x_)) != None; })) << output();
    // The call blocks the script, so its print can only come after the box is answered.
    EXPECT_EQ(output().find("question "), std::string::npos) << "the script waits for the box";

    // The X server sends key events to the window with the focus, so the box needs it before
    // Return is faked.
    XSetInputFocus(x_, box, RevertToParent, CurrentTime);
    const KeyCode enter = XKeysymToKeycode(x_, XK_Return);
    // The dialog reads keys once it is drawn: Return again until it answers.
    EXPECT_TRUE(eventually([&] {
        // Press and release go out together, so each retry is a whole keystroke and leaves no key
        // held down.
        XTestFakeKeyEvent(x_, enter, True, CurrentTime);
        XTestFakeKeyEvent(x_, enter, False, CurrentTime);
        XFlush(x_);
        // Gives the dialog time to close and the script time to print before the output is checked
        // and another Return is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return output().find("question ") != std::string::npos;
    })) << output();
    // The loop above stops at either answer. This line tells them apart, so a 0 fails here at
    // once.
    EXPECT_NE(output().find("question 1"), std::string::npos) << output();
    EXPECT_EQ(tordane_.wait_exit(), 0) << output();
}

// A script's resize reaches the X window and the engine, on the display's thread when frames have a
// thread of their own; the DPI is the X server's, from Xft.dpi when the session sets it.
TEST_F(HostWindowTest, ResizesAndDpiAreTheXServers) {
    // The root window's property from which X clients read the session's resources, Xft.dpi among
    // them.
    const Atom resources = XInternAtom(x_, "RESOURCE_MANAGER", False);
    struct Case {
        int separate;
        const char* resources;  // null: none
        int dpi;
    };
    // The first two cases remove the property and expect the server's own DPI with and without a
    // render thread. The third expects 144 from the resource instead.
    const Case cases[] = {{1, nullptr, kServerDpi}, {0, nullptr, kServerDpi}, {1, "Xft.dpi:\t144\n", 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.separate ? "render thread" : "one thread") +
                     (c.resources ? ", Xft.dpi" : ""));
        if (c.resources)
            XChangeProperty(x_, DefaultRootWindow(x_), resources, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(c.resources),
                            static_cast<int>(std::strlen(c.resources)));
        else
            XDeleteProperty(x_, DefaultRootWindow(x_), resources);
        // The program under test has its own X connection. Waiting here until the server has
        // handled the change ensures that it starts with the new property in place.
        XSync(x_, False);
        // The size is read back in the same frame, right after the resize, so the call must not
        // return before the engine knows the new size.
        const std::string scene = once_scene("resize probe", c.separate, R"(
local mx, my = td_utils.get_dpi_for_monitor(0)
local vx, vy = td_utils.get_dpi_for_monitor_v2()
print(string.format("dpi %d %d %d %d %d %d", td_utils.get_system_dpi(), td_utils.get_dpi_for_window(0), mx, my, vx, vy))
local dw, dh = td_utils.get_desktop_resolution()
print(string.format("display %d %d", dw, dh))
print("resized " .. td_utils.window_resize(0, 640, 480, 0, 96))
local w, h = td_window.get_size(0)
print(string.format("engine size %d %d", w, h))
)");
        const fs::path file = dir_ / ("resize" + std::to_string(c.separate) + ".xml");
        // The temporary stream closes at the end of this statement, so the scene is fully on disk
        // before the program starts.
        std::ofstream(file) << scene;
        start({"--window", "--verbose", file.string()});
        const Window w = wait_window("resize probe");
        ASSERT_NE(w, None) << output();
        // The script prints this line last, so once it shows, the earlier lines have been printed
        // too.
        ASSERT_TRUE(wait_output("engine size")) << output();
        const std::string d = std::to_string(c.dpi);
        EXPECT_TRUE(wait_output("dpi " + d + " " + d + " " + d + " " + d + " " + d + " " + d)) << output();
        EXPECT_TRUE(wait_output("display 1024 768")) << output();
        EXPECT_TRUE(wait_output("resized 1")) << output();
        EXPECT_TRUE(wait_output("engine size 640 480")) << output();
        XWindowAttributes a;
        // Asks the X server for the window's real size, apart from what the engine reports. It is
        // 640 by 480 in the 144 DPI case as well, so the request is not scaled.
        ASSERT_TRUE(XGetWindowAttributes(x_, w, &a));
        EXPECT_EQ(a.width, 640);
        EXPECT_EQ(a.height, 480);
        close(w);
        EXPECT_EQ(tordane_.wait_exit(), 0) << output();
        EXPECT_EQ(output().find(" ERROR "), std::string::npos) << output();
    }
    // The last case leaves the property set, so it is taken off the root window again.
    XDeleteProperty(x_, DefaultRootWindow(x_), resources);
    XSync(x_, False);
}

// The system information demo in a window: its report once a second, dropped files listed in a
// box, and R resizing its window.
TEST_F(HostWindowTest, TheSystemInfoDemoListsDroppedFilesAndResizesOnR) {
    const fs::path bin = dir_ / "bin";
    write_stub_zenity(bin, {0});
    start({"--window", "--verbose", "--app-name", "Info", std::string(TDN_DEMOS_DIR) + "/system_info.xml"},
          {"PATH=" + bin.string() + ":/usr/bin:/bin"});
    const Window w = wait_window("system info");
    ASSERT_NE(w, None) << output();
    EXPECT_TRUE(wait_output("monitor dpi " + std::to_string(kServerDpi) + " x " + std::to_string(kServerDpi)))
        << output();
    EXPECT_TRUE(wait_output(" fps (avg ")) << output();

    EXPECT_TRUE(drop_files(w, "file:///tmp/one.txt\r\nfile:///tmp/two%20words.txt\r\n"));
    // The drop is handled in another process, so the test polls until the stub has recorded a
    // call.
    EXPECT_TRUE(eventually([&] { return !stub_call(bin, 0).empty(); })) << output();
    const std::vector<std::string> call = stub_call(bin, 0);
    // Guards the indexing below: element 0 is the style, 1 the title and 2 the text.
    ASSERT_GE(call.size(), 3u);
    EXPECT_EQ(call[0], "--info");
    // The list of URIs arrives as plain paths, one on each line, with %20 turned into a space.
    EXPECT_EQ(call[2], "--text=" + framed("dropped:\n/tmp/one.txt\n/tmp/two words.txt"));

    XSetInputFocus(x_, w, RevertToParent, CurrentTime);
    const KeyCode r = XKeysymToKeycode(x_, XK_r);
    // The key stays down until the new size is seen and is released only then, so the press cannot
    // fall between two frames.
    XTestFakeKeyEvent(x_, r, True, CurrentTime);
    XFlush(x_);
    EXPECT_TRUE(eventually([&] {
        XWindowAttributes a;
        return XGetWindowAttributes(x_, w, &a) && a.width == 640 && a.height == 480;
    })) << output();
    XTestFakeKeyEvent(x_, r, False, CurrentTime);
    XFlush(x_);
    close(w);
    EXPECT_EQ(tordane_.wait_exit(), 0) << output();
    EXPECT_EQ(output().find(" ERROR "), std::string::npos) << output();
}

// The handoff itself, with threads of the test's own standing in for the script and the event loop.
TEST(HostDisplayTasks, RequestsRunOnTheOwnerWhileItServesAndAreRefusedOtherwise) {
    // A short limit, because one step below waits for it to run out.
    host::DisplayTasks tasks(std::chrono::milliseconds(300));
    const std::thread::id owner = std::this_thread::get_id();
    std::thread::id ran_on;
    // This thread made the object and so owns it. Its own request runs even though serve(true) has
    // not been called.
    EXPECT_TRUE(tasks.run([&] { ran_on = std::this_thread::get_id(); })) << "the owner runs its own at once";
    EXPECT_EQ(ran_on, owner);

    // The pointers are captured by value because the returned thread outlives this call. What they
    // point to, like `tasks` and `ran_on`, belongs to the test and lives until the threads are
    // joined.
    auto from_another_thread = [&](std::atomic<bool>* answer, std::atomic<int>* runs) {
        return std::thread([&tasks, answer, runs, &ran_on] {
            answer->store(tasks.run([&] {
                ran_on = std::this_thread::get_id();
                runs->fetch_add(1);
            }));
        });
    };
    // Starts as true, so that the false expected next can only come from the refused request.
    std::atomic<bool> answer{true};
    std::atomic<int> runs{0};
    from_another_thread(&answer, &runs).join();
    EXPECT_FALSE(answer.load()) << "nobody serves";
    EXPECT_EQ(runs.load(), 0);

    tasks.serve(true);
    // Reset to the id of no thread, so the owner's id found later must come from the new request.
    ran_on = {};
    std::thread asking = from_another_thread(&answer, &runs);
    pollfd wake{tasks.wake_fd(), POLLIN, 0};
    EXPECT_EQ(poll(&wake, 1, 5000), 1) << "the request wakes the owner";
    // The request runs inside this call, on the calling thread. Joining first would leave the
    // asker waiting for an owner that is itself blocked, until the limit refuses it.
    tasks.run_waiting();
    asking.join();
    EXPECT_TRUE(answer.load());
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(ran_on, owner);

    // Not taken up in time: withdrawn, and never run later.
    std::thread late = from_another_thread(&answer, &runs);
    // The owner deliberately does nothing until the asker has given up. Running the waiting
    // requests afterwards must leave the count at 1.
    late.join();
    EXPECT_FALSE(answer.load());
    tasks.run_waiting();
    EXPECT_EQ(runs.load(), 1);

    // The loop ends while a request waits: refused.
    std::thread refused = from_another_thread(&answer, &runs);
    // Waits until the request is really queued. If serving ended earlier, the request would be
    // refused on arrival, which the first step already covers.
    EXPECT_EQ(poll(&wake, 1, 5000), 1);
    tasks.serve(false);
    refused.join();
    EXPECT_FALSE(answer.load());
    tasks.run_waiting();
    EXPECT_EQ(runs.load(), 1);
}

// Many threads ask at once while the owner loops: each request runs once, on the owner.
TEST(HostDisplayTasks, ConcurrentRequestsEachRunOnceOnTheOwner) {
    host::DisplayTasks tasks;
    // Must come before the threads start, or their first requests would be refused.
    tasks.serve(true);
    const std::thread::id owner = std::this_thread::get_id();
    constexpr int kThreads = 4, kEach = 50;
    // A plain int is enough because the requests run on this thread, while `answered` is atomic
    // because the asking threads count it.
    int runs = 0;  // the owner's alone
    bool elsewhere = false;
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // Each run() blocks until its request is settled, so at most four requests wait at a
            // time, out of 4 x 50 = 200.
            for (int i = 0; i < kEach; ++i)
                if (tasks.run([&] {
                        ++runs;
                        elsewhere = elsewhere || std::this_thread::get_id() != owner;
                    }))
                    answered.fetch_add(1);
        });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline turns a lost request into a failed check rather than an endless loop.
    while (answered.load() < kThreads * kEach && std::chrono::steady_clock::now() < end) {
        pollfd wake{tasks.wake_fd(), POLLIN, 0};
        // The short timeout matters at the end: the last answers are counted after the last
        // wake-up, so the loop has to look at the count again without one.
        poll(&wake, 1, 10);
        tasks.run_waiting();
    }
    // Ends serving before the joins, so that after a missed deadline the threads still asking are
    // refused and can finish.
    tasks.serve(false);
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered.load(), kThreads * kEach);
    // Compared with `answered`, this finds a request that ran twice or was reported as done
    // without running: both must be 200.
    EXPECT_EQ(runs, kThreads * kEach);
    EXPECT_FALSE(elsewhere);
}

}  // namespace
