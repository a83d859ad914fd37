// The file browser: its model over a directory the test makes (order, filters, entering and going
// up, an unreadable directory, names with spaces and non-ASCII characters), and its dialog picking
// a file by a double-click on its row.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gui-images-fonts/gui_draw_fixture.h"
#include "tdc/imgui_file_browser.h"
#include "tdn/imgui_tables.h"

namespace gui_draw_test {
namespace {

namespace fs = std::filesystem;

// A directory of the test: sub directories "b_dir" and "a dir", files "z.PNG", "b.png",
// "c.txt", "photo é.png" and "a.jpeg".
class BrowserDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        root_ = fs::temp_directory_path() / ("tdn_browser_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "b_dir" / "inner");
        fs::create_directories(root_ / "a dir");
        for (const char* name : {"z.PNG", "b.png", "c.txt", "photo \xc3\xa9.png", "a.jpeg"}) {
            // Each file holds its own name, so its size is known from the name: "b.png" has 5
            // bytes.
            std::ofstream f(root_ / name);
            f << name;
        }
    }
    void TearDown() override {
        std::error_code ec;
        // The unreadable-directory test leaves "locked" with mode 0, and remove_all could not list
        // it without these rights. In the other tests the path does not exist; the error code
        // takes that failure instead of an exception.
        fs::permissions(root_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }
    // Puts the entries in one line, "|" between them and "/" after a directory, so that a single
    // comparison checks order, kind and completeness.
    static std::string names(const tdc::imgui::BrowserModel& m) {
        std::string out;
        for (const auto& e : m.entries()) out += (out.empty() ? "" : "|") + e.name + (e.directory ? "/" : "");
        return out;
    }
    fs::path root_;
};

TEST_F(BrowserDir, EntriesAreDirectoriesFirstThenFilesEachByName) {
    tdc::imgui::BrowserModel m;
    std::string why;
    ASSERT_TRUE(m.set_directory(root_.string(), &why)) << why;
    EXPECT_EQ(names(m), "a dir/|b_dir/|a.jpeg|b.png|c.txt|photo \xc3\xa9.png|z.PNG");
    for (const auto& e : m.entries())
        if (e.name == "b.png") {
            // The date depends on when the test runs, so just its length is checked, while the
            // size is exact.
            EXPECT_EQ(e.size, 5u);
            EXPECT_EQ(e.date.size(), 16u);
        }
    // Into a directory by name, and up again.
    ASSERT_TRUE(m.enter("b_dir"));
    EXPECT_EQ(m.directory(), (root_ / "b_dir").string());
    EXPECT_EQ(names(m), "inner/");
    // The up() that follows must land in root_, which also shows that the failed enter left the
    // model in b_dir.
    EXPECT_FALSE(m.enter("nothing"));
    ASSERT_TRUE(m.up());
    EXPECT_EQ(m.directory(), root_.string());
    // A file, a missing path and an empty text leave the directory as it was.
    for (const std::string& bad : {(root_ / "b.png").string(), (root_ / "missing").string(), std::string()}) {
        EXPECT_FALSE(m.set_directory(bad, &why)) << bad;
        EXPECT_EQ(m.directory(), root_.string());
    }
}

TEST_F(BrowserDir, FiltersNarrowTheFilesWithoutCase) {
    tdc::imgui::BrowserModel m;
    ASSERT_TRUE(m.set_directory(root_.string(), nullptr));
    struct Case {
        const char* filter;
        const char* shown;
    };
    // "png", ".png" and "*.png" mean the same, and case is ignored on both sides: "png" finds
    // z.PNG and "JPEG" finds a.jpeg. Directories pass each filter, so even "..png", which no file
    // name ends with, leaves the two of them.
    const Case cases[] = {
        {"png", "a dir/|b_dir/|b.png|photo \xc3\xa9.png|z.PNG"},
        {".png", "a dir/|b_dir/|b.png|photo \xc3\xa9.png|z.PNG"},
        {"*.png", "a dir/|b_dir/|b.png|photo \xc3\xa9.png|z.PNG"},
        {"JPEG", "a dir/|b_dir/|a.jpeg"},
        {"", "a dir/|b_dir/|a.jpeg|b.png|c.txt|photo \xc3\xa9.png|z.PNG"},
        {"*", "a dir/|b_dir/|a.jpeg|b.png|c.txt|photo \xc3\xa9.png|z.PNG"},
        {"..png", "a dir/|b_dir/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // One model serves all the cases. Clearing must bring the full list back, or the filter of
        // an earlier case would still narrow this one.
        m.clear_filters();
        EXPECT_EQ(names(m), "a dir/|b_dir/|a.jpeg|b.png|c.txt|photo \xc3\xa9.png|z.PNG");
        m.add_filter(c.filter);
        EXPECT_EQ(names(m), c.shown);
    }
    // The filters are one list: "png" and "*.png" are one; the first added is chosen.
    m.clear_filters();
    m.add_filter("png");
    m.add_filter("*.png");
    m.add_filter("txt");
    EXPECT_EQ(m.filters(), (std::vector<std::string>{".png", ".txt"}));
    // Index 1 is ".txt", because "*.png" was merged into the first filter and took no place of its
    // own.
    m.choose_filter(1);
    EXPECT_EQ(names(m), "a dir/|b_dir/|c.txt");
    // An index past the list does not keep the earlier choice of 1; it leaves none chosen,
    // reported as -1.
    m.choose_filter(7);
    EXPECT_EQ(m.chosen_filter(), -1);
}

TEST_F(BrowserDir, AnUnreadableDirectoryListsNothingAndSaysWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
    // The inner directory makes sure that an empty listing comes from the missing rights and not
    // from an empty directory.
    fs::create_directories(root_ / "locked" / "x");
    ::chmod((root_ / "locked").c_str(), 0);
    tdc::imgui::BrowserModel m;
    // Mode 0 on a directory does not hide that it is one, so setting it succeeds. The failure to
    // list it is reported by error() instead.
    ASSERT_TRUE(m.set_directory((root_ / "locked").string(), nullptr));
    EXPECT_TRUE(m.entries().empty());
    EXPECT_FALSE(m.error().empty());
}

class GuiFileBrowser : public GuiDrawTest {
protected:
    void SetUp() override {
        GuiDrawTest::SetUp();
        // The prefix differs from the one in BrowserDir, so the two fixtures do not share a
        // directory even within one process.
        root_ = fs::temp_directory_path() / ("tdn_browser_view_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "sub");
        for (const char* name : {"first.png", "second.png", "notes.txt"}) std::ofstream(root_ / name) << name;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
        GuiDrawTest::TearDown();
    }
    fs::path root_;
};

TEST_F(GuiFileBrowser, ADoubleClickOnAFileRowPicksItUntilTheNextOpen) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    EXPECT_EQ(values("return td_imgui.file_browser_get_selected(), td_imgui.file_browser_has_selected()"),
              "nil 0");
    // The path is pasted into a Lua string in single quotes, so it must hold no quote or
    // backslash.
    lua.run(
        "td_imgui.file_browser_init(4) td_imgui.file_browser_set_title('pick') "
        "td_imgui.file_browser_set_current_directory('" +
        root_.string() +
        "') "
        "td_imgui.file_browser_add_type_filter('png') td_imgui.file_browser_open()");
    EXPECT_EQ(values("return td_imgui.file_browser_is_opened()"), "1");
    const std::string display = "td_imgui.file_browser_display(500, 300)";
    // The rows have to be drawn before their rectangles can be asked for, and the click position
    // below is taken from such a rectangle.
    frame(display);
    frame(display);
    float rect[4] = {};
    ASSERT_TRUE(tdc::imgui::file_browser_row_rect("second.png", rect));
    // Aims 10 pixels in from the row's left edge and halfway between its top and bottom: edges at
    // 100 and 120 would give y = 110.
    const int x = static_cast<int>(rect[0] + 10), y = static_cast<int>((rect[1] + rect[3]) / 2);
    // Hover, press, release: one full click, which must not pick anything yet. The button has to
    // be seen up between the two presses, or they would count as one long press.
    frame(display, "", x, y, false);
    frame(display, "", x, y, true);
    frame(display, "", x, y, false);
    EXPECT_EQ(values("return td_imgui.file_browser_has_selected()"), "0");
    frame(display, "", x, y, true);
    frame(display, "", x, y, false);
    // The second click picks the file and closes the dialog in one go; the selection is the full
    // path, not the row's name.
    EXPECT_EQ(values("return td_imgui.file_browser_has_selected(), td_imgui.file_browser_is_opened(), "
                     "td_imgui.file_browser_get_selected()"),
              "1 0 " + (root_ / "second.png").string());
    // The filter hid the text file.
    EXPECT_FALSE(tdc::imgui::file_browser_row_rect("notes.txt", rect));
    // Opening again forgets the earlier pick, so a script cannot mistake it for a new one.
    lua.run("td_imgui.file_browser_open()");
    EXPECT_EQ(values("return td_imgui.file_browser_has_selected(), td_imgui.file_browser_get_selected()"),
              "0 nil");
}

TEST_F(GuiFileBrowser, TheModalDialogEntersADirectoryAndTheHostClosesIt) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init() td_imgui.file_browser_init(0) td_imgui.file_browser_set_current_directory('" +
            root_.string() + "') td_imgui.file_browser_open()");
    frame("td_imgui.file_browser_display(400, 300)");
    frame("td_imgui.file_browser_display(400, 300)");
    float rect[4] = {};
    ASSERT_TRUE(tdc::imgui::file_browser_row_rect("notes.txt", rect));
    // Reuses rect, so this call must come last: the click below has to land on "sub" and not on
    // "notes.txt".
    ASSERT_TRUE(tdc::imgui::file_browser_row_rect("sub", rect));
    EXPECT_EQ(values("return td_imgui.file_browser_is_opened()"), "1");
    // A double-click on the directory enters it.
    const int x = static_cast<int>(rect[0] + 10), y = static_cast<int>((rect[1] + rect[3]) / 2);
    // One hover frame, then press and release twice, which makes the double-click.
    for (bool down : {false, true, false, true, false})
        frame("td_imgui.file_browser_display(400, 300)", "", x, y, down);
    // "sub" is empty, so the lost row shows that the listing changed. The dialog stays open
    // without a selection, because entering a directory is no pick.
    EXPECT_FALSE(tdc::imgui::file_browser_row_rect("notes.txt", rect));
    EXPECT_EQ(values("return td_imgui.file_browser_is_opened(), td_imgui.file_browser_has_selected()"),
              "1 0");
    tdn_imgui_file_browser_close();
    EXPECT_EQ(values("return td_imgui.file_browser_is_opened()"), "0");
}

TEST_F(GuiFileBrowser, BadInputIsTracedAndChangesNothing) {
    ASSERT_NE(create(), 0u);
    // Runs before init on purpose: without a GUI context the call must be traced and must not
    // crash.
    lua.run("td_imgui.file_browser_open()");
    EXPECT_TRUE(traced("no GUI context"));
    lua.run("td_imgui.init() td_imgui.file_browser_set_current_directory('" + root_.string() + "')");
    // The values are Lua source text, hence the quotes inside the strings; nil stands without
    // them. They cover a file, a missing path, an empty text and no text.
    for (const std::string& bad : {"'" + (root_ / "first.png").string() + "'", std::string("'/no/such/dir'"),
                                   std::string("''"), std::string("nil")}) {
        SCOPED_TRACE(bad);
        // The four values give the same message, so each round starts from a reset.
        tdn::failure_traces_reset();
        lua.run("td_imgui.file_browser_set_current_directory(" + bad + ")");
        EXPECT_TRUE(traced("is no directory to browse"));
    }
    // 64 is 0x40, and the trace names this bit alone: the 4 beside it is accepted.
    lua.run(
        "td_imgui.file_browser_init(4 + 64) td_imgui.file_browser_add_type_filter(nil) "
        "td_imgui.file_browser_open()");
    EXPECT_TRUE(traced("browser flags 0x40"));
    EXPECT_TRUE(traced("no filter text"));
    tdn::failure_traces_reset();
    lua.run("td_imgui.file_browser_display(0, 0)");
    EXPECT_TRUE(traced("outside a GUI frame"));
    frame("td_imgui.file_browser_display(0, 0)");
    float rect[4];
    // A row for first.png shows that root_ is still the directory after the four refused ones and
    // the later init, and that the nil filter hides nothing.
    EXPECT_TRUE(tdc::imgui::file_browser_row_rect("first.png", rect));
    // A filter past the cap is refused, not dropped unseen; one already held is no new filter.
    lua.run("for i = 1, " + std::to_string(tdc::imgui::kMaxBrowserFilters) +
            " do td_imgui.file_browser_add_type_filter('x' .. i) end "
            "td_imgui.file_browser_add_type_filter('x1')");
    EXPECT_FALSE(traced("type filters are held"));
    lua.run("td_imgui.file_browser_add_type_filter('one_more')");
    EXPECT_TRUE(traced("type filters are held: \"one_more\" is not added"));
}

}  // namespace
}  // namespace gui_draw_test
