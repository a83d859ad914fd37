/*
 * Starts other programs through one helper, start(), and differs by caller in who collects the
 * ended process. shell_open and open_address do not wait: their process ids go into a shared list,
 * and the next call of either collects those that have finished. run_and_wait and run_and_capture
 * block until their own child ends. start_child hands the process id to the caller, who watches it
 * with child_running and stops it with end_child.
 */
#include "os/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

#include "os/files.h"

extern char** environ;

namespace os {

// Quotes group blanks into a word and are dropped themselves; a backslash has no special meaning.
// The text a "b c" d"e f" gives three words: a, b c and de f. A quote left open runs to the end of
// the text.
std::vector<std::string> split_arguments(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    bool in_word = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // A quote alone already begins a word, so "" yields an empty argument instead of
            // nothing.
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            // Several blanks in a row add no empty words, because in_word is false after the
            // first.
            if (in_word) out.push_back(current);
            current.clear();
            in_word = false;
        } else {
            current += c;
            in_word = true;
        }
    }
    if (in_word) out.push_back(current);
    return out;
}

namespace {

// Started processes are collected at the next start, so that finished ones do not linger.
std::mutex children_mutex;
// Holds only ids that spawn() added; a child someone else waits for must stay out, or its exit
// status would be taken here.
std::vector<pid_t> children;

void reap_finished_children() {
    std::lock_guard lock(children_mutex);
    // waitpid answers 0 while the child runs, its id once collected and -1 if there is no such
    // child; the last two both drop the entry. WNOHANG keeps the lock from being held for a
    // child's lifetime.
    std::erase_if(children, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Starts the program: its process id, or -1 with the system's error code in `code`.
pid_t start(const std::string& program, bool search_path, const std::vector<std::string>& args,
            const std::string& directory, bool no_input, int* code, int output_fd = -1) {
    // The pointers lead into the strings of args, which must stay unchanged until the spawn call
    // returns. The list has to end with a null pointer.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // These calls return their error code instead of setting errno. Each step runs only while the
    // code is still 0, so the first failure is the one reported.
    posix_spawn_file_actions_t actions;
    if ((*code = ::posix_spawn_file_actions_init(&actions)) != 0) return -1;
    if (!directory.empty()) *code = ::posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    if (*code == 0 && no_input)
        *code = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copy made by dup2 does not inherit close-on-exec, so the child keeps its standard output
    // although output_fd itself closes.
    if (*code == 0 && output_fd >= 0)
        *code = ::posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    pid_t pid = -1;
    if (*code == 0)
        *code = search_path ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                            : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return *code == 0 ? pid : -1;
}

bool spawn(const std::string& program, bool search_path, const std::vector<std::string>& args,
           const std::string& directory) {
    int code = 0;
    const pid_t pid = start(program, search_path, args, directory, false, &code);
    if (pid < 0) return false;
    std::lock_guard lock(children_mutex);
    children.push_back(pid);
    return true;
}

// Falls back to the path as given when the working directory cannot be read.
std::string absolute(const std::string& path) {
    if (is_absolute_path(path)) return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof(cwd))) return path;
    return join_path(cwd, path);
}

}  // namespace

// Tries three ways in order: an executable regular file is run directly, anything else that exists
// goes to xdg-open, and a bare name that was not found is searched for on the program path. True
// means that a process was started, not that it succeeded.
bool shell_open(const std::string& file, const std::string& parameters, const std::string& directory) {
    reap_finished_children();
    if (file.empty()) return false;
    // The child changes to `directory` before it starts: a found file is named by its absolute path.
    const std::string found = absolute(join_path(directory, file));
    struct stat st {};
    if (::stat(found.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode) && ::access(found.c_str(), X_OK) == 0) {
            std::vector<std::string> args = split_arguments(parameters);
            // The program sees the name the caller used as its argument 0, while the absolute path
            // decides what is run.
            args.insert(args.begin(), file);
            return spawn(found, false, args, directory);
        }
        return spawn("xdg-open", true, {"xdg-open", found}, directory);
    }
    // A name with a slash is a path, which a program search would not look up, so a missing one
    // ends here.
    if (file.find('/') != std::string::npos) return false;
    std::vector<std::string> args = split_arguments(parameters);
    args.insert(args.begin(), file);
    return spawn(file, true, args, directory);
}

