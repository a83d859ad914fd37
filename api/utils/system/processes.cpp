// Shell commands, programs, the processes the engine started, and addresses. Only system_exe goes
// through the command interpreter; everything else is started without a shell, its command text
// split into arguments, so that a script's text never becomes shell syntax.

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "api/utils/system/os_services_state.h"
#include "engine/failure_trace.h"
#include "os/process.h"
#include "tdc/text.h"
#include "tdn/os_services.h"
#include "tdn/utils.h"

namespace {

// How long a process asked to end may take before it is killed.
constexpr int kCloseGraceMs = 1000;

// The processes the engine started and has not closed; ended ones are collected as they are seen.
std::mutex processes_mutex;
// Guarded by processes_mutex. An id is accepted by the running and close calls only while it is
// listed here, so a script cannot use them to probe or end a process the engine did not start.
std::vector<int> processes;

// The caller must hold processes_mutex.
void forget_ended_processes() {
    std::erase_if(processes, [](int pid) { return !os::child_running(pid); });
}

std::string narrow(const wchar_t* text) { return text ? tdc::utils::wide_to_utf8(text) : std::string(); }

// Shared by the narrow and wide exports; `site` makes a failure point at the export that was
// called.
bool create_process(const char* command, unsigned int* process_id, const tdn::CallSite& site) {
    if (!process_id) return tdn::fail_at(site, "a null process id pointer");
    *process_id = 0;
    // The id is already 0 at this point, so every failure from here on leaves the caller with 0
    // and not a stale number.
    if (!command || !*command) return tdn::fail_at(site, "no command");
    const std::vector<std::string> args = os::split_arguments(command);
    // A command of nothing but blanks passes the check above yet can split into no arguments, and
    // a quoted empty word can give an empty program name.
    if (args.empty() || args.front().empty()) return tdn::fail_at(site, "no program in \"%s\"", command);
    std::string why;
    const int pid = os::start_child(args, &why);
    if (pid <= 0) return tdn::fail_at(site, "%s", why.c_str());
    std::lock_guard lock(processes_mutex);
    // Sweeping at each start keeps the list from growing when a script starts many short programs
    // and never asks about them.
    forget_ended_processes();
    processes.push_back(pid);
    *process_id = static_cast<unsigned int>(pid);
    return true;
}

// The caller must hold processes_mutex, and keep it for as long as it relies on the answer.
bool listed(unsigned int process_id) {
    return std::find(processes.begin(), processes.end(), static_cast<int>(process_id)) != processes.end();
}

}  // namespace

namespace tdn {

// Only ended processes are dropped; those still running are neither ended nor waited for.
void processes_teardown() {
    std::lock_guard lock(processes_mutex);
    forget_ended_processes();
}

// These three forward to the exports, while sys_exec and shellexe go the other way: there the
// exports forward to Utils.
int Utils::system_exe(const char* command) { return tdn_utils_system_exe(command); }
bool Utils::open_url(const char* address) { return tdn_utils_open_url(address); }
bool Utils::open_url_w(const wchar_t* address) { return tdn_utils_open_url_w(address); }

}  // namespace tdn

int tdn_utils_system_exe(const char* command) {
    // The comma records the failure and then returns -1, the same answer as for a shell that could
    // not be run.
    if (!command || !*command) return TDN_FAIL("no command"), -1;
    int status = -1;
    std::string why;
    // The command is a single argument after -c, so the shell parses the whole text and pipes or
    // redirections work. The call blocks until the shell ends.
    if (!os::run_and_wait({"/bin/sh", "-c", command}, &status, &why)) return TDN_FAIL("%s", why.c_str()), -1;
    return status;
}

bool tdn_utils_sys_exec(const char* file, const char* parameters, const char* directory) {
    return tdn::Utils::sys_exec(file, parameters, directory);
}

bool tdn_utils_sys_exec_w(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory) {
    return tdn::Utils::sys_exec_w(file, parameters, directory);
}

bool tdn_utils_shell_exe(const char* file, const char* parameters, const char* directory, int show, int mask,
                         bool run_as) {
    return tdn::Utils::shellexe(file, parameters, directory, show, static_cast<unsigned>(mask), run_as);
}

bool tdn_utils_shell_exe_w(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory, int show,
                           int mask, bool run_as) {
    return tdn::Utils::shellexe_w(file, parameters, directory, show, static_cast<unsigned>(mask), run_as);
}

bool tdn_utils_process_create(const char* command, unsigned int* process_id) {
    return create_process(command, process_id, tdn::CallSite::current());
}

bool tdn_utils_process_create_w(const wchar_t* command, unsigned int* process_id) {
    // Checked here because narrow would turn null into an empty text; create_process is not
    // reached, so the id is cleared here as well.
    if (!command) {
        if (process_id) *process_id = 0;
        return TDN_FAIL("no command");
    }
    // The temporary string lives until the full call has returned, so its c_str stays valid
    // throughout.
    return create_process(narrow(command).c_str(), process_id, tdn::CallSite::current());
}

bool tdn_utils_process_is_running(unsigned int process_id) {
    std::lock_guard lock(processes_mutex);
    if (!listed(process_id)) return TDN_FAIL("process %u was not started by the engine", process_id);
    if (os::child_running(static_cast<int>(process_id))) return true;
    // Unlisted once seen to have ended: the first such query answers a plain false, and a later
    // one for the same id reports a failure.
    std::erase(processes, static_cast<int>(process_id));
    return false;
}

bool tdn_utils_process_close(unsigned int process_id) {
    {
        // The lock covers the list only and is released before the process is ended, which may
        // take the whole grace time of 1000 ms; other threads can start and query processes
        // meanwhile.
        std::lock_guard lock(processes_mutex);
        if (!listed(process_id)) return TDN_FAIL("process %u was not started by the engine", process_id);
        std::erase(processes, static_cast<int>(process_id));
    }
    // Unlisted first: no other call reaches it while it is being ended.
    os::end_child(static_cast<int>(process_id), kCloseGraceMs);
    return true;
}

bool tdn_utils_open_url(const char* address) {
    if (!address || !*address) return TDN_FAIL("no address");
    // xdg-open would read a leading dash as an option, not as an address.
    if (*address == '-') return TDN_FAIL("an address may not begin with \"-\"");
    if (!os::open_address(address)) return TDN_FAIL("cannot start xdg-open for %s", address);
    return true;
}

bool tdn_utils_open_url_w(const wchar_t* address) {
    if (!address) return TDN_FAIL("no address");
    return tdn_utils_open_url(narrow(address).c_str());
}
