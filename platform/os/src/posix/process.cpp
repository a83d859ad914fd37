#include "os/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "os/files.h"

extern char** environ;

namespace os {

std::vector<std::string> split_arguments(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    bool in_word = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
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
std::vector<pid_t> children;

void reap_finished_children() {
    std::lock_guard lock(children_mutex);
    std::erase_if(children, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Starts the program: its process id, or -1 with the system's error code in `code`.
pid_t start(const std::string& program, bool search_path, const std::vector<std::string>& args,
            const std::string& directory, bool no_input, int* code) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if ((*code = ::posix_spawn_file_actions_init(&actions)) != 0) return -1;
    if (!directory.empty()) *code = ::posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    if (*code == 0 && no_input)
        *code = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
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

std::string absolute(const std::string& path) {
    if (is_absolute_path(path)) return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof(cwd))) return path;
    return join_path(cwd, path);
}

}  // namespace

bool shell_open(const std::string& file, const std::string& parameters, const std::string& directory) {
    reap_finished_children();
    if (file.empty()) return false;
    // The child changes to `directory` before it starts: a found file is named by its absolute path.
    const std::string found = absolute(join_path(directory, file));
    struct stat st {};
    if (::stat(found.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode) && ::access(found.c_str(), X_OK) == 0) {
            std::vector<std::string> args = split_arguments(parameters);
            args.insert(args.begin(), file);
            return spawn(found, false, args, directory);
        }
        return spawn("xdg-open", true, {"xdg-open", found}, directory);
    }
    if (file.find('/') != std::string::npos) return false;
    std::vector<std::string> args = split_arguments(parameters);
    args.insert(args.begin(), file);
    return spawn(file, true, args, directory);
}

bool run_and_wait(const std::vector<std::string>& args, int* exit_status, std::string* error) {
    if (args.empty() || args.front().empty()) {
        *error = "no program named";
        return false;
    }
    int code = 0;
    const pid_t pid = start(args.front(), true, args, {}, true, &code);
    if (pid < 0) {
        *error = code == ENOENT ? args.front() + " is not on the program search path"
                                : args.front() + " could not be started: " + std::strerror(code);
        return false;
    }
    int raw = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &raw, 0)) < 0 && errno == EINTR) {}
    if (ended != pid) {
        *error = args.front() + " could not be waited for: " + std::strerror(errno);
        return false;
    }
    *exit_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    return true;
}

bool open_address(const std::string& address) {
    reap_finished_children();
    if (address.empty() || address[0] == '-') return false;
    return spawn("xdg-open", true, {"xdg-open", address}, "");
}

}  // namespace os