namespace {

std::string start_failure(const std::string& program, int code) {
    return code == ENOENT ? program + " is not on the program search path"
                          : program + " could not be started: " + std::strerror(code);
}

// Blocks until the child ends and collects it. An exit code is passed on as it is, and death by a
// signal becomes 128 plus the signal number: exit(3) gives 3, SIGKILL (9) gives 137.
bool wait_for(pid_t pid, const std::string& program, int* exit_status, std::string* error) {
    int raw = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &raw, 0)) < 0 && errno == EINTR) {}
    if (ended != pid) {
        *error = program + " could not be waited for: " + std::strerror(errno);
        return false;
    }
    *exit_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    return true;
}

}  // namespace

// True means the program ran and was collected; whether it succeeded is told by exit_status alone.
// Its standard input is /dev/null, so it cannot block waiting for typed input.
bool run_and_wait(const std::vector<std::string>& args, int* exit_status, std::string* error) {
    if (args.empty() || args.front().empty()) {
        *error = "no program named";
        return false;
    }
    int code = 0;
    const pid_t pid = start(args.front(), true, args, {}, true, &code);
    if (pid < 0) {
        *error = start_failure(args.front(), code);
        return false;
    }
    return wait_for(pid, args.front(), exit_status, error);
}

// Reads the child's standard output to its end before waiting for the child. The other order could
// hang: a child that fills the pipe would block, and never exit. Standard error is not captured.
bool run_and_capture(const std::vector<std::string>& args, int* exit_status, std::string* output,
                     size_t max_output, std::string* error) {
    output->clear();
    if (args.empty() || args.front().empty()) {
        *error = "no program named";
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    int code = 0;
    // Our copy of the write end is closed right after the start, as read() reports the end only
    // when no writer is left.
    const pid_t pid = start(args.front(), true, args, {}, true, &code, fds[1]);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        *error = start_failure(args.front(), code);
        return false;
    }
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fds[0], chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Output beyond the limit is still read but thrown away, so the child can go on writing.
        // With a limit of 10 and 8 bytes stored, room is 2, and from then on 0.
        const size_t room = max_output - std::min(max_output, output->size());
        output->append(chunk, std::min(room, static_cast<size_t>(got)));
    }
    ::close(fds[0]);
    return wait_for(pid, args.front(), exit_status, error);
}

// The child keeps our standard input and is not put on the shared list, so its caller must collect
// it through child_running or end_child.
int start_child(const std::vector<std::string>& args, std::string* error) {
    if (args.empty() || args.front().empty()) {
        *error = "no program named";
        return -1;
    }
    int code = 0;
    const pid_t pid = start(args.front(), true, args, {}, false, &code);
    if (pid < 0) *error = start_failure(args.front(), code);
    return pid;
}

bool child_running(int pid) {
    // waitpid takes 0 and negative numbers as groups of children, so passing them on could collect
    // an unrelated one.
    if (pid <= 0) return false;
    int raw = 0;
    pid_t got = 0;
    while ((got = ::waitpid(pid, &raw, WNOHANG)) < 0 && errno == EINTR) {}
    // An ended child is collected by this very call. Later calls then get -1 from waitpid and also
    // answer false.
    return got == 0;
}

// Asks with SIGTERM, checks about every 10 ms, and uses SIGKILL when the grace time is over. A
// grace_ms of 25 allows three sleeps (waited is 0, 10, 20); 0 goes straight on to SIGKILL.
void end_child(int pid, int grace_ms) {
    if (!child_running(pid)) return;
    ::kill(pid, SIGTERM);
    for (int waited = 0; waited < grace_ms; waited += 10) {
        if (!child_running(pid)) return;
        ::usleep(10 * 1000);
    }
    ::kill(pid, SIGKILL);
    // SIGKILL ends the child but does not collect it; without this wait it would remain as a
    // zombie.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

bool open_address(const std::string& address) {
    reap_finished_children();
    // xdg-open would read a leading dash as an option instead of an address.
    if (address.empty() || address[0] == '-') return false;
    return spawn("xdg-open", true, {"xdg-open", address}, "");
}

}  // namespace os
