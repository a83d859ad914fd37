#pragma once
// Starting programs and opening documents.

#include <cstddef>
#include <string>
#include <vector>

namespace os {

// Splits a parameter text into arguments: blanks (space, tab) separate them and double quotes group
// blanks into one argument (the quotes themselves are dropped; "" is an empty argument; an unclosed
// quote runs to the end). Nothing else is expanded.
std::vector<std::string> split_arguments(const std::string& text);

// What a desktop's "open" does, without a shell: a file that is found (relative names are looked up
// in `directory`, or in the current directory when it is empty) is started when it is an executable
// file and otherwise handed to the desktop's opener; a bare name that is not found is looked up
// along the program search path. The program runs in `directory` when it is not empty, with the
// split parameters. True when a process was started; nobody waits for it.
bool shell_open(const std::string& file, const std::string& parameters, const std::string& directory);

// Runs a program found along the program search path, without a shell, and waits for it on the
// calling thread: `args` are its arguments, the first naming it; its standard input reads nothing.
// True once it ended, with its exit status (128 plus the signal's number when a signal ended it);
// false, with `error` saying why, when it could not be started.
bool run_and_wait(const std::vector<std::string>& args, int* exit_status, std::string* error);

// Opens an address (a web address, a mail address, a path) with the desktop's opener, the address
// its one argument. False when it is empty or starts with '-' (the opener would read an option),
// or when the opener cannot be started; nobody waits for it.
bool open_address(const std::string& address);

// Starts a program found along the program search path, without a shell: `args` are its arguments,
// the first naming it. Its process id, or -1 with `error` saying why. The caller owns the child:
// it asks child_running until the child ended (which collects it) or ends it with end_child.
int start_child(const std::vector<std::string>& args, std::string* error);
// Whether the child still runs; a child that ended is collected (no zombie is left) and answers
// false from then on.
bool child_running(int pid);
// Asks the child to end (SIGTERM), kills it when it still runs after `grace_ms`, and collects it.
void end_child(int pid, int grace_ms);

// As run_and_wait, with the program's standard output read into `output` (at most `max_output`
// bytes kept; the rest is read and dropped, so the program never blocks on a full pipe).
bool run_and_capture(const std::vector<std::string>& args, int* exit_status, std::string* output,
                     size_t max_output, std::string* error);

}  // namespace os
