#pragma once
// What a demo asks of the operating system: commands and programs, processes, addresses, a
// registry store, the clipboard, file dialogs, shared memory, volume commands and the console.
//
// Programs are started without a shell: a command text is split into arguments (blanks separate
// them, double quotes group them) and its first word is looked up along the program search path.
// Only tdn_utils_system_exe hands its text to the command interpreter (/bin/sh -c): running a shell
// command is what it is for.
//
// The registry is a per-user store of the engine (an SQLite file under the user's configuration
// directory), not the system's: the five root names below select parts of it, key paths under a
// root are separated by backslashes and compare without regard to ASCII case, as value names do.

#include "tdn/export.h"
#include "tdn/types.h"

// Runs the command through /bin/sh and waits for it: its exit status, 128 plus the signal's number
// when a signal ended it; -1 for a null or empty command (nothing is started) or when the shell
// cannot start.
TDN_API int tdn_utils_system_exe(const char* command);
// tdn::Utils::sys_exec and shellexe: true when the program was started (or the document handed to
// the desktop's opener); false for a null or empty file, and for an elevated start.
TDN_API bool tdn_utils_sys_exec(const char* file, const char* parameters, const char* directory);
TDN_API bool tdn_utils_sys_exec_w(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory);
TDN_API bool tdn_utils_shell_exe(const char* file, const char* parameters, const char* directory, int show,
                                 int mask, bool run_as);
TDN_API bool tdn_utils_shell_exe_w(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory,
                                   int show, int mask, bool run_as);

// Starts the command (its first word the program) and stores its process id. The engine keeps the
// processes it started: is_running and close know only those, and close ends one that still runs
// (a termination request, then a kill after one second) and forgets it.
TDN_API bool tdn_utils_process_create(const char* command, unsigned int* process_id);
TDN_API bool tdn_utils_process_create_w(const wchar_t* command, unsigned int* process_id);
TDN_API bool tdn_utils_process_is_running(unsigned int process_id);
TDN_API bool tdn_utils_process_close(unsigned int process_id);

// Opens the address with the desktop's opener (xdg-open), the address its only argument; false
// for a null or empty address, one that begins with "-", or when the opener cannot be started.
TDN_API bool tdn_utils_open_url(const char* address);
TDN_API bool tdn_utils_open_url_w(const wchar_t* address);

// Roots: "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
// "HKEY_CURRENT_CONFIG", compared exactly; any other text fails before the store is touched. A
// key path with an empty component (a leading, trailing or doubled backslash) fails; an empty or
// null path is the root itself. A null or empty value name is the key's default value. Reads fail
// for a value of the other type; writes need an existing key.
TDN_API bool tdn_utils_win_registry_read_value_dword(const char* root, const char* key, const char* name,
                                                     unsigned int* value);
// Reads at most size - 1 bytes and terminates them; a longer text, or a size of 0, fails.
TDN_API bool tdn_utils_win_registry_read_value_string(const char* root, const char* key, const char* name,
                                                      char* text, unsigned long long size);
TDN_API bool tdn_utils_win_registry_write_value_dword(const char* root, const char* key, const char* name,
                                                      unsigned int value);
// Stores the text up to its terminator, the terminator included when it lies within `size` bytes;
// never reads past it.
TDN_API bool tdn_utils_win_registry_write_value_string(const char* root, const char* key, const char* name,
                                                       const char* text, unsigned long long size);
// Makes the missing keys of the path (an existing key is opened); the third text is not used.
TDN_API bool tdn_utils_win_registry_create_key(const char* root, const char* key, const char* unused);
// Deletes a key and its values; fails for a key that has subkeys and for the root itself.
TDN_API bool tdn_utils_win_registry_delete_key(const char* root, const char* key);

// The process's clipboard text, which the GUI shares; under tordane --window the display's
// CLIPBOARD selection too (each text set is offered to other programs, and a text another program
// holds there is read, waiting at most 500 ms for it).
TDN_API bool tdn_utils_clipboard_set_text(const char* text);
TDN_API void tdn_utils_clipboard_set_data(const char* text);
// The text, valid until the calling thread's next clipboard call; "" when none is set.
TDN_API const char* tdn_utils_clipboard_get_data();
// A copy of the text (the empty text when none is set) that the caller gives back with
// tdn_utils_clipboard_free_ptr; false for a null first pointer.
TDN_API bool tdn_utils_clipboard_get_text(char** text, unsigned long long* length);
// False, freeing nothing, for a pointer that get_text did not hand out or that was given back.
TDN_API bool tdn_utils_clipboard_free_ptr(unsigned char* text);

// File dialogs shown by the desktop; headless, they answer cancelled. The chosen path goes into
// `path`, which must hold 1024 bytes: at most 1023 characters and a terminator (a longer path is
// cut). False, with the empty text, when cancelled. The filter is a list of entries separated by
// ";", each a list of file extensions or "*" patterns separated by "," ("png,jpg;txt"). A default
// path to open that is not there is left out (traced); a default path to save may be new.
inline constexpr unsigned long long kTdnDialogPathBytes = 1024;
TDN_API bool tdn_utils_nfd_open_dialog(const char* filter, const char* default_path, char* path);
TDN_API bool tdn_utils_nfd_save_dialog(const char* filter, const char* default_path, char* path);
TDN_API bool tdn_utils_nfd_pick_folder(const char* default_path, char* path);

// Shared memory: named objects ("/<name>"; a name is 1 to 255 characters without "/"). The only key
// mode is "posix", the default; any other mode fails. An object this engine created and did not
// kill is unlinked when the engine stops.
TDN_API bool tdn_utils_shmem_linux_set_key_gen_mode(const char* mode);
TDN_API bool tdn_utils_shmem_create(const char* name, unsigned int size);
TDN_API bool tdn_utils_shmem_kill(const char* name);
// Whether an object of that name holds at least `size` bytes.
TDN_API bool tdn_utils_shmem_is_available(const char* name, unsigned int size);
// Maps `size` bytes of the object; a second map of one name answers the same address. Null for an
// object smaller than `size`.
TDN_API void* tdn_utils_shmem_map(const char* name, unsigned int size);
TDN_API bool tdn_utils_shmem_unmap(const char* name);

// "mute", "down" and "up" send the application commands 8, 9 and 10 to the current window (any
// other non-empty text 0); false for a null or empty command or without a current window.
TDN_API bool tdn_utils_win32_audio_volume_control(const char* command);

// Writes the text to the standard output as it stands (a "%" is printed as a "%"); wide text as
// UTF-8. False for a null text.
TDN_API bool tdn_utils_print_to_console(const char* text);
TDN_API bool tdn_utils_print_to_console_w(const wchar_t* text);

// Writes the sanitized text into `out` (at most size - 1 characters and a terminator). Flags:
// 0x1 drops control characters, 0x2 replaces the characters that file names may not hold
// (\ / : * ? " < > |) with "_", 0x4 trims leading and trailing blanks, 0x100 escapes backslashes,
// quotes and control characters with a backslash (a text may double). False for a null text or
// output, and for a sanitized text that does not fit (nothing cut is written).
inline constexpr int kTdnSanitizeDropControls = 0x1;
inline constexpr int kTdnSanitizeFileName = 0x2;
inline constexpr int kTdnSanitizeTrim = 0x4;
inline constexpr int kTdnSanitizeEscape = 0x100;
TDN_API bool tdn_utils_sanitize_string(const char* text, char* out, unsigned long long size, int flags);
