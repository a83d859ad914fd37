#include "os/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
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

bool spawn(const std::string& program, bool search_path, const std::vector<std::string>& args,
           const std::string& directory) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return false;
    if (!directory.empty() && ::posix_spawn_file_actions_addchdir_np(&actions, directory.c_str()) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    pid_t pid = 0;
    int rc = search_path ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                         : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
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

bool open_address(const std::string& address) {
    reap_finished_children();
    if (address.empty() || address[0] == '-') return false;
    return spawn("xdg-open", true, {"xdg-open", address}, "");
}

}  // namespace os
