#pragma once
// tordane --window run by the host-window tests: a virtual X server (Xvfb) of the test program's
// own, tordane as a child process in a directory of the test's own, and what the tests ask of the
// X server about its windows.

// Before Xlib, whose None macro would clash with GoogleTest's own None.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace host_window_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Rgb = std::array<int, 3>;

inline constexpr auto kPatience = std::chrono::seconds(20);  // sanitizers make everything slower

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls until `done` holds or the patience runs out.
inline bool eventually(const std::function<bool()>& done) {
    const Clock::time_point end = Clock::now() + kPatience;
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

inline std::string find_program(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return {};
}

// The arguments a stub zenity was called with, one file per call; empty when there was no such call.
inline std::vector<std::string> stub_call(const fs::path& dir, int index) {
    const std::string raw = read_text(dir / ("call" + std::to_string(index)));
    std::vector<std::string> args;
    size_t begin = 0;
    for (size_t end = raw.find('\0'); end != std::string::npos; end = raw.find('\0', begin)) {
        args.push_back(raw.substr(begin, end - begin));
        begin = end + 1;
    }
    return args;
}

// A zenity of the test's own: it writes its arguments into call<N> of its directory, prints the
// N-th of `printed` (when there is one) as the chosen path and exits with the N-th status of
// `statuses`.
inline void write_stub_zenity(const fs::path& bin, const std::vector<int>& statuses,
                              const std::vector<std::string>& printed = {}) {
    fs::create_directories(bin);
    std::string cases;
    for (size_t i = 0; i < statuses.size(); ++i)
        cases += "  " + std::to_string(i) + ") " +
                 (i < printed.size() ? "printf '%s\\n' '" + printed[i] + "'; " : "") + "exit " +
                 std::to_string(statuses[i]) + " ;;\n";
    const fs::path stub = bin / "zenity";
    std::ofstream(stub) << "#!/bin/sh\n"
                           "dir=$(dirname \"$0\")\n"
                           "n=$(cat \"$dir/count\" 2>/dev/null || echo 0)\n"
                           "printf '%s\\0' \"$@\" > \"$dir/call$n\"\n"
                           "echo $((n + 1)) > \"$dir/count\"\n"
                           "case $n in\n"
                        << cases << "esac\nexit 0\n";
    fs::permissions(stub, fs::perms::owner_all);
}

// The top-level window whose class is zenity's.
inline Window find_zenity_window(Display* x) {
    Window found = None;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XClassHint hint{};
        XWindowAttributes a;
        if (!XGetClassHint(x, children[i], &hint)) continue;
        if (hint.res_name && strcasecmp(hint.res_name, "zenity") == 0 &&
            XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    if (children) XFree(children);
    return found;
}

// A process of the test's own; killed when it is still running at the end.
class Child {
public:
    // Runs `args` in `dir` with the environment less DISPLAY, plus `display` when it is not
    // empty, and with the variables of `extra` ("NAME=value") in place of their own; output into
    // out.txt and err.txt of the directory.
    bool start(const std::vector<std::string>& args, const fs::path& dir, const std::string& display,
               const std::vector<std::string>& extra = {}) {
        auto replaced = [&](const char* variable) {
            const char* equals = std::strchr(variable, '=');
            const size_t length = equals ? static_cast<size_t>(equals - variable + 1) : std::strlen(variable);
            if (std::strncmp(variable, "DISPLAY=", 8) == 0) return true;
            for (const std::string& e : extra)
                if (e.compare(0, length, variable, length) == 0) return true;
            return false;
        };
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!replaced(*e)) env.emplace_back(*e);
        if (!display.empty()) env.push_back("DISPLAY=" + display);
        env.insert(env.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string out = (dir / "out.txt").string();
        const std::string err = (dir / "err.txt").string();
        stop();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // gone with the test, however it ends
            if (chdir(dir.c_str()) != 0) _exit(127);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0) _exit(127);
            dup2(o, STDOUT_FILENO);
            dup2(e, STDERR_FILENO);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return pid_ > 0;
    }

    // The exit status, -1 when the process did not end in time or ended by a signal.
    int wait_exit() {
        int raw = 0;
        const bool ended = eventually([&] { return waitpid(pid_, &raw, WNOHANG) == pid_; });
        if (!ended) return -1;
        pid_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    ~Child() { stop(); }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// The DPI the virtual server reports through its screen's size in millimetres.
inline constexpr int kServerDpi = 120;

// Xvfb on a display number it picks itself (-displayfd), for the whole test program.
class VirtualServer {
public:
    bool start(std::string* why) {
        const std::string xvfb = find_program("Xvfb");
        if (xvfb.empty()) {
            *why = "Xvfb is not installed (scripts/setup.sh installs it)";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            const std::string dpi = std::to_string(kServerDpi);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-dpi",
                  dpi.c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            *why = "Xvfb did not start";
            return false;
        }
        display_ = ":" + number;
        return true;
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

class HostWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A window not shown yet answers a request for its pixels with an error, which the polls
        // take as "not yet"; Xlib's default would end the program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        server_ = new VirtualServer;
        if (!server_->start(&why_)) {
            delete server_;
            server_ = nullptr;
        }
    }

    static void TearDownTestSuite() {
        if (server_) server_->stop();
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!server_) GTEST_SKIP() << why_;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(TDN_TEST_BINARY_DIR) / "runs" /
               (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        x_ = XOpenDisplay(server_->display().c_str());
        ASSERT_NE(x_, nullptr) << server_->display();
    }

    void TearDown() override {
        if (x_) XCloseDisplay(x_);
    }

    void start(std::vector<std::string> args, const std::vector<std::string>& extra_env = {}) {
        args.insert(args.begin(), TDN_TORDANE);
        ASSERT_TRUE(tordane_.start(args, dir_, server_->display(), extra_env));
    }

    // A scene whose one "%d" is its window's separate_render_thread, written as <name><separate>.xml
    // and run with --window --verbose.
    void start_scene(const char* scene, int separate, const std::string& name) {
        char text[2048];
        std::snprintf(text, sizeof(text), scene, separate);
        const fs::path file = dir_ / (name + std::to_string(separate) + ".xml");
        std::ofstream(file) << text;
        start({"--window", "--verbose", file.string()});
    }

    std::string output() const { return read_text(dir_ / "out.txt") + read_text(dir_ / "err.txt"); }

    bool wait_output(const std::string& text) {
        return eventually([&] { return output().find(text) != std::string::npos; });
    }

    // The mapped top-level window with the title.
    Window wait_window(const char* title) {
        Window found = None;
        eventually([&] {
            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return false;
            for (unsigned int i = 0; i < count && found == None; ++i) {
                char* name = nullptr;
                XWindowAttributes a;
                if (XFetchName(x_, children[i], &name) && name && std::strcmp(name, title) == 0 &&
                    XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable)
                    found = children[i];
                if (name) XFree(name);
            }
            if (children) XFree(children);
            return found != None;
        });
        return found;
    }

    Rgb pixel(Window w, int x, int y) {
        XImage* image = XGetImage(x_, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return {-1, -1, -1};
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF)};
    }

    // What a window manager sends for the close button.
    void close(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_, w, False, NoEventMask, &e);
        XFlush(x_);
    }

    void message(Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = to;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        e.xclient.data.l[0] = l0;
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(x_, to, False, NoEventMask, &e);
        XFlush(x_);
    }

    // Moves the pointer to a point of the window and clicks the left button there.
    void click(Window w, int x, int y) {
        int wx = 0, wy = 0;
        Window child = None;
        XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &wx, &wy, &child);
        XTestFakeMotionEvent(x_, -1, wx + x, wy + y, CurrentTime);
        XFlush(x_);
        // Frames see the button down and up, each for a while: long enough for several frames of
        // a GUI demo under ThreadSanitizer on a loaded machine, where one takes hundreds of ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        XTestFakeButtonEvent(x_, 1, True, CurrentTime);
        XFlush(x_);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        XTestFakeButtonEvent(x_, 1, False, CurrentTime);
        XFlush(x_);
    }

    // Waits for an event of the type on our own window, answering selection requests as they come.
    bool wait_event(int type, XEvent* out, const std::function<void(const XEvent&)>& on_request) {
        return eventually([&] {
            while (XPending(x_)) {
                XNextEvent(x_, out);
                if (out->type == SelectionRequest && on_request) on_request(*out);
                if (out->type == type) return true;
            }
            return false;
        });
    }

    // Drags a uri-list onto the window and drops it, as a file manager does; whether the window
    // accepted the drop.
    bool drop_files(Window target, const std::string& uri_list) {
        auto atom = [&](const char* name) { return XInternAtom(x_, name, False); };
        const Atom selection = atom("XdndSelection");
        const Atom uri = atom("text/uri-list");
        const Atom copy = atom("XdndActionCopy");
        const Window source = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(x_, selection, source, CurrentTime);
        const auto s = static_cast<long>(source);
        message(target, atom("XdndEnter"), s, 5L << 24, static_cast<long>(uri), 0, 0);
        message(target, atom("XdndPosition"), s, 0, (10 << 16) | 10, CurrentTime, static_cast<long>(copy));
        XEvent e;
        const bool status =
            wait_event(ClientMessage, &e, nullptr) && e.xclient.message_type == atom("XdndStatus");
        EXPECT_TRUE(status && (e.xclient.data.l[1] & 1)) << "the window takes text/uri-list";
        message(target, atom("XdndDrop"), s, 0, CurrentTime, 0, 0);
        auto answer = [&](const XEvent& request) {
            const XSelectionRequestEvent& r = request.xselectionrequest;
            XChangeProperty(x_, r.requestor, r.property, uri, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uri_list.data()),
                            static_cast<int>(uri_list.size()));
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.property = r.property;
            reply.xselection.time = r.time;
            XSendEvent(x_, r.requestor, False, NoEventMask, &reply);
            XFlush(x_);
        };
        const bool finished =
            wait_event(ClientMessage, &e, answer) && e.xclient.message_type == atom("XdndFinished");
        XDestroyWindow(x_, source);
        return finished && (e.xclient.data.l[1] & 1);
    }

    inline static VirtualServer* server_ = nullptr;
    inline static std::string why_;
    fs::path dir_;
    Display* x_ = nullptr;
    Child tordane_;
};

}  // namespace host_window_test
